// The record behind a DragRef and the Drag Manager's helpers for the hosts.
#pragma once

#include <string>
#include <vector>

#include "Toolbox/Drag.h"

namespace platform::toolbox {

struct TBFlavor {
  FlavorType type = 0;
  FlavorFlags flags = 0;
  std::vector<UInt8> data;
  bool promised = false;  // added without data: the send procedure gives it when asked
};

struct TBDragItem {
  DragItemRef ref = 0;
  Rect bounds{};
  std::vector<TBFlavor> flavors;
};

}  // namespace platform::toolbox

struct OpaqueDragRef {
  OpaqueDragRef() { AEInitializeDesc(&mDropLocation); }
  ~OpaqueDragRef();
  OpaqueDragRef(const OpaqueDragRef&) = delete;
  OpaqueDragRef& operator=(const OpaqueDragRef&) = delete;

  UInt64 mSerial = 0;
  std::vector<platform::toolbox::TBDragItem> mItems;
  DragSendDataUPP mSendProc = nullptr;
  void* mSendRefCon = nullptr;
  Point mMouse{0, 0};   // global
  Point mOrigin{0, 0};  // global
  UInt32 mModifiers = 0;
  UInt32 mDownModifiers = 0;
  UInt32 mUpModifiers = 0;
  DragAttributes mAttributes = kDragInsideSenderApplication;
  AEDesc mDropLocation;
  bool mHilited = false;
  bool mHiliteInside = false;
};

namespace platform::toolbox {

bool IsLiveDrag(DragRef inDrag);
// The token that names a drag of this process ("<process ID>:<serial>"), and the drag a token names: null
// for a token of another process, a drag that is gone, or anything that is no token.
std::string DragToken(DragRef inDrag);
DragRef DragOfToken(const std::string& inToken);
// A drag from outside the program: one 'hfs ' item per path that names a file or folder (Finder flags 0),
// the others left out. Null when memory is short.
DragRef NewFileDrag(const std::vector<std::string>& inPaths);
// The paths of the drag's 'hfs ' items.
std::vector<std::string> DragFilePaths(DragRef inDrag);
// Dropped outside the program into the folder: the drop location set to it, each item's promise of a file
// asked of the send procedure; the files it named.
std::vector<std::string> DeliverPromisedFiles(DragRef inDrag, const std::string& inFolder);

}  // namespace platform::toolbox
