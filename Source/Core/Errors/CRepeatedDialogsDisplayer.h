// Shows a warning once or every time while one operation runs over many items: a cycle is entered
// before the items and left after them; the repeat flag decides whether the dialog shows for each item
// (1), once per cycle (0) or never (any other value).
#pragma once

#include "System/MacTypes.h"

class CRepeatedDialogsDisplayer {
public:
  CRepeatedDialogsDisplayer() = default;
  virtual ~CRepeatedDialogsDisplayer() = default;

  virtual SInt16 GetRepeatedDialogFlag();
  // Returns the previous flag.
  virtual SInt16 SetRepeatedDialogFlag(SInt16 inFlag);
  // A negative flag means the current repeat flag. Returns the dialog's result, or 0 when not shown.
  virtual SInt32 ShowRepeatedDialog(SInt32 inFlag);
  virtual SInt32 EnterRepeatedDialogCycle(SInt32 inFlag);
  virtual SInt32 ExitRepeatedDialogCycle();
  virtual void ForceExitRepeatedDialogCycle();
  virtual Boolean IsInRepeatedDialogCycle();
  virtual Boolean GetDialogHasBeenShown();

protected:
  // Shows the dialog and returns the user's answer as a result code; 0 in the base class.
  virtual SInt32 ShowRepeatedDialogSelf();

private:
  SInt16 mRepeatFlag = 1;
  UInt32 mCycleDepth = 0;
  bool mShown = false;
};
