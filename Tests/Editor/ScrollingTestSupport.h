// What the suites of the scrolling view, the overview and the frame window share: the test nib's "Scrolling
// Window" (a scrolling view {'assG', 1} 1000 x 300 with its rulers {'asTR', 21}, {'asLR', 22} and corner
// {'asCR', 23}; below it an overview {'asoG', 2} 1000 x 120 with its level ruler {'asLR', 32} and the frame
// window {'asFW', 1440} 1000 x 16), the three views made and wired as the editor's root view wires them,
// and a GUI of the player that records what the player broadcast.
#pragma once

#include <utility>
#include <vector>

#include "AudioEngine/CTransportUser.h"
#include "Editor/Views/CXAudioSampleFrameWindowView.h"
#include "Editor/Views/CXAudioSampleOverviewGUI.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "EditorTestSupport.h"

namespace editor_test {

// A GUI of a player: the commands and messages it heard, in order.
class HeardGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    heard.push_back(inMessage);
    return 0;
  }
  bool Heard(SInt32 inMessage) const {
    for (SInt32 m : heard)
      if (m == inMessage) return true;
    return false;
  }
  std::vector<SInt32> heard;
};

// A receiver of a view's own broadcasts.
class HeardMessages : public CReceiver {
public:
  SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
    heard.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> heard;
};

// The screenshots' palettes with their names.
inline constexpr std::pair<TBTest::ColorScheme, const char*> kSchemes[] = {{TBTest::ColorScheme::kLight, "light"},
                                                                          {TBTest::ColorScheme::kDark, "dark"}};

// The three views of a "Scrolling Window" made in place of their placeholders, bound to the sample and linked
// as the editor's root view links them; false when one could not be made or bound.
struct ScrollingViews {
  CXAudioSampleScrollingGUI* scrolling = nullptr;
  CXAudioSampleOverviewGUI* overview = nullptr;
  CXAudioSampleFrameWindowView* frameWindow = nullptr;
};
inline bool MakeScrollingViews(CXWindow* inWindow, CAudioSample* inSample, ScrollingViews& outViews) {
  SInt32 err = 0;
  outViews.scrolling = CXViewCreator<CXAudioSampleScrollingGUI, CXAudioSampleWaveformGUIPrms>::Create(
      inWindow->FindControlByID('assG', 1), nullptr, 1, &err);
  outViews.overview = CXViewCreator<CXAudioSampleOverviewGUI, CXAudioSampleWaveformGUIPrms>::Create(
      inWindow->FindControlByID('asoG', 2), nullptr, 1, &err);
  outViews.frameWindow =
      CXViewCreator<CXAudioSampleFrameWindowView>::Create(inWindow->FindControlByID('asFW', 1440), nullptr, 1, &err);
  if (outViews.scrolling == nullptr || outViews.overview == nullptr || outViews.frameWindow == nullptr) return false;
  if (outViews.scrolling->Initialize(inSample) != 0 || outViews.overview->Initialize(inSample) != 0) return false;
  outViews.scrolling->SetFrameWindowView(outViews.frameWindow);
  outViews.overview->SetFrameWindowView(outViews.frameWindow);
  return true;
}

class ScrollingViewTest : public SampleViewTest {
protected:
  void SetUp() override {
    SampleViewTest::SetUp();
    if (HasFatalFailure()) return;
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kPagedMarker);
  }
  template <class T>
  T* Make(OSType inSignature, SInt32 inID) {
    SInt32 err = 0;
    HIViewRef placeholder = mWindow->FindControlByID(inSignature, inID);
    T* view = nullptr;
    if constexpr (std::is_same_v<T, CXAudioSampleFrameWindowView>) {
      view = CXViewCreator<T>::Create(placeholder, nullptr, 1, &err);
    } else {
      view = CXViewCreator<T, CXAudioSampleWaveformGUIPrms>::Create(placeholder, nullptr, 1, &err);
    }
    EXPECT_EQ(err, 0);
    return view;
  }
  CXAudioSampleScrollingGUI* Scrolling() { return Make<CXAudioSampleScrollingGUI>('assG', 1); }
  // The three views bound to the sample and linked as the editor's root view links them.
  void Wire(CAudioSample* inSample) {
    ScrollingViews views;
    ASSERT_TRUE(MakeScrollingViews(mWindow, inSample, views));
    scrolling = views.scrolling;
    overview = views.overview;
    frameWindow = views.frameWindow;
    ASSERT_EQ(gui.SetManager(inSample), 0);
  }
  // The stereo file of the screenshots in the three views of a fresh window, in the palette, following off.
  CAudioSample* ShowMusic(TBTest::ColorScheme inScheme) {
    TBTest::SetColorScheme(inScheme);
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
    CAudioSample* music = Music();
    Wire(music);
    return music;
  }
  // A mono file of the frames, a constant level.
  CAudioSample* Long(UInt32 inFrames, const std::string& inName = "long.wav") {
    return Sample(inName, {std::vector<SInt16>(inFrames, 6000)});
  }
  // The player located there, as the transport or a click locates it (its position broadcast follows).
  static void MovePlayback(CAudioSample* inSample, UInt32 inFrame) { inSample->DoCommand(kTransportCmd_GoTo, &inFrame); }
  static double ScrollX(CXScrollableView* inView) { return -inView->ImageOriginD().x; }

  CXAudioSampleScrollingGUI* scrolling = nullptr;
  CXAudioSampleOverviewGUI* overview = nullptr;
  CXAudioSampleFrameWindowView* frameWindow = nullptr;
  HeardGUI gui;
};

}  // namespace editor_test
