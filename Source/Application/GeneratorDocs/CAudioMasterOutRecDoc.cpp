/*
 * Keeps a recorder on the master output in a document that is hidden and shown rather than closed.
 * The base's RunInitialize drives InitializeSelf, which leaves the recorder on and the window
 * hidden. The OK command and the controller's OK message both move the recording to a new file and
 * then send the show/hide command, but only the message stops the recorder first. The project
 * trailer carries the window's visibility between sessions.
 */
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"

#include "Application/Documents/CXDocWindow.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioMasterOutRec.h"
#include "ClassLib/LException.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Streams/CXStream.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"

namespace {

void Check(SInt32 inResult) {
  if (inResult != noErr) Throw_(inResult);
}

}  // namespace

CAudioMasterOutRecDoc::CAudioMasterOutRecDoc() { mIDCode = kAudioMasterOutRecDocType; }

UInt16 CAudioMasterOutRecDoc::GetType() const { return kAudioMasterOutRecDocType; }

CFStringRef CAudioMasterOutRecDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("Output Recorder")); }

Boolean CAudioMasterOutRecDoc::AskPermToHideWhenHideAllDocs() { return false; }

SInt32 CAudioMasterOutRecDoc::DoClose() { return noErr; }  // the application keeps it until it quits

CXDocWindow* CAudioMasterOutRecDoc::NewDocWindow() {
  if (CXDocWindow* window = CAppSeams::MakeDocWindow(EAppDocWindow::MasterOutRecorder, this)) return window;
  return NewNibDocWindow(CFSTR("CAudioMasterOutRecDoc"), CFSTR("AudioInputOutput"));
}

CAudioMasterOutRec* CAudioMasterOutRecDoc::NewAudioRecorder() { return new CAudioMasterOutRec(); }

SInt32 CAudioMasterOutRecDoc::Initialize(UInt32 inNumOfEffectSlots) {
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  if (bus == nullptr) return err_NilPointer;
  return Initialize(bus, inNumOfEffectSlots);
}

SInt32 CAudioMasterOutRecDoc::Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  return RunInitialize(inBus, inNumOfEffectSlots);
}

// The polls added here are the recorder's and the document's, and the base's ReleaseRecorder
// removes both, so this class needs no teardown of its own.
SInt32 CAudioMasterOutRecDoc::InitializeSelf(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  if (GetDocWindow() == nullptr) {
    CXDocWindow* window = NewDocWindow();
    ThrowIfNil_(window);
    SetDocWindow(window);
  }
  RepositionWindow(true);
  // The title is a constant string, so unlike one created from the names list it is not released
  // afterwards.
  Check(NameDocWindow(CFSTR("Master Output Recorder")));

  CAudioMasterOutRec* recorder = NewAudioRecorder();
  ThrowIfNil_(recorder);
  SetAudioRecorder(recorder);
  Check(recorder->Initialize(inBus, inNumOfEffectSlots, kRecorderDocBufferFrames));
  Check(CAppSeams::BindDocWindow(EAppDocWindow::MasterOutRecorder, GetDocWindow(), recorder));
  Check(InitUndoRedoManager());
  if (CUndoRedoManager* history = GetUndoRedoManager()) Check(history->AddUndoRedoClient(recorder));
  Check(CTimePoller::AddReceiverToTimePoller(recorder));
  Check(CTimePoller::AddReceiverToTimePoller(this));
  // The bus was already given to the recorder's Initialize; this call puts the recorder on the
  // list, with 0 for the main one.
  Check(recorder->SetAudioManager(inBus, 0));
  UInt8 on = 1;
  recorder->DoCommand(kAudioGenCmd_TurnOn, &on);
  Hide();
  return noErr;
}

SInt32 CAudioMasterOutRecDoc::InitializeFromProject(UInt32 inNumOfEffectSlots) {
  return Initialize(inNumOfEffectSlots);
}

Boolean CAudioMasterOutRecDoc::ObeyCommand(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kMasterOutRecDocCmd_ShowHide: {
      // The braces zero the other fields, so the command carries its ID and no menu details. The
      // window is not touched here: whoever handles the command decides whether to show or hide
      // it.
      HICommand command{};
      command.commandID = kAppCmd_ShowHideMasterOutRec;
      ProcessHICommand(&command);
      return true;
    }
    case kMasterOutRecDocCmd_NextFile:
      SendToRecorder(kRecorderCmd_NextFile);
      return true;
    case kRecorderDocCmd_OK:
      // Both steps go through the virtual ObeyCommand, so a subclass that changes either command
      // changes the OK button as well. The new file comes first, then the window.
      ObeyCommand(kMasterOutRecDocCmd_NextFile, nullptr);
      ObeyCommand(kMasterOutRecDocCmd_ShowHide, nullptr);
      return true;
    default:
      return CAudioRecorderDoc::ObeyCommand(inCommand, ioParam);
  }
}

SInt16 CAudioMasterOutRecDoc::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kRecorderDocCmd_OK) return CAudioRecorderDoc::ListenToMessageFromController(inMessage, ioParam);
  if (GetAudioRecorder() != nullptr) {
    // Stopping first ends the current take before the recorder is told to go on to another file.
    SendToRecorder(kGenCmd_Stop);
    SendToRecorder(kRecorderCmd_NextFile);
  }
  // The command sent next may show, bring forward or hide the window; selecting it first means it
  // is already in front when that is decided.
  if (CXDocWindow* window = GetDocWindow()) window->Select();
  ObeyCommand(kMasterOutRecDocCmd_ShowHide, nullptr);
  return 0;
}

void CAudioMasterOutRecDoc::WriteClassTrailer(CXStream& inStream) {
  // Written as a full SInt32, 1 or 0, because ReadClassTrailer extracts the same type; a different
  // width on one side would shift whatever follows in the stream.
  inStream << static_cast<SInt32>(IsDocWndVisible() ? 1 : 0);
}

void CAudioMasterOutRecDoc::ReadClassTrailer(CXStream& inStream) {
  // Starts at 0, so a read that leaves it untouched hides the window; a value other than 0 shows
  // it.
  SInt32 visible = 0;
  inStream >> visible;
  if (visible != 0)
    Show();
  else
    Hide();
}
