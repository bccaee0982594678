// The editor document's processing request: what an effect sheet hands back to the document to apply as
// one undoable edit (command 2054 with a pointer to it). The document nests it as its own ProcessEfxMsg.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "System/MacTypes.h"

class CEditParameters;

struct ProcessEfxMsg {
  SInt32 mKind = 0;                 // 1: an effect run over the record's selection
  SInt32 mCode = 0;                 // the effect or operation code
  CFStringRef mUndoName = nullptr;  // the edit's undo name; the document releases it after use
  UInt8 mFlag = 0;
  UInt16 mFlagValue = 0;
  SInt32 mValue = 0;                // 1 for a cross-fade paste while the sample's cycle is off
  CEditParameters* mPrms = nullptr; // the edit-parameter record, with its effect and its target selection
};
