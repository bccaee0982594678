/*
 * Holds the recorder for the recorder documents as one counted reference and gives them a common
 * way to start, command and release it. RunInitialize calls the subclass's InitializeSelf and
 * turns a failure into a teardown, an alert and a result code. Commands and keys run under a Hold,
 * because the document may be destroyed before they return. ReleaseRecorder undoes the
 * connections, then clears the pointer, so it can run more than once.
 */
#include "Application/GeneratorDocs/CAudioRecorderDoc.h"

#include "Application/Documents/CXDocWindow.h"
#include "AudioEngine/CAudioRecorder.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/MacErrors.h"

namespace {

constexpr SInt16 kDocumentNamesListID = 1001;

}  // namespace

CAudioRecorderDoc::Hold::Hold(CAudioRecorder* inRecorder) : mHeld(inRecorder) {
  // A refused AddRef leaves mHeld null, so the destructor does not give back a reference that was
  // never taken.
  if (mHeld != nullptr && !mHeld->AddRef(nullptr)) mHeld = nullptr;
}

CAudioRecorderDoc::Hold::~Hold() {
  // This can be the last reference. With the document's one and this one the count is 2; if the
  // document lets go during the call it falls to 1, and here to 0.
  if (mHeld != nullptr) mHeld->Release(nullptr);
}

// The subclass part is already gone at this point, so a subclass with connections of its own has
// to undo them in its own destructor.
CAudioRecorderDoc::~CAudioRecorderDoc() { ReleaseRecorder(); }

CFStringRef CAudioRecorderDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("Recorder")); }

CAudioGenerator* CAudioRecorderDoc::GetAudioGeneratorRef() { return mRecorder; }

SInt32 CAudioRecorderDoc::SendToRecorder(SInt32 inCommand, void* ioParam) {
  if (mRecorder == nullptr) return err_NilPointer;
  CAudioRecorder* recorder = mRecorder;  // the document may be gone when the command returns
  Hold hold(recorder);
  // The call uses only locals, not mRecorder, which may be cleared or gone by then. An exception
  // comes back as a result code, which lets ReleaseRecorder carry on to its next step.
  return RunCaught([&]() -> SInt32 { return recorder->DoCommand(inCommand, ioParam); });
}

void CAudioRecorderDoc::ReleaseRecorder() {
  // Every step runs whatever the one before answered: nothing of the document may stay on the poller,
  // the button or the bus, and the recording file is let go of (a take with audio stays on the disk).
  StopReceiving();
  CTimePoller::RemoveReceiverToTimePoller(this);
  RemoveSendsButton();
  // A repeated call ends here, as when the destructor follows a failed initialisation.
  if (mRecorder == nullptr) return;
  UInt8 off = 0;
  // Switched off before the file is released, so the recorder is told to stop working before it
  // loses its file.
  SendToRecorder(kAudioGenCmd_TurnOn, &off);
  SendToRecorder(kRecorderCmd_ReleaseFile);
  CTimePoller::RemoveReceiverToTimePoller(mRecorder);
  if (CUndoRedoManager* history = GetUndoRedoManager()) history->RemoveUndoRedoClient(mRecorder);
  mRecorder->SetAudioManager(nullptr, 0);
  // The member is cleared before the release, so code reached from Release finds no recorder in
  // the document and cannot release it a second time.
  CAudioRecorder* recorder = mRecorder;
  mRecorder = nullptr;
  recorder->Release(this);
}

SInt32 CAudioRecorderDoc::RunInitialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  // Checked before InitializeSelf is tried, since a second call that failed would tear down the
  // running recorder.
  if (mRecorder != nullptr) return kResultBadValue;  // initialised once: the running recorder stays
  const SInt32 result = RunCaught([&] { return InitializeSelf(inBus, inNumOfEffectSlots); });
  if (result != noErr) {
    TeardownAfterFailure();
    AlertInitializeFailure(result);
  }
  return result;
}

Boolean CAudioRecorderDoc::ObeyCommand(SInt32 inCommand, void* ioParam) {
  // The command counts as handled even without a recorder. The zeroed marker lives on this stack
  // frame, so the recorder may use it only during the call; SendToRecorder takes its own Hold.
  if (inCommand == kRecorderDocCmd_AddRecMarker) {
    if (mRecorder != nullptr) {
      MarkerPositionParams marker{};
      SendToRecorder(kGenCmd_AddMarker, &marker);
    }
    return true;
  }
  Hold hold(mRecorder);
  return CAudioGeneratorDoc::ObeyCommand(inCommand, ioParam);
}

SInt32 CAudioRecorderDoc::HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                                         UInt32 inKeyboardType) {
  // The Hold is released after the base has returned, and it works from its own pointer, so no
  // member of the document is read at that point.
  Hold hold(mRecorder);
  return CAudioGeneratorDoc::HandleKeyPress(inCharCode, inKeyCode, inModifiers, inKeyboardType);
}

SInt32 CAudioRecorderDoc::HandleKeyDown(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                                        UInt32 inKeyboardType) {
  Hold hold(mRecorder);
  return CAudioGeneratorDoc::HandleKeyDown(inCharCode, inKeyCode, inModifiers, inKeyboardType);
}

SInt32 CAudioRecorderDoc::HandleKeyUp(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) {
  Hold hold(mRecorder);
  return CAudioGeneratorDoc::HandleKeyUp(inCharCode, inKeyCode, inModifiers, inKeyboardType);
}

Boolean CAudioRecorderDoc::AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked,
                                               Str255 outItemText) {
  // The lock is tested before anything else, so while it is set every command asked about here is
  // disabled, whatever the base would answer.
  if (AreCmdsLocked()) {
    outEnabled = false;
    return true;
  }
  if (inCommand == kRecorderDocCmd_AddRecMarker) {
    outEnabled = SetOutEnableTrue();
    return true;
  }
  return CAudioGeneratorDoc::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
}

SInt16 CAudioRecorderDoc::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kRecorderDocCmd_OK) {
    // Lets go of the file and keeps the document open; a subclass that should close or continue
    // handles the message before it gets here.
    SendToRecorder(kRecorderCmd_ReleaseFile);
    return 0;
  }
  return CAudioGeneratorDoc::ListenToMessageFromController(inMessage, ioParam);
}

// Returns a code instead of throwing, so callers wrap it in their own check. The title is released
// whether or not naming the window succeeded.
SInt32 CAudioRecorderDoc::NameDocWindowFromList(SInt16 inItem) {
  Str255 name = {0};
  CResourceUtilities::GetStringByID(kDocumentNamesListID, inItem, name);
  CFStringRef title = CFStringCreateWithPascalString(kCFAllocatorDefault, name, kCFStringEncodingMacRoman);
  if (title == nullptr) return err_NilPointer;
  const SInt32 result = NameDocWindow(title);
  CFRelease(title);
  return result;
}

// Null means there was no window, no placeholder control in it, or no button could be made; in
// each case nothing has been attached.
CXButton* CAudioRecorderDoc::MakeSendsButton() {
  CXDocWindow* window = GetDocWindow();
  if (window == nullptr) return nullptr;
  ControlRef placeholder = window->FindControlByID(ControlID{kCXButtonKind, kGenDocMsg_SendsButton});
  if (placeholder == nullptr) return nullptr;
  SInt32 made = noErr;  // a button whose layout bindings could not be copied still works
  CXButton* button = CXViewCreator<CXButton, CXButtonPrms>::Create(placeholder, nullptr, 1, &made);
  if (button == nullptr) return nullptr;
  // The button is recorded before the document starts listening to it, so RemoveSendsButton has it
  // to work with when ReleaseRecorder runs.
  SetSendsButton(button);
  button->AddReceiver(this);
  return button;
}
