// One strip of the sends mixer: a dry strip ('msFV') bound to one slot of the chain, with the meter
// monitor buttons A ('tBtn' 1105: the slot meters its effect's input, flag 0) and B ('tBtn' 1114: its
// output, flag 1), its label ('TxCT' 1600: "EFF" and the slot number) and the slot's own strip
// (CXAudioEffectControlGUI) over the same template's controls, its on/off toggle ('tBtn' 2000) and edit
// button ('cBtn' 2003) included. Binding the strip to the chain binds nothing; Initialize binds the
// meters and the slot's strip to the slot. Main thread only.
#pragma once

#include <memory>

#include "GUI/Mixer/CXMixerDryComponentGUI.h"

class CXAudioEffectControlGUI;
class CXTextControl;

enum : SInt32 {
  kCXSerialMonitorA = 1105,
  kCXSerialMonitorB = 1114,
  kCXSerialLabel = 1600,
  kCXSerialSlotMenuItem = 2004,
};
enum : OSType { kCXSerialMixerEffCompKind = 'msFV' };

class CXSerialMixerEffCompGUI : public CXMixerDryComponentGUI {
public:
  explicit CXSerialMixerEffCompGUI(HIViewRef inView);
  ~CXSerialMixerEffCompGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXSerialMixerEffCompKind, kCXSerialMixerEffCompKind}; }

  // The dry strip's controls, then the monitor buttons, the label and the slot's strip. "nilP" for a
  // null template.
  SInt32 FinishCreate(ControlRef inTemplate) override;
  // The slot (1 to n) as the component, the meters and the slot's strip bound to it, the sliders at the
  // gains (dB, no message), the monitor buttons by the flag, the label shown. "nilP" without a chain.
  virtual SInt32 Initialize(SInt32 inSlot, ConstStr255Param inLabel, float inLeftdB, float inRightdB,
                            SInt16 inFirstMonitor);
  // 1 lights A and clears B; any other value lights B. -10245 without both buttons.
  virtual SInt16 DoSetMonitorBtns(SInt16 inFirstMonitor);
  // Nothing: Initialize binds the strip's parts.
  SInt16 SetManagerSelf() override { return 0; }

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXToggleButton* GetMonitorA() const { return mMonitorA; }
  CXToggleButton* GetMonitorB() const { return mMonitorB; }
  CXTextControl* GetLabel() const { return mLabel; }
  CXAudioEffectControlGUI* GetEffectStrip() const { return mEffectStrip.get(); }

private:
  CXToggleButton* mMonitorB = nullptr;  // views of the strip
  CXToggleButton* mMonitorA = nullptr;
  CXTextControl* mLabel = nullptr;
  std::unique_ptr<CXAudioEffectControlGUI> mEffectStrip;
};
