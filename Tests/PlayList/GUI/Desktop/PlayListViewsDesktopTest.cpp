// The PlayList's track views on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to
// light and to dark), into <build>/Screenshots: a stereo region, the same selected and a mono region, each
// with fades, a gain of 0.8 and their handles, at 512 and at 1 frame per pixel, in the toolkit tests'
// "View Window" over a timeline of the tests; checked for the back plane and the selected back plane as
// shown; the time ruler with a cycle range; the timeline (with CD tracks' markers) and the overview; the
// regions and CD-tracks tables. Skipped without a display.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CXPlayListCDTracksGUI.h"
#include "PlayList/GUI/CXPlayListRegionsGUI.h"
#include "PlayList/GUI/CXPLWaveformOverviewGUI.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"
#include "PlayList/GUI/CXPLTrackWaveformGUI.h"
#include "PlayList/GUI/CXPlayListDocWnd.h"
#include "PlayList/GUI/CXPlayListRegionsGUI.h"
#include "PlayList/GUI/PlayListGUITestSupport.h"
#include "Support/DesktopShots.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace playlist_gui_test {
namespace {

int sArgc = 1;
char sName[] = "PlayListGUIDesktopTests";
char* sArgv[] = {sName, nullptr};

using tph::test::DesktopHostEnvironment;

std::string Shot(const std::string& inName) { return tph::test::DesktopShotPath(inName); }

[[maybe_unused]] const auto* const sHost = ::testing::AddGlobalTestEnvironment(new DesktopHostEnvironment);

class TrackViewsDesktop : public PlayListViewTest {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
    if (!TBIsStartedUp()) {
      ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
    }
    PlayListViewTest::SetUp();
  }
  void TearDown() override {
    if (std::getenv("DISPLAY") == nullptr) return;
    PlayListViewTest::TearDown();
  }
  // A timeline of the tests painting its track views over its whole bounds.
  toolkit_test::CXTestView* MakeTimeline() {
    auto* timeline = toolkit_test::MakeView<toolkit_test::CXTestView>(Pane(), CGRectMake(0, 0, 360, 186));
    if (timeline == nullptr) return nullptr;
    HIViewChangeFeatures(timeline->GetViewRef(), kHIViewFeatureAllowsSubviews, 0);
    timeline->draw = [this, timeline](CGContextRef inContext) {
      CGContextSetRGBFillColor(inContext, 0, 0, 0, 1);
      CGContextFillRect(inContext, timeline->Bounds());
      const TRect bounds = timeline->Bounds();
      const Rect all{0, 0, SInt16(bounds.Height()), SInt16(bounds.Width())};
      for (CXPLTrackWaveformGUI* view : mViews) {
        const SInt32 f = view->GetAudioFramesPerPix();
        mDrawResult = view->DrawWaveform(inContext, &all, 0, UInt32(all.right * f));
      }
    };
    return timeline;
  }
  std::vector<CXPLTrackWaveformGUI*> mViews;
  SInt32 mDrawResult = 0;
};

TEST_F(TrackViewsDesktop, RegionsWithTheirEnvelopesAsTheDesktopShowsThem) {
  for (const SceneZoom& z : kSceneZooms) {
    SCOPED_TRACE(z.name);
    toolkit_test::CXTestView* timeline = MakeTimeline();
    ASSERT_NE(timeline, nullptr);
    mViews.clear();
    const std::vector<CPlayListTrack*> regions = AddSceneRegions(z.name, z.frames, z.period);
    ASSERT_EQ(regions.size(), 3u);
    for (size_t i = 0; i < regions.size(); ++i) {
      CXPLTrackWaveformGUI* view = nullptr;
      const HIRect frame = CGRectMake(4, 62 * float(i), float(z.frames / UInt32(z.fpp)), 60);
      ASSERT_EQ(CXPLTrackWaveformGUI::Create(nullptr, frame, timeline->GetViewRef(), &view, nullptr), 0);
      ASSERT_EQ(view->Initialize(regions[i]), 0);
      view->SetAudioFramesPerPix(z.fpp, true);
      view->ShowHideEnvCurve(1);
      view->SetFrame(frame);
      mViews.push_back(view);
    }
    mWindow->Show();
    timeline->Invalidate();
    TBDesktopTest::RunFor(0.3);
    const std::string path = Shot("PlayListTrackViewsDesktop-" + std::string(z.name));
    ASSERT_TRUE(TBDesktopTest::SaveWindow(mWindow->GetWindowRef(), path));
    EXPECT_EQ(mDrawResult, 0);
    // The back planes as shown: the unselected region's at its top rows, the selected one's below.
    const QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull());
    HIPoint probe{6, 2};  // inside the first region's top rows, above its wave; in the structure's coordinates
    HIViewConvertPoint(&probe, timeline->GetViewRef(), nullptr);
    const int px = int(probe.x), py = int(probe.y);
    const auto rgb = [&](int inX, int inY) { return shot.pixel(inX, inY) & 0xFFFFFF; };
    EXPECT_EQ(rgb(px, py), 0x303C3Cu);
    EXPECT_EQ(rgb(px, py + 62), 0x3C6464u);
    HIViewSetVisible(timeline->GetViewRef(), false);  // the next zoom on a timeline of its own
  }
}

// The time ruler over a timeline of the tests at 10 frames per pixel with a cycle range, its ticks and
// labels in the desktop's font; the cycle band checked as shown.
class CXDesktopRulerTimeline : public CXWaveformGUI {
public:
  explicit CXDesktopRulerTimeline(HIViewRef inView) : CXWaveformGUI(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXDesktopRulerTimeline");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXDesktopRulerTimeline>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsTl', 'tsTl'}; }
};

TEST_F(TrackViewsDesktop, TheTimeRulerWithACycleRange) {
  auto* timeline = toolkit_test::MakeView<CXDesktopRulerTimeline>(Pane(), CGRectMake(0, 50, 360, 100));
  ASSERT_NE(timeline, nullptr);
  timeline->SetAudioFramesPerPix(10, false);
  timeline->ResizeImageTo(3600, 100, false);
  CXPLTimeRulerView* ruler = nullptr;
  const CGRect frame = CGRectMake(0, 0, 360, 40);
  ASSERT_EQ(CXPLTimeRulerView::Create(nullptr, nullptr, &frame, Pane(), &ruler, nullptr), 0);
  ASSERT_EQ(ruler->Initialize(timeline, &mPlayList), 0);
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);  // the labels' style
  // A region longer than the range: the PlayList holds its cycle range within its length.
  ASSERT_NE(AddRegion("ruler", 4000, 2, Sine(100, 0.5), false), nullptr);
  mPlayList.SetCycleMode(3, 800, 2300);
  mWindow->Show();
  ruler->Invalidate();
  TBDesktopTest::RunFor(0.3);
  const std::string path = Shot("PlayListTimeRulerDesktop");
  EXPECT_TRUE(TBDesktopTest::SaveWindow(mWindow->GetWindowRef(), path));
  const QImage shot(QString::fromStdString(path));
  HIPoint probe{150, 25};
  HIViewConvertPoint(&probe, ruler->GetViewRef(), nullptr);
  EXPECT_EQ(shot.pixel(int(probe.x), int(probe.y)) & 0xFFFFFF, 0x636363u);
  delete mWindow;  // the ruler before the text styles
  mWindow = nullptr;
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
}

// The timeline: seven regions in both lanes under its ruler, the fourth selected, and the overview of the
// same PlayList with its frame window, as the desktop shows them.
TEST_F(TrackViewsDesktop, TheTimelineAndTheOverview) {
  const TimelineScene scene = MakeTimelineScene(Pane(), mPlayList, 400, 120, 48);
  ASSERT_NE(scene.scrolling, nullptr);
  CXPLWaveformScrollingGUI* scrolling = scene.scrolling;
  CXPLWaveformOverviewGUI* overview = scene.overview;
  for (int i = 0; i < 7; ++i) {
    const UInt32 frames = 20000 + 6000 * UInt32(i % 3);
    FSRef ref = MakeWaveOf("home/timeline" + std::to_string(i) + ".wav", frames, 2, Sine(300, 12000));
    auto* player = new CAudioTrackItem();
    ASSERT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 0, 0);
    ASSERT_EQ(mPlayList.DoCommand(153, &request), 0);
    CPlayListTrack* region = request.GetTrackRef();
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->RebuildGraphicOverview(), 0);
    if (i == 3) region->SetItemSelected(1);
  }
  // A CD track on each region, each but the first after a pause of 5000 frames; the playback position in
  // the fourth.
  for (UInt32 order = 1; order <= 7; ++order) {
    const UInt32 start = mPlayList.GetTrackOffsetByPlayOrder(order);
    const UInt32 end = order < 7 ? mPlayList.GetTrackOffsetByPlayOrder(order + 1) : mPlayList.GetTotalLength();
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_AddCDTrack,
                                  new CPlayListCDTrackPrms(start, order > 1 ? 5000 : 0, end - start, nullptr, 0,
                                                           nullptr, 1, 0, nullptr)),
              0);
  }
  ASSERT_EQ(scrolling->GetCDTrackMarkers().size(), 7u);
  UInt32 position = mPlayList.GetTrackOffsetByPlayOrder(4) + 7000;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetPlaybackPosition, &position), 0);
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(256, true), 0);
  ASSERT_TRUE(scrolling->ScrollTo(CGPoint{80, 0}, true));
  ASSERT_EQ(scrolling->GetTrackViews().size(), 7u);
  ASSERT_EQ(overview->GetTrackViews().size(), 7u);
  mWindow->Show();
  TBDesktopTest::RunFor(0.3);
  const std::string path = Shot("PlayListTimelineDesktop");
  ASSERT_TRUE(TBDesktopTest::SaveWindow(mWindow->GetWindowRef(), path));
  QImage shot(QString::fromStdString(path));
  ASSERT_FALSE(shot.isNull());
}

// The two tables of the PlayList window, in its font: twenty regions (three selected, one in manual fade-in
// mode, the transport running) over eight CD tracks (two selected, one in manual pause mode).
TEST_F(TrackViewsDesktop, TheRegionsAndCDTracksTables) {
  SizeWindow(mWindow->GetWindowRef(), 1000, 560, true);
  CXPlayListRegionsGUI* regions = nullptr;
  CXPlayListCDTracksGUI* cdTracks = nullptr;
  const CGRect top = CGRectMake(0, 0, 1000, 340), bottom = CGRectMake(0, 350, 1000, 160);
  ASSERT_EQ(CXPlayListRegionsGUI::Create(nullptr, &top, Pane(), &regions, nullptr), 0);
  ASSERT_EQ(CXPlayListCDTracksGUI::Create(nullptr, &bottom, Pane(), &cdTracks, nullptr), 0);
  ASSERT_EQ(regions->SetManager(&mPlayList), 0);
  ASSERT_EQ(cdTracks->SetManager(&mPlayList), 0);
  for (int i = 0; i < 20; ++i) {
    FSRef ref = MakeWaveOf("home/Region " + std::to_string(i + 1) + ".wav", 44100 * UInt32(2 + i % 5), 2,
                           Sine(300, 12000));
    auto* player = new CAudioTrackItem();
    ASSERT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 0, 0);
    ASSERT_EQ(mPlayList.DoCommand(153, &request), 0);
  }
  for (UInt32 order : {3u, 4u, 9u}) mPlayList.GetTrackByPlayOrder(order)->SetItemSelected(1);
  CPlayListTrackPrms* prms = nullptr;
  ASSERT_TRUE(mPlayList.GetTrackPrmsByPlayOrder(2, &prms));
  prms->SetFadeInLengthManualModeOn(1);
  for (UInt32 i = 0; i < 8; ++i) {
    const std::string title = "Track " + std::to_string(i + 1);
    CFStringRef text = CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8);
    auto* record = new CPlayListCDTrackPrms(44100 * 8 * i + (i > 0 ? 88200 : 0), i > 0 ? 88200 : 0, 44100 * 6,
                                            text, 0, nullptr, i % 2, i == 5, nullptr);
    CFRelease(text);
    record->SetPauseAutoModeOn(i == 1 ? 0 : 1);
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_AddCDTrack, record), 0);
  }
  ASSERT_EQ(mPlayList.GetCDTracksCount(), 8u);
  for (SInt32 index : {3, 4}) mPlayList.DoSelectCDTrack(mPlayList.CDIndexToCDTrackID(index), true);
  mPlayList.SetPlayingState(1);
  TableIndexT rows = 0, cols = 0;
  cdTracks->GetTableSize(rows, cols);
  EXPECT_EQ(rows, 9u);
  regions->GetTableSize(rows, cols);
  EXPECT_EQ(rows, 21u);
  mWindow->Show();
  regions->Invalidate();
  cdTracks->Invalidate();
  TBDesktopTest::RunFor(0.3);
  const std::string path = Shot("PlayListTablesDesktop");
  ASSERT_TRUE(TBDesktopTest::SaveWindow(mWindow->GetWindowRef(), path));
  const QImage shot(QString::fromStdString(path));
  ASSERT_FALSE(shot.isNull());
  // The CD table's selected row (CD index 3, row 4) in the selection's grey.
  CGRect cell{};
  cdTracks->GetLocalCellRectD(STableCell(4, CXPlayListCDTracksGUI::kCommentColumn), cell);
  HIPoint probe{cell.origin.x + cell.size.width - 3, cell.origin.y + 3};
  HIViewConvertPoint(&probe, cdTracks->GetViewRef(), nullptr);
  EXPECT_EQ(shot.pixel(int(probe.x), int(probe.y)) & 0xFFFFFF, 0x757575u);
  mPlayList.SetPlayingState(0);
}

// The PlayList window from the bundle's nib with eight regions, the third selected, as the desktop shows it.
TEST_F(TrackViewsDesktop, ThePlayListWindow) {
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);  // the rulers' labels
  TBSetNibRoot("");
  CCommandHandler document;
  CXPlayListDocWnd window(&document);
  toolkit_test::UseTestNibs();
  ASSERT_NE(window.GetWindowRef(), nullptr);
  ASSERT_EQ(window.Initialize(&mPlayList), 0);
  ASSERT_EQ(window.SetContentSize(1100, 700), noErr);
  for (int i = 0; i < 8; ++i) {
    FSRef ref = MakeWaveOf("home/window" + std::to_string(i) + ".wav", 30000 + 9000 * UInt32(i % 3), 2, Sine(300, 12000));
    auto* player = new CAudioTrackItem();
    ASSERT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 0, 0);
    ASSERT_EQ(mPlayList.DoCommand(153, &request), 0);
    ASSERT_NE(request.GetTrackRef(), nullptr);
    ASSERT_EQ(request.GetTrackRef()->RebuildGraphicOverview(), 0);
  }
  SInt32 third = mPlayList.PlayOrderToTrackID(3);
  ASSERT_EQ(mPlayList.DoCommand(177, &third), 0);
  ASSERT_EQ(window.GetRegionsTable()->CountStorageRows(), 9u);
  window.Show();
  TBDesktopTest::RunFor(0.3);
  const std::string path = Shot("PlayListWindowDesktop");
  ASSERT_TRUE(TBDesktopTest::SaveWindow(window.GetWindowRef(), path));
  QImage shot(QString::fromStdString(path));
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(shot.width(), 1100);
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
}

}  // namespace
}  // namespace playlist_gui_test
