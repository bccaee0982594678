// The description of an undo step to be prepared: its name, the kind of step (chosen by the recording
// client), and the recording client's own user data.
#pragma once

#include "System/MacTypes.h"

class CUndoRedoActionPrms {
public:
  CUndoRedoActionPrms();
  virtual ~CUndoRedoActionPrms();

  Str255 mUndoName;
  UInt32 mActionID = 1;
  void* mUserDataPtr = nullptr;
  UInt32 mUserData = 0;
};
