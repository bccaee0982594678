/*
 * Turns clicks on record, pause, stop and add-marker buttons into transport commands. FinishCreate
 * gives each button its command as value message; the record message is then decided here from
 * both toggles, while the others go to the base class. DoPause changes the record button without
 * letting that change act as a click.
 */
#include "GUI/Mixer/CXAudioGeneratorRecCtrlGUI.h"

#include "AudioEngine/CTransportUser.h"
#include "ClassLib/LException.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {

// The button of the placeholder with its message (null without the placeholder).
template <class TButton>
TButton* WithMessage(TButton* inButton, SInt32 inMessage) {
  if (inButton != nullptr) inButton->SetValueMessage(inMessage);
  return inButton;
}

}  // namespace

CXAudioGeneratorRecCtrlGUI::CXAudioGeneratorRecCtrlGUI() = default;

CXAudioGeneratorRecCtrlGUI::~CXAudioGeneratorRecCtrlGUI() { SetManager(nullptr); }

SInt32 CXAudioGeneratorRecCtrlGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures(" CXAudioGeneratorRecCtrlGUI::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    SetPauseButton(WithMessage(CXMakePaneToggle(inRoot, kCXRecCtrlPauseID, this), kTransportCmd_Pause));
    SetRecordButton(WithMessage(CXMakePaneToggle(inRoot, kCXRecCtrlRecordID, this), kTransportCmd_Record));
    SetStopButton(WithMessage(CXMakePaneButton(inRoot, kCXRecCtrlStopID, this), kTransportCmd_Stop));
    mAddMarkerButton =
        WithMessage(CXMakePaneButton(inRoot, kCXRecCtrlAddMarkerID, this), SInt32{kTransportGUIMsg_AddMarker});
    return 0;
  });
}

SInt16 CXAudioGeneratorRecCtrlGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kTransportCmd_Record) return CXTransportUserGUI::ListenToMessageFromController(inMessage, ioParam);
  // Without a transport the record message is consumed and does not reach the base class.
  if (GetTransportUser() == nullptr) return 0;
  // A missing parameter counts as released, as does any value other than 1.
  const bool pressed = ioParam != nullptr && *static_cast<const SInt32*>(ioParam) == 1;
  const bool paused = IsOn(mPauseButton);
  if (pressed) {
    if (!paused) SendCommand(kTransportCmd_Record, nullptr, true);
  } else {
    SendCommand(paused ? kTransportCmd_Record : kTransportCmd_Stop, nullptr, true);
  }
  return 0;
}

SInt16 CXAudioGeneratorRecCtrlGUI::DoPause() {
  {
    // The scope ends before the base class's pause runs, so just the lighting of the button is
    // quiet.
    const QuietScope quiet(*this);
    Show(mRecordButton, 1);
  }
  return CXTransportUserGUI::DoPause();
}
