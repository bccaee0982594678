// The preferences file of the program's five records over their real owners and the named settings:
// the first start's file byte for byte, the versions each record reads or refuses, another file
// version, a missing chunk whose records read before it are not pushed, and the dialog's Cancel, OK and
// failing save.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "Application/Preferences/CTphAudioPref.h"
#include "Application/Preferences/CTphEditorPref.h"
#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/PrefRecordSupport.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "Support/CaseName.h"
#include "Support/TestEnvironment.h"

namespace {

using namespace tph::test;
using platform::byteorder::LoadBE16;
using platform::byteorder::LoadBE32;
using platform::byteorder::StoreBE16;
using platform::byteorder::StoreBE32;
using platform::byteorder::StoreBEFloat32;

// The dialog: its edits through the records' commands, then OK or Cancel.
class ScriptedPrefGUI : public CTphPrefManagerGUI {
public:
  Boolean ExecuteDialog(TphPrefManagerData* inData) override {
    if (mEdit) mEdit(*inData);
    return mAnswer;
  }
  Boolean mAnswer = false;
  std::function<void(TphPrefManagerData&)> mEdit;
};

class ScriptedPrefManager : public CTphPrefManager {
public:
  ScriptedPrefGUI* GUI() const { return static_cast<ScriptedPrefGUI*>(GetPrefManagerGUI()); }

protected:
  std::unique_ptr<CTphPrefManagerGUI> MakePrefManagerGUI() override { return std::make_unique<ScriptedPrefGUI>(); }
};

class TphPrefFileTest : public PrefRecordTest {
protected:
  void SetUp() override {
    PrefRecordTest::SetUp();
    gAppCommands.clear();
    mPrevious = tph::SetAppCommandProcessor(&RecordAppCommand);
    mWaveform = CXWaveformGUI::GetDefaultWaveformColor();
    mUseDefaultDevices = CCoreAudioDriver::GetUseDefaultIODevicesFlag();
  }
  void TearDown() override {
    CXWaveformGUI::SetDefaultWaveformColor(mWaveform);
    CCoreAudioDriver::SetUseDefaultIODevicesFlag(mUseDefaultDevices);
    tph::SetAppCommandProcessor(mPrevious);
    PrefRecordTest::TearDown();
  }
  size_t Alerts() const { return TBTest::AlertLog().size(); }

  tph::AppCommandProcessor mPrevious = nullptr;
  RGBColor mWaveform{};
  UInt8 mUseDefaultDevices = 1;
};

std::string FixtureBytes(const std::string& inName) {
  std::ifstream in(SourceDir() + "/Tests/Application/Fixtures/" + inName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The general record's four folders (the sandbox's) in a file: from data offset 0 to 210 and 220 to 290.
std::string WithoutFolders(std::string inFile) {
  const size_t data = kGeneralChunk + 12;
  for (auto [from, to] : {std::pair<size_t, size_t>{0, 210}, {220, 290}})
    if (inFile.size() >= data + to) inFile.replace(data + from, to - from, to - from, '\0');
  return inFile;
}

}  // namespace

TEST_F(TphPrefFileTest, TheFirstStartWritesTheValuesInForceOfEveryOwner) {
  const std::string file = FirstStartFile();
  ASSERT_EQ(file.size(), kFirstStartSize);
  EXPECT_EQ(file.substr(0, 12), std::string("main\0\0\0\4\1\0\x80\0", 12));
  const std::pair<size_t, UInt32> chunks[] = {{kGeneralChunk, 'gnlD'}, {kEditorChunk, 'edpD'}, {kNetworkChunk, 'ntpD'},
                                              {kPlugInsChunk, 'plpD'}, {kAudioChunk, 'aupD'}};
  for (const auto& [offset, tag] : chunks) EXPECT_EQ(LoadBE32(file.data() + offset), tag) << offset;
  // the editor's colours, from data offset 16: waveform, selection, axis, back plane, selection back
  const char* editor = file.data() + kEditorChunk + 12;
  const UInt16 colours[] = {0x5959, 0x9A9A, 0x9999, 0x4747, 0x4747, 0x4747, 0x7070, 0x7070,
                            0x7070, 0x3131, 0x3131, 0x3131, 0x9999, 0x9999, 0x9999};
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(LoadBE16(editor + 16 + 2 * i), colours[i]) << 16 + 2 * i;
  // the general record's stored code, the plug-ins' four slots and offline length, the audio family
  EXPECT_EQ(LoadBE16(file.data() + kGeneralChunk + 12 + 216), 1);
  EXPECT_EQ(LoadBE32(file.data() + kPlugInsChunk + 12 + 156), 4u);
  EXPECT_EQ(LoadBE32(file.data() + kPlugInsChunk + 12 + 144), 4096u);
  EXPECT_EQ(file.substr(kPlugInsChunk + 12 + 148, 3), "\1\1\1");
  EXPECT_EQ(file.substr(kAudioChunk + 12, 4), std::string("\0\0\0\2", 4));
  EXPECT_EQ(file.substr(kAudioChunk + 12 + 348, 8), std::string("\0\x44\x2C\x47\0\2\0\0", 8));
  // and every other byte as the fixture, a first start in a new home, has it (the folders are each home's)
  const std::string fixture = FixtureBytes("FirstStartPreferences");
  ASSERT_EQ(fixture.size(), kFirstStartSize);
  if (WithoutFolders(file) != WithoutFolders(fixture)) {
    std::ofstream("FirstStartPreferences.actual", std::ios::binary) << WithoutFolders(file);
    ADD_FAILURE() << "the first start's file differs from Fixtures/FirstStartPreferences (this one is in "
                     "FirstStartPreferences.actual of the test's folder)";
  }
}

namespace {

struct VersionRow {
  const char* name;
  size_t chunk;  // offset of the chunk in the first start's file
  float version;
  bool read;
};
void PrintTo(const VersionRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

const VersionRow kVersions[] = {
    {"general 3.1 read", kGeneralChunk, 3.1f, true},     {"general 3.2 refused", kGeneralChunk, 3.2f, false},
    {"editor 3.4 read as 3.0", kEditorChunk, 3.4f, true}, {"audio 1.0 read", kAudioChunk, 1.0f, true},
    {"audio 0.9 refused", kAudioChunk, 0.9f, false},      {"audio 1.01 refused", kAudioChunk, 1.01f, false},
    {"network 9.9 read", kNetworkChunk, 9.9f, true},      {"network 0.1 read", kNetworkChunk, 0.1f, true},
    {"plug-ins 9.9 read", kPlugInsChunk, 9.9f, true},     {"plug-ins 0.1 read", kPlugInsChunk, 0.1f, true},
};

class TphPrefFileVersionTest : public TphPrefFileTest, public ::testing::WithParamInterface<VersionRow> {};

}  // namespace

TEST_P(TphPrefFileVersionTest, ARefusedVersionIsReportedKeptAsOldAndRebuilt) {
  const VersionRow& row = GetParam();
  std::string file = FirstStartFile();
  StoreBEFloat32(file.data() + row.chunk + 8, row.version);
  SandboxHome::WriteFile(File(), file);
  const size_t mark = Alerts();
  TBTest::Alert(1);
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  if (row.read) {
    EXPECT_EQ(Alerts(), mark);
    EXPECT_EQ(Read(File()), file);
    EXPECT_FALSE(SandboxHome::Exists(File(".old")));
    return;
  }
  ASSERT_EQ(Alerts(), mark + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12008, 3));
  EXPECT_EQ(Read(File(".old")), file);
  EXPECT_EQ(Read(File()).size(), kFirstStartSize);
}

INSTANTIATE_TEST_SUITE_P(Chunks, TphPrefFileVersionTest, ::testing::ValuesIn(kVersions),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(TphPrefFileTest, AnotherFileVersionAndAMissingChunkRebuildTheFileWithNothingOfItPushed) {
  const std::string first = FirstStartFile();
  // another version in "main"
  std::string other = first;
  other[8] = 2;
  SandboxHome::WriteFile(File(), other);
  size_t mark = Alerts();
  TBTest::Alert(1);
  {
    CTphPrefManager manager;
    ASSERT_EQ(manager.Initialize(Name()), 0);
  }
  ASSERT_EQ(Alerts(), mark + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12000, 11));
  EXPECT_EQ(Read(File(".old")), other);
  EXPECT_EQ(Read(File()), first);

  // no plug-ins chunk: the general, editor and network records read before it push nothing
  std::string missing = first.substr(0, kPlugInsChunk) + first.substr(kAudioChunk);
  StoreBE16(missing.data() + kEditorChunk + 12 + 16, 0x1234);
  StoreBE32(missing.data() + kNetworkChunk + 12 + 36, 1);
  SandboxHome::WriteFile(File(), missing);
  mark = Alerts();
  TBTest::Alert(1);
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  ASSERT_EQ(Alerts(), mark + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12008, 3));
  EXPECT_EQ(CXWaveformGUI::GetDefaultWaveformColor().red, 0x5959);
  EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::SamplerTicksToWaitMidiMsg), 600);
  EXPECT_TRUE(gAppCommands.empty());
  EXPECT_EQ(Read(File(".old")), missing);
  EXPECT_EQ(Read(File()), first);
}

// A folder's name whose length byte says more than the name's 63 characters: the records hold it to them,
// so nothing that reads the name runs off it, and the start goes on.
TEST_F(TphPrefFileTest, AFolderNameLongerThanItsFieldIsHeldToIt) {
  std::string file = FirstStartFile();
  for (const size_t nameAt : {kGeneralChunk + 12 + 6, kGeneralChunk + 12 + 146, kPlugInsChunk + 12 + 6})
    file[nameAt] = '\xFF';
  file.replace(kPlugInsChunk + 12 + 7, 4, "VST/");
  SandboxHome::WriteFile(File(), file);
  TBTest::SetStrict(false);  // the folders that cannot be used are reported
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  TBTest::SetStrict(true);
  const FSSpec folder = CAppSeams::GetVSTPlugInFolder();
  EXPECT_EQ(folder.name[0], 63);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder.name) + 1, 4), "VST/");
  EXPECT_EQ(Read(File()), file);  // read as it is: nothing of it lost
}

TEST_F(TphPrefFileTest, CancelChangesNothingButTheImmediateCommandsAndOKAppliesAndSaves) {
  FirstStartFile();
  ScriptedPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  const std::string before = Read(File());
  int resets = 0;
  CAppSeams::SetPlugInDataBaseReset([&resets] {
    ++resets;
    return SInt16{0};
  });
  manager.GUI()->mEdit = [](CTphPrefManagerGUI::TphPrefManagerData& inData) {
    UInt32 ticks = 1200, slots = 12;
    UInt8 off = 0;
    RGBColor red{0xFFFF, 0, 0};
    inData.network->DoCommand(4034, &ticks);
    inData.plugIns->DoCommand(4030, &slots);
    inData.plugIns->DoCommand(4029, nullptr);
    inData.audio->DoCommand(4102, &off);
    inData.editor->DoCommand(4030, &red);
  };
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    CCoreAudioDriver::SetUseDefaultIODevicesFlag(1);
    manager.GUI()->mAnswer = ok;
    gAppCommands.clear();
    manager.ExecuteDialog();
    EXPECT_EQ(resets, ok ? 2 : 1);
    EXPECT_EQ(CCoreAudioDriver::GetUseDefaultIODevicesFlag(), 0);  // at once, either way
    EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::SamplerTicksToWaitMidiMsg), ok ? 1200 : 600);
    EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::DocManagerDefaultNumOfEffxSlots), ok ? 12 : 4);
    EXPECT_EQ(CXWaveformGUI::GetDefaultWaveformColor().red, ok ? 0xFFFF : 0x5959);
    EXPECT_EQ(gAppCommands, ok ? std::vector<SInt32>{1303} : std::vector<SInt32>{});
    const std::string after = Read(File());
    if (!ok) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_EQ(after.size(), kFirstStartSize);
    EXPECT_EQ(LoadBE32(after.data() + kNetworkChunk + 12 + 36), 1200u);
    EXPECT_EQ(LoadBE32(after.data() + kPlugInsChunk + 12 + 156), 12u);
    EXPECT_EQ(after[kAudioChunk + 12 + 360], 0);  // the flag collected back after OK
  }
  // A save that fails keeps the old file and says so.
  const std::string saved = Read(File());
  manager.GUI()->mEdit = [](CTphPrefManagerGUI::TphPrefManagerData& inData) {
    UInt32 ticks = 5;
    inData.network->DoCommand(4034, &ticks);
  };
  FilesTesting::InjectFault({.pathPattern = "", .op = FilesTesting::Op::Write, .nthCall = 0, .error = ENOSPC});
  const size_t mark = Alerts();
  TBTest::Alert(1);
  manager.ExecuteDialog();
  FilesTesting::ClearFaults();
  ASSERT_EQ(Alerts(), mark + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, ListItem(12008, 1));
  EXPECT_EQ(Read(File()), saved);
}

namespace {

struct PreferenceAlert {
  const char* name;
  SInt16 list, item;
  SInt32 code;  // as the preferences give it
};
void PrintTo(const PreferenceAlert& inAlert, std::ostream* outStream) { *outStream << inAlert.name; }

const PreferenceAlert kPreferenceAlerts[] = {
    {"not saved", 12008, 1, -34},
    {"folder refused", 12008, 2, -1},
    {"not readable", 12008, 3, static_cast<SInt32>(err_AssertFailed)},
    {"another version", 12000, 11, -1},
};

class TphPrefAlertScreenshots : public TphPrefFileTest, public ::testing::WithParamInterface<PreferenceAlert> {};

}  // namespace

// The alerts of the preferences as the headless host draws them, light and dark, into <build>/Screenshots.
TEST_P(TphPrefAlertScreenshots, ShowTheirTextAndErrorNumber) {
  const PreferenceAlert& alert = GetParam();
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots";
  for (const auto& [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"},
                                       std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme);
    TBTest::SnapshotAlerts(Path(""));  // the snapshots in the sandbox, the one kept under its own name
    TBTest::Alert(1);
    DoErrorByID(alert.list, alert.item, alert.code, false);
    const TBTest::AlertEntry& entry = TBTest::AlertLog().back();
    EXPECT_EQ(entry.message, ListItem(alert.list, alert.item));
    EXPECT_NE(entry.explanation.find(std::to_string(alert.code)), std::string::npos) << entry.explanation;
    ASSERT_FALSE(entry.imagePath.empty());
    EXPECT_EQ(entry.imageButtons, std::vector<std::string>{"OK"});
    const std::string path = folder + "/PreferencesAlert-" + std::to_string(alert.list) + "-" +
                             std::to_string(alert.item) + "-" + suffix + ".png";
    std::filesystem::remove(path);
    EXPECT_TRUE(std::filesystem::copy_file(entry.imagePath, path)) << path;
  }
  TBTest::SnapshotAlerts("");
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

INSTANTIATE_TEST_SUITE_P(Alerts, TphPrefAlertScreenshots, ::testing::ValuesIn(kPreferenceAlerts),
                         [](const auto& info) { return CaseName(info.param.name); });
