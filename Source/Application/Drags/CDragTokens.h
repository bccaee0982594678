// The tokens a drag inside the program carries in place of the objects it drags. A drag task registers
// what it drags (the documents of the document list, a PlayList track, the sample of a selection) for the
// time it lives and puts a token on the drag: the program's process ID and a serial of the registry. A
// drop target hands the flavour's data back and gets the object only while the task lives, from the
// registry, never from the bytes: a token of another process, of an ended drag, of another flavour, of
// another size or a forged one finds nothing.
//
// The flavours and promises of the program's own drags:
//   "TpAD" the documents dragged from the document list, "PtFv" a PlayList track, "SSeD" the sample whose
//   selection is dragged: each holding one token;
//   "phfs" the promise of a file (PromiseHFSFlavor), of the promised flavour "TpSD" (the documents, an
//   AIFF file) or "SeSD" (the selection, a file of the sample's type); the view that started the drag
//   writes the promised file with its send procedure into the drop location.
//
// Main thread only.
#pragma once

#include <vector>

#include "System/MacTypes.h"
#include "Toolbox/Drag.h"

enum : FlavorType {
  kDocumentsDragFlavor = 'TpAD',
  kTrackDragFlavor = 'PtFv',
  kSelectionDragFlavor = 'SSeD',
  kDocumentsPromisedFlavor = 'TpSD',
  kSelectionPromisedFlavor = 'SeSD'
};

// The Finder flags of a promised file.
constexpr UInt16 kPromisedFileFinderFlags = 3;

// A flavour's data in the program's own drags.
struct DragObjectToken {
  UInt32 process = 0;
  UInt32 serial = 0;  // 0: nothing registered (a drag of nothing)
};

class CDragTokens {
public:
  // What a token stands for: the object and, for documents, their unique IDs; for a sample, the
  // unique ID of the document it belongs to (its owner ID).
  struct Entry {
    FlavorType flavor = 0;
    void* object = nullptr;
    std::vector<UInt32> ids;
  };

  // A new token of this process for the object under the flavour, registered until Revoke.
  static DragObjectToken Register(FlavorType inFlavor, void* inObject, std::vector<UInt32> inIDs = {});
  // The token no longer finds anything (a token of nothing or one not registered: nothing happens).
  static void Revoke(const DragObjectToken& inToken);
  // A token of this process that finds nothing: what a drag of no object carries.
  static DragObjectToken NullToken();

  // The entry of the token the item holds under the flavour: null when the item lacks the flavour, its
  // data is not a token, or the token is not one of this process registered under that flavour.
  static const Entry* Find(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor);
  // Adds the token to the item under the flavour (flags 0); the Drag Manager's status.
  static OSErr AddToDrag(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor, const DragObjectToken& inToken);
  // Adds the promise of a file of that type (creator "Tph+", Finder flags 3) of the promised flavour,
  // then the promised flavour without data. The statuses are not looked at: a failing addition leaves
  // that flavour out.
  static void AddFilePromise(DragRef inDrag, DragItemRef inItem, OSType inFileType, FlavorType inPromised);
};
