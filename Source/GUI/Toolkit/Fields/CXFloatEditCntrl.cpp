#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Core/Errors/CAppError.h"
#include "Core/Text/CDoubleStr255.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

CXFloatEditCntrl::CXFloatEditCntrl(HIViewRef inView) : CXEditNumCntrl(inView) { WriteValueText(); }

CXFloatEditCntrl::~CXFloatEditCntrl() = default;

CFStringRef CXFloatEditCntrl::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXFloatEditCntrl");
  return sID;
}

OSStatus CXFloatEditCntrl::RegisterClass() { return RegisterViewClass<CXFloatEditCntrl>(GetClassID()); }

SInt32 CXFloatEditCntrl::Create(HIViewRef* outView, CXFloatEditCntrlPrms* inPrms, const HIRect& inFrame,
                                HIViewRef inParent, CXFloatEditCntrl** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXFloatEditCntrl, CXEditNumCntrlPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                     outObject, inPlaceholder);
}

void CXFloatEditCntrl::Initialize(UInt32 inIntegerDigits, UInt32 inDecimals, UInt8 inShowPlus, UInt8 inPadWithSpaces,
                                  SInt32 inMaxDistance, UInt8 inQuadratic, double inTimeOut) {
  CXEditNumCntrl::Initialize(inMaxDistance, inQuadratic, inTimeOut);
  mIntegerDigits = inIntegerDigits;
  mDecimals = inDecimals;
  mShowPlus = inShowPlus;
  mPadWithSpaces = inPadWithSpaces;
  mMaximum = mMinimum = mValue = 0.0;
  WriteValueText();
  mReentryGuard = 0;
}

SInt32 CXFloatEditCntrl::GetValue() { return cx_text::TruncateInto(mValue, INT32_MIN, INT32_MAX); }

void CXFloatEditCntrl::SetValue(SInt32 inValue, UInt8 inForce) { SetValue(static_cast<double>(inValue), inForce); }

void CXFloatEditCntrl::SetValue(double inValue, UInt8 inForce) {
  double target = inValue;
  if (std::isnan(target) || target < mMinimum) {
    target = mMinimum;
  } else if (target > mMaximum) {
    target = mMaximum;
  }
  if ((target == mValue && inForce == 0) || mReentryGuard != 0) return;
  mReentryGuard = 1;
  mValue = target;
  BroadcastValueMessage();
  WriteValueText();
  mReentryGuard = 0;
}

void CXFloatEditCntrl::WriteValueText() {
  if (HasMaxText() && mValue == mMaximum) {
    SetText(const_cast<unsigned char*>(MaxText()));
  } else if (HasMinText() && mValue == mMinimum) {
    SetText(const_cast<unsigned char*>(MinText()));
  } else {
    CDoubleStr255 text;
    text.Assign(mValue, mIntegerDigits, mDecimals, mShowPlus != 0, mPadWithSpaces != 0);
    SetText(static_cast<StringPtr>(text));
  }
}

void CXFloatEditCntrl::SetMinimum(double inMinimum) {
  if (std::isnan(inMinimum)) return;
  mMinimum = inMinimum;
  if (mMinimum > mValue) SetValue(mMinimum, 0);
}

void CXFloatEditCntrl::SetMaximum(double inMaximum) {
  if (std::isnan(inMaximum)) return;
  mMaximum = inMaximum;
  if (mMaximum < mValue) SetValue(mMaximum, 0);
}

void CXFloatEditCntrl::SetMinMax(double inMinimum, double inMaximum) {
  SetMinimum(inMinimum);
  SetMaximum(inMaximum);
}

void CXFloatEditCntrl::SetNumOfDecDigit(UInt32 inDecimals) {
  mDecimals = inDecimals;
  Invalidate();
}

void CXFloatEditCntrl::IncrementValue(float inIncrement) { SetValue(mValue + static_cast<double>(inIncrement), 0); }

void CXFloatEditCntrl::BroadcastValueMessage() {
  if (GetValueMessage() == 0) return;
  float value = static_cast<float>(mValue);
  BroadcastMessageToReceivers(GetValueMessage(), &value);
}

SInt32 CXFloatEditCntrl::SetLittleArrowsControl(ControlRef inArrows) {
  return InstallLittleArrows(inArrows, kCXFloatEditCntrlPropertyTag);
}

void CXFloatEditCntrl::StepLittleArrows(SInt64 inStep) {
  SetValue(mValue + static_cast<double>(inStep) * mIncrementFactor, 0);
}

void CXFloatEditCntrl::AdjustCurrentDistanceFromCntrlZero(CGPoint inPoint) {
  CXEditNumCntrl::AdjustCurrentDistanceFromCntrlZero(inPoint);
  if (mDecimals != 0) {
    SetIncrement(static_cast<float>(GetIncrement() / std::pow(10.0, static_cast<double>(std::min<UInt32>(mDecimals, 30)))));
  }
}

void CXFloatEditCntrl::RunEditDialog() {
  double value = mValue;
  if (CXFloatingNumericalTextInputDLG::ExecuteDialog(value, DialogPoint()) != 1) return;
  // One message for the confirmation: SetValue tells a change itself; an unchanged value is told here.
  const double before = mValue;
  SetValue(value, 0);
  if (mValue == before) BroadcastValueMessage();
}
