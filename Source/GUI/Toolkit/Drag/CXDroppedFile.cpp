/*
 * Turns a drop item's HFS flavour into an FSRef and accepts it just for a file; a folder is
 * refused after the output has already been written.
 */
#include "GUI/Toolkit/Drag/CXDroppedFile.h"

bool CXGetDroppedFile(DragRef inDrag, DragItemRef inItem, FSRef* outFile) {
  HFSFlavor flavor{};
  Size size = sizeof(flavor);
  if (GetFlavorData(inDrag, inItem, flavorTypeHFS, &flavor, &size, 0) != noErr || size != Size(sizeof(flavor)))
    return false;
  if (FSpMakeFSRef(&flavor.fileSpec, outFile) != noErr) return false;
  FSCatalogInfo info{};
  if (FSGetCatalogInfo(outFile, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr) return false;
  return (info.nodeFlags & kFSNodeIsDirectoryMask) == 0;
}
