// The program's start-up with its plug-in hosts installed: the menu bar's plug-in menus list the units
// found, the VST folder located before the preferences are read is kept in a new preferences file, and
// the teardown ends both hosts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application/Manager/CAppPlugInHosts.h"
#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "PlugIns/VST/Testing/VSTTesting.h"
#include "TessaphonAppFixture.h"

namespace tph::test {
namespace {

namespace fs = std::filesystem;

// The texts and commands of the submenu of the menu bar's item of that command: "text@command".
std::vector<std::string> BarMenuItems(MenuCommand inCommand) {
  CXMenu menu(inCommand, 1);
  std::vector<std::string> items;
  MenuRef ref = menu.GetMacMenuH();
  // Without a menu handle the list is empty, so a missing menu shows up as a failed comparison in
  // the test.
  if (ref == nullptr) return items;
  // Menu Manager items count from 1, so the last index is the count itself.
  for (MenuItemIndex i = 1; i <= CountMenuItems(ref); ++i) {
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(ref, i, &text);
    char buffer[256] = {};
    // The text stays null if the copy fails, and the entry is then just "@" and the command. A
    // copied string belongs to the caller, hence the release.
    if (text != nullptr) {
      CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
      CFRelease(text);
    }
    MenuCommand command = 0;
    GetMenuItemCommandID(ref, i, &command);
    items.push_back(std::string(buffer) + "@" + std::to_string(command));
  }
  return items;
}

// Gives "" when the spec can't be resolved. Two unresolved specs therefore compare equal, so check
// one path by itself before comparing two.
std::string PathOfSpec(const FSSpec& inSpec) {
  FSRef ref{};
  if (FSpMakeFSRef(&inSpec, &ref) != noErr) return "";
  return PathOf(ref);
}

class ProgramStartUpTest : public CTessaphonAppTest {
protected:
  void SetUp() override {
    CTessaphonAppTest::SetUp();
    CAppSeams::Reset();
    AUTesting::RegisterTestUnits();
    VSTTesting::Reset();
    VSTTesting::SetProbeHelper(TVST_PROBE_HELPER);
    for (const char* folder : {"user", "local"}) Sandbox().Make(folder);
    // Both folders stay empty, so the VST scan finds nothing here to probe or ask about, and the
    // menus hold Audio Units only.
    VSTTesting::SetPlugInFolders(VSTFolderDomain::User, {Path("user")});
    VSTTesting::SetPlugInFolders(VSTFolderDomain::Local, {Path("local")});
    CAppPlugInHosts::InstallProgramHosts();
  }
  void TearDown() override {
    // The locator is static and outlives the test; InstallProgramHosts wraps whatever is
    // installed, so one left behind would be chained into the next test's.
    CTessaphonApp::SetPlugInFolderLocator({});
    CAppSeams::Reset();
    // Must follow the seams' reset, since it hands the managers the settings the seams hold at
    // that moment.
    CAppPlugInHosts::PushScanSettings();
    CVSTPlugInManager::SetVSTPlugInFolderFSSpec(FSSpec{});
    VSTTesting::Reset();
    AUTesting::Reset();
    CTessaphonAppTest::TearDown();
  }
};

TEST_F(ProgramStartUpTest, TheMenusListTheUnitsFoundAndANewPreferencesFileKeepsTheVSTFolder) {
  {
    // The inner block ends the application's life before the last two checks, which look at what
    // its teardown left.
    StepApp application;
    ASSERT_EQ(application.PreInitialize(), 0);
    ASSERT_EQ(application.InitApplication(), 0);
    // The message is evaluated only when the expectation fails, so an empty log is never indexed.
    EXPECT_TRUE(TBTest::AlertLog().empty()) << TBTest::AlertLog()[0].message;
    EXPECT_NE(CVSTPlugInManager::GetVSTPlugInManager(), nullptr);
    EXPECT_NE(CAUPlugInManager::GetAUPlugInManager(), nullptr);
    // One entry per vendor folder, not per unit.
    EXPECT_EQ(BarMenuItems(5999), (std::vector<std::string>{"Test Units@1105"}));
    EXPECT_EQ(BarMenuItems(5998), (std::vector<std::string>{"Test Units@1105"}));

    const std::string located = PathOfSpec(CAppSeams::GetVSTPlugInFolder());
    // Also rules out an empty path, which would let the comparison below pass with nothing
    // located.
    EXPECT_EQ(fs::path(located).filename(), "VstPlugIns");
    auto* record = dynamic_cast<CTphPlugInsPref*>(application.GetPrefManager()->GetRecord(CTphPrefManager::ERecord::PlugIns));
    ASSERT_NE(record, nullptr);
    FSSpec kept{};
    ASSERT_EQ(record->GetVSTPlugInsDirectory(&kept), 0);
    EXPECT_EQ(PathOfSpec(kept), located);
  }
  EXPECT_EQ(CVSTPlugInManager::GetVSTPlugInManager(), nullptr);
  EXPECT_EQ(CAUPlugInManager::GetAUPlugInManager(), nullptr);
}

}  // namespace
}  // namespace tph::test
