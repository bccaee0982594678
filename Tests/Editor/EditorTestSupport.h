// What the editor's suites share: the test nib's "Editor Window" (a pane {'ePan', 1} holding the
// placeholders of a waveform view {'aswG', 1} whose properties name its time ruler {'asTR', 11}, level
// ruler {'asLR', 12} and corner {'asCR', 13}), a probe view whose drawing a test supplies, the screenshot
// folder, and a sandbox with the audio file factory in which the program's writers make files that a
// sample (the editor's player) opens and a waveform view made from the nib is bound to, with the scene the
// screenshots show (a stereo file, a selection, markers and a region).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CTransportUser.h"
#include "AudioEngine/RecorderTestSupport.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Objects/CManagerGUI.h"
#include "Editor/Views/CXAudioSampleWaveformGUI.h"
#include "Editor/Views/CXLevelRulerView.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "GUI/Toolkit/Decor/CXRulerCornerView.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Support/AudioFileHandleSupport.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace editor_test {

inline std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }
inline void UseTestNibs() { TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Editor/Nibs"); }

// For each palette a parent document window and a drawer of class TDrawer on its left edge, shown and
// bound to the manager; made before the test sets its scene, as a palette is taken when a window is made.
template <class TDrawer>
struct SchemeDrawer {
  TBTest::ColorScheme scheme;
  const char* suffix;
  WindowRef parent = nullptr;
  std::unique_ptr<TDrawer> drawer;
};
template <class TDrawer, class TManager>
std::vector<SchemeDrawer<TDrawer>> MakeSchemeDrawers(TManager* inManager) {
  std::vector<SchemeDrawer<TDrawer>> shown;
  for (const auto& [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"},
                                       std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme);
    SchemeDrawer<TDrawer> s{scheme, suffix, nullptr, nullptr};
    const Rect content{100, 400, 100 + 480, 400 + 720};
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &s.parent), noErr);
    ShowWindow(s.parent);
    s.drawer = std::make_unique<TDrawer>(s.parent, kWindowEdgeLeft);
    EXPECT_EQ(s.drawer->Initialize(inManager), 0);
    s.drawer->Show();
    shown.push_back(std::move(s));
  }
  return shown;
}

// Every command a manager (a player, a history) broadcast, in order. Take hands them over and forgets them,
// without the cycle updates (146) a player makes of its own accord as its loop or selected region changes.
class HeardCommands : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    heard.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> Take() {
    std::vector<SInt32> taken;
    for (SInt32 message : heard) {
      if (message != kTransportCmd_UpdateCycleMode) taken.push_back(message);
    }
    heard.clear();
    return taken;
  }
  std::vector<SInt32> heard;
};

// A view's frame in its superview.
inline HIRect FrameOf(CXView* inView) {
  HIRect frame{};
  HIViewGetFrame(inView->GetViewRef(), &frame);
  return frame;
}

// 0xAARRGGBB of a colour as an opaque pixel shows it (each component / 65535, rounded to 8 bits).
inline UInt32 PixelOf(const RGBColor& inColor) {
  const auto byte = [](UInt16 c) { return UInt32(std::lround(double(c) * 255.0 / 65535.0)); };
  return 0xFF000000u | (byte(inColor.red) << 16) | (byte(inColor.green) << 8) | byte(inColor.blue);
}

// A view that draws what the test gives it.
class CXProbeView : public CXView {
public:
  explicit CXProbeView(HIViewRef inView) : CXView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXProbeView");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXProbeView>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tPrb', 'tPrb'}; }

  std::function<void(CGContextRef)> draw;

protected:
  void Draw(RgnHandle, CGContextRef inContext) override {
    if (draw) draw(inContext);
  }
};

// A test on a fresh "Editor Window" (deleted at the end).
class EditorWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseTestNibs();
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Editor Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
  }
  void TearDown() override { delete mWindow; }
  HIViewRef Pane() { return mWindow->FindControlByID('ePan', 1); }
  // A probe in the pane at the frame.
  CXProbeView* Probe(const HIRect& inFrame) {
    CXProbeView* probe = nullptr;
    CXViewCreator<CXProbeView>::Create(nullptr, CXProbeView::GetClassID(), nullptr, inFrame, Pane(), &probe, nullptr);
    return probe;
  }

  CXWindow* mWindow = nullptr;
};

// A waveform view of the tests: what its drag hooks and its clicks heard.
class CXTestSampleWaveform : public CXAudioSampleWaveformGUI {
public:
  explicit CXTestSampleWaveform(HIViewRef inView) : CXAudioSampleWaveformGUI(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXTestSampleWaveform");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXTestSampleWaveform>(GetClassID()); }

  std::vector<float> rulerDrags;
  std::vector<SInt32> dragModifiers;
  std::vector<HIPoint> clicks;
  Boolean StartTimeRulerDrag() override { return true; }
  Boolean DragTimeRulerBy(float inPixels) override {
    rulerDrags.push_back(inPixels);
    return true;
  }
  SInt32 StartMarkerDrag(CAudioMarker*, SInt32 inModifiers, CGPoint&) override {
    dragModifiers.push_back(inModifiers);
    return 0;
  }
  void StoreFramesPerPixForTests(SInt32 inFramesPerPixel) {
    StoreAudioFramesPerPix(inFramesPerPixel);
    UpdateAllMarkersPosition(1);
  }
  // The drawing of the update area into the image (the area's bounding box is what the view draws).
  void DrawArea(CGContextRef inContext, const Rect& inArea) {
    RgnHandle region = NewRgn();
    RectRgn(region, &inArea);
    Draw(region, inContext);
    DisposeRgn(region);
  }

protected:
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override {
    HIPoint where{0, 0};
    inEvent.GetParameter(kEventParamMouseLocation, &where);
    clicks.push_back(where);
    if (outPart != nullptr) *outPart = kControlNoPart;
    return noErr;
  }
};

// The sandbox of the audio file factory with the editor window, its text styles (the generic table) and
// files written by the tests; a sample on one of them and a waveform view in place of the nib's placeholder.
class SampleViewTest : public tph::test::RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    if (HasFatalFailure()) return;
    UseTestNibs();
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Editor Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
  }
  void TearDown() override {
    delete mWindow;  // the views go with it, unregistering from the samples and releasing their markers
    mWindow = nullptr;
    for (CAudioMarker* marker : mMarkers) marker->Release(nullptr);
    mMarkers.clear();
    mSamples.clear();
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    RecordingSandbox::TearDown();
  }
  // A 16-bit WAVE of the channels in the sandbox, opened as the editor opens a file (by a sample of the
  // type asked for).
  template <class T = CAudioSample>
  T* Sample(const std::string& inName, const std::vector<std::vector<SInt16>>& inChannels, UInt32 inRate = 44100) {
    const std::string path = Path(inName);
    tph::test::WriteWAVE16(path, inChannels, inRate);
    auto sample = std::make_unique<T>();
    FSRef ref = tph::test::RefOf(path);
    EXPECT_EQ(sample->Initialize(&ref, 1, 7, 0, 8192, 0, nullptr), 0);  // with its overview
    T* raw = sample.get();
    mSamples.push_back(std::move(sample));
    return raw;
  }
  // A marker of no owner on the heap (the panes that show it hold references of their own), released at
  // the end of the test.
  CAudioMarker* Marker(UInt32 inType, UInt32 inPosition, SInt32 inID, const unsigned char* inName = nullptr,
                       UInt8 inActive = 1) {
    mMarkers.push_back(new CAudioMarker(inType, inPosition, inID, 2, inName, inActive, 0, 0));
    return mMarkers.back();
  }
  // The waveform view in place of its placeholder (its rulers and corner made by it), its image the width
  // given (0: the view's).
  CXTestSampleWaveform* View(float inImageWidth = 0) {
    SInt32 err = 0;
    HIViewRef placeholder = mWindow->FindControlByID('aswG', 1);
    auto* view = CXViewCreator<CXTestSampleWaveform, CXAudioSampleWaveformGUIPrms>::Create(placeholder, nullptr, 1, &err);
    EXPECT_EQ(err, 0);
    if (view != nullptr && inImageWidth > 0) view->ResizeImageTo(inImageWidth, view->ImageSize().height, false);
    return view;
  }
  // A stereo file of two sines and a decaying burst, 69200 frames (692 pixels at 100 frames per pixel).
  CAudioSample* Music() {
    std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(69200));
    for (size_t i = 0; i < channels[0].size(); ++i) {
      const double t = double(i) / 44100.0;
      const double envelope = std::exp(-3.0 * std::fmod(t, 0.4));
      channels[0][i] = SInt16(24000.0 * envelope * std::sin(2 * M_PI * 110.0 * t));
      channels[1][i] = SInt16(14000.0 * std::sin(2 * M_PI * 220.0 * t) + 6000.0 * std::sin(2 * M_PI * 3.0 * t));
    }
    return Sample("music.wav", channels);
  }
  // The second channel selected from 20000 to 34000, the play and edit positions, an active loop, a
  // selected region and a marker of each other type.
  void Dress(CAudioSample* inSample, CXAudioSampleWaveformGUI* inView) {
    CAudioSelection selection(1, 20000, 34000);
    PlayerSelectionParams params{&selection, 0};
    inSample->DoCommand(kPlayerCmd_SetSelection, &params);
    UInt32 frame = 8000;
    inSample->DoCommand(kCmdUpdatePlaybackPosition, &frame);
    frame = 12000;
    inSample->DoCommand(kCmdSetEditPosition, &frame);
    frame = 40000;
    inSample->DoCommand(kCmdSetLoopStartMarker, &frame);
    frame = 52000;
    inSample->DoCommand(kCmdSetLoopEndMarker, &frame);
    UInt32 on = 1;
    inSample->DoCommand(kCmdActivateLoopMarkers, &on);
    AudioRegionParams region{0, 56000, 64000, nullptr, nullptr};
    inSample->DoCommand(kCmdAddRegion, &region);
    const UInt32 types[] = {kMarkerGeneric, kMarkerCDIndex, kMarkerCDPause, kMarkerCDSubIndex};
    for (size_t i = 0; i < 4; ++i) inView->AddGenericMarkerPane(Marker(types[i], UInt32(2000 + 4500 * i), SInt32(900 + i)));
  }
  // The zooms the screenshots show, each with a frame of the selection clear of every marker.
  struct ScreenshotZoom {
    const char* name;
    SInt32 fpp;
    UInt8 lines;  // at 1 frame per pixel: lines between the samples, or dots
    double scroll;
    UInt32 selectedFrame;
  };
  static constexpr ScreenshotZoom kScreenshotZooms[] = {
      {"100fpp", 100, 1, 0, 27000}, {"1fpp-lines", 1, 1, 19700, 20300}, {"1fpp-dots", 1, 0, 19700, 20300}};
  // The scene of the screenshots at the zoom, on a fresh editor window.
  CXTestSampleWaveform* ShowScene(const ScreenshotZoom& inZoom) {
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Editor Window"));
    CAudioSample* sample = Music();
    CXTestSampleWaveform* view = View(inZoom.fpp == 1 ? 69200 : 0);
    if (view == nullptr) return nullptr;
    EXPECT_EQ(view->Initialize(sample), 0);
    view->StoreFramesPerPixForTests(inZoom.fpp);
    view->SetDrawSampleLines(inZoom.lines);
    view->ScrollTo(CGPoint{CGFloat(inZoom.scroll), 0}, false);
    Dress(sample, view);
    return view;
  }
  // The look's sizes: the time ruler 28 high, the level ruler 44 wide, both abutting the view, the corner
  // between them.
  static void ExpectRulersAbut(CXTestSampleWaveform* inView) {
    const HIRect wave = FrameOf(inView), time = FrameOf(inView->GetTimeRuler()), level = FrameOf(inView->GetLevelRuler()),
                 corner = FrameOf(inView->GetRulerCorner());
    EXPECT_EQ(time.size.height, 28);
    EXPECT_EQ(level.size.width, 44);
    EXPECT_EQ(time.origin.y + time.size.height, wave.origin.y);
    EXPECT_EQ(time.origin.x, wave.origin.x);
    EXPECT_EQ(level.origin.x, wave.origin.x + wave.size.width);
    EXPECT_EQ(level.origin.y, wave.origin.y);
    EXPECT_EQ(corner.origin.x, level.origin.x);
    EXPECT_EQ(corner.origin.y, time.origin.y);
  }
  // The view's drawing of the area into an image of its size (transparent elsewhere).
  TBTest::Image DrawInto(CXTestSampleWaveform* inView, const Rect& inArea, TBTest::Image* ioOver = nullptr);

  CXWindow* mWindow = nullptr;
  std::vector<std::unique_ptr<CAudioSample>> mSamples;
  std::vector<CAudioMarker*> mMarkers;
};

// The values inFrom .. inTo - 1, and two runs of values one after the other: the frames a counted file
// holds after an edit.
// Whether the handler enables the command in its menu state; that it knows the command is expected.
template <class THandler>
bool IsEnabled(THandler& inHandler, SInt32 inCommand) {
  Boolean enabled = false, marked = false;
  Str255 text = {0};
  EXPECT_TRUE(inHandler.AskForCommandStatus(inCommand, enabled, marked, text)) << inCommand;
  return bool(enabled);
}

inline std::vector<SInt32> Count(SInt32 inFrom, SInt32 inTo) {
  std::vector<SInt32> values;
  for (SInt32 v = inFrom; v < inTo; ++v) values.push_back(v);
  return values;
}
inline std::vector<SInt32> Join(std::vector<SInt32> inA, const std::vector<SInt32>& inB) {
  inA.insert(inA.end(), inB.begin(), inB.end());
  return inA;
}

}  // namespace editor_test
