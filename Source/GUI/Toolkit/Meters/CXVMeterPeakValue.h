// The peak readout: a small floating field (its subview, over the whole bounds) that shows the highest
// level of the recent past in the meter's scale (decibels in the program's windows, "-INF" at the scale's
// bottom). The level bar it is attached to hands it every level it shows; a new maximum shows at once and
// is held for the release time (180 ticks unless set), after which the readout follows the level at the
// next poll. A negative release time, or the program-wide keep flag, hold the maximum until it is reset.
// A click on the readout (or on its field, message 4722) resets it to the scale's bottom and sends command
// 119 to the source, which clears every light and readout of all its strips. It is a GUI of its source
// itself (CAudioGeneratorGUI) and a receiver of the time poll. Main thread only.
//
// Record "C001" the field's image name (a Str255 travelling as type 'long' of 256 bytes), "C002" its
// text-style ID, "C003" its text offset, "C004" a value kept and not used, "C005" its image kind ('long');
// in a nib the properties of creator "VmpV" with the same tags.
#pragma once

#include <memory>

#include "Core/Display/CTableValueUser.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

class CXFloatEditCntrl;

enum : OSType {
  kCXVMeterPeakValueKind = 'VmpV',
  kCXVMeterPeakValueImageTag = 'C001',
  kCXVMeterPeakValueTextTraitsTag = 'C002',
  kCXVMeterPeakValueTextOffsetTag = 'C003',
  kCXVMeterPeakValueFourthTag = 'C004',
  kCXVMeterPeakValueImageKindTag = 'C005',
};

struct CXVMeterPeakValuePrms : CXViewPrms {
  CXVMeterPeakValuePrms() = default;
  // Value message 0, no descriptor, font ID 0, justification 1.
  CXVMeterPeakValuePrms(ConstStr255Param inImageName, SInt32 inTextTraitsID, SInt32 inTextOffset, SInt32 inImageKind,
                        SInt32 inFourth);

  Str255 mImageName = {0};
  SInt32 mTextTraitsID = 0;
  SInt32 mTextOffset = 0;
  SInt32 mFourth = 0;
  SInt32 mImageKind = 0;
};

// Program-wide: while set, clip lights and peak readouts hold until they are reset (0 at start; the
// general preferences set it).
extern UInt8 gCXVMeterPeakKeepValueFlag;

class CXVMeterPeakValue : public CXControl, public CTableValueUser, public CAudioGeneratorGUI {
public:
  explicit CXVMeterPeakValue(HIViewRef inView);
  ~CXVMeterPeakValue() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXVMeterPeakValuePrms& inPrms);
  // A null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXVMeterPeakValuePrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXVMeterPeakValuePrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXVMeterPeakValue** outObject, HIViewRef inPlaceholder);
  static void SetKeepValueOnPeak(UInt8 inFlag) { gCXVMeterPeakKeepValueFlag = inFlag; }
  static UInt8 GetKeepValueOnPeak() { return gCXVMeterPeakKeepValueFlag; }

  ControlKind GetKind() override { return ControlKind{kCXVMeterPeakValueKind, kCXVMeterPeakValueKind}; }

  virtual void SetReleaseTime(SInt32 inTicks) { mReleaseTime = inTicks; }
  // The level (0 .. 1 on the scale) as the bar shows it.
  virtual void SetVMeterValue(float inNormLevel);
  // The field shows the scale's bottom.
  virtual void TurnOFFVMeterPeak();
  // TurnOFFVMeterPeak, then command 119 to the source.
  virtual void DoClickAction();
  // 4722 from the field is a click; everything else goes to the time-poll handling.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  void DoTimePoll(EventRecord* inEvent) override;
  // The field's range becomes the scale's ends and it shows the bottom.
  SInt16 SetTableSelf() override;
  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;

  CXFloatEditCntrl* GetField() const { return mField; }
  // What the field shows (the scale's value; 0 without a field).
  double GetShownValue() const;
  double GetLastValue() const { return mLastValue; }
  SInt32 GetReleaseTime() const { return mReleaseTime; }
  const CXVMeterPeakValuePrms* GetPrms() const { return mPrms.get(); }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

private:
  // The field shows the value without telling anyone; the view redrawn.
  void Show(double inValue);

  std::unique_ptr<CXVMeterPeakValuePrms> mPrms;
  CXFloatEditCntrl* mField = nullptr;  // a subview: the view's for its life
  UInt32 mHeldSince = 0;
  SInt32 mReleaseTime = 180;
  double mLastValue = 0.0;
};
