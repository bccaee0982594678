// Names and paths: Unicode names as UTF-8 on disk, names made elsewhere, the boundaries of names and
// of the program's path buffers, FSSpecs of long names.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

class NamesTest : public FilesSandbox {
 protected:
  // Asks for no catalog fields, only the name, so it shows the name the layer derives from what is
  // on disk and not the one a test passed in.
  std::u16string NameOf(const FSRef& ref) {
    HFSUniStr255 name;
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr), noErr);
    return FromUni(name);
  }
};

TEST_F(NamesTest, UnicodeNamesRoundTrip) {
  // The note sign lies beyond U+FFFF, so it takes two UTF-16 units but one four-byte UTF-8
  // sequence. The spaces at both ends must come back untrimmed.
  const std::u16string names[] = {
      u"Take 1.aif", u"Café crème.wav", u"日本語の名前.sd2", u"\U0001F3B5 notes", u"a:b;c", u"   spaces   ",
  };
  FSRef parent = RefOf(Path(""));
  for (const auto& name : names) {
    FSRef made;
    ASSERT_EQ(CreateFile(Path(""), name, &made), noErr);
    EXPECT_EQ(NameOf(made), name);
    HFSUniStr255 n = Uni(name);
    // Looking the name up again from the parent has to lead to the very object the creation
    // answered with.
    FSRef found;
    ASSERT_EQ(FSMakeFSRefUnicode(&parent, n.length, n.unicode, kTextEncodingUnknown, &found), noErr);
    EXPECT_EQ(FSCompareFSRefs(&made, &found), noErr);
  }
  // on disk the names are UTF-8
  EXPECT_TRUE(SandboxHome::Exists(Path("Caf\xC3\xA9 cr\xC3\xA8me.wav")));
}

TEST_F(NamesTest, NamesMadeElsewhereInMacOSRomanAreFoundByTheirText) {
  // "Café" written by an older system in Mac OS Roman: é is 0x8E
  std::string raw = Path("Caf\x8E.aif");
  // A lone 0x8E is not valid UTF-8, so the name can't be read as the layer's own kind.
  SandboxHome::WriteFile(raw, "x");
  FSRef ref = RefOf(raw);
  EXPECT_EQ(NameOf(ref), u"Café.aif");
  FSRef parent = RefOf(Path(""));
  // The lookup is by Unicode text, yet the path found must keep the raw byte: a path respelled in
  // UTF-8 would name a file that does not exist.
  HFSUniStr255 n = Uni(u"Café.aif");
  FSRef found;
  ASSERT_EQ(FSMakeFSRefUnicode(&parent, n.length, n.unicode, 0, &found), noErr);
  EXPECT_EQ(PathOf(found), raw);
}

struct BadName {
  const char* what;
  // A string with its own length, since the cases include an empty name and one with a zero
  // inside.
  std::u16string name;
};

TEST_F(NamesTest, BadNamesAreRefused) {
  // The limits differ: 256 times "a" breaks the limit in units, while 128 times "é" is only 128
  // units but 2 x 128 = 256 bytes. The "nul" case gives its length, 3, or the string would end at
  // the zero.
  const BadName cases[] = {
      {"empty", u""},
      {"dot", u"."},
      {"dot dot", u".."},
      {"slash", u"a/b"},
      {"nul", std::u16string(u"a\0b", 3)},
      {"unpaired surrogate", std::u16string(1, static_cast<char16_t>(0xD800)) + u"x"},
      {"256 units", std::u16string(256, u'a')},
      {"over 255 bytes in UTF-8", std::u16string(128, u'é')},
  };
  FSRef parent = RefOf(Path(""));
  for (const auto& c : cases) {
    UniCharCount length = c.name.size();
    std::u16string copy = c.name;
    EXPECT_EQ(FSCreateFileUnicode(&parent, length, reinterpret_cast<const UniChar*>(copy.data()), 0, nullptr, nullptr,
                                  nullptr),
              bdNamErr)
        << c.what;
  }
}

TEST_F(NamesTest, TheLongestNameIs255Bytes) {
  FSRef made;
  // Plain letters reach both limits at once, 255 units and 255 bytes. The second name below
  // reaches the byte limit with 128 units: 127 x 2 + 1 = 255.
  EXPECT_EQ(CreateFile(Path(""), std::u16string(255, u'n'), &made), noErr);
  EXPECT_EQ(NameOf(made).size(), 255u);
  EXPECT_EQ(CreateFile(Path(""), std::u16string(127, u'é') + u"x"), noErr);  // 255 bytes of UTF-8
}

TEST_F(NamesTest, PathsMustFitTheCallersBuffer) {
  // a path of exactly 254 bytes fits the program's 255-byte buffers with its zero; 255 does not
  std::string root = Path("");
  // Pads the folder's path to exactly 200 bytes, whatever the sandbox's root is. The root must be
  // shorter than 200 bytes, as the subtraction is unsigned.
  std::string dir = root + "/" + std::string(200 - root.size() - 1, 'd');
  Sandbox().Make(dir.substr(root.size() + 1));
  // 254 - 200 - 1 leaves 53 letters, so the path is 200 + 1 + 53 = 254 bytes. Each name stays well
  // under 255 bytes, so only the length of the whole path can be refused.
  std::string name254(254 - dir.size() - 1, 'f');
  std::string p254 = MakeFile(dir.substr(root.size() + 1) + "/" + name254, "");
  std::string p255 = MakeFile(dir.substr(root.size() + 1) + "/" + name254 + "g", "");
  ASSERT_EQ(p254.size(), 254u);
  UInt8 buffer[255];
  FSRef a = RefOf(p254), b = RefOf(p255);
  EXPECT_EQ(FSRefMakePath(&a, buffer, sizeof buffer), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), p254);
  EXPECT_EQ(FSRefMakePath(&b, buffer, sizeof buffer), pathTooLongErr);
}

TEST_F(NamesTest, FSSpecsOfLongNamesResolveBack) {
  struct Case {
    size_t length;
    // True where the spec holds the file's name unchanged, which goes up to 63 bytes; a longer
    // name gets a short form.
    bool literal;
  } cases[] = {{31, true}, {32, true}, {63, true}, {64, false}, {200, false}};
  for (const auto& c : cases) {
    std::string name(c.length, 'L');
    // Gives each name its own first character, the last digit of its length: 64 gives "4", 200
    // gives "0".
    name[0] = static_cast<char>('0' + c.length % 10);
    std::string path = MakeFile(name, "data");
    FSRef ref = RefOf(path);
    FSSpec spec;
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    // The name in a spec is a Pascal string: byte 0 is the count and the text starts at byte 1.
    std::string shortName(reinterpret_cast<char*>(spec.name + 1), spec.name[0]);
    EXPECT_LE(shortName.size(), 63u);
    EXPECT_EQ(shortName == name, c.literal) << c.length;
    FSRef back;
    ASSERT_EQ(FSpMakeFSRef(&spec, &back), noErr) << c.length;
    EXPECT_EQ(PathOf(back), path);
    // the number in the short form is stored, so a later run resolves it too
    FilesTesting::Reset();
    // The spec from before the reset still resolves, unlike an FSRef, which
    // MissingObjectsAndFoldersAreTold expects to be refused after one.
    ASSERT_EQ(FSpMakeFSRef(&spec, &back), noErr) << c.length;
    EXPECT_EQ(PathOf(back), path);
  }
}

TEST_F(NamesTest, FSMakeFSSpecOfAMissingFileGivesAValidSpec) {
  FSRef folder = RefOf(Path(""));
  FSCatalogInfo info;
  ASSERT_EQ(FSGetCatalogInfo(&folder, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
  std::string name = P("not yet");
  FSSpec spec;
  // The error does not mean an empty answer: the spec is filled in all the same, so that a caller
  // can create the file from it.
  EXPECT_EQ(FSMakeFSSpec(info.volume, static_cast<SInt32>(info.nodeID), PS(name), &spec), fnfErr);
  EXPECT_EQ(spec.vRefNum, info.volume);
  EXPECT_EQ(SInt32(spec.parID), static_cast<SInt32>(info.nodeID));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]), "not yet");
  // an unknown folder number
  EXPECT_EQ(FSMakeFSSpec(info.volume, 999999, PS(name), &spec), dirNFErr);
  // the empty name is the folder itself
  std::string empty = P("");
  FSSpec self;
  ASSERT_EQ(FSMakeFSSpec(info.volume, static_cast<SInt32>(info.nodeID), PS(empty), &self), noErr);
  FSRef selfRef;
  ASSERT_EQ(FSpMakeFSRef(&self, &selfRef), noErr);
  EXPECT_EQ(PathOf(selfRef), Path(""));
}

TEST_F(NamesTest, MissingObjectsAndFoldersAreTold) {
  FSRef ref;
  std::string missing = Path("missing");
  std::string deep = Path("nowhere/missing");
  // fnfErr means that only the last part is missing; dirNFErr means that a part before it is
  // missing or is not a folder.
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(missing.c_str()), &ref, nullptr), fnfErr);
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(deep.c_str()), &ref, nullptr), dirNFErr);
  MakeFile("file", "");
  std::string underFile = Path("file/x");
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(underFile.c_str()), &ref, nullptr), dirNFErr);
  FSRef file = RefOf(Path("file"));
  EXPECT_EQ(CreateFile(Path("file"), u"child"), dirNFErr);  // a file where a folder is needed
  HFSUniStr255 n = Uni(u"x");
  FSRef out;
  EXPECT_EQ(FSMakeFSRefUnicode(&file, n.length, n.unicode, 0, &out), dirNFErr);
  FSRef zero{};
  EXPECT_EQ(FSGetCatalogInfo(&zero, 0, nullptr, nullptr, nullptr, nullptr), nsvErr);
  // Taken while the file exists and before the reset, so the refusal comes from the reference's
  // age and not from a missing file.
  FSRef stale = RefOf(Path("file"));
  FilesTesting::Reset();  // references of an earlier run
  EXPECT_EQ(FSGetCatalogInfo(&stale, 0, nullptr, nullptr, nullptr, nullptr), nsvErr);
}

}  // namespace
}  // namespace tph::test
