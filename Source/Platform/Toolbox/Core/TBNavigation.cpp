// Navigation dialogs as records of the layer; the host shows them and hands back the user's answer.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "System/MacErrors.h"
#include "System/TextUtils.h"
#include "System/Ticks.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Navigation.h"
#include "Toolbox/TBHost.h"

// Keeps each navigation dialog as a heap record, lets the host show it and passes the outcome to
// the application's event callback. The create calls fill a request through Create; NavDialogRun
// settles the custom area, sends the start message and hands the request to the host. An
// application-modal dialog is finished before NavDialogRun returns, a sheet later through
// TBNavDialogAnswered or when its window or the application ends. Entry points look a reference up
// in the shared set of live dialogs before they read it. A dispose asked for inside an event
// callback is put off until that callback has returned.
struct __NavDialog {
  // What the host reads. The custom window is kept here as well as in the record, so both must
  // change together.
  TBNavRequest request;
  NavEventUPP eventProc = nullptr;
  NavObjectFilterUPP filterProc = nullptr;
  void* context = nullptr;
  // The current name, which NavDialogGetReply copies; request.saveName is only refreshed from it
  // once, just before the host shows the dialog.
  CFStringRef saveFileName = nullptr;  // owned
  Rect customRect{};                   // the custom area the customize rounds settled on
  WindowRef customWindow = nullptr;    // the dialog-item list of the custom area (owned)
  std::vector<std::string> selection;  // the paths of the file list's selection, as last reported
  // True from NavDialogRun until Finish, or until the host fails to show the dialog, in which case
  // it may be run again.
  bool running = false;
  // Set by Finish and not reset, so a dialog gives one answer and cannot be run a second time.
  bool answered = false;
  bool inCallback = false;
  // Set by NavDialogDispose during a callback; the code that made the call then destroys the
  // record.
  bool disposeRequested = false;
  TBNavAnswer answer;
};

namespace {

using platform::toolbox::Host;
using platform::toolbox::UTF8;

// The set is allocated on first use and not deleted, so no destructor takes it away while the
// program exits.
std::unordered_set<NavDialogRef>& LiveDialogs() {
  static auto* sDialogs = new std::unordered_set<NavDialogRef>;
  return *sDialogs;
}

// Compares the address only and does not read through it, so a reference to a dialog already
// destroyed can be tested and refused.
bool IsLive(NavDialogRef inDialog) { return inDialog != nullptr && LiveDialogs().count(inDialog) != 0; }

void Destroy(NavDialogRef inDialog) {
  // Off the list first: whatever the host or DisposeWindow calls back into from here on finds the
  // reference dead and cannot destroy it twice.
  LiveDialogs().erase(inDialog);
  Host().NavDialogEnded(inDialog);
  if (inDialog->customWindow != nullptr) DisposeWindow(inDialog->customWindow);
  if (inDialog->saveFileName != nullptr) CFRelease(inDialog->saveFileName);
  delete inDialog;
}

// The caller owns the result and must release it. It can be null, for instance when the bytes are
// not valid UTF-8, so callers test it.
CFStringRef CFText(const std::string& inText) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inText.data()),
                                 static_cast<CFIndex>(inText.size()), kCFStringEncodingUTF8, false);
}

// Sends one message to the event callback and does nothing when there is none. The event, the
// parameter and the record belong to the calling frames, so the callback may use them only until
// it returns. It does not destroy the dialog itself: the caller has to look at disposeRequested
// afterwards.
void Call(NavDialogRef inDialog, NavEventCallbackMessage inMessage, Rect* ioCustomRect = nullptr,
          EventRecord* inEvent = nullptr, void* inParam = nullptr) {
  if (inDialog->eventProc == nullptr) return;
  NavCBRec record{};
  record.version = kNavCBRecVersion;
  record.context = inDialog;
  record.window = inDialog->customWindow;
  // The customize rounds pass their own proposal; the other messages carry the area already
  // settled.
  record.customRect = ioCustomRect != nullptr ? *ioCustomRect : inDialog->customRect;
  // No action is reported before Finish has stored the answer, so the start, customize and event
  // messages see kNavUserActionNone.
  record.userAction = inDialog->answered ? inDialog->answer.action : kNavUserActionNone;
  if (inEvent != nullptr) record.eventData.eventDataParms.event = inEvent;
  if (inParam != nullptr) record.eventData.eventDataParms.param = inParam;
  inDialog->inCallback = true;
  inDialog->eventProc(inMessage, &record, inDialog->context);
  inDialog->inCallback = false;
  // The callback answers by changing the record, which is a local copy; only the customize rounds
  // take the change back.
  if (ioCustomRect != nullptr) *ioCustomRect = record.customRect;
}

bool SameRect(const Rect& inA, const Rect& inB) {
  return inA.top == inB.top && inA.left == inB.left && inA.bottom == inB.bottom && inA.right == inB.right;
}

// The file dialogs ask for their custom area: first with an empty one, then with the last answer until
// it stays the same (at most eight rounds). An answer turned inside out is an empty area.
void Customize(NavDialogRef inDialog) {
  const TBNavKind kind = inDialog->request.kind;
  if (kind == TBNavKind::kAskSaveChanges || kind == TBNavKind::kAskDiscardChanges ||
      kind == TBNavKind::kAskReviewDocuments) {
    return;
  }
  // With a callback that wants 100 by 300, round one proposes an empty area and gets
  // {0,0,100,300}, which differs; round two proposes that, gets it back and stops. Without a
  // callback the first answer equals the proposal and the area stays empty. If eight rounds bring
  // no agreement, the last answer stands.
  Rect proposal{0, 0, 0, 0};
  for (int round = 0; round < 8 && !inDialog->disposeRequested; ++round) {
    Rect answer = proposal;
    Call(inDialog, kNavCBCustomize, &answer);
    // Corrected before the comparison, so a callback that keeps answering bottom -10 to the empty
    // proposal is read as 0 and settles at once.
    if (answer.bottom < answer.top) answer.bottom = answer.top;
    if (answer.right < answer.left) answer.right = answer.left;
    const bool settled = SameRect(answer, proposal);
    proposal = answer;
    if (settled) break;
  }
  // Stored only after the rounds, so a window that AddControl makes takes its size from this area
  // once the start message is sent.
  inDialog->customRect = proposal;
  inDialog->request.customArea = proposal;
}

OSStatus Create(TBNavKind inKind, const NavDialogCreationOptions* inOptions, NavEventUPP inEventProc,
                void* inContext, NavDialogRef* outDialog, const char* inCall, NavObjectFilterUPP inFilter = nullptr) {
  if (outDialog == nullptr) return paramErr;
  *outDialog = nullptr;
  // The host can make the named call fail here, before anything is allocated; the caller's
  // reference is already null by then.
  if (OSStatus fault = Host().Fault(inCall); fault != noErr) return fault;
  NavDialogCreationOptions options{};
  if (inOptions != nullptr) {
    options = *inOptions;
  } else {
    NavGetDefaultDialogCreationOptions(&options);
  }
  try {
    auto dialog = std::make_unique<__NavDialog>();
    TBNavRequest& request = dialog->request;
    request.kind = inKind;
    request.clientName = UTF8(options.clientName);
    request.title = UTF8(options.windowTitle);
    request.message = UTF8(options.message);
    request.actionLabel = UTF8(options.actionButtonLabel);
    request.cancelLabel = UTF8(options.cancelButtonLabel);
    request.saveName = UTF8(options.saveFileName);
    request.flags = options.optionFlags;
    request.parent = options.parentWindow;
    // Window modality alone does not make a sheet: without a parent window the dialog runs
    // application-modal.
    request.sheet = options.modality == kWindowModalityWindowModal && options.parentWindow != nullptr;
    request.filtered = inFilter != nullptr;
    if (inKind == TBNavKind::kPutFile && options.popupExtension != nullptr &&
        CFGetTypeID(options.popupExtension) == CFArrayGetTypeID()) {
      for (CFIndex i = 0; i < CFArrayGetCount(options.popupExtension); ++i) {
        auto item = static_cast<CFStringRef>(CFArrayGetValueAtIndex(options.popupExtension, i));
        // An element that is not a string becomes an empty item instead of being left out, so that
        // positions match the caller's array. With a string, a number and a string, the last one
        // stays index 2, the index TBNavPopupSelect reports.
        request.popupItems.push_back(item != nullptr && CFGetTypeID(item) == CFStringGetTypeID() ? UTF8(item) : "");
      }
    }
    dialog->eventProc = inEventProc;
    dialog->filterProc = inFilter;
    dialog->context = inContext;
    if (options.saveFileName != nullptr) {
      // The record gets its own copy, so the caller may release its options as soon as the create
      // call returns, as ClassicOptions does.
      dialog->saveFileName = CFStringCreateCopy(kCFAllocatorDefault, options.saveFileName);
    }
    // The insertion can throw, so it comes before release(): until then the unique_ptr still frees
    // the record.
    LiveDialogs().insert(dialog.get());
    request.dialog = dialog.get();
    *outDialog = dialog.release();
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// The answer arrived: the callbacks hear the user action and the end, in that order.
void Finish(NavDialogRef inDialog, const TBNavAnswer& inAnswer) {
  // The answer and both flags are set before the first message: Call reads the action from them,
  // and a second answer arriving from within the callback is refused because running is already
  // false.
  inDialog->answer = inAnswer;
  inDialog->answered = true;
  inDialog->running = false;
  // An empty name from the host keeps the one the dialog has; so does a name that cannot be turned
  // into a string.
  if (!inAnswer.saveName.empty()) {
    if (CFStringRef name = CFText(inAnswer.saveName)) {
      if (inDialog->saveFileName != nullptr) CFRelease(inDialog->saveFileName);
      inDialog->saveFileName = name;
    }
  }
  Call(inDialog, kNavCBUserAction);
  // A dispose during the user action message drops the end message; in either case the record goes
  // only after the last callback, and the caller must not touch it after Finish.
  if (!inDialog->disposeRequested) Call(inDialog, kNavCBTerminate);
  if (inDialog->disposeRequested) Destroy(inDialog);
}

// The actions that yield a reply. The answers of the ask dialogs, such as not saving, are read
// with NavDialogGetUserAction instead.
bool Accepted(NavUserAction inAction) {
  return inAction == kNavUserActionOpen || inAction == kNavUserActionSaveAs || inAction == kNavUserActionChoose;
}

}  // namespace

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* outOptions) {
  if (outOptions == nullptr) return paramErr;
  *outOptions = NavDialogCreationOptions{};
  outOptions->version = kNavDialogCreationOptionsVersion;
  outOptions->optionFlags = kNavDefaultNavDlogOptions;
  outOptions->location = Point{-1, -1};
  // Application-modal by default, so a caller who wants a sheet must set both the modality and the
  // parent window.
  outOptions->modality = kWindowModalityAppModal;
  return noErr;
}

// The creator type is not used. The file type can be stored after Create because the host is
// handed the request only when the dialog runs.
OSStatus NavCreatePutFileDialog(const NavDialogCreationOptions* inOptions, OSType inFileType, OSType,
                                NavEventUPP inEventProc, void* inClientData, NavDialogRef* outDialog) {
  const OSStatus err =
      Create(TBNavKind::kPutFile, inOptions, inEventProc, inClientData, outDialog, "NavCreatePutFileDialog");
  if (err == noErr) (*outDialog)->request.fileType = inFileType;
  return err;
}

// The type list and the preview callback are not used; entries are narrowed by the object filter,
// and by name patterns if NavDialogSetFilterTypeIdentifiers sets them.
OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* inOptions, NavTypeListHandle, NavEventUPP inEventProc,
                                NavPreviewUPP, NavObjectFilterUPP inFilterProc, void* inClientData,
                                NavDialogRef* outDialog) {
  return Create(TBNavKind::kGetFile, inOptions, inEventProc, inClientData, outDialog, "NavCreateGetFileDialog",
                inFilterProc);
}

OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions* inOptions, NavTypeListHandle,
                                   NavEventUPP inEventProc, NavPreviewUPP, NavObjectFilterUPP inFilterProc,
                                   void* inClientData, NavDialogRef* outDialog) {
  return Create(TBNavKind::kChooseFile, inOptions, inEventProc, inClientData, outDialog, "NavCreateChooseFileDialog",
                inFilterProc);
}

OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* inOptions, NavEventUPP inEventProc,
                                     NavObjectFilterUPP inFilterProc, void* inClientData, NavDialogRef* outDialog) {
  return Create(TBNavKind::kChooseFolder, inOptions, inEventProc, inClientData, outDialog,
                "NavCreateChooseFolderDialog", inFilterProc);
}

OSStatus NavCreateAskSaveChangesDialog(const NavDialogCreationOptions* inOptions, NavAskSaveChangesAction inAction,
                                       NavEventUPP inEventProc, void* inClientData, NavDialogRef* outDialog) {
  const OSStatus err = Create(TBNavKind::kAskSaveChanges, inOptions, inEventProc, inClientData, outDialog,
                              "NavCreateAskSaveChangesDialog");
  if (err == noErr) {
    (*outDialog)->request.saveAction = inAction;
    // The quitting variant is always application-modal.
    if (inAction == kNavSaveChangesQuittingApplication) (*outDialog)->request.sheet = false;
  }
  return err;
}

OSStatus NavCreateAskDiscardChangesDialog(const NavDialogCreationOptions* inOptions, NavEventUPP inEventProc,
                                          void* inClientData, NavDialogRef* outDialog) {
  return Create(TBNavKind::kAskDiscardChanges, inOptions, inEventProc, inClientData, outDialog,
                "NavCreateAskDiscardChangesDialog");
}

// The review concerns several documents and no single window, so the sheet flag is cleared even
// when the options ask for window modality with a parent.
OSStatus NavCreateAskReviewDocumentsDialog(const NavDialogCreationOptions* inOptions, UInt32 inDocumentCount,
                                           NavEventUPP inEventProc, void* inClientData, NavDialogRef* outDialog) {
  const OSStatus err = Create(TBNavKind::kAskReviewDocuments, inOptions, inEventProc, inClientData, outDialog,
                              "NavCreateAskReviewDocumentsDialog");
  if (err == noErr) {
    (*outDialog)->request.documentCount = inDocumentCount;
    (*outDialog)->request.sheet = false;
  }
  return err;
}

namespace {

// What a quit answers a dialog: a document's unsaved changes are not saved (the user's files stay as they
// were on the disk), the review of documents discards them, every other dialog is cancelled.
TBNavAnswer QuitAnswer(TBNavKind inKind) {
  // Other kinds keep the default answer, the same one EndNavSheetsOf uses for a cancel.
  TBNavAnswer answer;
  if (inKind == TBNavKind::kAskSaveChanges) answer.action = kNavUserActionDontSaveChanges;
  if (inKind == TBNavKind::kAskReviewDocuments) answer.action = kNavUserActionDiscardDocuments;
  return answer;
}

}  // namespace

OSStatus NavDialogRun(NavDialogRef inDialog) {
  if (!IsLive(inDialog)) return paramErr;
  // A dialog runs once. Only a run the host failed to start leaves both flags false and may be
  // repeated.
  if (inDialog->running || inDialog->answered) return kNavWrongDialogStateErr;
  if (OSStatus fault = Host().Fault("NavDialogRun"); fault != noErr) return fault;
  // One sheet per window: a second one, of either kind, is refused as ShowSheetWindow refuses it.
  if (inDialog->request.sheet) {
    WindowRef parent = inDialog->request.parent;
    // The window is looked up before mSheet is read, because the parent may have been disposed of
    // since the dialog was created.
    const bool shown = platform::toolbox::IsListedWindow(parent) && parent->mSheet != nullptr;
    if (shown || platform::toolbox::HasNavSheet(parent)) return windowWrongStateErr;
  }
  // Set after the sheet test, since HasNavSheet would otherwise count this dialog as the sheet
  // already there.
  inDialog->running = true;
  Customize(inDialog);
  if (!inDialog->disposeRequested) Call(inDialog, kNavCBStart);
  // The callback disposed of the dialog before it was shown: the host is not asked to show it, no
  // user action or end message follows, and the call still succeeds.
  if (inDialog->disposeRequested) {
    Destroy(inDialog);
    return noErr;
  }
  // The name as the start message left it.
  inDialog->request.saveName = UTF8(inDialog->saveFileName);
  if (inDialog->request.sheet) {
    // Returns while the sheet is still up. Its answer comes later through TBNavDialogAnswered, so
    // a caller must not expect a user action yet.
    const OSStatus err = Host().ShowNavSheet(inDialog->request);
    if (err != noErr) inDialog->running = false;
    return err;
  }
  // A quit signal's time: answered as the quit answers it, without the user (one up when the signal came
  // has been ended by the host).
  TBNavAnswer answer;
  const OSStatus err = platform::toolbox::AnsweringForQuit() ? OSStatus{noErr}
                                                             : Host().RunNavDialog(inDialog->request, &answer);
  if (err != noErr) {
    inDialog->running = false;
    return err;
  }
  // Asked again because the quit may come while RunNavDialog waits; its answer then replaces
  // whatever the host returned.
  if (platform::toolbox::AnsweringForQuit()) answer = QuitAnswer(inDialog->request.kind);
  // The callback may dispose of the dialog in here, so nothing below reads it.
  Finish(inDialog, answer);
  return noErr;
}

namespace platform::toolbox {

namespace {

// The running sheets inWhich picks, ended with the answer inAnswer gives each (their callbacks hear it and
// the end). A callback may end or dispose of other dialogs: each one is looked up again before it is
// finished.
void EndRunningSheets(const std::function<bool(NavDialogRef)>& inWhich,
                      const std::function<TBNavAnswer(NavDialogRef)>& inAnswer) {
  // Collected first and finished in a second pass, because Finish can remove dialogs from the live
  // set, and a callback can add some, while the set is being walked.
  std::vector<NavDialogRef> sheets;
  for (NavDialogRef dialog : LiveDialogs()) {
    if (dialog->running && dialog->request.sheet && inWhich(dialog)) sheets.push_back(dialog);
  }
  for (NavDialogRef dialog : sheets) {
    if (!IsLive(dialog) || !dialog->running) continue;
    Host().NavDialogEnded(dialog);  // no answer of the host's comes for it any more
    Finish(dialog, inAnswer(dialog));
  }
}

}  // namespace

// Counts sheets that are up, not those merely created or already answered. As Finish clears
// running before its messages, a callback that hears the end can run the next sheet on the same
// window without being refused here.
bool HasNavSheet(WindowRef inWindow) {
  if (inWindow == nullptr) return false;
  const auto& dialogs = LiveDialogs();
  return std::any_of(dialogs.begin(), dialogs.end(), [inWindow](NavDialogRef inDialog) {
    return inDialog->running && inDialog->request.sheet && inDialog->request.parent == inWindow;
  });
}

// Reaches only running sheets; an application-modal dialog that names this window as its parent is
// left alone.
void EndNavSheetsOf(WindowRef inWindow) {
  if (inWindow == nullptr) return;
  EndRunningSheets([inWindow](NavDialogRef inDialog) { return inDialog->request.parent == inWindow; },
                   [](NavDialogRef) { return TBNavAnswer{}; });  // the user's cancel
}

// Application-modal dialogs are not covered here: NavDialogRun gives them the quit's answer when
// the host returns.
void AnswerNavSheetsForQuit() {
  EndRunningSheets([](NavDialogRef) { return true; },
                   [](NavDialogRef inDialog) { return QuitAnswer(inDialog->request.kind); });
}

}  // namespace platform::toolbox

// Takes the host's answer for a sheet. A late or repeated answer gets paramErr. After noErr the
// reference may be dead, since the callback can dispose of the dialog.
OSStatus TBNavDialogAnswered(NavDialogRef inDialog, const TBNavAnswer& inAnswer) {
  if (!IsLive(inDialog) || !inDialog->running) return paramErr;
  Finish(inDialog, inAnswer);
  return noErr;
}

// Decides whether the file list shows a path. A path that cannot be resolved is hidden even
// without a filter callback; with one, the entry's details are gathered and a non-zero result
// shows it.
bool TBNavFilterShows(NavDialogRef inDialog, const std::string& inPath) {
  if (!IsLive(inDialog)) return false;
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return false;
  if (inDialog->filterProc == nullptr) return true;
  FSCatalogInfo catalog{};
  HFSUniStr255 name{};
  if (FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags | kFSCatInfoFinderInfo | kFSCatInfoDataSizes | kFSCatInfoRsrcSizes |
                                 kFSCatInfoCreateDate | kFSCatInfoContentMod,
                       &catalog, &name, nullptr, nullptr) != noErr) {
    return false;
  }
  NavFileOrFolderInfo info{};
  info.version = kNavFileOrFolderVersion;
  info.isFolder = (catalog.nodeFlags & kFSNodeIsDirectoryMask) != 0;
  // A leading dot marks a hidden entry, so ".cache" is passed as not visible; the callback still
  // decides.
  info.visible = !(name.length > 0 && name.unicode[0] == '.');
  info.creationDate = catalog.createDate.lowSeconds;
  info.modificationDate = catalog.contentModDate.lowSeconds;
  // For a folder the file part stays zero, so a filter has to test isFolder before it reads types
  // or sizes.
  if (!info.isFolder) {
    FileInfo finder{};
    std::memcpy(&finder, catalog.finderInfo, sizeof finder);
    info.fileAndFolder.fileInfo.locked = (catalog.nodeFlags & kFSNodeLockedMask) != 0;
    // The field has 32 bits: a file of 5,000,000,000 bytes is reported as 4,294,967,295 rather
    // than wrapped to a small size.
    info.fileAndFolder.fileInfo.dataSize = static_cast<UInt32>(std::min<UInt64>(catalog.dataLogicalSize, 0xFFFFFFFFu));
    info.fileAndFolder.fileInfo.resourceSize =
        static_cast<UInt32>(std::min<UInt64>(catalog.rsrcLogicalSize, 0xFFFFFFFFu));
    info.fileAndFolder.fileInfo.finderInfo.fdType = finder.fileType;
    info.fileAndFolder.fileInfo.finderInfo.fdCreator = finder.fileCreator;
    info.fileAndFolder.fileInfo.finderInfo.fdFlags = finder.finderFlags;
    info.fileAndFolder.fileInfo.finderInfo.fdLocation = finder.location;
  }
  AEDesc item;
  AEInitializeDesc(&item);
  if (AECreateDesc(typeFSRef, &ref, sizeof ref, &item) != noErr) return false;
  const bool shown = inDialog->filterProc(&item, &info, inDialog->context, kNavFilteringBrowserList) != 0;
  AEDisposeDesc(&item);
  return shown;
}

namespace {

// Loads a whole item list as the custom area. It must come before any AddControl, because an
// existing custom window is refused; single controls can still be added to the loaded window
// afterwards.
OSStatus AddControlList(NavDialogRef inDialog, SInt16 inListID) {
  if (inDialog->answered) return kNavWrongDialogStateErr;
  if (inDialog->customWindow != nullptr) return kNavCustomControlMessageFailedErr;
  IBNibRef nib = nullptr;
  OSStatus err = CreateNibReference(CFSTR("DITL"), &nib);
  if (err != noErr) return err;
  WindowRef window = nullptr;
  // The windows of the nib are named by the list number in decimal, so list 128 is the window
  // "128".
  CFStringRef name = CFText(std::to_string(inListID));
  err = name != nullptr ? CreateWindowFromNib(nib, name, &window) : OSStatus{memFullErr};
  if (name != nullptr) CFRelease(name);
  DisposeNibReference(nib);
  if (err != noErr) return err;
  std::vector<ControlRef> items;
  err = Host().ListDialogItems(window, &items);
  if (err == noErr) {
    try {
      // Gives the window a dialog record, so its controls can be addressed as items; numbering
      // starts at the value kNavCtlGetFirstControlID reports.
      auto list = std::make_unique<OpaqueDialogPtr>();
      list->mInfo.window = window;
      list->mItemList = true;
      list->mItems = std::move(items);
      list->mItemBase = kNavFirstCustomItem;
      window->mDialog = std::move(list);
    } catch (const std::bad_alloc&) {
      err = memFullErr;
    }
  }
  // The window is not yet attached to the dialog, so it is disposed of here and another list may
  // be tried.
  if (err != noErr) {
    DisposeWindow(window);
    return err;
  }
  inDialog->customWindow = window;
  inDialog->request.customWindow = window;
  return noErr;
}

// Moves one control into the custom area. The first control creates the window, later ones share
// it.
OSStatus AddControl(NavDialogRef inDialog, ControlRef inView) {
  if (inDialog->answered) return kNavWrongDialogStateErr;
  if (inView == nullptr) return paramErr;
  bool made = false;
  if (inDialog->customWindow == nullptr) {
    const Rect& area = inDialog->customRect;
    // Moved to the origin with its size kept: an area of {10,20,110,320} gives a window of
    // {0,0,100,300}.
    const Rect bounds{0, 0, static_cast<SInt16>(std::max(0, area.bottom - area.top)),
                      static_cast<SInt16>(std::max(0, area.right - area.left))};
    WindowRef window = nullptr;
    const OSStatus err = CreateNewWindow(kPlainWindowClass, 0, &bounds, &window);
    if (err != noErr) return err;
    inDialog->customWindow = window;
    inDialog->request.customWindow = window;
    made = true;
  }
  const OSStatus err = Host().MoveViewToWindow(inView, inDialog->customWindow);
  // Only a window made by this very call is taken back; one that already holds other controls
  // stays.
  if (err != noErr && made) {
    DisposeWindow(inDialog->customWindow);
    inDialog->customWindow = nullptr;
    inDialog->request.customWindow = nullptr;
  }
  return err;
}

}  // namespace

OSStatus NavCustomControl(NavDialogRef inDialog, NavCustomControlMessage inSelector, void* ioParms) {
  if (!IsLive(inDialog) || ioParms == nullptr) return paramErr;
  // What ioParms points to depends on the selector, so this cast is meaningful only for the
  // location and selection messages.
  auto* desc = static_cast<AEDesc*>(ioParms);
  switch (inSelector) {
    case kNavCtlSetLocation: {
      // Allowed before the run, or during it from inside the event callback, but not after the
      // answer.
      if (inDialog->answered || (inDialog->running && !inDialog->inCallback)) return kNavWrongDialogStateErr;
      FSRef ref{};
      if (desc->descriptorType == typeFSRef) {
        if (AEGetDescData(desc, &ref, sizeof ref) != noErr) return paramErr;
      } else if (desc->descriptorType == typeFSS) {
        FSSpec spec{};
        if (AEGetDescData(desc, &spec, sizeof spec) != noErr || FSpMakeFSRef(&spec, &ref) != noErr) return paramErr;
      } else {
        return paramErr;
      }
      FSCatalogInfo info{};
      if (FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr ||
          (info.nodeFlags & kFSNodeIsDirectoryMask) == 0) {
        return dirNFErr;
      }
      UInt8 path[4096];
      if (FSRefMakePath(&ref, path, sizeof path) != noErr) return paramErr;
      inDialog->request.location = reinterpret_cast<const char*>(path);
      return noErr;
    }
    case kNavCtlGetLocation: {
      AEInitializeDesc(desc);
      // No location, or one that no longer resolves, is not an error: the caller gets a null
      // descriptor and noErr.
      if (inDialog->request.location.empty()) return noErr;
      FSRef ref{};
      if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inDialog->request.location.c_str()), &ref, nullptr) != noErr) {
        return noErr;
      }
      return AECreateDesc(typeFSRef, &ref, sizeof ref, desc);
    }
    case kNavCtlAddControl:
      // Here ioParms is the control itself, not a pointer to it, while the list message below
      // passes a pointer to its number.
      return AddControl(inDialog, static_cast<ControlRef>(ioParms));
    case kNavCtlAddControlList:
      return AddControlList(inDialog, *static_cast<const SInt16*>(ioParms));
    case kNavCtlGetFirstControlID:
      *static_cast<DialogItemIndex*>(ioParms) = kNavFirstCustomItem;
      return noErr;
    case kNavCtlGetSelection: {
      AEInitializeDesc(desc);
      // Builds a new list that the caller disposes of. Index 0 appends, so the order of the
      // selection is kept; paths that no longer resolve are skipped, and a failure gives back no
      // partial list.
      OSErr err = AECreateList(nullptr, 0, false, desc);
      for (const std::string& path : inDialog->selection) {
        if (err != noErr) break;
        FSRef ref{};
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) continue;
        err = AEPutPtr(desc, 0, typeFSRef, &ref, sizeof ref);
      }
      if (err != noErr) AEDisposeDesc(desc);
      return err;
    }
    default:
      return kNavInvalidCustomControlMessageErr;
  }
}

OSStatus TBNavCustomClick(NavDialogRef inDialog, Point inWhere) {
  // Refused during a callback, so that host input does not start a second message inside the
  // first.
  if (!IsLive(inDialog) || !inDialog->running || inDialog->inCallback) return paramErr;
  EventRecord event{};
  event.what = mouseDown;
  event.when = TickCount();
  event.where = inWhere;
  Call(inDialog, kNavCBEvent, nullptr, &event);
  if (inDialog->disposeRequested) Destroy(inDialog);
  return noErr;
}

OSStatus TBNavPopupSelect(NavDialogRef inDialog, UInt32 inIndex) {
  if (!IsLive(inDialog) || !inDialog->running || inDialog->inCallback) return paramErr;
  if (inIndex >= inDialog->request.popupItems.size()) return paramErr;
  NavMenuItemSpec spec{};
  spec.version = kNavMenuItemSpecVersion;
  spec.menuType = inIndex;
  const std::string& text = inDialog->request.popupItems[inIndex];
  // The name is a Pascal string whose length byte holds at most 255, so a longer text is cut.
  // "WAVE" is stored as the length 4 followed by its four bytes.
  const UInt32 length =
      TextCutLength(reinterpret_cast<const UInt8*>(text.data()), static_cast<UInt32>(text.size()), 255);
  spec.menuItemName[0] = static_cast<UInt8>(length);
  std::memcpy(spec.menuItemName + 1, text.data(), length);
  Call(inDialog, kNavCBPopupMenuSelect, nullptr, nullptr, &spec);
  if (inDialog->disposeRequested) Destroy(inDialog);
  return noErr;
}

// Reports a changed selection in the file list. The paths are stored before the message goes out,
// so a callback asking kNavCtlGetSelection already gets the new ones; if building the list fails,
// no message is sent.
OSStatus TBNavSelectEntry(NavDialogRef inDialog, const std::vector<std::string>& inPaths) {
  if (!IsLive(inDialog) || !inDialog->running || inDialog->inCallback) return paramErr;
  AEDescList selection;
  OSErr err = AECreateList(nullptr, 0, false, &selection);
  if (err != noErr) return err;
  for (const std::string& path : inPaths) {
    FSRef ref{};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) continue;
    err = AEPutPtr(&selection, 0, typeFSRef, &ref, sizeof ref);
    if (err != noErr) break;
  }
  if (err == noErr) {
    try {
      inDialog->selection = inPaths;
    } catch (const std::bad_alloc&) {
      err = memFullErr;
    }
  }
  if (err == noErr) Call(inDialog, kNavCBSelectEntry, nullptr, nullptr, &selection);
  // Released only now, because the callback's parameter pointed at this list.
  AEDisposeDesc(&selection);
  if (inDialog->disposeRequested) Destroy(inDialog);
  return err;
}

NavUserAction NavDialogGetUserAction(NavDialogRef inDialog) {
  return IsLive(inDialog) && inDialog->answered ? inDialog->answer.action : kNavUserActionNone;
}

OSStatus NavDialogGetReply(NavDialogRef inDialog, NavReplyRecord* outReply) {
  if (outReply == nullptr) return paramErr;
  *outReply = NavReplyRecord{};
  // The record is emptied before the checks, so a caller may pass it to NavDisposeReply even after
  // a failure.
  AEInitializeDesc(&outReply->selection);
  if (!IsLive(inDialog)) return paramErr;
  if (!inDialog->answered || !Accepted(inDialog->answer.action)) return kNavWrongDialogStateErr;
  outReply->version = kNavReplyRecordVersion;
  OSErr err = AECreateList(nullptr, 0, false, &outReply->selection);
  if (err != noErr) return err;
  for (const std::string& path : inDialog->answer.paths) {
    FSRef ref{};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) continue;
    err = AEPutPtr(&outReply->selection, 0, typeFSRef, &ref, sizeof(ref));
    if (err != noErr) {
      NavDisposeReply(outReply);
      return err;
    }
  }
  outReply->replacing = inDialog->answer.replacing;
  if (inDialog->answer.action == kNavUserActionSaveAs && inDialog->saveFileName != nullptr) {
    // A separate copy for the caller, released by NavDisposeReply; the reply therefore outlives
    // the dialog.
    outReply->saveFileName = CFStringCreateCopy(kCFAllocatorDefault, inDialog->saveFileName);
  }
  outReply->validRecord = true;
  return noErr;
}

OSStatus NavDisposeReply(NavReplyRecord* ioReply) {
  if (ioReply == nullptr) return paramErr;
  AEDisposeDesc(&ioReply->selection);
  if (ioReply->saveFileName != nullptr) CFRelease(ioReply->saveFileName);
  // Cleared so that disposing of the same reply twice does not release the name twice.
  ioReply->saveFileName = nullptr;
  ioReply->validRecord = false;
  return noErr;
}

OSStatus NavCompleteSave(NavReplyRecord* ioReply, UInt32) { return ioReply != nullptr ? OSStatus{noErr} : OSStatus{paramErr}; }

// The dialog keeps ownership: the caller must not release the string, and it lasts only until the
// name is replaced or the dialog goes.
CFStringRef NavDialogGetSaveFileName(NavDialogRef inDialog) {
  return IsLive(inDialog) ? inDialog->saveFileName : nullptr;
}

OSStatus NavDialogSetSaveFileName(NavDialogRef inDialog, CFStringRef inName) {
  if (!IsLive(inDialog) || inName == nullptr) return paramErr;
  // Copied before the old name is released, since inName may be the very string
  // NavDialogGetSaveFileName returned.
  CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, inName);
  if (copy == nullptr) return memFullErr;
  if (inDialog->saveFileName != nullptr) CFRelease(inDialog->saveFileName);
  inDialog->saveFileName = copy;
  return noErr;
}

// Null until a control or an item list has been added; the window belongs to the dialog and is
// disposed of with it.
WindowRef NavDialogGetWindow(NavDialogRef inDialog) { return IsLive(inDialog) ? inDialog->customWindow : nullptr; }

void NavDialogDispose(NavDialogRef inDialog) {
  if (!IsLive(inDialog)) return;
  // Call and its callers still use the record after the callback returns, so here the wish is only
  // noted.
  if (inDialog->inCallback) {
    inDialog->disposeRequested = true;
    return;
  }
  Destroy(inDialog);
}

namespace {

struct KnownType {
  const char* identifier;
  const char* extensions;  // space-separated
};
// Matched by exact identifier with no notion of one type containing another, which is why
// public.audio spells out its own extensions. An identifier not listed adds no pattern.
constexpr KnownType kKnownTypes[] = {
    {"public.aiff-audio", "aif aiff aifc"},
    {"public.aifc-audio", "aifc"},
    {"com.microsoft.waveform-audio", "wav wave"},
    {"public.mp3", "mp3"},
    {"public.mpeg-4-audio", "m4a mp4"},
    {"org.xiph.flac", "flac"},
    {"public.audio", "aif aiff aifc wav wave sd2 mp3 m4a flac ogg opus"},
};

// Splits at single spaces: "aif aiff aifc" is cut at 0, 4 and 9 into "*.aif", "*.aiff" and
// "*.aifc". A pattern already present is skipped, so overlapping types such as AIFF and AIFC list
// "*.aifc" once.
void AddPatterns(const std::string& inExtensions, std::vector<std::string>* ioFilters) {
  size_t at = 0;
  while (at < inExtensions.size()) {
    size_t end = inExtensions.find(' ', at);
    if (end == std::string::npos) end = inExtensions.size();
    const std::string pattern = "*." + inExtensions.substr(at, end - at);
    if (std::find(ioFilters->begin(), ioFilters->end(), pattern) == ioFilters->end()) ioFilters->push_back(pattern);
    at = end + 1;
  }
}

}  // namespace

OSStatus NavDialogSetFilterTypeIdentifiers(NavDialogRef inDialog, CFArrayRef inTypeIdentifiers) {
  if (!IsLive(inDialog) || inTypeIdentifiers == nullptr || CFGetTypeID(inTypeIdentifiers) != CFArrayGetTypeID()) {
    return paramErr;
  }
  std::vector<std::string> filters;
  for (CFIndex i = 0; i < CFArrayGetCount(inTypeIdentifiers); ++i) {
    auto item = static_cast<CFStringRef>(CFArrayGetValueAtIndex(inTypeIdentifiers, i));
    // One element that is not a string rejects the whole array, and the filters set earlier stay
    // as they were.
    if (item == nullptr || CFGetTypeID(item) != CFStringGetTypeID()) return paramErr;
    const std::string identifier = UTF8(item);
    if (identifier.empty()) continue;
    // A dot tells identifiers from extensions: "flac" becomes "*.flac" directly, while
    // "org.xiph.flac" is looked up in the table. So ".wav" counts as an unknown identifier and
    // adds nothing.
    if (identifier.find('.') == std::string::npos) {
      // An extension: only letters and digits, so that no pattern character slips into the filter.
      if (std::all_of(identifier.begin(), identifier.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) {
        AddPatterns(identifier, &filters);
      }
      continue;
    }
    for (const KnownType& known : kKnownTypes) {
      if (identifier == known.identifier) AddPatterns(known.extensions, &filters);
    }
  }
  // Replaces the earlier filters rather than adding to them; an empty array clears them.
  inDialog->request.nameFilters = filters;
  return noErr;
}
