// Standard alerts and sheets, the beep and the process exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Dialogs.h"

using namespace platform::toolbox;

namespace {

// Builds standard alerts and sheets, runs or answers them, and turns a sheet's button into a
// command event. MakeStandardDialog checks the arguments, fills a dialog record, hands it to a new
// window that owns it from then on, and announces it to the host. An alert is run by
// RunStandardAlert, which also disposes it; a sheet ends through SendSheetCommand, reached from a
// pressed button, a closing call or a pending quit. Dialog and window point at each other, and a
// dialog counts as live only while its window is not marked disposed.
constexpr Rect kAlertBounds{0, 0, 150, 420};

// The marker is a pointer value and not a string, so it has to be tested before any Core
// Foundation call is made on the text.
bool IsStandardTextMarker(CFStringRef inText) { return reinterpret_cast<intptr_t>(inText) == -1; }

CFStringRef StandardText(int inIndex) {
  switch (inIndex) {
    case 0:
      return CFSTR("OK");
    case 1:
      return CFSTR("Cancel");
    default:
      return CFSTR("Don't Save");
  }
}

// The shown text of a button: null stays null (no button), -1 is the standard text, others are copied.
// Throws std::bad_alloc when a copy cannot be made.
CFStringRef ResolveButtonText(CFStringRef inText, int inIndex) {
  if (inText == nullptr) return nullptr;
  if (IsStandardTextMarker(inText)) return StandardText(inIndex);
  CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, inText);
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

// Unlike ResolveButtonText, a null text becomes an empty string here, so the caller gets a real
// string to release in either case.
CFStringRef CopyText(CFStringRef inText) {
  CFStringRef copy = inText != nullptr ? CFStringCreateCopy(kCFAllocatorDefault, inText)
                                       : CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

// Items count from 1 and texts from 0: item 2 looks at buttonText[1]. The range test comes first,
// so item 0 or 4 is refused without indexing the array.
bool HasButton(const TBAlertInfo& inInfo, DialogItemIndex inItem) {
  return inItem >= 1 && inItem <= 3 && inInfo.buttonText[inItem - 1] != nullptr;
}

// The record itself must still exist, since the check reads it to reach the window.
bool IsLiveDialog(DialogRef inDialog) {
  return inDialog != nullptr && inDialog->mInfo.window != nullptr && !inDialog->mInfo.window->mDisposed;
}

// Until a window exists the unique_ptr holds the record, so an early return frees it together with
// the texts copied so far; after that the window holds it. The result is cleared at the start and
// filled in as the last step, so a failed call leaves it null.
OSStatus MakeStandardDialog(const char* inCall, bool inSheet, AlertType inKind, CFStringRef inError,
                            CFStringRef inExplanation, const AlertStdCFStringAlertParamRec* inParams,
                            EventTargetRef inNotifyTarget, DialogRef* outDialog) {
  if (outDialog == nullptr) return paramErr;
  *outDialog = nullptr;
  if (inKind < kAlertStopAlert || inKind > kAlertPlainAlert) return paramErr;
  AlertStdCFStringAlertParamRec params;
  if (inParams != nullptr) {
    if (inParams->version != kStdCFStringAlertVersionOne) return paramErr;
    params = *inParams;
  } else {
    // The result can be ignored: the pointer is not null and the version is the one the function
    // accepts.
    GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
  }
  // The host can make the named call fail. It is asked before anything is allocated, so nothing
  // has to be undone.
  if (OSStatus fault = Host().Fault(inCall); fault != noErr) return fault;

  std::unique_ptr<OpaqueDialogPtr> dialog;
  try {
    dialog = std::make_unique<OpaqueDialogPtr>();
    TBAlertInfo& info = dialog->mInfo;
    info.kind = inKind;
    info.sheet = inSheet;
    info.flags = params.flags;
    info.message = CopyText(inError);
    // A null explanation stays null, while a null message becomes an empty text.
    if (inExplanation != nullptr) info.explanation = CopyText(inExplanation);
    info.buttonText[0] = ResolveButtonText(params.defaultText, 0);
    info.buttonText[1] = ResolveButtonText(params.cancelText, 1);
    info.buttonText[2] = ResolveButtonText(params.otherText, 2);
    // An alert without any button could never be dismissed: it gets the standard OK button.
    if (!info.buttonText[0] && !info.buttonText[1] && !info.buttonText[2]) info.buttonText[0] = StandardText(0);
    // These checks read the texts settled above and so must follow them. A request for cancel
    // button 2 with a null cancelText ends as 0, no button.
    info.defaultButton = HasButton(info, params.defaultButton) ? params.defaultButton : 0;
    info.cancelButton = HasButton(info, params.cancelButton) ? params.cancelButton : 0;
    dialog->mNotifyTarget = inNotifyTarget;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }

  OpaqueWindowPtr* window =
      NewWindowRecord(inSheet ? kSheetAlertWindowClass : kMovableAlertWindowClass, kWindowNoAttributes, kAlertBounds);
  if (window == nullptr) return memFullErr;
  dialog->mInfo.window = window;
  // The local pointer is empty after this move, which is why the lines below go through
  // window->mDialog.
  window->mDialog = std::move(dialog);
  if (OSStatus err = Host().AlertCreated(window->mDialog.get()); err != noErr) {
    // The window owns the record by now, so disposing the window is what undoes the creation.
    DisposeWindow(window);
    return err;
  }
  *outDialog = window->mDialog.get();
  return noErr;
}

// Sends one command event and waits for its handlers. An eventNotHandledErr is handed back as it
// is; SendSheetCommand is the caller that turns it into success.
OSStatus SendCommand(EventTargetRef inTarget, UInt32 inCommandID, WindowRef inSource) {
  EventRef event = nullptr;
  OSStatus err = CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
  if (err != noErr) return err;
  HICommandExtended command{};
  // The attribute tells handlers that the source field holds a window, so the two are set
  // together.
  command.attributes = kHICommandFromWindow;
  command.commandID = inCommandID;
  command.source.window = inSource;
  err = SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  if (err == noErr) err = SendEventToEventTarget(event, inTarget);
  ReleaseEvent(event);
  return err;
}

// Sends the command of a sheet (to its notify target, else to the sheet itself) and makes sure the sheet
// is gone afterwards, whatever the handlers answered.
OSStatus SendSheetCommand(DialogRef inSheet, UInt32 inCommandID) {
  WindowRef window = inSheet->mInfo.window;
  // A handler may close the sheet while the command is being sent; this reference keeps the window
  // valid for FinishSheet on both ways out.
  CFRetain(window);
  EventTargetRef target = inSheet->mNotifyTarget != nullptr ? inSheet->mNotifyTarget : GetWindowEventTarget(window);
  OSStatus err = noErr;
  try {
    // Command 0 closes the sheet without telling anyone.
    if (inCommandID != 0) {
      err = SendCommand(target, inCommandID, window);
      // A command that no handler wanted is no failure, as the sheet is closed anyway.
      if (err == eventNotHandledErr) err = noErr;
    }
  } catch (...) {
    FinishSheet(window);
    CFRelease(window);
    throw;
  }
  FinishSheet(window);
  CFRelease(window);
  return err;
}

}  // namespace

OpaqueDialogPtr::~OpaqueDialogPtr() {
  if (mInfo.message != nullptr) CFRelease(mInfo.message);
  if (mInfo.explanation != nullptr) CFRelease(mInfo.explanation);
  for (CFStringRef text : mInfo.buttonText) {
    if (text != nullptr) CFRelease(text);
  }
}

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamPtr outParams, UInt32 inVersion) {
  if (outParams == nullptr || inVersion != kStdCFStringAlertVersionOne) return paramErr;
  *outParams = AlertStdCFStringAlertParamRec{};
  outParams->version = kStdCFStringAlertVersionOne;
  outParams->movable = false;
  outParams->helpButton = false;
  // This is a marker cast to a pointer, not a string to read. ResolveButtonText exchanges it for
  // the standard text when the dialog is made.
  outParams->defaultText = reinterpret_cast<CFStringRef>(static_cast<intptr_t>(kAlertDefaultOKText));
  outParams->cancelText = nullptr;
  outParams->otherText = nullptr;
  outParams->defaultButton = kAlertStdAlertOKButton;
  outParams->cancelButton = 0;
  outParams->position = kWindowDefaultPosition;
  outParams->flags = 0;
  return noErr;
}

OSStatus CreateStandardAlert(AlertType inAlertType, CFStringRef inError, CFStringRef inExplanation,
                             const AlertStdCFStringAlertParamRec* inAlertParam, DialogRef* outAlert) {
  return MakeStandardDialog("CreateStandardAlert", false, inAlertType, inError, inExplanation, inAlertParam, nullptr,
                            outAlert);
}

OSStatus CreateStandardSheet(AlertType inAlertType, CFStringRef inError, CFStringRef inExplanation,
                             const AlertStdCFStringAlertParamRec* inAlertParam, EventTargetRef inNotifyTarget,
                             DialogRef* outSheet) {
  return MakeStandardDialog("CreateStandardSheet", true, inAlertType, inError, inExplanation, inAlertParam,
                            inNotifyTarget, outSheet);
}

namespace platform::toolbox {

// The named cancel button wins, then Cancel, OK and the third button, by which texts exist. With
// the default parameters cancelButton is 0 and there is no cancel text, so the answer is the OK
// item.
DialogItemIndex AlertEscapeItem(const TBAlertInfo& inInfo) {
  if (inInfo.cancelButton != 0) return inInfo.cancelButton;
  if (inInfo.buttonText[1] != nullptr) return kAlertStdAlertCancelButton;
  if (inInfo.buttonText[0] != nullptr) return kAlertStdAlertOKButton;
  return inInfo.buttonText[2] != nullptr ? kAlertStdAlertOtherButton : kAlertStdAlertOKButton;
}

void AnswerAlertSheetsForQuit() {
  // A button's command may close or show other sheets: each one is looked up again before it is answered.
  std::vector<DialogRef> sheets;
  // The sheets are gathered before any is answered, because answering one can change the window
  // list being walked. Sheets without a parent are passed over, as TBAlertButtonPressed refuses
  // them.
  for (WindowRef window : TBWindows()) {
    DialogRef dialog = GetDialogFromWindow(window);
    if (IsLiveDialog(dialog) && dialog->mInfo.sheet && dialog->mInfo.parent != nullptr) sheets.push_back(dialog);
  }
  for (DialogRef sheet : sheets) {
    if (!IsLiveDialog(sheet) || !sheet->mInfo.sheet || sheet->mInfo.parent == nullptr) continue;
    TBAlertButtonPressed(sheet, AlertEscapeItem(sheet->mInfo));
  }
}

void AnswerWindowSheetsForQuit() {
  // The program's own sheets (a nib's window shown on another) are cancelled as their Cancel button
  // cancels them, the last shown first; each is held meanwhile, as a cancel may close the others.
  std::vector<WindowRef> sheets;
  for (WindowRef window : TBWindows()) {
    // Windows that carry a dialog record are left to AnswerAlertSheetsForQuit.
    if (!window->mDisposed && window->mSheetParent != nullptr && !window->mDialog) {
      CFRetain(window);
      sheets.push_back(window);
    }
  }
  for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet) {
    if (!(*sheet)->mDisposed && (*sheet)->mSheetParent != nullptr) {
      // The result is ignored and nothing is closed here: the sheet goes away only if a handler of
      // the command closes it.
      SendCommand(GetWindowEventTarget(*sheet), kHICommandCancel, *sheet);
    }
    CFRelease(*sheet);
  }
}

}  // namespace platform::toolbox

// The early paramErr returns leave the alert untouched; once the disposer below exists, the alert
// is gone when the call returns. The item stays 0 on an error.
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP, DialogItemIndex* outItemHit) {
  if (outItemHit != nullptr) *outItemHit = 0;
  if (!IsLiveDialog(inAlert) || inAlert->mInfo.sheet || inAlert->mRunning) return paramErr;
  WindowRef window = inAlert->mInfo.window;
  // The alert is disposed on every way out, a host's exception included.
  struct DisposeOnExit {
    WindowRef window;
    ~DisposeOnExit() {
      DisposeWindow(window);
      CFRelease(window);
    }
  } disposer{window};
  // Balances the CFRelease in the disposer, so the window outlives its own disposal until that
  // release.
  CFRetain(window);
  if (OSStatus fault = Host().Fault("RunStandardAlert"); fault != noErr) return fault;
  inAlert->mRunning = true;
  window->mVisible = true;
  DialogItemIndex item = 0;
  // While a quit signal waits for its quit, an alert is answered as Escape answers it, without waiting for
  // the user; one up when the signal came has been ended by the host.
  OSStatus err = AnsweringForQuit() ? OSStatus{noErr} : Host().RunAlert(inAlert, &item);
  // Asked again after the run, because the quit may have begun while the alert was up; the escape
  // item then replaces whatever the host reported. It is read here, before the disposer runs.
  if (err == noErr && AnsweringForQuit()) item = AlertEscapeItem(inAlert->mInfo);
  inAlert->mRunning = false;
  if (err == noErr && outItemHit != nullptr) *outItemHit = item;
  return err;
}

// Takes any command, 0 included, and does not ask for a parent, unlike TBAlertButtonPressed.
OSStatus CloseStandardSheet(DialogRef inSheet, UInt32 inResultCommand) {
  if (!IsLiveDialog(inSheet) || !inSheet->mInfo.sheet) return paramErr;
  return SendSheetCommand(inSheet, inResultCommand);
}

// The pointer leads into the dialog's own record, so it must not be kept beyond the dialog.
const TBAlertInfo* TBGetAlertInfo(DialogRef inDialog) { return IsLiveDialog(inDialog) ? &inDialog->mInfo : nullptr; }

OSStatus TBAlertButtonPressed(DialogRef inSheet, DialogItemIndex inItem) {
  if (!IsLiveDialog(inSheet) || !inSheet->mInfo.sheet || inSheet->mInfo.parent == nullptr) return paramErr;
  if (!HasButton(inSheet->mInfo, inItem)) return paramErr;
  // Indexed by item minus 1, in the order of the button texts: item 3 sends kHICommandOther.
  // HasButton has already limited the item to 1 to 3.
  static constexpr UInt32 kCommands[3] = {kHICommandOK, kHICommandCancel, kHICommandOther};
  return SendSheetCommand(inSheet, kCommands[inItem - 1]);
}

WindowRef GetDialogWindow(DialogRef inDialog) { return inDialog != nullptr ? inDialog->mInfo.window : nullptr; }

DialogRef GetDialogFromWindow(WindowRef inWindow) {
  return inWindow != nullptr && inWindow->mDialog ? inWindow->mDialog.get() : nullptr;
}

void DisposeDialog(DialogRef inDialog) {
  // The window owns the record, so a dialog is disposed through its window.
  if (inDialog != nullptr) DisposeWindow(inDialog->mInfo.window);
}

OSErr GetDialogItemAsControl(DialogRef inDialog, DialogItemIndex inItemNo, ControlRef* outControl) {
  if (outControl == nullptr) return paramErr;
  *outControl = nullptr;
  if (inDialog == nullptr || !inDialog->mItemList) return paramErr;
  // Item numbers go on after mItemBase: with a base of 3, item 4 is index 0, and item 3 gives -1
  // and is refused.
  const int index = inItemNo - inDialog->mItemBase - 1;
  if (index < 0 || index >= static_cast<int>(inDialog->mItems.size())) return paramErr;
  *outControl = inDialog->mItems[static_cast<size_t>(index)];
  return noErr;
}

DialogItemIndex CountDITL(DialogRef inDialog) {
  if (inDialog == nullptr || !inDialog->mItemList) return 0;
  // The base is counted in, so the result is also the highest number GetDialogItemAsControl
  // accepts when there are items.
  return static_cast<DialogItemIndex>(inDialog->mItemBase + static_cast<int>(inDialog->mItems.size()));
}

void SysBeep(SInt16) { Host().Beep(); }

void ExitToShell() {
  TBStopLaunchServer();  // a process that ends here leaves no socket behind for later launches
  Host().ExitToShell();
  // Reached only if the host's exit returns. _Exit runs no exit handlers and need not flush
  // streams, so buffered output is written out first.
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}
