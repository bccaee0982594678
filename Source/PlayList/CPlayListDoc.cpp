// The PlayList document: its making, its window and caption, its commands, keys and menu state, and its
// questions (CPlayListDocFiles.cpp: the files, the exports, the burn).
#include "PlayList/CPlayListDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <map>
#include <string>

#include "Application/Documents/CXDocWindow.h"
#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFile.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Files/FSRefURL.h"
#include "Editor/Document/CEditorTransferRecords.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/CPlayListValues.h"
#include "Toolbox/Controls.h"

using namespace playlist;

namespace {

constexpr SInt32 kPlayListCmd_ZoomOutWaveform = 253;
constexpr SInt32 kPlayListCmd_ShowRegionEffects = 237;
constexpr SInt32 kEditorCmd_SelectRange = 2039;
constexpr UInt32 kCaptionSignature = 'plCp';
// This is the Event Manager's shift bit. HandleKeyPress masks with it, so other modifiers held at
// the same time do not change the outcome.
constexpr UInt32 kShiftKey = 0x0200;
// The string table of the PlayList's texts.
CFStringRef Table() { return CFSTR("PlayList"); }

// Optional hook for building the document window. While it is empty, or when it returns null,
// InitializeSteps builds the window from the nib instead.
CPlayListDoc::WindowMaker gWindowMaker;
// A key may be present with an empty runner, because SetSheetRunner stores whatever it is given.
// Lookups therefore have to test both that the entry exists and that it is callable.
std::map<CPlayListDoc::ESheet, CPlayListDoc::SheetRunner> gSheetRunners;

// These three values remember the last answers of the Set All Pauses sheet, the first one in
// milliseconds. They belong to the process and not to a document, so all PlayList documents share
// them.
double gPLSetPauseLastValue = 2000.0;
UInt8 gPLSetPauseApplyOnFirstTrack = 0;
UInt8 gPLSetPauseShiftTracks = 1;

// Turns a nonzero result code into an exception, so that InitializeSteps can run straight down and
// leave at the first failure.
void Check(SInt32 inResult) {
  if (inResult != 0) Throw_(inResult);
}

}  // namespace

// Hands back the previous maker, so a caller can install its own for a while and then restore the
// old one.
CPlayListDoc::WindowMaker CPlayListDoc::SetWindowMaker(WindowMaker inMaker) { return std::exchange(gWindowMaker, inMaker); }

// Indexing the map creates an empty entry on first use, so the first call for a sheet returns an
// empty runner. Passing an empty runner switches the sheet off: its menu item is no longer enabled
// and RunSheet answers kResultNotImplemented.
CPlayListDoc::SheetRunner CPlayListDoc::SetSheetRunner(ESheet inSheet, SheetRunner inRunner) {
  SheetRunner previous = gSheetRunners[inSheet];
  gSheetRunners[inSheet] = std::move(inRunner);
  return previous;
}

bool CPlayListDoc::HasSheetRunner(ESheet inSheet) {
  // Uses find and not the index operator, so that asking about a sheet never adds an entry to the
  // map.
  const auto found = gSheetRunners.find(inSheet);
  return found != gSheetRunners.end() && found->second != nullptr;
}

double CPlayListDoc::GetSetPauseLastValue() { return gPLSetPauseLastValue; }
UInt8 CPlayListDoc::GetSetPauseApplyOnFirstTrack() { return gPLSetPauseApplyOnFirstTrack; }
UInt8 CPlayListDoc::GetSetPauseShiftTracks() { return gPLSetPauseShiftTracks; }

CPlayListDoc::CPlayListDoc() {
  mIDCode = kPlayListDocType;
  SetFileNameExt(CFSTR(".pls"));
}

// The PlayList goes first, while the rest of the document is still whole; the file and the burner
// are then released in this document's name. Both may be null if they were never needed.
CPlayListDoc::~CPlayListDoc() {
  ReleasePlayList();
  if (mPlayListFile) mPlayListFile->Release(this);
  mPlayListFile = nullptr;
  if (mCDROMBurner) mCDROMBurner->Release(this);
  mCDROMBurner = nullptr;
}

// --- Making and going ---

SInt32 CPlayListDoc::Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  // Refuses a second call while a PlayList exists. After a failure ReleasePlayList has set
  // mPlayList back to null, so the call may be tried again.
  if (mPlayList) return kResultBadValue;
  const SInt32 result = RunCaught([&] { return InitializeSteps(inBus, inNumOfEffectSlots); });
  if (result != 0) {
    DoErrorDebug("CPlayListDoc::Initialize FAILED", result);
    // The steps may have stopped anywhere after mPlayList was stored, so the teardown has to cope
    // with a PlayList that is only partly set up.
    ReleasePlayList();
  }
  return result;
}

// Runs under RunCaught in Initialize. The new PlayList is stored in mPlayList before the first
// step that can throw, so the failure path finds it there and deletes it.
SInt32 CPlayListDoc::InitializeSteps(CAudioManager* inBus, UInt32 inNumOfEffectSlots) {
  mPlayList = new CPlayList();
  Check(mPlayList->Initialize(inNumOfEffectSlots, 8192, 1));
  mPlayList->SetOwnerUniqueID(SInt32(GetUniqueID()));
  // A window that is already attached is kept, which also means that a retry after a failed start
  // does not build a second one.
  if (GetDocWindow() == nullptr) {
    CXDocWindow* window = gWindowMaker ? gWindowMaker(this, mPlayList) : nullptr;
    if (window == nullptr) window = NewNibDocWindow(CFSTR("CXPlayListDocWnd"), CFSTR("PlayList"));
    ThrowIfNil_(window);
    SetDocWindow(window);
  }
  {
    Str255 title{};
    CResourceUtilities::GetStringByID(1001, 6, title);
    // The title is a Pascal string, so its first byte is the length and zero means that no text
    // was found. In that case the localized "Untitled" is used.
    CFStringRef name = title[0] > 0 ? CFStringCreateWithPascalString(nullptr, title, kCFStringEncodingMacRoman)
                                    : CResourceUtilities::GetStringByID(CFSTR("Localizable"), CFSTR("Untitled"));
    // The constant string is the last resort when both lookups give null. It must not be released,
    // which is why the release below tests name and not the text actually shown.
    NameDocWindow(name ? name : CFSTR("Untitled"));
    if (name) CFRelease(name);
  }
  if (inBus) Check(mPlayList->SetAudioManager(inBus, 0));
  // Undo is optional: if its manager does not start, the document opens without a history. Once
  // there is a manager, failing to register the PlayList with it does fail the whole
  // initialization.
  if (InitUndoRedoManager() == 0) {
    if (CUndoRedoManager* history = GetUndoRedoManager()) Check(history->AddUndoRedoClient(mPlayList));
    CreateUndoRedoWindow();
  }
  // Three receivers are polled: the sends manager, this document and the PlayList. ReleasePlayList
  // takes the same three off again, so a receiver added here needs its removal there.
  if (CAudioSendsMgr* sends = mPlayList->GetAudioSendsManager()) CTimePoller::AddReceiverToTimePoller(sends);
  CTimePoller::AddReceiverToTimePoller(this);
  CTimePoller::AddReceiverToTimePoller(mPlayList);
  UInt8 on = 1;
  mPlayList->DoCommand(kAudioGenCmd_TurnOn, &on);
  // Starts the remembered pause from the PlayList's default again, replacing what an earlier
  // document's sheet may have left.
  gPLSetPauseLastValue = double(CPlayList::GetPLDefaultPauseValue());
  UpdateCaption();
  return 0;
}

// Serves both the destructor and a failed Initialize, so it must work with no PlayList and be
// harmless when called twice.
void CPlayListDoc::ReleasePlayList() {
  CTimePoller::RemoveReceiverToTimePoller(this);
  if (mPlayList == nullptr) return;
  CPlayList* playList = mPlayList;
  // The member is cleared before the teardown starts, so any document method reached from the
  // steps below sees no PlayList and returns early instead of using one that is half gone.
  mPlayList = nullptr;
  CTimePoller::RemoveReceiverToTimePoller(playList);
  if (CAudioSendsMgr* sends = playList->GetAudioSendsManager()) CTimePoller::RemoveReceiverToTimePoller(sends);
  if (CUndoRedoManager* history = GetUndoRedoManager()) {
    // The history is emptied while the PlayList still exists, and before it is removed as a
    // client, so no undo step can outlive the object it belongs to.
    history->DoClearUndoRedoHistory();
    history->RemoveUndoRedoClient(playList);
  }
  // The order matters: the generator is turned off before its regions are cleared, and it is
  // detached from the audio manager before it is deleted, so nothing is left working on freed
  // memory.
  UInt8 off = 0;
  playList->DoCommand(kAudioGenCmd_TurnOn, &off);
  playList->DoCommand(kPlayListCmd_Clear, nullptr);
  playList->SetAudioManager(nullptr, 0);
  delete playList;
}

// --- Queries ---

CAudioGenerator* CPlayListDoc::GetAudioGeneratorRef() { return mPlayList; }
// Either source of change is enough: a dirty PlayList, or whatever the base document counts as
// modified.
Boolean CPlayListDoc::IsModified() { return mPlayList && mPlayList->IsPlayListDirty() ? true : CAudioGeneratorDoc::IsModified(); }
Boolean CPlayListDoc::SupportFileIdentifiedByOSType(UInt32 inFileType) { return inFileType == kPlayListFileType; }
Boolean CPlayListDoc::SupportFileIdentifiedByDotExtension(CFStringRef inName) {
  // The comparison is case-sensitive: "set.pls" matches and "set.PLS" does not.
  return inName != nullptr && CFStringHasSuffix(inName, CFSTR(".pls"));
}
UInt32 CPlayListDoc::GetFileType() const { return kPlayListFileType; }
SInt32 CPlayListDoc::DoClose() { return 0; }  // the application keeps the PlayList for the whole run
CFStringRef CPlayListDoc::GetTypeDescriptor() { return CopyLocalizedDescriptor(CFSTR("Playlist")); }
UInt16 CPlayListDoc::GetType() const { return kPlayListDocType; }
Boolean CPlayListDoc::AskPermToHideWhenHideAllDocs() { return false; }
// Gives zero without a PlayList. The command code relies on this: a region count above zero also
// proves that mPlayList is not null. GetCDTracksCount gives the same guarantee.
UInt32 CPlayListDoc::GetRegionsCount() { return mPlayList ? mPlayList->GetTracksCount() : 0; }
UInt32 CPlayListDoc::GetCDTracksCount() { return mPlayList ? mPlayList->GetCDTracksCount() : 0; }

SInt16 CPlayListDoc::GetTrackSpecifier(UInt32 inPlayOrder, FSRef* outFile) {
  if (!mPlayList || !outFile) return kNil;
  // Play order counts from 1. With three tracks, 1 to 3 are looked up, 4 gives kResultBadValue and
  // 0 gives kAssert.
  if (inPlayOrder > mPlayList->GetTracksCount()) return kResultBadValue;
  const SInt32 id = mPlayList->PlayOrderToTrackID(inPlayOrder);
  if (inPlayOrder == 0 || id < 0) return kAssert;
  return mPlayList->GetTrackSpecifier(id, outFile);
}

SInt16 CPlayListDoc::GetTrackInfo(UInt32 inPlayOrder, CPlayList::PlayListTrackInfo& outInfo) {
  if (!mPlayList) return kNil;
  return mPlayList->GetTrackInfo(inPlayOrder, outInfo);
}

// --- The caption of the plain window ---

CFStringRef CPlayListDoc::CopyCaptionText() {
  // The caller owns the returned string and must release it. For one region, two CD tracks and
  // 2888550 frames at 44100 Hz, the length is 65.5 seconds and the text reads "1 region, 2 CD
  // tracks, 1:05.500".
  const UInt32 regions = GetRegionsCount(), tracks = GetCDTracksCount();
  const UInt32 length = mPlayList ? mPlayList->GetTotalLength() : 0;
  const float rate = mPlayList ? mPlayList->GetCurrentSampleRate() : 0.0f;
  // A rate of zero would divide by zero, so the time is then shown as 0:00.000.
  const double seconds = rate > 0.0f ? double(length) / rate : 0.0;
  // The whole seconds are split into minutes and seconds only. There is no hours field, so 3700
  // seconds show as 61:40.
  const UInt32 whole = UInt32(seconds);
  char text[160];
  std::snprintf(text, sizeof text, "%u %s, %u %s, %u:%02u.%03u", regions, regions == 1 ? "region" : "regions", tracks,
                tracks == 1 ? "CD track" : "CD tracks", whole / 60, whole % 60,
                UInt32((seconds - whole) * 1000.0) % 1000);
  return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

void CPlayListDoc::UpdateCaption() {
  CXDocWindow* window = GetDocWindow();
  if (!window || !window->GetWindowRef()) return;
  const UInt32 regions = GetRegionsCount(), tracks = GetCDTracksCount();
  const UInt32 length = mPlayList ? mPlayList->GetTotalLength() : 0;
  // This runs on every time poll, so it stops here unless a count or the length differs from what
  // was last recorded.
  if (regions == mCaptionRegions && tracks == mCaptionCDTracks && length == mCaptionLength) return;
  // Recorded before the control is looked up, so a window without the caption control costs one
  // lookup per change and not one per poll.
  mCaptionRegions = regions, mCaptionCDTracks = tracks, mCaptionLength = length;
  const ControlID id{kCaptionSignature, 1};
  ControlRef control = nullptr;
  if (GetControlByID(window->GetWindowRef(), &id, &control) != noErr || control == nullptr) return;
  CFStringRef text = CopyCaptionText();
  if (!text) return;
  SetControlData(control, kControlEntireControl, kControlStaticTextCFStringTag, sizeof(CFStringRef), &text);
  // The control keeps its own hold on the text, so the reference made by CopyCaptionText is given
  // up here.
  CFRelease(text);
}

void CPlayListDoc::DoTimePoll(EventRecord* inEvent) {
  UpdateCaption();
  CAudioGeneratorDoc::DoTimePoll(inEvent);
}

// --- Alerts and sheets ---

void CPlayListDoc::ShowError(CFStringRef inKey) {
  DoErrorSheetByID(Table(), inKey, GetWindow(), this, nullptr, 0, nullptr, kStandardButtonCFText);
}

// Asks a question whose OK answer is itself a command. With a window the question is a sheet, and
// the answer arrives later through ObeyCommand; this is why the removing commands have a separate
// Confirmed command. Callers must not assume that anything has been done when this returns.
void CPlayListDoc::Confirm(CFStringRef inKey, SInt32 inOKCommand) {
  MakeCurrent();
  ObeyCommandStruct ok{inOKCommand, nullptr};
  if (GetWindow() == nullptr) {
    // Without a window there is nothing to attach a sheet to, so a modal alert is used. Button 1
    // is OK, and its command runs before this returns.
    if (DoWarningConfirmByID(Table(), inKey, 0, nullptr, kStandardButtonCFText, kStandardButtonCFText, nullptr) == 1)
      ObeyCommand(inOKCommand, nullptr);
    return;
  }
  DoWarningSheetByID(Table(), inKey, nullptr, GetWindow(), this, &ok, nullptr, nullptr, kStandardButtonCFText,
                     kStandardButtonCFText, nullptr);
}

SInt32 CPlayListDoc::RunSheet(ESheet inSheet, void* inRecord) {
  if (!mPlayList) return kNil;
  const auto found = gSheetRunners.find(inSheet);
  // A missing runner is reported as a result code, not as an alert. Menu items avoid the case by
  // asking HasSheetRunner first.
  if (found == gSheetRunners.end() || !found->second) return kResultNotImplemented;
  return found->second(GetDocWindow(), mPlayList, inRecord);
}

// --- Editing ---

SInt16 CPlayListDoc::DoAddNewTrack(CPLNewTrackPrms* inRequest) {
  if (!inRequest) return kNil;
  if (!IsDocWndVisible()) Show();
  if (!mPlayList) return kResultMissingObject;
  // The result of the add is what the caller gets; the zoom command that follows is sent whether
  // or not the add succeeded, and its own result is dropped.
  const SInt16 result = mPlayList->DoCommand(kPlayListCmd_AddRegion, inRequest);
  mPlayList->DoCommand(kPlayListCmd_ZoomOutWaveform, nullptr);
  return result;
}

// Variant for callers that hold a plain record. It builds the parameter object on the stack, runs
// the overload above, and copies the track reference back into the record so that the caller can
// reach the new region.
SInt16 CPlayListDoc::DoAddNewTrack(CPLNewTrackRequest* ioRequest) {
  if (!ioRequest) return kNil;
  CPLNewTrackPrms request(ioRequest->mPosition, ioRequest->mOwner, ioRequest->mWholeFile, ioRequest->mStart,
                          ioRequest->mEnd, ioRequest->mPause, ioRequest->mAddCDTrack, 0);
  request.SetDiscImageTrackInfo(ioRequest->mDiscImageTrack);
  const SInt16 result = DoAddNewTrack(&request);
  ioRequest->mTrack = request.GetTrackRef();
  return result;
}

SInt16 CPlayListDoc::DoClearPlayList(UInt8 inAsk) {
  if (!mPlayList) return kNil;
  // A question is asked only if there is something to lose: unsaved changes and at least one
  // track. The zero returned then means that the question was put, not that the list is empty. OK
  // sends kPLDocCmd_ClearConfirmed, which comes back here with inAsk set to 0.
  if (inAsk && mPlayList->IsPlayListDirty() && mPlayList->GetTracksCount() > 0) {
    MakeCurrent();
    Confirm(CFSTR("Do you want to clear the PlayList without saving?"), kPLDocCmd_ClearConfirmed);
    return 0;
  }
  mPlayList->DoCommand(kPlayListCmd_Clear, nullptr);
  // Done after the clear, so that a list emptied on purpose does not count as unsaved work.
  mPlayList->ClearDirtyFlag();
  return 0;
}

SInt16 CPlayListDoc::DoOpenPlayList(UInt8 inAsk) {
  if (!mPlayList) return kNil;
  if (inAsk && mPlayList->IsPlayListDirty() && mPlayList->GetTracksCount() > 0) {
    MakeCurrent();
    // Unlike DoClearPlayList, this needs the answer at once because opening continues in the same
    // call, so it uses a modal alert. Button 2 is Cancel and leaves the list as it was.
    if (DoWarningConfirmByID(Table(), CFSTR("Do you want to clear the PlayList without saving?"), 0, nullptr,
                             kStandardButtonCFText, kStandardButtonCFText, nullptr) == 2)
      return userCanceledErr;
  }
  mPlayList->DoCommand(kPlayListCmd_Clear, nullptr);
  mPlayList->ClearDirtyFlag();
  // The PlayList files (by Finder type or ".pls" name) in an application-modal dialog; its choice is read.
  MakeCurrent();
  CXNavFileUtilities dialog;
  FSRef file{};
  // The two callbacks get this document as their context, and it supplies the tests for PlayList
  // files by type and by extension.
  const SInt32 chosen = dialog.ModalAskChooseOneFile(&file, &CXFileNavigationClient::NavNavSupportFileByOSTypeCallback,
                                                     &CXFileNavigationClient::NavNavSupportFileByDotExtCallback, this,
                                                     nullptr, CFSTR("Tessaphon"), nullptr, nullptr);
  // Any nonzero result, a cancelled dialog included, ends the command before a file is opened.
  if (chosen != 0) return Code16(chosen);
  CFURLRef url = CFURLCreateFromFSRef(nullptr, &file);
  if (!url) return kNil;
  const SInt32 result = DoOpen(url);
  CFRelease(url);
  return Code16(result);
}

// Shows a region's source audio in its own document: it finds the region by ID, takes its start
// and end frames as a selection, and has the generator manager bring the owning document forward
// with a select command.
SInt16 CPlayListDoc::DoEditRegionWaveform(SInt32 inID) {
  if (!mPlayList) return kNil;
  CPlayListTrackPrms* entry = nullptr;
  if (!mPlayList->GetTrackPrmsByID(inID, &entry) || !entry || !entry->GetPlayListTrackRef()) return kResultBadValue;
  CPlayListTrack* track = entry->GetPlayListTrackRef();
  CAudioFilePlayer* owner = entry->GetAudioFileModifier();
  // A region without a player gets the owner ID 0.
  const SInt32 ownerID = owner ? owner->GetOwnerUniqueID() : 0;
  CAudioSelection selection(2, track->GetAudioTrackItemStartFrame(), track->GetAudioTrackItemEndFrame());
  CAudioGeneratorManager::PutInFrontDocumentParams front;
  front.mUniqueID = ownerID;
  front.mCommand = kEditorCmd_SelectRange;
  // Points to a local variable, so the selection is valid only for the duration of the manager
  // call below.
  front.mCommandData = &selection;
  if (CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager())
    manager->DoCommand(kAGMCmd_PutInFrontDocByUniqueID, &front);
  return 0;
}

SInt16 CPlayListDoc::DoEditSelectedRegionWaveform() {
  if (!mPlayList) return kNil;
  // The selection counter starts at 1. The loop stops at the first region that cannot be shown and
  // returns its error, leaving later ones unopened.
  for (UInt32 n = 1; n <= mPlayList->GetSelectedRegionCount(); ++n) {
    CPlayListTrackPrms* entry = mPlayList->GetSelectedRegionPrmsByCounter(n);
    if (!entry) return kNil;
    if (const SInt16 result = DoEditRegionWaveform(entry->GetTrackID()); result != 0) return result;
  }
  return 0;
}

SInt16 CPlayListDoc::DoEditRegionPrms() {
  if (!mPlayList) return kNil;
  return Code16(RunSheet(ESheet::RegionPrms, nullptr));
}

SInt16 CPlayListDoc::DoEditCDTrackPrms() {
  if (!mPlayList) return kNil;
  return Code16(RunSheet(ESheet::CDTrackPrms, nullptr));
}

// --- Commands ---

Boolean CPlayListDoc::AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked,
                                          Str255 outItemText) {
  if (AreCmdsLocked()) {
    // While commands are locked, the item is first disabled and the base class then decides.
    outEnabled = false;
    return CAudioGeneratorDoc::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
  }
  const bool regions = GetRegionsCount() > 0;
  const bool selected = mPlayList && mPlayList->GetSelectedRegionCount() > 0;
  // No case here ever sets outEnabled to false. An item whose condition fails keeps the value the
  // caller passed in, so callers should start from disabled.
  switch (inCommand) {
    case 2: case 3: case 5: case 6: case 7: case 1110: case 'save': case 'svas': case 'rvrt':
      return true;  // the PlayList has its own save and revert commands
    case kPLDocCmd_AddFiles:
      outEnabled = true;
      return true;
    case kPLDocCmd_SetAllPauses:
      // Needs a runner as well as regions, so that the item is not offered when its sheet could
      // not be shown.
      if (regions && HasSheetRunner(ESheet::SetAllPauses)) outEnabled = true;
      return true;
    case kPLDocCmd_RegionPrms:
      if (regions && HasSheetRunner(ESheet::RegionPrms)) outEnabled = true;
      return true;
    case kPLDocCmd_CDTrackPrms:
      if (regions && HasSheetRunner(ESheet::CDTrackPrms)) outEnabled = true;
      return true;
    case kPLDocCmd_RemoveAll: case kPLDocCmd_ExportAudioFile: case kPLDocCmd_ExportCDImage:
    case kPLDocCmd_ExportTrackList:
      if (regions) outEnabled = true;
      return true;
    case kPLDocCmd_RemoveSelected: case kPLDocCmd_ShowRegionEffects: case kPLDocCmd_EditRegionWaveform:
      if (selected) outEnabled = true;
      return true;
    case kPLDocCmd_ShowWindow: case kPLDocCmd_Open: case kPLDocCmd_SaveAs: case kPLDocCmd_Clear:
    case kPLDocCmd_SaveACopy: case kPLDocCmd_AddCDTrackMarker:
      if (mPlayList) outEnabled = true;
      return true;
    case kPLDocCmd_Save: case kPLDocCmd_Revert:
      // Save and revert depend on the PlayList's own dirty flag, not on IsModified, which also
      // counts changes known to the base class.
      if (mPlayList && mPlayList->IsPlayListDirty()) outEnabled = true;
      return true;
    case kPLDocCmd_RemoveSelectedCDTracks: case kPLDocCmd_RemoveAllCDTracks:
      if (GetCDTracksCount() > 0) outEnabled = true;
      return true;
    default:
      return CAudioGeneratorDoc::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
  }
}

// Returning true means that the command belongs to this document, even when it did nothing or only
// showed an alert. Commands not listed go to the base class.
Boolean CPlayListDoc::ObeyCommand(SInt32 inCommand, void* ioParam) {
  // Both flags are taken once on entry, and either one being true proves that mPlayList exists.
  // The cases below use it without a further test on that ground.
  const bool regions = GetRegionsCount() > 0;
  const bool selected = mPlayList && mPlayList->GetSelectedRegionCount() > 0;
  CFStringRef empty = CFSTR("Sorry, the PlayList is empty.");
  CFStringRef noSelection = CFSTR("ERROR: you must first select an Item");
  switch (inCommand) {
    case 7:
    case kPLDocCmd_Revert:
      DoRevert();
      return true;
    case kPLDocCmd_AddFiles:
      return CAudioGeneratorDoc::ObeyCommand(inCommand, ioParam);  // the application adds files
    case kPLDocCmd_SetAllPauses:
      // The sheet needs a sample rate to relate milliseconds to samples, so a rate of zero is
      // refused along with an empty list.
      if (regions && mPlayList->GetCurrentSampleRate() != 0.0f) {
        SetAllPausesRecord record;
        record.handler = this;
        record.sampleRate = mPlayList->GetCurrentSampleRate();
        // The remembered value is a double. It is clamped to the range of UInt32 first, because
        // converting an out-of-range double to an integer is undefined.
        record.pauseMilliseconds = UInt32(std::clamp(gPLSetPauseLastValue, 0.0, 4294967295.0));
        record.firstTrackToo = gPLSetPauseApplyOnFirstTrack;
        record.moveRegions = gPLSetPauseShiftTracks;
        RunSheet(ESheet::SetAllPauses, &record);
      } else {
        ShowError(empty);
      }
      return true;
    case kPLDocCmd_SetAllPausesDone:
      // Second half of Set All Pauses: ioParam carries the sheet's answer. It is applied to the
      // PlayList and then remembered for the next time the sheet opens.
      if (ioParam && regions) {
        auto* message = static_cast<CPlayList::PlayListSetAllPauseMsg*>(ioParam);
        mPlayList->DoCommand(kPlayListCmd_SetAllCDTrackPauses, message);
        gPLSetPauseApplyOnFirstTrack = message->firstTrackToo;
        gPLSetPauseShiftTracks = message->moveRegions;
        const float rate = mPlayList->GetCurrentSampleRate();
        // The message holds the pause in samples and the sheet works in milliseconds. At 44100 Hz,
        // 88200 samples give 2000, and 100 samples give 2.27, which is rounded down to 2.
        if (rate > 0.0f) gPLSetPauseLastValue = std::floor(double(message->pause) * 1000.0 / rate);
      } else {
        ShowError(empty);
      }
      return true;
    // Shared end of Clear and Remove All. Clear asks only about unsaved changes, while Remove All
    // asks whenever there are regions.
    case kPLDocCmd_ClearConfirmed:
      if (regions) DoClearPlayList(0);
      return true;
    case kPLDocCmd_Clear:
      DoClearPlayList(1);
      return true;
    case kPLDocCmd_RemoveSelected:
      if (selected) Confirm(CFSTR("Do you really want to remove the selected Audio Region(s)?"),
                            kPLDocCmd_RemoveSelectedConfirmed);
      return true;
    case kPLDocCmd_RemoveSelectedConfirmed:
      // The selection is tested again because the sheet's answer comes later, when the selection
      // may have changed.
      if (selected) mPlayList->DoCommand(kPlayListCmd_DeleteSelectedRegions, nullptr);
      else ShowError(empty);
      return true;
    case kPLDocCmd_RemoveAll:
      if (regions) Confirm(CFSTR("Do you really want to remove all Audio Regions?"), kPLDocCmd_ClearConfirmed);
      else ShowError(empty);
      return true;
    case kPLDocCmd_RegionPrms:
      if (regions) DoEditRegionPrms();
      else ShowError(empty);
      return true;
    case kPLDocCmd_ShowRegionEffects:
      if (selected) {
        UInt8 show = 1;
        mPlayList->DoCommand(kPlayListCmd_ShowRegionEffects, &show);
      } else {
        ShowError(noSelection);
      }
      return true;
    case kPLDocCmd_EditRegionWaveform:
      if (selected) DoEditSelectedRegionWaveform();
      else ShowError(noSelection);
      return true;
    case kPLDocCmd_Save:
      DoSave();
      return true;
    case kPLDocCmd_ExportAudioFile:
    case kPLDocCmd_ExportCDImage:
      DoExportPlayList(inCommand == kPLDocCmd_ExportCDImage ? 1 : 0);
      return true;
    case kPLDocCmd_SaveAs:
      DoSaveAs();
      return true;
    case kPLDocCmd_SaveACopy:
      DoSaveACopyAs();
      return true;
    case kPLDocCmd_Open:
      DoOpenPlayList(1);
      return true;
    case kPLDocCmd_OpenWithoutQuestion:
      DoOpenPlayList(0);
      return true;
    case kPLDocCmd_ExportTrackList:
      if (regions) DoExportTracksAsTextFile();
      return true;
    case kPLDocCmd_NextRegion:
      if (regions) mPlayList->DoCommand(kPlayListCmd_GoToNextRegion, nullptr);
      return true;
    case kPLDocCmd_PreviousRegion:
      if (regions) mPlayList->DoCommand(kPlayListCmd_GoToPrevRegion, nullptr);
      return true;
    case kPLDocCmd_RemoveSelectedCDTracks:
      // Asks the PlayList about CD tracks, since the selected flag above counts only regions.
      if (mPlayList && mPlayList->IsThereASelectedCDTrack())
        Confirm(CFSTR("Do you really want to remove selected CDTrack(s)?"), kPLDocCmd_RemoveSelectedCDTracksConfirmed);
      else ShowError(noSelection);
      return true;
    case kPLDocCmd_RemoveSelectedCDTracksConfirmed:
      if (mPlayList) mPlayList->DoCommand(kPlayListCmd_DeleteSelectedCDTracks, nullptr);
      return true;
    case kPLDocCmd_CDTrackPrms:
      if (regions) DoEditCDTrackPrms();
      else ShowError(empty);
      return true;
    case kPLDocCmd_RemoveAllCDTracks:
      if (GetCDTracksCount() > 0) Confirm(CFSTR("Do you really want to remove all CDTracks?"),
                                          kPLDocCmd_RemoveAllCDTracksConfirmed);
      else ShowError(empty);
      return true;
    case kPLDocCmd_RemoveAllCDTracksConfirmed:
      if (mPlayList) mPlayList->DoCommand(kPlayListCmd_DeleteAllCDTracks, nullptr);
      return true;
    case kPLDocCmd_AddCDTrackMarker:
      // A count above zero also proves that there is a PlayList, so no null test is needed below.
      if (GetCDTracksCount() > 0) {
        UInt32 position = mPlayList->GetPlaybackPosition();
        UInt32 unused = 0;
        // The marker splits the CD track at the playback position, so a position inside a pause or
        // exactly on a track's start is refused. The position is read once, so that the place
        // tested is the place split.
        if (!mPlayList->IsItOnCDTrackPause(position, &unused) && !mPlayList->IsItACDTrackStart(position))
          mPlayList->DoCommand(kPlayListCmd_SplitCDTrack, &position);
        else
          ShowError(CFSTR("Sorry, it is not possible to add a cdtrack marker on a cdtrack pause or start"));
      } else {
        ShowError(empty);
      }
      return true;
    default:
      return CAudioGeneratorDoc::ObeyCommand(inCommand, ioParam);
  }
}

SInt32 CPlayListDoc::HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) {
  switch (inCharCode) {
    // The character codes are those of the Mac keyboard: 30 is the up arrow, 31 the down arrow and
    // 8 the delete key.
    case 30:
      ObeyCommand(kPLDocCmd_PreviousRegion, nullptr);
      return 0;
    case 31:
      ObeyCommand(kPLDocCmd_NextRegion, nullptr);
      return 0;
    case 8:
      // Delete removes the selected regions and Shift-Delete all of them. Both go through
      // ObeyCommand, so the user is asked first. The key counts as handled even when there was
      // nothing to remove.
      ObeyCommand((inModifiers & kShiftKey) != 0 ? kPLDocCmd_RemoveAll : kPLDocCmd_RemoveSelected, nullptr);
      return 0;
    default:
      return CAudioGeneratorDoc::HandleKeyPress(inCharCode, inKeyCode, inModifiers, inKeyboardType);
  }
}
