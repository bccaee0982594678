// Standard alerts and sheets, the system beep and the process exit.
//
// Button texts: the pointer value -1 (kAlertDefaultOKText and the others, cast to CFStringRef) asks for
// the button's standard text ("OK", "Cancel", "Don't Save"); a null pointer means no such button; any
// other value is the text, copied. An alert given no button at all gets the standard OK button, so that
// it can always be dismissed. Items: 1 the default-text button, 2 the cancel-text button, 3 the
// other-text button.
//
// A modal alert runs in RunStandardAlert, which returns the item pressed and disposes the alert.
// A standard sheet is shown with ShowSheetWindow on its parent and returns at once; a button press sends
// a command-process event ('ok  ', 'not!', 'othr') to the notify target given at creation, or, when that
// is null, to the sheet window's own target, whose standard handler hides and disposes the sheet after
// the sheet's handlers. Either way the sheet is gone once the press has been handled.
//
// Without a host able to show alerts (TBHost.h) the creation calls fail with -4, so code running
// without one reports the failure instead of waiting for an answer that cannot come.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Events.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBRefs.h"

typedef SInt16 DialogItemIndex;
typedef SInt16 AlertType;

enum : AlertType { kAlertStopAlert = 0, kAlertNoteAlert = 1, kAlertCautionAlert = 2, kAlertPlainAlert = 3 };

enum : DialogItemIndex {
  kAlertStdAlertOKButton = 1,
  kAlertStdAlertCancelButton = 2,
  kAlertStdAlertOtherButton = 3,
  kAlertStdAlertHelpButton = 4,
};

enum : SInt32 { kAlertDefaultOKText = -1, kAlertDefaultCancelText = -1, kAlertDefaultOtherText = -1 };

enum : UInt32 { kStdCFStringAlertVersionOne = 1 };

// Option bits of the parameter record
enum : OptionBits {
  kStdAlertDoNotDisposeSheet = 1u << 0,  // a pressed sheet is hidden and left for the caller to dispose
  kStdAlertDoNotAnimateOnDefault = 1u << 2,
  kStdAlertDoNotAnimateOnCancel = 1u << 3,
  kStdAlertDoNotAnimateOnOther = 1u << 4,
};

struct AlertStdCFStringAlertParamRec {
  UInt32 version;
  Boolean movable;
  Boolean helpButton;
  CFStringRef defaultText;
  CFStringRef cancelText;
  CFStringRef otherText;
  SInt16 defaultButton;  // item answered by Return (0: none)
  SInt16 cancelButton;   // item answered by Escape (0: none)
  UInt16 position;
  OptionBits flags;
};
typedef AlertStdCFStringAlertParamRec* AlertStdCFStringAlertParamPtr;

typedef Boolean (*ModalFilterProcPtr)(DialogRef theDialog, EventRecord* theEvent, DialogItemIndex* itemHit);
typedef ModalFilterProcPtr ModalFilterUPP;

// Defaults for version 1: default text -1 (OK), no cancel or other button, default button 1, no cancel
// button, default position, no flags. -50 for another version or a null record.
OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamPtr outParams, UInt32 inVersion);

// A modal alert of the kind (0 stop, 1 note, 2 caution, 3 plain). The texts are copied; the explanation
// may be null; a null parameter record means the defaults. -50 for a bad kind or version.
OSStatus CreateStandardAlert(AlertType inAlertType, CFStringRef inError, CFStringRef inExplanation,
                             const AlertStdCFStringAlertParamRec* inAlertParam, DialogRef* outAlert);
// Runs the alert until a button is pressed; the filter is not called. Disposes the alert, also on failure.
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP inFilterProc, DialogItemIndex* outItemHit);

// A standard sheet (hidden until ShowSheetWindow). inNotifyTarget null: the command goes to the sheet.
OSStatus CreateStandardSheet(AlertType inAlertType, CFStringRef inError, CFStringRef inExplanation,
                             const AlertStdCFStringAlertParamRec* inAlertParam, EventTargetRef inNotifyTarget,
                             DialogRef* outSheet);
// Closes the sheet as a press would: a non-zero command is sent first, then the sheet is hidden and
// disposed.
OSStatus CloseStandardSheet(DialogRef inSheet, UInt32 inResultCommand);

WindowRef GetDialogWindow(DialogRef inDialog);
DialogRef GetDialogFromWindow(WindowRef inWindow);  // null for a window that is not a dialog
void DisposeDialog(DialogRef inDialog);
// The items of a dialog-item list (a Navigation custom area loaded from Resources/Nibs/DITL/<id>.ui).
// Item numbers start after the list's base (the first custom item number of a Navigation dialog).
// GetDialogItemAsControl: -50 for a dialog without items or a number outside them. CountDITL: the
// number of the last item (the base for none). FindDialogItem: the 0-based index (item number - 1) of
// the visible item whose bounds hold the point (content coordinates), or -1.
OSErr GetDialogItemAsControl(DialogRef inDialog, DialogItemIndex inItemNo, ControlRef* outControl);
DialogItemIndex CountDITL(DialogRef inDialog);
DialogItemIndex FindDialogItem(DialogRef inDialog, Point inPoint);

void SysBeep(SInt16 inDuration);
// Ends the process at once (used after fatal reports); the headless test host throws TBExitToShell.
[[noreturn]] void ExitToShell();
