// The Drag Manager: drags of items, each holding flavours (typed data), tracked until they are dropped.
//
// TrackDrag runs the drag to its end: noErr when it was dropped on a view that took it, -1857 when the view
// it was dropped on refused it (its receive answered an error), -128 when it was cancelled or dropped
// where nothing takes it. Views with drag tracking (SetControlDragTrackingEnabled, and the window's
// automatic tracking) hear 'cntl' drag enter (answering 'cldg': whether they like it), within, leave and,
// when they like it, receive. Private flavours never leave the program: a drag inside it is found again
// through a registry by a token checked for the process and the drag, never through a pointer.
//
// Promises: a flavour added without data (null data) is promised; asking for its data calls the drag's
// send procedure, which gives it with SetFlavorData. Dropped outside the program, an item with a promise
// of a file ('phfs') has its promised flavour asked for with the drop location (GetDropLocation: an 'fsrf'
// of a fresh private folder); the file the send procedure names there (an FSSpec or 'hfs ' record as the
// promised flavour's data) is what the drop delivers.
//
// Files dropped from outside arrive as a drag of one 'hfs ' item per file (Finder flags 0). A drop of files
// that no view takes opens them (the open-documents event, AppleEvents.h).
//
// Errors: -1850 a drag that is not one (disposed, null), -1851 an item it does not hold, -1852 a flavour the
// item does not hold, -1853 a flavour added twice, -1854 a promise its send procedure did not keep.
#pragma once

#include "Files/Files.h"
#include "System/MacErrors.h"
#include "Toolbox/AEDataModel.h"
#include "Toolbox/Events.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/TBRefs.h"

typedef UInt32 DragItemRef;
typedef OSType FlavorType;
typedef UInt32 FlavorFlags;
typedef UInt32 DragAttributes;

enum : FlavorFlags {
  flavorSenderOnly = 0x00000001,
  flavorSenderTranslated = 0x00000002,
  flavorNotSaved = 0x00000004,
  flavorSystemTranslated = 0x00000100,
  flavorDataPromised = 0x00000200,
};

enum : DragAttributes {
  kDragHasLeftSenderWindow = 1u << 0,
  kDragInsideSenderApplication = 1u << 1,
  kDragInsideSenderWindow = 1u << 2,
};

enum : FlavorType { flavorTypeHFS = 'hfs ', flavorTypePromiseHFS = 'phfs', kDragFlavorTypeHFS = 'hfs ' };

enum : OSErr {
  badDragRefErr = -1850,
  badDragItemErr = -1851,
  badDragFlavorErr = -1852,
  duplicateFlavorErr = -1853,
  cantGetFlavorErr = -1854,
  dragNotAcceptedErr = -1857,
};

#pragma pack(push, 2)
struct HFSFlavor {
  OSType fileType;
  OSType fileCreator;
  UInt16 fdFlags;
  FSSpec fileSpec;
};
struct PromiseHFSFlavor {
  OSType fileType;
  OSType fileCreator;
  UInt16 fdFlags;
  FlavorType promisedFlavor;
};
#pragma pack(pop)

typedef OSErr (*DragSendDataProcPtr)(FlavorType inType, void* inRefCon, DragItemRef inItem, DragRef inDrag);
typedef DragSendDataProcPtr DragSendDataUPP;
inline DragSendDataUPP NewDragSendDataUPP(DragSendDataProcPtr inProc) { return inProc; }
inline void DisposeDragSendDataUPP(DragSendDataUPP) {}

OSErr NewDrag(DragRef* outDrag);
OSErr DisposeDrag(DragRef inDrag);
// A new item is made by the first flavour added under its reference number.
OSErr AddDragItemFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize,
                        FlavorFlags inFlags);
OSErr SetDragItemBounds(DragRef inDrag, DragItemRef inItem, const Rect* inBounds);
OSErr GetDragItemBounds(DragRef inDrag, DragItemRef inItem, Rect* outBounds);
OSErr SetDragSendProc(DragRef inDrag, DragSendDataUPP inProc, void* inRefCon);
OSErr TrackDrag(DragRef inDrag, const EventRecord* inEvent, RgnHandle inRegion);

OSErr CountDragItems(DragRef inDrag, UInt16* outCount);
OSErr GetDragItemReferenceNumber(DragRef inDrag, UInt16 inIndex, DragItemRef* outItem);  // index from 1
OSErr CountDragItemFlavors(DragRef inDrag, DragItemRef inItem, UInt16* outCount);
OSErr GetFlavorType(DragRef inDrag, DragItemRef inItem, UInt16 inIndex, FlavorType* outType);
OSErr GetFlavorFlags(DragRef inDrag, DragItemRef inItem, FlavorType inType, FlavorFlags* outFlags);
// The size of a promised flavour is asked of the send procedure first.
OSErr GetFlavorDataSize(DragRef inDrag, DragItemRef inItem, FlavorType inType, Size* outSize);
// Copies at most *ioSize bytes from inOffset and stores how many were copied.
OSErr GetFlavorData(DragRef inDrag, DragItemRef inItem, FlavorType inType, void* outData, Size* ioSize,
                    UInt32 inOffset);
// Replaces the data from inOffset on (a promise's send procedure keeps it so).
OSErr SetFlavorData(DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize,
                    UInt32 inOffset);

// Where the mouse is (global) and where the drag began; the modifiers (Carbon bits) now, at its start and at
// the drop; what the drag has done so far.
OSErr GetDragMouse(DragRef inDrag, Point* outMouse, Point* outGlobalPinnedMouse);
OSErr GetDragOrigin(DragRef inDrag, Point* outGlobalInitialMouse);
OSErr GetDragModifiers(DragRef inDrag, SInt16* outModifiers, SInt16* outMouseDownModifiers,
                       SInt16* outMouseUpModifiers);
OSErr GetDragAttributes(DragRef inDrag, DragAttributes* outFlags);
// A copy of the drop location (a null descriptor until one is set).
OSErr GetDropLocation(DragRef inDrag, AEDesc* outDropLocation);
OSErr SetDropLocation(DragRef inDrag, const AEDesc* inDropLocation);
// The highlight of the view under the drag (drawn by the view itself here: the calls only record it).
OSErr ShowDragHilite(DragRef inDrag, RgnHandle inHiliteFrame, Boolean inInside);
OSErr HideDragHilite(DragRef inDrag);

// Drag tracking of views: a view with it hears the drag events; the window's automatic tracking turns it
// on for the views that ask for drags ('drag' interface, TView::ActivateInterface).
OSStatus SetControlDragTrackingEnabled(ControlRef inControl, Boolean inTracks);
OSStatus IsControlDragTrackingEnabled(ControlRef inControl, Boolean* outTracks);
OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean inTracks);
OSStatus IsAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean* outTracks);
