/*
 * Connects one toggle to a generator's on/off command: FinishCreate makes the toggle, and its
 * message comes back to the listener, which sends the state on.
 */
#include "GUI/Mixer/CXAudioInputGUI.h"

#include "AudioEngine/CAudioGenerator.h"
#include "ClassLib/LException.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"

CXAudioInputGUI::CXAudioInputGUI() = default;

CXAudioInputGUI::~CXAudioInputGUI() { SetManager(nullptr); }

SInt32 CXAudioInputGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXAudioInputGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    CXToggleButton* toggle = CXMakePaneToggle(inRoot, kCXAudioInputSwitchID, this);
    ThrowIfNil_(toggle);
    SetOnOffBtnGUI(toggle);
    return 0;
  });
}

SInt16 CXAudioInputGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kAudioGenCmd_TurnOn) return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
  CAudioGenerator* generator = GetAudioGenerator();
  // The message is consumed even when nothing can be sent.
  if (generator == nullptr || mOnOffButton == nullptr) return 0;
  // The command receives the flag by address, so its width matters: the generator reads one byte.
  UInt8 on = IsTurnedON() ? 1 : 0;
  generator->DoCommand(GetGUIID(), kAudioGenCmd_TurnOn, &on, true, false);
  return 0;
}
