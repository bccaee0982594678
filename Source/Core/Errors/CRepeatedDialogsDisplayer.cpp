/*
 * Keeps a cycle depth, a repeat flag and a shown mark, from which ShowRepeatedDialog decides
 * whether to call ShowRepeatedDialogSelf, where a subclass puts its dialog.
 */
#include "Core/Errors/CRepeatedDialogsDisplayer.h"

SInt16 CRepeatedDialogsDisplayer::GetRepeatedDialogFlag() { return mRepeatFlag; }

SInt16 CRepeatedDialogsDisplayer::SetRepeatedDialogFlag(SInt16 inFlag) {
  const SInt16 previous = mRepeatFlag;
  mRepeatFlag = inFlag;
  return previous;
}

SInt32 CRepeatedDialogsDisplayer::ShowRepeatedDialog(SInt32 inFlag) {
  if (inFlag < 0) inFlag = mRepeatFlag;
  // Inside an open cycle inFlag has no effect, as mRepeatFlag decides. Outside one, this call
  // opens a cycle that stays open until it is exited.
  if (!IsInRepeatedDialogCycle()) EnterRepeatedDialogCycle(inFlag);
  const bool show = mRepeatFlag == 1 || (mRepeatFlag == 0 && !mShown);
  if (!show) return 0;
  const SInt32 result = ShowRepeatedDialogSelf();
  mShown = true;
  return result;
}

SInt32 CRepeatedDialogsDisplayer::EnterRepeatedDialogCycle(SInt32 inFlag) {
  ++mCycleDepth;
  mRepeatFlag = static_cast<SInt16>(inFlag);
  mShown = false;
  return 0;
}

SInt32 CRepeatedDialogsDisplayer::ExitRepeatedDialogCycle() {
  if (mCycleDepth > 0) --mCycleDepth;
  mShown = false;
  return 0;
}

// mShown is left as it is; the next entry clears it.
void CRepeatedDialogsDisplayer::ForceExitRepeatedDialogCycle() { mCycleDepth = 0; }

Boolean CRepeatedDialogsDisplayer::IsInRepeatedDialogCycle() { return mCycleDepth > 0; }

Boolean CRepeatedDialogsDisplayer::GetDialogHasBeenShown() { return mShown; }

SInt32 CRepeatedDialogsDisplayer::ShowRepeatedDialogSelf() { return 0; }
