// A drag from outside the program as the desktop makes one: an 'hfs ' item per path, each with the file's
// record while the path names something (an empty record when it does not).
#pragma once

#include <string>
#include <vector>

#include "Files/Files.h"
#include "Toolbox/Drag.h"

namespace tph::test {

inline DragRef FilesDrag(const std::vector<std::string>& inPaths) {
  DragRef drag = nullptr;
  NewDrag(&drag);
  DragItemRef item = 1;
  for (const std::string& path : inPaths) {
    HFSFlavor flavor{};
    FSRef ref{};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr)
      FSRefMakeFSSpec(&ref, &flavor.fileSpec);
    AddDragItemFlavor(drag, item++, flavorTypeHFS, &flavor, sizeof(flavor), 0);
  }
  return drag;
}

}  // namespace tph::test
