// The PlayList's sheets on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light and
// to dark), into <build>/Screenshots: the region parameters, the CD-track parameters and the set-all-pauses
// sheets filled over a PlayList of two regions and two CD tracks, each on a document window of the PlayList
// window's design size. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Core/Objects/CCommandHandler.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/GUI/CXPLSetAllPauseToDLG.h"
#include "PlayList/GUI/CXPlayListCDTrackPrmsDLG.h"
#include "PlayList/GUI/CXPlayListRegionPrmsDLG.h"
#include "PlayList/PlayListTestSupport.h"
#include "Support/DesktopShots.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace playlist_gui_test {
namespace {

int sArgc = 1;
char sName[] = "PlayListGUIDesktopTests";
char* sArgv[] = {sName, nullptr};

class SheetsDesktop : public tph::test::PlayListSandbox {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
    if (!TBIsStartedUp()) {
      ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
    }
    PlayListSandbox::SetUp();
    TBSetNibRoot("");  // the bundle's nibs (the views' tests use their own)
    ASSERT_EQ(mPlayList.Initialize(0, 8192, 1), 0);
    for (const char* name : {"Opening Theme", "Second Movement"}) {
      FSRef ref = MakeWave(std::string("home/") + name + ".wav", 44100 * 4);
      auto* player = new CAudioTrackItem();
      ASSERT_EQ(player->Initialize(&ref, 0, 1024), 0);
      mPlayers.push_back(player);
      CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 0, 0);
      ASSERT_EQ(mPlayList.DoAddPlayListTrack(&request), 0);
    }
    for (UInt32 start : {0u, 44100u * 4}) {
      auto* track = new CPlayListCDTrackPrms(start, start == 0 ? 0 : 44100, 44100 * 4, CFSTR("Movement"), 0, nullptr,
                                             1, 0, CFSTR("first take"));
      ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_AddCDTrack, track), 0);
    }
    // A document window of the PlayList window's design size.
    const Rect content{80, 80, 80 + 520, 80 + 800};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &mParent), noErr);
    SetWindowTitleWithCFString(mParent, CFSTR("PlayList"));
    ShowWindow(mParent);
  }
  void TearDown() override {
    if (std::getenv("DISPLAY") == nullptr) return;
    if (mParent != nullptr) DisposeWindow(mParent);
    Empty(mPlayList, mPlayers);
    PlayListSandbox::TearDown();
  }
  // The sheet the opening shows on the window, saved as the desktop shows it, then cancelled.
  void Shoot(const std::string& inName, const std::function<SInt32()>& inOpen) {
    ASSERT_EQ(inOpen(), 0);
    TBDesktopTest::RunFor(0.3);
    WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    ASSERT_NE(sheet, nullptr) << inName;
    EXPECT_TRUE(TBDesktopTest::SaveWindow(sheet, tph::test::DesktopShotPath(inName)));
    auto* window = CXWindow::GetCXWindowFromWindowRef(sheet);
    ASSERT_NE(window, nullptr);
    HICommandExtended cancel{};
    cancel.commandID = kHICommandCancel;
    window->HandleCommand(cancel);
    TBDesktopTest::RunFor(0.2);
  }

  CPlayList mPlayList;
  std::vector<CAudioTrackItem*> mPlayers;
  CCommandHandler mHandler;
  WindowRef mParent = nullptr;
};

TEST_F(SheetsDesktop, TheSheetsFilledOnTheWindow) {
  Shoot("PlayListRegionPrmsSheetDesktop",
        [&] { return CXPlayListRegionPrmsDLG::ExecuteDialog(mParent, &mHandler, &mPlayList); });
  Shoot("PlayListCDTrackPrmsSheetDesktop",
        [&] { return CXPlayListCDTrackPrmsDLG::ExecuteDialog(mParent, &mHandler, &mPlayList); });
  Shoot("PlayListSetAllPausesSheetDesktop",
        [&] { return CXPLSetAllPauseToDLG::ExecuteDialog(mParent, &mHandler, 44100.0f, 2000, 1, 0); });
}

}  // namespace
}  // namespace playlist_gui_test
