// The PlayList time ruler's rules, apart from its view: where a click and drag puts the cycle range and the
// playback position, and which stretches of the ruler's back plane show the CD-track pauses and the cycle
// range. The ruler view (over the editor's time ruler) applies them to its PlayList; frames are PlayList
// frames, x the ruler's view coordinates.
#pragma once

#include <algorithm>

#include "System/MacTypes.h"

// The cycle range as the PlayList holds it: there is one when start < end.
struct CXPLCycleRange {
  UInt32 start = 0;
  UInt32 end = 0;
  bool Exists() const { return start < end; }
};

// The frame a click at C anchors the new range to. Without shift, C itself. With shift: without a range the
// playback position P; left of the range its end, right of it its start (the near edge moves to the click);
// inside it the edge farther from the click (the nearer edge moves to the click; at equal distances the end
// stays).
UInt32 CXPLCycleAnchor(UInt32 inClick, UInt32 inPosition, const CXPLCycleRange& inRange, bool inShift);

// What the release of a click or drag does to the playback position: move it there and, for a plain click,
// make it the start position too.
struct CXPLReleaseMove {
  bool move = false;
  bool storeStart = false;
  UInt32 frame = 0;
};
// A click that did not move (the last frame the anchor) moves the position to the anchor only when there
// was no range at the press (a click inside a range only empties it). A drag moves the position to the
// pair's first frame S when P lies before S or after the pair's second frame E (the pair is (anchor, last
// frame) in that order, so a drag to the left moves it to the anchor wherever it was).
CXPLReleaseMove CXPLMoveAtRelease(UInt32 inAnchor, UInt32 inLast, bool inHadRange, UInt32 inPosition, UInt32 inS,
                                  UInt32 inE);

// The pause bands of the columns [left, right): from the left column's frame on, each stretch the PlayList
// reports (OnPause(frame, &next) whether the frame lies in a pause, next where that stretch ends) from x to
// the x of its end, the pause stretches given to Fill(x1, x2). Stops at the right edge, at the total length
// or when a stretch does not reach past x.
template <class FrameAt, class XOf, class OnPause, class Fill>
void CXPLForEachPauseBand(SInt32 inLeft, SInt32 inRight, UInt32 inTotal, FrameAt&& inFrameAt, XOf&& inXOf,
                          OnPause&& inOnPause, Fill&& inFill) {
  SInt32 x = inLeft;
  UInt32 frame = inFrameAt(x);
  for (;;) {
    UInt32 next = frame;
    const bool inPause = inOnPause(frame, &next);
    const SInt32 xNext = std::max<SInt32>(0, inXOf(next));
    bool advanced = false;
    if (x < xNext) {
      if (inPause) inFill(x, xNext);
      x = xNext;
      advanced = true;
    }
    if (!(xNext < inRight && next < inTotal && advanced)) return;
    frame = next == frame ? next + 1 : next;
  }
}

// The cycle band of the columns [left, right) whose edge frames are Fl and Fr: none without a range or
// when it lies beside the columns; else from the left edge (or the x of the range's start inside them) to
// the right edge (or the x of its end). False when there is nothing to fill.
template <class XOf>
bool CXPLCycleBand(const CXPLCycleRange& inRange, SInt32 inLeft, SInt32 inRight, UInt32 inFrameLeft, UInt32 inFrameRight,
                   XOf&& inXOf, SInt32* outX1, SInt32* outX2) {
  if (!inRange.Exists() || inRange.start > inFrameRight || inFrameLeft > inRange.end) return false;
  const SInt32 x1 = inFrameLeft < inRange.start ? inXOf(inRange.start) : inLeft;
  const SInt32 x2 = inRange.end < inFrameRight ? inXOf(inRange.end) : inRight;
  if (!(x1 < x2)) return false;
  *outX1 = x1;
  *outX2 = x2;
  return true;
}
