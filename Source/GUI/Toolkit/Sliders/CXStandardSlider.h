// The slider logic on a standard slider control, which draws and tracks itself: CXStandardSlider, a
// toolkit view that makes the control inside itself from its record (the effect panes' parameter
// sliders), and CXSliderController, a wrapper of a slider control that a nib already holds (the
// offline-effect sheet's dry/wet slider).
//
// While the user drags, the control's live-tracking procedure broadcasts the value asked for (a
// SliderValueMsg with step 0: (control value - minimum) / (maximum - minimum), 0 for an empty range) and
// leaves the slider's own value; the receiver sets it back, and the control's value becomes
// (maximum - minimum) x value + minimum, truncated. A value typed into the value field is set and broadcast
// at once. The control holds its slider at pointer size in the property "stSL"/"stSL" (the controller's
// "slCT"/"slCT"), taken away again when the slider goes.
//
// CXStandardSlider's record (creator "stSL", longs): "B002" initial control value 0, "B003" minimum 0,
// "B004" maximum 100, "B005" orientation 1, "B006" tick marks 11, "B007" live tracking 1, "B008" control
// size 0. Its control is wrapped by a CXControlWrapper that the slider owns.
#pragma once

#include <memory>

#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

enum : OSType {
  kCXStandardSliderKind = 'stSL',
  kCXSliderControllerKind = 'slCT',
  kCXStandardSliderValueTag = 'B002',
  kCXStandardSliderMinimumTag = 'B003',
  kCXStandardSliderMaximumTag = 'B004',
  kCXStandardSliderOrientationTag = 'B005',
  kCXStandardSliderTickMarksTag = 'B006',
  kCXStandardSliderLiveTrackingTag = 'B007',
  kCXStandardSliderControlSizeTag = 'B008',
};

struct CXStandardSliderPrms : CXViewPrms {
  SInt32 mInitialValue = 0;
  SInt32 mMinimum = 0;
  SInt32 mMaximum = 100;
  SInt32 mOrientation = 1;
  SInt32 mTickMarks = 11;
  SInt32 mLiveTracking = 1;
  SInt32 mControlSize = 0;
};

// What both sliders share over their control: the value set into the control and the broadcast of the
// value the control shows.
class CXControlSlider : public CXSlider {
public:
  // Held within 0 .. 1 (traced), then the control's value and the field follow. 0.
  SInt32 SetSliderNormValue(double inValue, const unsigned char* inText) override;
  // 4220 from the field: the typed value set and broadcast; the result that of SetSliderTableValue.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // The value the control shows, broadcast; 0 without a control.
  virtual SInt32 DoTrackAction(ControlPartCode inPart);
  // The value message with (value, its table value, 0) to the receivers; the slider's value stays. 0.
  virtual SInt32 BroadcastValue(double inNormValue);

protected:
  virtual ControlRef SliderControl() const = 0;
  virtual void SendValue(SliderValueMsg& ioMessage) = 0;
  // The object a control's property names (null without one).
  static CXControlSlider* FromControl(ControlRef inControl, OSType inCreator);
};

class CXStandardSlider : public CXView, public CXControlSlider {
public:
  explicit CXStandardSlider(HIViewRef inView);
  ~CXStandardSlider() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXStandardSliderPrms& inPrms);
  // Missing properties keep their defaults; a null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXStandardSliderPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXStandardSliderPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXStandardSlider** outObject, HIViewRef inPlaceholder);
  // The live-tracking procedure of the control.
  static void TrackAction(ControlRef inControl, ControlPartCode inPart);

  ControlKind GetKind() override { return ControlKind{kCXStandardSliderKind, kCXStandardSliderKind}; }

  // The value field in place of the window's control "Enct" (mode 0) or "flEc" (mode 1) with the ID.
  virtual SInt32 SetValueDisplay(SInt32 inMode, SInt32 inControlID);
  using CXSlider::SetValueDisplay;
  void AddListener(CReceiver* inReceiver) override { AddReceiver(inReceiver); }
  void SetValueMessage(SInt32 inMessage) override { CXView::SetValueMessage(inMessage); }
  SInt32 GetValueMessage() override { return CXView::GetValueMessage(); }
  using CXSlider::SetDescriptor;

  ControlRef GetSliderControl() const { return SliderControl(); }
  CXControlWrapper* GetControlWrapper() const { return mWrapper.get(); }
  const CXStandardSliderPrms* GetCreationPrms() const { return mPrms.get(); }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  ControlRef SliderControl() const override { return mWrapper != nullptr ? mWrapper->GetControlRef() : nullptr; }
  void SendValue(SliderValueMsg& ioMessage) override;

private:
  std::unique_ptr<CXStandardSliderPrms> mPrms;
  std::unique_ptr<CXControlWrapper> mWrapper;
  ControlActionUPP mTrackAction = nullptr;
};

class CXSliderController : public CXControlWrapper, public CXControlSlider {
public:
  explicit CXSliderController(ControlRef inControl);
  ~CXSliderController() override;

  static void TrackAction(ControlRef inControl, ControlPartCode inPart);

  // The value field in place of the control (null "nilP").
  virtual SInt32 SetValueDisplay(SInt32 inMode, ControlRef inControl);
  using CXSlider::SetValueDisplay;
  void AddListener(CReceiver* inReceiver) override { AddReceiver(inReceiver); }
  // The value message is the control's command ID.
  void SetValueMessage(SInt32 inMessage) override { SetControlCommandID(static_cast<UInt32>(inMessage)); }
  // A command from the control (attributes exactly 2) is taken and goes no further; others are left.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  using CXSlider::SetDescriptor;

protected:
  ControlRef SliderControl() const override { return GetControlRef(); }
  void SendValue(SliderValueMsg& ioMessage) override;

private:
  ControlActionUPP mTrackAction = nullptr;
};
