/*
 * Records the live input by way of a recorder that the base class holds; this class adds the
 * window, the build order and the way a recording ends. Initialize goes to the base's
 * RunInitialize, which calls back into InitializeSelf and, on failure, TeardownAfterFailure. The
 * live input belongs to the recorder and is polled separately, so Teardown deals with it before
 * the recorder is released. The OK command and the controller's OK message both end in
 * EndRecording.
 */
#include "Application/GeneratorDocs/CAudioInputRecorderDoc.h"

#include "Application/Documents/CXDocWindow.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "ClassLib/LException.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "System/MacErrors.h"

namespace {

constexpr SInt16 kInputRecorderNameItem = 4;

void Check(SInt32 inResult) {
  if (inResult != noErr) Throw_(inResult);
}

}  // namespace

CAudioInputRecorderDoc::CAudioInputRecorderDoc() { mIDCode = kAudioInputRecorderDocType; }

// The base destructor releases the recorder too, but knows nothing of the input's poll. Teardown
// therefore runs here first, and the base then finds no recorder left.
CAudioInputRecorderDoc::~CAudioInputRecorderDoc() { Teardown(); }

void CAudioInputRecorderDoc::Teardown() {
  // The cast holds because InitializeSelf stores only what NewAudioRecorder returned, which is a
  // CAudioInputRecorder.
  if (auto* recorder = static_cast<CAudioInputRecorder*>(GetAudioRecorder())) {
    if (CAudioInput* input = recorder->GetAudioInput()) CTimePoller::RemoveReceiverToTimePoller(input);
  }
  ReleaseRecorder();
}

UInt16 CAudioInputRecorderDoc::GetType() const { return kAudioInputRecorderDocType; }

CFStringRef CAudioInputRecorderDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("Input Recorder")); }

CXDocWindow* CAudioInputRecorderDoc::NewDocWindow() {
  if (CXDocWindow* window = CAppSeams::MakeDocWindow(EAppDocWindow::InputRecorder, this)) return window;
  return NewNibDocWindow(CFSTR("CAudioInputRecorderDoc"), CFSTR("AudioInputOutput"));
}

CAudioInputRecorder* CAudioInputRecorderDoc::NewAudioRecorder() { return new CAudioInputRecorder(); }

SInt32 CAudioInputRecorderDoc::Initialize(UInt32 inNumOfEffectSlots) {
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  if (bus == nullptr) return err_NilPointer;
  return Initialize(bus, inNumOfEffectSlots);
}

SInt32 CAudioInputRecorderDoc::Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  return RunInitialize(inBus, inNumOfEffectSlots);
}

SInt32 CAudioInputRecorderDoc::InitializeSelf(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  Check(InitUndoRedoManager());
  if (GetDocWindow() == nullptr) {
    CXDocWindow* window = NewDocWindow();
    ThrowIfNil_(window);
    SetDocWindow(window);
  }
  RepositionWindow(true);
  Check(NameDocWindowFromList(kInputRecorderNameItem));

  CAudioInputRecorder* recorder = NewAudioRecorder();
  ThrowIfNil_(recorder);
  // Handed to the document before its Initialize can fail, so that the teardown after a throw
  // finds the recorder and releases it.
  SetAudioRecorder(recorder);
  Check(recorder->Initialize(inNumOfEffectSlots, kRecorderDocBufferFrames));
  if (CUndoRedoManager* history = GetUndoRedoManager()) Check(history->AddUndoRedoClient(recorder));
  CAudioInput* input = recorder->GetAudioInput();
  ThrowIfNil_(input);
  Check(CAppSeams::BindDocWindow(EAppDocWindow::InputRecorder, GetDocWindow(), recorder));
  if (recorder->GetAudioSendsManager() != nullptr) MakeSendsButton();  // without it the document has none
  Check(CTimePoller::AddReceiverToTimePoller(recorder));
  Check(CTimePoller::AddReceiverToTimePoller(input));
  Check(CTimePoller::AddReceiverToTimePoller(this));
  AddToProjectManager(nullptr);
  // The recorder's Initialize took no bus, so it joins one here; 1 selects the auxiliary list,
  // where the master output recorder passes 0 for the main list.
  Check(recorder->SetAudioManager(inBus, 1));
  Show();
  UInt8 on = 1;
  // The input goes on first, so the recorder's source is already running when the recorder starts.
  input->DoCommand(kAudioGenCmd_TurnOn, &on);
  recorder->DoCommand(kAudioGenCmd_TurnOn, &on);
  return noErr;
}

SInt32 CAudioInputRecorderDoc::InitializeFromProject(UInt32 inNumOfEffectSlots) {
  return Initialize(inNumOfEffectSlots);
}

void CAudioInputRecorderDoc::EndRecording() {
  // The file goes first, while the document surely still has its recorder. The result is not
  // looked at, so the document closes even when there is no recorder or the release fails.
  SendToRecorder(kRecorderCmd_ReleaseFile);
  CloseGeneratorDoc(false);  // the document may be gone from here on
}

Boolean CAudioInputRecorderDoc::ObeyCommand(SInt32 inCommand, void* ioParam) {
  if (inCommand == kRecorderDocCmd_OK) {
    EndRecording();
    return true;
  }
  return CAudioRecorderDoc::ObeyCommand(inCommand, ioParam);
}

SInt16 CAudioInputRecorderDoc::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kRecorderDocCmd_OK) {
    // Not passed on to the base, whose own case for this message releases the file but leaves the
    // document open.
    EndRecording();
    return 0;
  }
  return CAudioRecorderDoc::ListenToMessageFromController(inMessage, ioParam);
}
