// The on/off switch of a live input, a recorder's input or a recorder ('tBtn' 10301 under a window's
// root): a strip controller of the generator whose toggle (value message 108) sends the generator its
// command 108 with the switch's state, the other GUIs told and this one not. Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "Toolbox/Controls.h"

enum : SInt32 { kCXAudioInputSwitchID = 10301 };

class CXAudioInputGUI : public CAudioGeneratorGUI {
public:
  CXAudioInputGUI();
  ~CXAudioInputGUI() override;

  // The toggle made in place of its placeholder and heard: "nilP" for a null root or without the toggle.
  virtual SInt32 FinishCreate(ControlRef inRoot);
  // 108: the generator's 108 with the switch's state (nothing without a generator); 0. The rest goes on.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
};
