/*
 * Runs one live audio input for as long as its document lives, with a shared pointer as the only
 * lasting owner. Both Initialize calls lead to InitializeSelf, which throws on a failed step; the
 * caller turns that into a result code, tears down and alerts. Teardown also serves the
 * destructor, so it copes with an input that was never made. Command and key handlers take a
 * second reference before they pass the call to the base class.
 */
#include "Application/GeneratorDocs/CAudioInputDoc.h"

#include "Application/Documents/CXDocWindow.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioInput.h"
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
constexpr SInt16 kAudioInputNameItem = 3;

// The class library's save, save as and revert.
constexpr SInt32 kCmd_Save = 5;
constexpr SInt32 kCmd_SaveAs = 6;
constexpr SInt32 kCmd_Revert = 7;

// A non-zero code is thrown.
void Check(SInt32 inResult) {
  if (inResult != noErr) Throw_(inResult);
}

}  // namespace

CAudioInputDoc::CAudioInputDoc() { mIDCode = kAudioInputDocType; }

// After a failed Initialize this is the second Teardown; mInput is null by then, so only the
// document's own detaching steps run again.
CAudioInputDoc::~CAudioInputDoc() { Teardown(); }

void CAudioInputDoc::Teardown() {
  // Every step runs whatever the one before answered: nothing of the document may stay on the poller,
  // the button or the bus.
  if (mInput != nullptr) {
    // Teardown also runs from the destructor, where an escaping exception would end the program,
    // so a failing turn-off is swallowed and the steps below still run.
    try {
      UInt8 off = 0;
      mInput->DoCommand(kAudioGenCmd_TurnOn, &off);
    } catch (...) {
    }
  }
  StopReceiving();
  CTimePoller::RemoveReceiverToTimePoller(this);
  RemoveSendsButton();
  if (mInput != nullptr) {
    // The poller, the history and the bus were given the raw pointer, so each drops it before the
    // reset can delete the input.
    CTimePoller::RemoveReceiverToTimePoller(mInput.get());
    if (CUndoRedoManager* history = GetUndoRedoManager()) history->RemoveUndoRedoClient(mInput.get());
    mInput->SetAudioManager(nullptr, 0);
    mInput.reset();  // deleted here, or by the call to it still running when that returns
  }
}

UInt16 CAudioInputDoc::GetType() const { return kAudioInputDocType; }

CFStringRef CAudioInputDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("Audio Input")); }

CAudioGenerator* CAudioInputDoc::GetAudioGeneratorRef() { return mInput.get(); }

CXDocWindow* CAudioInputDoc::NewDocWindow() {
  if (CXDocWindow* window = CAppSeams::MakeDocWindow(EAppDocWindow::AudioInput, this)) return window;
  return NewNibDocWindow(CFSTR("CAudioInputDoc"), CFSTR("AudioInputOutput"));
}

CAudioInput* CAudioInputDoc::NewAudioInput() { return new CAudioInput(); }

SInt32 CAudioInputDoc::Initialize(UInt32 inNumOfEffectSlots) {
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  // This return bypasses the failure branch of the other Initialize: no alert is shown and nothing
  // is torn down.
  if (bus == nullptr) return err_NilPointer;
  return Initialize(bus, inNumOfEffectSlots);
}

SInt32 CAudioInputDoc::Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  // Tested ahead of the failure branch, because Teardown there would release the input that is
  // already running.
  if (mInput != nullptr) return kResultBadValue;  // initialised once: the running input stays
  const SInt32 result = RunCaught([&] { return InitializeSelf(inBus, inNumOfEffectSlots); });
  if (result != noErr) {
    Teardown();
    AlertInitializeFailure(result);
  }
  return result;
}

SInt32 CAudioInputDoc::InitializeSelf(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  Check(InitUndoRedoManager());
  // The window outlives a failed attempt, so a retry reuses it instead of making a second one.
  if (GetDocWindow() == nullptr) {
    CXDocWindow* window = NewDocWindow();
    ThrowIfNil_(window);
    SetDocWindow(window);
  }
  // A Str255 keeps its length in the first byte, so the zeroed buffer already reads as an empty
  // name.
  Str255 name = {0};
  CResourceUtilities::GetStringByID(kDocumentNamesListID, kAudioInputNameItem, name);
  CFStringRef title = CFStringCreateWithPascalString(kCFAllocatorDefault, name, kCFStringEncodingMacRoman);
  ThrowIfNil_(title);
  NameDocWindow(title);
  CFRelease(title);
  RepositionWindow(true);

  // The member takes the input before its Initialize can fail, so a throw from a later step leaves
  // it for Teardown to detach and delete.
  mInput.reset(NewAudioInput());
  ThrowIfNil_(mInput);
  Check(mInput->Initialize(inBus, inNumOfEffectSlots, kAudioInputDocBufferFrames));
  Check(CAppSeams::BindDocWindow(EAppDocWindow::AudioInput, GetDocWindow(), mInput.get()));
  if (CUndoRedoManager* history = GetUndoRedoManager()) Check(history->AddUndoRedoClient(mInput.get()));

  if (mInput->GetAudioSendsManager() != nullptr) InstallSendsButton();
  Check(CTimePoller::AddReceiverToTimePoller(mInput.get()));
  Check(CTimePoller::AddReceiverToTimePoller(this));
  AddToProjectManager(nullptr);
  Show();
  // Turned on last, when the checked steps have all succeeded, so a document that fails one of
  // them never starts its input.
  UInt8 on = 1;
  mInput->DoCommand(kAudioGenCmd_TurnOn, &on);
  return noErr;
}

SInt32 CAudioInputDoc::InitializeFromProject(UInt32 inNumOfEffectSlots) { return Initialize(inNumOfEffectSlots); }

// The input has two owners during the call. If the document is destroyed meanwhile, Teardown takes
// the count from 2 to 1, and leaving this function takes it to 0 and deletes the input.
Boolean CAudioInputDoc::ObeyCommand(SInt32 inCommand, void* ioParam) {
  const std::shared_ptr<CAudioInput> hold = mInput;  // the document may be closed from inside the input's command
  if (inCommand == kCmd_DocumentOK) {
    CloseGeneratorDoc(false);  // the document may be gone from here on
    return true;
  }
  return CAudioGeneratorDoc::ObeyCommand(inCommand, ioParam);
}

SInt32 CAudioInputDoc::HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) {
  // The copy has to be taken before the base is called, since mInput goes away with the document.
  const std::shared_ptr<CAudioInput> hold = mInput;
  return CAudioGeneratorDoc::HandleKeyPress(inCharCode, inKeyCode, inModifiers, inKeyboardType);
}

SInt32 CAudioInputDoc::HandleKeyDown(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) {
  const std::shared_ptr<CAudioInput> hold = mInput;
  return CAudioGeneratorDoc::HandleKeyDown(inCharCode, inKeyCode, inModifiers, inKeyboardType);
}

SInt32 CAudioInputDoc::HandleKeyUp(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) {
  const std::shared_ptr<CAudioInput> hold = mInput;
  return CAudioGeneratorDoc::HandleKeyUp(inCharCode, inKeyCode, inModifiers, inKeyboardType);
}

Boolean CAudioInputDoc::AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked,
                                            Str255 outItemText) {
  switch (inCommand) {
    case kCmd_Save:
    case kCmd_SaveAs:
    case kCmd_Revert:
      outEnabled = false;
      // True means the question is answered here; the mark and the item text stay as the caller
      // set them.
      return true;
    default:
      return CAudioGeneratorDoc::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
  }
}
