// What the PlayList views' suites share: the PlayList sandbox (the audio file factory, WAVE files made
// in it) with the toolkit tests' window "View Window", a PlayList of regions over files whose samples a
// function gives, and a receiver that records what a view asks for.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GUI/Toolkit/Views/ToolkitTestViews.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/PlayListTestSupport.h"
#include "Core/Objects/CReceiver.h"

class CXFrameWindowView;
class CXPLTimeRulerView;
class CXPLWaveformOverviewGUI;
class CXPLWaveformScrollingGUI;

namespace playlist_gui_test {

// One message a view sent, with its parameter read as longs (a gain as its float).
struct Heard {
  SInt32 message = 0;
  std::vector<SInt32> longs;
  float value = 0;
};

// Records every message; answers the code set for a message (0 otherwise).
class CRecordingReceiver : public CReceiver {
public:
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  std::vector<SInt32> Messages() const;
  std::vector<Heard> Of(SInt32 inMessage) const;
  void Clear() { heard.clear(); }
  std::vector<Heard> heard;
  SInt32 failOn = 0;  // a message answered with failCode
  SInt16 failCode = 0;
  std::function<void(SInt32, void*)> react;  // called before recording
};

// A sample of a test file by frame and channel.
using SampleFn = std::function<SInt16(UInt32 inFrame, UInt16 inChannel)>;

// A PlayList in the sandbox; regions over files whose every sample a function gives (16-bit).
class PlayListViewTest : public tph::test::PlayListSandbox {
protected:
  void SetUp() override;
  void TearDown() override;
  FSRef MakeWaveOf(const std::string& inName, UInt32 inFrames, UInt16 inChannels, const SampleFn& inSample,
                   UInt32 inRate = 44100);
  // A region of the whole file appended, its file's overview built unless asked not to; the region.
  CPlayListTrack* AddRegion(const std::string& inName, UInt32 inFrames, UInt16 inChannels, const SampleFn& inSample,
                            bool inOverview = true);
  // The same, appended to another PlayList of the test.
  CPlayListTrack* AddRegionTo(CPlayList& ioList, const std::string& inName, UInt32 inFrames, UInt16 inChannels,
                              const SampleFn& inSample, bool inOverview = true);
  HIViewRef Pane() const;
  // The screenshot scene's regions: a stereo one, the same selected, a mono one, each of that many frames of
  // a tone that swells and fades three times, with fades of a fifth and a quarter and a gain of 0.8; the
  // views go at (4, 62 x i), 60 high.
  std::vector<CPlayListTrack*> AddSceneRegions(const std::string& inSuffix, UInt32 inFrames, double inPeriod);
  CXWindow* mWindow = nullptr;
  CPlayList mPlayList;
  std::vector<CAudioTrackItem*> mPlayers;
};

// The timeline's screenshot scene: a ruler over a scrolling timeline and, below, the overview with its
// frame window as a strip over it, all bound to the PlayList, inWidth wide, from the pane's top.
struct TimelineScene {
  CXPLTimeRulerView* ruler = nullptr;
  CXPLWaveformScrollingGUI* scrolling = nullptr;
  CXPLWaveformOverviewGUI* overview = nullptr;
  CXFrameWindowView* frameWindow = nullptr;
};
// Null views on a failure (reported).
TimelineScene MakeTimelineScene(HIViewRef inPane, CPlayList& inPlayList, float inWidth, float inTimelineHeight,
                                float inOverviewHeight);

// The screenshot scenes' zooms: the regions' frames and the tone's period at each.
struct SceneZoom {
  const char* name;
  SInt32 fpp;
  UInt32 frames;
  double period;
};
inline constexpr SceneZoom kSceneZooms[] = {{"512", 512, 512 * 340, 44100 / 220.0}, {"1", 1, 340, 61}};

// A sine of that period and peak.
inline SampleFn Sine(double inPeriod, double inPeak) {
  return [=](UInt32 inFrame, UInt16 inChannel) {
    return SInt16(inPeak * std::sin(2 * 3.14159265358979 * (inFrame + 7.0 * inChannel) / inPeriod));
  };
}

}  // namespace playlist_gui_test
