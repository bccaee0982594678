// Finder type and creator: the extended attribute, the sidecar, this run's table and the extension;
// the AppleDouble sidecar's layout.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include "Files/MoreFilesX.h"
#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

class FinderInfoTest : public FilesSandbox {
 protected:
  OSType TypeOf(const std::string& path) {
    FSRef ref = RefOf(path);
    FSCatalogInfo info{};
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr), noErr);
    return reinterpret_cast<FileInfo*>(info.finderInfo)->fileType;
  }
  OSType CreatorOf(const std::string& path) {
    FSRef ref = RefOf(path);
    FSCatalogInfo info{};
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr), noErr);
    return reinterpret_cast<FileInfo*>(info.finderInfo)->fileCreator;
  }
  OSErr SetType(const std::string& path, OSType type, OSType creator) {
    FSRef ref = RefOf(path);
    return FSChangeCreatorType(&ref, creator, type);
  }
};

std::string BE32(UInt32 v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
  return s;
}
std::string BE16(UInt16 v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; }

TEST_F(FinderInfoTest, TypeAndCreatorSurviveAWriteAndLieBigEndianInTheAttribute) {
  std::string path = MakeFile("take", "x");
  ASSERT_EQ(SetType(path, 'AIFF', 'Tph+'), noErr);
  EXPECT_EQ(TypeOf(path), static_cast<OSType>('AIFF'));
  EXPECT_EQ(CreatorOf(path), static_cast<OSType>('Tph+'));
  char raw[64];
  ssize_t n = ::getxattr(path.c_str(), "user.com.apple.FinderInfo", raw, sizeof raw);
  ASSERT_EQ(n, 32);
  EXPECT_EQ(std::string(raw, 8), "AIFFTph+");
  // 0 keeps what is there
  ASSERT_EQ(SetType(path, 'WAVE', 0), noErr);
  EXPECT_EQ(TypeOf(path), static_cast<OSType>('WAVE'));
  EXPECT_EQ(CreatorOf(path), static_cast<OSType>('Tph+'));
  // the contents are not touched, and the classic call agrees
  EXPECT_EQ(Read("take"), "x");
  FSSpec spec;
  FSRef ref = RefOf(path);
  FSRefMakeFSSpec(&ref, &spec);
  FInfo finfo;
  ASSERT_EQ(FSpGetFInfo(&spec, &finfo), noErr);
  EXPECT_EQ(finfo.fdType, static_cast<OSType>('WAVE'));
  Sandbox().Make("folder");
  FSRef folder = RefOf(Path("folder"));
  EXPECT_EQ(FSChangeCreatorType(&folder, 'Tph+', 'AIFF'), notAFileErr);
}

struct ExtensionCase {
  const char* name;
  OSType type;
};

TEST_F(FinderInfoTest, WithoutTypeTheExtensionDecides) {
  const ExtensionCase cases[] = {
      {"a.aif", 'AIFF'},  {"a.AIFF", 'AIFF'}, {"a.aifc", 'AIFF'}, {"a.wav", 'WAVE'}, {"a.Wave", 'WAVE'},
      {"a.sd2", 'Sd2f'},  {"a.sd2f", 'Sd2f'}, {"a.mp3", 'MPG3'},  {"a.prj", 'TPpj'}, {"a.pls", 'TPpl'},
      {"a.efx", 'TPef'},  {"a.prg", 'AFxP'},  {"a.bpc", 'AFxP'},  {"a.bnk", 'AFxB'}, {"a.txt", 'TEXT'},
      {"a.raw", 'RAW '},  {"a.doc", 0},       {"noext", 0},       {".aif", 0},
  };
  for (const auto& c : cases) {
    std::string path = MakeFile(c.name, "");
    EXPECT_EQ(TypeOf(path), c.type) << c.name;  // no type is no error
    EXPECT_EQ(CreatorOf(path), 0u) << c.name;
  }
}

TEST_F(FinderInfoTest, WithoutExtendedAttributesTypesHoldForTheRunAndSidecarsCarryThem) {
  FilesTesting::DisableUserXattrs();
  std::string plain = MakeFile("plain.wav", "");
  ASSERT_EQ(SetType(plain, 'AIFF', 'Tph+'), noErr);
  EXPECT_EQ(TypeOf(plain), static_cast<OSType>('AIFF'));  // this run's table
  FilesTesting::Reset();                                    // as in a later run
  FilesTesting::DisableUserXattrs();
  EXPECT_EQ(TypeOf(plain), static_cast<OSType>('WAVE'));  // only the extension remains

  // a file with a sidecar keeps its type there, across runs
  FSRef parent = RefOf(Path(""));
  HFSUniStr255 name = Uni(u"take.sd2");
  FSRef made;
  ASSERT_EQ(FSCreateResourceFile(&parent, name.length, name.unicode, 0, nullptr, 0, nullptr, &made, nullptr), noErr);
  ASSERT_EQ(FSChangeCreatorType(&made, 'Tph+', 'Sd2f'), noErr);
  FilesTesting::Reset();
  FilesTesting::DisableUserXattrs();
  EXPECT_EQ(TypeOf(Path("take.sd2")), static_cast<OSType>('Sd2f'));
  EXPECT_EQ(CreatorOf(Path("take.sd2")), static_cast<OSType>('Tph+'));
  std::string sidecar = Read("._take.sd2");
  EXPECT_EQ(sidecar.substr(50, 8), "Sd2fTph+");
}

TEST_F(FinderInfoTest, NewSidecarIsTheStandardLayoutByteForByte) {
  FSRef parent = RefOf(Path(""));
  FSCatalogInfo info{};
  reinterpret_cast<FileInfo*>(info.finderInfo)->fileType = 'Sd2f';
  reinterpret_cast<FileInfo*>(info.finderInfo)->fileCreator = 'Tph+';
  HFSUniStr255 name = Uni(u"new.sd2");
  ASSERT_EQ(FSCreateResourceFile(&parent, name.length, name.unicode, kFSCatInfoFinderInfo, &info, 0, nullptr, nullptr,
                                 nullptr),
            noErr);
  // AppleDouble 2: magic, version, 16 filler bytes, 2 entries; Finder info (9) at 50, 32 bytes;
  // resource fork (2) at 82: an empty resource file of 286 bytes.
  std::string expected = BE32(0x00051607) + BE32(0x00020000) + std::string(16, '\0') + BE16(2);
  expected += BE32(9) + BE32(50) + BE32(32);
  expected += BE32(2) + BE32(82) + BE32(286);
  expected += "Sd2fTph+" + std::string(24, '\0');
  std::string fork = BE32(256) + BE32(256) + BE32(0) + BE32(30) + std::string(240, '\0');
  fork += BE32(256) + BE32(256) + BE32(0) + BE32(30);  // the map's copy of the header
  fork += BE32(0) + BE16(0) + BE16(0);                  // handle, file number, attributes
  fork += BE16(28) + BE16(30) + BE16(0xFFFF);           // type list, name list, no types
  expected += fork;
  EXPECT_EQ(Read("._new.sd2"), expected);
}

// A sidecar as Macs write it: Finder info (entry 9) of 3794 bytes holding more than the 32 bytes of
// Finder information, the resource fork (entry 2) after it.
std::string MacLayoutSidecar(const std::string& fork) {
  std::string extra;
  for (int i = 0; i < 3794 - 32; ++i) extra += static_cast<char>('a' + i % 26);
  std::string s = BE32(0x00051607) + BE32(0x00020000) + "filler-bytes-16!" + BE16(2);
  s += BE32(9) + BE32(50) + BE32(3794);
  s += BE32(2) + BE32(50 + 3794) + BE32(static_cast<UInt32>(fork.size()));
  s += "Sd2fSDHK" + std::string(24, '\0') + extra + fork;
  return s;
}

TEST_F(FinderInfoTest, SidecarsMadeElsewhereAreReadAndRewrittenWithTheirEntriesKept) {
  MakeFile("song.sd2", "samples");
  MakeFile("._song.sd2", MacLayoutSidecar("RESOURCE-BYTES"));
  EXPECT_EQ(TypeOf(Path("song.sd2")), static_cast<OSType>('Sd2f'));
  EXPECT_EQ(CreatorOf(Path("song.sd2")), static_cast<OSType>('SDHK'));
  // the resource fork reads as a read-only fork
  FSRef ref = RefOf(Path("song.sd2"));
  HFSUniStr255 fork;
  FSGetResourceForkName(&fork);
  SInt16 refNum = -1;
  ASSERT_EQ(FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &refNum), noErr);
  char buffer[32];
  ByteCount actual = 0;
  EXPECT_EQ(FSReadFork(refNum, fsFromStart, 0, sizeof buffer, buffer, &actual), eofErr);
  EXPECT_EQ(std::string(buffer, actual), "RESOURCE-BYTES");
  SInt64 size;
  FSGetForkSize(refNum, &size);
  EXPECT_EQ(size, 14);
  EXPECT_EQ(FSWriteFork(refNum, fsFromStart, 0, 1, "x", &actual), wrPermErr);
  FSCloseFork(refNum);
  // a new type is written through to the sidecar, its other bytes kept
  ASSERT_EQ(FSChangeCreatorType(&ref, 'Tph+', 0), noErr);
  std::string expected = MacLayoutSidecar("RESOURCE-BYTES");
  expected.replace(54, 4, "Tph+");
  EXPECT_EQ(Read("._song.sd2"), expected);
}

TEST_F(FinderInfoTest, DamagedSidecarsGiveErrorsNotCrashes) {
  std::string good = MacLayoutSidecar("RESOURCE-BYTES");
  MakeFile("f.sd2", "samples");
  FSRef ref = RefOf(Path("f.sd2"));
  HFSUniStr255 fork;
  FSGetResourceForkName(&fork);
  const size_t cuts[] = {0, 3, 25, 26, 40, 49, 50, 100, 3843, good.size() - 1};
  for (size_t cut : cuts) {
    MakeFile("._f.sd2", good.substr(0, cut));
    SInt16 refNum = -1;
    EXPECT_EQ(FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &refNum), eofErr) << cut;
    EXPECT_EQ(refNum, -1);
    FSCatalogInfo info;
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo | kFSCatInfoRsrcSizes, &info, nullptr, nullptr, nullptr),
              noErr)
        << cut;
  }
  // an entry count that runs past the end, an offset past the end
  std::string bad = good;
  bad[25] = '\x7f';
  MakeFile("._f.sd2", bad);
  SInt16 refNum = -1;
  EXPECT_EQ(FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &refNum), eofErr);
  bad = good;
  bad.replace(42, 4, BE32(0x7FFFFFF0));
  MakeFile("._f.sd2", bad);
  EXPECT_EQ(FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &refNum), eofErr);
  // not AppleDouble at all
  MakeFile("._f.sd2", std::string(64, 'z'));
  EXPECT_EQ(FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &refNum), eofErr);
  // no sidecar: an empty resource fork
  ::unlink(Path("._f.sd2").c_str());
  ASSERT_EQ(FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &refNum), noErr);
  SInt64 size = -1;
  FSGetForkSize(refNum, &size);
  EXPECT_EQ(size, 0);
  FSCloseFork(refNum);
}

}  // namespace
}  // namespace tph::test
