/*
 * Keeps a value within 0 .. 1 and mirrors it, mapped through the value table, into an optional
 * numeric field. Storing and showing are separate: SetSliderNormValue here only stores,
 * RefreshValueDisplay writes a value to the field, and UpdateValueDisplay also renews the field's
 * range when the table changes. Both display methods silence the slider while they write, so the
 * field's value message does not come back as user input. The field is held by reference count:
 * retained when attached, released when replaced or when the slider goes.
 */
#include "GUI/Toolkit/Sliders/CXSlider.h"

#include <cmath>
#include <cstdint>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

SInt32 ToLong(double inValue) { return cx_text::TruncateInto(inValue, INT32_MIN, INT32_MAX); }

// The value field's drag: its maximum distance, the quadratic flag and the tracking time-out.
constexpr SInt32 kFieldMaxDistance = 200;
constexpr double kFieldTimeOut = 0.02;

template <class TField>
TField* MakeField(ControlRef inPlaceholder, HIViewRef inParent) {
  // The finder may give no control; the throw then ends as the result code of MakeValueDisplay.
  ThrowIfNil_(inPlaceholder);
  SInt32 err = 0;
  TField* field = CXViewCreator<TField, CXEditNumCntrlPrms>::Create(inPlaceholder, inParent, 1, &err);
  ThrowIfNil_(field);
  return field;
}

}  // namespace

CXSlider::CXSlider() = default;

CXSlider::~CXSlider() { ReleaseValueField(); }

void CXSlider::ReleaseValueField() {
  if (mValueField == nullptr) return;
  CXEditNumCntrl* field = mValueField;
  // The member is cleared first and the local copy carries the work. The receiver has to be
  // removed before CFRelease, because that release may be the last one and end the field.
  mValueField = nullptr;
  field->RemoveReceiver(this);
  CFRelease(field->GetViewRef());
}

double CXSlider::ClampNormValue(double inValue, const char* inTrace) {
  // Not a number fails both < and >, so without the explicit test it would pass the two range
  // checks and be stored. Examples: -0.1 gives 0.0 and 1.2 gives 1.0, both traced.
  if (std::isnan(inValue) || inValue < 0.0) {
    DoErrorDebug(inTrace, kResultBadValue);
    return 0.0;
  }
  if (inValue > 1.0) {
    DoErrorDebug(inTrace, kResultBadValue);
    return 1.0;
  }
  return inValue;
}

void CXSlider::SetTableMinValue(double inValue) {
  CTableValueUser::SetTableMinValue(inValue);
  UpdateValueDisplay();
}

void CXSlider::SetTableMaxValue(double inValue) {
  CTableValueUser::SetTableMaxValue(inValue);
  UpdateValueDisplay();
}

SInt16 CXSlider::SetTableSelf() {
  UpdateValueDisplay();
  return 0;
}

SInt32 CXSlider::SetValueDisplay(SInt32 inMode, CXEditNumCntrl* inField) {
  ReleaseValueField();
  mValueField = inField;
  // Detaching leaves the old display mode in place; the display methods return early without a
  // field and do not look at it.
  if (inField == nullptr) return 0;
  CFRetain(inField->GetViewRef());
  mDisplayMode = inMode;
  UpdateValueDisplay();
  inField->SetValueMessage(kCXSliderFieldValueMessage);
  inField->AddReceiver(this);
  inField->Invalidate();
  return 0;
}

SInt32 CXSlider::MakeValueDisplay(SInt32 inMode, const std::function<ControlRef(OSType)>& inFind, HIViewRef inParent) {
  return CXReportFailures("CXMessageSlider::SetValueDisplay FAILED", [&]() -> SInt32 {
    switch (inMode) {
      case kCXSliderDisplayInteger: {
        CXEditNumCntrl* field = MakeField<CXEditNumCntrl>(inFind(kCXEditNumCntrlKind), inParent);
        field->Initialize(kFieldMaxDistance, 1, kFieldTimeOut);
        return SetValueDisplay(inMode, field);
      }
      case kCXSliderDisplayFloat: {
        CXFloatEditCntrl* field = MakeField<CXFloatEditCntrl>(inFind(kCXFloatEditCntrlKind), inParent);
        field->Initialize(1, 1, 0, 0, kFieldMaxDistance, 1, kFieldTimeOut);
        return SetValueDisplay(inMode, field);
      }
      // Text mode makes no field and leaves the present one attached; a field for it has to be
      // handed to SetValueDisplay directly.
      case kCXSliderDisplayText:
        return 0;
      default:
        return kResultBadValue;
    }
  });
}

double CXSlider::GetSliderNormValue() { return mNormValue; }

SInt32 CXSlider::SetSliderNormValue(double inValue, const unsigned char*) {
  mNormValue = ClampNormValue(inValue, "WARNING: CXMessageSlider::SetSliderNormValue() parameter out of boundaries!");
  return 0;
}

double CXSlider::GetSliderTableValue() { return Norm2TableValue(mNormValue); }

SInt32 CXSlider::SetSliderTableValue(double inValue, const unsigned char* inText) {
  // Goes through the virtual setter, so a derived slider also moves its control. On a straight
  // table from 0 to 200, 50 is stored as 0.25.
  return SetSliderNormValue(TableValue2Norm(inValue), inText);
}

double CXSlider::ConvertTableValue(double inValue) { return TableValue2Norm(inValue); }

SInt32 CXSlider::SetDescriptor(const unsigned char* inText) {
  if (mLabel == nullptr) return 0;
  mLabel->SetDescriptor(inText);
  return 0;
}

SInt32 CXSlider::SetLabelTextView(ControlRef inStaticText) {
  return CXReportFailures("CXSlider::SetLabel FAILED", [&]() -> SInt32 {
    // The old label goes before the new one is made, so a failed creation leaves the slider
    // without a label.
    mLabel.reset();
    if (inStaticText != nullptr) mLabel = std::make_unique<CXStaticTextWrapper>(inStaticText);
    return 0;
  });
}

SInt32 CXSlider::UseMaxValueSpecialStr(UInt8 inUse, const unsigned char* inText) {
  // The text is not kept by the slider: it has to be set after the field is attached, and again
  // after the field is replaced.
  if (mValueField != nullptr) mValueField->UseMaxValueSpecialStr(inUse, inText);
  return 0;
}

SInt32 CXSlider::UseMinValueSpecialStr(UInt8 inUse, const unsigned char* inText) {
  if (mValueField != nullptr) mValueField->UseMinValueSpecialStr(inUse, inText);
  return 0;
}

SInt32 CXSlider::SetNumOfDecDigit(UInt32 inDecimals) {
  if (mValueField == nullptr) return kResultMissingObject;
  // Mode and type are both checked, since SetValueDisplay accepts a plain integer field together
  // with the floating mode.
  auto* floating = dynamic_cast<CXFloatEditCntrl*>(mValueField);
  if (mDisplayMode != kCXSliderDisplayFloat || floating == nullptr) return kCXSliderNotFloatFieldErr;
  floating->SetNumOfDecDigit(inDecimals);
  return 0;
}

double CXSlider::ReadFieldValue() { return mValueField != nullptr ? mValueField->GetDoubleValue() : 0.0; }

void CXSlider::RefreshValueDisplay(const unsigned char* inText, double inValue) {
  if (mValueField == nullptr) return;
  const CXQuietReceiver quiet(*this);
  switch (mDisplayMode) {
    case kCXSliderDisplayInteger:
      mValueField->SetValue(GetSliderTableValue(), 0);
      break;
    case kCXSliderDisplayFloat:
      mValueField->SetValue(inValue, 0);
      break;
    case kCXSliderDisplayText:
      if (inText != nullptr) mValueField->SetDescriptor(inText);
      break;
    default:
      break;
  }
}

void CXSlider::UpdateValueDisplay() {
  if (mValueField == nullptr) return;
  const CXQuietReceiver quiet(*this);
  if (mDisplayMode == kCXSliderDisplayInteger) {
    // The ends are the table values of 1 and 0 cut to whole numbers, so a table ending at 99.9
    // gives the field a maximum of 99.
    mValueField->SetMaximum(ToLong(Norm2TableValue(1.0)));
    mValueField->SetMinimum(ToLong(Norm2TableValue(0.0)));
    mValueField->SetValue(GetSliderTableValue(), 0);
  } else if (mDisplayMode == kCXSliderDisplayFloat) {
    if (auto* floating = dynamic_cast<CXFloatEditCntrl*>(mValueField)) {
      floating->SetMaximum(Norm2TableValue(1.0));
      floating->SetMinimum(Norm2TableValue(0.0));
    }
    mValueField->SetValue(GetSliderTableValue(), 0);
  }
  // In text mode this redraw is the only effect; new text arrives through RefreshValueDisplay.
  mValueField->Invalidate();
}
