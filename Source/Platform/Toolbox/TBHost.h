// The host: what needs a display, a user or the process goes through one seam, so that the program runs
// with the desktop host and every test with the headless host. The layer keeps its records (windows,
// dialogs, handlers, parameters) itself and tells the host what to show; the host answers alerts and
// reports sheet button presses back with TBAlertButtonPressed.
//
// The base class is the null host, installed until another host is: it fails alert and sheet creation
// with -4, ignores cursors, titles and beeps, answers no modifiers, and ExitToShell ends the process.
#pragma once

#include <string>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/HIGeometry.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Navigation.h"
#include "Toolbox/QuickDraw.h"

// What a host needs to show a standard alert or sheet. Strings belong to the dialog.
struct TBAlertInfo {
  AlertType kind = kAlertStopAlert;
  CFStringRef message = nullptr;      // never null (an absent message is the empty text)
  CFStringRef explanation = nullptr;  // may be null
  CFStringRef buttonText[3] = {};     // items 1-3 as shown (standard texts resolved); null = no button
  DialogItemIndex defaultButton = 0;  // the Return button, 0 none (only present buttons are named)
  DialogItemIndex cancelButton = 0;   // the Escape button, 0 none
  OptionBits flags = 0;
  bool sheet = false;
  WindowRef parent = nullptr;  // sheets: the window it is shown on, null while hidden
  WindowRef window = nullptr;  // the alert's own window
};

// The cursor to show: a theme cursor, or a colour cursor's image with its hot spot.
struct TBCursorSpec {
  bool colour = false;
  SInt32 id = 0;           // the theme cursor, or the colour cursor's resource ID
  std::string imagePath;   // colour cursors: the PNG file
  SInt16 hotX = 0;
  SInt16 hotY = 0;
};

// What a host needs to show a Navigation dialog, and the user's answer. Paths are UTF-8 file-system paths.
enum class TBNavKind {
  kPutFile,
  kGetFile,
  kChooseFile,
  kChooseFolder,
  kAskSaveChanges,
  kAskDiscardChanges,
  kAskReviewDocuments
};
struct TBNavRequest {
  NavDialogRef dialog = nullptr;
  TBNavKind kind = TBNavKind::kGetFile;
  std::string clientName, title, message, actionLabel, cancelLabel, saveName;  // empty: the standard text
  NavDialogOptionFlags flags = 0;
  NavAskSaveChangesAction saveAction = 0;  // ask-save-changes: closing a document or quitting
  OSType fileType = 0;
  WindowRef parent = nullptr;
  bool sheet = false;  // window-modal on the parent: the answer comes later (TBNavDialogAnswered)
  bool filtered = false;  // an object filter decides what is shown (TBNavFilterShows)
  std::string location;   // the folder it opens in (NavCustomControl); empty: where the host chooses
  std::vector<std::string> popupItems;  // a put-file dialog's format pop-up (the options' popupExtension)
  std::vector<std::string> nameFilters;  // "*.aif" ...: the files listed (NavDialogSetFilterTypeIdentifiers)
  Rect customArea{};      // the custom area the client asked for (empty: none)
  WindowRef customWindow = nullptr;  // the custom area's items (a dialog-item list), shown in the dialog
  UInt32 documentCount = 0;  // ask-review-documents: the documents with unsaved changes (0: not said)
};
struct TBNavAnswer {
  NavUserAction action = kNavUserActionCancel;
  std::vector<std::string> paths;  // chosen files or folder; for a save, the folder it goes into
  std::string saveName;            // a save: the file name
  bool replacing = false;          // a save: the user agreed to replace the existing file
};

// The mouse input of a press in progress, as the tracking calls take it (global coordinates).
struct TBTrackingInput {
  enum Kind { kMoved, kReleased, kModifiersChanged, kCancelled } kind = kReleased;
  HIPoint global{0, 0};
  UInt32 modifiers = 0;
};

class TBHost {
public:
  TBHost();
  TBHost(const TBHost&) = delete;
  TBHost& operator=(const TBHost&) = delete;
  virtual ~TBHost();

  // A named call that should fail once with a code (tests); 0 lets it run.
  virtual OSStatus Fault(const char* inCall);

  // Alerts and sheets. AlertCreated may refuse the alert; RunAlert blocks until a button is chosen and
  // stores its item; SheetShown returns at once (the answer comes later through TBAlertButtonPressed).
  // EndModalForQuit: a quit signal came; whatever the host runs modally of its own (an alert, a file or
  // colour dialog, a pop-up menu, a mouse tracking) ends now, the layer taking the quit's answer for it.
  // The base has nothing of its own to end.
  virtual void EndModalForQuit();
  virtual OSStatus AlertCreated(DialogRef inAlert);
  virtual OSStatus RunAlert(DialogRef inAlert, DialogItemIndex* outItem);
  virtual void SheetShown(DialogRef inSheet, WindowRef inParent);
  virtual void SheetHidden(DialogRef inSheet);
  virtual void AlertDisposed(DialogRef inAlert);

  // Windows
  virtual void WindowCreated(WindowRef inWindow);
  virtual void WindowDisposed(WindowRef inWindow);
  virtual void WindowVisibilityChanged(WindowRef inWindow, bool inVisible);
  virtual void WindowTitleChanged(WindowRef inWindow, CFStringRef inTitle);
  virtual void WindowContentColorChanged(WindowRef inWindow, const RGBColor& inColor);
  // Order, activation, bounds (content, global), modality and painting. The layer keeps the order and
  // the active window itself; the host follows.
  virtual void WindowOrderChanged(WindowRef inFront);
  virtual void WindowActivationChanged(WindowRef inWindow, bool inActive);
  virtual void WindowBoundsChanged(WindowRef inWindow, const Rect& inContent);
  // The resize limits of the content changed (the size requests' answers).
  virtual void WindowLimitsChanged(WindowRef inWindow, const HISize& inMinimum, const HISize& inMaximum);
  virtual void WindowModalityChanged(WindowRef inWindow, bool inAppModal);
  virtual void FlushWindow(WindowRef inWindow);
  // A window (not a standard sheet) shown as a sheet on the parent or hidden again (parent null), or
  // detached and left shown as a plain window. The base shows or hides it.
  virtual void SheetWindowChanged(WindowRef inSheet, WindowRef inParent, bool inVisible);
  // A drawer opened on its parent (at its bounds, already set) or closed. The base shows or hides it.
  virtual void DrawerChanged(WindowRef inDrawer, WindowRef inParent, bool inOpen);
  // The colour picker: true with the colour the user confirmed, false when cancelled. The base cancels.
  virtual bool PickColor(const std::string& inPrompt, const RGBColor& inColor, RGBColor* outColor);
  // A drag of the program run to its end (TrackDrag): noErr dropped and taken, -1857 refused, -128
  // cancelled or dropped where nothing takes it. The base class has no mouse: cancelled.
  virtual OSErr TrackDrag(DragRef inDrag);
  // The structure's widths around the content: top, left, bottom, right (the base: a 22-pixel title bar).
  virtual Rect StructureWidths(WindowRef inWindow);
  // Makes the window named inName from the nib file folder (Resources/Nibs/<nib>, spaces as '_'). The
  // base class has no nib loader: -4.
  virtual OSStatus CreateWindowFromNib(const std::string& inNibFolder, CFStringRef inName, WindowRef* outWindow);
  // Makes the menu named inName from the nib folder (a top-level QMenu); -4 in the base class.
  virtual OSStatus CreateMenuFromNib(const std::string& inNibFolder, CFStringRef inName, MenuRef* outMenu);
  // Installs the menu bar named inName of the nib folder (a QMainWindow's QMenuBar) as the root menu's
  // menus; -4 in the base class.
  virtual OSStatus SetMenuBarFromNib(const std::string& inNibFolder, CFStringRef inName);

  // Shows a pop-up menu with the item inPopUpItem at the global point and waits for the user's choice: the
  // item chosen (0: none) and the menu it belongs to (the menu or one of its submenus). The base class
  // chooses nothing.
  virtual MenuItemIndex PopUpMenu(MenuRef inMenu, Point inGlobal, MenuItemIndex inPopUpItem, MenuRef* outMenu);

  // The next mouse input of the press in progress, waiting until the clock reaches inDeadline (infinity:
  // no deadline) while timers and posted events run: true with the input, false at the deadline. The
  // base class has no mouse: the press ends at once.
  virtual bool NextTrackingInput(double inDeadline, TBTrackingInput* outInput);
  // The main screen's part that windows may take (global; the base: (0, 22)-(1440, 900)).
  virtual Rect AvailableScreenBounds();

  // Feedback and input
  virtual void Beep();
  virtual void SetCursor(const TBCursorSpec& inCursor);
  virtual UInt32 CurrentModifiers();

  // Navigation dialogs. RunNavDialog shows an application-modal one and stores the answer; ShowNavSheet
  // shows a window-modal one and returns at once (the host hands the answer to TBNavDialogAnswered).
  // The base class has no dialogs: -4.
  virtual OSStatus RunNavDialog(const TBNavRequest& inRequest, TBNavAnswer* outAnswer);
  // The items of a dialog-item list loaded as a window (views carrying tbItem 1..n), in order; the base
  // class has none: -4.
  virtual OSStatus ListDialogItems(WindowRef inWindow, std::vector<ControlRef>* outItems);
  // Moves a view (with the views it holds) into the window's content, keeping its frame; -4 in the base.
  virtual OSStatus MoveViewToWindow(ControlRef inView, WindowRef inWindow);
  // Plug-in editors: whether the window system gives native windows a plug-in's editor can embed itself
  // in, and the window system's handles of a window and of a view (made a native child window of its
  // own). The base class has none: false and 0.
  virtual bool NativeEditorsAvailable();
  virtual UInt64 NativeWindowHandle(WindowRef inWindow);
  virtual UInt64 NativeViewHandle(ControlRef inView);
  virtual OSStatus ShowNavSheet(const TBNavRequest& inRequest);
  virtual void NavDialogEnded(NavDialogRef inDialog);

  // Ends the process; a test host may throw instead. Returning ends the process too.
  virtual void ExitToShell();

  // The event loop. ProcessQueuedInput handles the input the host has queued now (a window system's
  // events), without waiting. WaitForWork blocks until WakeUp is called (from any thread), the main CF
  // run loop has work, or the clock (GetCurrentEventTime) reaches inWakeTime (infinity: no time set);
  // it answers false when nothing can ever arrive (a test's loop with nothing scheduled). The base
  // class waits on the real time. NextTimerChanged gives the next timer's due time (infinity: none), for
  // hosts that run timers while loops of their own turn. LoopStalled reports a loop that WaitForWork gave
  // up on. FlushInput drops queued input (FlushEvents). DeliveriesChanged tells that the descriptors of
  // the deliveries from outside (TBDeliveryDescriptors) changed, for hosts that watch them while loops of
  // their own turn (a modal alert during start-up, before any loop of the layer has turned).
  virtual bool ProcessQueuedInput();  // answers whether it handled any
  virtual bool WaitForWork(double inWakeTime);
  virtual void WakeUp();
  virtual void NextTimerChanged(double inDueTime);
  virtual void DeliveriesChanged();
  virtual void LoopStalled(const char* inLoopName);
  virtual void FlushInput();

private:
  int mWakeFD = -1;  // the base class's wake-up descriptor
};

// Start-up (the Qt implementation, target ToolboxQt). TBStartUp makes the application object and installs
// the host, before any other call of the layer: the desktop host on the window system, or the headless
// host's base on Qt's offscreen platform (device pixel ratio 1, the light palette, whatever the
// environment says). Both use the Fusion style with the layer's button order. A desktop start without a
// display writes one line on stderr and answers kTBNoDisplayErr, leaving nothing started. argc and argv
// must stay valid until TBShutDown. A second start-up answers noErr and changes nothing.
enum TBHostKind { kTBDesktopHost = 0, kTBHeadlessHost = 1 };
enum : OSStatus { kTBNoDisplayErr = -4 };
OSStatus TBStartUp(int& argc, char** argv, TBHostKind inKind);
void TBShutDown();
bool TBIsStartedUp();
TBHostKind TBStartedHostKind();

// The window system's handle of the window, for a plug-in's editor to embed itself: the X11 window ID under
// X11 (xcb), else 0 (offscreen, Wayland, a window without widgets). The view's handle makes the view a
// native child window of its own (its X11 window ID; 0 as for a window). Both ask the installed host.
UInt64 TBGetNativeWindowHandle(WindowRef inWindow);
UInt64 TBGetNativeViewHandle(ControlRef inView);
// Whether plug-ins' own editors can open: the desktop host on X11 (xcb). Xlib's thread support is on
// before the application object is made, so an editor's own Xlib connection may serve other threads.
bool TBNativeEditorsAvailable();

// Installs a host (null: the null host). The host must outlive its installation.
void TBSetHost(TBHost* inHost);
TBHost& TBGetHost();

// For hosts: what to show for an alert or sheet (null for a null or disposed dialog).
const TBAlertInfo* TBGetAlertInfo(DialogRef inDialog);
// For hosts: the user pressed a sheet's button (1-3). Sends the command event and then hides and
// disposes the sheet (see Dialogs.h). -50 for a dialog that is not a shown sheet or an absent button.
OSStatus TBAlertButtonPressed(DialogRef inSheet, DialogItemIndex inItem);

// For hosts: the loop's parts. TBLoopTurn is one turn (queued input, posted events, due timers, the main
// CF run loop); the others are its steps, for hosts that run them from loops of their own (a modal Qt
// dialog's). TBFireDueTimers fires the timers due now, each once, in due-time order, and answers whether
// one fired; TBNextTimerDue is the earliest due time of a timer that may fire (infinity: none).
void TBLoopTurn();
bool TBDeliverPostedEvents();
bool TBFireDueTimers();
double TBNextTimerDue();
bool TBHasPostedEvents();
void TBRunCFRunLoop();
// The installed timers (for tests).
size_t TBInstalledTimerCount();
// The loops running now (0: none), and whether the application loop has been told to quit.
int TBLoopDepth();
bool TBQuitRequested();
// For test hosts: every timer removed, the queue emptied, the quit request forgotten.
void TBResetLoop();

// For hosts: the answer of a Navigation sheet (its callbacks then hear the user action and the end).
OSStatus TBNavDialogAnswered(NavDialogRef inDialog, const TBNavAnswer& inAnswer);
// For hosts: whether the dialog shows the item at that path: its object filter's answer (true without a
// filter; false for a path that names nothing, or a dialog that is gone).
bool TBNavFilterShows(NavDialogRef inDialog, const std::string& inPath);
// For hosts: the user clicked a control of the custom area, which has already taken the click (its value
// set); the callbacks hear it as an event message with a mouse-down at the global point. -50 for a
// dialog that is gone or not running.
OSStatus TBNavCustomClick(NavDialogRef inDialog, Point inWhere);
// For hosts: the user chose the item of the format pop-up at that index (from 0); the callbacks hear a
// pop-up-select message with its NavMenuItemSpec. -50 for a dialog that is gone or not running, or an index
// outside the pop-up.
OSStatus TBNavPopupSelect(NavDialogRef inDialog, UInt32 inIndex);
// For hosts: the user selected these items in the file list; the callbacks hear a select-entry message
// whose parameter is the AEDescList of their 'fsrf' items (paths that name nothing are left out).
OSStatus TBNavSelectEntry(NavDialogRef inDialog, const std::vector<std::string>& inPaths);

// For hosts and test hosts: where nibs are looked for (Resources/Nibs of the main bundle unless set; an
// empty folder restores that).
void TBSetNibRoot(const std::string& inFolder);
std::string TBNibRoot();

// For hosts: the program became active or inactive: the application hears 'appl' activated or
// deactivated, and floating windows with hideOnSuspend hide while it is inactive and come back after.
void TBSetApplicationActive(bool inActive);
bool TBIsApplicationActive();

// For hosts: the window system moved or resized the window (the new content bounds, global); the
// window's handlers hear it after the fact (see MacWindows.h).
void TBWindowBoundsChangedByUser(WindowRef inWindow, const Rect& inContent, bool inResized);

// The quit signals: after TBWatchQuitSignals, SIGTERM and SIGINT become the quit Apple event (queued,
// see AppleEvents.h: delivered once no handler and no nested loop runs). From the signal until that quit
// has been handled, every question is answered as a quit answers it, without waiting for the user: the
// alerts, dialogs and sheets up end (Escape's answer; "Don't Save" for a document's unsaved changes, the
// discarding of them for the review of documents; Cancel for the rest), app-modal loops end, and what is
// shown meanwhile is answered at once; so the quit comes within a loop turn of the signal, whatever was
// up. TBQuitSignalPending (AppleEvents.h) tells that time. TBStopWatchingQuitSignals gives the signals
// back their earlier handling.
OSStatus TBWatchQuitSignals();
void TBStopWatchingQuitSignals();

// The second launch. The first instance listens on a socket private to the user (in $XDG_RUNTIME_DIR when
// that is the user's own private folder, else in a private folder of $TMPDIR or /tmp); a later launch
// hands its paths over (made absolute) and the running instance hears them as the open-documents event,
// or the reopen event without paths. A peer of another user is refused; a malformed message is dropped.
// TBStartLaunchServer answers kTBLaunchServerRunningErr when an instance already listens there.
// TBHandOverLaunch answers true when a running instance took the paths (the caller then exits); it waits up
// to a minute for the answer of an instance that is still starting (its socket is served from the first
// turn of any of its loops on).
enum : OSStatus { kTBLaunchServerRunningErr = -5 };
OSStatus TBStartLaunchServer();
void TBStopLaunchServer();
bool TBHandOverLaunch(const std::vector<std::string>& inPaths);
// The socket's path; a host or test may choose another (empty: the default).
void TBSetLaunchSocketPath(const std::string& inPath);
std::string TBLaunchSocketPath();
// The program's start: the paths it was started with are handed to an instance already running (then
// *outHandedOver is true and the program ends, exit status 0); else this instance listens for later
// launches, watches the quit signals and queues the open-documents event of the paths ('oapp' without
// one) for the first turn of its loop. The listening socket's failure is only traced.
OSStatus TBBeginDeliveries(const std::vector<std::string>& inPaths, bool* outHandedOver);
// The program's end: the launch socket removed (later launches start an instance of their own) and the
// quit signals given back.
void TBEndDeliveries();

// For hosts: the descriptors to watch for readiness (the signals' pipe, the listening socket), and the
// service a loop turn runs (each loop turn does it too): connections taken, signals noted.
std::vector<int> TBDeliveryDescriptors();
void TBServeDeliveries();

// For hosts and test hosts: the live windows (creation order), disposing all of them, and removing every
// handler installed on the application target.
std::vector<WindowRef> TBWindows();
std::vector<WindowRef> TBWindowOrder();  // front to back
void TBDisposeAllWindows();
void TBRemoveApplicationHandlers();

namespace platform::toolbox {

// For hosts: what Escape, or the user closing an alert, answers: the cancel button, else item 2, else
// item 1, else 3.
DialogItemIndex AlertEscapeItem(const TBAlertInfo& inInfo);

}  // namespace platform::toolbox
