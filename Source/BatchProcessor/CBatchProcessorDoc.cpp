/*
 * Runs the Batch Processor's document: it builds the engine, its window and the buttons, and turns
 * button messages, keys and menu commands into work on the engine. Buttons arrive in
 * ListenToMessageFromController and keys in HandleKeyPress; both lead mostly to ObeyCommand or
 * SendToEngine, the usual way into the engine. File dialogs return through the static Nav
 * functions, which find the document again from the client pointer. Initialize has to succeed
 * before the rest is of use, since the methods that need the engine do nothing or answer an error
 * without it. A project keeps only the generator's record, and presets go through files of their
 * own.
 */
#include "BatchProcessor/CBatchProcessorDoc.h"

#include <algorithm>
#include <new>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "BatchProcessor/BatchProcessorQuestions.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/CBatchProcessorItem.h"
#include "BatchProcessor/CXBatchProcessorCntrlGUI.h"
#include "BatchProcessor/CXBatchProcessorDocWnd.h"
#include "BatchProcessor/CXBatchProcessorGUI.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Streams/CXStream.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"

namespace {

const CFStringRef kTable = CFSTR("BatchProcessor");
constexpr SInt16 kDocumentNamesList = 1001;
constexpr SInt16 kBatchProcessorNameItem = 7;
constexpr SInt16 kBatchProcessorTextsList = 6168;
constexpr SInt16 kEffxButtonItem = 1;
constexpr UInt32 kBatchBufferFrames = 8192;
constexpr float kProjectVersion = 1.1f;
constexpr SInt32 kEditorCmd_ShowSelection = 2039;
constexpr SInt32 kBPMsg_ScrollToItem = 177;
constexpr char kKeyUp = 0x1E;
constexpr char kKeyDown = 0x1F;
constexpr char kKeyBackspace = 0x08;
// The Shift bit in the modifiers of a Carbon event.
constexpr UInt32 kShift = 0x0200;

// Entry i belongs to mButtons[i], and Initialize indexes this table by the size of mButtons, so
// the table must not be the shorter one. Each number serves twice: as the ID of the placeholder
// control in the window and as the message the button sends, on which
// ListenToMessageFromController switches.
constexpr SInt32 kButtonIDs[] = {kBPDocBtn_AddFiles, kBPDocBtn_EditItem, kBPDocBtn_Reset,
                                 kBPDocBtn_LoadPreset, kBPDocBtn_SavePreset, kBPDocBtn_DestinationFolder};

// Holds one reference from a Create or Copy style call and releases it when the scope ends. Build
// it in place only: a copy would release the same reference twice. The null test is needed because
// CFRelease must not be given null.
struct OwnedText {
  CFStringRef ref = nullptr;
  ~OwnedText() {
    if (ref != nullptr) CFRelease(ref);
  }
};

// Turns a failure code into an exception, so that a sequence of steps stops at the first one that
// fails. Use it inside RunCaught only, as Initialize does.
void Check(SInt32 inResult) {
  if (inResult != noErr) Throw_(inResult);
}

// Null for a null client and for a client of another class; the Nav functions test for both at
// once this way.
CBatchProcessorDoc* DocumentOf(CXFileNavigationClient* inClient) { return dynamic_cast<CBatchProcessorDoc*>(inClient); }

}  // namespace

// Sets the document's identity only. The engine and the window wait for Initialize, which can
// report a failure as a code.
CBatchProcessorDoc::CBatchProcessorDoc() {
  mIDCode = kBatchProcessorDocType;
  mProjectVersion = kProjectVersion;
}

// Also takes down a document whose Initialize stopped halfway, so every pointer is tested. The
// time poller loses its receivers before these are destroyed, since it would otherwise call into
// dead objects.
CBatchProcessorDoc::~CBatchProcessorDoc() {
  RemoveFromProjectManager();
  CTimePoller::RemoveReceiverToTimePoller(this);
  for (CXButton*& button : mButtons) {
    if (button != nullptr) button->RemoveReceiver(this);
    button = nullptr;
  }
  RemoveSendsButton();
  if (mEngine != nullptr) {
    CTimePoller::RemoveReceiverToTimePoller(mEngine.get());
    if (CAudioSendsMgr* chain = mEngine->GetAudioSendsManager()) CTimePoller::RemoveReceiverToTimePoller(chain);
    // The window's GUIs let go of the engine as the window goes (the document base deletes it); the list is
    // cleared first so that the items let go of their documents.
    if (CXBatchProcessorDocWnd* window = GetBatchWindow()) {
      // The window outlives this body, because the base's destructor runs later. Its views
      // therefore have to drop their engine pointers here, before the reset below.
      if (window->GetControlStrip() != nullptr) window->GetControlStrip()->SetManager(nullptr);
      if (window->GetFileTable() != nullptr) window->GetFileTable()->SetManager(nullptr);
    }
    // 0 leaves the files' documents open. The clear command sent with a null parameter, as
    // DoClearBatchProcessor does, counts as 1 and closes them.
    mEngine->DoClearTable(0);
    mEngine.reset();
  }
}

SInt32 CBatchProcessorDoc::Initialize(CAudioManager*, UInt32 inNumOfEffectSlots) {
  // A failure further down leaves the engine in place, so a second try on the same document is
  // refused too; the caller discards the document and makes a new one.
  if (mEngine != nullptr) return kResultBadValue;  // made once
  return RunCaught([&]() -> SInt32 {
    FSRef folder{};
    Check(CAudioFileFactory::GetBatchProcFolderFSRef(&folder));
    mEngine = std::make_unique<CBatchProcessor>();
    // The engine doubles the frame count: 8192 here gives render buffer sets of 16384 frames. The
    // final 1 makes it dispose of its earlier state first.
    Check(mEngine->Initialize(&folder, inNumOfEffectSlots, kBatchBufferFrames, 1));
    mEngine->SetOwnerUniqueID(SInt32(GetUniqueID()));

    auto* window = new CXBatchProcessorDocWnd(this);
    // Handed to the document before anything can fail, so that the base deletes the window even
    // when a later step throws.
    SetDocWindow(window);
    ThrowIfNil_(window->GetWindowRef());
    Check(window->Initialize(mEngine.get()));
    Str255 name = {0};
    CResourceUtilities::GetStringByID(kDocumentNamesList, kBatchProcessorNameItem, name);
    OwnedText title{CFStringCreateWithPascalString(kCFAllocatorDefault, name, kCFStringEncodingMacRoman)};
    // The first byte of a Str255 is its length, so 0 means that no text was found. The literal
    // then stands in, as it does when the conversion gives null.
    NameDocWindow(title.ref != nullptr && name[0] != 0 ? title.ref : CFSTR("Batch Processor"));

    ThrowIfNil_(mEngine->GetAudioSendsManager());
    InstallSendsButton();
    Str255 effx = {0};
    CResourceUtilities::GetStringByID(kBatchProcessorTextsList, kEffxButtonItem, effx);
    if (effx[0] != 0)
      GetSendsButton()->SetDescriptor(effx);
    else
      GetSendsButton()->SetDescriptor(CFSTR("Effx"));
    CTimePoller::AddReceiverToTimePoller(mEngine->GetAudioSendsManager());
    for (size_t i = 0; i < mButtons.size(); ++i) {
      ControlRef placeholder = window->FindControlByID(kCXButtonKind, kButtonIDs[i]);
      // A window without this placeholder just lacks the button. Its entry stays null, which the
      // destructor allows for.
      if (placeholder == nullptr) continue;
      SInt32 made = noErr;
      CXButton* button = CXViewCreator<CXButton, CXButtonPrms>::Create(placeholder, nullptr, 1, &made);
      // Creation can give null and still report noErr; the nil code replaces it then, so that a
      // failure never travels as 0.
      if (button == nullptr) Throw_(made != noErr ? made : SInt32(err_NilPointer));
      button->SetValueMessage(kButtonIDs[i]);
      button->AddReceiver(this);
      mButtons[i] = button;
    }
    Check(CTimePoller::AddReceiverToTimePoller(mEngine.get()));
    Check(CTimePoller::AddReceiverToTimePoller(this));
    UInt8 on = 1;
    mEngine->DoCommand(kAudioGenCmd_TurnOn, &on);
    // Left to the end, so that only a document whose set-up went through is registered. The
    // destructor withdraws it first.
    AddToProjectManager(nullptr);
    return noErr;
  });
}

CXBatchProcessorDocWnd* CBatchProcessorDoc::GetBatchWindow() const {
  return dynamic_cast<CXBatchProcessorDocWnd*>(const_cast<CBatchProcessorDoc*>(this)->GetDocWindow());
}

CAudioGenerator* CBatchProcessorDoc::GetAudioGeneratorRef() { return mEngine.get(); }

CFStringRef CBatchProcessorDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("Batch Processor")); }

SInt32 CBatchProcessorDoc::DoSave() {
  IsModified();
  return 0;
}

Boolean CBatchProcessorDoc::SupportFileIdentifiedByOSType(UInt32 inFileType) { return inFileType == kBPPresetFileType; }

Boolean CBatchProcessorDoc::SupportFileIdentifiedByDotExtension(CFStringRef inName) {
  // The comparison is exact: "Kit.bpc" passes and "Kit.BPC" does not.
  return inName != nullptr && CFStringHasSuffix(inName, CFSTR(".bpc"));
}

// Going through DoCommand matters: the control strip and the file table hear commands, so a direct
// call of an engine method would leave them showing the old state.
SInt32 CBatchProcessorDoc::SendToEngine(SInt32 inCommand, void* ioParam) {
  if (mEngine == nullptr) return kResultMissingObject;
  return mEngine->DoCommand(inCommand, ioParam);
}

// --- The shell's side ---

SInt32 CBatchProcessorDoc::DoClearBatchProcessor(Boolean, Boolean) { return SendToEngine(kBPCmd_ClearTable, nullptr); }

SInt32 CBatchProcessorDoc::DoAddNewTrackByNewItemPrms(void* inItemRecord) {
  if (mEngine == nullptr) return kResultMissingObject;
  // The engine answers 0 to a null record, which the caller would take for success, so null is
  // refused here.
  if (inItemRecord == nullptr) return kResultBadValue;
  return SendToEngine(kBPCmd_AddItem, inItemRecord);
}

SInt32 CBatchProcessorDoc::DoAddEditorFile(CAudioGeneratorDoc* inEditor, SInt32 inPosition, void** outItem) {
  auto* editor = dynamic_cast<CAudioFileEditorDoc*>(inEditor);
  if (editor == nullptr) return err_NilPointer;
  CBatchProcessor::NewItemPrms request;
  if (const SInt32 prepared = editor->PrepareAddTrkToBatchProcessor(&request, nullptr); prepared != noErr)
    return prepared;
  // Set after the preparation, so that the caller's place stands whatever the editor filled in.
  request.mPosition = inPosition;
  const SInt32 added = DoAddNewTrackByNewItemPrms(&request);
  // The add command answers 0 whatever the outcome, so the item in the record says more than the
  // returned code.
  if (outItem != nullptr) *outItem = request.mItem;
  return added;
}

// Takes apart a BatchProcessorFileAddPrms, a different record from the one
// DoAddNewTrackByNewItemPrms expects, although both come as void*. The cast can't check the type.
// The item comes out as the address of the record's own field, so that the caller can store the
// new item there; it is valid only as long as the record.
Boolean CBatchProcessorDoc::ReadNewItemRecord(void* inItemRecord, FSRef** outFile, SInt32* outPosition,
                                              void*** outItem) {
  auto* record = static_cast<BatchProcessorFileAddPrms*>(inItemRecord);
  if (record == nullptr || record->mFile == nullptr) return false;
  if (outFile != nullptr) *outFile = record->mFile;
  if (outPosition != nullptr) *outPosition = record->mPosition;
  if (outItem != nullptr) *outItem = reinterpret_cast<void**>(&record->mItem);
  return true;
}

// --- The list ---

UInt32 CBatchProcessorDoc::GetTracksCount() { return mEngine != nullptr ? mEngine->GetTracksCount() : 0; }

// 0 stands for no selection, which is unambiguous because places start at 1.
SInt32 CBatchProcessorDoc::FirstSelected() const {
  SInt32 first = 0;
  return mEngine != nullptr && mEngine->IsThereASelectedItem(&first) ? first : 0;
}

// Works through the open document that owns the item's file: the manager brings that document to
// the front by its unique ID and passes it the command to show the item's range and channels.
SInt32 CBatchProcessorDoc::DoEditItemWaveform(SInt32 inPosition) {
  return RunCaught([&]() -> SInt32 {
    ThrowIfNil_(mEngine);
    CBatchProcessorItem* item = mEngine->GetItemByID(inPosition);
    ThrowIfNil_(item);
    CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
    ThrowIfNil_(manager);
    CAudioFilePlayer* owner = item->GetFileOwner();
    ThrowIfNil_(owner);
    auto* selection = new CAudioSelection(UInt16(item->GetChannelCode()), mEngine->GetItemStart(inPosition),
                                          mEngine->GetItemEnd(inPosition));
    CAudioGeneratorManager::PutInFrontDocumentParams front{owner->GetOwnerUniqueID(), kEditorCmd_ShowSelection,
                                                           selection};
    const SInt32 result = manager->DoCommand(kAGMCmd_PutInFrontDocByUniqueID, &front);
    // Our reference is given up only after the command has used the selection, and whether or not
    // the command succeeded.
    selection->Release(nullptr);
    return result;
  });
}

// Removal by menu or key asks the user through here, whereas DoClearBatchProcessor sends the clear
// command without a question.
void CBatchProcessorDoc::AskToRemove(bool inAll) {
  if (mEngine == nullptr) return;
  CXDocWindow* window = GetDocWindow();
  AskAndRemoveBatchItems(*mEngine, inAll ? EBatchRemoval::All : EBatchRemoval::Selected,
                         window != nullptr ? window->GetWindowRef() : nullptr, false);
}

// Replaces the selection with one unbroken run computed from its first and last places. With 3 to
// 5 selected out of 10, extend up gives 2 to 5, extend down 3 to 6, move up 2 and move down 6.
// Gaps are filled: 2 and 5 extended down become 2 to 6.
void CBatchProcessorDoc::MoveSelection(SInt32 inCommand) {
  if (mEngine == nullptr) return;
  const SInt32 count = SInt32(mEngine->GetTracksCount());
  if (count == 0) return;
  SInt32 first = 0, last = 0;
  if (!mEngine->GetFirstAndLastSelectedItems(&first, &last)) {
    // With nothing selected, all four commands select the first item. The empty list has already
    // returned, so place 1 exists.
    first = last = 1;
  } else {
    switch (inCommand) {
      case kBPDocCmd_ExtendUp:
        if (first > 1) --first;
        break;
      case kBPDocCmd_ExtendDown:
        if (last < count) ++last;
        break;
      case kBPDocCmd_MoveUp:
        first = last = std::max(first - 1, 1);
        // At the top the selection shrinks to one item: 1 to 3 moved up leaves 1.
        break;
      default:  // move down
        first = last = std::min(last + 1, count);
        break;
    }
  }
  // Selecting adds to what is already selected, so the old places must be cleared first.
  SendToEngine(kBPCmd_DeselectAll, nullptr);
  for (SInt32 place = first; place <= last; ++place) SendToEngine(kBPCmd_SelectItem, &place);
  SInt32 shown = first;
  mEngine->BroadcastMessageToGUI(kBPMsg_ScrollToItem, &shown, 0, true);
}

// --- Commands, keys and buttons ---

Boolean CBatchProcessorDoc::ObeyCommand(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kBPDocCmd_RemoveSelected:
      AskToRemove(false);
      return true;
    case kBPDocCmd_Clear:
      AskToRemove(true);
      return true;
    case kBPDocCmd_EditItem: {
      // A caller may name the place; otherwise the first selected item is taken. The command
      // counts as handled even when there is none.
      const SInt32 place = ioParam != nullptr ? *static_cast<SInt32*>(ioParam) : FirstSelected();
      if (place > 0) DoEditItemWaveform(place);
      return true;
    }
    case kBPDocCmd_ExtendUp:
    case kBPDocCmd_ExtendDown:
    case kBPDocCmd_MoveUp:
    case kBPDocCmd_MoveDown:
      MoveSelection(inCommand);
      return true;
    default:
      return CAudioGeneratorDoc::ObeyCommand(inCommand, ioParam);
  }
}

Boolean CBatchProcessorDoc::AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked,
                                                Str255 outItemText) {
  // While commands are locked, as during a change of the destination folder, everything is
  // reported disabled and the base is not asked.
  if (AreCmdsLocked()) {
    outEnabled = false;
    return true;
  }
  switch (inCommand) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 1110:
      // Answering true here keeps the base from enabling these commands.
      outEnabled = false;
      return true;
    case kBPDocCmd_AddAudioFiles:
      outEnabled = true;
      return true;
    case kBPDocCmd_Clear:
    case kBPDocCmd_ClearMenu:
      outEnabled = GetTracksCount() > 0;
      return true;
    case kBPDocCmd_RemoveSelected:
    case kBPDocCmd_RemoveSelectedMenu:
      outEnabled = FirstSelected() > 0;
      return true;
    default:
      return CAudioGeneratorDoc::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
  }
}

// Arrows and backspace go through ObeyCommand, so a key acts exactly as its command does,
// including the question before a removal.
SInt32 CBatchProcessorDoc::HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers,
                                          UInt32 inKeyboardType) {
  const bool shift = (inModifiers & kShift) != 0;
  switch (inCharCode) {
    case kKeyUp:
      ObeyCommand(shift ? kBPDocCmd_ExtendUp : kBPDocCmd_MoveUp, nullptr);
      return noErr;
    case kKeyDown:
      ObeyCommand(shift ? kBPDocCmd_ExtendDown : kBPDocCmd_MoveDown, nullptr);
      return noErr;
    case kKeyBackspace:
      ObeyCommand(shift ? kBPDocCmd_Clear : kBPDocCmd_RemoveSelected, nullptr);
      return noErr;
    case 'M':
    case 'm':
    case '*':
      return CAudioGeneratorDoc::HandleKeyPress(inCharCode, inKeyCode, inModifiers, inKeyboardType);
    default:
      // Skips CAudioGeneratorDoc on purpose of the explicit class name: its key handling is
      // reached only for the three characters above, and another key it should receive needs a
      // case there.
      return CCommandHandler::HandleKeyPress(inCharCode, inKeyCode, inModifiers, inKeyboardType);
  }
}

// Here 0 means only that the message was taken; the results of the commands and dialogs are not
// passed on.
SInt16 CBatchProcessorDoc::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kBPDocBtn_AddFiles:
      // ObeyCommand has no case of its own for this command, so the base document receives it.
      ObeyCommand(kBPDocCmd_AddAudioFiles, nullptr);
      return 0;
    case kBPDocBtn_EditItem:
      ObeyCommand(kBPDocCmd_EditItem, nullptr);
      return 0;
    case kBPDocBtn_Reset:
      SendToEngine(kBPCmd_Reset, nullptr);
      return 0;
    case kBPDocBtn_LoadPreset:
      DoLoadPreset();
      return 0;
    case kBPDocBtn_SavePreset:
      DoSavePreset();
      return 0;
    case kBPDocBtn_DestinationFolder:
      DoSetDestinationFolder();
      return 0;
    default:
      return CAudioGeneratorDoc::ListenToMessageFromController(inMessage, ioParam);
  }
}

// --- The dialogs ---

SInt32 CBatchProcessorDoc::DoLoadPreset() {
  CXNavFileUtilities* dialog = NewNavFileUtilities();
  if (dialog == nullptr) return err_NilPointer;
  // The file chosen comes back to NavLoadPreset with this document as the client, and the overload
  // taking a URL does the loading. The two filters decide by file type and by name.
  return dialog->AskChooseOneFile(&NavLoadPreset, &NavPresetByType, &NavPresetByName, GetWindow(), this, nullptr,
                                  nullptr, nullptr, nullptr);
}

SInt32 CBatchProcessorDoc::DoLoadPreset(CFURLRef inURL) {
  if (inURL == nullptr) return err_NilPointer;
  return SendToEngine(kBPCmd_LoadPreset, const_cast<void*>(static_cast<const void*>(inURL)));
}

SInt32 CBatchProcessorDoc::DoSavePreset() {
  CXNavFileUtilities* dialog = NewNavFileUtilities();
  if (dialog == nullptr) return err_NilPointer;
  // The suggested name ends in the suffix NavPresetByName accepts, so a preset saved under it can
  // be picked again for loading.
  return dialog->AskPutFile(CFSTR("Untitled.bpc"), kBPPresetFileType, &NavSavePreset, GetWindow(), this, nullptr,
                            CFSTR("Tessaphon"), nullptr, nullptr);
}

SInt32 CBatchProcessorDoc::DoSavePreset(CFURLRef inURL, bool inReplacing) {
  if (mEngine == nullptr) return kResultMissingObject;
  // Saving has no command number, so the engine is called directly.
  return mEngine->DoSavePreset(inURL, inReplacing);
}

SInt32 CBatchProcessorDoc::DoSetDestinationFolder() {
  CXNavFileUtilities* dialog = NewNavFileUtilities();
  if (dialog == nullptr) return err_NilPointer;
  // Both holders live until the dialog call has returned. The CFSTR fallbacks stay outside them,
  // since constant strings are not ours to release.
  OwnedText message{CResourceUtilities::GetStringByID(kTable, CFSTR("Please select the destination folder:"))};
  OwnedText title{CResourceUtilities::GetStringByID(kTable, CFSTR("Destination Folder:"))};
  return dialog->AskChooseFolder(&NavChooseFolder, nullptr, nullptr, GetWindow(), this, nullptr,
                                 message.ref != nullptr ? message.ref : CFSTR("Please select the destination folder:"),
                                 title.ref != nullptr ? title.ref : CFSTR("Destination Folder:"));
}

SInt32 CBatchProcessorDoc::DoSetDestinationFolder(CFURLRef inURL) {
  if (inURL == nullptr) return err_NilPointer;
  LockCmds();
  // The result is kept in a variable so that the unlock follows on failure as well; a return in
  // between would leave the commands disabled.
  const SInt32 result = SendToEngine(kBPCmd_SetDestinationFolder, const_cast<void*>(static_cast<const void*>(inURL)));
  UnlockCmds();
  return result;
}

// The dialog takes plain function pointers, so the document travels as the client. -1 tells that
// the client was not a batch document.
SInt32 CBatchProcessorDoc::NavLoadPreset(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CBatchProcessorDoc* document = DocumentOf(inClient);
  return document != nullptr ? document->DoLoadPreset(inURL) : -1;
}

SInt32 CBatchProcessorDoc::NavSavePreset(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient, SInt32*) {
  CBatchProcessorDoc* document = DocumentOf(inClient);
  return document != nullptr ? document->DoSavePreset(inURL, inReplacing) : -1;
}

SInt32 CBatchProcessorDoc::NavChooseFolder(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32*) {
  CBatchProcessorDoc* document = DocumentOf(inClient);
  return document != nullptr ? document->DoSetDestinationFolder(inURL) : -1;
}

unsigned char CBatchProcessorDoc::NavPresetByType(UInt32 inType, CXFileNavigationClient* inClient, SInt32*) {
  CBatchProcessorDoc* document = DocumentOf(inClient);
  // Without a document there is nothing to judge by, so the file is let through, as in
  // NavPresetByName.
  return document == nullptr || document->SupportFileIdentifiedByOSType(inType);
}

unsigned char CBatchProcessorDoc::NavPresetByName(CFStringRef inName, CXFileNavigationClient* inClient, SInt32*) {
  CBatchProcessorDoc* document = DocumentOf(inClient);
  return document == nullptr || document->SupportFileIdentifiedByDotExtension(inName);
}

// --- The project record ---

SInt16 CBatchProcessorDoc::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  const SInt32 result = RunCaught([&]() -> SInt32 {
    ThrowIfNil_(mEngine);
    *inStream << SInt32(kBatchProcessorDocType) << kProjectVersion;
    // Holds the on flag, the gains and the effects chain. The list, the output format and the
    // values of the steps are not part of a project.
    return mEngine->WriteGeneratorRecord(inStream);
  });
  // Filled in after a failure too, when it counts what had been written by then.
  if (outLength != nullptr) *outLength = UInt32(inStream->GetMarker() - start);
  return SInt16(result);
}

SInt16 CBatchProcessorDoc::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  const SInt32 result = RunCaught([&]() -> SInt32 {
    ThrowIfNil_(mEngine);
    SInt32 type = 0;
    float version = 0.0f;
    *inStream >> type;
    // Checked before the version is read, so that another document's record is told apart by its
    // own code.
    if (type != kBatchProcessorDocType) return kResultProjectDataOtherType;
    *inStream >> version;
    // Exact comparison of floats works because WriteProjectData stores this same constant; any
    // other version is refused.
    if (version != kProjectVersion) return kResultProjectDataNewerVersion;
    return mEngine->ReadGeneratorRecord(inStream);
  });
  // The engine puts the marker back only to the start of its own record. This also undoes the type
  // and version, so the caller can offer the data to another reader, and the length below becomes
  // 0.
  if (result != 0) inStream->SetMarker(start, streamFrom_Start);
  if (outLength != nullptr) *outLength = UInt32(inStream->GetMarker() - start);
  return SInt16(result);
}

// --- The maker ---

void CBatchProcessorDoc::InstallAsBatchProcessorMaker() {
  // The function given captures nothing and builds one document per call. The caller's pointer is
  // set only after Initialize succeeded; on a failure the half-built document is destroyed on
  // return and the code handed back.
  CAppSeams::SetBatchProcessorMaker(
      [](CAudioManager* inBus, UInt32 inSlots, std::unique_ptr<CAppBatchProcessor>& out) -> SInt32 {
        auto document = std::unique_ptr<CBatchProcessorDoc>(new (std::nothrow) CBatchProcessorDoc);
        if (document == nullptr) return err_NilPointer;
        if (const SInt32 result = document->Initialize(inBus, inSlots); result != noErr) return result;
        out = std::move(document);
        return noErr;
      });
}
