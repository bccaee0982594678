// What the PlayList's drop targets (the timeline, the regions table) share about a dragged item: whether it
// carries a flavour, the editor player an "RgeD" item's token stands for (null for none, a forged token,
// one of another process or of an ended drag), and the question before a file is converted.
#pragma once

#include "Toolbox/Drag.h"

class CAudioFilePlayer;
struct FSRef;

constexpr FlavorType kPlayerRegionDragFlavor = 'RgeD';

bool CXPLDragHasFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor);
CAudioFilePlayer* CXPLDraggedPlayer(DragRef inDrag, DragItemRef inItem);
// The conversion question of table "AudioFileFactory"; on OK the application's import (12220) of the
// file and its answer, else -128.
SInt32 CXPLAskToImportFile(FSRef& inFile);
