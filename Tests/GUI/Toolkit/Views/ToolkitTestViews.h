// A view class of the toolkit tests' own, registered and made as every toolkit view is: a CXView with a
// parameter record of one field more (tag "T001", creator 'tsVw'), which keeps what its hooks heard and
// draws its descriptor on the program's dark surface; a scroller and a control of the same kind; and the
// test nib's window "View Window". Usable on the headless and the desktop host (it calls no TBTest).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXScrollableView.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace toolkit_test {

inline constexpr OSType kTestKind = 'tsVw';
inline constexpr OSType kExtraTag = 'T001';

struct CXTestViewPrms : CXViewPrms {
  SInt32 mExtra = 7;
};

class CXTestView : public CXView {
public:
  explicit CXTestView(HIViewRef inView) : CXView(inView) { ++Constructs(); }
  ~CXTestView() override { ++Destructs(); }

  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXTestView");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXTestView>(GetClassID()); }
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXTestViewPrms& inPrms) {
    if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
    return ioEvent.SetParameter(kExtraTag, typeSInt32, inPrms.mExtra);
  }
  static SInt32 GetProperties(ControlRef inPlaceholder, CXTestViewPrms* ioPrms) {
    if (SInt32 err = CXView::GetProperties(inPlaceholder, ioPrms); err != 0) return err;
    ByteCount size = 0;
    if (GetControlPropertySize(inPlaceholder, kTestKind, kExtraTag, &size) == noErr && size == 4) {
      GetControlProperty(inPlaceholder, kTestKind, kExtraTag, 4, nullptr, &ioPrms->mExtra);
    }
    return 0;
  }
  static CXTestView* Replace(HIViewRef inPlaceholder, UInt8 inCopy = 1, SInt32* outErr = nullptr) {
    return CXViewCreator<CXTestView, CXTestViewPrms>::Create(inPlaceholder, nullptr, inCopy, outErr);
  }

  static int& Constructs() {
    static int sCount = 0;
    return sCount;
  }
  static int& Destructs() {
    static int sCount = 0;
    return sCount;
  }

  ControlKind GetKind() override { return ControlKind{kTestKind, kTestKind}; }

  // What the hooks heard.
  SInt32 extra = 7;
  int finishes = 0;
  ControlRef finishedWith = nullptr;
  int adjusts = 0;
  ThemeCursor adjustCursor = kThemeCrossCursor;
  SInt32 adjustAnswer = 0;
  int wheels = 0;
  SInt32 wheelAnswer = 0;
  std::function<void(CGContextRef)> draw;

  SInt32 FinishCreate(ControlRef inPlaceholder) override {
    ++finishes;
    finishedWith = inPlaceholder;
    return std::exchange(NextFinishAnswer(), 0);
  }
  SInt32 AdjustMouse(TCarbonEvent&) override {
    ++adjusts;
    SetThemeCursor(adjustCursor);
    return adjustAnswer;
  }
  SInt32 HandleMouseWheelMoved(EventHandlerCallRef, TCarbonEvent&) override {
    ++wheels;
    return wheelAnswer;
  }
  // The answer of the next FinishCreate of any test view (then back to 0).
  static SInt32& NextFinishAnswer() {
    static SInt32 sAnswer = 0;
    return sAnswer;
  }

  using CXView::ActivateInterface;
  using CXView::GetData;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override {
    if (OSStatus err = CXView::Initialize(inEvent); err != noErr) return err;
    inEvent.GetParameter(kExtraTag, typeSInt32, &extra);
    return noErr;
  }
  void Draw(RgnHandle inRegion, CGContextRef inContext) override {
    if (draw) {
      draw(inContext);
      return;
    }
    CGContextSetRGBFillColor(inContext, 0x26 / 255.0f, 0x26 / 255.0f, 0x2A / 255.0f, 1);
    CGContextFillRect(inContext, Bounds());
    DrawText(inRegion, inContext);
  }
};

// A scrollable view of the tests: its image a grid of 20-pixel squares (the image's own coordinates
// drawn through the origin), on the dark surface.
class CXTestScroller : public CXScrollableView {
public:
  explicit CXTestScroller(HIViewRef inView) : CXScrollableView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXTestScroller");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXTestScroller>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsSc', 'tsSc'}; }

  std::vector<CXView*> subImages;
  void SubImageChanged(CXView* inSubview) override { subImages.push_back(inSubview); }

protected:
  void Draw(RgnHandle, CGContextRef inContext) override {
    CGContextSetRGBFillColor(inContext, 0x26 / 255.0f, 0x26 / 255.0f, 0x2A / 255.0f, 1);
    CGContextFillRect(inContext, Bounds());
    CGContextSetShouldAntialias(inContext, false);
    CGContextSetRGBStrokeColor(inContext, 0x59 / 255.0f, 0x9A / 255.0f, 0x99 / 255.0f, 1);
    CGContextSetLineWidth(inContext, 1);
    const CGSize image = ImageSize();
    const TRect bounds = Bounds();
    for (float x = 0; x <= image.width; x += 20) {
      const float at = ImageToFrameX(x);
      if (at < 0 || at > bounds.Width()) continue;
      CGContextBeginPath(inContext);
      CGContextMoveToPoint(inContext, at, 0);
      CGContextAddLineToPoint(inContext, at, bounds.Height());
      CGContextStrokePath(inContext);
    }
    for (float y = 0; y <= image.height; y += 20) {
      const float at = ImageToFrameY(y);
      if (at < 0 || at > bounds.Height()) continue;
      CGContextBeginPath(inContext);
      CGContextMoveToPoint(inContext, 0, at);
      CGContextAddLineToPoint(inContext, bounds.Width(), at);
      CGContextStrokePath(inContext);
    }
  }
};

// A control of the tests: its left half is part 1, its right half part 0 (no part); it records its hooks.
class CXTestControl : public CXControl {
public:
  explicit CXTestControl(HIViewRef inView) : CXControl(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXTestControl");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXTestControl>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsCt', 'tsCt'}; }

  struct Call {
    std::string hook;  // "start", "action", "end", "double"
    HIPoint point{0, 0};
    bool inside = false;
    ControlPartCode startPart = 0;
    ControlPartCode endPart = 0;
    double time = 0;
  };
  std::vector<Call> calls;
  SInt32 doubleClickAnswer = 0;  // DoDoubleClick's answer once it has run the base's
  std::function<SInt32()> onAction;  // HotSpotAction's answer (0 without)
  std::vector<ControlPartCode> trackedParts;  // what each Track answered, and 'cprt' said
  std::vector<ControlPartCode> storedParts;

  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override {
    calls.push_back(Call{"start", inPoint, true, 0, 0, GetCurrentEventTime()});
    return CXControl::StartTracking(inPoint, inModifiers);
  }
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint&, bool inInside, UInt32) override {
    calls.push_back(Call{"action", inPoint, inInside, 0, 0, GetCurrentEventTime()});
    return onAction ? onAction() : 0;
  }
  SInt32 EndTracking(ControlPartCode inStart, ControlPartCode inEnd, UInt32 inModifiers) override {
    calls.push_back(Call{"end", HIPoint{0, 0}, false, inStart, inEnd, GetCurrentEventTime()});
    return CXControl::EndTracking(inStart, inEnd, inModifiers);
  }
  std::vector<UInt32> clickCounts;  // of each Track
  SInt32 DoDoubleClick(TCarbonEvent& inEvent, ControlPartCode inPart) override {
    calls.push_back(Call{"double", HIPoint{0, 0}, false, inPart, 0, GetCurrentEventTime()});
    const SInt32 base = CXControl::DoDoubleClick(inEvent, inPart);
    return base != 0 ? base : doubleClickAnswer;
  }
  size_t Count(const std::string& inHook) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.hook == inHook ? 1 : 0;
    return n;
  }

protected:
  ControlPartCode HitTest(const HIPoint& inWhere) override {
    return inWhere.x < Bounds().Width() / 2 ? CXControl::HitTest(inWhere) : ControlPartCode{kControlNoPart};
  }
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override {
    std::vector<ControlPartCode>& tracked = trackedParts;
    std::vector<ControlPartCode>& stored = storedParts;
    clickCounts.push_back(GetClickCount(inEvent));
    const OSStatus status = CXControl::Track(inEvent, outPart);  // may be the last of this object
    tracked.push_back(*outPart);
    ControlPartCode part = -1;
    inEvent.GetParameter(kEventParamControlPart, &part);
    stored.push_back(part);
    return status;
  }
  void Draw(RgnHandle inRegion, CGContextRef inContext) override {
    CGContextSetRGBFillColor(inContext, 0x26 / 255.0f, 0x26 / 255.0f, 0x2A / 255.0f, 1);
    CGContextFillRect(inContext, Bounds());
    DrawText(inRegion, inContext);
    const HIRect bounds = Bounds();
    if (GetHilite() != 0) HIThemeDrawFocusRect(&bounds, true, inContext, kHIThemeOrientationNormal);
  }
};

// A view of class T made in the parent at the frame (its object).
template <class T>
T* MakeView(HIViewRef inParent, const HIRect& inFrame) {
  T* object = nullptr;
  CXViewCreator<T>::Create(nullptr, T::GetClassID(), nullptr, inFrame, inParent, &object, nullptr);
  return object;
}

// The window "View Window" of the tests' nib "ToolkitTests": 400 x 300 at (100, 100), resizable; a pane
// {'tPan', 1} (12, 12, 376, 200, bound 1122) holding three placeholders of CXTestView {'tsVw', 1..3}
// (with every base property, help and bindings 1102; none, bound 0122; properties of the wrong types)
// and labels {'tLbl', 1..3}; a pane {'tSrc', 1} of three labels {'tSrc', 10..12}; a label {'tTxt', 1}.
inline void UseTestNibs() { TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Nibs"); }

// A test on a fresh "View Window" (deleted at the end).
class ViewWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseTestNibs();
    mWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("View Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
  }
  void TearDown() override { delete mWindow; }
  CXWindow* mWindow = nullptr;
};

inline HIViewRef Find(WindowRef inWindow, OSType inSignature, SInt32 inID) {
  HIViewRef view = nullptr;
  const ControlID id{inSignature, inID};
  GetControlByID(inWindow, &id, &view);
  return view;
}

}  // namespace toolkit_test
