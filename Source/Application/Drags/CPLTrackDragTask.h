// The drag of one PlayList track (a region) from the PlayList's regions table. The task holds a
// reference on the track from construction to destruction, so the track stays valid for the whole drag
// even when the PlayList removes it meanwhile. The drag's item 1 holds "PtFv", a token of the track
// (CDragTokens), when there is a track.
//
// The track is the PlayList's region object, a file player (every PlayList track is one); its
// references are taken and given back with a null caller. Main thread only.
#pragma once

#include "Application/Drags/CDragTokens.h"
#include "GUI/Toolkit/Drag/CDragTask.h"

class CAudioFilePlayer;

class CPLTrackDragTask : public CDragTask {
public:
  // The rectangle (global) is the drag's outline; a track is referenced.
  CPLTrackDragTask(const EventRecord& inEvent, Rect inRect, CAudioFilePlayer* inTrack);
  // The token finds nothing from here on, then the track's reference is released.
  ~CPLTrackDragTask() override;

  // "PtFv" with the track's token when there is a track; a failing addition is left out.
  void AddFlavors(DragRef inDrag) override;

  // For a drop target: the track the item's "PtFv" token stands for, valid until the drag ends; null
  // when the item holds no token of a live track drag.
  static CAudioFilePlayer* GetDraggedTrack(DragRef inDrag, DragItemRef inItem);

  CAudioFilePlayer* GetTrack() const { return mTrack; }

private:
  CAudioFilePlayer* mTrack;
  DragObjectToken mToken;
};
