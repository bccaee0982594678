/*
 * Builds what the PlayList view tests run on: a wired set of timeline views, a receiver that
 * records controller messages, and a fixture with a window and a PlayList. Audio reaches the
 * PlayList as a generated wave file, opened by a player and appended as a region. The fixture
 * keeps the players in one list, which its teardown releases after the window and the regions are
 * gone. The recorder copies parameter values during the call, so tests can compare them later.
 */
#include "PlayList/GUI/PlayListGUITestSupport.h"

#include <cmath>

#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CXPLWaveformOverviewGUI.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"

namespace playlist_gui_test {

// Stacks the views down the pane: the ruler takes 24 points, the timeline follows, then a gap of 4
// and the overview. With heights 120 and 48 the timeline spans y 24 to 144 and the overview 148 to
// 196. If a view is missing the result is an empty scene, so a caller can test one pointer for
// all.
TimelineScene MakeTimelineScene(HIViewRef inPane, CPlayList& inPlayList, float inWidth, float inTimelineHeight,
                                float inOverviewHeight) {
  TimelineScene scene;
  const CGRect rulerFrame = CGRectMake(0, 0, inWidth, 24);
  EXPECT_EQ(CXPLTimeRulerView::Create(nullptr, nullptr, &rulerFrame, inPane, &scene.ruler, nullptr), 0);
  EXPECT_EQ(CXPLWaveformScrollingGUI::Create(nullptr, nullptr, CGRectMake(0, 24, inWidth, inTimelineHeight), inPane,
                                             &scene.scrolling, nullptr), 0);
  EXPECT_EQ(CXPLWaveformOverviewGUI::Create(nullptr, nullptr, CGRectMake(0, 28 + inTimelineHeight, inWidth, inOverviewHeight),
                                            inPane, &scene.overview, nullptr), 0);
  if (scene.ruler == nullptr || scene.scrolling == nullptr || scene.overview == nullptr) return TimelineScene{};
  // In the overview's own coordinates: at a height of 48 the strip covers y 34 to 48.
  const CGRect strip = CGRectMake(0, inOverviewHeight - 14, inWidth, 14);  // over the overview, above its regions
  EXPECT_EQ(CXFrameWindowView::Create(nullptr, &strip, scene.overview->GetViewRef(), &scene.frameWindow, nullptr), 0);
  if (scene.frameWindow == nullptr) return TimelineScene{};
  EXPECT_EQ(scene.scrolling->SetTimeRuler(scene.ruler), 0);
  EXPECT_EQ(scene.scrolling->Initialize(&inPlayList), 0);
  EXPECT_EQ(scene.overview->Initialize(&inPlayList), 0);
  // The overview and the timeline share this one frame window.
  EXPECT_EQ(scene.overview->SetFrameWindowView(scene.frameWindow), 0);
  EXPECT_EQ(scene.scrolling->SetFrameWindowView(scene.frameWindow), 0);
  return scene;
}

SInt16 CRecordingReceiver::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // Runs before the message is recorded, so messages that the reaction itself triggers appear
  // ahead of this one.
  if (react) react(inMessage, ioParam);
  Heard h{inMessage, {}, 0};
  if (ioParam != nullptr) {
    const auto* longs = static_cast<const SInt32*>(ioParam);
    // The message number alone tells how the untyped parameter is laid out; a new message with
    // another layout needs its own case, or just its first long is kept.
    switch (inMessage) {
      case 2005: case 2015: case 2016: case 2034: case 2035: h.longs.assign(longs, longs + 4); break;
      case 2006: case 2007: case 2008: case 2009: case 2010: case 2013: case 2014: case 2020: case 2026:
      case 2036: case 2037: case 2038: case 2039: h.longs.assign(longs, longs + 2); break;
      case 2012:
        // A mixed pair: a float first, then a long in the second four bytes.
        h.value = *static_cast<const float*>(ioParam);
        h.longs.push_back(longs[1]);
        break;
      default:
        if (inMessage >= 1500 && inMessage <= 1504) {
          const auto* deltas = static_cast<const float*>(ioParam);
          // The conversion cuts towards zero, so 2.9 is kept as 2 and -0.5 as 0.
          h.longs = {SInt32(deltas[0]), SInt32(deltas[1])};
        } else {
          h.longs.push_back(longs[0]);
        }
    }
  }
  heard.push_back(h);
  // The message is already in the list when the error goes back, so a failing one is still heard.
  return inMessage == failOn ? failCode : 0;
}

std::vector<SInt32> CRecordingReceiver::Messages() const {
  std::vector<SInt32> out;
  for (const Heard& h : heard) out.push_back(h.message);
  return out;
}

std::vector<Heard> CRecordingReceiver::Of(SInt32 inMessage) const {
  std::vector<Heard> out;
  for (const Heard& h : heard)
    if (h.message == inMessage) out.push_back(h);
  return out;
}

void PlayListViewTest::SetUp() {
  PlayListSandbox::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so it must be checked for
  // here.
  if (HasFatalFailure()) return;
  toolkit_test::UseTestNibs();
  mWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("View Window"));
  ASSERT_NE(mWindow->GetWindowRef(), nullptr);
  ASSERT_EQ(mPlayList.Initialize(0, 8192, 1), 0);
  // The click mode is static and outlives a test, so it is reset both here and in TearDown.
  CPlayList::SetMouseTrackClickMode(0);
}

void PlayListViewTest::TearDown() {
  delete mWindow;  // the views first: they let go of their regions
  mWindow = nullptr;
  CPlayList::SetMouseTrackClickMode(0);
  mPlayList.Lock();
  while (mPlayList.GetTracksCount() > 0) mPlayList.DoRemovePlayListTrack(mPlayList.PlayOrderToTrackID(1), 1);
  mPlayList.Unlock();
  // Players go only after the regions that were made from them have been removed.
  for (CAudioTrackItem* player : mPlayers) {
    player->Dispose();
    player->Release(nullptr);
  }
  mPlayers.clear();
  PlayListSandbox::TearDown();
}

// Writes 16-bit little-endian samples, interleaved by channel: 100 stereo frames make 400 bytes.
// The cast to UInt16 keeps the bits of negative samples, so -1 becomes FF FF.
FSRef PlayListViewTest::MakeWaveOf(const std::string& inName, UInt32 inFrames, UInt16 inChannels,
                                   const SampleFn& inSample, UInt32 inRate) {
  using namespace tph::test;
  ByteString samples;
  samples.reserve(size_t(inFrames) * inChannels * 2);
  for (UInt32 f = 0; f < inFrames; ++f)
    for (UInt16 c = 0; c < inChannels; ++c) {
      const ByteString s = LE16(UInt16(inSample(f, c)));
      samples.insert(samples.end(), s.begin(), s.end());
    }
  const ByteString file = Riff('RIFF', {Fmt(1, inChannels, inRate, 16), ChunkLE('data', samples)});
  MakeFile(inName, std::string(file.begin(), file.end()));
  return Ref(inName);
}

CPlayListTrack* PlayListViewTest::AddRegion(const std::string& inName, UInt32 inFrames, UInt16 inChannels,
                                            const SampleFn& inSample, bool inOverview) {
  return AddRegionTo(mPlayList, inName, inFrames, inChannels, inSample, inOverview);
}

CPlayListTrack* PlayListViewTest::AddRegionTo(CPlayList& ioList, const std::string& inName, UInt32 inFrames,
                                              UInt16 inChannels, const SampleFn& inSample, bool inOverview) {
  FSRef ref = MakeWaveOf("home/" + inName + ".wav", inFrames, inChannels, inSample);
  auto* player = new CAudioTrackItem();
  EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
  // Kept whichever list the region joins. TearDown empties only mPlayList, so a test with another
  // list must clear that one itself.
  mPlayers.push_back(player);
  CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(ioList.DoAddPlayListTrack(&request), 0);
  // Null if no region was made; the caller has to check.
  CPlayListTrack* region = request.GetTrackRef();
  if (region != nullptr && inOverview) {
    EXPECT_EQ(region->RebuildGraphicOverview(), 0);
  }
  return region;
}

std::vector<CPlayListTrack*> PlayListViewTest::AddSceneRegions(const std::string& inSuffix, UInt32 inFrames,
                                                               double inPeriod) {
  const struct {
    const char* name;
    UInt16 channels;
    bool selected;
  } regions[] = {{"stereo", 2, false}, {"chosen", 2, true}, {"mono", 1, false}};
  const SampleFn tone = [=](UInt32 inFrame, UInt16 inChannel) {
    // Three humps over the region, between a quarter and full level: the factor is 0.25 at the
    // start and at each third, and 1 at a sixth, a half and five sixths.
    const double swell = 0.25 + 0.75 * std::fabs(std::sin(3.14159265358979 * 3 * inFrame / inFrames));
    return SInt16(swell * Sine(inPeriod, 20000)(inFrame, inChannel));
  };
  std::vector<CPlayListTrack*> made;
  for (const auto& r : regions) {
    CPlayListTrack* region = AddRegion(r.name + inSuffix, inFrames, r.channels, tone);
    // An empty list tells the caller of the failure; regions already added stay in the PlayList
    // until TearDown.
    if (region == nullptr) return {};
    // For 1000 frames the fades are 200 and 250, leaving 550 between them at plain gain.
    UInt32 in = inFrames / 5, out = inFrames / 4;
    float gain = 0.8f;
    region->DoCommand(kRegionCmd_SetFadeInLength, &in);
    region->DoCommand(kRegionCmd_SetFadeOutLength, &out);
    region->DoCommand(kRegionCmd_SetGain, &gain);
    region->SetItemSelected(r.selected ? 1 : 0);
    made.push_back(region);
  }
  return made;
}

HIViewRef PlayListViewTest::Pane() const { return mWindow->FindControlByID('tPan', 1); }

}  // namespace playlist_gui_test
