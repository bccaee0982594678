// The question before items leave the list, asked by the document's commands and the strip's buttons:
// with nothing to remove the error as a sheet on the window (an empty list asks nothing unless told to say
// "Sorry, the table is empty."), otherwise the warning with OK (the documents close too), Cancel and No
// (they stay open). Texts of table "BatchProcessor". Main thread.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/MacWindows.h"

class CBatchProcessor;

enum class EBatchRemoval { Selected, All };

// The engine's command done (154 or 152 with the close flag) and its result, or 0 when nothing was sent.
SInt16 AskAndRemoveBatchItems(CBatchProcessor& ioEngine, EBatchRemoval inWhat, WindowRef inWindow,
                              bool inTellEmptyList);
