// Apple events: an event is a record of keyed parameters with its class and ID as attributes; handlers
// are installed per (class, ID), '****' matching any; AESend to the program itself runs the handler at
// once, as the layer does for the events it delivers. The 'quit' command of the application becomes the quit event: without a handler,
// or when its handler answers -1708, the application loop ends; -128 (the user kept the program open)
// and any other answer keep it running.
#pragma once

#include <string>
#include <vector>

#include "Toolbox/AEDataModel.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Events.h"
#include "Toolbox/QuickDraw.h"

typedef UInt32 AEEventClass;
typedef UInt32 AEEventID;
typedef SInt16 AEReturnID;
typedef SInt32 AETransactionID;
typedef SInt32 AESendMode;
typedef SInt16 AESendPriority;
typedef AEDesc AEAddressDesc;

enum : AEEventClass { kCoreEventClass = 'aevt' };
enum : AEEventID {
  kAEOpenApplication = 'oapp',
  kAEOpenDocuments = 'odoc',
  kAEPrintDocuments = 'pdoc',
  kAEQuitApplication = 'quit',
  kAEReopenApplication = 'rapp',
  kAEShowPreferences = 'pref',
};
enum : AEKeyword {
  keyDirectObject = '----',
  keyEventClassAttr = 'evcl',
  keyEventIDAttr = 'evid',
  keyAddressAttr = 'addr',
};
enum : DescType {
  typeAppleEvent = 'aevt',
  typeAERecord = 'reco',
  typeType = 'type',
  typeProcessSerialNumber = 'psn ',
};
enum : AEReturnID { kAutoGenerateReturnID = -1 };
enum : AETransactionID { kAnyTransactionID = 0 };
enum : AESendMode { kAENoReply = 0x00000001, kAEQueueReply = 0x00000002, kAEWaitReply = 0x00000003 };
enum : AESendPriority { kAENormalPriority = 0 };
enum : SInt32 { kAEDefaultTimeout = -1, kNoTimeOut = -2 };
// The process serial number that names the program itself.
enum : UInt32 { kCurrentProcess = 2 };
struct ProcessSerialNumber {
  UInt32 highLongOfPSN;
  UInt32 lowLongOfPSN;
};

typedef OSErr (*AEEventHandlerProcPtr)(const AppleEvent* inEvent, AppleEvent* outReply, void* inRefcon);
typedef AEEventHandlerProcPtr AEEventHandlerUPP;
inline AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr inProc) { return inProc; }
inline void DisposeAEEventHandlerUPP(AEEventHandlerUPP) {}
typedef Boolean (*AEIdleProcPtr)(EventRecord*, SInt32*, RgnHandle*);
typedef AEIdleProcPtr AEIdleUPP;
typedef Boolean (*AEFilterProcPtr)(EventRecord*, SInt32, SInt32, const AEAddressDesc*);
typedef AEFilterProcPtr AEFilterUPP;

// A new event of the class and ID to the target (an address descriptor; the program itself when null).
OSErr AECreateAppleEvent(AEEventClass inClass, AEEventID inID, const AEAddressDesc* inTarget, AEReturnID inReturnID,
                         AETransactionID inTransactionID, AppleEvent* outEvent);

// Parameters of an event (or any record) by keyword: putting one replaces the parameter of that keyword;
// getting one answers -1701 when it is absent and -1700 when it is of another type and cannot be coerced.
OSErr AEPutParamPtr(AppleEvent* ioEvent, AEKeyword inKeyword, DescType inType, const void* inData, Size inSize);
OSErr AEPutParamDesc(AppleEvent* ioEvent, AEKeyword inKeyword, const AEDesc* inDesc);
OSErr AEGetParamPtr(const AppleEvent* inEvent, AEKeyword inKeyword, DescType inDesiredType, DescType* outType,
                    void* outData, Size inMaximumSize, Size* outActualSize);
OSErr AEGetParamDesc(const AppleEvent* inEvent, AEKeyword inKeyword, DescType inDesiredType, AEDesc* outDesc);
OSErr AEDeleteParam(AppleEvent* ioEvent, AEKeyword inKeyword);
// The event's class ('evcl') and ID ('evid') as typeType.
OSErr AEGetAttributePtr(const AppleEvent* inEvent, AEKeyword inKeyword, DescType inDesiredType, DescType* outType,
                        void* outData, Size inMaximumSize, Size* outActualSize);

// A copy of the descriptor as the type: the same data for the same type or '****', a file between 'fss '
// and 'fsrf' through the file system, each item of a list of files the same way; -1700 otherwise.
OSErr AECoerceDesc(const AEDesc* inDesc, DescType inToType, AEDesc* outResult);

OSErr AEInstallEventHandler(AEEventClass inClass, AEEventID inID, AEEventHandlerUPP inHandler, void* inRefcon,
                            Boolean inIsSysHandler);
// -1717 when no such handler is installed.
OSErr AERemoveEventHandler(AEEventClass inClass, AEEventID inID, AEEventHandlerUPP inHandler, Boolean inIsSysHandler);
OSErr AEGetEventHandler(AEEventClass inClass, AEEventID inID, AEEventHandlerUPP* outHandler, void** outRefcon,
                        Boolean inIsSysHandler);
// Runs the handler of an event to the program itself at once (the reply, when asked for, is a record the
// caller disposes); -1708 when no handler takes it. Only the program itself is addressed.
OSErr AESend(const AppleEvent* inEvent, AppleEvent* outReply, AESendMode inSendMode, AESendPriority inPriority,
             SInt32 inTimeOutInTicks, AEIdleUPP inIdleProc, AEFilterUPP inFilterProc);
// Ours: dispatches an event as the layer delivers one (start-up, second launch, signal, the 'quit'
// command): the handler's answer. The quit event's -1708 ends the application loop.
OSErr TBDispatchAppleEvent(const AppleEvent* inEvent);
// Ours: the documents the program was started with (or handed by a second launch) as one open-documents
// event of an 'fsrf' item for each path that names a file or folder, dispatched at once; a path that names
// nothing is a 'furl' item of its absolute path (and a line on stderr), for the application to tell the
// user; a path that is not UTF-8 is left out with a line on stderr. Without a path left, the event of
// inNoPathsID instead ('oapp' at start-up, 'rapp' from a second launch). The dispatch's answer.
OSErr TBDeliverLaunchEvent(const std::vector<std::string>& inPaths, AEEventID inNoPathsID);
// Ours: that event made, not dispatched (the caller disposes it). inNoPathsID 0: no event without a path
// (-1701, nothing made).
OSErr TBMakeLaunchEvent(const std::vector<std::string>& inPaths, AEEventID inNoPathsID, AppleEvent* outEvent);

// Apple events from outside the program's code (start-up, file drops no view takes, a second launch, the
// quit signals) are queued and delivered at a turn of the application loop with no handler running and
// no nested loop (a quit signal ends the modal dialogs up, see TBHost.h, and comes after them): the
// application target hears a Carbon event of the class 'eppc', whose standard handler processes the
// Apple event (AEProcessAppleEvent). A quit event no handler takes ends the application loop.
// TBQueueAppleEvent takes the event over (ioEvent is left null); TBQueueLaunchEvent makes and queues the
// launch event above. TBDeliverPendingAppleEvents is the loop turn's delivery; TBRemovePendingAppleEvents
// drops every queued event (test hosts' reset).
void TBQueueAppleEvent(AppleEvent* ioEvent);
OSErr TBQueueLaunchEvent(const std::vector<std::string>& inPaths, AEEventID inNoPathsID);
size_t TBPendingAppleEventCount();
void TBDeliverPendingAppleEvents();
void TBRemovePendingAppleEvents();
// Whether a quit signal has come and its quit is still to be handled: the questions asked meanwhile are
// answered as a quit answers them, and long work that the user could cancel stops as at its Cancel.
bool TBQuitSignalPending();
// The queued event a high-level event record names (what 23, message the class, where the ID: v the high
// word, h the low), dispatched: the handler's answer; -1708 when none is queued or no handler takes it.
OSErr AEProcessAppleEvent(const EventRecord* inEvent);
// For test hosts: every handler removed.
void TBRemoveAppleEventHandlers();
