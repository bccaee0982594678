/*
 * Fills the two recorder windows from the engine object handed to Initialize and turns window
 * commands into document commands. The constructors make no strips, so the accessors give null
 * until Initialize has run. Initialize puts the background in first and then binds strip after
 * strip; a failure part-way ends the run, and the strips made up to then stay with the window
 * until its destructor.
 */
#include "GUI/Mixer/CXAudioRecorderWnds.h"

#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioMasterOutRec.h"
#include "ClassLib/LException.h"
#include "Core/Objects/CCommandHandler.h"
#include "GUI/Mixer/CXAudioGeneratorRecCtrlGUI.h"
#include "GUI/Mixer/CXAudioInputGUI.h"
#include "GUI/Mixer/CXAudioInputWnd.h"
#include "GUI/Mixer/CXAudioRecorderGUI.h"
#include "GUI/Mixer/CXAudioRoutingGUI.h"
#include "GUI/Mixer/CXDocWindowParts.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"

// ---- The input recorder ----

CXAudioInputRecDocWnd::CXAudioInputRecDocWnd(CFStringRef inWindowName, CFStringRef inNibName,
                                             CCommandHandler* inHandler)
    : CXDocWindow(inWindowName, inNibName, inHandler) {}

// The resets fix the order. Left to themselves the members would go in reverse order of
// declaration, the chooser first and the transport last.
CXAudioInputRecDocWnd::~CXAudioInputRecDocWnd() {
  mRecordTransport.reset();
  mRecordingStatus.reset();
  mInputSwitch.reset();
  mGainStrip.reset();
  mInputChooser.reset();
}

SInt32 CXAudioInputRecDocWnd::Initialize(CAudioInputRecorder* inRecorder) {
  return CXReportFailures(" CXAudioInputRecDocWnd::Initialize() FAILED", [&]() -> SInt32 {
    CXPutBackgroundImage(*this);
    ThrowIfNil_(inRecorder);
    ControlRef root = GetRootControl();
    CXMakeBoundStrip(mGainStrip, root, inRecorder, ECXBinding::Thrown);
    CXMakeBoundStrip(mRecordTransport, root, inRecorder, ECXBinding::Thrown);
    CXMakeBoundStrip(mRecordingStatus, root, inRecorder, ECXBinding::Ignored);
    // The input is asked for once the recorder's own strips stand, so a recorder without an input
    // fails here with gain, transport and status already made.
    CAudioInput* input = inRecorder->GetAudioInput();
    ThrowIfNil_(input);
    CXMakeInputSwitch(mInputSwitch, root, input);
    CXMakeInputChooser(mInputChooser, root, input);
    return 0;
  });
}

Boolean CXAudioInputRecDocWnd::HandleCommand(const HICommandExtended& inCommand) {
  return CXHandleInputWindowCommand(*this, mInputChooser.get(), inCommand);
}

// ---- The master output's recorder ----

CXAudioMasterOutRecDocWnd::CXAudioMasterOutRecDocWnd(CFStringRef inWindowName, CFStringRef inNibName,
                                                     CCommandHandler* inHandler)
    : CXDocWindow(inWindowName, inNibName, inHandler) {}

CXAudioMasterOutRecDocWnd::~CXAudioMasterOutRecDocWnd() {
  mRecorderSwitch.reset();
  mRecordTransport.reset();
  mRecordingStatus.reset();
}

SInt32 CXAudioMasterOutRecDocWnd::Initialize(CAudioMasterOutRec* inRecorder) {
  return CXReportFailures(" CXAudioMasterOutRecDocWnd::Initialize() FAILED", [&]() -> SInt32 {
    CXPutBackgroundImage(*this);
    ThrowIfNil_(inRecorder);
    ControlRef root = GetRootControl();
    CXMakeBoundStrip(mRecordTransport, root, inRecorder, ECXBinding::Thrown);
    CXMakeBoundStrip(mRecordingStatus, root, inRecorder, ECXBinding::Ignored);
    CXMakeInputSwitch(mRecorderSwitch, root, inRecorder);
    return 0;
  });
}

Boolean CXAudioMasterOutRecDocWnd::HandleCommand(const HICommandExtended& inCommand) {
  // The command is four characters, two letters and two blanks; other commands go to the base
  // window.
  if (inCommand.commandID != 'ok  ') return CXDocWindow::HandleCommand(inCommand);
  if (CCommandHandler* document = GetCommandHandler()) {
    // The file is finished before the document is told to hide the window.
    document->ObeyCommand(kMasterOutRecWndCmd_NextFile, nullptr);
    document->ObeyCommand(kMasterOutRecWndCmd_ShowHide, nullptr);
  }
  // Claimed even when no document is there to obey.
  return true;
}

// Hides directly instead of sending the show/hide command, so the window goes away even without a
// document. The base window's Close is not called.
void CXAudioMasterOutRecDocWnd::Close() {
  if (CCommandHandler* document = GetCommandHandler()) document->ObeyCommand(kMasterOutRecWndCmd_NextFile, nullptr);
  Hide();
}
