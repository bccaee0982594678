#include "GUI/Mixer/CXAudioInputWnd.h"

#include "AudioEngine/CAudioInput.h"
#include "ClassLib/LException.h"
#include "Core/Objects/CCommandHandler.h"
#include "GUI/Mixer/CXAudioInputGUI.h"
#include "GUI/Mixer/CXDocWindowParts.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {
constexpr SInt32 kDocumentOK = 201;
}

CXAudioInputWnd::CXAudioInputWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler)
    : CXDocWindow(inWindowName, inNibName, inHandler) {}

CXAudioInputWnd::~CXAudioInputWnd() {
  mInputSwitch.reset();
  mGainStrip.reset();
}

SInt32 CXAudioInputWnd::Initialize(CAudioInput* inInput) {
  return CXReportFailures(" CXAudioInputWnd::Initialize() FAILED", [&]() -> SInt32 {
    CXPutBackgroundImage(*this);
    ThrowIfNil_(inInput);
    ControlRef root = GetRootControl();
    auto gain = std::make_unique<CXAudioGeneratorGainCtrlGUI>();
    ThrowIfOSStatus_(gain->FinishCreate(root));
    mGainStrip = std::move(gain);
    ThrowIfOSStatus_(mGainStrip->SetManager(inInput));
    mInputSwitch = std::make_unique<CXAudioInputGUI>();
    ThrowIfOSStatus_(mInputSwitch->FinishCreate(root));
    mInputSwitch->SetManager(inInput);  // a refusal leaves the switch unbound
    ThrowIfNil_(inInput->GetAudioInputManager());
    return 0;
  });
}

Boolean CXAudioInputWnd::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.commandID != 'ok  ') return CXDocWindow::HandleCommand(inCommand);
  if (CCommandHandler* document = GetCommandHandler()) document->ObeyCommand(kDocumentOK, nullptr);
  return true;
}
