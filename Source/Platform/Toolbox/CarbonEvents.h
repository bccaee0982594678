// Carbon events: event records with typed parameters, event targets, handler chains and HI commands.
//
// Parameters keep exactly the bytes written. GetEventParameter copies min(stored, buffer) bytes, reports
// the stored size and type, accepts any stored type for typeWildCard, answers -1700 for another type
// than the stored one and -9870 for a missing parameter.
//
// Dispatch: an event sent to a target runs that target's handlers for its class and kind, the most
// recently installed first; a handler answering -9874 passes the event on to the next handler, then to
// the target's standard handler, then to the next target (window -> application). A handler may instead
// call CallNextEventHandler, which runs the rest of the chain at once and returns its answer; what that
// handler then returns is final, the rest of the chain is not run a second time.
//
// The loop: every loop (the application's, nested modal loops, ReceiveNextEvent with a time-out, ...)
// turns the same way: the host's queued input, then the events posted before the turn (in posting order,
// higher priorities first), then the timers that are due, then the main Core Foundation run loop's
// sources. Timers run on the System layer's clock (GetCurrentEventTime): a timer fires first after its
// delay (0: at the next loop turn), then every interval (0: once); a late timer fires once, not once per
// missed interval; a timer is never re-entered while its procedure runs; removing a timer from inside
// its own procedure is safe. QuitApplicationEventLoop ends the application loop once the nested loops
// running inside it have ended.
//
// Every call is for the main thread, except CreateEvent, Set/GetEventParameter on an event not yet
// handed to another thread, RetainEvent, ReleaseEvent, PostEventToQueue to the main queue and
// GetCurrentEventTime.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "System/MacErrors.h"
#include "Toolbox/TBRefs.h"

typedef struct OpaqueGrafPtr* GrafPtr;

typedef UInt32 EventParamName;
typedef UInt32 EventParamType;
typedef double EventTime;  // seconds of the monotonic clock
typedef UInt32 EventAttributes;

enum : EventAttributes { kEventAttributeNone = 0, kEventAttributeUserEvent = 1 };

struct EventTypeSpec {
  UInt32 eventClass;
  UInt32 eventKind;
};
#define GetEventTypeCount(t) (static_cast<ItemCount>(sizeof(t) / sizeof(EventTypeSpec)))

typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void* inUserData);
typedef EventHandlerProcPtr EventHandlerUPP;

// Event classes
enum : UInt32 {
  kEventClassMouse = 'mous',
  kEventClassKeyboard = 'keyb',
  kEventClassTextInput = 'text',
  kEventClassApplication = 'appl',
  kEventClassAppleEvent = 'eppc',
  kEventClassMenu = 'menu',
  kEventClassWindow = 'wind',
  kEventClassControl = 'cntl',
  kEventClassCommand = 'cmds',
  kEventClassHIObject = 'hiob',
  kEventClassScrollable = 'scrl',
};

// Command events
enum : UInt32 { kEventCommandProcess = 1, kEventCommandUpdateStatus = 2 };

// Window events (the ones the layer's standard handlers use)
enum : UInt32 { kEventWindowClose = 72 };

// Mouse, keyboard and text events
enum : UInt32 {
  kEventMouseDown = 1,
  kEventMouseUp = 2,
  kEventMouseMoved = 5,
  kEventMouseDragged = 6,
  kEventMouseEntered = 8,
  kEventMouseExited = 9,
  kEventMouseWheelMoved = 10,
};
enum : UInt32 { kEventRawKeyDown = 1, kEventRawKeyRepeat = 2, kEventRawKeyUp = 3, kEventRawKeyModifiersChanged = 4 };
enum : UInt32 { kEventTextInputUnicodeForKeyEvent = 2 };
enum : UInt16 { kEventMouseButtonPrimary = 1, kEventMouseButtonSecondary = 2, kEventMouseButtonTertiary = 3 };
enum : UInt16 { kEventMouseWheelAxisX = 0, kEventMouseWheelAxisY = 1 };

// Parameter names
enum : EventParamName {
  kEventParamDirectObject = '----',
  kEventParamPostTarget = 'ptrg',
  kEventParamEventRef = 'evnt',
  kEventParamKeyModifiers = 'kmod',
  kEventParamWindowRef = 'wind',
  kEventParamControlRef = 'ctrl',
  kEventParamMenuRef = 'menu',
  kEventParamMouseWheelAxis = 'mwax',
  kEventParamMouseWheelDelta = 'mwdl',
  kEventParamKeyCode = 'kcod',
  kEventParamKeyMacCharCodes = 'kchr',
  kEventParamKeyboardType = 'kbdt',
  kEventParamTextInputSendKeyboardEvent = 'tske',
  kEventParamTextInputSendText = 'tstx',
  kEventParamAttributes = 'attr',
  kEventParamOriginalBounds = 'orct',
  kEventParamPreviousBounds = 'prct',
  kEventParamCurrentBounds = 'crct',
  kEventParamDimensions = 'dims',
  // The scrollable-view protocol ('scrl'): the image's and the view's size (HISize), the scroll position
  // in pixels (HIPoint) and the line size (HISize).
  kEventParamImageSize = 'imsz',
  kEventParamViewSize = 'vwsz',
  kEventParamOrigin = 'orgn',
  kEventParamLineSize = 'lnsz',
};

// The scrollable-view protocol's events: get info (answered with 'imsz' 'vwsz' 'orgn' 'lnsz'), and scroll
// to the position in 'orgn'. A view's object takes them after ActivateInterface('scro').
enum : UInt32 { kEventScrollableGetInfo = 1, kEventScrollableScrollTo = 10 };

// Parameter types
enum : EventParamType {
  typeWildCard = '****',
  typeHICommand = 'hcmd',
  typeWindowRef = 'wind',
  typeControlRef = 'ctrl',
  typeMenuRef = 'menu',
  typeEventRef = 'evrf',
  typeEventTargetRef = 'etrg',
  typeCFStringRef = 'cfst',
  typeVoidPtr = 'void',
  typeBoolean = 'bool',
  typeSInt16 = 'shor',
  typeUInt16 = 'ushr',
  typeSInt32 = 'long',
  typeUInt32 = 'magn',
  typeSInt64 = 'comp',
  typeUInt64 = 'ucom',
  typeIEEE32BitFloatingPoint = 'sing',
  typeIEEE64BitFloatingPoint = 'doub',
  typeFloat = 'sing',
  typeChar = 'TEXT',
  typeUnicodeText = 'utxt',
  typePascalString = 'pstr',
  typeQDPoint = 'QDpt',
  typeQDRectangle = 'qdrt',
  typeHIPoint = 'hipt',
  typeHISize = 'hisz',
  typeHIRect = 'hirc',
  typeMouseWheelAxis = 'mwax',
};

// HI commands. Our record is sizeof(HICommandExtended); readers ask for that size.
enum : UInt32 { kHICommandFromMenu = 1, kHICommandFromControl = 2, kHICommandFromWindow = 4 };

enum : UInt32 {
  kHICommandOK = 'ok  ',
  kHICommandCancel = 'not!',
  kHICommandOther = 'othr',
  kHICommandQuit = 'quit',
  kHICommandClose = 'clos',
  kHICommandUndo = 'undo',
  kHICommandRedo = 'redo',
  kHICommandCut = 'cut ',
  kHICommandCopy = 'copy',
  kHICommandPaste = 'past',
  kHICommandClear = 'clea',
  kHICommandSelectAll = 'sall',
  kHICommandAbout = 'abou',
  kHICommandPreferences = 'pref',
  kHICommandNew = 'new ',
  kHICommandOpen = 'open',
  kHICommandSave = 'save',
  kHICommandSaveAs = 'svas',
  kHICommandRevert = 'rvrt',
  kHICommandPrint = 'prnt',
  kHICommandPageSetup = 'page',
};

struct HICommand {
  UInt32 attributes;
  UInt32 commandID;
  struct {
    MenuRef menuRef;
    MenuItemIndex menuItemIndex;
  } menu;
};

struct HICommandExtended {
  UInt32 attributes;
  UInt32 commandID;
  union {
    ControlRef control;
    WindowRef window;
    struct {
      MenuRef menuRef;
      MenuItemIndex menuItemIndex;
    } menu;
  } source;
};

// Handler procedures (the pointer itself; disposing does nothing)
EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr inProc);
void DisposeEventHandlerUPP(EventHandlerUPP inUPP);

// Events. inWhen 0 means now. The allocator is ignored.
OSStatus CreateEvent(CFAllocatorRef inAllocator, UInt32 inClassID, UInt32 inKind, EventTime inWhen,
                     EventAttributes inAttributes, EventRef* outEvent);
EventRef CopyEvent(EventRef inEvent);  // a new event with the same class, kind, time and parameters
EventRef RetainEvent(EventRef inEvent);
void ReleaseEvent(EventRef inEvent);
ItemCount GetEventRetainCount(EventRef inEvent);
UInt32 GetEventClass(EventRef inEvent);
UInt32 GetEventKind(EventRef inEvent);
EventTime GetEventTime(EventRef inEvent);
OSStatus SetEventTime(EventRef inEvent, EventTime inTime);
EventAttributes GetEventAttributes(EventRef inEvent);
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType, ByteCount inSize,
                           const void* inDataPtr);
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData);
OSStatus RemoveEventParameter(EventRef inEvent, EventParamName inName);

// The clock of event times (seconds, monotonic; the System layer's clock).
EventTime GetCurrentEventTime();
// The event whose handlers are running now (innermost), or null.
EventRef GetCurrentEvent();

// Targets and handlers
EventTargetRef GetApplicationEventTarget();
EventTargetRef GetWindowEventTarget(WindowRef inWindow);
// The keyboard focus: the focused view's target in the active window, else that window's, else the
// application's.
EventTargetRef GetUserFocusEventTarget();
WindowRef GetUserFocusWindow();
OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef);
inline OSStatus InstallWindowEventHandler(WindowRef inWindow, EventHandlerUPP inHandler, ItemCount inNumTypes,
                                          const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef) {
  return InstallEventHandler(GetWindowEventTarget(inWindow), inHandler, inNumTypes, inList, inUserData, outRef);
}
inline OSStatus InstallApplicationEventHandler(EventHandlerUPP inHandler, ItemCount inNumTypes,
                                               const EventTypeSpec* inList, void* inUserData,
                                               EventHandlerRef* outRef) {
  return InstallEventHandler(GetApplicationEventTarget(), inHandler, inNumTypes, inList, inUserData, outRef);
}
OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes, const EventTypeSpec* inList);
OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes,
                                     const EventTypeSpec* inList);
OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);
OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget);

// ---------------------------------------------------------------------------------------------------
// Event loops, the event queue and timers

typedef struct OpaqueEventLoopRef* EventLoopRef;
typedef struct OpaqueEventQueueRef* EventQueueRef;
typedef struct OpaqueEventLoopTimerRef* EventLoopTimerRef;
typedef EventTime EventTimeout;
typedef EventTime EventTimerInterval;
typedef SInt16 EventPriority;

enum : EventPriority { kEventPriorityLow = 0, kEventPriorityStandard = 1, kEventPriorityHigh = 2 };

inline constexpr EventTime kEventDurationSecond = 1.0;
inline constexpr EventTime kEventDurationMillisecond = kEventDurationSecond / 1000;
inline constexpr EventTime kEventDurationMicrosecond = kEventDurationSecond / 1000000;
inline constexpr EventTime kEventDurationNanosecond = kEventDurationSecond / 1000000000;
inline constexpr EventTime kEventDurationMinute = kEventDurationSecond * 60;
inline constexpr EventTime kEventDurationHour = kEventDurationMinute * 60;
inline constexpr EventTime kEventDurationDay = kEventDurationHour * 24;
inline constexpr EventTime kEventDurationNoWait = 0.0;
inline constexpr EventTime kEventDurationForever = -1.0;

typedef void (*EventLoopTimerProcPtr)(EventLoopTimerRef inTimer, void* inUserData);
typedef EventLoopTimerProcPtr EventLoopTimerUPP;
EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr inProc);
void DisposeEventLoopTimerUPP(EventLoopTimerUPP inUPP);

// There is one loop, the main thread's: both calls answer it.
EventLoopRef GetMainEventLoop();
EventLoopRef GetCurrentEventLoop();

// Installs a timer on the main loop: first fire after inFireDelay seconds, then every inInterval seconds
// (0: a one-shot timer, which stays installed until removed). -50 for a null procedure or loop, a
// negative delay or interval.
OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFireDelay,
                               EventTimerInterval inInterval, EventLoopTimerUPP inTimerProc, void* inTimerData,
                               EventLoopTimerRef* outTimer);
// Removes the timer (also from inside its own procedure); -50 for a timer that is not installed.
OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer);
// The next fire comes inNextFire seconds from now (kEventDurationForever: never, until set again).
OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire);

// The main event queue (both calls answer it).
EventQueueRef GetMainEventQueue();
EventQueueRef GetCurrentEventQueue();
// Queues the event (retained) for the next loop turn of any loop: it is then sent to the target in its
// 'ptrg' parameter (typeEventTargetRef) when it has one, else to the application. -9860 when the event is
// already queued. Safe from any thread but the render thread.
OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority);
// Drops the queued events (released unsent).
OSStatus FlushEventQueue(EventQueueRef inQueue);
ItemCount GetNumEventsInQueue(EventQueueRef inQueue);

// Turns the loop once, so that what is already queued (input, posted events, due timers) is handled by
// the normal dispatch, then waits at most inTimeout (kEventDurationForever: until something arrives)
// for more; every event is dispatched on the way, so nothing is left to hand back: *outEvent is null and
// the answer is -9875 (-9876 when the application loop has been told to quit).
OSStatus ReceiveNextEvent(ItemCount inNumTypes, const EventTypeSpec* inList, EventTimeout inTimeout,
                          Boolean inPullEvent, EventRef* outEvent);
// The target that dispatches events taken from the queue: sending an event to it sends it to the
// event's post target, else to the application.
EventTargetRef GetEventDispatcherTarget();

// The application loop: runs until QuitApplicationEventLoop (deferred while nested loops run).
void RunApplicationEventLoop();
void QuitApplicationEventLoop();
// A nested loop of the current thread: runs for at most inTimeout (kEventDurationForever: until
// QuitEventLoop); -9875 when the time ran out, -9876 when it was told to quit.
OSStatus RunCurrentEventLoop(EventTimeout inTimeout);
// Ends the innermost loop running (-50 for another loop than the main one).
OSStatus QuitEventLoop(EventLoopRef inEventLoop);

// ---------------------------------------------------------------------------------------------------
// Mouse tracking

typedef UInt16 MouseTrackingResult;
enum : MouseTrackingResult {
  kMouseTrackingMouseDown = 1,
  kMouseTrackingMouseUp = 2,
  kMouseTrackingMouseExited = 3,
  kMouseTrackingMouseEntered = 4,
  kMouseTrackingMouseDragged = 5,
  kMouseTrackingKeyModifiersChanged = 6,
  kMouseTrackingUserCancelled = 7,
  kMouseTrackingTimedOut = 8,
  kMouseTrackingMouseMoved = 9,
};

// Waits for the next mouse event of the press in progress, or the time-out (kEventDurationForever: none):
// the point in the port's coordinates (a null port: global), the modifiers and what happened. With the
// mouse at rest each time-out answers timed out with the same point; without a press in progress the
// answer is mouse up at once. Timers and posted events run while it waits.
OSStatus TrackMouseLocationWithOptions(GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout, Point* outPt,
                                       UInt32* outModifiers, MouseTrackingResult* outResult);
OSStatus TrackMouseLocation(GrafPtr inPort, Point* outPt, MouseTrackingResult* outResult);
