// What the tables that take audio share about a drop: the flavours an item carries, the editor's region
// it stands for (an "RgeD" token of this process only), whether an item is audio they can take (an
// editor's region or selection, documents of the document list among which an audio file editor, a file
// the audio file factory reads or imports), and the question asked before a file that must be converted
// is converted (application command 12220; the file is not added). Main thread only.
#pragma once

#include "Files/Files.h"
#include "Toolbox/Drag.h"

class CAudioFilePlayer;

namespace tph::drops {

bool HasFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor);
// The player an "RgeD" item's token stands for; null for none, a forged token or one of another process.
CAudioFilePlayer* DraggedRegionPlayer(DragRef inDrag, DragItemRef inItem);
bool IsAudioDropItem(DragRef inDrag, DragItemRef inItem);
// For a file the factory can only import: the question, and on OK the conversion; the application's code,
// -128 when the user declined.
SInt32 AskToConvertDroppedFile(FSRef& inFile);

}  // namespace tph::drops
