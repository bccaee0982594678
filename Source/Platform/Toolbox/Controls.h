// Controls and views (HIView): the widgets of a window made from a nib, found by their ControlID, with
// their values, visibility, enabled and active states, texts, commands and event targets.
//
// A ControlRef is a record of the layer (an object of the Core Foundation runtime: CFRetain and CFRelease
// work on it); it outlives its widget when retained, and calls on a control whose widget is gone answer
// -50 (or nothing). Setting a value from code clamps it to the range and never sends a command.
//
// Standard controls track themselves: a control the user changes (a push button pressed, a check box,
// radio group, pop-up, tab control, slider, scroll bar or little arrows used) sends 'cntl' hit with the
// part, then the command-process event (attributes kHICommandFromControl, its command ID when it has one)
// to its own target; events not handled there go on to the enclosing views, the window and the
// application. Values: check box 0, 1, 2 (mixed); radio group the 1-based radio (0 none); pop-up the
// 1-based item, its range 1..items; tab control the 1-based tab; slider and scroll bar their range, the
// scroll bar's view size its page.
//
// Action procedures (SetControlAction): a slider calls it with part 129 on every move of the thumb while
// the user drags it (and once for a change made with the keys); a scroll bar calls it with 20 and 21
// (the arrows) and 22 and 23 (the page areas) without moving its value itself (the procedure does), and
// with 129 when the thumb moves the value; little arrows call it with 20 (up) and 21 (down) at the press,
// after 0.3 s and then every 0.1 s while held, on the layer's timers; without a procedure they step the
// value by their increment ('incr', 1 unless set). The hit follows the release.
//
// Pop-up and bevel buttons show a menu (Menus.h): choosing an item of a pop-up sets its value; choosing
// one of a bevel button's menu sets its menu value, then sends the command-process event with attributes
// kHICommandFromMenu, the item's command (the control's when the item has none), the menu and the item to
// the control's target, then 'cntl' hit with part 2 (the menu).
//
// Edit texts: the key filter ('fltr') sees every key typed into the field before the field does and
// passes (1) or blocks (0) it; the validation procedure ('vali') runs after each change the user makes
// (typing, paste, cut, drop, undo), never after a change made by code. A focused edit text takes the
// commands 'cut ', 'copy', 'past', 'clea', 'sall' and 'undo' (its standard handler).
//
// Windows: Return presses the default push button, Escape the one whose command is 'not!', Tab moves the
// keyboard focus in the nib's tab order; a window shown with no focus gives it to its first edit text
// (its text selected), else to its first control that takes focus.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Events.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBRefs.h"

struct ControlID {
  OSType signature;
  SInt32 id;
};
typedef ControlID HIViewID;
typedef SInt16 ControlPartCode;
typedef ResType ControlDataTag;
typedef SInt16 ControlFocusPart;
typedef UInt16 ControlSize;

// A view's kind: 'appl' and the four-character kind for the standard controls, the program's own
// signature and kind for its views.
struct ControlKind {
  OSType signature;
  OSType kind;
};
typedef ControlKind ControlKindRec;
typedef ControlKind HIViewKind;

enum : OSStatus {
  errDataNotSupported = -30581,
  errControlIsNotEmbedder = -30590,
  errDataSizeMismatch = -30591,
  errControlHiddenOrDisabled = -30592,
  errCantEmbedIntoSelf = -30594,
  errCantEmbedRoot = -30595,
  errUnknownControl = -30584,
  errControlPropertyNotFound = -5604,
};

typedef void* SRefCon;

enum : UInt32 { kEventControlHit = 1, kEventControlDraw = 4 };
enum : EventParamName { kEventParamControlPart = 'cprt' };
enum : EventParamType { typeControlPartCode = 'cprt' };

enum : ControlDataTag {
  kControlStaticTextCFStringTag = 'cfst',
  kControlEditTextCFStringTag = 'cfst',
  kControlKindTag = 'kind',  // a ControlKind
  kControlSizeTag = 'size',  // a ControlSize
  kControlFontStyleTag = 'font',                    // a ControlFontStyleRec
  kControlEditTextKeyFilterTag = 'fltr',            // a ControlKeyFilterUPP
  kControlEditTextValidationProcTag = 'vali',       // a ControlEditTextValidationUPP
  kControlEditTextSelectionTag = 'sele',            // a ControlEditTextSelectionRec
  kControlLittleArrowsIncrementValueTag = 'incr',   // an SInt32
  kControlPopupButtonMenuRefTag = 'mhnd',           // a MenuRef (also the bevel button's menu)
  kControlPopupButtonMenuHandleTag = 'mhnd',
  kControlPopupButtonMenuIDTag = 'mnid',            // an SInt16
  kControlBevelButtonMenuRefTag = 'mhnd',
  kControlBevelButtonMenuHandleTag = 'mhnd',
  kControlBevelButtonMenuValueTag = 'mval',         // an SInt16
};
// Control sizes: the font of a standard control at 13, 11, 13 and 9 pixels.
enum : ControlSize { kControlSizeNormal = 0, kControlSizeSmall = 1, kControlSizeLarge = 2, kControlSizeMini = 3 };
enum : ControlPartCode {
  kControlEntireControl = 0,
  kControlNoPart = 0,
  kControlMenuPart = 2,
  kControlEditTextPart = 5,
  kControlButtonPart = 10,
  kControlCheckBoxPart = 11,
  kControlRadioButtonPart = 12,
  kControlUpButtonPart = 20,
  kControlDownButtonPart = 21,
  kControlPageUpPart = 22,
  kControlPageDownPart = 23,
  kControlTabContentRectPart = 27,
  kControlIndicatorPart = 129,
  kControlInactivePart = 254,
  kControlDisabledPart = 254,
};
enum : ControlFocusPart { kControlFocusNoPart = 0, kControlFocusNextPart = -1, kControlFocusPrevPart = -2 };

// Action procedures (the pointer itself; disposing does nothing).
typedef void (*ControlActionProcPtr)(ControlRef inControl, ControlPartCode inPart);
typedef ControlActionProcPtr ControlActionUPP;
ControlActionUPP NewControlActionUPP(ControlActionProcPtr inProc);
void DisposeControlActionUPP(ControlActionUPP inUPP);
void SetControlAction(ControlRef inControl, ControlActionUPP inAction);
ControlActionUPP GetControlAction(ControlRef inControl);

// The edit text's key filter: the key's virtual key code, character code and modifiers (the filter may
// change the character), and its answer.
typedef SInt16 ControlKeyFilterResult;
enum : ControlKeyFilterResult { kControlKeyFilterBlockKey = 0, kControlKeyFilterPassKey = 1 };
typedef ControlKeyFilterResult (*ControlKeyFilterProcPtr)(ControlRef inControl, SInt16* ioKeyCode, SInt16* ioCharCode,
                                                          EventModifiers* ioModifiers);
typedef ControlKeyFilterProcPtr ControlKeyFilterUPP;
ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr inProc);
void DisposeControlKeyFilterUPP(ControlKeyFilterUPP inUPP);
typedef void (*ControlEditTextValidationProcPtr)(ControlRef inControl);
typedef ControlEditTextValidationProcPtr ControlEditTextValidationUPP;
ControlEditTextValidationUPP NewControlEditTextValidationUPP(ControlEditTextValidationProcPtr inProc);
void DisposeControlEditTextValidationUPP(ControlEditTextValidationUPP inUPP);
// A selection in UTF-16 units of the text; a set is clamped to the text (0, 32767 selects all of it).
struct ControlEditTextSelectionRec {
  SInt16 selStart;
  SInt16 selEnd;
};

// Font styles (SetControlFontStyle, 'font'). Flags 0 restore the control's own font; kControlUseFontMask
// takes a Font Manager family number (with kControlUseThemeFontIDMask a theme font ID, Appearance.h),
// sizes are pixels (kControlAddFontSizeMask: added to the control's size), the style QuickDraw's bits,
// the justification teFlushDefault 0 and teFlushLeft -2 (left), teCenter 1, teFlushRight -1.
enum : SInt16 {
  kControlUseFontMask = 0x0001,
  kControlUseFaceMask = 0x0002,
  kControlUseSizeMask = 0x0004,
  kControlUseForeColorMask = 0x0008,
  kControlUseBackColorMask = 0x0010,
  kControlUseModeMask = 0x0020,
  kControlUseJustMask = 0x0040,
  kControlUseThemeFontIDMask = 0x0080,
  kControlUseAllMask = 0x00FF,
  kControlAddFontSizeMask = 0x0100,
};
enum : SInt16 { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2, teJustLeft = 0,
                teJustCenter = 1, teJustRight = -1, teForceLeft = -2 };
struct ControlFontStyleRec {
  SInt16 flags;
  SInt16 font;
  SInt16 size;
  SInt16 style;
  SInt16 mode;
  SInt16 just;
  RGBColor foreColor;
  RGBColor backColor;
};
OSErr SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec* inStyle);

// The control's reference (the program's own pointer) and view size (a scroll bar's page).
void SetControlReference(ControlRef inControl, SRefCon inData);
SRefCon GetControlReference(ControlRef inControl);
void SetControlViewSize(ControlRef inControl, SInt32 inViewSize);
SInt32 GetControlViewSize(ControlRef inControl);

// Pop-up and bevel buttons' menus. The control retains its menu; setting one makes a pop-up's range
// 1..items (0..0 for an empty menu). An ID is looked up with GetMenuHandle (no such menu: nothing set).
MenuRef GetControlPopupMenuHandle(ControlRef inControl);
void SetControlPopupMenuHandle(ControlRef inControl, MenuRef inMenu);
SInt16 GetControlPopupMenuID(ControlRef inControl);
void SetControlPopupMenuID(ControlRef inControl, SInt16 inMenuID);
OSErr GetBevelButtonMenuValue(ControlRef inButton, MenuItemIndex* outValue);
OSErr SetBevelButtonMenuValue(ControlRef inButton, MenuItemIndex inValue);
OSErr GetBevelButtonMenuHandle(ControlRef inButton, MenuRef* outHandle);

// Controls made in code, in the window's content view (a null window: outside every window, to be added
// to a view), shown. The slider is horizontal when wider than high; its tick marks (0: none) along its
// length; with live tracking the action procedure is called on every move of the thumb.
typedef UInt16 ControlSliderOrientation;
enum : ControlSliderOrientation { kControlSliderPointsDownOrRight = 0, kControlSliderPointsUpOrLeft = 1,
                                  kControlSliderDoesNotPoint = 2 };
OSStatus CreateSliderControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
                             SInt32 inMaximum, ControlSliderOrientation inOrientation, UInt16 inNumTickMarks,
                             Boolean inLiveTracking, ControlActionUPP inLiveTrackingProc, ControlRef* outControl);
OSStatus CreatePushButtonControl(WindowRef inWindow, const Rect* inBounds, CFStringRef inTitle, ControlRef* outControl);
OSStatus CreateStaticTextControl(WindowRef inWindow, const Rect* inBounds, CFStringRef inText,
                                 const ControlFontStyleRec* inStyle, ControlRef* outControl);
OSStatus CreateUserPaneControl(WindowRef inWindow, const Rect* inBounds, UInt32 inFeatures, ControlRef* outControl);

// Lookup: depth first from the view (its subviews, backmost first); -30584 when none holds the ID.
OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef* outControl);
// Several IDs in one walk: each of outViews[i] the view HIViewFindByID gives for inIDs[i], null for an ID
// none holds (noErr all the same; paramErr without a start view or with null lists and a count).
OSStatus HIViewFindManyByID(HIViewRef inStartView, const HIViewID* inIDs, ItemCount inCount, HIViewRef* outViews);
OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl);
// The window's content view (every window has one), and its root view.
OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl);
HIViewRef HIViewGetRoot(WindowRef inWindow);
HIViewRef HIViewGetSuperview(HIViewRef inView);
WindowRef GetControlOwner(ControlRef inControl);
EventTargetRef GetControlEventTarget(ControlRef inControl);
OSStatus GetControlID(ControlRef inControl, ControlID* outID);
OSStatus SetControlID(ControlRef inControl, const ControlID* inID);
OSStatus HIViewGetID(HIViewRef inView, HIViewID* outID);
OSStatus HIViewSetID(HIViewRef inView, HIViewID inID);
OSStatus GetControlKind(ControlRef inControl, ControlKind* outKind);

// Values (clamped to the range)
SInt32 GetControl32BitValue(ControlRef inControl);
void SetControl32BitValue(ControlRef inControl, SInt32 inValue);
SInt32 GetControl32BitMinimum(ControlRef inControl);
void SetControl32BitMinimum(ControlRef inControl, SInt32 inMinimum);
SInt32 GetControl32BitMaximum(ControlRef inControl);
void SetControl32BitMaximum(ControlRef inControl, SInt32 inMaximum);

// States: visible means the view's own flag and its ancestors'.
OSStatus HIViewSetVisible(HIViewRef inView, Boolean inVisible);
Boolean HIViewIsVisible(HIViewRef inView);
void ShowControl(ControlRef inControl);
void HideControl(ControlRef inControl);
Boolean IsControlVisible(ControlRef inControl);
OSStatus EnableControl(ControlRef inControl);
OSStatus DisableControl(ControlRef inControl);
Boolean IsControlEnabled(ControlRef inControl);
OSStatus ActivateControl(ControlRef inControl);
OSStatus DeactivateControl(ControlRef inControl);
Boolean IsControlActive(ControlRef inControl);

// Hilite: the part shown pressed (0 none).
void HiliteControl(ControlRef inControl, ControlPartCode inHiliteState);
ControlPartCode GetControlHilite(ControlRef inControl);
Boolean IsControlHilited(ControlRef inControl);

// Painting: marks for the next paint, or paints at once.
OSStatus HIViewSetNeedsDisplay(HIViewRef inView, Boolean inNeedsDisplay);
OSStatus HIViewRender(HIViewRef inView);
void Draw1Control(ControlRef inControl);

// Texts (button titles, static and edit texts)
OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inTitle);
OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outTitle);
OSStatus HIViewSetText(HIViewRef inView, CFStringRef inText);
CFStringRef HIViewCopyText(HIViewRef inView);  // a copy; the empty text for a view without one

// Control data. The program's views hear 'cntl' set data and get data ('cprt', 'cdtg', 'cdbf', 'cdbs';
// a get with a null buffer asks only for the size, which the view answers in 'cdbs') and answer for
// themselves; what they leave (-9874) and the standard controls get the layer's tags: 'kind' (a
// ControlKind, get only), 'size' (a ControlSize) and the 'cfst' text of static and edit texts (a
// CFStringRef; a get hands over a new reference). Another tag -30581, a wrong size -30591.
OSStatus SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inSize, const void* inData);
OSStatus GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inBufferSize,
                        void* inBuffer, Size* outActualSize);
OSStatus GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size* outMaxSize);

// Keyboard focus: the view that takes the window's typing (part 0 takes the focus away from it).
OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart);
OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl);  // null when none has it
OSStatus ClearKeyboardFocus(WindowRef inWindow);
// The next (previous) control of the window's tab order that takes focus; from the first (last) when
// none has it. -50 for a window without controls that take focus.
OSStatus AdvanceKeyboardFocus(WindowRef inWindow);
OSStatus ReverseKeyboardFocus(WindowRef inWindow);

// Commands
OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID);
OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID);

// Properties: bytes under (creator, tag); the nib's cp_ values are among them. -5604 when missing.
OSStatus SetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount inSize, const void* inBuffer);
OSStatus GetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount inBufferSize,
                            ByteCount* outActualSize, void* outBuffer);
OSStatus GetControlPropertySize(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount* outSize);
OSStatus RemoveControlProperty(ControlRef inControl, OSType inCreator, OSType inTag);
