// Test controls of the Toolbox layer's headless host. Only tests include this header.
//
// The host is the layer's Qt implementation on Qt's offscreen platform: the first InstallHeadlessHost
// (or Reset) starts it (TBStartUp with the headless kind).
//
// A test executable that links ToolboxTesting gets the headless host installed, and reset before every
// test (windows disposed, application handlers removed, timers removed, the event queue emptied, script
// and logs emptied, modifiers cleared, cursor back to the arrow, strict mode on, the System layer's clock
// manual at kClockStart seconds).
//
// The clock: the loop never waits on the manual clock. A loop with nothing to do moves the clock on to
// its next timer (or its time-out); a loop with nothing scheduled at all would wait for ever, which
// strict mode reports as a failure naming the loop, and the loop then ends as timed out.
//
// Modal alerts take their answers from a first-in first-out script (Alert). In strict mode an alert
// with no answer left adds a test failure naming its message and is answered with its cancel button
// (the Escape button, else item 2 when present), else item 1. Sheets are not answered from the script:
// they stay pending until the test presses one of their buttons.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBDrawingCall.h"
#include "Toolbox/HIGeometry.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Navigation.h"
#include "Toolbox/TBHost.h"

// Thrown by ExitToShell under the headless host, so that a test can expect it. Not a std::exception,
// so that the program's own catch clauses for failures do not take it for one.
struct TBExitToShell {};

namespace TBTest {

void InstallHeadlessHost();
void Reset();

void SetStrict(bool inStrict);
bool IsStrict();

// Clock and loop
inline constexpr double kClockStart = 1000.0;  // seconds
double Now();                    // GetCurrentEventTime
void SetClock(double inSeconds); // moves the manual clock on to that time (never back); no timer fires
// Moves the clock on by the seconds, firing the timers that fall due on the way in due-time order, with
// the clock set to each due time (those due now first). Only timers run: posted events wait for a turn.
void Advance(double inSeconds);
void AdvanceTicks(UInt32 inTicks);
void Step();                     // one loop turn: queued input, posted events, due timers, the CF run loop
void RunFor(double inSeconds);   // the loop for that long: every turn on the way, the clock moved on
void RunUntilIdle();             // turns while events are posted or timers due now; the clock stays
void UseRealClock();             // for fixtures that wait on real threads
size_t InstalledTimers();        // the event-loop timers installed now

// Answers
void Alert(DialogItemIndex inButton);  // the next modal alert is answered with this item (1-3)
// The next modal alert is not answered by the user: the signal comes (from outside, raised for the
// process) while it is up, and the deliveries are served as the desktop host's watch of the signals'
// pipe serves them during a modal box. The alert is logged with the answer the layer gave it.
void SignalDuringAlert(int inSignal);
size_t PendingAnswers();               // scripted answers not used yet

// Fails the next call of that name with the code: "CreateStandardAlert", "CreateStandardSheet",
// "RunStandardAlert", "ShowSheetWindow", "CreateNewWindow", "InstallEventHandler", "GetCCursor" (a null
// cursor), "HIObjectCreate", "CGImageCreateWithPNGDataProvider" and "CGImageCreateWithJPEGDataProvider" (a
// null image), "GetGraphicsImporterForFile".
void FailNext(const std::string& inCall, OSStatus inCode);

// Pop-up menus (pop-up buttons, bevel buttons' menus, PopUpMenuSelect) take their choice from a
// first-in first-out script: the item of the menu (0: the user chose nothing). In strict mode a pop-up
// with no answer left adds a test failure naming its first item and chooses nothing; an item the menu
// does not have fails the test the same way.
void Popup(MenuItemIndex inItem);
struct PopupEntry {
  std::vector<std::string> items;  // as shown (UTF-8; separators "-")
  MenuItemIndex current = 0;       // the item placed under the mouse
  Point where{0, 0};               // global
  MenuItemIndex answer = 0;
};
const std::vector<PopupEntry>& PopupLog();

// The colour picker takes its answer from a first-in first-out script: a colour the user confirms, or
// Cancel. In strict mode a picker with no answer left adds a test failure naming its prompt and cancels.
void Color(const RGBColor& inColor);
void ColorCancel();
struct ColorEntry {
  std::string prompt;      // UTF-8
  RGBColor initial{};
  bool confirmed = false;
  RGBColor answer{};       // the confirmed colour (else the initial one)
};
const std::vector<ColorEntry>& ColorLog();

// Drags (TrackDrag) take their outcome from a first-in first-out script: dropped on a view at a point of
// it (or on a window at a root point: the view there with drag tracking hears it: enter, within, leave,
// receive), dropped outside the program into a fresh private folder made in inFolder (the promises of files
// are asked of the send procedure there; the files are reported by DroppedFiles), or cancelled. In strict
// mode a drag with no answer left adds a test failure and is cancelled.
struct DragAnswer {
  enum Kind { kCancel, kDrop, kOutside } kind = kCancel;
  ControlRef view = nullptr;
  WindowRef window = nullptr;
  HIPoint point{0, 0};
  UInt32 modifiers = 0;
  std::string folder;
};
void Drop(ControlRef inView, HIPoint inPoint, UInt32 inModifiers = 0);
void Drop(WindowRef inWindow, HIPoint inRootPoint, UInt32 inModifiers = 0);
void DropOutside(const std::string& inFolder);
void DragCancel();
const std::vector<std::string>& DroppedFiles();
// Files dropped from outside on the view's centre, one 'hfs ' item each (paths that name nothing left out);
// when no view takes them they are opened (the open-documents event, delivered at the next turn). The
// drop's answer (noErr taken, -1857 refused, -128 nothing liked it).
OSErr DropFiles(ControlRef inView, const std::vector<std::string>& inPaths, UInt32 inModifiers = 0);

// The program's activation as the window system reports it (active after Reset): the application hears
// it, and the floating windows with hideOnSuspend hide while it is inactive.
void SetApplicationActive(bool inActive);
// The program started with these paths: the open-documents event ('oapp' without a usable path) reaches
// the installed handlers at once, as at the desktop's start-up. The dispatch's answer.
OSErr LaunchWith(const std::vector<std::string>& inPaths);

// An Apple event from outside the program (as a second launch or a signal brings one): queued and
// delivered at the turn this runs (see AppleEvents.h), with the paths as the direct object's 'fsrf' items
// when there are any.
void SendAppleEvent(AEEventClass inClass, AEEventID inID, const std::vector<std::string>& inPaths = {});

// The menu bar's item with the command after the status round its menu gets before it opens (through
// the user focus chain), and the command chosen as the user would (the status round, then the command to
// the user focus when the item is enabled and, in an application-modal state, an edit command). Command
// keys: Type("s", cmdKey) goes the same way.
struct MenuItemState {
  bool found = false;
  bool enabled = false;
  CharParameter mark = 0;
  std::string text;  // UTF-8
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
};
MenuItemState MenuState(MenuCommand inCommand);
bool ChooseMenuCommand(MenuCommand inCommand);  // true when the command was sent

// The families the Font Manager finds installed (the system family always among them). Reset restores
// the headless host's fixed list: the system family, "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif".
void SetInstalledFonts(const std::vector<std::string>& inFamilies);

// Alerts and sheets as shown, in order
struct AlertEntry {
  AlertType kind = kAlertStopAlert;
  std::string message;                  // UTF-8
  std::string explanation;              // UTF-8; empty when there is none
  std::array<std::string, 3> buttons;   // as shown: standard texts resolved, absent buttons empty
  std::array<bool, 3> present{};        // which buttons exist
  DialogItemIndex defaultButton = 0;    // 0: none
  DialogItemIndex cancelButton = 0;     // 0: none
  bool sheet = false;
  WindowRef parent = nullptr;           // sheets: the window it was shown on
  DialogItemIndex answer = 0;           // the button pressed; 0 while a sheet is pending
  std::string imagePath;                // the snapshot (SnapshotAlerts), else empty
  int imageWidth = 0;
  int imageHeight = 0;
  std::vector<std::string> imageTexts;   // the snapshot's texts (UTF-8), from top to bottom
  std::vector<std::string> imageButtons; // the snapshot's buttons (UTF-8), from left to right
};
const std::vector<AlertEntry>& AlertLog();
// With a folder, every alert and sheet shown is also rendered as the desktop shows it, into a PNG file
// of that folder (alert-<process id>-<n>.png, numbered from 1 after each Reset, so that test processes
// running at once never share a name); an empty folder stops it.
void SnapshotAlerts(const std::string& inFolder);

// Sheets shown and not yet answered or hidden (their windows), in the order they were shown.
std::vector<WindowRef> PendingSheets();
// Presses a button (1-3) of a pending sheet: the command event goes through the real handler chain, then
// the sheet is hidden and disposed. -50 when there is no such pending sheet or button.
OSStatus PressSheetButton(WindowRef inSheet, DialogItemIndex inButton);
OSStatus PressSheetButton(int inPendingIndex, DialogItemIndex inButton);

// Windows and their views
struct WindowState {
  WindowRef window = nullptr;
  std::string title;  // UTF-8
  bool visible = false;
  bool active = false;
  bool appModal = false;
  Rect content{};     // global
};
std::vector<WindowState> Windows();              // front to back
void SetNibRoot(const std::string& inFolder);    // nibs from a test's folder; empty: the bundle's
// Queues a click (press and release at its centre) on a control, handled by the next loop turn as the
// user's would be; a control that is hidden, disabled or gone fails the test instead.
void Click(ControlRef inControl);
// The window's widgets as shown, into a PNG file; false when it has none or the file cannot be written.
bool SaveRender(WindowRef inWindow, const std::string& inPath);
std::string ControlText(ControlRef inControl);   // UTF-8

// Navigation dialogs: answers in a first-in first-out script. An application-modal dialog takes the next
// answer inside NavDialogRun; a sheet takes it at the next loop turn (and stays pending while the script
// is empty). An answer of another kind than the dialog (SaveAs for an open dialog ...) fails the test and
// cancels; an application-modal dialog with no answer left fails the test in strict mode and cancels.
// An open, choose-file or choose-folder dialog lists the folder its answer lies in as the user would
// see it (invisible items only with kNavAllowInvisibleFiles, then the dialog's object filter); an answer
// choosing an item it does not show fails the test and cancels.
class NavScript {
public:
  NavScript& SaveAs(const std::string& inFolder, const std::string& inName, bool inReplacing = false);
  NavScript& Open(const std::vector<std::string>& inPaths);
  NavScript& Choose(const std::string& inPath);
  NavScript& Cancel();
  NavScript& SaveChanges();
  NavScript& DontSave();
  NavScript& Discard();
  // Before the answer: a selection in the file list (the callbacks hear a select-entry message).
  NavScript& Select(const std::vector<std::string>& inPaths);
  // Before the answer: a click on a control of the custom area, found by its ControlID or by its item
  // number (as GetDialogItemAsControl counts); the control takes it, then the callbacks hear an event
  // message with the mouse-down.
  NavScript& Click(ControlID inID);
  NavScript& ClickItem(DialogItemIndex inItem);
  // Before the answer: the text typed into an edit text of the custom area (replacing its text).
  NavScript& Type(ControlID inID, const std::string& inText);
  NavScript& TypeItem(DialogItemIndex inItem, const std::string& inText);
  // Before the answer: the item of a put-file dialog's format pop-up at that index (from 0) chosen; the
  // callbacks hear a pop-up-select message. An index outside the pop-up fails the test.
  NavScript& Popup(UInt32 inIndex);
  NavScript& Review();            // ask-review-documents: Review Changes…
  NavScript& DiscardDocuments();  // ask-review-documents: Discard Changes
};
NavScript& Nav();
size_t PendingNavAnswers();
struct NavEntry {
  TBNavKind kind = TBNavKind::kGetFile;
  std::string clientName, title, message, saveName;  // as asked (UTF-8)
  std::string actionLabel, cancelLabel;               // as asked; empty: the standard text
  bool sheet = false;
  WindowRef parent = nullptr;
  NavUserAction answer = kNavUserActionNone;  // none while a sheet is pending
  std::vector<std::string> visibleItems;      // the names listed in the answer's folder, sorted
  std::string location;                       // the folder it was asked to open in; empty: none
  Rect customArea{};                          // the custom area the customize rounds settled on
  UInt32 documentCount = 0;                   // ask-review-documents: as asked
  std::vector<std::string> popupItems;        // a put-file dialog's format pop-up, as offered
  std::vector<std::string> nameFilters;       // the name filters ("*.wav" ...), as set
};
const std::vector<NavEntry>& NavLog();
// The names the last dialog listed (its NavEntry's visibleItems); empty without a dialog.
std::vector<std::string> NavVisibleItems();

// Input scripts: timed steps, delivered at their times by the loop's turns (a Part's tracking loop takes
// the moves and the release of its press from the script through TrackMouseLocationWithOptions, its
// time-outs moving the clock on). Each step comes after the one before: Press, Key, Type and Wheel at the
// script's time (now, or the last step's time when that is later), MoveTo and Release that many seconds
// after it, Hold moves the script's time on. Points are in the view's coordinates; MoveTo and Release
// without a view are in the coordinates of the last press's view. A tracking loop that finds the script
// empty fails the test in strict mode and hears the release. Presses count as the platform counts
// clicks: within the double-click interval and 4 pixels of the previous press, 2, 3, ...; else 1.
void Press(ControlRef inView, HIPoint inPoint, UInt32 inModifiers = 0);
void MoveTo(HIPoint inPoint, double inAfter = 0);
void MoveTo(ControlRef inView, HIPoint inPoint, double inAfter = 0);
void Hold(double inSeconds);
void Release(double inAfter = 0);
void ClickAt(ControlRef inView, HIPoint inPoint, UInt32 inModifiers = 0);  // press and release at once
void DoubleClick(ControlRef inView, HIPoint inPoint);                    // two clicks 0.1 s apart
// A click whose press goes where the window system would send it: to the deepest widget under the point
// that takes mouse events, as a Qt press (what it leaves goes up to its parents); the release as ClickAt's.
void ClickThroughWindow(ControlRef inView, HIPoint inPoint, UInt32 inModifiers = 0);
void Wheel(ControlRef inView, HIPoint inPoint, UInt16 inAxis, SInt32 inLines, UInt32 inModifiers = 0);
// Named keys (their character and virtual key codes come from the layer's key table), and text typed a
// character at a time, to the front window (its keyboard focus).
enum class Key {
  kReturn, kEnter, kEscape, kClear, kLeft, kRight, kUp, kDown, kHome, kEnd, kPageUp, kPageDown, kTab,
  kBackspace, kForwardDelete, kSpace, kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12, kF13,
  kF14, kF15,
};
void PressKey(Key inKey, UInt32 inModifiers = 0);
void Type(const std::string& inUTF8Text, UInt32 inModifiers = 0);
size_t PendingInput();  // script steps not delivered yet
// Runs the loop until the script's last step is delivered (the clock moved on to each step's time), then
// until it is idle.
void RunInput();

// Rendering: a view or window's widgets drawn as they show, at a device pixel ratio (1 unless given).
struct Image {
  int width = 0;   // device pixels
  int height = 0;
  std::vector<UInt32> pixels;  // 0xAARRGGBB, row by row
  UInt32 Pixel(int inX, int inY) const;  // 0 outside
  bool Save(const std::string& inPath) const;  // a PNG file (its folders made)
};
Image Render(ControlRef inView, double inRatio = 1);
// The view alone (no subviews) painted straight through the layer into an image as its paint draws it
// (a kept drawing brought up to date first), with no pass of Qt's over its window; no image for a view
// that is not the program's.
Image PaintAlone(ControlRef inView);
Image Render(WindowRef inWindow);
// The window with a menu of its band open below its title, after the status round it gets as it opens
// (through the window's user focus chain); a submenu of one of the band's menus opens beside its item,
// with that menu open. No image when the menu is neither in the window's band nor a submenu of its menus.
Image Render(WindowRef inWindow, MenuRef inOpenMenu);
// The window with the menu of one of its pop-up or bevel buttons open below the button and the submenus
// given open each beside its item of the menu before it (the first a submenu of the button's menu). No
// image when the control has no menu or a submenu is not one of the menu before it.
Image Render(WindowRef inWindow, ControlRef inMenuControl, const std::vector<MenuRef>& inOpenSubmenus);
// A navigation dialog shown as a sheet and not yet answered (from 0, in the order shown), drawn as the
// desktop shows it (the save-changes question's box, the file dialog); no image when there is none.
Image RenderNavSheet(size_t inPendingIndex = 0);
UInt32 Pixel(ControlRef inView, int inX, int inY);  // 0xAARRGGBB at ratio 1
// The view's Core Graphics calls of one drawing (the view drawn now, its calls recorded).
std::vector<TBDrawingCall> RecordDrawing(ControlRef inView);
// The help tag of a view as it would show: the main and the extended text (its content callback asked).
struct HelpTagTexts {
  std::string main;
  std::string extended;
};
HelpTagTexts HelpTag(ControlRef inView);
// The palette the windows are drawn with (light after Reset).
enum class ColorScheme { kLight, kDark };
void SetColorScheme(ColorScheme inScheme);
// The layer's trace notes since the last Reset.
std::vector<std::string> TraceNotes();

// Input and feedback
void SetModifiers(UInt32 inModifiers);
SInt32 CursorID();      // the theme cursor or colour cursor ID last set (the arrow, 0, after Reset)
bool CursorIsColour();  // whether that was a colour cursor
int Beeps();
std::string WindowTitle(WindowRef inWindow);  // UTF-8

}  // namespace TBTest
