// Screenshots of the PlayList window (light and dark palette, offscreen, into <build>/Screenshots): twelve
// regions over five CD tracks, the fourth region selected, the transport playing in the middle of the
// seventh, the regions table filled; and the three sheets of the PlayList, each open on that window.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Editor/SheetTestSupport.h"
#include "PlayList/GUI/CXPLSetAllPauseToDLG.h"
#include "PlayList/GUI/CXPlayListCDTrackPrmsDLG.h"
#include "PlayList/GUI/CXPlayListRegionPrmsDLG.h"

#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"
#include "PlayList/GUI/CXPlayListRegionsGUI.h"
#include "PlayList/GUI/CXPlayListWaveEditorView.h"
#include "PlayList/GUI/PlayListWindowTestSupport.h"

namespace {

// TPH_BUNDLE_DIR has to be defined as a string by the build; the folder lies beside the bundle,
// not inside it.
std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

class CXPlayListWindowScreenshotTest : public playlist_window_test::PlayListWindowTest {
protected:
  // The window closed and every region removed, for the next palette's window.
  void CloseAndEmpty() {
    // The recorder is detached and the window closed before the regions go, so the removals run
    // without either of them attached. Play order 1 is removed each time, as the next region then
    // moves up into it.
    mHeard.SetManager(nullptr);
    mDocWnd.reset();
    mPlayList.Lock();
    while (mPlayList.GetTracksCount() > 0) mPlayList.DoRemovePlayListTrack(mPlayList.PlayOrderToTrackID(1), 1);
    mPlayList.Unlock();
  }
  // The sheet shown on the window, or null.
  WindowRef SheetOn(WindowRef inWindow) {
    // A window counts when it is visible and names inWindow as its sheet parent; an ordinary
    // window has no such parent and fails the call. The first match is returned, so one sheet at a
    // time must be open.
    for (const TBTest::WindowState& state : TBTest::Windows()) {
      WindowRef parent = nullptr;
      if (state.visible && state.window != inWindow && GetSheetWindowParent(state.window, &parent) == noErr &&
          parent == inWindow)
        return state.window;
    }
    return nullptr;
  }
};

TEST_F(CXPlayListWindowScreenshotTest, TheWindowWithTwelveRegionsOverFiveCDTracksPlaying) {
  for (const auto& scheme : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(scheme.second);
    TBTest::SetColorScheme(scheme.first);  // taken when the window is made
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(mDocWnd->SetContentSize(1200, 760), noErr);
    for (int i = 0; i < 12; ++i) {
      // Lengths of 44100, 66150, 88200 and 110250 frames take turns, so the regions differ in
      // width.
      const UInt32 frames = 44100 + 22050 * UInt32(i % 4);
      ASSERT_NE(AddHeardRegion(std::string(scheme.second) + "-take" + std::to_string(i + 1), frames, true), nullptr);
    }
    // Five CD tracks: the later ones folded into their predecessors.
    while (mPlayList.GetCDTracksCount() > 5) {
      // Looked up afresh in each round because the count falls: at 12 tracks index 11 is taken, at
      // 11 index 10, and the last round takes index 5 of 6.
      SInt32 id = mPlayList.CDIndexToCDTrackID(SInt32(mPlayList.GetCDTracksCount()) - 1);
      ASSERT_EQ(mPlayList.DoCommand(159, &id), 0);
    }
    EXPECT_EQ(mPlayList.GetCDTracksCount(), 5u);
    SInt32 fourth = mPlayList.PlayOrderToTrackID(4);
    ASSERT_EQ(mPlayList.DoCommand(177, &fourth), 0);
    // The seventh region has 88200 frames (6 % 4 = 2), so 20000 frames past its start is still
    // well inside it.
    UInt32 frame = mPlayList.GetTrackStart(7) + 20000;
    ASSERT_EQ(mPlayList.DoCommand(135, &frame), 0);
    ASSERT_EQ(mPlayList.DoCommand(121, nullptr), 0);
    // Carries the same frame as command 135 above, so the GUI hears the position at which the
    // screenshot is to show the marker.
    mPlayList.BroadcastMessageToGUI(144, &frame, 0, true);
    TBTest::Step();
    // The table has one row more than there are regions, while the timeline has exactly one view
    // for each.
    EXPECT_EQ(mDocWnd->GetRegionsTable()->CountStorageRows(), 13u);
    EXPECT_EQ(mDocWnd->GetEditor()->GetScrollingView()->GetTrackViews().size(), 12u);
    EXPECT_EQ(mDocWnd->GetTransport()->GetPlayButton()->GetValue(), 1) << "the transport shows it playing";
    const TBTest::Image shot = TBTest::Render(mDocWnd->GetWindowRef());
    EXPECT_GE(shot.width, 1200);
    EXPECT_TRUE(shot.Save(ScreenshotFolder() + "/PlayListWindow-" + scheme.second + ".png"));
    // Playing is stopped before the window is closed and its regions are removed.
    ASSERT_EQ(mPlayList.DoCommand(123, nullptr), 0);
    CloseAndEmpty();
  }
}

TEST_F(CXPlayListWindowScreenshotTest, EachSheetOpenOnTheWindowWithThreeRegions) {
  using Opener = std::function<SInt32(WindowRef, CCommandHandler*)>;
  // Each entry pairs the screenshot's file name with a call that opens the sheet, so one loop can
  // serve all three. The third sheet takes its values directly and not from the PlayList.
  const std::pair<const char*, Opener> sheets[] = {
      {"PlayListRegionPrmsSheetOnWindow",
       [&](WindowRef w, CCommandHandler* h) { return CXPlayListRegionPrmsDLG::ExecuteDialog(w, h, &mPlayList); }},
      {"PlayListCDTrackPrmsSheetOnWindow",
       [&](WindowRef w, CCommandHandler* h) { return CXPlayListCDTrackPrmsDLG::ExecuteDialog(w, h, &mPlayList); }},
      {"PlayListSetAllPausesSheetOnWindow",
       [&](WindowRef w, CCommandHandler* h) { return CXPLSetAllPauseToDLG::ExecuteDialog(w, h, 44100.0f, 2000, 1, 0); }},
  };
  for (const auto& scheme : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(scheme.second);
    TBTest::SetColorScheme(scheme.first);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(mDocWnd->SetContentSize(1000, 640), noErr);
    for (const char* name : {"Opening", "Interlude", "Finale"})
      ASSERT_NE(AddHeardRegion(std::string(scheme.second) + "-" + name, 44100 * 2, true), nullptr);
    TBTest::Step();
    TBSetNibRoot("");  // the sheets' nibs are the bundle's
    WindowRef window = mDocWnd->GetWindowRef();
    for (const auto& [name, open] : sheets) {
      SCOPED_TRACE(name);
      // Declared before the sheet opens and in scope until it has been cancelled, so the sheet has
      // its command handler for as long as it is up.
      editor_test::CRecordingHandler handler;
      ASSERT_EQ(open(window, &handler), 0);
      WindowRef sheet = SheetOn(window);
      ASSERT_NE(sheet, nullptr);
      EXPECT_TRUE(editor_test::SheetOverParent(window, sheet, scheme.first)
                      .Save(ScreenshotFolder() + "/" + name + "-" + scheme.second + ".png"));
      CXWindow* shown = CXWindow::GetCXWindowFromWindowRef(sheet);
      ASSERT_NE(shown, nullptr);
      // The button is found by signature and id, so the test does not depend on its title or
      // place.
      ControlRef cancel = shown->FindControlByID('cxDL', editor_test::kCancelButton);
      ASSERT_NE(cancel, nullptr);
      // Each sheet has to be gone before the next opens: SheetOn would otherwise find the old one,
      // and the picture would show the wrong sheet under the new name.
      TBTest::Click(cancel);
      TBTest::RunUntilIdle();
      EXPECT_EQ(SheetOn(window), nullptr) << "cancelled";
    }
    // The test nibs come back here because the next round opens its window with them.
    toolkit_test::UseTestNibs();
    CloseAndEmpty();
  }
  // The scheme outlives the fixture, so light is put back for the tests that run afterwards.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
