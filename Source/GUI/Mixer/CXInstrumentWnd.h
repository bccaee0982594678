// The window of a plug-in instrument document (window "CPlugInInstrumentDoc" of the nib "Instrument"): the
// background image ('cImg' 1000, behind its siblings), the instrument slot's strip (CXAudioEffectControlGUI,
// bound to the slot) and a gain strip made by Initialize and bound, by SetEffGainControlGUI, to the
// instrument the slot holds (the slot's command 140), so that it shows and sets the instrument's own gains
// and meters. "ok  " is taken and does nothing. Its strips go with it, the gain strip first. Main thread.
#pragma once

#include <memory>

#include "Application/Documents/CXDocWindow.h"

class CAudioEffectControl;
class CXAudioEffectControlGUI;
class CXAudioGeneratorGainCtrlGUI;

class CXInstrumentWnd : public CXDocWindow {
public:
  CXInstrumentWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler);
  ~CXInstrumentWnd() override;

  // The image, the gain strip's controls, the slot's strip bound to the slot (a refused binding ignored):
  // "nilP" for a null slot, else the failing step's code.
  virtual SInt32 Initialize(CAudioEffectControl* inSlot);
  // The gain strip bound to the slot's instrument: "nilP" for a null slot or without a gain strip, else
  // the slot's answer (-10245 when it holds no instrument).
  virtual SInt32 SetEffGainControlGUI(CAudioEffectControl* inSlot);
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  CXAudioEffectControlGUI* GetSlotStrip() const { return mSlotStrip.get(); }
  CXAudioGeneratorGainCtrlGUI* GetGainStrip() const { return mGainStrip.get(); }

private:
  std::unique_ptr<CXAudioEffectControlGUI> mSlotStrip;
  std::unique_ptr<CXAudioGeneratorGainCtrlGUI> mGainStrip;
};
