/*
 * Puts an instrument window together in two steps that must run in order: Initialize makes both
 * strips and binds the slot's, then SetEffGainControlGUI hands the gain strip to the slot. The
 * window keeps ownership of both strips throughout.
 */
#include "GUI/Mixer/CXInstrumentWnd.h"

#include "AudioEngine/CAudioEffectControl.h"
#include "ClassLib/LException.h"
#include "GUI/Mixer/CXAudioEffectControlGUI.h"
#include "GUI/Mixer/CXDocWindowParts.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"

CXInstrumentWnd::CXInstrumentWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler)
    : CXDocWindow(inWindowName, inNibName, inHandler) {}

CXInstrumentWnd::~CXInstrumentWnd() {
  // The explicit resets fix the order of destruction whatever order the members are declared in.
  mGainStrip.reset();
  mSlotStrip.reset();
}

SInt32 CXInstrumentWnd::Initialize(CAudioEffectControl* inSlot) {
  return CXReportFailures(" CXInstrumentWnd::Initialize() FAILED", [&]() -> SInt32 {
    CXPutBackgroundImage(*this);
    ThrowIfNil_(inSlot);
    ControlRef root = GetRootControl();
    mGainStrip = std::make_unique<CXAudioGeneratorGainCtrlGUI>();
    ThrowIfOSStatus_(mGainStrip->FinishCreate(root));
    mSlotStrip = std::make_unique<CXAudioEffectControlGUI>();
    ThrowIfOSStatus_(mSlotStrip->FinishCreate(root));
    mSlotStrip->SetManager(inSlot);  // a refusal leaves the strip unbound
    return 0;
  });
}

SInt32 CXInstrumentWnd::SetEffGainControlGUI(CAudioEffectControl* inSlot) {
  // The gain strip is null until Initialize has made it, so an earlier call ends here.
  if (inSlot == nullptr || mGainStrip == nullptr) return err_NilPointer;
  return inSlot->DoCommand(kAudioEffectCtrlCmd_SetManagerToEffGUI, mGainStrip.get());
}

Boolean CXInstrumentWnd::HandleCommand(const HICommandExtended& inCommand) {
  // Returning true marks the command as handled, so CXDocWindow does not get it.
  if (inCommand.commandID == 'ok  ') return true;
  return CXDocWindow::HandleCommand(inCommand);
}
