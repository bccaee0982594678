// The editor preference record over the real owners of its settings (display modes, the waveform view's
// colours, the player, the audio files, the recorders, the factory's extensions) and the named settings
// of the owners built later: the first start's chunk, a broadcast and its closing command, the commands,
// the pause's bounds and the upgrades of older chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Preferences/CTphEditorPref.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "Application/PrefRecordSupport.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/CTransportUser.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Display/CLevelDisplayerSetter.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "Support/CaseName.h"
#include "Support/ProjectTestSupport.h"
#include "System/ByteOrder.h"

namespace {

using namespace tph::test;
using platform::byteorder::LoadBE16;
using platform::byteorder::StoreBE16;
using platform::byteorder::StoreBEFloat32;
using Data = CTphEditorPref::Data;

// The record under test reaches many static owners, so the fixture uses a record of its own,
// mInForce, to collect all their values before a test and broadcast them afterwards.
class TphEditorPrefTest : public ProjectSandboxTest {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);  // the general record's folders
    CAppSeams::Reset();
    gAppCommands.clear();
    // From here on application commands are only recorded in gAppCommands. The processor that was
    // installed before is kept for TearDown.
    mPrevious = tph::SetAppCommandProcessor(&RecordAppCommand);
    mReturnToStart = CTransportUser::GetReturnToStartPositionOnStopFlag();
    mDitherOnRecord = CAudioRecorder::GetDitherApplyOnRecord();
    mAskPrms = CAudioInputRecorder::GetAudioRecAskForNewFilePrms();
    mWaveform = CXWaveformGUI::GetDefaultWaveformColor();
    // Collected after CAppSeams::Reset, so the snapshot holds the named settings at their defaults
    // and not what another test left.
    mInForce.CollectData();
  }
  void TearDown() override {
    mInForce.BroadcastData();  // every owner as it was, the ones no test looks at too
    // These setters come after the broadcast, so the values read directly from the owners in SetUp
    // have the last word.
    CTransportUser::SetReturnToStartPositionOnStopFlag(mReturnToStart);
    CAudioRecorder::SetDitherApplyOnRecord(mDitherOnRecord);
    CAudioInputRecorder::SetAudioRecAskForNewFilePrms(mAskPrms);
    CXWaveformGUI::SetDefaultWaveformColor(mWaveform);
    CLevelDisplayerSetter::SetDefaultLevelDisplayMode(0);
    // Restored only after the broadcast above, whose closing command 1303 thus still goes to the
    // recorder and not to the real processor. The named settings are reset after it too, since the
    // broadcast writes to them.
    tph::SetAppCommandProcessor(mPrevious);
    CAppSeams::Reset();
    ProjectSandboxTest::TearDown();
  }
  static CFStringRef Name() { return CFSTR("Tessaphon 3.0 Preferences"); }
  std::string File() { return FolderPath(kPreferencesFolderType) + "/Tessaphon 3.0 Preferences"; }
  static CTphEditorPref* Editor(const CTphPrefManager& inManager) {
    return static_cast<CTphEditorPref*>(inManager.GetRecord(CTphPrefManager::ERecord::Editor));
  }
  // The first start's file with the editor chunk replaced by one of that version and structure.
  void WriteEditorChunk(float inVersion, const Data& inData) {
    // Only the first call in a test needs a first start to produce the file. Later calls replace
    // the editor chunk in the file that is already there.
    if (!SandboxHome::Exists(File())) {
      CTphPrefManager first;
      EXPECT_EQ(first.Initialize(Name()), 0);
    }
    const std::string file = SandboxHome::ReadFile(File());
    CTphEditorPref image;
    *image.GetData() = inData;
    image.SwapDataStructHostToFile();
    // The length 0x414 is 1044, the 4 version bytes and the 1040 of the structure. The last four
    // zeros are overwritten with the version.
    std::string chunk("edpD\0\0\x04\x14\0\0\0\0", 12);
    StoreBEFloat32(chunk.data() + 8, inVersion);
    chunk.append(reinterpret_cast<const char*>(image.GetData()), sizeof(Data));
    // The general chunk ends at 12 + 12 + 2184 = 2208, where this one starts. Both old and new
    // take 12 + 1040 bytes, so the chunks behind it don't move.
    SandboxHome::WriteFile(File(), file.substr(0, 2208) + chunk + file.substr(2208 + chunk.size()));
  }

  tph::AppCommandProcessor mPrevious = nullptr;
  UInt8 mReturnToStart = 0, mDitherOnRecord = 0, mAskPrms = 0;
  RGBColor mWaveform{};
  CTphEditorPref mInForce;
};

}  // namespace

// A first start only collects and sends no command. A start that finds the file pushes it and
// closes with 1303, once for each broadcast.
TEST_F(TphEditorPrefTest, TheFirstStartStoresTheWaveformColoursAndTheNextPushesTheFileBack) {
  {
    CTphPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name()), 0);
  }
  const std::string file = SandboxHome::ReadFile(File());
  ASSERT_GE(file.size(), 2208u + 12 + sizeof(Data));
  EXPECT_EQ(file.substr(2208, 8), std::string("edpD\0\0\x04\x14", 8));
  const char* data = file.data() + 2220;
  const UInt16 colours[] = {0x5959, 0x9A9A, 0x9999, 0x4747, 0x4747, 0x4747, 0x7070, 0x7070,
                            0x7070, 0x3131, 0x3131, 0x3131, 0x9999, 0x9999, 0x9999};
  // Five colours of three 16-bit words each, starting at 16. The first is the waveform's, which is
  // why changing the word at 16 further down changes its red.
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(LoadBE16(data + 16 + 2 * i), colours[i]) << "offset " << 16 + 2 * i;
  EXPECT_EQ(LoadBE16(data + 4), 2);  // the paged playback marker
  EXPECT_EQ(std::string(data + 76, 5), "\x04.aif");
  EXPECT_TRUE(gAppCommands.empty());  // a first start pushes nothing

  // Changed in the file, the next start pushes it to the owners and tells the open editors.
  std::string changed = file;
  // 2220 is the start of the structure, behind the chunk's 12 bytes of tag, length and version.
  // Writing big-endian here leaves the length as it is, so the chunk stays valid.
  StoreBE16(changed.data() + 2220 + 16, 0x1234);
  StoreBE16(changed.data() + 2220 + 4, 1);
  SandboxHome::WriteFile(File(), changed);
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  EXPECT_EQ(CXWaveformGUI::GetDefaultWaveformColor().red, 0x1234);
  EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::EditorPlaybackMarkerMode), 1);
  EXPECT_EQ(gAppCommands, std::vector<SInt32>{1303});
  // and a broadcast with nothing changed tells them all the same
  Editor(manager)->BroadcastData();
  EXPECT_EQ(gAppCommands, (std::vector<SInt32>{1303, 1303}));
}

TEST_F(TphEditorPrefTest, CommandsChangeOnlyTheRecord) {
  CTphEditorPref record;
  const Data* data = record.GetData();
  const Data before = *data;
  // The range is wider than the commands tested below; a null parameter answers 0 and changes
  // nothing throughout.
  for (SInt32 command = 4000; command <= 4060; ++command) EXPECT_EQ(record.DoCommand(command, nullptr), 0);
  EXPECT_EQ(std::memcmp(&before, data, sizeof before), 0);

  // A Pascal string of 20 characters, longer than the field takes. The stored one is cut to 15,
  // the point and 14 letters, and its length byte must say 15 and not 20.
  unsigned char twenty[21] = {20};
  std::memcpy(twenty + 1, ".abcdefghijklmnopqrs", 20);
  EXPECT_EQ(record.DoCommand(4048, twenty), 0);
  EXPECT_EQ(data->mAIFFFileExtension[0], 15);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->mAIFFFileExtension + 1), 15), ".abcdefghijklmn");
  RGBColor colour{1, 2, 3};
  EXPECT_EQ(record.DoCommand(4034, &colour), 0);
  EXPECT_EQ(data->mXAxeColor.blue, 3);
  // The fields differ in type, so each row reads its own through a small function that widens it
  // to 32 bits.
  struct Row {
    SInt32 command;
    UInt32 value;
    UInt32 stored;
    UInt32 (*field)(const Data&);
  };
  // The pause is limited before it is narrowed: 100000 cut to 16 bits would be 34464, negative as
  // a signed word, but 32767 is stored. 0xFFFFFFFF counts as -1 and becomes 0. The other rows show
  // how many bits a field keeps, such as 0x10018 stored as 0x18.
  const Row rows[] = {
      {4028, 0x00123456, 0x00123456, [](const Data& d) { return UInt32{d.mOffsetBeforeTrim}; }},
      {4026, 0x0100, 0, [](const Data& d) { return UInt32{d.mCycleONFlag}; }},  // the low 8 bits
      {4038, 0x10018, 0x18, [](const Data& d) { return UInt32{d.mTempFileBitResolutionCode}; }},
      {4047, 1, 1, [](const Data& d) { return UInt32{d.mAudioRecAskForNewFilePrms}; }},
      {4052, 100000, 32767, [](const Data& d) { return static_cast<UInt32>(d.mPLDefaultPauseValue); }},
      {4052, 0xFFFFFFFF, 0, [](const Data& d) { return static_cast<UInt32>(d.mPLDefaultPauseValue); }},
      {4052, 32767, 32767, [](const Data& d) { return static_cast<UInt32>(d.mPLDefaultPauseValue); }},
  };
  for (const Row& row : rows) {
    UInt32 value = row.value;
    EXPECT_EQ(record.DoCommand(row.command, &value), 0);
    EXPECT_EQ(row.field(*data), row.stored) << row.command << " " << row.value;
  }
  EXPECT_TRUE(gAppCommands.empty());
}

namespace {

// A true flag means that the field is missing from a chunk of that version and must come from its
// owner when the record is loaded.
struct UpgradeRow {
  const char* name;
  float version;
  bool returnToStart, recordingWords, pauses;  // taken from their owners
};
void PrintTo(const UpgradeRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// The return flag and the recording flags are read from the chunk at 2.6 but not at 1.5, the two
// pause fields at 3.0 but not at 2.6. A version of 3.4 loads with the same fields as 3.0.
const UpgradeRow kUpgrades[] = {
    {"version 1.5", 1.5f, true, true, true},
    {"version 2.6", 2.6f, false, false, true},
    {"version 3.0", 3.0f, false, false, false},
    {"version 3.4 read as 3.0", 3.4f, false, false, false},
};

class TphEditorPrefUpgradeTest : public TphEditorPrefTest, public ::testing::WithParamInterface<UpgradeRow> {};

}  // namespace

TEST_P(TphEditorPrefUpgradeTest, FieldsNewerThanTheChunkComeFromTheirOwners) {
  const UpgradeRow& row = GetParam();
  CTphEditorPref defaults;
  // Starts from a fresh record's values, so that only the five fields under test are unusual.
  Data stored = *defaults.GetData();
  stored.mReturnToStartPositionOnStopFlag = 0;
  stored.mDitherApplyOnRecord = 0;
  stored.mAudioRecAskForNewFilePrms = 0;
  stored.mPLUseDefaultPauseValue = 0;
  stored.mPLDefaultPauseValue = 1500;
  WriteEditorChunk(row.version, stored);
  // The owners now hold the opposite of the chunk: 1 against 0, and a pause of 2000 against 1500.
  // Each loaded value therefore shows its source.
  CTransportUser::SetReturnToStartPositionOnStopFlag(1);
  CAudioRecorder::SetDitherApplyOnRecord(1);
  CAudioInputRecorder::SetAudioRecAskForNewFilePrms(1);
  CAppSeams::SetSetting(EAppSetting::PlayListUseDefaultPause, 1);
  CAppSeams::SetSetting(EAppSetting::PlayListDefaultPause, 2000);

  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  const Data* data = Editor(manager)->GetData();
  EXPECT_EQ(data->mReturnToStartPositionOnStopFlag, row.returnToStart ? 1 : 0);
  EXPECT_EQ(data->mDitherApplyOnRecord, row.recordingWords ? 1 : 0);
  EXPECT_EQ(data->mAudioRecAskForNewFilePrms, row.recordingWords ? 1 : 0);
  EXPECT_EQ(data->mPLUseDefaultPauseValue, row.pauses ? 1 : 0);
  EXPECT_EQ(data->mPLDefaultPauseValue, row.pauses ? 2000 : 1500);
}

INSTANTIATE_TEST_SUITE_P(Chunks, TphEditorPrefUpgradeTest, ::testing::ValuesIn(kUpgrades),
                         [](const auto& info) { return CaseName(info.param.name); });

// The lower bound also applies to a pause read from a file: -1 and -32768 load as 0, while 0, 1
// and 32767 come back unchanged.
TEST_F(TphEditorPrefTest, DefaultPausesRoundTripAndANegativeOneIsHeldAtZero) {
  for (const SInt16 pause : {SInt16{0}, SInt16{1}, SInt16{32767}, SInt16{-1}, SInt16{-32768}}) {
    SCOPED_TRACE(pause);
    CTphEditorPref defaults;
    Data stored = *defaults.GetData();
    stored.mPLDefaultPauseValue = pause;
    // Version 3.0 is used because older chunks take the pause from its owner and would ignore the
    // stored value.
    WriteEditorChunk(3.0f, stored);
    CTphPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name()), 0);
    EXPECT_EQ(Editor(manager)->GetData()->mPLDefaultPauseValue, pause < 0 ? 0 : pause);
  }
}

TEST_F(TphEditorPrefTest, NamedSettingsKeepTheirOwnersRulesUntilTheOwnersAreBuilt) {
  EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::EditorPlaybackMarkerMode), 2);
  EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::EditorCycleOn), 1);
  // The marker mode has a range: 3 is refused with kResultRefused, while 0 is accepted, so zero is
  // a real mode and not a missing value. Reset then brings back the default of 2.
  EXPECT_EQ(CAppSeams::SetSetting(EAppSetting::EditorPlaybackMarkerMode, 3), kResultRefused);
  EXPECT_EQ(CAppSeams::SetSetting(EAppSetting::EditorPlaybackMarkerMode, 0), 0);
  EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::EditorPlaybackMarkerMode), 0);
  CAppSeams::Reset();
  EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::EditorPlaybackMarkerMode), 2);
}
