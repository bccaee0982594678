// The slider control the program's drawn sliders derive from: the slider logic on a toolkit control, with
// optional steps (numbered 1 to n), a default value, the elastic (spring-back) mode and start-drag and
// end-drag messages. It draws nothing itself; its subclasses track the mouse and call the three phases of
// a gesture: StartMoving at mouse down, MoveSlider with the value under the mouse, StopMoving at mouse up.
//
// MoveSlider never stores a continuous value: it broadcasts the value message with (value, its table
// value, 0) and the receiver sets the value back. A stepped slider asks for the value of the step under
// the mouse (with its number) and only when the step changes; within the present step the value is stored
// quietly. 2399 answers a move that asks for nothing.
//
// Mouse down broadcasts the start-drag message (null parameter, when not 0), and with the command key the
// value message with the default value. Mouse up broadcasts the end-drag message, then an elastic slider
// springs back to its default: with the program-wide flag clear only when the control key is held, with it
// set unless the control key is held.
//
// The record's elastic flag travels as "B003" (a long; in a nib the 1-byte property of creator "MsgS").
#pragma once

#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

enum : OSType { kCXMessageSliderKind = 'MsgS', kCXMessageSliderElasticTag = 'B003' };

// The modifier bits the gesture reads.
enum : UInt32 { kCXSliderCommandKey = 0x0100, kCXSliderControlKey = 0x1000 };

struct CXMessageSliderPrms : CXViewPrms {
  SInt32 mElastic = 0;
};

// Program-wide: whether an elastic slider springs back unless the control key is held (set) or only when
// it is held (clear). The editor preferences set it when they load.
extern UInt8 gCXMessageSliderUseModKeyToFreeFlag;

class CXMessageSlider : public CXControl, public CXSlider {
public:
  explicit CXMessageSlider(HIViewRef inView);
  ~CXMessageSlider() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXMessageSliderPrms& inPrms);
  // A null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXMessageSliderPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXMessageSliderPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXMessageSlider** outObject, HIViewRef inPlaceholder);
  static void SetModKeyFlag(UInt8 inFlag) { gCXMessageSliderUseModKeyToFreeFlag = inFlag; }
  static UInt8 GetModKeyFlag() { return gCXMessageSliderUseModKeyToFreeFlag; }

  ControlKind GetKind() override { return ControlKind{kCXMessageSliderKind, kCXMessageSliderKind}; }

  // The value field made in place of the window's control "Enct" (mode 0) or "flEc" (mode 1) with the
  // ID, under the slider's superview: ID 0 does nothing, mode 2 makes none, any other mode 2397, a control
  // not found or a field not made "nilP".
  virtual SInt32 SetValueDisplay(SInt32 inMode, SInt32 inControlID);
  using CXSlider::SetValueDisplay;
  virtual void SetStartDragValueMessage(SInt32 inMessage) { mStartDragMessage = inMessage; }
  virtual void SetEndDragValueMessage(SInt32 inMessage) { mEndDragMessage = inMessage; }
  virtual void SetDefaultNormValue(double inValue);
  virtual void SetDefaultTableValue(double inValue);
  // 4220 from the field: the typed value asked for; a value that moves nothing is shown again.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  void AddListener(CReceiver* inReceiver) override { AddReceiver(inReceiver); }
  // Held within 0 .. 1 (traced); an equal value does nothing; a continuous slider, or a stepped one whose
  // step changed, is refreshed and its field shows the value.
  SInt32 SetSliderNormValue(double inValue, const unsigned char* inText) override;
  virtual UInt16 GetStepsCount() { return mStepsCount; }
  // Refreshes the slider when the count changed.
  virtual void SetStepsCount(UInt16 inCount);
  virtual UInt32 GetSliderStepValue();
  // -3026 on a continuous slider; a step above the count taken as the count.
  virtual SInt32 SetSliderStepValue(UInt32 inStep, const unsigned char* inText);
  // The normalised value of the step; 0 on a continuous slider or one of a single step.
  virtual double ConvertStepValue(UInt32 inStep);
  virtual void SetElastic(UInt8 inElastic) { mElastic = inElastic; }
  virtual UInt8 IsElastic() { return mElastic; }
  virtual SInt32 StartMoving(UInt32 inModifiers);
  virtual SInt32 MoveSlider(double inValue);
  virtual SInt32 StopMoving(UInt32 inModifiers);
  // Marks the view as needing display; the subclasses move their knob or picture here.
  virtual void RefreshSlider();
  // The step of the value (0 on a continuous slider).
  UInt32 NormToStepValue(double inValue) const;

  void SetValueMessage(SInt32 inMessage) override { CXView::SetValueMessage(inMessage); }
  SInt32 GetValueMessage() override { return CXView::GetValueMessage(); }
  using CXSlider::SetDescriptor;
  double GetDefaultNormValue() const { return mDefaultNormValue; }
  SInt32 GetStartDragValueMessage() const { return mStartDragMessage; }
  SInt32 GetEndDragValueMessage() const { return mEndDragMessage; }

  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  SInt32 FinishCreate(ControlRef) override { return 0; }
  // The value message with the value asked for.
  void BroadcastAsked(double inNormValue, UInt32 inStep);

private:
  double mDefaultNormValue = 0.0;
  SInt32 mStartDragMessage = 0;
  SInt32 mEndDragMessage = 0;
  UInt8 mElastic = 0;
  UInt16 mStepsCount = 0;
};
