/*
 * Decides from frame numbers alone, without touching the view or the PlayList, what a click and
 * its release mean.
 */
#include "PlayList/GUI/CXPLRulerRules.h"

UInt32 CXPLCycleAnchor(UInt32 inClick, UInt32 inPosition, const CXPLCycleRange& inRange, bool inShift) {
  if (!inShift) return inClick;
  if (!inRange.Exists()) return inPosition;
  if (inClick < inRange.start) return inRange.end;
  if (inClick > inRange.end) return inRange.start;
  // In a range of 100 to 200, a click at 130 is 70 from the end and 30 from the start, so 200 is
  // the anchor.
  return inRange.end - inClick < inClick - inRange.start ? inRange.start : inRange.end;
}

CXPLReleaseMove CXPLMoveAtRelease(UInt32 inAnchor, UInt32 inLast, bool inHadRange, UInt32 inPosition, UInt32 inS,
                                  UInt32 inE) {
  CXPLReleaseMove move;
  if (inLast == inAnchor) {
    if (!inHadRange) move = CXPLReleaseMove{true, true, inAnchor};
  } else if (inPosition < inS || inPosition > inE) {
    // Dragged left from 500 to 300, S is 500 and E is 300, so every position passes the test and
    // moves to 500.
    move = CXPLReleaseMove{true, false, inS};
  }
  return move;
}
