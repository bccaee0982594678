// The preferences manager over records that stand for the program's five (their chunk types, versions
// and sizes, one 32-bit setting each with an owner of its own): the first start, start-ups from a stored
// file, files that cannot be read, the short chunk, the dialog's Cancel and OK, failing saves, and the
// record base's answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Application/Preferences/CAppPreference.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "Core/Files/CPreferencesFile.h"
#include "Support/CaseName.h"
#include "Support/ProjectTestSupport.h"
#include "System/ByteOrder.h"

namespace {

using namespace tph::test;
using platform::byteorder::LoadBE32;
using platform::byteorder::LoadBEFloat32;
using platform::byteorder::StoreBE32;
using platform::byteorder::StoreBEFloat32;
using ERecord = CTphPrefManager::ERecord;

// How a record's reader treats the version stored in its chunk; FakeRecord::LoadDataFromFile turns
// it into a refusal. NotNewer takes an equal or older version, so a general record of 3.1 refuses
// 3.2. OnlyItsOwn compares the floats exactly, so an audio record of 1.0 refuses both 0.9 and
// 1.01. AnyVersion is not compared at all.
enum class Accepts { AnyVersion, NotNewer, OnlyItsOwn };

// One line of the table that both the fake records and the expected file layout are taken from.
// size is the structure alone: the chunk's length field counts four bytes more for the version,
// and the chunk header adds another eight in front of that.
struct RecordKind {
  ERecord record;
  UInt32 tag;
  float version;
  UInt32 size;
  Accepts accepts;
};

// In file order.
const std::array<RecordKind, 5> kKinds{{{ERecord::General, 'gnlD', 3.1f, 2184, Accepts::NotNewer},
                                        {ERecord::Editor, 'edpD', 3.0f, 1040, Accepts::AnyVersion},
                                        {ERecord::Network, 'ntpD', 2.54f, 1064, Accepts::AnyVersion},
                                        {ERecord::PlugIns, 'plpD', 2.54f, 4232, Accepts::AnyVersion},
                                        {ERecord::Audio, 'aupD', 1.0f, 1908, Accepts::OnlyItsOwn}}};

// Spells a chunk type as its four characters, high byte first, the order in which the tag stands
// in the file, so 'gnlD' becomes "gnlD" in event names and traces.
std::string TagText(UInt32 inTag) {
  return {static_cast<char>(inTag >> 24), static_cast<char>(inTag >> 16), static_cast<char>(inTag >> 8),
          static_cast<char>(inTag)};
}

// The settings of the records' owners, and what happened to them, in order.
std::map<UInt32, UInt32> gOwnerValue;
// One log shared by the records and the dialog, so that the order between them can be compared as
// well. WrittenFile leaves its own events here; a test that looks at a later start has to clear
// the log first.
std::vector<std::string> gEvents;

// One setting in host order at offset 0 of the structure, swapped for the file; the rest zero.
class FakeRecord : public CAppPreference {
public:
  // The structure starts as zeros, which the short chunk test relies on: bytes that a chunk does
  // not supply stay zero. The tag and version go into the base's members.
  explicit FakeRecord(const RecordKind& inKind) : mKind(inKind), mData(inKind.size, 0) {
    mTag = inKind.tag;
    mVersion = inKind.version;
  }

  // Goes through memcpy since the buffer holds plain bytes; reading them through a UInt32 pointer
  // would break the aliasing rules.
  UInt32 Value() const {
    UInt32 v;
    std::memcpy(&v, mData.data(), 4);
    return v;
  }
  void SetValue(UInt32 inValue) { std::memcpy(mData.data(), &inValue, 4); }

  // Owner to record. Together with BroadcastData, the other direction, it is the record's one
  // contact with gOwnerValue, so a changed owner value in a test means that a broadcast took
  // place.
  SInt16 CollectData() override {
    Note("collect");
    SetValue(gOwnerValue[mTag]);
    return 0;
  }
  SInt16 BroadcastData() override {
    Note("broadcast");
    gOwnerValue[mTag] = Value();
    return 0;
  }
  // Logs the step and leaves the answer to the base, so the manager meets the base's own result
  // here. The dialog test shows that this result does not stop the broadcast and the save that
  // follow.
  SInt16 CollectDataToBroadcast() override {
    Note("take back");
    return CAppPreference::CollectDataToBroadcast();
  }
  // The event is noted before the refusal, so a refused save still shows in the log as an attempt.
  // mFailSave makes the record fail without any fault in the file system.
  SInt16 SaveDataToFile(CPreferencesFile* inFile) override {
    Note("save");
    if (mFailSave) return kResultRefused;
    return SaveRecordChunk(inFile, mData.data(), mKind.size);
  }
  // The version is judged between finding the chunk and reading its data, so a refused version
  // leaves mData as it was. The available count from FindRecordChunk goes on to ReadRecordData
  // beside the structure's full size, since a chunk may hold less than the structure.
  SInt16 LoadDataFromFile(CPreferencesFile* inFile) override {
    Note("load");
    float stored = 0;
    UInt32 available = 0;
    SInt16 err = FindRecordChunk(inFile, &stored, &available);
    if (err != noErr) return err;
    if ((mKind.accepts == Accepts::NotNewer && stored > mKind.version) ||
        (mKind.accepts == Accepts::OnlyItsOwn && stored != mKind.version))
      return static_cast<SInt16>(err_AssertFailed);
    return ReadRecordData(inFile, mData.data(), mKind.size, available);
  }
  SInt16 SwapDataStructHostToFile() override { return Swap(); }
  SInt16 SwapDataStructFileToHost() override { return Swap(); }

  bool mFailSave = false;

private:
  // Reversing four bytes undoes itself, so one function serves both directions: 0x01020300 becomes
  // 0x00030201 and back. It adds no event, because the dialog test compares the whole log and a
  // swap entry would break that comparison.
  SInt16 Swap() {
    ToggleOrder32(mData.data());
    return 0;
  }
  void Note(const char* inWhat) { gEvents.push_back(std::string(inWhat) + " " + TagText(mTag)); }

  RecordKind mKind;
  std::vector<UInt8> mData;
};

// Stands in for the user. It copies the record pointers before the edit runs, edits the records in
// place and then gives the prepared answer; with the default answer, false, the dialog counts as
// cancelled.
class FakeGUI : public CTphPrefManagerGUI {
public:
  Boolean ExecuteDialog(TphPrefManagerData* inData) override {
    gEvents.push_back("dialog");
    mSeen = *inData;
    if (mEdit) mEdit(*inData);
    return mAnswer;
  }
  Boolean mAnswer = false;
  std::function<void(TphPrefManagerData&)> mEdit;
  TphPrefManagerData mSeen;
};

// Puts the fakes in through the manager's two factory methods. The casts in Record and GUI hold
// because those factories make nothing but FakeRecord and FakeGUI; both give null as long as the
// manager holds no such object.
class TestPrefManager : public CTphPrefManager {
public:
  FakeRecord* Record(ERecord inRecord) const { return static_cast<FakeRecord*>(GetRecord(inRecord)); }
  FakeGUI* GUI() const { return static_cast<FakeGUI*>(GetPrefManagerGUI()); }

  // Runs before the record named in its argument exists. A test can throw from it to break off the
  // start, or reach a record that was made earlier.
  std::function<void(ERecord)> mBeforeMaking;

protected:
  std::unique_ptr<CAppPreference> MakeRecord(ERecord inRecord) override {
    if (mBeforeMaking) mBeforeMaking(inRecord);
    for (const RecordKind& kind : kKinds)
      if (kind.record == inRecord) return std::make_unique<FakeRecord>(kind);
    return nullptr;
  }
  std::unique_ptr<CTphPrefManagerGUI> MakePrefManagerGUI() override { return std::make_unique<FakeGUI>(); }
};

// Where each record's chunk starts, in the order of kKinds. A chunk takes 8 bytes of header, 4 of
// version and its structure: the general one starts after the 12 bytes of the main chunk and ends
// at 12 + 12 + 2184 = 2208. The audio chunk ends at 8580 + 12 + 1908 = 10500, the size of the
// whole file. A changed size in kKinds moves all later offsets.
constexpr UInt32 kOffsets[] = {12, 2208, 3260, 4336, 8580};

class TphPrefManagerTest : public ProjectSandboxTest {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    gEvents.clear();
    gOwnerValue.clear();
    // The values differ from record to record, so a mix-up between owners shows, and they read
    // differently when reversed, so a missing swap shows too. The editor's, for example, is
    // 0x01020301.
    for (size_t i = 0; i < kKinds.size(); ++i) gOwnerValue[kKinds[i].tag] = 0x01020300u + static_cast<UInt32>(i);
  }

  static CFStringRef Name() { return CFSTR("Tessaphon 3.0 Preferences"); }
  std::string File(const std::string& inSuffix = "") {
    return FolderPath(kPreferencesFolderType) + "/Tessaphon 3.0 Preferences" + inSuffix;
  }
  // A file as the first start writes it, with every owner's value.
  std::string WrittenFile() {
    TestPrefManager manager;
    EXPECT_EQ(manager.Initialize(Name()), 0);
    return Read(File());
  }
  size_t Alerts() const { return TBTest::AlertLog().size(); }
  // Picks events by how they begin and keeps their order, so "collect" finds "collect gnlD" and
  // the entries of the other records.
  static std::vector<std::string> Events(const std::string& inWhat) {
    std::vector<std::string> out;
    for (const std::string& e : gEvents)
      if (e.rfind(inWhat, 0) == 0) out.push_back(e);
    return out;
  }
  // The list that Events gives when the manager took one step over all five records in the order
  // of the file.
  static std::vector<std::string> InFileOrder(const std::string& inWhat) {
    std::vector<std::string> out;
    for (const RecordKind& kind : kKinds) out.push_back(inWhat + " " + TagText(kind.tag));
    return out;
  }
};

}  // namespace

TEST_F(TphPrefManagerTest, TheFirstStartWritesTheValuesInForceInFileOrder) {
  const std::string file = WrittenFile();
  ASSERT_EQ(file.size(), 10500u);
  // The length is given because the text holds zero bytes, at which a plain literal would end.
  // After the tag come the chunk's length, 4, and the four version bytes, which are compared again
  // below with gTphPrefManagerVers in memory.
  EXPECT_EQ(file.substr(0, 12), std::string("main\0\0\0\4\1\0\x80\0", 12));
  for (size_t i = 0; i < kKinds.size(); ++i) {
    SCOPED_TRACE(TagText(kKinds[i].tag));
    const char* chunk = file.data() + kOffsets[i];
    EXPECT_EQ(LoadBE32(chunk), kKinds[i].tag);
    // The length counts the version and the structure but not the eight header bytes: 2188 for the
    // general record's 2184.
    EXPECT_EQ(LoadBE32(chunk + 4), kKinds[i].size + 4);
    EXPECT_EQ(LoadBEFloat32(chunk + 8), kKinds[i].version);
    EXPECT_EQ(LoadBE32(chunk + 12), 0x01020300u + i);  // big-endian in the file
    EXPECT_EQ(std::string(chunk + 16, kKinds[i].size - 4), std::string(kKinds[i].size - 4, '\0'));
  }
  // Collected, never pushed; the version in the file's own bytes.
  EXPECT_EQ(Events("collect"), InFileOrder("collect"));
  // On a first start the owners already hold the values in force, so the records take from them
  // and push nothing back.
  EXPECT_TRUE(Events("broadcast").empty());
  EXPECT_EQ(std::memcmp(&gTphPrefManagerVers, "\1\0\x80\0", 4), 0);
}

TEST_F(TphPrefManagerTest, AStoredFileIsReadAndPushedAndNotWritten) {
  std::string file = WrittenFile();
  // Chunks in another order are found all the same: the audio chunk moves to the front.
  file = file.substr(0, 12) + file.substr(kOffsets[4]) + file.substr(12, kOffsets[4] - 12);
  // The moved chunk leaves the size at 12 + 1920 + 8568 = 10500 but changes the bytes, so a file
  // silently rewritten in the usual order would fail the last comparison.
  SandboxHome::WriteFile(File(), file);
  // With the owners at zero, the values found after the start can have come from the file alone.
  for (auto& [tag, value] : gOwnerValue) value = 0;
  gEvents.clear();
  TestPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  // The records are asked in the manager's order even though the audio chunk now comes first in
  // the file.
  EXPECT_EQ(Events("load"), InFileOrder("load"));
  EXPECT_EQ(Events("broadcast"), InFileOrder("broadcast"));
  for (size_t i = 0; i < kKinds.size(); ++i) EXPECT_EQ(gOwnerValue[kKinds[i].tag], 0x01020300u + i);
  EXPECT_TRUE(Events("save").empty());
  EXPECT_EQ(Read(File()), file);
}

namespace {

struct BrokenFile {
  const char* name;
  std::function<std::string(const std::string&)> make;  // from the file the first start wrote
};

// Works on its own copy of the file and changes the four version bytes behind the chunk's tag and
// length; the rest of the chunk stays valid.
std::string WithVersion(std::string inFile, size_t inRecord, float inVersion) {
  StoreBEFloat32(inFile.data() + kOffsets[inRecord] + 8, inVersion);
  return inFile;
}
// Cuts out the whole chunk, header included, so the later ones move up and the file stays well
// formed. The last record has no following offset, so its chunk runs to the end of the file.
std::string Without(const std::string& inFile, size_t inRecord) {
  const size_t end = inRecord + 1 < 5 ? kOffsets[inRecord + 1] : inFile.size();
  return inFile.substr(0, kOffsets[inRecord]) + inFile.substr(end);
}

const BrokenFile kBrokenFiles[] = {
    {"general record newer than its own", [](const std::string& f) { return WithVersion(f, 0, 3.2f); }},
    {"audio record older than its own", [](const std::string& f) { return WithVersion(f, 4, 0.9f); }},
    {"audio record slightly newer", [](const std::string& f) { return WithVersion(f, 4, 1.01f); }},
    {"no plug-ins record", [](const std::string& f) { return Without(f, 3); }},
    {"cut inside the network record", [](const std::string& f) { return f.substr(0, kOffsets[2] + 100); }},
    {"a chunk length past the end", [](const std::string& f) {
       // Sets the editor chunk's length field, at 2208 + 4, to a count far beyond the file's 10500
       // bytes. The chunks behind it are intact, but the walk from chunk to chunk cannot get to
       // them.
       std::string out = f;
       StoreBE32(out.data() + kOffsets[1] + 4, 0x7FFFFFF0u);
       return out;
     }},
    {"only the main chunk", [](const std::string& f) { return f.substr(0, 12); }},
};

// GoogleTest finds this by the type's namespace and prints the case's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const BrokenFile& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class TphPrefManagerBrokenFileTest : public TphPrefManagerTest,
                                     public ::testing::WithParamInterface<BrokenFile> {};

}  // namespace

TEST_P(TphPrefManagerBrokenFileTest, IsReportedKeptAsideAndRebuiltFromTheValuesInForce) {
  const std::string broken = GetParam().make(WrittenFile());
  SandboxHome::WriteFile(File(), broken);
  // Moves the owners away from what the broken file holds: the general value is 0x01020300 in the
  // file and 0x01120300 in force. Otherwise a rebuild from the file's readable records would look
  // the same as one from the owners.
  for (auto& [tag, value] : gOwnerValue) value += 0x100000;
  const auto inForce = gOwnerValue;
  gEvents.clear();
  const size_t mark = Alerts();
  TBTest::Alert(1);
  TestPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  ASSERT_EQ(Alerts(), mark + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12008, 3));
  // Nothing read from it reaches an owner; the user's old file stays beside the new one.
  EXPECT_TRUE(Events("broadcast").empty());
  // Several of these files have a good general chunk in front of the damage. A manager that pushed
  // each record as soon as it was read would have changed that owner before it met the bad one.
  EXPECT_EQ(gOwnerValue, inForce);
  EXPECT_EQ(Read(File(".old")), broken);
  const std::string rebuilt = Read(File());
  ASSERT_EQ(rebuilt.size(), 10500u);
  for (size_t i = 0; i < kKinds.size(); ++i) EXPECT_EQ(LoadBE32(rebuilt.data() + kOffsets[i] + 12), inForce.at(kKinds[i].tag));
}

INSTANTIATE_TEST_SUITE_P(Files, TphPrefManagerBrokenFileTest, ::testing::ValuesIn(kBrokenFiles),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(TphPrefManagerTest, WhatIsNoFileAtThePreferencesPathIsKeptAside) {
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "fifo");
    // The second pass needs both names free again: the first leaves its folder under the .old name
    // and a fresh preferences file at the path.
    std::filesystem::remove_all(File(".old"));
    std::filesystem::remove_all(File());
    if (folder) {
      std::filesystem::create_directory(File());
      SandboxHome::WriteFile(File() + "/kept", "mine");
    } else {
      // Opening a fifo to read normally waits for a writer, and there is none here, so a manager
      // that simply opened the path would hang.
      ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    }
    TBTest::Alert(1);
    TestPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name()), 0);
    EXPECT_EQ(Read(File()).size(), 10500u);
    if (folder) EXPECT_EQ(Read(File(".old") + "/kept"), "mine");
    else EXPECT_TRUE(std::filesystem::is_fifo(File(".old")));
  }
}

TEST_F(TphPrefManagerTest, AShortChunkNeverReadsIntoTheNextOne) {
  // The general record's chunk holds only two bytes of its structure; the editor's chunk follows.
  std::string file = WrittenFile();
  std::string shortGeneral = file.substr(kOffsets[0], 12) + "\x11\x22";
  // The length of 6 is the version's four bytes and two of data. Four bytes read regardless would
  // take in the start of the editor's tag and give 0x11226564 in place of 0x11220000.
  StoreBE32(shortGeneral.data() + 4, 6);
  file = file.substr(0, 12) + shortGeneral + file.substr(kOffsets[1]);
  SandboxHome::WriteFile(File(), file);
  gOwnerValue['gnlD'] = 0xAABBCCDDu;
  TestPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  // The two bytes read lead the setting; the rest keeps the value the record had (zero at construction).
  EXPECT_EQ(gOwnerValue['gnlD'], 0x11220000u);
  // The editor's chunk directly behind the short one is still found and read in full.
  EXPECT_EQ(gOwnerValue['edpD'], 0x01020301u);
}

TEST_F(TphPrefManagerTest, TheDialogAppliesAndSavesOnlyOnOK) {
  WrittenFile();
  TestPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  const std::string before = Read(File());
  manager.GUI()->mEdit = [](CTphPrefManagerGUI::TphPrefManagerData& data) {
    // Changes the record and not its owner, as an edit in the dialog would. Cancel then has
    // something to throw away, and on OK the 77 has to travel from the record to the owner and
    // into the file.
    static_cast<FakeRecord*>(data.editor)->SetValue(77);
  };
  // Cancel comes first, with the same edit. The record holds 77 afterwards while the owner still
  // has 0x01020301, and the next pass starts by collecting again, which replaces the abandoned
  // value.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    gEvents.clear();
    manager.GUI()->mAnswer = ok;
    manager.ExecuteDialog();
    const auto& seen = manager.GUI()->mSeen;
    // The five members have the same pointer type, so two of them swapped would compile; the
    // comparison ties each one to the record it is named for.
    EXPECT_EQ((std::vector<CAppPreference*>{seen.general, seen.network, seen.editor, seen.plugIns, seen.audio}),
              (std::vector<CAppPreference*>{manager.GetRecord(ERecord::General), manager.GetRecord(ERecord::Network),
                                            manager.GetRecord(ERecord::Editor), manager.GetRecord(ERecord::PlugIns),
                                            manager.GetRecord(ERecord::Audio)}));
    // The steps go in full rounds: all five records are taken back before the first broadcast, and
    // all five are broadcast before the first save. The whole log is compared, so an extra step
    // fails as well.
    std::vector<std::string> expected = InFileOrder("collect");
    expected.push_back("dialog");
    if (ok) {
      for (const char* step : {"take back", "broadcast", "save"})
        for (const std::string& e : InFileOrder(step)) expected.push_back(e);
    }
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(gOwnerValue['edpD'], ok ? 77u : 0x01020301u);
    if (!ok) EXPECT_EQ(Read(File()), before);
    else EXPECT_EQ(LoadBE32(Read(File()).data() + kOffsets[1] + 12), 77u);
  }
}

TEST_F(TphPrefManagerTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
  WrittenFile();
  TestPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  const std::string before = Read(File());
  // The folder's names are kept as well as the file's bytes, so a half-written new file left
  // behind by a failed save would be noticed.
  const std::vector<std::string> folderBefore = Names(FolderPath(kPreferencesFolderType));
  manager.GUI()->mAnswer = true;
  manager.GUI()->mEdit = [](CTphPrefManagerGUI::TphPrefManagerData& data) {
    static_cast<FakeRecord*>(data.general)->SetValue(5);
  };
  // A write of the file system, then a record that refuses to be written.
  for (const bool diskFault : {true, false}) {
    SCOPED_TRACE(diskFault ? "disk" : "record");
    // The two faults strike at different depths: the disk refuses the writing itself, while the
    // network record refuses after the general and editor records were saved, when part of the new
    // file already exists. Neither may touch the old one.
    if (diskFault) FilesTesting::InjectFault({.pathPattern = "", .op = FilesTesting::Op::Write, .nthCall = 0, .error = ENOSPC});
    else manager.Record(ERecord::Network)->mFailSave = true;
    const size_t mark = Alerts();
    TBTest::Alert(1);
    manager.ExecuteDialog();
    // The fault has to be gone before the second pass, which must fail through the record and not
    // through the disk.
    FilesTesting::ClearFaults();
    ASSERT_EQ(Alerts(), mark + 1);
    EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12008, 1));
    EXPECT_EQ(Read(File()), before);
    EXPECT_EQ(Names(FolderPath(kPreferencesFolderType)), folderBefore);
  }
  // A new file that cannot be written is reported and the program starts all the same.
  std::filesystem::remove(File());
  TestPrefManager fresh;
  // The general record does not exist before Initialize, so its failure is armed from inside: by
  // the time the audio record is asked for, the general one is made and can be reached through the
  // manager.
  fresh.mBeforeMaking = [&fresh](ERecord r) {
    if (r == ERecord::Audio) fresh.Record(ERecord::General)->mFailSave = true;
  };
  const size_t mark = Alerts();
  TBTest::Alert(1);
  EXPECT_EQ(fresh.Initialize(Name()), 0);
  ASSERT_EQ(Alerts(), mark + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12008, 1));
  EXPECT_NE(fresh.GetRecord(ERecord::Audio), nullptr);
}

TEST_F(TphPrefManagerTest, AFailureWhileMakingTheRecordsLeavesNothingMade) {
  TestPrefManager manager;
  manager.mBeforeMaking = [](ERecord r) {
    // Initialize catches this and returns the code as its result. Records already made by then
    // must go too, or a later dialog would work on an incomplete set.
    if (r == ERecord::PlugIns) Throw_(memFullErr);
  };
  EXPECT_EQ(manager.Initialize(Name()), memFullErr);
  for (ERecord r : {ERecord::General, ERecord::Network, ERecord::Editor, ERecord::PlugIns, ERecord::Audio})
    EXPECT_EQ(manager.GetRecord(r), nullptr);
  EXPECT_EQ(manager.GetPrefManagerGUI(), nullptr);
  // Without a general record or a GUI the dialog does nothing; without records nothing is read or written.
  gEvents.clear();
  manager.ExecuteDialog();
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(manager.SaveDataToFile(), 0);
}

TEST_F(TphPrefManagerTest, TheProgramsDialogBaseAndTheRecordBaseDoNothing) {
  // The plain base classes are used here, not the fakes. The dialog base answers false, which the
  // manager takes as Cancel, so without a dialog of its own the program applies and saves nothing.
  CTphPrefManagerGUI gui;
  CTphPrefManagerGUI::TphPrefManagerData data;
  EXPECT_FALSE(gui.ExecuteDialog(&data));
  CAppPreference record;
  EXPECT_EQ(record.GetTag(), static_cast<UInt32>('none'));
  EXPECT_EQ(record.GetVersion(), 1.0f);
  for (SInt16 result : {record.CollectData(), record.BroadcastData(), record.CollectDataToBroadcast(),
                        record.SaveDataToFile(nullptr), record.LoadDataFromFile(nullptr)})
    EXPECT_EQ(result, kResultNotImplemented);
  // Unlike the five calls above, the swaps answer success: a structure with nothing to swap needs
  // no override.
  EXPECT_EQ(record.SwapDataStructHostToFile(), 0);
  EXPECT_EQ(record.SwapDataStructFileToHost(), 0);
  // A command the record does not know still reaches its panes.
  EXPECT_EQ(record.DoCommand(9999, nullptr), 0);
}

TEST_F(TphPrefManagerTest, AFolderThatCannotBeWrittenLeavesTheProgramOnTheValuesInForce) {
  // Keeps the main, general, editor and network chunks, 4336 bytes, each of them complete, so the
  // start fails on a record that is missing and not on a damaged one.
  const std::string broken = WrittenFile().substr(0, kOffsets[3]);  // no plug-ins or audio record
  for (const bool withBrokenFile : {false, true}) {
    SCOPED_TRACE(withBrokenFile ? "a file that cannot be read" : "no file");
    std::filesystem::remove(File());
    if (withBrokenFile) SandboxHome::WriteFile(File(), broken);
    // Nothing can be made, renamed or deleted there (a file that is there can still be read).
    for (FilesTesting::Op op : {FilesTesting::Op::Rename, FilesTesting::Op::Unlink})
      FilesTesting::InjectFault({.pathPattern = "", .op = op, .nthCall = 0, .error = EACCES});
    if (!withBrokenFile)
      FilesTesting::InjectFault({.pathPattern = "", .op = FilesTesting::Op::Open, .nthCall = 0, .error = EACCES});
    gEvents.clear();
    const size_t mark = Alerts();
    TBTest::Alert(1);
    TBTest::Alert(1);
    TestPrefManager manager;
    EXPECT_EQ(manager.Initialize(Name()), 0);
    FilesTesting::ClearFaults();
    // A broken file gives two alerts, first that it cannot be read and then that the new one
    // cannot be saved; with no file there is nothing to read and the second comes alone. The first
    // of the two therefore stands at index mark.
    ASSERT_EQ(Alerts(), mark + (withBrokenFile ? 2 : 1));
    if (withBrokenFile) {
      EXPECT_EQ(TBTest::AlertLog()[mark].message, ListItem(12008, 3));
    }
    EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12008, 1));
    // The records hold the values in force for the dialog; nothing was pushed, the user's file stays.
    EXPECT_EQ(Events("collect"), InFileOrder("collect"));
    EXPECT_TRUE(Events("broadcast").empty());
    ASSERT_NE(manager.GetPrefManagerGUI(), nullptr);
    // No file object stays behind after the failed write, while the records and the GUI are kept,
    // so the dialog can still be opened.
    EXPECT_EQ(manager.GetPreferencesFile(), nullptr);
    if (withBrokenFile) EXPECT_EQ(Read(File()), broken);
    else EXPECT_FALSE(Exists(File()));
  }
}
