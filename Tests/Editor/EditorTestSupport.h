// What the editor's suites share: the test nib's "Editor Window" (a pane {'ePan', 1} holding the
// placeholders of a waveform view {'aswG', 1} whose properties name its time ruler {'asTR', 11}, level
// ruler {'asLR', 12} and corner {'asCR', 13}), a probe view whose drawing a test supplies, and the
// screenshot folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace editor_test {

inline std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }
inline void UseTestNibs() { TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Editor/Nibs"); }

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

}  // namespace editor_test
