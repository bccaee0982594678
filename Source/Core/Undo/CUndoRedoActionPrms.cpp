#include "Core/Undo/CUndoRedoActionPrms.h"

CUndoRedoActionPrms::CUndoRedoActionPrms() { mUndoName[0] = 0; }

CUndoRedoActionPrms::~CUndoRedoActionPrms() = default;
