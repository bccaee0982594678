// The file a drop's item names in its 'hfs ' flavour (a file dragged from the desktop).
#pragma once

#include "Files/Files.h"
#include "System/MacTypes.h"
#include "Toolbox/Drag.h"

// False when the item has no such flavour, its data is not a file record, or it names nothing or a folder
// (whatever its name says).
bool CXGetDroppedFile(DragRef inDrag, DragItemRef inItem, FSRef* outFile);
