// A drag over the program's windows: the view under the mouse with drag tracking hears drag enter (its
// answer: whether it likes the drag), within, leave and, dropped there, receive. One drag at a time.
#pragma once

#include <string>
#include <vector>

#include "Toolbox/Drag.h"
#include "Toolbox/HIGeometry.h"

namespace platform::toolbox {

// The drag moved to a point of the window (root coordinates; null window: outside every window).
void DragMovedTo(DragRef inDrag, WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers);
// Dropped there: noErr when the view took it, -1857 when it refused it, -128 where nothing likes it. The
// drag is over afterwards (the view left).
OSErr DropAt(DragRef inDrag, WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers);
// The drag ended elsewhere or was cancelled: the view under it hears it leave.
void EndDragOver(DragRef inDrag);
// Files dropped from outside on a point of a window: a drag of one 'hfs ' item per file that exists,
// dropped there; files no view takes are opened (the open-documents event, queued). The drop's answer.
OSErr DropFilesAt(WindowRef inWindow, const HIPoint& inRootPoint, const std::vector<std::string>& inPaths,
                  UInt32 inModifiers);
// The answer of a drop inside the program while the window system runs the drag (noted by the window
// that took it, taken by the drag's end).
void NoteDropAnswer(DragRef inDrag, OSErr inAnswer);
bool TakeDropAnswer(DragRef inDrag, OSErr* outAnswer);

// A fresh private folder (mode 0700) for promised files dropped outside the program; empty on failure.
std::string NewPromiseFolder(const std::string& inParent);

}  // namespace platform::toolbox
