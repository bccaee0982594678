// Resource files of documents through the Resource Manager: the Sound Designer II resources written,
// closed and read back; the chain of open files and the current one; read-only and locked files;
// damaged maps; sidecars in the layout Macs write; the inputs the Resource Manager's fuzzers keep.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The fuzzers' kept inputs are replayed here too (Fuzz/FuzzEntries.h).
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/Files/Resources/Fuzz/FuzzEntries.h"

#include "Files/ResourceFork.h"
#include "Files/src/ResourceMapInternal.h"
#include "Files/Resources/Resources.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/FilesTestSupport.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"
#include "System/MacMemory.h"

namespace tph::test {
namespace {

std::string BE16(UInt16 v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string BE32(UInt32 v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string BE24(UInt32 v) { return BE32(v).substr(1); }

Handle H(const std::string& bytes) {
  Handle h = nullptr;
  PtrToHand(bytes.data(), &h, static_cast<SInt32>(bytes.size()));
  return h;
}
std::string Bytes(Handle h) { return h == nullptr ? std::string("<null>") : std::string(*h, GetHandleSize(h)); }
std::string Bytes(StringHandle h) { return Bytes(reinterpret_cast<Handle>(h)); }

struct Item {
  ResType type;
  ResID id;
  const char* name;
  std::string data;
};

// What a Sound Designer II file holds.
const std::vector<Item>& SoundDesignerItems() {
  static const std::vector<Item> items = {
      {'STR ', 1000, "sample-size", P("2")},
      {'STR ', 1001, "sample-rate", P("44100.0000") + '\0'},
      {'STR ', 1002, "channels", P("2")},
      {'sdLL', 1000, "Loops", std::string("\0\1\0\1\0\x09\0\1", 8) + std::string(16, '\0')},
      {'sdML', 1000, nullptr, std::string("\0\1\0\0\0\0\0\0", 8)},
      {'ddRL', 1000, nullptr, std::string(18 + 56, '\x05')},
      {'TAid', 0, nullptr, std::string(16, '\0')},
      {'TAit', 1, nullptr, std::string("\0\1", 2) + std::string(14, '\0')},
      {'TAit', 2, nullptr, std::string("\0\1", 2) + std::string(14, '\x07')},
  };
  return items;
}

// A resource fork in the published layout, made here byte by byte: header, 240 reserved bytes, the
// data (each resource's bytes after their 4-byte length), then the map (a copy of the header, handle,
// file number, attributes, type-list and name-list offsets, the type list with its reference lists, the
// name list). Names are listed in reverse order, as nothing requires them in order.
std::string MacResourceFork(const std::vector<Item>& items) {
  std::string data;
  std::vector<UInt32> offsets;
  for (const auto& item : items) {
    offsets.push_back(static_cast<UInt32>(data.size()));
    data += BE32(static_cast<UInt32>(item.data.size())) + item.data;
  }
  std::vector<ResType> types;
  for (const auto& item : items)
    if (std::find(types.begin(), types.end(), item.type) == types.end()) types.push_back(item.type);
  std::string names;
  std::vector<UInt16> nameOffsets(items.size(), 0xFFFF);
  for (size_t i = items.size(); i-- > 0;)
    if (items[i].name != nullptr) {
      nameOffsets[i] = static_cast<UInt16>(names.size());
      names += P(items[i].name);
    }
  std::string typeList = BE16(static_cast<UInt16>(types.size() - 1));
  std::string refLists;
  const size_t typeListLength = 2 + types.size() * 8;
  for (ResType type : types) {
    UInt16 count = 0;
    const size_t listAt = typeListLength + refLists.size();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].type != type) continue;
      ++count;
      refLists += BE16(static_cast<UInt16>(items[i].id)) + BE16(nameOffsets[i]) + std::string(1, '\x20') +
                  BE24(offsets[i]) + BE32(0);
    }
    typeList += BE32(type) + BE16(static_cast<UInt16>(count - 1)) + BE16(static_cast<UInt16>(listAt));
  }
  const UInt32 mapLength = static_cast<UInt32>(28 + typeList.size() + refLists.size() + names.size());
  const std::string header = BE32(256) + BE32(256 + static_cast<UInt32>(data.size())) +
                             BE32(static_cast<UInt32>(data.size())) + BE32(mapLength);
  std::string map = header + BE32(0) + BE16(0) + BE16(0) + BE16(28) +
                    BE16(static_cast<UInt16>(28 + typeList.size() + refLists.size())) + typeList + refLists + names;
  return header + std::string(240, '\0') + data + map;
}

// An AppleDouble sidecar as Macs write it: the filler naming the system, entry 9 of 3794 bytes (Finder
// information and the extended attributes after it), entry 2 after it.
std::string MacSidecar(const std::string& finderEntry, const std::string& fork) {
  return BE32(0x00051607) + BE32(0x00020000) + "Mac OS X        " + BE16(2) + BE32(9) + BE32(50) +
         BE32(static_cast<UInt32>(finderEntry.size())) + BE32(2) +
         BE32(50 + static_cast<UInt32>(finderEntry.size())) + BE32(static_cast<UInt32>(fork.size())) + finderEntry +
         fork;
}

class ResourceFilesTest : public FilesSandbox {
 protected:
  FSRef NewResourceFile(const std::u16string& name) {
    FSRef parent = RefOf(Path(""));
    HFSUniStr255 n = Uni(name);
    FSRef made;
    EXPECT_EQ(FSCreateResourceFile(&parent, n.length, n.unicode, 0, nullptr, 0, nullptr, &made, nullptr), noErr);
    return made;
  }

  // A file opened for writing, holding one 'STR ' resource with the ID and text.
  SInt16 FileWithString(const FSRef& file, ResID id, const std::string& text) {
    SInt16 refNum = FSOpenResFile(&file, fsRdWrPerm);
    EXPECT_NE(refNum, -1);
    AddResource(H(P(text)), 'STR ', id, nullptr);
    EXPECT_EQ(ResError(), noErr);
    return refNum;
  }

  static void AddAll(const std::vector<Item>& items) {
    for (const auto& item : items) {
      const std::string name = item.name ? P(item.name) : std::string();
      AddResource(H(item.data), item.type, item.id, item.name ? PS(name) : nullptr);
      ASSERT_EQ(ResError(), noErr) << item.id;
    }
  }

  static void ExpectAll(const std::vector<Item>& items) {
    for (const auto& item : items) {
      Handle h = Get1Resource(item.type, item.id);
      ASSERT_NE(h, nullptr) << item.id;
      EXPECT_EQ(ResError(), noErr);
      EXPECT_EQ(Bytes(h), item.data) << item.id;
    }
  }
};

TEST_F(ResourceFilesTest, SoundDesignerResourcesAreWrittenClosedAndReadBack) {
  FSRef file = NewResourceFile(u"take.sd2");
  const SInt16 refNum = FSOpenResFile(&file, fsRdWrPerm);
  ASSERT_NE(refNum, -1);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_NE(refNum, kApplicationResFileRefNum);
  EXPECT_EQ(CurResFile(), refNum);
  AddAll(SoundDesignerItems());
  EXPECT_EQ(Count1Resources('STR '), 3);
  EXPECT_EQ(Count1Resources('TAit'), 2);
  CloseResFile(refNum);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(CurResFile(), kApplicationResFileRefNum);
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);

  const SInt16 again = FSOpenResFile(&file, fsRdPerm);
  ASSERT_NE(again, -1);
  EXPECT_EQ(CurResFile(), again);
  ExpectAll(SoundDesignerItems());
  EXPECT_EQ(Count1Resources('STR '), 3);
  EXPECT_EQ(Count1Resources('sdLL'), 1);
  EXPECT_EQ(Count1Resources('TAit'), 2);
  EXPECT_EQ(Count1Resources('TAid'), 1);
  EXPECT_EQ(Count1Resources('none'), 0);
  EXPECT_EQ(Bytes(GetString(1001)), P("44100.0000") + '\0');
  EXPECT_EQ(Get1Resource('STR ', 1000), Get1Resource('STR ', 1000));  // the same handle until released
  CloseResFile(again);
  EXPECT_EQ(ResError(), noErr);
}

// Resized and changed data, removed and added resources, and when each reaches the disk: WriteResource
// at once, the other changes when the file is updated or closed.
TEST_F(ResourceFilesTest, ChangesReachTheDiskWhenWrittenUpdatedOrClosed) {
  FSRef file = NewResourceFile(u"edit.sd2");
  SInt16 refNum = FSOpenResFile(&file, fsRdWrPerm);
  AddAll(SoundDesignerItems());
  CloseResFile(refNum);
  ASSERT_EQ(ResError(), noErr);
  MakeFile("snapshot.sd2", "");
  FSRef snapshot = RefOf(Path("snapshot.sd2"));
  // what the disk holds now, read through a copy of the sidecar
  const auto onDisk = [&](const std::function<void()>& check) {
    const SInt16 current = CurResFile();
    MakeFile("._snapshot.sd2", Read("._edit.sd2"));
    const SInt16 copy = FSOpenResFile(&snapshot, fsRdPerm);
    ASSERT_NE(copy, -1);
    check();
    CloseResFile(copy);
    UseResFile(current);
  };

  refNum = FSOpenResFile(&file, fsRdWrPerm);
  Handle rate = Get1Resource('STR ', 1001);
  ASSERT_NE(rate, nullptr);
  SetHandleSize(rate, 11);
  std::memcpy(*rate, "\x0a" "22050.0000", 11);
  ChangedResource(rate);
  EXPECT_EQ(ResError(), noErr);
  Handle loops = Get1Resource('sdLL', 1000);
  (*loops)[6] = 0;
  ChangedResource(loops);
  ReleaseResource(loops);  // changed: its data stay until the file is written
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Get1Resource('sdLL', 1000), loops);
  onDisk([] { EXPECT_EQ(Bytes(Get1Resource('STR ', 1001)), P("44100.0000") + '\0'); });
  WriteResource(rate);
  EXPECT_EQ(ResError(), noErr);
  onDisk([] {
    EXPECT_EQ(Bytes(Get1Resource('STR ', 1001)), "\x0a" "22050.0000");
    EXPECT_EQ((*Get1Resource('sdLL', 1000))[6], 0);  // the whole file is written
  });

  Handle regions = Get1Resource('ddRL', 1000);
  RemoveResource(regions);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Get1Resource('ddRL', 1000), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Bytes(regions), SoundDesignerItems()[5].data);  // the caller's now
  DisposeHandle(regions);
  AddResource(H("new"), 'TAit', 3, nullptr);
  Handle disc = Get1Resource('TAid', 0);
  SetHandleSize(disc, 14);
  ChangedResource(disc);
  onDisk([] {
    EXPECT_NE(Get1Resource('ddRL', 1000), nullptr);
    EXPECT_EQ(Get1Resource('TAit', 3), nullptr);
  });
  UpdateResFile(refNum);
  EXPECT_EQ(ResError(), noErr);
  onDisk([] {
    EXPECT_EQ(Get1Resource('ddRL', 1000), nullptr);
    EXPECT_EQ(Bytes(Get1Resource('TAit', 3)), "new");
    EXPECT_EQ(GetHandleSize(Get1Resource('TAid', 0)), 14u);
  });
  EXPECT_EQ(CurResFile(), refNum);
  AddResource(H("later"), 'TAit', 4, nullptr);
  CloseResFile(refNum);
  EXPECT_EQ(ResError(), noErr);

  refNum = FSOpenResFile(&file, fsRdPerm);
  EXPECT_EQ(Bytes(Get1Resource('TAit', 4)), "later");
  EXPECT_EQ(Count1Resources('TAit'), 4);
  EXPECT_EQ(Count1Resources('ddRL'), 0);
  CloseResFile(refNum);
}

// Every failing call leaves its code in ResError; the next call that works clears it.
TEST_F(ResourceFilesTest, FailuresLeaveTheirCodeInResError) {
  FSRef file = NewResourceFile(u"errors.sd2");
  MakeFile("plain.wav", "RIFF");
  FSRef plain = RefOf(Path("plain.wav"));
  Sandbox().Make("folder");
  FSRef folder = RefOf(Path("folder"));
  const SInt16 refNum = FileWithString(file, 1000, "2");
  Handle stranger = H("?");
  Handle str = Get1Resource('STR ', 1000);
  FSRef zero;
  std::memset(&zero, 0, sizeof zero);

  struct Case {
    const char* what;
    std::function<void()> call;
    OSErr expected;
  };
  const std::vector<Case> cases = {
      {"open without a sidecar", [&] { EXPECT_EQ(FSOpenResFile(&plain, fsRdPerm), -1); }, resFNotFound},
      {"open a folder", [&] { EXPECT_EQ(FSOpenResFile(&folder, fsRdPerm), -1); }, resFNotFound},
      {"open a null reference", [&] { EXPECT_EQ(FSOpenResFile(nullptr, fsRdPerm), -1); }, paramErr},
      {"open a zero reference", [&] { EXPECT_EQ(FSOpenResFile(&zero, fsRdPerm), -1); }, nsvErr},
      {"a missing resource", [&] { EXPECT_EQ(Get1Resource('STR ', 999), nullptr); }, resNotFound},
      {"a missing resource down the chain", [&] { EXPECT_EQ(GetResource('STR ', 999), nullptr); }, resNotFound},
      {"a missing string", [&] { EXPECT_EQ(GetString(1001), nullptr); }, resNotFound},
      {"add an existing type and ID", [&] { AddResource(stranger, 'STR ', 1000, nullptr); }, addResFailed},
      {"add a resource again", [&] { AddResource(str, 'STR ', 5, nullptr); }, addResFailed},
      {"add a null handle", [&] { AddResource(nullptr, 'STR ', 6, nullptr); }, addResFailed},
      {"change a handle that is no resource", [&] { ChangedResource(stranger); }, resNotFound},
      {"write a handle that is no resource", [&] { WriteResource(stranger); }, resNotFound},
      {"remove a handle that is no resource", [&] { RemoveResource(stranger); }, rmvResFailed},
      {"remove a null handle", [&] { RemoveResource(nullptr); }, rmvResFailed},
      {"release a handle that is no resource", [&] { ReleaseResource(stranger); }, resNotFound},
      {"use -1", [&] { UseResFile(-1); }, resFNotFound},
      {"use a refnum never opened", [&] { UseResFile(777); }, resFNotFound},
      {"update a refnum never opened", [&] { UpdateResFile(777); }, resFNotFound},
      {"close a refnum never opened", [&] { CloseResFile(777); }, resFNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurResFile(), refNum) << c.what;  // a failure leaves the current file alone
    EXPECT_EQ(ResError(), noErr);
    c.call();
    EXPECT_EQ(ResError(), c.expected) << c.what;
  }
  EXPECT_EQ(Bytes(stranger), "?");  // a refused handle stays the caller's
  DisposeHandle(stranger);
  CloseResFile(refNum);
  EXPECT_EQ(ResError(), noErr);
  CloseResFile(refNum);  // closed already
  EXPECT_EQ(ResError(), resFNotFound);
}

// A file opened for reading refuses every change with wrPermErr and leaves the disk as it was.
TEST_F(ResourceFilesTest, ReadOnlyFilesRefuseChanges) {
  FSRef file = NewResourceFile(u"ro.sd2");
  CloseResFile(FileWithString(file, 1000, "2"));
  const std::string before = Read("._ro.sd2");
  const SInt16 refNum = FSOpenResFile(&file, fsRdPerm);
  ASSERT_NE(refNum, -1);
  Handle extra = H("x");
  AddResource(extra, 'STR ', 1001, nullptr);
  EXPECT_EQ(ResError(), wrPermErr);
  Handle str = Get1Resource('STR ', 1000);
  ChangedResource(str);
  EXPECT_EQ(ResError(), wrPermErr);
  RemoveResource(str);
  EXPECT_EQ(ResError(), wrPermErr);
  EXPECT_EQ(Get1Resource('STR ', 1000), str);
  WriteResource(str);  // nothing changed, nothing to write
  EXPECT_EQ(ResError(), noErr);
  UpdateResFile(refNum);
  EXPECT_EQ(ResError(), noErr);
  CloseResFile(refNum);
  EXPECT_EQ(ResError(), noErr);
  DisposeHandle(extra);
  EXPECT_EQ(Read("._ro.sd2"), before);
}

// A file whose sidecar cannot be rewritten (the folder, or the file itself, not writable) opens read
// only for the current permission and not at all for a write permission, instead of losing the
// changes when it closes.
TEST_F(ResourceFilesTest, FilesThatCannotBeRewrittenAreNotOpenedForWriting) {
  Sandbox().Make("locked");
  ::chmod(Path("").c_str(), 0755);
  MakeFile("locked/song.sd2", "");
  MakeFile("song.sd2", "");
  FSRef inLockedFolder = RefOf(Path("locked/song.sd2")), readOnly = RefOf(Path("song.sd2"));
  const std::string sidecar = MacSidecar(std::string(32, '\0'), MacResourceFork({{'STR ', 1000, nullptr, P("2")}}));
  MakeFile("locked/._song.sd2", sidecar);
  MakeFile("._song.sd2", sidecar);
  ::chmod(Path("locked/song.sd2").c_str(), 0666);
  ::chmod(Path("locked").c_str(), 0555);
  ::chmod(Path("song.sd2").c_str(), 0444);
  ::chmod(Path("._song.sd2").c_str(), 0666);
  struct Case {
    FSRef ref;
    OSErr refused;
  };
  for (const Case& c : {Case{inLockedFolder, permErr}, Case{readOnly, fLckdErr}}) {
    AsUnprivileged nobody;
    EXPECT_EQ(FSOpenResFile(&c.ref, fsRdWrPerm), -1);
    EXPECT_EQ(ResError(), c.refused);
    EXPECT_EQ(CurResFile(), kApplicationResFileRefNum);
    const SInt16 refNum = FSOpenResFile(&c.ref, fsCurPerm);
    ASSERT_NE(refNum, -1);
    EXPECT_EQ(Bytes(Get1Resource('STR ', 1000)), P("2"));
    Handle refused = H("x");
    AddResource(refused, 'STR ', 1001, nullptr);
    EXPECT_EQ(ResError(), wrPermErr);
    DisposeHandle(refused);  // not taken
    CloseResFile(refNum);
    EXPECT_EQ(ResError(), noErr);
  }
  ::chmod(Path("locked").c_str(), 0755);
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
  EXPECT_EQ(Read("locked/._song.sd2"), sidecar);

  // where it can be rewritten, the current permission opens for writing
  const SInt16 refNum = FSOpenResFile(&inLockedFolder, fsCurPerm);
  AddResource(H("x"), 'STR ', 1001, nullptr);
  EXPECT_EQ(ResError(), noErr);
  CloseResFile(refNum);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_NE(Read("locked/._song.sd2"), sidecar);
}

// The chain: files in the order they were opened on top of the application's file; GetResource and
// GetString search from the current file down, Get1Resource and the others stay in it; closing the
// current file makes the next one down current.
TEST_F(ResourceFilesTest, TheChainAndTheCurrentFile) {
  FSRef fa = NewResourceFile(u"a.sd2"), fb = NewResourceFile(u"b.sd2"), fc = NewResourceFile(u"c.sd2");
  EXPECT_EQ(CurResFile(), kApplicationResFileRefNum);
  const SInt16 a = FileWithString(fa, 1000, "in a");
  const SInt16 b = FileWithString(fb, 1001, "in b");
  const SInt16 c = FileWithString(fc, 1002, "in c");
  EXPECT_EQ(CurResFile(), c);

  EXPECT_EQ(Get1Resource('STR ', 1000), nullptr);
  EXPECT_EQ(Bytes(GetResource('STR ', 1000)), P("in a"));
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Bytes(GetString(1001)), P("in b"));
  EXPECT_EQ(Count1Resources('STR '), 1);

  UseResFile(b);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(CurResFile(), b);
  EXPECT_EQ(GetString(1002), nullptr);  // c lies above b
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Bytes(GetString(1000)), P("in a"));
  AddResource(H(P("added to b")), 'STR ', 1003, nullptr);
  UseResFile(c);
  EXPECT_EQ(Bytes(GetString(1003)), P("added to b"));

  // an open of an open file gives its refnum, makes it current and leaves the chain as it was
  EXPECT_EQ(FSOpenResFile(&fa, fsRdWrPerm), a);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(CurResFile(), a);
  EXPECT_EQ(GetString(1001), nullptr);
  UseResFile(c);

  CloseResFile(b);  // not current: the current file stays
  EXPECT_EQ(CurResFile(), c);
  EXPECT_EQ(Bytes(GetString(1000)), P("in a"));
  EXPECT_EQ(GetString(1001), nullptr);
  UseResFile(b);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), c);

  const SInt16 b2 = FSOpenResFile(&fb, fsRdPerm);  // on top again
  EXPECT_EQ(Bytes(GetString(1003)), P("added to b"));  // written when it closed
  UseResFile(c);
  EXPECT_EQ(GetString(1003), nullptr);
  CloseResFile(c);  // current: the next file down (a, below the reopened b) becomes current
  EXPECT_EQ(CurResFile(), a);
  UseResFile(b2);
  CloseResFile(b2);
  EXPECT_EQ(CurResFile(), a);
  CloseResFile(a);
  EXPECT_EQ(CurResFile(), kApplicationResFileRefNum);
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

// A file the Files layer closes itself leaves the chain as CloseResFile would.
TEST_F(ResourceFilesTest, AFileClosedBehindTheChainsBackLeavesIt) {
  FSRef fa = NewResourceFile(u"a.sd2"), fb = NewResourceFile(u"b.sd2");
  const SInt16 a = FileWithString(fa, 1000, "in a");
  const SInt16 b = FileWithString(fb, 1001, "in b");
  EXPECT_EQ(platform::files::rsrc::Close(b), noErr);
  EXPECT_EQ(CurResFile(), a);
  EXPECT_EQ(Bytes(GetString(1000)), P("in a"));
  UseResFile(b);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(platform::files::rsrc::Close(a), noErr);
  EXPECT_EQ(CurResFile(), kApplicationResFileRefNum);
}

// The application's file is at the bottom of every chain and holds string lists only: no 'STR ', so a
// document's text never comes from it; it can be made current but not closed or changed.
TEST_F(ResourceFilesTest, TheApplicationFileHoldsNoDocumentResources) {
  Sandbox().Make("rsrc");
  MakeFile("rsrc/Lists.txt", "STR# 1000 \"Named like a document's texts\"\n1 \"list\"\nend\n");
  ResourcesTesting::SetAppResourceDir(Path("rsrc"));
  Str255 text;
  GetIndString(text, 1000, 1);
  ASSERT_EQ(text[0], 4);  // the string lists are there
  EXPECT_EQ(GetString(1000), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Get1Resource('STR#', 1000), nullptr);
  EXPECT_EQ(Count1Resources('STR '), 0);
  Handle h = H("x");
  AddResource(h, 'STR ', 1000, nullptr);
  EXPECT_EQ(ResError(), addResFailed);
  DisposeHandle(h);

  FSRef file = NewResourceFile(u"doc.sd2");
  const SInt16 doc = FileWithString(file, 1000, "doc");
  UseResFile(kApplicationResFileRefNum);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(CurResFile(), kApplicationResFileRefNum);
  EXPECT_EQ(GetString(1000), nullptr);  // the document lies above
  CloseResFile(kApplicationResFileRefNum);
  EXPECT_EQ(ResError(), noErr);
  GetIndString(text, 1000, 1);
  EXPECT_EQ(text[0], 4);
  UseResFile(doc);
  EXPECT_EQ(Bytes(GetString(1000)), P("doc"));
  CloseResFile(doc);
}

// A sidecar as Macs write it reads; rewritten, it keeps entry 9, the filler and the entries' order.
TEST_F(ResourceFilesTest, SidecarsInTheLayoutMacsWriteReadAndKeepTheirFinderEntry) {
  std::string finderEntry(3794, '\0');
  std::memcpy(finderEntry.data(), "Sd2fSDHK", 8);
  std::memcpy(finderEntry.data() + 34, "ATTR", 4);
  for (size_t i = 38; i < finderEntry.size(); ++i) finderEntry[i] = static_cast<char>(i * 7);
  const std::vector<Item> items(SoundDesignerItems().begin(), SoundDesignerItems().begin() + 4);
  MakeFile("song.sd2", std::string(4000, '\0'));
  MakeFile("._song.sd2", MacSidecar(finderEntry, MacResourceFork(items)));
  FSRef file = RefOf(Path("song.sd2"));

  SInt16 refNum = FSOpenResFile(&file, fsRdWrPerm);
  ASSERT_NE(refNum, -1) << ResError();
  ExpectAll(items);
  Handle channels = Get1Resource('STR ', 1002);
  std::memcpy(*channels, "\x01" "1", 2);
  ChangedResource(channels);
  AddResource(H(std::string(16, '\0')), 'TAid', 0, nullptr);
  CloseResFile(refNum);
  ASSERT_EQ(ResError(), noErr);

  const std::string rewritten = Read("._song.sd2");
  ASSERT_GT(rewritten.size(), 50u + finderEntry.size());
  EXPECT_EQ(rewritten.substr(8, 16), "Mac OS X        ");
  EXPECT_EQ(rewritten.substr(24, 2), BE16(2));
  EXPECT_EQ(rewritten.substr(26, 12), BE32(9) + BE32(50) + BE32(3794));
  EXPECT_EQ(rewritten.substr(38, 8), BE32(2) + BE32(50 + 3794));
  EXPECT_EQ(rewritten.substr(50, 3794), finderEntry);
  FSCatalogInfo catalog;
  ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoFinderInfo, &catalog, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(reinterpret_cast<FileInfo*>(catalog.finderInfo)->fileType, static_cast<OSType>('Sd2f'));

  refNum = FSOpenResFile(&file, fsRdPerm);
  ASSERT_NE(refNum, -1);
  EXPECT_EQ(Bytes(GetString(1002)), "\x01" "1");
  EXPECT_EQ(Bytes(GetString(1000)), P("2"));
  EXPECT_EQ(Count1Resources('TAid'), 1);
  CloseResFile(refNum);
}

// Sidecars without a resource fork, and forks whose maps are damaged: -193 and -199, never a crash, an
// overrun or an allocation beyond what the fork holds.
TEST_F(ResourceFilesTest, MissingForksAndDamagedMaps) {
  MakeFile("song.sd2", "");
  FSRef file = RefOf(Path("song.sd2"));
  const auto openWith = [&](const std::string& sidecar) {
    MakeFile("._song.sd2", sidecar);
    const SInt16 refNum = FSOpenResFile(&file, fsRdPerm);
    const OSErr err = ResError();
    EXPECT_EQ(refNum == -1, err != noErr);
    if (refNum != -1) {
      for (const auto& item : SoundDesignerItems()) Get1Resource(item.type, item.id);
      Count1Resources('STR ');
      CloseResFile(refNum);
      EXPECT_EQ(CurResFile(), kApplicationResFileRefNum);
    }
    return err;
  };
  const std::string info(32, '\0');
  const std::string fork = MacResourceFork(SoundDesignerItems());
  EXPECT_EQ(openWith(BE32(0x00051607) + BE32(0x00020000) + std::string(16, '\0') + BE16(1) + BE32(9) + BE32(38) +
                     BE32(32) + info),
            resFNotFound);  // Finder information only
  EXPECT_EQ(openWith(MacSidecar(info, fork)), noErr);
  EXPECT_EQ(openWith(MacSidecar(info, fork.substr(0, 10))), mapReadErr);
  EXPECT_EQ(openWith(MacSidecar(info, "")), mapReadErr);
  EXPECT_EQ(openWith("AppleDouble?"), mapReadErr);

  // Maps whose references or data overlap, so that a few bytes would stand for billions of resources
  // or gigabytes of data: 8191 types each listing the same 65536 references, and 60000 references to
  // the same megabyte of data.
  {
    std::string typeList = BE16(8190), refs;
    for (UInt32 t = 0; t < 8191; ++t) typeList += BE32(0x41000000 + t) + BE16(0xFFFF) + BE16(2 + 8191 * 8);
    for (UInt32 r = 0; r < 65536; ++r)
      refs += BE16(static_cast<UInt16>(r)) + BE16(0xFFFF) + '\0' + BE24(r * 4) + BE32(0);
    std::string data;
    for (UInt32 r = 0; r < 65536; ++r) data += BE32(0);
    const UInt32 mapLength = static_cast<UInt32>(28 + typeList.size() + refs.size());
    const std::string header = BE32(256) + BE32(256 + static_cast<UInt32>(data.size())) +
                               BE32(static_cast<UInt32>(data.size())) + BE32(mapLength);
    const std::string map = header + std::string(8, '\0') + BE16(28) + BE16(static_cast<UInt16>(mapLength & 0xFFFF));
    EXPECT_EQ(openWith(MacSidecar(info, header + std::string(240, '\0') + data + map + typeList + refs)), mapReadErr);
  }
  {
    std::string typeList = BE16(0) + BE32('big ') + BE16(60000 - 1) + BE16(10), refs;
    for (UInt32 r = 0; r < 60000; ++r) refs += BE16(static_cast<UInt16>(r)) + BE16(0xFFFF) + '\0' + BE24(0) + BE32(0);
    const std::string data = BE32(1 << 20) + std::string(1 << 20, 'd');
    const UInt32 mapLength = static_cast<UInt32>(28 + typeList.size() + refs.size());
    const std::string header = BE32(256) + BE32(256 + static_cast<UInt32>(data.size())) +
                               BE32(static_cast<UInt32>(data.size())) + BE32(mapLength);
    const std::string map = header + std::string(8, '\0') + BE16(28) + BE16(0);
    EXPECT_EQ(openWith(MacSidecar(info, header + std::string(240, '\0') + data + map + typeList + refs)), mapReadErr);
  }

  // A few hundred damaged copies of a real map: random bytes, counts and offsets set to their largest
  // values, and cuts.
  std::mt19937 random(20061);
  const size_t mapAt = (static_cast<UInt8>(fork[4]) << 24) | (static_cast<UInt8>(fork[5]) << 16) |
                       (static_cast<UInt8>(fork[6]) << 8) | static_cast<UInt8>(fork[7]);
  ASSERT_LT(mapAt, fork.size());
  int refused = 0, opened = 0;
  for (int round = 0; round < 400; ++round) {
    std::string damaged = fork;
    const int kind = round % 4;
    if (kind == 0) {
      for (int c = 0; c < 3; ++c) damaged[random() % damaged.size()] = static_cast<char>(random());
    } else if (kind == 1 || kind == 2) {
      const size_t from = kind == 1 ? 0 : mapAt;  // anywhere, or in the map
      const size_t at = from + random() % (damaged.size() - from - 4);
      damaged.replace(at, 4, (random() % 2) ? std::string("\xff\xff\xff\xff") : std::string("\x7f\xff\x00\x00", 4));
    } else {
      damaged.resize(random() % damaged.size());
    }
    const OSErr err = openWith(MacSidecar(info, damaged));
    if (err == noErr) {
      ++opened;
    } else {
      EXPECT_EQ(err, mapReadErr) << round;
      ++refused;
    }
  }
  EXPECT_GT(refused, 100);
  EXPECT_GT(opened, 10);
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(ResourceFilesTest, KeptFuzzInputsAreReadWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/Platform/Files/Resources/Fixtures/Fuzz",
                   {{"resourcemap", tph::fuzz::ReadResourceMap},
                    {"stringlists", tph::fuzz::ReadStringLists, ResourcesDir() + "/Rsrc"}},
                   Path(""));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(ResourceFilesTest, TheFuzzSeedsOfTheMapAreResourceForks) {
  // A seed reaches the map's deeper steps only when it parses: names, attributes and two types.
  const std::string seeds = SourceDir() + "/Tests/Platform/Files/Resources/Fixtures/Fuzz/resourcemap";
  platform::files::ResourceMapData map;
  ASSERT_EQ(platform::files::ParseResourceFork(SandboxHome::ReadFile(seeds + "/strings-and-markers.rsrc"), &map), noErr);
  ASSERT_EQ(map.resources.size(), 3u);
  EXPECT_EQ(map.attributes, 0x80);
  EXPECT_EQ(map.resources[0].name, "Name");
  EXPECT_EQ(map.resources[2].type, ResType('sdML'));
  EXPECT_EQ(platform::files::ParseResourceFork(SandboxHome::ReadFile(seeds + "/empty.rsrc"), &map), noErr);
  EXPECT_EQ(platform::files::ParseResourceFork(SandboxHome::ReadFile(seeds + "/repeated-id.rsrc"), &map), mapReadErr);
}

}  // namespace
}  // namespace tph::test
