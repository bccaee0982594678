// The controller of one audio generator's strip: a GUI of the generator (its manager) that points to up
// to nine controls of the strip's window (two level meters, two clip lights, two peak readouts, two gain
// sliders and an on/off button, each of which may be absent), shows the generator's notifications on
// them, and offers the left/right slider coupling every gain strip uses. It owns none of the controls.
// Views of other windows (waveforms, effect panes, tables) derive from it only to be bound to a generator,
// and so do the clip light and the peak readout, which are GUIs of their source themselves.
//
// Notifications (ListenFromManager): 101 (VMeterMsg) the meters and clip lights; 104 / 105 (a linear
// float gain) the left / right slider in dB; 108 (one byte) the button, shown without a broadcast; 113,
// 114 and 115 both gains read back from the generator; 119 every meter peak, readout and clip light off.
// Every other message is ignored. Main thread only: the generator publishes its levels on the time poll.
#pragma once

#include "Core/Objects/CManagerGUI.h"
#include "System/MacTypes.h"

class CAudioGenerator;
class CXControl;
class CXMessageSlider;
class CXVMeter;
class CXVMeterPeak;
class CXVMeterPeakValue;
struct VMeterMsg;

enum : SInt32 {
  kAudioGenMsg_ProjectDataRead = 114,     // the generator's state was read from a document's project data
  kAudioGenCmd_TurnOffVMeterPeaks = 119,  // a clip light or readout was clicked: all of the generator's go off
};

// The modifier bits the slider coupling reads.
enum : UInt32 { kAudioGenGUIShiftKey = 0x0200, kAudioGenGUIOptionKey = 0x0800 };

// The decibel table of the gain strips' sliders and meters: 8 entries spread evenly over 0 .. 1.
inline constexpr double kAudioGenGUIGainTable[] = {-96.0, -48.0, -24.0, -12.0, -6.0, -3.0, 0.0, 6.0};
inline constexpr UInt32 kAudioGenGUIGainTableCount = 8;

// Program-wide: whether moving one gain slider moves the other too (1 at start; the general preferences
// set it when they load).
extern UInt8 gLinkLRSlidersCntrlsFlag;

class CAudioGeneratorGUI : public CManagerGUI {
public:
  // The nine controls absent.
  CAudioGeneratorGUI();
  // Unregisters from the generator (the manager part); the controls are not touched.
  ~CAudioGeneratorGUI() override;

  // Pairs are left, right; either may be null.
  virtual void SetVMeterGUIs(CXVMeter* inLeft, CXVMeter* inRight);
  virtual void SetVMeterPeakGUIs(CXVMeterPeak* inLeft, CXVMeterPeak* inRight);
  virtual void SetVMeterPeakValueGUIs(CXVMeterPeakValue* inLeft, CXVMeterPeakValue* inRight);
  // The left slider gets value message 104, start-of-drag 102 and end-of-drag 106, the right one 105, 103
  // and 107; with a generator bound, each shows its channel's gain in dB.
  virtual void SetGainSliderGUIs(CXMessageSlider* inLeft, CXMessageSlider* inRight);
  // The button gets value message 108.
  virtual void SetOnOffBtnGUI(CXControl* inButton);
  // The scale table (count entries) of each present level meter.
  virtual void SetVMeterGUIsTable(const double* inTable, UInt32 inCount);
  // Whether the button exists and its value is above 0.
  virtual Boolean IsTurnedON();
  // Each meter gets its channel's level and reset flag; a clip light is turned on by a peak count of 1 or
  // more and never off here. A null record does nothing. 0.
  virtual SInt16 DoSetVMeterValue(const VMeterMsg* inLevels);
  // Each meter's readout and each clip light off. 0.
  virtual SInt16 DoTurnOFFVMeterPeak();
  // Channel code 0 the left slider, 1 the right, 2 both, any other nothing; absent sliders skipped. 0.
  virtual SInt16 DoSetGainSliderNormValue(float inNormValue, UInt16 inChannel);
  virtual SInt16 DoSetGainSliderdBValue(float indBValue, UInt16 inChannel);
  // The button shows the state without telling its receivers. 0.
  virtual SInt16 DoTurnOn(UInt8 inOn);
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  static void SetLinkLRSlidersCntrlsFlag(UInt8 inFlag) { gLinkLRSlidersCntrlsFlag = inFlag; }
  static UInt8 GetLinkLRSlidersCntrlsFlag() { return gLinkLRSlidersCntrlsFlag; }
  // The other slider's new position when one moves from inOld to inNew and the other is at inOther: the
  // same ratio ((n - o) / o + 1) x s; from 0, n when the other is at 0 too, else (n + 1) x s; held in 0 .. 1
  // (not a number gives 0).
  static double GetSlaveSliderValue(double inNew, double inOld, double inOther);
  // Exactly one of: the link flag is set, Shift is held (in the event being handled).
  static Boolean MustSetAlsoOtherChannelGain();

  // The bound generator; null when none is bound (or the manager is not a generator).
  CAudioGenerator* GetAudioGenerator() const;
  CXVMeter* GetLeftVMeter() const { return mLeftVMeter; }
  CXVMeter* GetRightVMeter() const { return mRightVMeter; }
  CXVMeterPeak* GetLeftVMeterPeak() const { return mLeftVMeterPeak; }
  CXVMeterPeak* GetRightVMeterPeak() const { return mRightVMeterPeak; }
  CXVMeterPeakValue* GetLeftVMeterPeakValue() const { return mLeftVMeterPeakValue; }
  CXVMeterPeakValue* GetRightVMeterPeakValue() const { return mRightVMeterPeakValue; }
  CXMessageSlider* GetLeftGainSlider() const { return mLeftGainSlider; }
  CXMessageSlider* GetRightGainSlider() const { return mRightGainSlider; }
  CXControl* GetOnOffButton() const { return mOnOffButton; }

protected:
  // Each present slider shows its channel's gain in dB (nothing without a generator).
  void ShowChannelGains();

  CXVMeter* mLeftVMeter = nullptr;
  CXVMeter* mRightVMeter = nullptr;
  CXVMeterPeak* mLeftVMeterPeak = nullptr;
  CXVMeterPeak* mRightVMeterPeak = nullptr;
  CXVMeterPeakValue* mLeftVMeterPeakValue = nullptr;
  CXVMeterPeakValue* mRightVMeterPeakValue = nullptr;
  CXMessageSlider* mLeftGainSlider = nullptr;
  CXMessageSlider* mRightGainSlider = nullptr;
  CXControl* mOnOffButton = nullptr;
};
