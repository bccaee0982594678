// The plug-in hosts installed behind the shell's seams: the catalogues answered only while their host
// runs, the Audio Unit catalogue's counts, names and vendor folders, the VST host's scan with the seams'
// settings and folder, its report on the splash and the splash's cancel, the database reset, and the VST
// folder located at start-up and kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application/Manager/CAppPlugInHosts.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "Application/StartUp/CXSplashDLG.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "Effects/Hosting/VSTPlugInDatabase.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "PlugIns/VST/Testing/VSTTesting.h"
#include "Support/FilesTestSupport.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

namespace fs = std::filesystem;

std::string Text(ConstStr255Param inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }

std::string PathOfSpec(const FSSpec& inSpec) {
  FSRef ref{};
  if (FSpMakeFSRef(&inSpec, &ref) != noErr) return "";
  return PathOf(ref);
}

// Every folder of a catalogue's tree of that kind, depth of two: "Folder/" and then "  Name@number".
std::vector<std::string> Outline(CAppPlugInCatalogue& inCatalogue, EAppPlugInKind inKind) {
  std::vector<std::string> lines;
  for (UInt32 folder = 1; folder <= inCatalogue.GetNumOfFolders(inKind); ++folder) {
    Str255 name = {};
    UInt32 count = 0;
    EXPECT_EQ(inCatalogue.GetFolder(inKind, folder, name, &count), 0);
    lines.push_back(Text(name) + "/");
    for (UInt32 plugIn = 1; plugIn <= count; ++plugIn) {
      SInt32 number = -1;
      EXPECT_EQ(inCatalogue.GetFolderPlugIn(inKind, folder, plugIn, &number, name), 0);
      lines.push_back("  " + Text(name) + "@" + std::to_string(number));
    }
  }
  return lines;
}

// The hosts installed over a sandbox: the user's and the local VST folders "user" and "local", the
// application's "app" (the seams' folder), the database in "support", the built-in test Audio Units.
class CAppPlugInHostsTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    CAppSeams::Reset();
    AUTesting::RegisterTestUnits();
    VSTTesting::Reset();
    VSTTesting::SetProbeHelper(TVST_PROBE_HELPER);
    VSTTesting::SetProbeTimeout(20000);
    for (const char* folder : {"user", "local", "app", "support"}) Sandbox().Make(folder);
    VSTTesting::SetPlugInFolders(VSTFolderDomain::User, {Path("user")});
    VSTTesting::SetPlugInFolders(VSTFolderDomain::Local, {Path("local")});
    gSuppFolderFSRef = RefOf(Path("support"));
    CAppSeams::SetVSTPlugInFolder(SpecAtPath(Path("app")));
    CAppPlugInHosts::InstallProgramHosts();
  }
  void TearDown() override {
    CAppSeams::DisposePlugInHost(EAppPlugInHost::VST);
    CAppSeams::DisposePlugInHost(EAppPlugInHost::AudioUnit);
    CAppSeams::Reset();
    CTessaphonApp::SetPlugInFolderLocator({});
    CAppPlugInHosts::PushScanSettings();  // the managers' settings back to the defaults
    CVSTPlugInManager::SetVSTPlugInFolderFSSpec(FSSpec{});
    gSuppFolderFSRef = FSRef{};
    VSTTesting::Reset();
    AUTesting::Reset();
    FilesSandbox::TearDown();
  }
  void Copy(const char* inModule, const std::string& inTo) {
    fs::copy_file(inModule, Path(inTo), fs::copy_options::overwrite_existing);
  }
  std::vector<VSTDatabaseRecord> DatabaseRecords() {
    const std::string bytes = SandboxHome::ReadFile(Path("support/VSTPlugInDBX"));
    std::vector<VSTDatabaseRecord> records;
    EXPECT_EQ(VSTReadDatabase(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &records), 0);
    return records;
  }
};

TEST_F(CAppPlugInHostsTest, EachHostsCatalogueIsThereOnlyWhileTheHostRuns) {
  for (EAppPlugInHost host : {EAppPlugInHost::VST, EAppPlugInHost::AudioUnit}) {
    SCOPED_TRACE(host == EAppPlugInHost::VST ? "VST" : "Audio Unit");
    EXPECT_TRUE(CAppSeams::HasPlugInHost(host));
    EXPECT_TRUE(CAppSeams::HasPlugInCatalogue(host));
    EXPECT_EQ(CAppSeams::GetPlugInCatalogue(host), nullptr);
    ASSERT_EQ(CAppSeams::CreatePlugInHost(host), 0);
    EXPECT_NE(CAppSeams::GetPlugInCatalogue(host), nullptr);
    CAppSeams::DisposePlugInHost(host);
    EXPECT_EQ(CAppSeams::GetPlugInCatalogue(host), nullptr);
  }
  EXPECT_EQ(CVSTPlugInManager::GetVSTPlugInManager(), nullptr);
  EXPECT_EQ(CAUPlugInManager::GetAUPlugInManager(), nullptr);
}

TEST_F(CAppPlugInHostsTest, TheAudioUnitCatalogueListsTheUnitsInTheirVendorsFolders) {
  ASSERT_EQ(CAppSeams::CreatePlugInHost(EAppPlugInHost::AudioUnit), 0);
  CAppPlugInCatalogue* catalogue = CAppSeams::GetPlugInCatalogue(EAppPlugInHost::AudioUnit);
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(catalogue->GetNumOfEffects(), 4u);
  ASSERT_EQ(catalogue->GetNumOfSynths(), 1u);
  Str255 name = {};
  ASSERT_EQ(catalogue->GetSynthName(1, name), 0);
  EXPECT_EQ(Text(name), "Test Units: Sine");
  EXPECT_EQ(Outline(*catalogue, EAppPlugInKind::Effects),
            (std::vector<std::string>{"Test Units/", "  Delay@0", "  Gain@1", "  Ring@2", "  Thru@3"}));
  EXPECT_EQ(Outline(*catalogue, EAppPlugInKind::Instruments), (std::vector<std::string>{"Test Units/", "  Sine@0"}));

  // outside the tree
  SInt32 number = -1;
  UInt32 count = 7;
  EXPECT_EQ(catalogue->GetFolder(EAppPlugInKind::Effects, 2, name, &count), kResultIndexOutOfRange);
  EXPECT_EQ(catalogue->GetFolder(EAppPlugInKind::Effects, 0, name, &count), kResultIndexOutOfRange);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(catalogue->GetFolderPlugIn(EAppPlugInKind::Effects, 1, 5, &number, name), kResultIndexOutOfRange);
  EXPECT_EQ(catalogue->GetFolderPlugIn(EAppPlugInKind::Instruments, 2, 1, &number, name), kResultIndexOutOfRange);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(catalogue->GetSynthName(2, name), kResultIndexOutOfRange);
}

TEST_F(CAppPlugInHostsTest, TheAudioUnitSearchSettingOfTheSeamsReachesTheScan) {
  ASSERT_EQ(CAppSeams::SetSetting(EAppSetting::AUSearch, 0), 0);
  ASSERT_EQ(CAppSeams::CreatePlugInHost(EAppPlugInHost::AudioUnit), 0);
  CAppPlugInCatalogue* catalogue = CAppSeams::GetPlugInCatalogue(EAppPlugInHost::AudioUnit);
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(catalogue->GetNumOfEffects(), 0u);
  EXPECT_EQ(catalogue->GetNumOfSynths(), 0u);
}

// The scan walks the folders the seams' settings name, the application's folder being the seams' one.
TEST_F(CAppPlugInHostsTest, TheVSTHostScansWithTheSeamsSettingsAndFolder) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  Copy(TVST_SYNTH_PATH, "local/Synth.so");
  Copy(TVST_MONO_PATH, "app/Mono.so");
  ASSERT_EQ(CAppSeams::SetSetting(EAppSetting::VSTSearchUserFolder, 0), 0);
  ASSERT_EQ(CAppSeams::SetSetting(EAppSetting::VSTUseDataBase, 0), 0);
  const size_t alerts = TBTest::AlertLog().size();
  ASSERT_EQ(CAppSeams::CreatePlugInHost(EAppPlugInHost::VST), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts);  // without the database nothing is asked
  EXPECT_FALSE(fs::exists(Path("support/VSTPlugInDBX")));
  EXPECT_EQ(VSTTesting::SpawnCount(), 2u);

  CAppPlugInCatalogue* catalogue = CAppSeams::GetPlugInCatalogue(EAppPlugInHost::VST);
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(catalogue->GetNumOfEffects(), 1u);
  ASSERT_EQ(catalogue->GetNumOfSynths(), 1u);
  Str255 name = {};
  ASSERT_EQ(catalogue->GetSynthName(1, name), 0);
  EXPECT_EQ(Text(name), "Synth");
  FSSpec folder{};
  CVSTPlugInManager::GetVSTPlugInFolderFSSpec(&folder);
  EXPECT_EQ(PathOfSpec(folder), Path("app"));
}

// What the splash showed at the scan's first report (from a timer that fires in the turn the report
// takes), and the user's click on its Cancel button then, when the case asks for it.
struct ScanWatch {
  bool click = false;
  bool cancelShown = false;
  bool shot = false;  // the splash as the scan shows it, light and dark
  std::string firstLine;
  static void Fire(EventLoopTimerRef, void* inSelf) {
    auto* self = static_cast<ScanWatch*>(inSelf);
    CXSplashDLG* splash = CXSplashDLG::GetSplashDLG();
    if (splash == nullptr || splash->GetCancelButton() == nullptr) return;
    self->cancelShown = IsControlVisible(splash->GetCancelButton());
    self->firstLine = TBTest::ControlText(splash->FindControlByID(kSplashSignature, kSplashStatusID));
    const std::string shots = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/ApplicationSplashScan-";
    for (const char* scheme : {"light", "dark"}) {
      TBTest::SetColorScheme(std::string(scheme) == "light" ? TBTest::ColorScheme::kLight : TBTest::ColorScheme::kDark);
      self->shot = TBTest::Render(splash->GetWindowRef()).Save(shots + scheme + ".png") || self->shot;
    }
    TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
    if (self->click) TBTest::Click(splash->GetCancelButton());  // taken at the next report
  }
};

// While the splash is up, the VST scan shows each plug-in it probes with one bar unit, its Cancel button
// shown while it reports and hidden after; a cancel clicked during the scan stops it before its next
// plug-in, and what was probed is listed.
TEST_F(CAppPlugInHostsTest, WhileTheSplashIsUpTheScanShowsEachPlugInAndItsCancelStopsIt) {
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  Copy(TVST_SYNTH_PATH, "user/Synth.so");
  Copy(TVST_MONO_PATH, "user/Mono.so");
  ASSERT_EQ(CAppSeams::SetSetting(EAppSetting::VSTUseDataBase, 0), 0);  // nothing is asked
  struct Case {
    const char* name;
    bool click;
    UInt32 probed;
  };
  for (const Case& c : {Case{"Scanned", false, 3}, Case{"Cancelled", true, 2}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(CXSplashDLG::CreateSplashDLGStaticInstance(), 0);
    CXSplashDLG* splash = CXSplashDLG::GetSplashDLG();
    ASSERT_NE(splash->GetCancelButton(), nullptr);
    splash->SetProgressBarMaxValue(4845);
    splash->Show();
    EXPECT_FALSE(IsControlVisible(splash->GetCancelButton())) << "hidden until a scan reports";
    ScanWatch watch;
    watch.click = c.click;
    EventLoopTimerRef timer = nullptr;
    ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0, 0, &ScanWatch::Fire, &watch, &timer), noErr);
    const UInt32 spawnsBefore = VSTTesting::SpawnCount();
    ASSERT_EQ(CAppSeams::CreatePlugInHost(EAppPlugInHost::VST), 0);
    RemoveEventLoopTimer(timer);
    EXPECT_EQ(VSTTesting::SpawnCount() - spawnsBefore, c.probed);
    EXPECT_TRUE(watch.cancelShown);
    EXPECT_TRUE(watch.shot);
    EXPECT_EQ(watch.firstLine.rfind("Examining the plug-in ", 0), 0u) << watch.firstLine;
    EXPECT_NE(watch.firstLine.find(".so"), std::string::npos) << watch.firstLine;
    EXPECT_EQ(GetControl32BitValue(splash->GetProgressBar()), SInt32(c.probed));
    EXPECT_FALSE(IsControlVisible(splash->GetCancelButton())) << "hidden again after the scan";
    CAppPlugInCatalogue* catalogue = CAppSeams::GetPlugInCatalogue(EAppPlugInHost::VST);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->GetNumOfEffects() + catalogue->GetNumOfSynths(), c.probed);  // each in one list
    CAppSeams::DisposePlugInHost(EAppPlugInHost::VST);
    CXSplashDLG::DisposeSplashDLGStaticInstance();
  }
  // Without the splash the scan reports nowhere and probes everything.
  const UInt32 spawnsBefore = VSTTesting::SpawnCount();
  ASSERT_EQ(CAppSeams::CreatePlugInHost(EAppPlugInHost::VST), 0);
  EXPECT_EQ(VSTTesting::SpawnCount() - spawnsBefore, 3u);
}

TEST_F(CAppPlugInHostsTest, TheDatabaseResetEmptiesTheVSTDatabaseOfTheRunningHost) {
  EXPECT_EQ(CAppSeams::ResetPlugInDataBase(), kResultMissingObject);
  Copy(TVST_GAIN_PATH, "user/Gain.so");
  TBTest::Alert(1);  // the question before the first probe: scan
  ASSERT_EQ(CAppSeams::CreatePlugInHost(EAppPlugInHost::VST), 0);
  EXPECT_EQ(TBTest::PendingAnswers(), 0u);
  ASSERT_EQ(DatabaseRecords().size(), 1u);
  EXPECT_EQ(CAppSeams::ResetPlugInDataBase(), 0);
  EXPECT_TRUE(DatabaseRecords().empty());
  CAppSeams::DisposePlugInHost(EAppPlugInHost::VST);
  EXPECT_EQ(CAppSeams::ResetPlugInDataBase(), kResultMissingObject);
}

// The start-up step that locates the plug-in folders finds the default VST folder when the seams know
// none, keeps it in the seams, and still runs the locating installed before; a folder known is kept.
TEST_F(CAppPlugInHostsTest, TheFolderStepLocatesTheDefaultVSTFolderOnlyWhenNoneIsKnown) {
  for (bool known : {false, true}) {
    SCOPED_TRACE(known ? "a folder known" : "none known");
    CAppSeams::SetVSTPlugInFolder(known ? SpecAtPath(Path("app")) : FSSpec{});
    int others = 0;
    CTessaphonApp::SetPlugInFolderLocator([&others] { ++others; });
    CAppPlugInHosts::InstallProgramHosts();
    CTessaphonApp::FolderLocator locate = CTessaphonApp::SetPlugInFolderLocator({});
    ASSERT_TRUE(locate);
    locate();
    EXPECT_EQ(others, 1);
    const std::string found = PathOfSpec(CAppSeams::GetVSTPlugInFolder());
    if (known) {
      EXPECT_EQ(found, Path("app"));
    } else {
      EXPECT_EQ(fs::path(found).filename(), "VstPlugIns");
      EXPECT_EQ(found.rfind(Path("home/"), 0), 0u) << found;
      EXPECT_TRUE(fs::is_directory(found));
    }
  }
}

// A VST host started without a known folder locates the default one itself and lists what it holds.
TEST_F(CAppPlugInHostsTest, AVSTHostStartedWithoutAFolderLocatesTheDefaultOne) {
  CAppSeams::SetVSTPlugInFolder(FSSpec{});
  ASSERT_EQ(CAppSeams::SetSetting(EAppSetting::VSTUseDataBase, 0), 0);
  ASSERT_EQ(CAppSeams::CreatePlugInHost(EAppPlugInHost::VST), 0);
  const std::string found = PathOfSpec(CAppSeams::GetVSTPlugInFolder());
  EXPECT_EQ(fs::path(found).filename(), "VstPlugIns");
  FSSpec folder{};
  CVSTPlugInManager::GetVSTPlugInFolderFSSpec(&folder);
  EXPECT_EQ(PathOfSpec(folder), found);
}

}  // namespace
}  // namespace tph::test
