// The milliseconds field: an integer number of milliseconds shown in one of three display modes, 0 the
// plain number, 1 seconds with three decimals ("3723.004"), 2 a clock time ("01:02:03:004"; negative
// values show zeros); 2 as constructed. The maximum and minimum texts come first, as in every numeric
// field; a display mode outside 0 to 2 keeps the text as it is. A double click opens, by display mode, the
// integer dialog (0), the floating dialog on seconds (1) or the time dialog (2).
#pragma once

#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"

enum : OSType { kCXMultiEditNumCntrlKind = 'cMec' };

enum : SInt16 { kCXMultiShowsNumber = 0, kCXMultiShowsSeconds = 1, kCXMultiShowsClock = 2 };

typedef CXEditNumCntrlPrms CXMultiEditNumCntrlPrms;

class CXMultiEditNumCntrl : public CXEditNumCntrl {
public:
  explicit CXMultiEditNumCntrl(HIViewRef inView);
  ~CXMultiEditNumCntrl() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXMultiEditNumCntrlPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXMultiEditNumCntrl** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXMultiEditNumCntrlKind, kCXMultiEditNumCntrlKind}; }

  // Another mode is stored; modes 0 to 2 rewrite the text in it.
  virtual void SetDisplayMode(SInt16 inMode);
  virtual SInt16 GetDisplayMode() { return mDisplayMode; }

protected:
  void RunEditDialog() override;
  void WriteValueText() override;

private:
  SInt16 mDisplayMode = kCXMultiShowsClock;
};
