// Resource files in sidecars: writing the resources of a Sound Designer II file, reading them back,
// damaged maps, and sidecars made elsewhere.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Files/ResourceFork.h"
#include "Support/FilesTestSupport.h"
#include "System/MacMemory.h"

namespace tph::test {
namespace {

namespace rsrc = platform::files::rsrc;

// The tests work through one cycle: create a file, open its resource file, add or change
// resources, close it, then open it again so that what is read comes from the sidecar and not from
// handles still in memory. A file's sidecar is its name with "._" in front, which is how tests
// read or replace the raw bytes.
class ResourceForkTest : public FilesSandbox {
 protected:
  // Creates the file in the sandbox's top folder. The check is an EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  FSRef NewResourceFile(const std::u16string& name) {
    FSRef parent = RefOf(Path(""));
    HFSUniStr255 n = Uni(name);
    FSRef made;
    EXPECT_EQ(FSCreateResourceFile(&parent, n.length, n.unicode, 0, nullptr, 0, nullptr, &made, nullptr), noErr);
    return made;
  }
  // The length is taken from the string, so zero bytes and empty data are carried over as they
  // are. Once rsrc::Add accepts the handle the tests no longer dispose of it; a refused handle
  // stays theirs to dispose of.
  static Handle H(const std::string& bytes) {
    Handle h = nullptr;
    PtrToHand(bytes.data(), &h, static_cast<SInt32>(bytes.size()));
    return h;
  }
  // Copies by handle size, not up to a terminator. The handle is dereferenced, so it must not be
  // null.
  static std::string Bytes(Handle h) { return std::string(*h, GetHandleSize(h)); }
};

// A null name means the resource has none. The data are the exact bytes stored, including the
// length byte where P() makes a Pascal string.
struct Item {
  ResType type;
  ResID id;
  const char* name;
  std::string data;
};

// The set covers named and unnamed resources, ID 0, a zero byte inside the data, several IDs of
// one type and, in 'TAit' 3, empty data, for which Get must still give a handle. Tests count three
// 'STR ' and three 'TAit', so changing the list means changing those counts.
const std::vector<Item>& SoundDesignerItems() {
  static const std::vector<Item> items = {
      {'STR ', 1000, nullptr, P("2")},
      {'STR ', 1001, nullptr, P("44100.000000")},
      {'STR ', 1002, nullptr, P("16")},
      {'sdLL', 1000, "loops", std::string(28, '\x01')},
      {'sdML', 1000, "markers", std::string(300, '\x02')},
      {'ddRL', 1000, nullptr, std::string(200, '\x03')},
      {'TAid', 0, nullptr, std::string("\0\3", 2)},
      {'TAit', 1, "Intro", P("Intro")},
      {'TAit', 2, nullptr, P("Verse")},
      {'TAit', 3, nullptr, std::string()},
  };
  return items;
}

TEST_F(ResourceForkTest, ResourcesWrittenAreReadBack) {
  FSRef file = NewResourceFile(u"take.sd2");
  SInt16 refNum = -1;
  ASSERT_EQ(rsrc::Open(&file, fsRdWrPerm, &refNum), noErr);
  for (const auto& item : SoundDesignerItems()) {
    std::string name = item.name ? P(item.name) : std::string();
    ASSERT_EQ(rsrc::Add(refNum, H(item.data), item.type, item.id, item.name ? PS(name) : nullptr), noErr);
  }
  // The same type and ID as an item already added, so it is refused and the handle has to be
  // disposed of here.
  Handle dup = H("x");
  EXPECT_EQ(rsrc::Add(refNum, dup, 'STR ', 1000, nullptr), addResFailed);
  DisposeHandle(dup);
  EXPECT_EQ(rsrc::Close(refNum), noErr);
  EXPECT_FALSE(rsrc::IsOpen(refNum));

  ASSERT_EQ(rsrc::Open(&file, fsRdPerm, &refNum), noErr);
  EXPECT_EQ(rsrc::Count(refNum, 'STR '), 3);
  EXPECT_EQ(rsrc::Count(refNum, 'TAit'), 3);
  EXPECT_EQ(rsrc::Count(refNum, 'none'), 0);
  for (const auto& item : SoundDesignerItems()) {
    OSErr err;
    Handle h = rsrc::Get(refNum, item.type, item.id, &err);
    ASSERT_NE(h, nullptr) << item.id;
    EXPECT_EQ(Bytes(h), item.data);
    ResType type;
    ResID id;
    Str255 name;
    ASSERT_TRUE(rsrc::Info(h, &type, &id, name));
    // Info fills in a Pascal string: name[0] is the length and the text starts at name + 1. Length
    // 0 stands for no name.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), item.name ? item.name : "");
  }
  OSErr err;
  EXPECT_EQ(rsrc::Get(refNum, 'STR ', 999, &err), nullptr);
  EXPECT_EQ(err, resNotFound);
  // read only: nothing can be added, changed or removed
  Handle extra = H("x");
  EXPECT_EQ(rsrc::Add(refNum, extra, 'STR ', 5, nullptr), wrPermErr);
  DisposeHandle(extra);
  // A real resource of this file, so the two refusals below come from the read permission and not
  // from an unknown handle.
  Handle str = rsrc::Get(refNum, 'STR ', 1000, &err);
  EXPECT_EQ(rsrc::Changed(str), wrPermErr);
  EXPECT_EQ(rsrc::Remove(str), wrPermErr);
  EXPECT_EQ(rsrc::Close(refNum), noErr);
}

// Opens are not counted: both give one refnum, and a single Close ends it for both, so the second
// Close finds nothing.
TEST_F(ResourceForkTest, OpenTwiceGivesTheSameFileAndAnOpenFileIsNotDeleted) {
  FSRef file = NewResourceFile(u"a.sd2");
  SInt16 first = -1, second = -1;
  ASSERT_EQ(rsrc::Open(&file, fsRdWrPerm, &first), noErr);
  ASSERT_EQ(rsrc::Open(&file, fsRdWrPerm, &second), noErr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(FSDeleteObject(&file), fBsyErr);
  EXPECT_EQ(rsrc::Close(first), noErr);
  EXPECT_EQ(rsrc::Close(first), resFNotFound);
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
  EXPECT_EQ(FSDeleteObject(&file), noErr);
}

TEST_F(ResourceForkTest, ChangedRemovedAndReleasedResources) {
  FSRef file = NewResourceFile(u"b.sd2");
  SInt16 refNum = -1;
  ASSERT_EQ(rsrc::Open(&file, fsRdWrPerm, &refNum), noErr);
  ASSERT_EQ(rsrc::Add(refNum, H("one"), 'STR ', 1, nullptr), noErr);
  ASSERT_EQ(rsrc::Add(refNum, H("two"), 'STR ', 2, nullptr), noErr);
  ASSERT_EQ(rsrc::Update(refNum), noErr);
  OSErr err;
  Handle one = rsrc::Get(refNum, 'STR ', 1, &err);
  SetHandleSize(one, 5);
  // The handle is dereferenced after the resize because SetHandleSize may move the block.
  std::memcpy(*one, "ONE!!", 5);
  ASSERT_EQ(rsrc::Changed(one), noErr);
  EXPECT_EQ(rsrc::Release(one), noErr);  // changed: kept until written
  EXPECT_EQ(rsrc::Get(refNum, 'STR ', 1, &err), one);
  ASSERT_EQ(rsrc::Write(one), noErr);
  Handle two = rsrc::Get(refNum, 'STR ', 2, &err);
  ASSERT_EQ(rsrc::Remove(two), noErr);
  EXPECT_EQ(Bytes(two), "two");  // the caller's now
  DisposeHandle(two);
  Handle stranger = H("?");
  EXPECT_EQ(rsrc::Remove(stranger), rmvResFailed);
  DisposeHandle(stranger);
  // The removal came after the last Write, so it is Close that takes 'STR ' 2 off the disk.
  ASSERT_EQ(rsrc::Close(refNum), noErr);
  ASSERT_EQ(rsrc::Open(&file, fsRdPerm, &refNum), noErr);
  EXPECT_EQ(Bytes(rsrc::Get(refNum, 'STR ', 1, &err)), "ONE!!");
  EXPECT_EQ(rsrc::Get(refNum, 'STR ', 2, &err), nullptr);
  Handle again = rsrc::Get(refNum, 'STR ', 1, &err);
  EXPECT_EQ(rsrc::Release(again), noErr);  // unchanged: freed, read again next time
  EXPECT_EQ(Bytes(rsrc::Get(refNum, 'STR ', 1, &err)), "ONE!!");
  rsrc::Close(refNum);
}

TEST_F(ResourceForkTest, FilesWithoutResourcesAreNotFound) {
  MakeFile("plain.aif", "");
  FSRef plain = RefOf(Path("plain.aif"));
  // Starts at 0 so that the -1 checked below can only have been set by the failing Open.
  SInt16 refNum = 0;
  EXPECT_EQ(rsrc::Open(&plain, fsRdPerm, &refNum), resFNotFound);
  EXPECT_EQ(refNum, -1);
  Sandbox().Make("dir");
  FSRef dir = RefOf(Path("dir"));
  EXPECT_EQ(rsrc::Open(&dir, fsRdPerm, &refNum), resFNotFound);
}

// Random damage to a real map gives mapReadErr or a readable map, never a crash or an overrun.
TEST_F(ResourceForkTest, DamagedMapsAreRefused) {
  FSRef file = NewResourceFile(u"fuzz.sd2");
  SInt16 refNum = -1;
  ASSERT_EQ(rsrc::Open(&file, fsRdWrPerm, &refNum), noErr);
  for (const auto& item : SoundDesignerItems()) {
    std::string name = item.name ? P(item.name) : std::string();
    ASSERT_EQ(rsrc::Add(refNum, H(item.data), item.type, item.id, item.name ? PS(name) : nullptr), noErr);
  }
  ASSERT_EQ(rsrc::Close(refNum), noErr);
  std::string sidecar = Read("._fuzz.sd2");
  // The AppleDouble header takes 26 bytes and its two entries 12 each, so the Finder info starts
  // at 50 and the fork at 50 + 32 = 82.
  const size_t forkStart = 82;  // entry 2 follows the 32 bytes of Finder info
  // A fixed seed gives the same damage on each run, which keeps the count of refusals at the end
  // repeatable.
  std::mt19937 random(1234);
  int refused = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string damaged = sidecar;
    int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      // Damage starts at the fork, leaving the AppleDouble header whole, so a refusal is about the
      // map.
      size_t at = forkStart + random() % (damaged.size() - forkStart);
      damaged[at] = static_cast<char>(random());
    }
    // Round 0 and each tenth round after it also cut the file, to between 82 bytes and one less
    // than its size, while the header still gives the old fork length.
    if (round % 10 == 0) damaged.resize(forkStart + random() % (damaged.size() - forkStart));
    MakeFile("._fuzz.sd2", damaged);
    OSErr err = rsrc::Open(&file, fsRdPerm, &refNum);
    if (err == noErr) {
      // The results are ignored: damage may have changed a type or an ID, so a missing resource is
      // no failure here.
      for (const auto& item : SoundDesignerItems()) rsrc::Get(refNum, item.type, item.id, &err);
      rsrc::Close(refNum);
    } else {
      EXPECT_EQ(err, mapReadErr);
      ++refused;
    }
  }
  // Guards against a run in which the damage is hardly ever noticed.
  EXPECT_GT(refused, 100);
}

TEST_F(ResourceForkTest, SidecarsMadeElsewhereKeepTheirFinderInfoWhenRewritten) {
  // entry 9 as Macs write it (3794 bytes), entry 2 an empty resource fork after it
  NewResourceFile(u"tmp.sd2");
  std::string created = Read("._tmp.sd2");
  std::string emptyFork = created.substr(82);
  std::string info(3794, '\0');
  std::memcpy(info.data(), "Sd2fSDHK", 8);
  // The pattern repeats only after 256 bytes, so a shifted or shortened copy of the entry would
  // not match.
  for (size_t i = 32; i < info.size(); ++i) info[i] = static_cast<char>(i * 7);
  auto be32 = [](UInt32 v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  std::string sidecar = be32(0x00051607) + be32(0x00020000) + std::string(16, ' ') + std::string("\0\2", 2);
  // An entry is its ID, offset and length. The data start at 26 + 2 * 12 = 50, and the fork
  // follows at 50 + 3794 = 3844.
  sidecar += be32(9) + be32(50) + be32(3794) + be32(2) + be32(50 + 3794) + be32(emptyFork.size());
  sidecar += info + emptyFork;
  MakeFile("song.sd2", "");
  MakeFile("._song.sd2", sidecar);
  FSRef file = RefOf(Path("song.sd2"));
  SInt16 refNum = -1;
  ASSERT_EQ(rsrc::Open(&file, fsRdWrPerm, &refNum), noErr);
  ASSERT_EQ(rsrc::Add(refNum, H(P("2")), 'STR ', 1000, nullptr), noErr);
  ASSERT_EQ(rsrc::Close(refNum), noErr);
  std::string rewritten = Read("._song.sd2");
  EXPECT_EQ(rewritten.substr(50, 3794), info);
  ASSERT_EQ(rsrc::Open(&file, fsRdPerm, &refNum), noErr);
  OSErr err;
  Handle h = rsrc::Get(refNum, 'STR ', 1000, &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(h), P("2"));
  rsrc::Close(refNum);
}

// Some writers put a bare resource fork, not AppleDouble, in "._name": it is read as the resource fork,
// and a write turns the sidecar into AppleDouble with every resource kept.
TEST_F(ResourceForkTest, ABareResourceForkInTheSidecarIsReadAndRewrittenAsAppleDouble) {
  FSRef made = NewResourceFile(u"made.sd2");
  SInt16 refNum = -1;
  ASSERT_EQ(rsrc::Open(&made, fsRdWrPerm, &refNum), noErr);
  ASSERT_EQ(rsrc::Add(refNum, H(P("3")), 'STR ', 1000, nullptr), noErr);
  const std::string rate = P("rate");
  ASSERT_EQ(rsrc::Add(refNum, H(P("48000")), 'STR ', 1001, PS(rate)), noErr);
  ASSERT_EQ(rsrc::Close(refNum), noErr);
  // the fork alone: the entry 2 of the AppleDouble sidecar
  const std::string sidecar = Read("._made.sd2");
  auto be32 = [&](size_t at) {
    // The cast to UInt8 comes first, as a plain char above 0x7F could be sign-extended and spoil
    // the higher bytes.
    return UInt32(UInt8(sidecar[at])) << 24 | UInt32(UInt8(sidecar[at + 1])) << 16 |
           UInt32(UInt8(sidecar[at + 2])) << 8 | UInt32(UInt8(sidecar[at + 3]));
  };
  std::string fork;
  // Bytes 24 and 25 hold the number of entries, which start at 26; the second is at 26 + 12 = 38.
  // The fork is found by its ID, 2, not by its position.
  for (size_t e = 0; e < (size_t(UInt8(sidecar[24])) << 8 | UInt8(sidecar[25])); ++e)
    if (be32(26 + 12 * e) == 2) fork = sidecar.substr(be32(26 + 12 * e + 4), be32(26 + 12 * e + 8));
  ASSERT_FALSE(fork.empty());
  MakeFile("bare.sd2", "");
  MakeFile("._bare.sd2", fork);

  FSRef bare = RefOf(Path("bare.sd2"));
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  ASSERT_EQ(FSOpenFork(&bare, forkName.length, forkName.unicode, fsRdPerm, &refNum), noErr);
  // Starts at -1 so that a failed FSGetForkSize cannot pass for the right size.
  SInt64 size = -1;
  FSGetForkSize(refNum, &size);
  EXPECT_EQ(size, SInt64(fork.size()));
  FSCloseFork(refNum);
  ASSERT_EQ(rsrc::Open(&bare, fsRdWrPerm, &refNum), noErr);
  OSErr err;
  Handle h = rsrc::Get(refNum, 'STR ', 1001, &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(h), P("48000"));
  Str255 name;
  ASSERT_TRUE(rsrc::Info(h, nullptr, nullptr, name));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "rate");
  ASSERT_EQ(rsrc::Add(refNum, H(P("2")), 'STR ', 1002, nullptr), noErr);
  ASSERT_EQ(rsrc::Close(refNum), noErr);
  // The AppleDouble magic number, which the bare fork did not start with.
  EXPECT_EQ(Read("._bare.sd2").substr(0, 4), std::string("\0\5\x16\7", 4));
  ASSERT_EQ(rsrc::Open(&bare, fsRdPerm, &refNum), noErr);
  // 1000 and 1001 come from the bare fork and 1002 was added to it, so both must survive the
  // change of format.
  for (const auto& [id, text] : {std::pair{1000, "3"}, std::pair{1001, "48000"}, std::pair{1002, "2"}}) {
    h = rsrc::Get(refNum, 'STR ', ResID(id), &err);
    ASSERT_NE(h, nullptr) << id;
    EXPECT_EQ(Bytes(h), P(text));
  }
  rsrc::Close(refNum);
}

// A name that runs past the end of the map (as libsndfile writes them) leaves its resource without a name,
// its bytes whole.
TEST_F(ResourceForkTest, ANameRunningPastTheMapIsNoName) {
  FSRef file = NewResourceFile(u"named.sd2");
  SInt16 refNum = -1;
  ASSERT_EQ(rsrc::Open(&file, fsRdWrPerm, &refNum), noErr);
  const std::string markers = P("Markers");
  ASSERT_EQ(rsrc::Add(refNum, H(std::string(8, '\x02')), 'sdML', 1000, PS(markers)), noErr);
  ASSERT_EQ(rsrc::Close(refNum), noErr);
  std::string sidecar = Read("._named.sd2");
  const size_t forkStart = 82;  // entry 2 follows the 32 bytes of Finder info
  ASSERT_EQ(sidecar.back(), 's');  // the name list ends the map, and the fork
  // P("Markers") is 8 bytes, a length of 7 and the letters, so the length byte lies 8 from the
  // end. Set to 9, it claims two more letters than the 7 that remain.
  sidecar[sidecar.size() - markers.size()] = '\x09';  // two bytes past the end
  MakeFile("._named.sd2", sidecar);
  ASSERT_GT(sidecar.size(), forkStart);
  ASSERT_EQ(rsrc::Open(&file, fsRdPerm, &refNum), noErr);
  OSErr err;
  Handle h = rsrc::Get(refNum, 'sdML', 1000, &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(h), std::string(8, '\x02'));
  Str255 name;
  // Info still succeeds; just the name is dropped.
  ASSERT_TRUE(rsrc::Info(h, nullptr, nullptr, name));
  EXPECT_EQ(name[0], 0);
  rsrc::Close(refNum);
}

}  // namespace
}  // namespace tph::test
