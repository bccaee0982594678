/*
 * Runs numbered commands on the generator documents, and builds and tears down the bus, output and
 * plug-in hosts they play through. DoCommandSelf sends a command to its Do method, which answers a
 * signed 16-bit code and leaves a made or found document in the request record; the end of
 * DoCommandSelf then registers this manager as that document's receiver. Compound work such as
 * close-all, revert and recent opens goes back through DoCommand, so it gets the same treatment.
 * The manager keeps no document pointers between commands: walks copy the shared list and test a
 * pointer against the live one where a document may have closed. Initialize has to run before
 * documents are made, because they are given gAudioManager as their bus.
 */
#include "Application/Manager/CAudioGeneratorManager.h"

#include <algorithm>
#include <new>

#include "Application/FileDialogs/CXRawFileFormatDLG.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "Application/GeneratorDocs/CAudioInputRecorderDoc.h"
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"
#include "Application/GeneratorDocs/CAUiDoc.h"
#include "Application/GeneratorDocs/CVSTiDoc.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Projects/CProjectManager.h"
#include "Core/Text/CStrUtilities.h"
#include "CoreFoundation/CFString.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "System/MacErrors.h"

// Null until CreateAGMgrStaticInstance succeeds and again once disposal begins, so callers have to
// expect null at start-up and shutdown.
CAudioGeneratorManager* gAudioGeneratorManager = nullptr;

namespace {

constexpr UInt32 kMasterBusFrames = 8192;
constexpr SInt32 kDocCmd_Hide = 1209;
constexpr SInt32 kDocCmd_Revert = 'rvrt';
const CFStringRef kManagerTable = CFSTR("AudioGeneratorManager");

// The documents now, to walk while they may close.
std::vector<CAudioGeneratorDoc*> DocumentsNow() {
  const TPPArray<CAudioGeneratorDoc*>& list = CAudioGeneratorDoc::GetAudioGeneratorDocList();
  std::vector<CAudioGeneratorDoc*> copy;
  copy.reserve(list.GetCount());
  // TPPArray positions count from 1, so the last valid index is the count itself.
  for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(list.GetCount()); ++i) {
    CAudioGeneratorDoc* document = nullptr;
    if (list.FetchItemAt(i, document) && document != nullptr) copy.push_back(document);
  }
  return copy;
}

// Whether the document is still alive (a walk's copy may hold one that closed meanwhile).
bool IsListed(const CAudioGeneratorDoc* inDocument) {
  if (inDocument == nullptr) return false;
  const TPPArray<CAudioGeneratorDoc*>& list = CAudioGeneratorDoc::GetAudioGeneratorDocList();
  // Compares addresses only and never follows inDocument, which is what lets callers pass a
  // pointer whose document may already be deleted.
  for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(list.GetCount()); ++i) {
    CAudioGeneratorDoc* document = nullptr;
    if (list.FetchItemAt(i, document) && document == inDocument) return true;
  }
  return false;
}

// Narrows a 32-bit result to the 16-bit command answer; a code outside -32768 to 32767 would not
// keep its value.
SInt16 Code(SInt32 inCode) { return static_cast<SInt16>(inCode); }

void ShowError(const char* inText, SInt32 inCode) {
  Str255 text;
  CStrUtilities::C2PStrCpy(inText, text, 255);
  CAppError::DoError(text, inCode, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The single instance

SInt16 CAudioGeneratorManager::CreateAGMgrStaticInstance() {
  // The old instance goes first because its destructor also deletes the shared bus and ends the
  // plug-in hosts, which must not happen after the new one has started its own.
  DisposeAGMgrStaticInstance();
  // A failed allocation or a throwing constructor becomes a code here, and the global stays null
  // because the assignment is never reached.
  const SInt16 result = CatchAsResult([]() -> SInt16 {
    gAudioGeneratorManager = new CAudioGeneratorManager();
    return 0;
  });
  if (result != 0) ShowError(" CAudioGeneratorManager::CreateAGMgrStaticInstance FAILED!!", result);
  return result;
}

CAudioGeneratorManager* CAudioGeneratorManager::GetAudioGeneratorManager() { return gAudioGeneratorManager; }

void CAudioGeneratorManager::DisposeAGMgrStaticInstance() {
  CAudioGeneratorManager* manager = gAudioGeneratorManager;
  // Cleared before the Release, so code running during the destructor gets null from
  // GetAudioGeneratorManager instead of a half-destroyed manager. Release drops one reference; the
  // object lives on if another holder has one.
  gAudioGeneratorManager = nullptr;
  if (manager != nullptr) manager->Release(nullptr);
}

// The effect previewers reach the master bus's auxiliary list through the manager's forwards.
CAudioGeneratorManager::CAudioGeneratorManager() {
  // These are static functions, so the previewers hold no pointer to this instance.
  CAEPreviewer::SetAuxBus({&AttachAGToAuxChannel, &DetachAGFromAuxChannel, &SetOnOffSoloAuxChannel});
}

CAudioGeneratorManager::~CAudioGeneratorManager() {
  // Saved while the lists and the file reference still exist; without a file from
  // InitRecentDocList there is nowhere to write.
  if (mRecentDocFile != nullptr) SaveRecentDocList();
  // The output manager lets go of the bus before either is deleted, so the audio driver is no
  // longer fed from a bus about to disappear.
  if (mAudioOutputManager != nullptr) mAudioOutputManager->SetAudioManager(nullptr);
  delete mAudioOutputManager;
  mAudioOutputManager = nullptr;
  if (gAudioManager != nullptr) {
    // Off the poller before it goes, so that no tick reaches a bus that is gone.
    if (CAudioSendsMgr* sends = gAudioManager->GetAudioSendsManager()) CTimePoller::RemoveReceiverToTimePoller(sends);
    CTimePoller::RemoveReceiverToTimePoller(gAudioManager);
    CAudioManager* bus = gAudioManager;
    // The global is emptied before the delete, so anything the bus's destructor calls finds no bus
    // rather than one partly destroyed.
    gAudioManager = nullptr;
    delete bus;
  }
  // The hosts end after the bus, so whatever the bus still holds from a plug-in is destroyed while
  // its host exists.
  CAppSeams::DisposePlugInHost(EAppPlugInHost::VST);
  CAppSeams::DisposePlugInHost(EAppPlugInHost::AudioUnit);
  if (mRecentDocFile != nullptr) mRecentDocFile->Release(this);
  mRecentDocFile = nullptr;
  // Covers a last reference dropped without DisposeAGMgrStaticInstance; the comparison keeps a
  // newer instance's pointer from being wiped.
  if (gAudioGeneratorManager == this) gAudioGeneratorManager = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void CAudioGeneratorManager::CreateVSTPlugInManager() {
  // A program without this host skips it silently; an alert is only for a host that exists and
  // fails to start.
  if (!CAppSeams::HasPlugInHost(EAppPlugInHost::VST)) return;
  const SInt32 result = CAppSeams::CreatePlugInHost(EAppPlugInHost::VST);
  if (result == 0) return;
  ShowError(" CVSTPlugInManager::CreateVSTPlugInManager() FAILED", result);
  CAppSeams::DisposePlugInHost(EAppPlugInHost::VST);
}

void CAudioGeneratorManager::CreateAUPlugInManager() {
  if (!CAppSeams::HasPlugInHost(EAppPlugInHost::AudioUnit)) return;
  const SInt32 result = CAppSeams::CreatePlugInHost(EAppPlugInHost::AudioUnit);
  if (result == 0) return;
  DoErrorByID(kManagerTable,
              CFSTR("Sorry, an error happened allocating and initializing the AudioUnit PlugIn Manager. AudioUnit "
                    "PlugIns will be unavailable."),
              result, nullptr, kStandardButtonCFText);
  // Ends the host after a failed start, so that nothing half started remains; Initialize carries
  // on because this method returns no code.
  CAppSeams::DisposePlugInHost(EAppPlugInHost::AudioUnit);
}

SInt32 CAudioGeneratorManager::Initialize() {
  // A throw from any step ends the start-up and becomes the answer. What was built stays in place:
  // the null tests let a second call reuse the bus and the output manager, and the destructor
  // removes them.
  return CatchAsResult([&]() -> SInt32 {
    if (gAudioManager == nullptr) gAudioManager = new CAudioManager();
    if (mAudioOutputManager == nullptr) mAudioOutputManager = new CAudioOutputManager();
    ThrowIfOSErr_(mAudioOutputManager->SignToAudioDriverRouter());
    CreateVSTPlugInManager();
    CreateAUPlugInManager();
    // Follows both host starts because the menus list the plug-ins the hosts know. Its answer is
    // not tested, so a failed menu does not stop start-up.
    BuildPlugInMenus();
    // The bus is initialised before the output manager receives it, so the driver is never fed
    // from a bus without its buffers and slots.
    ThrowIfOSErr_(gAudioManager->Initialize(kMasterBusFrames, GetDefaultNumOfEffxSlots(), nullptr));
    mAudioOutputManager->SetAudioManager(gAudioManager);
    InitRecentDocList();
    // Polling begins last, after the steps that can throw, so ticks reach only a bus that is fully
    // set up. The destructor undoes these two registrations.
    CTimePoller::AddReceiverToTimePoller(gAudioManager);
    if (CAudioSendsMgr* sends = gAudioManager->GetAudioSendsManager()) CTimePoller::AddReceiverToTimePoller(sends);
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Queries and filters

CAudioGeneratorDoc* CAudioGeneratorManager::GetCurrentAudioGeneratorDoc() {
  for (CAudioGeneratorDoc* document : DocumentsNow())
    if (document->WindowIsSelected()) return document;
  return nullptr;
}

SInt16 CAudioGeneratorManager::GetAudioGeneratorDocByFSRef(OpenDocumentParams* ioParams) {
  ThrowIfNil_(ioParams);
  // Cleared before the search, so a caller that ignores the code still sees null and not an old
  // document.
  ioParams->mDocument = nullptr;
  if (ioParams->mFSRef == nullptr) return kAGMNoSuchDocument;
  for (CAudioGeneratorDoc* document : DocumentsNow()) {
    FSRef file;
    // A document that cannot give a file, such as one not yet saved, fails the first test and is
    // passed over instead of ending the search.
    if (document->GetFileSpecifier(&file) == noErr && CXFileUtilities::CompareFSRefs(&file, ioParams->mFSRef)) {
      ioParams->mDocument = document;
      return 0;
    }
  }
  return kAGMNoSuchDocument;
}

UInt32 CAudioGeneratorManager::GetNumOfRecentAudioFiles() { return mNumOfRecentAudioFiles; }
UInt32 CAudioGeneratorManager::GetNumOfRecentProjects() { return mNumOfRecentProjects; }

Boolean CAudioGeneratorManager::SupportFileIdentifiedByOSType(UInt32 inFileType) {
  return IsEditableAudioFileType(inFileType);
}

Boolean CAudioGeneratorManager::SupportFileIdentifiedByDotExtension(CFStringRef inName) {
  return HasEditableAudioFileExtension(inName);
}

Boolean CAudioGeneratorManager::IsEditableAudioFileType(UInt32 inFileType) {
  return inFileType == 'AIFF' || inFileType == 'Sd2f' || inFileType == 'WAVE';
}

Boolean CAudioGeneratorManager::HasEditableAudioFileExtension(CFStringRef inName) {
  if (inName == nullptr) return false;
  // Only the end of the name counts, and case matters: "Take.wav" passes, "Take.WAV" and
  // "Take.wav.txt" do not.
  for (CFStringRef extension : {CFSTR(".aif"), CFSTR(".wav"), CFSTR(".sd2"), CFSTR(".aiff"), CFSTR(".wave"),
                                CFSTR(".sd2f")})
    if (CFStringHasSuffix(inName, extension)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Listening to the documents

void CAudioGeneratorManager::RegisterDocument(CAudioGeneratorDoc* inDocument) {
  if (inDocument != nullptr) inDocument->AddReceiver(this);
}

SInt16 CAudioGeneratorManager::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kMsg_DocumentClosing) return CReceiver::ListenToMessageFromController(inMessage, ioParam);
  CloseDocumentParams closed;
  // A void pointer has to be cast back to the type it was sent as, here CDocument, before going
  // down to the derived class; a direct cast could give a wrong address if the base is not at the
  // start of the object.
  closed.mDocument = static_cast<CAudioGeneratorDoc*>(static_cast<CDocument*>(ioParam));
  // DoCommandSelf has no case for 532, so it falls to the default and answers 0.
  return DoCommand(kAGMCmd_DocumentClosed, &closed);
}

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CAudioGeneratorManager::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // Both casts are made up front, but only the one that matches the command may be read; the
  // caller has to pass the record type its command number calls for.
  auto* open = static_cast<OpenDocumentParams*>(ioParam);
  auto* close = static_cast<CloseDocumentParams*>(ioParam);
  SInt16 result = 0;
  // How a case ends matters: those that break reach the registration after the switch, those that
  // return skip it. A new command that yields a document should break.
  switch (inCommand) {
    case kAGMCmd_OpenAudioFileEditorDoc:
      result = DoOpenAudioFileEditorDoc(open);
      break;
    case kAGMCmd_GetDocByFSRef:
      result = GetAudioGeneratorDocByFSRef(open);
      break;
    case kAGMCmd_RegisterDocument:
      if (open != nullptr) RegisterDocument(open->mDocument);
      return 0;
    case kAGMCmd_NewXYSynthesizer:
      break;
    case kAGMCmd_OpenAudioInput:
    case kAGMCmd_NewRecording:
    case kAGMCmd_NewMasterOutRecording:
    case kAGMCmd_NewVSTi:
    case kAGMCmd_NewAUi:
    case kAGMCmd_NewPlayList:
      result = DoNewDocument(inCommand, open);
      break;
    case kAGMCmd_OpenRecentAudioFile:
      return DoOpenRecent(open, kRecentAudioFiles);
    case kAGMCmd_OpenRecentProject:
      return DoOpenRecent(open, kRecentProjects);
    case kAGMCmd_LoadProjectByFSRef:
      return DoLoadProjectByFSRef(open);
    case kAGMCmd_LoadProject:
      return DoLoadProject();
    case kAGMCmd_PutInFrontDocByUniqueID:
      return DoPutInFrontDocByUniqueID(static_cast<PutInFrontDocumentParams*>(ioParam));
    case kAGMCmd_ShowDocument:
    case kAGMCmd_HideDocument:
      // Here the parameter is the document pointer itself, not a record, and it must have been
      // passed as a CAudioGeneratorDoc pointer.
      return DoShowHideDocument(static_cast<CAudioGeneratorDoc*>(ioParam), inCommand == kAGMCmd_ShowDocument);
    case kAGMCmd_ShowAllDocuments:
    case kAGMCmd_HideAllDocuments:
      return DoShowHideAllDocuments(inCommand == kAGMCmd_ShowAllDocuments);
    case kAGMCmd_AttemptToCloseDocument:
    case kAGMCmd_CloseDocument:
      return DoAttemptToCloseDocument(close);
    case kAGMCmd_CloseCurrentDoc:
      return kResultBadValue;
    case kAGMCmd_MidiSDSRx:
      return DoMidiSDSRx();
    case kAGMCmd_CloseAllDocuments:
      return DoCloseAllDocuments(close);
    case kAGMCmd_SaveAllDocuments:
      return DoSaveAllDocuments(close);
    case kAGMCmd_LRToStereo:
      return DoLRToStereo();
    case kAGMCmd_RevertAudioFileEditorDoc:
      return DoRevertAudioFileEditorDoc(close);
    case kAGMCmd_NewAudioFileFromClip:
      return DoNewAudioFileFromClip();
    case kAGMCmd_WaveformsColorsChanged:
      return DoWaveformsColorsChanged();
    default:
      // Takes 516 to 524: 515 has its own case above, and 524 is included.
      if (inCommand > kAGMCmd_MidiSDSRx && inCommand <= kAGMCmd_LastSamplerRx) return DoSamplerListRx(inCommand);
      return 0;
  }
  // Only an answer of 0 registers. A file that is already open answers kResultUnchanged from the
  // open command, so its document is not registered again there.
  if (result == 0 && open != nullptr && inCommand != kAGMCmd_NewMasterOutRecording &&
      inCommand != kAGMCmd_NewPlayList)
    RegisterDocument(open->mDocument);
  return result;
}

namespace {

// Without a request the document is left for a project's chunk to initialise.
template <class Document>
SInt32 MakeShellDoc(const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) {
  // Handed out before Initialize runs, so that a caller who gets a failure code holds the pointer
  // and can delete the document, as DoNewDocument does.
  auto* document = new Document();
  *outDocument = document;
  if (inRequest == nullptr) return 0;
  return document->Initialize(inRequest->bus, inRequest->numOfEffectSlots);
}

// An instrument of the request's number, its position in the catalogue's instrument list from 1.
template <class Document>
SInt32 MakeInstrumentDoc(const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument) {
  // Stored first for the same reason as in MakeShellDoc: a failed Initialize leaves the caller a
  // document to delete.
  auto* document = new Document();
  *outDocument = document;
  if (inRequest == nullptr) return 0;
  return document->Initialize(inRequest->number, inRequest->bus, inRequest->numOfEffectSlots);
}

}  // namespace

// Has to run before commands 506 to 509 can make anything. The Editor and PlayList kinds, which
// this class also requests, are not installed here.
void CAudioGeneratorManager::InstallShellDocMakers() {
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::InputRecorder, MakeShellDoc<CAudioInputRecorderDoc>);
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::MasterOutRecorder, MakeShellDoc<CAudioMasterOutRecDoc>);
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::VSTInstrument, MakeInstrumentDoc<CVSTiDoc>);
  CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::AUInstrument, MakeInstrumentDoc<CAUiDoc>);
}

SInt16 CAudioGeneratorManager::DoOpenAudioFileEditorDoc(OpenDocumentParams* ioParams) {
  ThrowIfNil_(ioParams);
  ThrowIfNil_(ioParams->mFSRef);
  // The search works on a copy because it nulls mDocument when nothing matches, and the caller's
  // record should change only on success.
  OpenDocumentParams found(*ioParams);
  if (GetAudioGeneratorDocByFSRef(&found) == 0) {
    if (ioParams->mShow != 0) found.mDocument->MakeCurrent();
    ioParams->mDocument = found.mDocument;
    return kResultUnchanged;
  }
  if (!CXFileUtilities::ExistsOnDisk(ioParams->mFSRef)) return kResultBadValue;
  AppGeneratorDocRequest request;
  request.bus = gAudioManager;
  request.numOfEffectSlots = GetDefaultNumOfEffxSlots();
  request.file = ioParams->mFSRef;
  request.raw = ioParams->mRawFile;
  request.rawPrms = static_cast<CAudioFilePrms*>(ioParams->mUserData);
  // A headerless file opened without its format: the user says what it holds before the editor opens it.
  CAudioFilePrms rawPrms;
  // The user is asked only when an editor maker exists to use the answer. For a raw file whose
  // caller supplied the format in mUserData, the question is skipped.
  if (request.raw != 0 && request.rawPrms == nullptr && CAppSeams::HasGeneratorDocMaker(EAppGeneratorDoc::Editor)) {
    const SInt32 asked = CXRawFileFormatDLG::AskRawFileFormat(&rawPrms);
    // Cancelling or failing in the dialog leaves here before any document exists, so there is
    // nothing to undo.
    if (asked != 0) return Code(asked);
    request.rawPrms = &rawPrms;
  }
  CAudioGeneratorDoc* document = nullptr;
  const SInt32 result = CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc::Editor, &request, &document);
  if (result != 0) {
    // The maker may have failed before or after creating the document; deleting null does nothing,
    // so both cases end here.
    delete document;
    return Code(result);
  }
  if (ioParams->mShow != 0) document->Show();
  ioParams->mDocument = document;
  // Done last, so a file that failed to open never enters the recent list.
  UpdateRecentDocList(ioParams->mFSRef, kRecentAudioFiles);
  return 0;
}

SInt16 CAudioGeneratorManager::DoNewDocument(SInt32 inCommand, OpenDocumentParams* ioParams) {
  ThrowIfNil_(ioParams);
  ioParams->mDocument = nullptr;
  AppGeneratorDocRequest request;
  request.bus = gAudioManager;
  request.numOfEffectSlots = GetDefaultNumOfEffxSlots();
  CAudioGeneratorDoc* document = nullptr;
  SInt32 result = 0;
  if (inCommand == kAGMCmd_OpenAudioInput) {
    auto* input = new CAudioInputDoc();
    document = input;
    // Initialize is wrapped so that a throw becomes a code and the common failure branch below
    // deletes the document; otherwise it would leak.
    result = CatchAsResult([&] { return input->Initialize(gAudioManager, request.numOfEffectSlots); });
  } else {
    // The starting value serves kAGMCmd_NewRecording, which has no case of its own and takes the
    // default.
    EAppGeneratorDoc kind = EAppGeneratorDoc::InputRecorder;
    switch (inCommand) {
      case kAGMCmd_NewMasterOutRecording:
        kind = EAppGeneratorDoc::MasterOutRecorder;
        request.numOfEffectSlots = 0;
        break;
      case kAGMCmd_NewVSTi:
      case kAGMCmd_NewAUi:
        ThrowIfNil_(ioParams->mUserData);
        kind = inCommand == kAGMCmd_NewVSTi ? EAppGeneratorDoc::VSTInstrument : EAppGeneratorDoc::AUInstrument;
        // The plug-in's number, counted from 1, is read through the pointer during the call, so
        // the caller's variable only has to live that long.
        request.number = *static_cast<const SInt32*>(ioParams->mUserData);
        break;
      case kAGMCmd_NewPlayList:
        kind = EAppGeneratorDoc::PlayList;
        break;
      default:
        break;
    }
    result = CAppSeams::MakeGeneratorDoc(kind, &request, &document);
  }
  if (result != 0) {
    delete document;
    return Code(result);
  }
  // The document is not shown here, and mShow is not read; that is left to the caller.
  ioParams->mDocument = document;
  return 0;
}

SInt16 CAudioGeneratorManager::DoOpenRecent(OpenDocumentParams* ioParams, SInt32 inKind) {
  ThrowIfNil_(ioParams);
  ThrowIfNil_(ioParams->mUserData);
  const SInt32 number = *static_cast<const SInt32*>(ioParams->mUserData);
  // RecentList gives null for an unknown kind, so this method may be called only with the two list
  // constants, as DoCommandSelf does.
  std::vector<FSRef>& list = *RecentList(inKind);
  // With three entries, numbers 1 to 3 read indexes 0 to 2; 0, negatives and 4 answer 0 and open
  // nothing. The sign is tested before the cast, which would turn a negative into a huge index.
  if (number < 1 || static_cast<size_t>(number) > list.size()) return 0;
  // A copy, not a reference: opening the file moves it to the top of this same list, which would
  // change the entry under the pointer given to the nested command.
  FSRef file = list[static_cast<size_t>(number) - 1];
  if (!CXFileUtilities::ExistsOnDisk(&file))
    return inKind == kRecentAudioFiles ? kAGMRecentAudioFileGone : kAGMRecentProjectGone;
  OpenDocumentParams nested(*ioParams);
  nested.mFSRef = &file;
  // Here mUserData points at the list number, but the open command would read it as the raw file's
  // CAudioFilePrms, so it has to be cleared.
  nested.mUserData = nullptr;
  // The nested answer is not passed on: once the file exists, the caller gets 0 whether or not it
  // opened.
  DoCommand(inKind == kRecentAudioFiles ? kAGMCmd_OpenAudioFileEditorDoc : kAGMCmd_LoadProjectByFSRef, &nested);
  ioParams->mDocument = nested.mDocument;
  return 0;
}

SInt16 CAudioGeneratorManager::DoLoadProjectByFSRef(OpenDocumentParams* ioParams) {
  ThrowIfNil_(ioParams);
  ThrowIfNil_(ioParams->mFSRef);
  FSRef file = *ioParams->mFSRef;
  CProjectManager* projects = CProjectManager::GetProjectManager();
  // The list is updated only if the file exists and the project manager answers 0; the command
  // itself answers 0 in every case short of a null record or file.
  if (projects != nullptr && CXFileUtilities::ExistsOnDisk(&file) &&
      projects->DoCommand(kProjectCmd_OpenFile, &file) == 0)
    UpdateRecentDocList(&file, kRecentProjects);
  return 0;
}

SInt16 CAudioGeneratorManager::DoLoadProject() {
  CProjectManager* projects = CProjectManager::GetProjectManager();
  if (projects == nullptr) return 0;
  projects->DoCommand(kProjectCmd_Open, nullptr);
  // the manager may have gone with the load (a client closing the program): asked again
  projects = CProjectManager::GetProjectManager();
  FSRef file;
  // The file recorded is the one the project manager reports after the command; if it reports
  // none, the list stays as it is.
  if (projects != nullptr && projects->GetProjectSpecifier(&file) == 0) UpdateRecentDocList(&file, kRecentProjects);
  return 0;
}

SInt16 CAudioGeneratorManager::DoPutInFrontDocByUniqueID(PutInFrontDocumentParams* inParams) {
  ThrowIfNil_(inParams);
  for (CAudioGeneratorDoc* document : DocumentsNow()) {
    if (static_cast<SInt32>(document->GetUniqueID()) != inParams->mUniqueID) continue;
    document->MakeCurrent();
    // MakeCurrent can run code that closes the document, so it is looked up again before it is
    // given the command.
    if (inParams->mCommand != 0 && IsListed(document)) document->ObeyCommand(inParams->mCommand, inParams->mCommandData);
    return 0;
  }
  return kAGMNoSuchDocument;
}

SInt16 CAudioGeneratorManager::DoShowHideDocument(CAudioGeneratorDoc* inDocument, bool inShow) {
  if (inDocument == nullptr) return 0;
  // The pointer comes from the caller and may be stale, so it is checked before any call on it. A
  // null is accepted quietly, a closed document is an error.
  if (!IsListed(inDocument)) return kAGMNoSuchDocument;
  if (inShow)
    inDocument->MakeCurrent();
  else
    inDocument->ObeyCommand(kDocCmd_Hide, nullptr);
  return 0;
}

SInt16 CAudioGeneratorManager::DoShowHideAllDocuments(bool inShow) {
  for (CAudioGeneratorDoc* document : DocumentsNow()) {
    // Showing or hiding one document may close another that is still in the copy, hence the test
    // on every turn.
    if (!IsListed(document)) continue;
    if (inShow)
      document->MakeCurrent();
    else if (document->AskPermToHideWhenHideAllDocs())
      document->ObeyCommand(kDocCmd_Hide, nullptr);
  }
  return 0;
}

SInt16 CAudioGeneratorManager::DoAttemptToCloseDocument(CloseDocumentParams* inParams) {
  // A document already gone counts as closed. Close-all relies on this: if closing A also closes
  // B, B's turn answers 0 and the walk goes on.
  if (inParams == nullptr || !IsListed(inParams->mDocument)) return 0;
  CAudioGeneratorDoc* document = inParams->mDocument;
  // Commands 530 and 531 both arrive here; the record's mAttempt, not the command number, decides
  // whether the document asks first.
  if (inParams->mAttempt != 0) return Code(document->DoAttemptClose(inParams->mQuitting));
  return Code(document->DoClose());
}

SInt16 CAudioGeneratorManager::DoCloseAllDocuments(CloseDocumentParams* inParams) {
  CloseDocumentParams each;
  each.mAttempt = inParams != nullptr ? inParams->mAttempt : 1;
  each.mQuitting = inParams != nullptr ? inParams->mQuitting : 0;
  for (CAudioGeneratorDoc* document : DocumentsNow()) {
    each.mDocument = document;
    const SInt16 result = DoCommand(kAGMCmd_CloseDocument, &each);
    // If the user closes A but cancels on B, B and the rest stay open while A remains closed;
    // nothing is rolled back.
    if (result != 0) return result;
  }
  return 0;
}

SInt16 CAudioGeneratorManager::DoSaveAllDocuments(CloseDocumentParams* inParams) {
  const UInt8 attempt = inParams != nullptr ? inParams->mAttempt : 1;
  const UInt8 quitting = inParams != nullptr ? inParams->mQuitting : 0;
  for (CAudioGeneratorDoc* document : DocumentsNow()) {
    // The liveness test comes first, since IsModified may not be called on a deleted document;
    // unmodified ones are skipped without a question.
    if (!IsListed(document) || !document->IsModified()) continue;
    const SInt16 result = Code(attempt != 0 ? document->DoSaveWithPermission(quitting != 0) : document->DoSave());
    if (result != 0) return result;
  }
  return 0;
}

SInt16 CAudioGeneratorManager::DoRevertAudioFileEditorDoc(CloseDocumentParams* inParams) {
  ThrowIfNil_(inParams);
  ThrowIfNil_(inParams->mDocument);
  CAudioGeneratorDoc* document = inParams->mDocument;
  if (!IsListed(document) || !document->IsModified()) return 0;
  // With mAttempt set the document reverts itself and stays the same object; its answer is not
  // read. The path below replaces the object instead.
  if (inParams->mAttempt != 0) {
    document->ObeyCommand(kDocCmd_Revert, nullptr);
    return 0;
  }
  FSRef file;
  // Fetched while the document still exists, as the reopen needs it. A document without a file
  // throws here, before anything has closed.
  ThrowIfOSErr_(Code(document->GetFileSpecifier(&file)));
  CloseDocumentParams close = *inParams;
  close.mAttempt = 0;
  // Closes without asking, since an offer to save would defeat the revert. From here the caller's
  // mDocument is no longer valid, even though its record still holds it.
  const SInt16 closed = DoCommand(kAGMCmd_CloseDocument, &close);
  if (closed != 0) return closed;
  OpenDocumentParams open(&file, nullptr, nullptr, 1, 0, nullptr);
  // Runs as a command so that the new document is registered like any other; it opens shown and
  // not as a raw file.
  return DoCommand(kAGMCmd_OpenAudioFileEditorDoc, &open);
}

SInt16 CAudioGeneratorManager::DoWaveformsColorsChanged() {
  for (CAudioGeneratorDoc* document : DocumentsNow())
    if (IsListed(document)) document->ObeyCommand(kGenDocCmd_Redraw, nullptr);
  return 0;
}
