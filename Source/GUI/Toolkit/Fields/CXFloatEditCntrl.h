// The floating-point field: a numeric field over a double value with its own range (0 .. 0 until set) and
// a fixed-point text: a sign ("-", or "+" when shown), the integer part padded to its digits with "0" or
// spaces, "." and the decimals truncated ("+0.00" as constructed). A value is held in the range (not a
// number gives the minimum); a change is told to the receivers once, before the text changes, with a
// pointer to the value as a 32-bit float; a receiver that sets the value back meanwhile is ignored.
//
// A drag steps by the integer field's increment divided by 10 to the power of the decimals; the little
// arrows by their increment times the increment factor (0.1 unless set); the press buttons by whole units
// from the value truncated to a long. A double click opens the floating input dialog: a confirmed number is
// told once (changed or not); a text that is no number is refused and tells nothing.
#pragma once

#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"

enum : OSType { kCXFloatEditCntrlKind = 'flEc' };

struct CXFloatEditCntrlPrms : CXEditNumCntrlPrms {
  CXFloatEditCntrlPrms() = default;
  // Not transparent, reserved 0 and 0, the cursors 1517 and 1518.
  CXFloatEditCntrlPrms(SInt32 inValueMessage, ConstStr255Param inImageName, SInt32 inTextTraitsID, SInt32 inTextOffset,
                       SInt32 inEditingMode, SInt32 inImageKind)
      : CXEditNumCntrlPrms(inValueMessage, inImageName, inTextTraitsID, inTextOffset, inEditingMode, inImageKind, 0, 0,
                           0, kCXEditNumCursorAbove, kCXEditNumCursorBelow) {}
};

class CXFloatEditCntrl : public CXEditNumCntrl {
public:
  explicit CXFloatEditCntrl(HIViewRef inView);
  ~CXFloatEditCntrl() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXFloatEditCntrlPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXFloatEditCntrl** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXFloatEditCntrlKind, kCXFloatEditCntrlKind}; }

  // The format (integer digits, decimals, plus sign, padding with spaces) and the drag (maximum distance,
  // quadratic flag, time-out); the range and the value back to 0, the text of 0.
  virtual void Initialize(UInt32 inIntegerDigits, UInt32 inDecimals, UInt8 inShowPlus, UInt8 inPadWithSpaces,
                          SInt32 inMaxDistance, UInt8 inQuadratic, double inTimeOut);
  using CXEditNumCntrl::Initialize;

  // The value truncated to a long, held in the 32-bit range.
  SInt32 GetValue() override;
  void SetValue(SInt32 inValue, UInt8 inForce) override;
  void SetValue(double inValue, UInt8 inForce) override;
  double GetDoubleValue() override { return mValue; }
  // The range's ends; a value beyond one is set to it (no force); no redraw of their own.
  virtual void SetMinimum(double inMinimum);
  virtual void SetMaximum(double inMaximum);
  virtual void SetMinValue(double inMinimum) { SetMinimum(inMinimum); }
  virtual void SetMaxValue(double inMaximum) { SetMaximum(inMaximum); }
  virtual void SetMinMax(double inMinimum, double inMaximum);
  void SetMinimum(SInt32 inMinimum) override { SetMinimum(static_cast<double>(inMinimum)); }
  void SetMaximum(SInt32 inMaximum) override { SetMaximum(static_cast<double>(inMaximum)); }
  void SetMinValue(SInt32 inMinimum) override { SetMinimum(static_cast<double>(inMinimum)); }
  void SetMaxValue(SInt32 inMaximum) override { SetMaximum(static_cast<double>(inMaximum)); }
  void SetMinMax(SInt32 inMinimum, SInt32 inMaximum) override {
    SetMinMax(static_cast<double>(inMinimum), static_cast<double>(inMaximum));
  }
  double GetMinimumD() const { return mMinimum; }
  double GetMaximumD() const { return mMaximum; }
  // The decimals of the text from the next value change; the view redrawn.
  virtual void SetNumOfDecDigit(UInt32 inDecimals);
  virtual double GetIncrementFactor() { return mIncrementFactor; }
  virtual void SetIncrementFactor(double inFactor) { mIncrementFactor = inFactor; }
  void IncrementValue(float inIncrement) override;
  void BroadcastValueMessage() override;
  SInt32 SetLittleArrowsControl(ControlRef inArrows) override;
  void AdjustCurrentDistanceFromCntrlZero(CGPoint inPoint) override;

protected:
  void RunEditDialog() override;
  void StepLittleArrows(SInt64 inStep) override;
  void WriteValueText() override;

private:
  double mMaximum = 0.0;
  double mMinimum = 0.0;
  double mValue = 0.0;
  double mIncrementFactor = 0.1;
  UInt8 mReentryGuard = 0;
  UInt32 mIntegerDigits = 1;
  UInt32 mDecimals = 2;
  UInt8 mShowPlus = 1;
  UInt8 mPadWithSpaces = 0;
};
