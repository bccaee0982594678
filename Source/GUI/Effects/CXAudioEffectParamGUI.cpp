#include "GUI/Effects/CXAudioEffectParamGUI.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Effects/CXEffectText.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

// The parameter's texts as the effect gives them; a text it refuses is empty.
struct ParameterTexts {
  Str255 name{};
  Str255 label{};
  Str255 display{};
};

void ReadText(SInt16 (CAudioEffect::*inRead)(SInt32, StringPtr), CAudioEffect* inEffect, SInt32 inIndex,
              Str255 outText) {
  outText[0] = 0;
  if ((inEffect->*inRead)(inIndex, outText) != 0) outText[0] = 0;
}

ParameterTexts ReadTexts(CAudioEffect* inEffect, SInt32 inIndex) {
  ParameterTexts texts;
  ReadText(&CAudioEffect::GetParameterName, inEffect, inIndex, texts.name);
  ReadText(&CAudioEffect::GetParameterLabel, inEffect, inIndex, texts.label);
  ReadText(&CAudioEffect::GetParameterDisplay, inEffect, inIndex, texts.display);
  return texts;
}

void ShowText(CXStaticTextWrapper* inCaption, ConstStr255Param inText) {
  if (inCaption == nullptr) return;
  CFStringRef text = CXCopyEffectText(inText);
  inCaption->SetDescriptor(text);
  CFRelease(text);
}

// The slider's position of a value from an effect: held to 0 .. 1, not a number at 0.
double NormValue(float inValue) { return std::isfinite(inValue) ? std::fmin(std::fmax(inValue, 0.0f), 1.0f) : 0.0; }

}  // namespace

CXAudioEffectParamGUI::CXAudioEffectParamGUI(HIViewRef inView) : CXView(inView) {}

CXAudioEffectParamGUI::~CXAudioEffectParamGUI() {
  if (mEffect != nullptr) mEffect->Release(this);
  mEffect = nullptr;
}

CFStringRef CXAudioEffectParamGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAudioEffectParamGUI");
  return sID;
}

OSStatus CXAudioEffectParamGUI::RegisterClass() { return RegisterViewClass<CXAudioEffectParamGUI>(GetClassID()); }

CXAudioEffectParamGUI* CXAudioEffectParamGUI::Create(HIViewRef inTemplate, HIViewRef inParent, SInt32* outErr) {
  return CXViewCreator<CXAudioEffectParamGUI>::Create(inTemplate, inParent, 1, outErr);
}

HIViewRef CXAudioEffectParamGUI::CopyTemplate() {
  CFStringRef nib = CFStringCreateWithCString(nullptr, kCXParamRowNibName, kCFStringEncodingUTF8);
  CFStringRef window = CFStringCreateWithCString(nullptr, kCXParamRowWindowName, kCFStringEncodingUTF8);
  HIViewRef found = GetControlRefByWindowNib(kCXAudioEffectParamKind, kCXAudioEffectParamTemplateID, window, nib, nullptr);
  CFRelease(window);
  CFRelease(nib);
  return found;
}

SInt32 CXAudioEffectParamGUI::FinishCreate(ControlRef inTemplate) {
  return CXReportFailures("CXAudioEffectParamGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::FinishCreate(inTemplate));
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    ThrowIfNil_(inTemplate);
    HIViewRef placeholder = nullptr;
    SInt32 error = 0;
    if (HIViewFindByID(inTemplate, ControlID{kCXTextControlKind, kCXParamRowValue}, &placeholder) == noErr &&
        placeholder != nullptr) {
      mValue = CXViewCreator<CXTextControl, CXTextControlPrms>::Create(placeholder, GetViewRef(), 1, &error);
      ThrowIfOSStatus_(error);
    }
    if (HIViewRef name = FindHIViewByID(inTemplate, kCXParamRowCaptionKind, kCXParamRowName, 1, GetViewRef()))
      mName = std::make_unique<CXStaticTextWrapper>(name);
    if (HIViewRef label = FindHIViewByID(inTemplate, kCXParamRowCaptionKind, kCXParamRowLabel, 1, GetViewRef()))
      mLabel = std::make_unique<CXStaticTextWrapper>(label);
    placeholder = nullptr;
    if (HIViewFindByID(inTemplate, ControlID{kCXStandardSliderKind, kCXParamRowSlider}, &placeholder) == noErr &&
        placeholder != nullptr) {
      mSlider = CXViewCreator<CXStandardSlider, CXStandardSliderPrms>::Create(placeholder, GetViewRef(), 1, &error);
      ThrowIfOSStatus_(error);
      ThrowIfNil_(mSlider);
      mSlider->SetValueMessage(kCXParamRowSlider);
      mSlider->AddListener(this);
    }
    return 0;
  });
}

SInt32 CXAudioEffectParamGUI::Initialize(SInt32 inIndex, ConstStr255Param inName, ConstStr255Param inLabel,
                                         ConstStr255Param inDisplay, float inValue, CAudioEffect* inEffect) {
  ShowText(mName.get(), inName);
  ShowText(mLabel.get(), inLabel);
  ShowDisplay(inDisplay);
  if (mSlider != nullptr) mSlider->SetSliderNormValue(NormValue(inValue), nullptr);
  if (inEffect != mEffect) {
    if (inEffect != nullptr) inEffect->AddRef(this);
    if (mEffect != nullptr) mEffect->Release(this);
    mEffect = inEffect;
  }
  mIndex = inIndex;
  return 0;
}

void CXAudioEffectParamGUI::ShowDisplay(ConstStr255Param inDisplay) {
  if (mValue == nullptr) return;
  CFStringRef text = CXCopyEffectText(inDisplay);
  mValue->SetDescriptor(text);
  CFRelease(text);
}

void CXAudioEffectParamGUI::Draw(RgnHandle, CGContextRef inContext) {
  if (inContext == nullptr) return;
  const CGRect bounds = Bounds();
  CGContextSaveGState(inContext);
  CGContextSetRGBFillColor(inContext, 0x26 / 255.0, 0x26 / 255.0, 0x2A / 255.0, 1.0);
  CGContextFillRect(inContext, bounds);
  CGContextSetRGBFillColor(inContext, 0x3C / 255.0, 0x3C / 255.0, 0x40 / 255.0, 1.0);
  CGContextFillRect(inContext, CGRectMake(bounds.origin.x, bounds.origin.y + bounds.size.height - 1, bounds.size.width, 1));
  CGContextRestoreGState(inContext);
}

SInt16 CXAudioEffectParamGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kCXParamRowSlider || mEffect == nullptr || mSlider == nullptr || ioParam == nullptr) return 0;
  CAudioEffect::SetParameterMsg message{mIndex, float(static_cast<const SliderValueMsg*>(ioParam)->mNormValue)};
  if (mEffect->DoCommand(kAudioEffectCmd_SetParameter, &message) != 0 || mValue == nullptr) return 0;
  Str255 display{};
  ReadText(&CAudioEffect::GetParameterDisplay, mEffect, mIndex, display);
  ShowDisplay(display);
  return 0;
}

void CXAudioEffectParamGUI::RefreshParameters() {
  if (mEffect == nullptr) return;
  const ParameterTexts texts = ReadTexts(mEffect, mIndex);
  Initialize(mIndex, texts.name, texts.label, texts.display, mEffect->GetParameterValue(mIndex), mEffect);
}

SInt32 CXMakeParameterRows(CAudioEffect* inEffect, HIViewRef inParent, std::vector<CXAudioEffectParamGUI*>* outRows,
                           float* outHeight) {
  float y = 0;
  const SInt32 result = CXReportFailures("CXMakeParameterRows failed", [&]() -> SInt32 {
    ThrowIfNil_(inEffect);
    ThrowIfNil_(inParent);
    ThrowIfNil_(outRows);
    ThrowIfOSStatus_(HIViewChangeFeatures(inParent, kHIViewFeatureAllowsSubviews, 0));
    const SInt32 count = inEffect->GetNumOfParameters();
    for (SInt32 i = 0; i < count; ++i) {
      HIViewRef rowTemplate = CXAudioEffectParamGUI::CopyTemplate();
      ThrowIfNil_(rowTemplate);
      SInt32 error = 0;
      CXAudioEffectParamGUI* row = CXAudioEffectParamGUI::Create(rowTemplate, inParent, &error);
      HIRect frame{};
      HIViewGetFrame(rowTemplate, &frame);
      CFRelease(rowTemplate);
      if (row == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
      ThrowIfOSStatus_(row->PlaceInSuperviewAt(0, y, 0));
      y += float(frame.size.height);
      const ParameterTexts texts = ReadTexts(inEffect, i);
      row->Initialize(i, texts.name, texts.label, texts.display, inEffect->GetParameterValue(i), inEffect);
      outRows->push_back(row);
    }
    return 0;
  });
  if (outHeight != nullptr) *outHeight = y;
  return result;
}

void CXRemoveParameterRows(std::vector<CXAudioEffectParamGUI*>* ioRows) {
  if (ioRows == nullptr) return;
  for (CXAudioEffectParamGUI* row : *ioRows) {
    HIViewRef view = row->GetViewRef();
    HIViewRemoveFromSuperview(view);
    CFRelease(view);
  }
  ioRows->clear();
}
