// The clip light: a lit and an unlit bundle image. The source's GUI controller turns it on when the
// source clipped; it goes out by itself once more than its release time (60 ticks unless set) has passed
// since it was last turned on, or when clicked: a click turns it off and sends command 119 to the source,
// which hands it to every GUI of that source, so that one click clears every light and readout of all its
// strips. A release time of 0 or less, or the program-wide keep flag (CXVMeterPeakValue's
// SetKeepValueOnPeak), keep it lit until it is clicked or turned off. It is a GUI of its source itself
// (CAudioGeneratorGUI) and a receiver of the time poll. Main thread only.
//
// Record "C001" lit image name, "C002" unlit image name ('pstr' 256), "C003" image kind ('long'); in a
// nib the properties of creator "VmtP" with the same tags.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Meters/CXMeterImages.h"
#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

enum : OSType {
  kCXVMeterPeakKind = 'VmtP',
  kCXVMeterPeakLitImageTag = 'C001',
  kCXVMeterPeakUnlitImageTag = 'C002',
  kCXVMeterPeakImageKindTag = 'C003',
};

struct CXVMeterPeakPrms : CXViewPrms {
  Str255 mLitName = {0};
  Str255 mUnlitName = {0};
  SInt32 mImageKind = 0;
};

class CXVMeterPeak : public CXControl, public CAudioGeneratorGUI {
public:
  explicit CXVMeterPeak(HIViewRef inView);
  ~CXVMeterPeak() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXVMeterPeakPrms& inPrms);
  // A null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXVMeterPeakPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXVMeterPeakPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXVMeterPeak** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXVMeterPeakKind, kCXVMeterPeakKind}; }

  // As the level bar's: both loaded, a failed one left empty, the first failure's code.
  virtual SInt32 SetGraphics(CFStringRef inLitName, CFStringRef inUnlitName, SInt32 inKind);
  virtual SInt32 SetGraphics(ConstStr255Param inLitName, ConstStr255Param inUnlitName, SInt32 inKind);
  virtual void SetReleaseTime(SInt32 inTicks) { mReleaseTime = inTicks; }
  // On records the tick (also when already lit); a change of state redraws the light.
  virtual void SetVMeterPeakOnOff(UInt8 inOn);
  // Whether it is still lit; one whose release time has run out goes off here.
  virtual Boolean IsVMeterPeakStillOn();
  void DoTimePoll(EventRecord* inEvent) override;
  // Off, and command 119 to the source. 0.
  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;

  bool IsLit() const { return mLit != 0; }
  SInt32 GetReleaseTime() const { return mReleaseTime; }
  bool HasLitImage() const { return mImages.Lit() != nullptr; }
  bool HasUnlitImage() const { return mImages.Unlit() != nullptr; }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  CXMeterImages mImages;
  UInt8 mLit = 0;
  UInt32 mLitSince = 0;
  SInt32 mReleaseTime = 60;
};
