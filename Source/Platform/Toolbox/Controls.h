// Controls and views (HIView): the widgets of a window made from a nib, found by their ControlID, with
// their values, visibility, enabled and active states, texts, commands and event targets.
//
// A ControlRef is a record of the layer (an object of the Core Foundation runtime: CFRetain and CFRelease
// work on it); it outlives its widget when retained, and calls on a control whose widget is gone answer
// -50 (or nothing). Setting a value from code clamps it to the range and never sends a command.
//
// Standard controls track themselves: a push button pressed by the user sends 'cntl' hit, then the
// command-process event (attributes kHICommandFromControl, its command ID when it has one) to its own
// target; events not handled there go on to the enclosing views, the window and the application.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"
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

enum : UInt32 { kEventControlHit = 1, kEventControlDraw = 4 };
enum : EventParamName { kEventParamControlPart = 'cprt' };
enum : EventParamType { typeControlPartCode = 'cprt' };

enum : ControlDataTag {
  kControlStaticTextCFStringTag = 'cfst',
  kControlEditTextCFStringTag = 'cfst',
  kControlKindTag = 'kind',  // a ControlKind
  kControlSizeTag = 'size',  // a ControlSize
};
// Control sizes: the font of a standard control at 13, 11, 13 and 9 pixels.
enum : ControlSize { kControlSizeNormal = 0, kControlSizeSmall = 1, kControlSizeLarge = 2, kControlSizeMini = 3 };
enum : ControlPartCode { kControlEntireControl = 0, kControlNoPart = 0, kControlInactivePart = 254,
                         kControlDisabledPart = 254 };

// Lookup: depth first from the view (its subviews, backmost first); -30584 when none holds the ID.
OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef* outControl);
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

// Commands
OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID);
OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID);

// Properties: bytes under (creator, tag); the nib's cp_ values are among them. -5604 when missing.
OSStatus SetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount inSize, const void* inBuffer);
OSStatus GetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount inBufferSize,
                            ByteCount* outActualSize, void* outBuffer);
OSStatus GetControlPropertySize(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount* outSize);
OSStatus RemoveControlProperty(ControlRef inControl, OSType inCreator, OSType inTag);
