/*
 * Ties one audio sample to its window, undo history, marker drawer and loop window, and turns menu
 * commands, keys and project data into commands for that sample. Initialize builds the parts in a
 * fixed order, and Teardown takes them down, also after a failed start. A command enters at
 * ObeyCommand, which makes the working objects, and reaches the sample through SendToSample;
 * CodeOf turns exceptions into result codes. mSample is null before Initialize and after Teardown,
 * so its users must test it. A close may wait for a save sheet, which mSaveAnswerPending records
 * until DoClose.
 */
#include "Editor/Document/CAudioFileEditorDoc.h"

#include <algorithm>
#include <limits>
#include <new>

#include "Application/Documents/CXDocWindow.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioEngine/CTransportUser.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Streams/CXStream.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/EditorStepCode.h"
#include "Editor/Drawers/CXMarkerMgrWnd.h"
#include "Editor/LoopWindow/CXWaveLoopWnd.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CXBpmSheet.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "System/MacErrors.h"
#include "Toolbox/MacWindows.h"

// Shared by the editor documents: InitializeSteps sends this value to a new sample as its cycle
// state.
UInt8 CAudioFileEditorDoc::gSetCycleONFlag = 1;
// The two trim offsets are static, so a change affects the position adjustments for every editor
// document, not just one.
UInt32 CAudioFileEditorDoc::gOffsetBeforeTrim = 0;
UInt32 CAudioFileEditorDoc::gOffsetAfterTrim = 0;

namespace {

// ReadProjectData compares for equality with this value, so changing it makes project chunks
// written with the former value unreadable.
constexpr float kEditorProjectVersion = 3.1f;
constexpr UInt32 kSampleTempBufferFrames = 8192;
constexpr UInt16 kSampleOpenProperties = 7;  // read, write and more buffers
constexpr char kBackspace = 8;
// The edit codes of the sample's edit command.
// The alerts: a command's failure without a text of its own, and the paste of another rate.
constexpr SInt16 kEditorErrorsListID = 12000;
constexpr SInt16 kEditorErrorItem = 1;
constexpr SInt16 kEditorEditListID = 12016;
constexpr SInt16 kBothChannelsItem = 2;

using tph::editor::CodeOf;

}  // namespace

CAudioFileEditorDoc::CAudioFileEditorDoc() {
  mIDCode = kAudioFileEditorDocType;
  mProjectVersion = kEditorProjectVersion;
}

// Teardown may already have run after a failed Initialize. It clears the pointers it releases, so
// this second pass finds nothing left to release twice.
CAudioFileEditorDoc::~CAudioFileEditorDoc() { Teardown(); }

// An exception leaving a noexcept function ends the program, so steps that may fail are wrapped in
// CodeOf and their codes dropped.
void CAudioFileEditorDoc::Teardown() noexcept {
  // Every step runs whatever the one before did: nothing of the document may stay on the poller, the bus
  // or the sample's receivers once it is gone.
  if (mSample != nullptr) {
    // The sample is switched off before its receivers hear that it will go.
    CodeOf([&] {
      UInt8 off = 0;
      mSample->DoCommand(kAudioGenCmd_TurnOn, &off);
    });
    CodeOf([&] { mSample->BroadcastItWillDispose(); });
  }
  StopReceiving();
  // The history is cleared while the sample is still alive and registered as its client; only then
  // is the sample taken out of it.
  if (CUndoRedoManager* history = GetUndoRedoManager()) {
    CodeOf([&] { history->DoCommand(kUndoRedoCmd_Clear, nullptr); });
    if (mSample != nullptr) CodeOf([&] { history->RemoveUndoRedoClient(mSample); });
  }
  CTimePoller::RemoveReceiverToTimePoller(this);
  RemoveSendsButton();
  if (mSample != nullptr) {
    // The member is cleared first and the work goes on through a local pointer, so a call back
    // into the document during these steps finds no sample.
    CAudioSample* sample = mSample;
    mSample = nullptr;
    CodeOf([&] {
      if (CAudioSendsMgr* sends = sample->GetAudioSendsManager())
        CTimePoller::RemoveReceiverToTimePoller(sends);
    });
    CTimePoller::RemoveReceiverToTimePoller(sample);
    CodeOf([&] { sample->RemoveReceiver(this); });
    // Another holder may keep the sample: it is not left playing on the bus for the document.
    CodeOf([&] { sample->SetAudioManager(nullptr, 0); });
    // Last of the sample's steps, because this gives up the document's reference and the pointer
    // may not be used afterwards.
    sample->Release(nullptr);
  }
  delete mLoopWnd;
  mLoopWnd = nullptr;
  delete mMarkerWnd;
  mMarkerWnd = nullptr;
}

// ---- Statics ----

UInt32 CAudioFileEditorDoc::AdjustByOffsetBeforeTrim(UInt32 inPosition, UInt32 inFloor) {
  // Moves a position back by the offset but not below the floor. With offset 100 and floor 50,
  // position 400 becomes 300, while 120 becomes 50 because 150 is not below 120. The 64-bit sum
  // keeps floor plus offset from wrapping.
  const UInt64 kept = UInt64(inFloor) + gOffsetBeforeTrim;
  return kept < inPosition ? inPosition - gOffsetBeforeTrim : inFloor;
}

UInt32 CAudioFileEditorDoc::AdjustByOffsetAfterTrim(UInt32 inPosition, UInt32 inCeiling) {
  // Moves a position forward, up to the ceiling. With offset 100 and ceiling 1000, position 850
  // becomes 950 and position 950 becomes 1000. The sum is 64-bit so that a position near the
  // 32-bit limit does not wrap to a small number.
  const UInt64 end = UInt64(inPosition) + gOffsetAfterTrim;
  return end < inCeiling ? UInt32(end) : inCeiling;
}

// ---- Initialisation ----

SInt32 CAudioFileEditorDoc::Initialize(FSRef* inFile, UInt32 inNumOfEffectSlots, UInt8 inRaw,
                                       CAudioFilePrms* inRawPrms) {
  // Callers that name no bus get the generator manager's one; without it there is no document to
  // build.
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  if (inFile == nullptr || bus == nullptr) return err_NilPointer;
  return Initialize(inFile, bus, inNumOfEffectSlots, inRaw, inRawPrms);
}

SInt32 CAudioFileEditorDoc::Initialize(FSRef* inFile, CAudioManager* inBus, UInt32 inNumOfEffectSlots, UInt8 inRaw,
                                       CAudioFilePrms* inRawPrms) {
  if (mSample != nullptr) return kResultBadValue;  // initialised once: the open file stays
  mOpenFailureShown = false;
  // The steps report failure by throwing. CodeOf brings that back as one code, so the cleanup
  // below covers a failure at whichever step it came.
  const SInt32 result = CodeOf([&] { InitializeSteps(inFile, inBus, inNumOfEffectSlots, inRaw, inRawPrms); });
  if (result != noErr) {
    // Nothing of the half-made document stays: the sample, its registrations and the windows go.
    Teardown();
    // Teardown leaves the document window alone, so it goes here. It is detached first, so that
    // the document does not point at a window being deleted.
    if (CXDocWindow* window = GetDocWindow()) {
      SetDocWindow(nullptr);
      delete window;
    }
    // A file that could not be opened has been told of by the factory, with what is wrong with it.
    if (!mOpenFailureShown) AlertInitializeFailure(result);
  }
  return result;
}

// Builds the document step by step and stores each part in its member as soon as it exists. A
// throw midway therefore leaves nothing that Initialize cannot find and clean up.
void CAudioFileEditorDoc::InitializeSteps(FSRef* inFile, CAudioManager* inBus, UInt32 inNumOfEffectSlots, UInt8 inRaw,
                                          CAudioFilePrms* inRawPrms) {
  ThrowIfNil_(inFile);
  ThrowIfNil_(inBus);
  // The alias is resolved in the caller's own FSRef. ReadProjectData relies on this when it later
  // takes the window's name from the same reference.
  ThrowIfOSStatus_(CXFileUtilities::FSRefResolveAlias(inFile));

  // Stored in the member before it is opened, so that Teardown releases it if the open fails.
  mSample = NewAudioSample();
  ThrowIfNil_(mSample);
  const SInt16 opened =
      mSample->Initialize(inFile, 0, kSampleOpenProperties, inNumOfEffectSlots, kSampleTempBufferFrames, inRaw, inRawPrms);
  // Without a file the sample failed in its open, which the factory reports itself.
  mOpenFailureShown = opened != noErr && mSample->GetAudioFile() == nullptr &&
                      CAudioFileFactory::GetAudioFileFactory() != nullptr;
  ThrowIfOSStatus_(opened);
  mSample->SetOwnerUniqueID(SInt32(GetUniqueID()));
  mSample->AddReceiver(this);

  CXAudioFileEditorWnd* window = NewEditorWindow();
  ThrowIfNil_(window);
  // Handed to the document before window->Initialize, because the failure path finds the window
  // through GetDocWindow.
  SetDocWindow(window);
  RepositionWindow(true);
  CFStringRef name = mSample->GetName();
  ThrowIfNil_(name);
  NameDocWindow(name);
  // The name is a reference this code owns, given back once the window has its title.
  CFRelease(name);
  ThrowIfOSStatus_(window->Initialize(mSample));

  // The history is optional: if its manager cannot be made the document opens without undo. Once
  // there is a manager, failing to register the sample does stop the opening.
  if (InitUndoRedoManager() == noErr) {
    if (CUndoRedoManager* history = GetUndoRedoManager()) {
      ThrowIfOSStatus_(history->AddUndoRedoClient(mSample));
      CreateUndoRedoWindow();  // without a drawer maker the history is still kept
    }
  }

  ThrowIfOSStatus_(mSample->DoCommand(kPlayerMsg_OverviewChanged, nullptr));
  // The sample's commands take their argument by address, so the value needs a local variable to
  // live in during the call.
  UInt32 frames = mSample->GetNumOfFrames();
  ThrowIfOSStatus_(mSample->DoCommand(kPlayerCmd_UpdateNumOfFrames, &frames));
  UInt8 cycle = gSetCycleONFlag;
  ThrowIfOSStatus_(mSample->DoCommand(kTransportCmd_SetCycleOnOff, &cycle));

  // The sample joins the bus only after its overview, frame count and cycle state have been set.
  ThrowIfOSStatus_(mSample->SetAudioManager(inBus, 0));

  CAudioSendsMgr* sends = mSample->GetAudioSendsManager();
  ThrowIfNil_(sends);
  // The window's own sends button (a tool button) runs 4017; a nib that holds the placeholder of the
  // separate button gets that one as well.
  if (window->FindControlByID(ControlID{kCXButtonKind, kGenDocMsg_SendsButton}) != nullptr) InstallSendsButton();
  // The sends manager, the sample and the document are registered with the poller here and just
  // below. Teardown removes the same three; another registration would need its own removal there.
  ThrowIfOSStatus_(CTimePoller::AddReceiverToTimePoller(sends));

  ThrowIfOSStatus_(CTimePoller::AddReceiverToTimePoller(mSample));
  ThrowIfOSStatus_(CTimePoller::AddReceiverToTimePoller(this));
  ThrowIfOSStatus_(AddToProjectManager(nullptr));

  UInt8 on = 1;
  ThrowIfOSStatus_(mSample->DoCommand(kAudioGenCmd_TurnOn, &on));
  // Goes through ObeyCommand, which shows a failure itself and returns normally, so this step
  // cannot make the opening fail.
  ObeyCommand(kEditorCmd_DeselectRegion, nullptr);
}

void CAudioFileEditorDoc::InstallAsEditorMaker() {
  CAppSeams::SetGeneratorDocMaker(
      EAppGeneratorDoc::Editor, [](const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) -> SInt32 {
        // The document is handed out before Initialize runs. On a failed Initialize the caller
        // receives both the error code and a document without a sample, which is then the caller's
        // to dispose of.
        auto* document = new (std::nothrow) CAudioFileEditorDoc();
        *outDocument = document;
        if (document == nullptr) return err_NilPointer;
        // An empty request yields a bare document that has not been initialised, as needed when
        // ReadProjectData will do that from a stream.
        if (inRequest == nullptr) return noErr;
        if (inRequest->bus == nullptr)
          return document->Initialize(inRequest->file, inRequest->numOfEffectSlots, inRequest->raw, inRequest->rawPrms);
        return document->Initialize(inRequest->file, inRequest->bus, inRequest->numOfEffectSlots, inRequest->raw,
                                    inRequest->rawPrms);
      });
  CAppSeams::SetClosingAllNotifier(SetClosingAllDocuments);
}

// Returns null instead of throwing when memory runs out; InitializeSteps turns the null into its
// own failure.
CAudioSample* CAudioFileEditorDoc::NewAudioSample() { return new (std::nothrow) CAudioSample(); }

CXAudioFileEditorWnd* CAudioFileEditorDoc::NewEditorWindow() {
  auto* window = new (std::nothrow) CXAudioFileEditorWnd(CFSTR("AudioFileEditor"), CFSTR("AudioEditor"), this);
  // A window object without a native window is of no use, so it is deleted here and the caller has
  // just one case to test: null.
  if (window != nullptr && window->GetWindowRef() == nullptr) {
    delete window;
    return nullptr;
  }
  return window;
}

// ---- Simple answers ----

UInt16 CAudioFileEditorDoc::GetType() const { return kAudioFileEditorDocType; }

CFStringRef CAudioFileEditorDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("Audio Sample")); }

CAudioGenerator* CAudioFileEditorDoc::GetAudioGeneratorRef() { return mSample; }

Boolean CAudioFileEditorDoc::IsModified() { return mSample != nullptr && mSample->IsDirty(); }

// The modified state cannot be set from outside, because IsModified reads it from the sample's
// dirty state.
void CAudioFileEditorDoc::SetModified(Boolean) {}

UInt32 CAudioFileEditorDoc::GetFileType() const {
  return mSample != nullptr ? mSample->GetAudioFileType() : UInt32('****');
}

SInt32 CAudioFileEditorDoc::GetFileSpecifier(FSRef* outFile) {
  if (mSample == nullptr || outFile == nullptr) return err_NilPointer;
  return mSample->GetSpecifier(outFile);
}

// With a window its title is the answer, otherwise the file's name. Null comes back when the file
// is not known either, so callers must be ready for it.
CFStringRef CAudioFileEditorDoc::GetDescriptor() {
  if (GetDocWindow() != nullptr) return CDocument::GetDescriptor();
  FSRef file{};
  if (GetFileSpecifier(&file) != noErr) return nullptr;
  return CXFileUtilities::FSRefGetName(&file);
}

Boolean CAudioFileEditorDoc::UsesFileSpec(const FSSpec& inFile) {
  if (mSample == nullptr) return false;
  FSRef asked{}, own{};
  // Both files are brought to FSRef form before they are compared. If either cannot be converted
  // the answer is that the file is not this one.
  if (FSpMakeFSRef(&inFile, &asked) != noErr || mSample->GetSpecifier(&own) != noErr) return false;
  return CXFileUtilities::CompareFSRefs(&asked, &own);
}

Boolean CAudioFileEditorDoc::IsRamBased() { return mSample != nullptr && mSample->IsRamBased(); }

CAudioFilePrms* CAudioFileEditorDoc::GetAudioFilePrms() {
  return mSample != nullptr ? mSample->GetAudioFilePrms() : nullptr;
}

UInt32 CAudioFileEditorDoc::GetNumOfRegions() { return mSample != nullptr ? mSample->GetNumOfRegions() : 0; }

UInt32 CAudioFileEditorDoc::GetNumOfGenericMarkers() {
  return mSample != nullptr ? mSample->GetNumOfGenericMarkers() : 0;
}

UInt16 CAudioFileEditorDoc::GetSelChannelCodeForCutPaste() {
  // A single channel is answered only when there is a selection and the setting in CAudioFile
  // allows one-channel edits; otherwise the edit covers both channels.
  if (mSample == nullptr || !mSample->IsThereAudioSelection() || !CAudioFile::GetEnableSingleChannelCutPaste())
    return kChannelBoth;
  return mSample->GetAudioSelectionChannel();
}

SInt32 CAudioFileEditorDoc::GetFlagByID(UInt32 inID) {
  switch (inID) {
    case kEditorFlag_LoopOn: return mSample != nullptr && mSample->IsAudioLoopOn();
    case kEditorFlag_LoopLengthLocked: return mSample != nullptr && mSample->IsLoopLengthLocked();
    case kEditorFlag_Editable: return mSample != nullptr && mSample->IsEditable();
    case kEditorFlag_HasSelection: return mSample != nullptr && mSample->IsThereAudioSelection();
    default: return CAudioGeneratorDoc::GetFlagByID(inID);
  }
}

// ---- Windows ----

CXAudioFileEditorWnd* CAudioFileEditorDoc::GetEditorWnd() const {
  return dynamic_cast<CXAudioFileEditorWnd*>(GetDocWindow());
}

SInt32 CAudioFileEditorDoc::UnregisterCaller(void* inCaller) {
  // The window is recognised by address and forgotten, not deleted. The null test matters when
  // there is no loop window, since a null caller would otherwise count as a match.
  if (inCaller != nullptr && inCaller == static_cast<void*>(mLoopWnd)) {
    mLoopWnd = nullptr;
    return noErr;
  }
  return CAudioGeneratorDoc::UnregisterCaller(inCaller);
}

void CAudioFileEditorDoc::Show() {
  // The overview is built here only if the sample has none yet, so showing the document again does
  // not repeat the work.
  if (mSample != nullptr && !mSample->HasGraphicOverview())
    mSample->RebuildGraphicOverview(0, mSample->GetNumOfFrames());
  CDocument::Show();
}

void CAudioFileEditorDoc::HideDocumentWindow() {
  if (mMarkerWnd != nullptr) mMarkerWnd->Hide();
  if (mLoopWnd != nullptr) mLoopWnd->Hide();
  CDocument::HideDocumentWindow();
}

void CAudioFileEditorDoc::DoUpdateGrafPort(EventRecord*) {
  if (CXDocWindow* window = GetDocWindow()) window->UpdateNow();
  if (mMarkerWnd != nullptr) mMarkerWnd->UpdateNow();
  if (mLoopWnd != nullptr) mLoopWnd->UpdateNow();
}

SInt32 CAudioFileEditorDoc::Activated() {
  // Brings back only what Deactivated hid. The flag is cleared at once, so a drawer the user
  // closes later does not reappear at the next activation.
  if (mMarkerWnd != nullptr && mMarkerWndWasVisible) {
    mMarkerWnd->Show();
    mMarkerWndWasVisible = 0;
  }
  if (mLoopWnd != nullptr && mLoopWndWasVisible) {
    mLoopWnd->Show();
    mLoopWndWasVisible = 0;
  }
  return CDocument::Activated();
}

SInt32 CAudioFileEditorDoc::Deactivated() {
  if (mMarkerWnd != nullptr && mMarkerWnd->ShouldHideOnDeactivated()) {
    // Visibility is noted before hiding, because afterwards it would read as hidden and Activated
    // would have nothing to restore.
    mMarkerWndWasVisible = IsMarkerManagerWndVisible();
    if (mMarkerWndWasVisible) mMarkerWnd->Hide();
  }
  if (mLoopWnd != nullptr && mLoopWnd->ShouldHideOnDeactivated()) {
    mLoopWndWasVisible = IsLoopWndVisible();
    if (mLoopWndWasVisible) mLoopWnd->Hide();
  }
  return CDocument::Deactivated();
}

SInt32 CAudioFileEditorDoc::CreateMarkerManagerWindow() {
  CXDocWindow* window = GetDocWindow();
  // noErr here does not promise a drawer: without a document window none is made.
  // ShowHideMarkerManagerWnd therefore tests the pointer as well as the code.
  if (mMarkerWnd != nullptr || window == nullptr) return noErr;
  if (mSample == nullptr) return err_NilPointer;
  return CodeOf([&] {
    constexpr OptionBits kLeftEdge = 2;
    mMarkerWnd = new CXMarkerMgrWnd(window->GetWindowRef(), kLeftEdge);
    ThrowIfOSStatus_(mMarkerWnd->SetDrawerOffsets(0, 16.0f));
    ThrowIfOSStatus_(mMarkerWnd->Initialize(mSample));
  });
}

Boolean CAudioFileEditorDoc::IsMarkerManagerWndVisible() { return mMarkerWnd != nullptr && mMarkerWnd->IsVisible(); }

void CAudioFileEditorDoc::ShowHideMarkerManagerWnd(UInt8 inShow) {
  // The drawer is created on first use and then kept, so hiding and showing it again keeps the
  // same object until Teardown.
  if (mMarkerWnd == nullptr && (CreateMarkerManagerWindow() != noErr || mMarkerWnd == nullptr)) return;
  if (inShow)
    mMarkerWnd->Show();
  else
    mMarkerWnd->Hide();
}

void CAudioFileEditorDoc::ShowHideMarkerManagerWnd() { ShowHideMarkerManagerWnd(!IsMarkerManagerWndVisible()); }

SInt32 CAudioFileEditorDoc::CreateLoopWindow() {
  if (mLoopWnd != nullptr) return noErr;
  if (mSample == nullptr) return err_NilPointer;
  return CodeOf([&] {
    mLoopWnd = new CXWaveLoopWnd(this);
    ThrowIfOSStatus_(mLoopWnd->Initialize(mSample));
  });
}

Boolean CAudioFileEditorDoc::IsLoopWndVisible() { return mLoopWnd != nullptr && mLoopWnd->IsVisible(); }

void CAudioFileEditorDoc::ShowHideLoopWnd(UInt8 inShow) {
  if (mLoopWnd == nullptr && (CreateLoopWindow() != noErr || mLoopWnd == nullptr)) return;
  if (!inShow) {
    mLoopWnd->Hide();
    return;
  }
  // An existing selection is replaced by the empty range 0 to 0 before the loop window appears.
  // Hiding the window leaves the selection as it is.
  if (mSample != nullptr && mSample->IsThereAudioSelection()) SetSampleSelection(0, 0, kChannelBoth);
  mLoopWnd->Show();
}

void CAudioFileEditorDoc::ShowHideLoopWnd() { ShowHideLoopWnd(!IsLoopWndVisible()); }

// ---- Keys and messages ----

SInt32 CAudioFileEditorDoc::HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                                           UInt32 inKeyboardType) {
  // The key counts as handled even without a sample, so it does not travel on to the base class.
  if (inCharCode == 'S' || inCharCode == 's') {
    if (mSample != nullptr) SendToSample(kPlayerCmd_RestorePrevSelection, nullptr);
    return noErr;
  }
  if (inCharCode == kBackspace) {
    // Takes the same way as the menu's cut, so the undo step and the error alert apply to the key
    // too.
    ObeyCommand('cut ', nullptr);
    return noErr;
  }
  return CAudioGeneratorDoc::HandleKeyPress(inCharCode, inKeyCode, inModifiers, inKeyboardType);
}

SInt16 CAudioFileEditorDoc::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // After an undo or redo the file information in the window may no longer match the sample, so it
  // is read again.
  if (inMessage == kPlayerMsg_UndoRedoDone) {
    if (CXAudioFileEditorWnd* window = GetEditorWnd()) window->DoUpdateAudioFileInfo();
    return noErr;
  }
  return CAudioGeneratorDoc::ListenToMessageFromController(inMessage, ioParam);
}

void CAudioFileEditorDoc::ListenToMessage(SInt32, void*) {}

void CAudioFileEditorDoc::DoTimePoll(EventRecord*) {}

// ---- Commands ----

namespace {

// The working objects of one command: the edit selection, the edit marker and the edit parameters,
// released whatever the command did.
struct EditWork {
  CAudioSelection* selection = nullptr;
  CAudioMarker* editMarker = nullptr;
  CEditParameters* prms = nullptr;
  EditWork() = default;
  // A copy would release the same parameters and selection a second time, so copying is ruled out.
  EditWork(const EditWork&) = delete;
  EditWork& operator=(const EditWork&) = delete;
  ~EditWork() {
    // The parameters point at the selection, so they are released before it.
    if (prms != nullptr) prms->Release(nullptr);
    if (selection != nullptr) selection->Release(nullptr);
  }
};

// The commands the editor answers itself; every other one goes on to the bases.
bool IsEditorCommand(SInt32 inCommand) {
  switch (inCommand) {
    case kEditorCmd_DeselectRegion:
    case kEditorCmd_Nothing:
    case 'cut ':
    case 'copy':
    case 'past':
    case 'save':
      return true;
    default:
      return CAudioFileEditorDoc::IsOutputCommand(inCommand);
  }
}

}  // namespace

// Commands that are not the editor's own go to the base class. The others run inside CodeOf with
// fresh working objects, and their failures end in an alert here instead of reaching the caller.
Boolean CAudioFileEditorDoc::ObeyCommand(SInt32 inCommand, void* ioParam) {
  if (!IsEditorCommand(inCommand) && !IsEditsCommand(inCommand) && !IsNavigationCommand(inCommand))
    return CAudioGeneratorDoc::ObeyCommand(inCommand, ioParam);
  const SInt32 result = CodeOf([&] {
    // Lives inside the lambda, so its destructor has released the working objects before an alert
    // is shown, whether the command returned or threw.
    EditWork work;
    if (mSample != nullptr) {
      work.selection = mSample->GetAudioSelectionToEdit();
      ThrowIfNil_(work.selection);
      work.editMarker = mSample->GetEditMarker();
      ThrowIfNil_(work.editMarker);
    } else {
      // Commands such as save may come without a sample. They still get a selection object, while
      // the edit marker stays null and must not be used.
      work.selection = new CAudioSelection();
    }
    work.prms = new CEditParameters();
    work.prms->mAudioSelection = work.selection;
    ObeyEditorCommand(inCommand, ioParam, work.selection, work.editMarker, work.prms);
  });
  // A failure that leaves a command is shown by its own code.
  if (result != noErr && !::DoErrorByCode(result, false)) ::DoErrorByID(kEditorErrorsListID, kEditorErrorItem, result, false);
  // True says that the command was taken, not that it succeeded; a failure has already been shown.
  return true;
}

void CAudioFileEditorDoc::ObeyEditorCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection,
                                            CAudioMarker* inEditMarker, CEditParameters* inPrms) {
  switch (inCommand) {
    case kEditorCmd_Nothing:
      return;
    case kEditorCmd_DeselectRegion:
      if (mSample != nullptr && mSample->IsAudioRegionSelected()) {
        // Copied into a local because the command takes the region's ID by address.
        SInt16 id = mSample->GetSelectedAudioRegionID();
        SendToSample(kCmdDeselectRegion, &id);
      }
      return;
    case 'cut ': {
      if (mSample == nullptr || !mSample->IsThereAudioSelection()) return;
      CUndoRedoAction* action = nullptr;
      // The undo step is prepared before the edit changes anything. If that does not succeed, the
      // cut is given up with the sample untouched.
      if (PrepareUndo(&action, CFSTR("Cut")) != noErr) return;
      // Kept in a local because the selection is rewritten below and the go-to command needs an
      // address to read the position from.
      UInt32 start = inSelection->GetStart();
      inPrms->mMarkerManager = mSample;
      CAudioSample::EditCmdStruct edit{kOpCodeCut, inPrms};
      // The result decides the fate of the undo action: it is added after a successful edit and
      // disposed of otherwise, so the history does not gain a cut that did not happen.
      const SInt16 edited = SendToSample(kSampleCmd_Edit, &edit);
      if (edited == noErr && action != nullptr)
        AddUndoRedoAction(action);
      else if (action != nullptr)
        DisposeUndoRedoAction(&action);
      // Cut or not, the selection is the empty range at the old start, with playback there.
      inSelection->SetAudioSelection(start, start, kChannelBoth, 0);
      // After cutting 1000 to 3000 the selection sent is 1000 to 1000, and the go-to below moves
      // the position to 1000.
      PlayerSelectionParams selection{inSelection, 0};
      SendToSample(kPlayerCmd_SetSelection, &selection);
      SendToSample(kTransportCmd_GoTo, &start);
      return;
    }
    case 'copy': {
      if (mSample == nullptr || !mSample->IsThereAudioSelection()) return;
      inPrms->mMarkerManager = mSample;
      CAudioSample::EditCmdStruct edit{kOpCodeCopy, inPrms};
      SendToSample(kSampleCmd_Edit, &edit);
      return;
    }
    case 'past':
      if (mSample == nullptr) return;
      // Pastes at the sample's current position, not at the selection. A failure is thrown on so
      // that ObeyCommand can show it.
      ThrowIfOSStatus_(DoPaste(mSample->GetSamplePosition(), CFSTR("Insert")));
      return;
    case 'save': {
      const SInt32 saved = DoSave();
      if (saved != noErr) Throw_(saved);
      return;
    }
    default:
      // The handlers are asked in turn and the first that answers true ends the search. The output
      // commands come last because ObeyOutputCommand gives no answer.
      if (ObeyEditsCommand(inCommand, ioParam, inSelection, inPrms)) return;
      if (ObeyNavigationCommand(inCommand, ioParam, inSelection, inEditMarker)) return;
      ObeyOutputCommand(inCommand, ioParam, inSelection);
      return;
  }
}

Boolean CAudioFileEditorDoc::AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked,
                                                 Str255 outItemText) {
  bool condition = false;
  switch (inCommand) {
    case 'cut ':
      // Cut and paste need an editable sample because they change it; copy below asks only for a
      // selection.
      condition = mSample != nullptr && mSample->IsEditable() && mSample->IsThereAudioSelection();
      break;
    case 'copy':
      condition = mSample != nullptr && mSample->IsThereAudioSelection();
      break;
    case 'past': {
      CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
      condition = mSample != nullptr && mSample->IsEditable() && clip != nullptr && !clip->IsClipboardEmpty();
      break;
    }
    case 'save':
    case 'rvrt':
      condition = mSample != nullptr && mSample->IsDirty();
      break;
    default:
      // These rows fill in the enabled and marked states themselves, so a true answer returns at
      // once and skips the common ending below.
      if (AskEditorRowStatus(inCommand, outEnabled, outMarked, outItemText)) return true;
      if (!IsOutputCommand(inCommand))
        return CAudioGeneratorDoc::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
      condition = GetOutputCommandCondition(inCommand);
      break;
  }
  // Written only when the condition holds. For a row that should stay off, the caller's initial
  // value is left as it was.
  if (condition) outEnabled = SetOutEnableTrue();
  return true;
}

SInt32 CAudioFileEditorDoc::DoPaste(UInt32 inPosition, CFStringRef inUndoName) {
  if (mSample == nullptr) return err_NilPointer;
  CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
  // A sample that cannot be edited or an empty clipboard is not an error: nothing is pasted and no
  // alert follows.
  if (!mSample->IsEditable() || clip == nullptr || clip->IsClipboardEmpty()) return noErr;
  const SInt32 result = CodeOf([&] {
    const UInt32 length = clip->GetClipboardLength();
    // The file's frames are 32-bit: a paste that would pass the last one is refused before anything changes.
    constexpr UInt64 kMaxFrames = std::numeric_limits<UInt32>::max();
    // Both sums are made in 64 bits, as 32-bit ones would wrap and pass the test. A file of
    // 4,294,967,000 frames with a clip of 500 would reach 4,294,967,500, above the limit of
    // 4,294,967,295, and is refused.
    if (UInt64(inPosition) + length > kMaxFrames || UInt64(mSample->GetNumOfFrames()) + length > kMaxFrames)
      Throw_(kResultBadValue);
    // Returning here gives noErr, so a clipboard that is turned down does not lead to a second
    // message from ObeyCommand.
    if (!ClipboardUsable()) return;
    CUndoRedoAction* action = nullptr;
    if (PrepareUndo(&action, inUndoName) != noErr) return;
    auto* prms = new CEPrmsPaste();
    CAudioSelection* selection = nullptr;
    // The inner CodeOf holds a failure back until the undo action is settled and the objects are
    // released; the code is thrown again after that.
    const SInt32 edited = CodeOf([&] {
      prms->mPastePosition = inPosition;
      prms->mSource = clip->GetPhysicalFile();
      selection = mSample->GetAudioSelectionToEdit();
      ThrowIfNil_(selection);
      const UInt16 channel = selection->GetChannel();
      // The edit starts from an empty range at the paste position and keeps the channel, which is
      // read first because this call sets it as well.
      selection->SetAudioSelection(inPosition, inPosition, channel, 0);
      prms->mAudioSelection = selection;
      if (prms->mSource == nullptr) Throw_(kResultMissingObject);
      CAudioSample::EditCmdStruct edit{kOpCodePaste, prms};
      // The file's paste brings the clip's generic markers along, shifted to the position.
      ThrowIfOSStatus_(SendToSample(kSampleCmd_Edit, &edit));
      // The pasted audio becomes the selection: a clip of 500 frames pasted at 2000 selects 2000
      // to 2500.
      selection->SetAudioSelection(inPosition, inPosition + length, channel, 0);
      PlayerSelectionParams params{selection, 0};
      SendToSample(kPlayerCmd_SetSelection, &params);
    });
    if (edited == noErr && action != nullptr)
      AddUndoRedoAction(action);
    else if (action != nullptr)
      DisposeUndoRedoAction(&action);
    // Reached after success and failure alike. The parameters go before the selection they point
    // to, as in EditWork.
    prms->Release(nullptr);
    if (selection != nullptr) selection->Release(nullptr);
    // Thrown only now that nothing is left to release; the outer CodeOf turns it into the method's
    // result.
    ThrowIfOSStatus_(edited);
  });
  return result;
}

SInt32 CAudioFileEditorDoc::DoSave() {
  if (mSample == nullptr) return err_NilPointer;
  return SendToSample(kSampleCmd_Save, nullptr);
}

// The sample can fail in two ways, by throwing or by returning a code, and this joins both into
// one result, the thrown code first. It does not test mSample, so callers must do so.
SInt32 CAudioFileEditorDoc::SendToSample(SInt32 inCommand, void* ioParam) {
  SInt16 result = noErr;
  const SInt32 thrown = CodeOf([&] { result = mSample->DoCommand(inCommand, ioParam); });
  return thrown != noErr ? thrown : SInt32(result);
}

// ---- Close, revert, tempo ----

Boolean CAudioFileEditorDoc::AskPermissionToClose(Boolean inForce) {
  // A new request to close starts afresh, so an answer still awaited from an earlier sheet no
  // longer counts.
  mSaveAnswerPending = false;
  if (mSample == nullptr) return true;
  if (!inForce && IsModified()) {
    // When all documents are closing the question is answered on the spot, because the close must
    // go on in the same call. A single document puts up a sheet and is asked again through
    // DoClose.
    if (sClosingAll) {
      // Save (saved in place), Don't Save: on to the receivers; Cancel or a failed save keeps it.
      if (AskSaveChanges(true, false) != noErr) return false;
    } else {
      // The sheet answers later: its Save and Don't Save close through DoClose.
      mSaveAnswerPending = AskSaveChanges(false, true) == noErr;
      // The close is refused for now, since the user has not answered yet. DoClose takes it up
      // again when the flag says that a sheet was put up.
      return false;
    }
  }
  return AskReceiversAndDispose(inForce);
}

Boolean CAudioFileEditorDoc::AskReceiversAndDispose(Boolean inForce) {
  if (mSample == nullptr) return true;
  // A forced close skips the receivers' questions but still passes through the base class and the
  // broadcast below.
  if (!inForce) {
    const SInt16 answer = mSample->AskPermissionToDispose(0);
    // If something still uses the file, the document is hidden instead of closed, and the sample
    // stays alive for that user.
    if (answer == kEditorFileStillInUse) {
      ObeyCommand(kCmd_HideDocument, nullptr);
      return false;
    }
    if (answer != noErr) return false;
  }
  if (!CDocument::AskPermissionToClose(inForce)) return false;
  // Sent only after the questions above have been passed, because a refusal must leave the
  // document working with its receivers still attached.
  mSample->BroadcastItWillDispose();
  return true;
}

SInt32 CAudioFileEditorDoc::DoClose() {
  // Only a close that waited for the sheet still has the receivers to ask; otherwise
  // AskPermissionToClose has done it. The flag is cleared first so that the waiting answer is used
  // once.
  if (mSaveAnswerPending) {
    mSaveAnswerPending = false;
    if (!AskReceiversAndDispose(false)) return userCanceledErr;
  }
  return CAudioGeneratorDoc::DoClose();  // the document is gone from here on
}

// ---- The project chunk ----

namespace {

// A tool window's record: 0, or 1 with its global bounds and whether it is visible.
template <class TWindow>
void WriteWindowRecord(CXStream& ioStream, const TWindow* inWindow) {
  // The leading number tells the reader whether bounds and visibility follow. ReadProjectData must
  // read the same fields in the same order, or everything after them is misread.
  if (inWindow == nullptr) {
    ioStream << SInt32{0};
    return;
  }
  Rect bounds{};
  inWindow->GetGlobalBounds(bounds);
  ioStream << SInt32{1} << bounds << UInt32(inWindow->IsVisible() ? 1 : 0);
}

// Stored bounds that would put a window nowhere the user sees it are not taken.
bool IsUsablePlace(const Rect& inBounds) {
  // Refuses empty and inverted bounds, including the zeros written for a document without a
  // window.
  if (inBounds.right <= inBounds.left || inBounds.bottom <= inBounds.top) return false;
  Rect screen{};
  // If the screen's bounds cannot be had there is nothing to compare with, so the stored place is
  // accepted.
  if (GetAvailableWindowPositioningBounds(nullptr, &screen) != noErr) return true;
  // Any overlap is enough. On a screen from 0 to 1440 across, bounds from 1400 to 2000 pass this
  // horizontal test and bounds from 1500 to 2100 do not.
  return inBounds.left < screen.right && inBounds.right > screen.left && inBounds.top < screen.bottom &&
         inBounds.bottom > screen.top;
}

}  // namespace

// Writes type, version, file, window bounds, number of effect slots, the sample's own data and
// then the records of the sends and loop windows. ReadProjectData depends on exactly this order.
SInt16 CAudioFileEditorDoc::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  // The start is kept so that the length can be worked out at the end as the distance the stream
  // has moved.
  const SInt64 start = inStream->GetMarker();
  const SInt32 result = CodeOf([&] {
    ThrowIfNil_(mSample);
    FSRef file{};
    ThrowIfOSStatus_(mSample->GetSpecifier(&file));
    *inStream << SInt32{kAudioFileEditorDocType} << kEditorProjectVersion;
    ThrowIfOSStatus_(CFile::SaveFSRefToStream(inStream, &file));
    Rect bounds{};  // zeros for a document without a window
    if (CXDocWindow* window = GetDocWindow()) window->GetGlobalBounds(bounds);
    *inStream << bounds << mSample->GetNumOfInsertEffects();
    ThrowIfOSStatus_(mSample->WriteProjectData(inStream, nullptr));
    WriteWindowRecord(*inStream, GetAudioSendsMixerWnd());
    WriteWindowRecord(*inStream, static_cast<const CXWindow*>(mLoopWnd));
  });
  // Set after a failure too, and then covers what was written before the failing step.
  if (outLength != nullptr) *outLength = UInt32(inStream->GetMarker() - start);
  return SInt16(result);
}

SInt16 CAudioFileEditorDoc::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  const SInt32 result = CodeOf([&] {
    SInt32 type = 0;
    float version = 0;
    *inStream >> type;
    // Type 0 is accepted beside the editor's own type; other values mean the chunk belongs to
    // another kind of document.
    if (type != kAudioFileEditorDocType && type != 0) Throw_(kResultProjectDataOtherType);
    *inStream >> version;
    // Compared for equality, so an older version is turned down just as a newer one is.
    if (version != kEditorProjectVersion) Throw_(kResultProjectDataNewerVersion);
    FSRef file{};
    ThrowIfOSStatus_(CFile::LoadFSRefFromStream(inStream, &file));
    Rect bounds{};
    UInt32 slots = 0;
    *inStream >> bounds >> slots;
    // The slot count comes from the stream and is capped before it reaches the sample. A document
    // that already has a sample fails here, as Initialize accepts only one.
    ThrowIfOSStatus_(Initialize(&file, std::min(slots, kMaxGeneratorDocEffectSlots), 0, nullptr));
    if (CXDocWindow* window = GetDocWindow()) {
      if (CFStringRef name = CXFileUtilities::FSRefGetName(&file)) {
        window->SetDescriptor(name);
        CFRelease(name);
      }
      if (IsUsablePlace(bounds)) window->SetGlobalBounds(bounds);
    }
    ThrowIfNil_(mSample);
    // Possible only now, because the sample that reads this part is made by Initialize above.
    ThrowIfOSStatus_(mSample->ReadProjectData(inStream, nullptr));
    // Shown as an editor opened by the user is (a project's other documents show themselves as they are
    // made), before the tool windows that stand over it.
    Show();
    SendToSample(kGenCmd_ProjectLoaded, nullptr);

    SInt32 present = 0;
    *inStream >> present;
    // A zero ends the record, and the next one follows directly.
    if (present != 0) {
      Rect sendsBounds{};
      UInt32 visible = 0;
      *inStream >> sendsBounds >> visible;
      // Bounds and visibility have been read by now even if there is no sends window, so the
      // stream stands at the loop window's record either way.
      if (CAppSendsWindow* sends = GetAudioSendsMixerWnd()) {
        if (IsUsablePlace(sendsBounds)) sends->SetGlobalBounds(sendsBounds);
        visible != 0 ? sends->Show() : sends->Hide();
      }
    }
    *inStream >> present;
    if (present != 0) {
      Rect loopBounds{};
      UInt32 visible = 0;
      *inStream >> loopBounds >> visible;
      // The loop window is created here if the project had one. It is shown directly and not
      // through ShowHideLoopWnd, which would drop the sample's selection.
      if (CreateLoopWindow() == noErr && mLoopWnd != nullptr) {
        if (IsUsablePlace(loopBounds)) mLoopWnd->SetGlobalBounds(loopBounds);
        visible != 0 ? mLoopWnd->Show() : mLoopWnd->Hide();
      }
    }
  });
  if (outLength != nullptr) *outLength = UInt32(inStream->GetMarker() - start);
  return SInt16(result);
}

SInt32 CAudioFileEditorDoc::DoRevert() {
  // The revert is carried out by the application, which is told through the parameters which
  // document is meant; nothing of the sample is changed here.
  RevertDocumentParams params{0, this};
  return CXApplication::ProcessCommandByApp(kAppCmd_RevertDocument, &params);
}

SInt32 CAudioFileEditorDoc::DoSetBPM(float inBPM) {
  if (mSample != nullptr) SendToSample(kPlayerCmd_SetBPMTempo, &inBPM);
  return noErr;
}

SInt32 CAudioFileEditorDoc::DoDetectBPM(UInt32 inStart, UInt32 inEnd) {
  // Refuses an empty or reversed range. This also keeps the unsigned subtraction below from
  // wrapping to a huge length.
  if (inStart >= inEnd) return kResultBadValue;
  if (mSample == nullptr) return noErr;
  const float rate = mSample->GetSamplingFreq();
  // The sheet is attached to the document's window if there is one; otherwise it is started with a
  // null parent.
  CXDocWindow* window = GetDocWindow();
  return CXBpmSheet::ExecuteDialog(window != nullptr ? window->GetWindowRef() : nullptr, this,
                                   CEditorSheetValues::WholeHertz(rate), inEnd - inStart);
}

SInt32 CAudioFileEditorDoc::ConfirmToEditOnBothChannels(CAudioSelection* ioSelection) {
  if (mSample == nullptr || ioSelection == nullptr) return err_NilPointer;
  // There is nothing to ask when the file has one channel or the selection already covers both,
  // and the edit may go on.
  if (mSample->GetNumOfChannels() < 2 || ioSelection->GetChannel() == kChannelBoth) return noErr;
  const SInt16 answer = CAppError::DoWarningConfirmByID(kEditorEditListID, kBothChannelsItem, kResultRefused,
                                                        kStandardButtonText, kStandardButtonText, nullptr);
  // Only answer 1 agrees. Anything else comes back as a cancel, and the selection keeps its single
  // channel.
  if (answer != 1) return userCanceledErr;
  // The caller's selection is widened in place and then sent to the sample, so the edit that
  // follows and the sample's own selection cover the same channels.
  ioSelection->SetChannel(kChannelBoth);
  PlayerSelectionParams params{ioSelection, 0};
  SendToSample(kPlayerCmd_SetSelection, &params);
  return noErr;
}
