// The plug-in preference record over the offline processing's buffer length and the named settings of
// the plug-in managers, the MIDI port manager and the document manager: the first start's chunk, the
// next start's broadcast with its bounds, the commands and the panes they reach, the database reset, the
// port, and the upgrades of older chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/PrefRecordSupport.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/Objects/CManagerGUI.h"
#include "Support/CaseName.h"

namespace {

using namespace tph::test;
using platform::byteorder::LoadBE16;
using platform::byteorder::LoadBE32;
using Data = CTphPlugInsPref::Data;

// Runs the plug-in record through real files, commands and a fake MIDI client. The base fixture
// supplies the file helpers, and this class adds care for one value the record pushes into static
// state, the offline buffer length.
class TphPlugInsPrefTest : public PrefRecordTest {
protected:
  void SetUp() override {
    PrefRecordTest::SetUp();
    // The length is a static of CEPrmsProcessEffx and starting a manager pushes a stored one into
    // it, so it is remembered here. Without the restore in TearDown, a test that pushed another
    // length would break the first start's expectation of 4096.
    mBufferLength = CEPrmsProcessEffx::GetDefaultBufferLength();
  }
  void TearDown() override {
    CEPrmsProcessEffx::SetDefaultBufferLength(mBufferLength);
    PrefRecordTest::TearDown();
  }
  static CTphPlugInsPref* PlugIns(const CTphPrefManager& inManager) {
    // The cast is unchecked: it holds only while the manager keeps a CTphPlugInsPref under
    // ERecord::PlugIns.
    return static_cast<CTphPlugInsPref*>(inManager.GetRecord(CTphPrefManager::ERecord::PlugIns));
  }
  static SInt64 Get(EAppSetting inSetting) { return CAppSeams::GetSetting(inSetting); }

  UInt32 mBufferLength = 0;
  std::vector<std::string> mLog;
};

// A pane: the commands it hears.
class ListeningPane : public CManagerGUI {
public:
  // Keeps the messages in order of arrival, so one comparison of mHeard shows both what was
  // broadcast and that nothing else was.
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    mHeard.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> mHeard;
};

}  // namespace

TEST_F(TphPlugInsPrefTest, TheFirstStartStoresWhatTheOwnersHoldAndTheNextPushesItBackWithinBounds) {
  const std::string file = FirstStartFile();
  ASSERT_EQ(file.size(), kFirstStartSize);
  // The length counts the four version bytes too: 0x108C is 4236, the 4232 bytes of the structure
  // plus 4. Tag, length and version take 12 bytes, which is why the data starts at offset 12.
  EXPECT_EQ(file.substr(kPlugInsChunk, 8), std::string("plpD\0\0\x10\x8C", 8));
  const char* data = file.data() + kPlugInsChunk + 12;
  EXPECT_EQ(std::string(data, 144), std::string(144, '\0'));  // no folder yet, device 0
  // the offline processing's own length (not the construction's 2048), every flag 1, 4 slots
  EXPECT_EQ(LoadBE32(data + 144), 4096u);
  // Three one-byte search flags, then a zero byte before the 16-bit flags at 152 and 154.
  EXPECT_EQ(std::string(data + 148, 4), std::string("\1\1\1\0", 4));
  EXPECT_EQ(LoadBE16(data + 152), 1);
  EXPECT_EQ(LoadBE16(data + 154), 1);
  EXPECT_EQ(LoadBE32(data + 156), 4u);

  // Each row gives what the file holds and what must reach the owners. Lengths from 512 to 4096
  // pass; 511 and 4097 both end at 4096, so a short length is not raised to the nearest bound.
  // Slots are held to 1 to 64: 0 gives 1, and 0xFFFFFFFF gives 64 because it counts as a large
  // unsigned number, not as -1.
  struct Row {
    UInt32 buffer, slots;
    UInt32 pushedBuffer, pushedSlots;
  };
  // The slot count is held to what an effect chain makes (64).
  for (const Row& row : {Row{1024, 8, 1024, 8}, Row{512, 64, 512, 64}, Row{512, 65, 512, 64}, Row{4096, 1, 4096, 1},
                         Row{511, 0, 4096, 1}, Row{4097, 100, 4096, 64}, Row{0xFFFFFFFF, 0xFFFFFFFF, 4096, 64}}) {
    SCOPED_TRACE(std::to_string(row.buffer) + " frames, " + std::to_string(row.slots) + " slots");
    // Serves only as a source of bytes for the chunk. Fields not set below keep their constructed
    // values, so the user folder flag is still expected to arrive as 1 while its neighbours arrive
    // as 0.
    CTphPlugInsPref image;
    Data* stored = image.GetData();
    stored->mVSTPlugInFolderSpec.vRefNum = -100;
    stored->mVSTPlugInFolderSpec.parID = 0x1234;
    std::memcpy(stored->mVSTPlugInFolderSpec.name, "\x05Mine/", 7);  // kept as stored: nothing resolves it
    stored->mMIDIDefaultInPortID = 3;
    stored->mOffLineBufferLen = row.buffer;
    stored->mSearchVSTSystemFolderFlag = 0;
    stored->mSearchAUSystemFolderFlag = 0;
    stored->mAskBeforeToScanVSTFlag = 0x0100;  // the low byte
    stored->mUseVST_DBFlag = 0;
    stored->mDefaultNumOfEffxSlots = row.slots;
    WriteChunk(kPlugInsChunk, kAudioChunk, 'plpD', 2.54f, FileImage(image));
    CTphPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name()), 0);
    const FSSpec folder = CAppSeams::GetVSTPlugInFolder();
    EXPECT_EQ(folder.vRefNum, -100);
    // The braces make a copy: EXPECT_EQ takes references, and parID sits at offset 2 of the
    // specification, between the 16-bit volume and the name at 6, where a 32-bit reference would
    // be misaligned.
    EXPECT_EQ(SInt32{folder.parID}, 0x1234);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder.name), 6), "\x05Mine/");
    EXPECT_EQ(Get(EAppSetting::MIDIDefaultInPortID), 3);
    EXPECT_EQ(CEPrmsProcessEffx::GetDefaultBufferLength(), row.pushedBuffer);
    EXPECT_EQ(Get(EAppSetting::VSTSearchSystemFolder), 0);
    EXPECT_EQ(Get(EAppSetting::VSTSearchUserFolder), 1);
    EXPECT_EQ(Get(EAppSetting::AUSearch), 0);
    // The stored 0x0100 is nonzero as a whole, yet it must arrive as off.
    EXPECT_EQ(Get(EAppSetting::VSTAskBeforeScan), 0);
    EXPECT_EQ(Get(EAppSetting::VSTUseDataBase), 0);
    EXPECT_EQ(Get(EAppSetting::DocManagerDefaultNumOfEffxSlots), row.pushedSlots);
    // the record keeps what was read
    EXPECT_EQ(PlugIns(manager)->GetOffLineBufferLen(), row.buffer);
    // The rows expect the same folder, device and flags, so values left by one row could let the
    // next pass without a push.
    CAppSeams::Reset();
  }
}

TEST_F(TphPlugInsPrefTest, CommandsChangeTheRecordAndANullValueIsRefusedUnheard) {
  CTphPlugInsPref record;
  ListeningPane pane;
  ASSERT_EQ(pane.SetManager(&record), 0);
  const Data before = *record.GetData();
  // 4021 without a folder does nothing and is heard; the value commands refuse a null parameter unheard.
  EXPECT_EQ(record.DoCommand(4021, nullptr), 0);
  // 4029 is absent because it takes no value and accepts null; the database reset test covers it.
  for (SInt32 command : {4022, 4023, 4024, 4025, 4026, 4027, 4028, 4030})
    EXPECT_EQ(record.DoCommand(command, nullptr), kResultBadValue) << command;
  EXPECT_EQ(std::memcmp(&before, record.GetData(), sizeof before), 0);
  EXPECT_EQ(pane.mHeard, std::vector<SInt32>{4021});

  FSSpec folder{};
  folder.vRefNum = 1;
  folder.parID = 77;
  std::memcpy(folder.name, "\x03VST", 4);
  EXPECT_EQ(record.DoCommand(4021, &folder), 0);
  FSSpec back{};
  EXPECT_EQ(record.GetVSTPlugInsDirectory(&back), 0);
  EXPECT_EQ(SInt32{back.parID}, 77);
  EXPECT_EQ(std::memcmp(back.name, "\x03VST", 4), 0);
  EXPECT_EQ(record.GetVSTPlugInsDirectory(nullptr), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(record.DoSetVSTPlugInsDir(nullptr), kResultMissingObject);

  struct Row {
    SInt32 command;
    UInt32 value, stored;
    UInt32 (*field)(CTphPlugInsPref&);
  };
  // Values wider than their field show the truncation: 0x100 in a one-byte flag leaves 0, while in
  // the 16-bit flags 0x10000 leaves 0 and 0x10001 leaves 1. The rows act on one record in turn,
  // and each checks only its own field.
  const Row rows[] = {
      {4022, 9, 9, [](CTphPlugInsPref& r) -> UInt32 { return r.GetData()->mMIDIDefaultInPortID; }},
      {4023, 1024, 1024, [](CTphPlugInsPref& r) -> UInt32 { return r.GetOffLineBufferLen(); }},
      {4024, 0x100, 0, [](CTphPlugInsPref& r) -> UInt32 { return r.GetSearchVSTSystemFolderFlag(); }},
      {4025, 0, 0, [](CTphPlugInsPref& r) -> UInt32 { return r.GetSearchVSTUserFolderFlag(); }},
      {4026, 0, 0, [](CTphPlugInsPref& r) -> UInt32 { return r.GetSearchAUSystemFolderFlag(); }},
      {4027, 0x10000, 0, [](CTphPlugInsPref& r) -> UInt32 { return r.GetData()->mAskBeforeToScanVSTFlag; }},
      {4028, 0x10001, 1, [](CTphPlugInsPref& r) -> UInt32 { return r.GetData()->mUseVST_DBFlag; }},
      {4030, 12, 12, [](CTphPlugInsPref& r) -> UInt32 { return r.GetData()->mDefaultNumOfEffxSlots; }},
  };
  for (const Row& row : rows) {
    UInt32 value = row.value;
    EXPECT_EQ(record.DoCommand(row.command, &value), 0);
    EXPECT_EQ(row.field(record), row.stored) << row.command;
  }
  // Detaches the pane while both objects are alive; it was declared after the record and is
  // destroyed first.
  pane.SetManager(nullptr);
}

TEST_F(TphPlugInsPrefTest, TheDatabaseResetActsAtOnceThroughThePlugInManager) {
  CTphPlugInsPref record;
  UInt32 ignored = 0;
  EXPECT_EQ(record.DoCommand(4029, &ignored), kResultMissingObject);  // no VST plug-in manager
  int resets = 0;
  CAppSeams::SetPlugInDataBaseReset([&resets] {
    ++resets;
    return SInt16{-43};
  });
  const Data before = *record.GetData();
  // The manager's own result comes back unchanged through DoCommand, and the comparison below
  // shows that the reset leaves the record's data alone.
  EXPECT_EQ(record.DoCommand(4029, nullptr), -43);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(std::memcmp(&before, record.GetData(), sizeof before), 0);
}

TEST_F(TphPlugInsPrefTest, ThePortOpensOnTheDefaultInputAndGivesTheDeviceTheDialogChose) {
  // With no MIDI client there is no port to ask, so collecting overwrites the 5 set below with 0.
  CTphPlugInsPref without;
  EXPECT_EQ(without.GetMidiInPort(), nullptr);
  without.GetData()->mMIDIDefaultInPortID = 5;
  EXPECT_EQ(without.CollectDataToBroadcast(), 0);
  EXPECT_EQ(without.GetData()->mMIDIDefaultInPortID, 0u);

  InstallFakeMIDIClient(mLog);
  CAppSeams::SetSetting(EAppSetting::MIDIDefaultInPortID, 2);
  {
    CTphPlugInsPref record;
    ASSERT_NE(record.GetMidiInPort(), nullptr);
    record.GetMidiInPort()->SelectDevice(7);
    EXPECT_EQ(record.CollectDataToBroadcast(), 0);
    EXPECT_EQ(record.GetData()->mMIDIDefaultInPortID, 7u);
  }
  // The default of 2 was set before construction, so the port opens on it. Collecting adds no
  // entry: it reads the selected device without selecting again. The record's scope has closed,
  // hence the deletion.
  EXPECT_EQ(mLog, (std::vector<std::string>{"in opened on 2", "in selects 7", "in deleted"}));
}

namespace {

struct UpgradeRow {
  const char* name;
  float version;
  size_t bytes;  // of the structure the chunk holds
  bool askFromOwner, dataBaseFromOwner, slotsFromOwner;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UpgradeRow; otherwise a failure prints the row's raw bytes.
void PrintTo(const UpgradeRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// The version decides, not the length: 2.51 takes all three fields from their owners even when the
// chunk holds a whole structure. From 2.52 the ask flag is read, from 2.53 the database flag, from
// 2.54 the slots. The short row's 152 bytes end just before the ask flag.
const UpgradeRow kUpgrades[] = {
    {"version 2.51 of 152 bytes", 2.51f, 152, true, true, true},
    {"version 2.51 of a whole structure", 2.51f, 4232, true, true, true},
    {"version 2.52", 2.52f, 4232, false, true, true},
    {"version 2.53", 2.53f, 4232, false, false, true},
    {"version 2.54", 2.54f, 4232, false, false, false},
    {"version 2.6 read as 2.54", 2.6f, 4232, false, false, false},
};

class TphPlugInsPrefUpgradeTest : public TphPlugInsPrefTest, public ::testing::WithParamInterface<UpgradeRow> {};

}  // namespace

TEST_P(TphPlugInsPrefUpgradeTest, FieldsNewerThanTheChunkComeFromTheirOwners) {
  const UpgradeRow& row = GetParam();
  CTphPlugInsPref image;
  Data* stored = image.GetData();
  // The values differ from the owners' (flags 0 against 1, slots 20 against 9), so each
  // expectation tells which source was used.
  stored->mMIDIDefaultInPortID = 6;
  stored->mSearchVSTUserFolderFlag = 0;
  stored->mAskBeforeToScanVSTFlag = 0;
  stored->mUseVST_DBFlag = 0;
  stored->mDefaultNumOfEffxSlots = 20;
  WriteChunk(kPlugInsChunk, kAudioChunk, 'plpD', row.version, FileImage(image).substr(0, row.bytes));
  CAppSeams::SetSetting(EAppSetting::DocManagerDefaultNumOfEffxSlots, 9);
  // Needed before the manager starts: without a client GetMidiInPort gives null, and the check of
  // the selected device would dereference it.
  InstallFakeMIDIClient(mLog);
  const std::string written = Read(File());
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  const Data* data = PlugIns(manager)->GetData();
  EXPECT_EQ(data->mSearchVSTUserFolderFlag, 0);  // always within the 152 bytes
  EXPECT_EQ(data->mAskBeforeToScanVSTFlag, row.askFromOwner ? 1 : 0);
  EXPECT_EQ(data->mUseVST_DBFlag, row.dataBaseFromOwner ? 1 : 0);
  EXPECT_EQ(data->mDefaultNumOfEffxSlots, row.slotsFromOwner ? 9u : 20u);
  EXPECT_EQ(PlugIns(manager)->GetMidiInPort()->GetSelectedDevice(), 6u);
  EXPECT_EQ(Read(File()), written);  // read, not rebuilt: the audio chunk after it was found whole
}

// GoogleTest allows only letters, digits and underscores in a case's name, so the row names, with
// their spaces and dots, go through CaseName.
INSTANTIATE_TEST_SUITE_P(Chunks, TphPlugInsPrefUpgradeTest, ::testing::ValuesIn(kUpgrades),
                         [](const auto& info) { return CaseName(info.param.name); });
