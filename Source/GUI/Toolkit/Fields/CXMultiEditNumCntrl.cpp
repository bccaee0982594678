#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"

#include <cstdint>
#include <cstdio>

#include "Core/Text/CXString.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

CXMultiEditNumCntrl::CXMultiEditNumCntrl(HIViewRef inView) : CXEditNumCntrl(inView) { WriteValueText(); }

CXMultiEditNumCntrl::~CXMultiEditNumCntrl() = default;

CFStringRef CXMultiEditNumCntrl::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXMultiEditNumCntrl");
  return sID;
}

OSStatus CXMultiEditNumCntrl::RegisterClass() { return RegisterViewClass<CXMultiEditNumCntrl>(GetClassID()); }

SInt32 CXMultiEditNumCntrl::Create(HIViewRef* outView, CXMultiEditNumCntrlPrms* inPrms, const HIRect& inFrame,
                                   HIViewRef inParent, CXMultiEditNumCntrl** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXMultiEditNumCntrl, CXMultiEditNumCntrlPrms>::Create(outView, GetClassID(), inPrms, inFrame,
                                                                             inParent, outObject, inPlaceholder);
}

void CXMultiEditNumCntrl::WriteValueText() {
  const SInt32 value = TView::GetValue();
  if ((HasMaxText() && value == TView::GetMaximum()) || (HasMinText() && value == TView::GetMinimum())) {
    CXEditNumCntrl::WriteValueText();
    return;
  }
  switch (mDisplayMode) {
    case kCXMultiShowsNumber: WriteDecimal(value); break;
    case kCXMultiShowsSeconds: {
      char text[64];
      std::snprintf(text, sizeof(text), "%0.3lf", value / 1000.0);
      CFStringRef shown = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
      if (shown != nullptr) {
        SetText(shown);
        CFRelease(shown);
      }
      break;
    }
    case kCXMultiShowsClock: {
      CXString clock;
      clock.AssignTime(value);
      SetText(clock.GetStringRef());
      break;
    }
    default: break;  // another mode keeps the text
  }
}

void CXMultiEditNumCntrl::SetDisplayMode(SInt16 inMode) {
  if (inMode == mDisplayMode) return;
  mDisplayMode = inMode;
  if (inMode >= kCXMultiShowsNumber && inMode <= kCXMultiShowsClock) WriteValueText();
}

void CXMultiEditNumCntrl::RunEditDialog() {
  SInt32 value = GetValue();
  UInt8 confirmed = 0;
  switch (mDisplayMode) {
    case kCXMultiShowsNumber: confirmed = CXIntegerNumericalTextInputDLG::ExecuteDialog(value, DialogPoint()); break;
    case kCXMultiShowsSeconds: {
      double seconds = value / 1000.0;
      confirmed = CXFloatingNumericalTextInputDLG::ExecuteDialog(seconds, DialogPoint());
      // Held in the range before it becomes a long: a typed 1e999 is no undefined conversion.
      if (confirmed == 1) value = cx_text::TruncateInto(seconds * 1000.0, TView::GetMinimum(), TView::GetMaximum());
      break;
    }
    case kCXMultiShowsClock: confirmed = CXTimeTextInputDLG::ExecuteDialog(value, DialogPoint()); break;
    default: return;
  }
  if (confirmed != 1) return;
  SetValue(value, 0);
  BroadcastValueMessage();
}
