// The level bar: two bundle images, the lit bar and the unlit bar, of which the lit one shows as much as
// the level, the normalised position of the source's level on the meter's scale (its table of decibel
// values). A level above the present one shows at once; on the 30 Hz time poll the bar falls back with an
// accelerating decay: every 4 ticks or more the level is multiplied by the time constant (0.975) less
// 1/500 per tick since the attack, and below 0.0001 it is 0 and stays. A bar may feed a peak readout
// (CXVMeterPeakValue, not owned), which then shares its scale.
//
// Vertical bars are lit from the bottom, horizontal ones from the left; both images are drawn scaled to
// the bounds, and an image that is missing is not drawn. Amplitudes that are not above 0 (not a number
// included) count as silence, and the bar tops out at the scale's end. Main thread only.
//
// Record "C001" lit image name, "C002" unlit image name ('pstr' 256), "C003" vertical ('bool' 1), "C004"
// image kind ('long'); in a nib the properties of creator "Vmtr" with the same tags.
#pragma once

#include "Core/Display/CTableValueUser.h"
#include "Core/Progress/CTimePollReceiver.h"
#include "GUI/Toolkit/Meters/CXMeterImages.h"
#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

class CXVMeterPeakValue;

enum : OSType {
  kCXVMeterKind = 'Vmtr',
  kCXVMeterLitImageTag = 'C001',
  kCXVMeterUnlitImageTag = 'C002',
  kCXVMeterVerticalTag = 'C003',
  kCXVMeterImageKindTag = 'C004',
};

struct CXVMeterPrms : CXViewPrms {
  Str255 mLitName = {0};
  Str255 mUnlitName = {0};
  UInt8 mVertical = 1;
  SInt32 mImageKind = 0;
};

class CXVMeter : public CXControl, public CTableValueUser, public CTimePollReceiver {
public:
  explicit CXVMeter(HIViewRef inView);
  // Releases both images.
  ~CXVMeter() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXVMeterPrms& inPrms);
  // A null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXVMeterPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXVMeterPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXVMeter** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXVMeterKind, kCXVMeterKind}; }

  // Both present images released, both named ones loaded (an image that fails stays empty while the
  // other still loads), the view redrawn; the first failure's code, else 0.
  virtual SInt32 SetGraphics(ConstStr255Param inLitName, ConstStr255Param inUnlitName, SInt32 inKind);
  virtual SInt32 SetGraphics(CFStringRef inLitName, CFStringRef inUnlitName, SInt32 inKind);
  // With the discharge flag and a level above 0 the bar drops to 0; otherwise a level above the present
  // one is taken at once and starts a new decay. The readout hears the level in every case.
  virtual void SetVMeterValue(float inAmplitude, UInt8 inDischarge);
  virtual void DischargeVMeters() { mDischargeRequest = 1; }
  virtual void SetMinVMeterValue(float inValue) { mMinimumLevel = inValue; }
  virtual void SetVMeterTimeConstant(float inValue) { mTimeConstant = inValue; }
  // The readout that follows the bar (null detaches it).
  virtual void SetPeakTextCntrl(CXVMeterPeakValue* inReadout) { mReadout = inReadout; }
  // The readout's release time; -10245 without a readout.
  virtual SInt32 SetPeakTextCntrlRelTime(SInt32 inTicks);
  // The readout back to the scale's minimum; nothing without one.
  virtual void TurnOFFVMeterPeak();
  void DoTimePoll(EventRecord* inEvent) override;
  // The readout takes a copy of the bar's table.
  SInt16 SetTableSelf() override;

  float GetVMeterValue() const { return mLevel; }
  bool IsVertical() const { return mVertical != 0; }
  void SetVertical(bool inVertical);
  CXVMeterPeakValue* GetPeakTextCntrl() const { return mReadout; }
  bool HasLitImage() const { return mImages.Lit() != nullptr; }
  bool HasUnlitImage() const { return mImages.Unlit() != nullptr; }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  CXMeterImages mImages;
  CXVMeterPeakValue* mReadout = nullptr;
  UInt8 mVertical = 1;
  float mLevel = 0.0f;
  UInt8 mDischargeRequest = 0;
  float mMinimumLevel = 0.0001f;
  float mTimeConstant = 0.975f;
  UInt32 mAttackTick = 0;
  UInt32 mLastDecayTick = 0;
};
