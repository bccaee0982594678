// The drag of an audio sample's selection from the waveform view. The drag's item 1 holds "SSeD", a token
// of the sample (CDragTokens), then the promise of a file of the sample's audio file type ("phfs" of the
// promised flavour "SeSD"), whose data the waveform view's send procedure gives. The task holds no
// reference on the sample: a sample that belongs to a document (its owner ID set) is found through the
// token only while that document is open and still owns it, so a document closed during the drag takes
// its sample out of the drag.
//
// Main thread only.
#pragma once

#include "Application/Drags/CDragTokens.h"
#include "GUI/Toolkit/Drag/CDragTask.h"

class CAudioSample;

class CSelectionDragTask : public CDragTask {
public:
  // The rectangle (global) is the drag's outline.
  CSelectionDragTask(const EventRecord& inEvent, Rect inRect, CAudioSample* inSample);
  // The token finds nothing from here on; the drag goes with the base.
  ~CSelectionDragTask() override;

  // With a sample: "SSeD" with its token, the promise and "SeSD" without data. Nothing without one.
  // Failing additions are left out.
  void AddFlavors(DragRef inDrag) override;

  // For a drop target: the sample the item's "SSeD" token stands for; null when the item holds no token
  // of a live selection drag or the sample's document has closed (or no longer owns it).
  static CAudioSample* GetDraggedSample(DragRef inDrag, DragItemRef inItem);

  CAudioSample* GetSample() const { return mSample; }

private:
  CAudioSample* mSample;
  DragObjectToken mToken;
};
