/*
 * Builds an input document's window from three controllers bound to the same input, and routes its
 * menu commands. The routing is a free function taking window and chooser, so it depends on no
 * member of this class.
 */
#include "GUI/Mixer/CXAudioInputWnd.h"

#include "AudioEngine/CAudioInput.h"
#include "ClassLib/LException.h"
#include "Core/Objects/CCommandHandler.h"
#include "GUI/Mixer/CXAudioInputGUI.h"
#include "GUI/Mixer/CXAudioRoutingGUI.h"
#include "GUI/Mixer/CXDocWindowParts.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "System/MacErrors.h"

namespace {
constexpr SInt32 kDocumentOK = 201;
}

CXAudioInputWnd::CXAudioInputWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler)
    : CXDocWindow(inWindowName, inNibName, inHandler) {}

CXAudioInputWnd::~CXAudioInputWnd() {
  // Left to themselves the members would go in reverse order of declaration, the chooser first.
  // The resets fix the order, and run before the base window is destroyed.
  mInputSwitch.reset();
  mGainStrip.reset();
  mInputChooser.reset();
}

SInt32 CXAudioInputWnd::Initialize(CAudioInput* inInput) {
  return CXReportFailures(" CXAudioInputWnd::Initialize() FAILED", [&]() -> SInt32 {
    CXPutBackgroundImage(*this);
    ThrowIfNil_(inInput);
    ControlRef root = GetRootControl();
    CXMakeBoundStrip(mGainStrip, root, inInput, ECXBinding::Thrown);
    CXMakeInputSwitch(mInputSwitch, root, inInput);
    CXMakeInputChooser(mInputChooser, root, inInput);
    return 0;
  });
}

Boolean CXAudioInputWnd::HandleCommand(const HICommandExtended& inCommand) {
  return CXHandleInputWindowCommand(*this, mInputChooser.get(), inCommand);
}

Boolean CXHandleInputWindowCommand(CXDocWindow& inWindow, CXAudioInputManagerGUI* inChooser,
                                   const HICommandExtended& inCommand) {
  if (inCommand.commandID == 'ok  ') {
    if (CCommandHandler* document = inWindow.GetCommandHandler()) document->ObeyCommand(kDocumentOK, nullptr);
    // OK counts as handled even when there is no document to tell.
    return true;
  }
  // Any result other than eventNotHandledErr ends the search, an error code included.
  if (inChooser != nullptr && inChooser->ProcessCommand(inCommand) != eventNotHandledErr) return true;
  // The qualified name bypasses the virtual call. A virtual call would reach
  // CXAudioInputWnd::HandleCommand, which calls this function again without end.
  return inWindow.CXDocWindow::HandleCommand(inCommand);
}
