// A view class of the tests' own, registered as the program registers its views (a TView subclass under
// "org.tessaphon.<ClassName>"): it keeps what it heard (its events, its initialisation's parameters) and
// lets each test give its drawing, its tracking and its data.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Toolbox/HIFramework/TView.h"
#include "Toolbox/HIObject.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/TBHost.h"

namespace toolbox_test {

class TestView final : public TView {
public:
  static constexpr OSType kKind = 'tsVw';

  static CFStringRef ClassID() { return CFSTR("org.tessaphon.TestView"); }
  static void Register() {
    static const OSStatus sRegistered = TView::RegisterSubclass(ClassID(), &TestView::Construct);
    (void)sRegistered;
  }
  // A view of the class, from an initialisation event (null: none).
  static HIViewRef Create(EventRef inInitialize = nullptr) {
    Register();
    HIObjectRef object = nullptr;
    if (HIObjectCreate(ClassID(), inInitialize, &object) != noErr) return nullptr;
    return reinterpret_cast<HIViewRef>(object);
  }
  static TestView* Of(HIViewRef inView) {
    return static_cast<TestView*>(HIObjectDynamicCast(reinterpret_cast<HIObjectRef>(inView), ClassID()));
  }

  static int& Destructs() {
    static int sDestructs = 0;
    return sDestructs;
  }

  struct Heard {
    UInt32 eventClass;
    UInt32 kind;
  };
  std::vector<Heard> heard;
  // The initialisation's parameters as they arrived: (name, type, bytes).
  struct Parameter {
    EventParamName name;
    EventParamType type;
    std::vector<UInt8> bytes;
  };
  std::vector<Parameter> initialization;

  std::function<void(RgnHandle, CGContextRef)> draw;
  std::function<OSStatus(TCarbonEvent&, ControlPartCode*)> track;
  std::function<OSStatus(ControlPartCode, UInt32)> hit;
  std::function<OSStatus(TCarbonEvent&)> textInput;
  HIRect drawnArea{};  // the draw event's area ('rgnh' bounding box)
  CGContextRef drawnContext = nullptr;

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }

  size_t Count(UInt32 inClass, UInt32 inKind) const {
    size_t count = 0;
    for (const Heard& h : heard) count += (h.eventClass == inClass && h.kind == inKind) ? 1 : 0;
    return count;
  }

  OSStatus HandleEvent(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override {
    heard.push_back(Heard{inEvent.GetClass(), inEvent.GetKind()});
    return TView::HandleEvent(inCallRef, inEvent);
  }

protected:
  explicit TestView(HIViewRef inView) : TView(inView) {}
  ~TestView() override { ++Destructs(); }

  OSStatus Initialize(TCarbonEvent& inEvent) override {
    if (OSStatus err = TView::Initialize(inEvent); err != noErr) return err;
    for (EventParamName name : {'A001', 'A002', 'B002', 'C001'}) {
      EventParamType type = 0;
      ByteCount size = 0;
      if (GetEventParameter(inEvent, name, typeWildCard, &type, 0, &size, nullptr) != noErr) continue;
      Parameter parameter{name, type, std::vector<UInt8>(size)};
      GetEventParameter(inEvent, name, type, nullptr, size, nullptr, parameter.bytes.data());
      initialization.push_back(std::move(parameter));
    }
    return noErr;
  }

  void Draw(RgnHandle inLimitRgn, CGContextRef inContext) override {
    Rect box{};
    GetRegionBounds(inLimitRgn, &box);
    drawnArea = CGRectMake(box.left, box.top, box.right - box.left, box.bottom - box.top);
    drawnContext = inContext;
    if (draw) draw(inLimitRgn, inContext);
  }

  ControlPartCode HitTest(const HIPoint& inWhere) override {
    return CGRectContainsPoint(Bounds(), inWhere) ? ControlPartCode{1} : ControlPartCode{kControlNoPart};
  }

  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override {
    return track ? track(inEvent, outPart) : TView::Track(inEvent, outPart);
  }

  OSStatus ControlHit(ControlPartCode inPart, UInt32 inModifiers) override {
    return hit ? hit(inPart, inModifiers) : TView::ControlHit(inPart, inModifiers);
  }

  OSStatus TextInput(TCarbonEvent& inEvent) override {
    return textInput ? textInput(inEvent) : TView::TextInput(inEvent);
  }

  // 'TsVd': 4 bytes of its own; any other size -30591.
  OSStatus GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* inPtr) override {
    if (inTag != 'TsVd') return TView::GetData(inTag, inPart, inSize, outSize, inPtr);
    if (outSize != nullptr) *outSize = 4;
    if (inPtr == nullptr) return noErr;
    if (inSize != 4) return errDataSizeMismatch;
    const UInt32 value = 0x54657374;
    std::memcpy(inPtr, &value, 4);
    return noErr;
  }

private:
  static OSStatus Construct(HIObjectRef inObject, TObject** outInstance) {
    *outInstance = new TestView(reinterpret_cast<HIViewRef>(inObject));
    return noErr;
  }
};

// A new view of the class in the parent, at the frame, shown.
inline HIViewRef AddTestView(HIViewRef inParent, const HIRect& inFrame) {
  HIViewRef view = TestView::Create();
  if (view == nullptr) return nullptr;
  HIViewAddSubview(inParent, view);
  HIViewSetFrame(view, &inFrame);
  HIViewSetVisible(view, true);
  return view;
}

// The window "View Host" of the tests' nib "TestNibs" (the nibs then looked for among the tests' own): at
// (100, 100), 400 x 300, resizable; a pane {'hPan', 1} (20, 30, 300, 200, bound 1122) holding a label
// {'hLbl', 1} and a placeholder {'Cxvw', 1} of a CXTestView with its creation properties, help and
// bindings, a vertical scroll bar {'hScr', 1} (340, 30, 16, 200; 0 to 100, at 50) and an OK button
// {'hBtn', 1} at the bottom right. Null when it cannot be made.
inline WindowRef MakeViewHost() {
  TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  IBNibRef nib = nullptr;
  if (CreateNibReference(CFSTR("TestNibs"), &nib) != noErr) return nullptr;
  WindowRef window = nullptr;
  CreateWindowFromNib(nib, CFSTR("View Host"), &window);
  DisposeNibReference(nib);
  return window;
}

}  // namespace toolbox_test
