#include "Editor/Views/CXAudioSampleFrameWindowView.h"

#include "Core/Errors/ResultCodes.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

CXAudioSampleFrameWindowView::CXAudioSampleFrameWindowView(HIViewRef inView) : CXFrameWindowView(inView) {}

CXAudioSampleFrameWindowView::~CXAudioSampleFrameWindowView() = default;

CFStringRef CXAudioSampleFrameWindowView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAudioSampleFrameWindowView");
  return sID;
}

OSStatus CXAudioSampleFrameWindowView::RegisterClass() {
  return RegisterViewClass<CXAudioSampleFrameWindowView>(GetClassID());
}

SInt32 CXAudioSampleFrameWindowView::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                            CXAudioSampleFrameWindowView** outObject, HIViewRef inPlaceholder) {
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXAudioSampleFrameWindowView>::Create(outView, GetClassID(), nullptr, *inFrame, inParent,
                                                             outObject, inPlaceholder);
}

CXAudioSampleScrollingGUI* CXAudioSampleFrameWindowView::Owner() const {
  return dynamic_cast<CXAudioSampleScrollingGUI*>(GetScrollingGUI());
}

SInt32 CXAudioSampleFrameWindowView::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  if (GetScrollingGUI() == nullptr) return err_NilPointer;
  if (CXAudioSampleScrollingGUI* owner = Owner(); owner != nullptr && HasScale()) owner->SetForceFreeMarker(1);
  return CXFrameWindowView::StartTracking(inPoint, inModifiers);
}

SInt32 CXAudioSampleFrameWindowView::EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart,
                                                 UInt32 inModifiers) {
  const SInt32 result = CXFrameWindowView::EndTracking(inStartPart, inEndPart, inModifiers);
  if (CXAudioSampleScrollingGUI* owner = Owner()) owner->SetForceFreeMarker(0);
  return result;
}

void CXAudioSampleFrameWindowView::Draw(RgnHandle, CGContextRef inContext) {
  RGBColor frame{}, inside{};
  if (CXWaveformGUI* owner = GetScrollingGUI()) {
    owner->GetXAxeColor(&frame);
    owner->GetBackPlaneColor(&inside);
  } else {
    GetFrameColor(&frame);
    GetBackgroundColor(&inside);
  }
  DrawBar(inContext, frame, inside);
}
