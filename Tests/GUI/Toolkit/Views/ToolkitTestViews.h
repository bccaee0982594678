// A view class of the toolkit tests' own, registered and made as every toolkit view is: a CXView with a
// parameter record of one field more (tag "T001", creator 'tsVw'), which keeps what its hooks heard and
// draws its descriptor on the program's dark surface. And the test nib's window "View Window".
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/Appearance.h"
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

// The window "View Window" of the tests' nib "ToolkitTests": 400 x 300 at (100, 100), resizable; a pane
// {'tPan', 1} (12, 12, 376, 200, bound 1122) holding three placeholders of CXTestView {'tsVw', 1..3}
// (with every base property, help and bindings 1102; none, bound 0122; properties of the wrong types)
// and labels {'tLbl', 1..3}; a pane {'tSrc', 1} of three labels {'tSrc', 10..12}; a label {'tTxt', 1}.
inline void UseTestNibs() { TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Nibs"); }

inline HIViewRef Find(WindowRef inWindow, OSType inSignature, SInt32 inID) {
  HIViewRef view = nullptr;
  const ControlID id{inSignature, inID};
  GetControlByID(inWindow, &id, &view);
  return view;
}

}  // namespace toolkit_test
