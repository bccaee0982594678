/*
 * Forwards the PlayList's three drag questions to the shared drop helpers in tph::drops, handing
 * their answers back unchanged and keeping no state.
 */
#include "PlayList/GUI/CXPlayListDragItems.h"

#include "Application/Drags/CAudioDrops.h"

bool CXPLDragHasFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor) {
  return tph::drops::HasFlavor(inDrag, inItem, inFlavor);
}

CAudioFilePlayer* CXPLDraggedPlayer(DragRef inDrag, DragItemRef inItem) {
  return tph::drops::DraggedRegionPlayer(inDrag, inItem);
}

SInt32 CXPLAskToImportFile(FSRef& inFile) { return tph::drops::AskToConvertDroppedFile(inFile); }
