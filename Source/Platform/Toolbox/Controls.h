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
typedef UInt32 ControlKind;
typedef ResType ControlDataTag;
typedef SInt16 ControlFocusPart;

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

enum : ControlDataTag {
  kControlStaticTextCFStringTag = 'cfst',
  kControlEditTextCFStringTag = 'cfst',
};
enum : ControlPartCode { kControlEntireControl = 0, kControlNoPart = 0 };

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
OSStatus GetControlKind(ControlRef inControl, struct ControlKindRec* outKind);

struct ControlKindRec {
  OSType signature;  // 'appl' for the standard controls
  OSType kind;       // 'push', 'stxt', 'prgb', ...
};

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

// Painting: marks for the next paint, or paints at once.
OSStatus HIViewSetNeedsDisplay(HIViewRef inView, Boolean inNeedsDisplay);
OSStatus HIViewRender(HIViewRef inView);
void Draw1Control(ControlRef inControl);

// Texts (button titles, static and edit texts)
OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inTitle);
OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outTitle);
OSStatus HIViewSetText(HIViewRef inView, CFStringRef inText);
CFStringRef HIViewCopyText(HIViewRef inView);  // a copy; the empty text for a view without one

// Control data: 'cfst' (CFStringRef) of static and edit texts; another tag -30581, a wrong size -30591.
OSStatus SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inSize, const void* inData);
OSStatus GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inBufferSize,
                        void* inBuffer, Size* outActualSize);

// Commands
OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID);
OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID);

// Properties: bytes under (creator, tag); the nib's cp_ values are among them. -5604 when missing.
OSStatus SetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount inSize, const void* inBuffer);
OSStatus GetControlProperty(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount inBufferSize,
                            ByteCount* outActualSize, void* outBuffer);
OSStatus GetControlPropertySize(ControlRef inControl, OSType inCreator, OSType inTag, ByteCount* outSize);
OSStatus RemoveControlProperty(ControlRef inControl, OSType inCreator, OSType inTag);
