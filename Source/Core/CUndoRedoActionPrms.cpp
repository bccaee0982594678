/*
 * Starts with an empty undo name by zeroing its first element.
 */
#include "Core/CUndoRedoActionPrms.h"

CUndoRedoActionPrms::CUndoRedoActionPrms() { mUndoName[0] = 0; }

CUndoRedoActionPrms::~CUndoRedoActionPrms() = default;
