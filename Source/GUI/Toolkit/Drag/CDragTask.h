// One drag of the Drag Manager that starts from a mouse-down event: the task makes the drag, a subclass
// puts its item (reference 1) and the item's flavours on it and sets the outline rectangle (global
// coordinates), DoDrag tracks it until the user drops it, and the task disposes the drag when it goes.
// The documents dragged out of the document manager, a PlayList track and an audio selection dragged out
// of the waveform view are subclasses; the view that sees the mouse-down makes one and calls DoDrag. The
// mouse-down event must outlive DoDrag.
//
// The outline rectangle starts empty: a subclass that sets none drags an empty outline.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/Drag.h"
#include "Toolbox/Events.h"
#include "Toolbox/QuickDraw.h"

class CDragTask {
public:
  // The event kept, a new drag made (its failure thrown as the platform's code). The image is not used.
  CDragTask(const EventRecord& inEvent, CGImageRef inImage);
  virtual ~CDragTask();
  CDragTask(const CDragTask&) = delete;
  CDragTask& operator=(const CDragTask&) = delete;

  // The open hand; AddFlavors; MakeDragRect with the outline rectangle (a failure there does not stop the
  // drag); the drag tracked with the mouse-down event and the rectangle's region; the arrow on every path.
  // The platform's tracking result (0 dropped and taken, -128 cancelled or dropped where nothing takes it,
  // -1857 refused), or the code a step threw, traced as "ERROR into CDragTask::DoDrag()" (-1857 for one
  // wider than 16 bits).
  virtual SInt16 DoDrag();
  // The subclasses' item and flavours; nothing here.
  virtual void AddFlavors(DragRef inDrag);
  // The outline of the item: its bounds set to the rectangle; the platform's status.
  virtual OSErr AddRectDragItem(DragItemRef inItem, const Rect& inRect);
  // The drag's first item outlined by the rectangle (AddRectDragItem's answer); 2397 without a drag or an
  // item.
  virtual SInt32 MakeDragRect(DragRef inDrag, Rect& inRect);

  DragRef GetDragReference() const { return mDrag; }
  const Rect& GetDragRect() const { return mDragRect; }

protected:
  // Makes the drag (the constructor's step); the failure thrown.
  void InitDragTask();

  DragRef mDrag = nullptr;
  Rect mDragRect{0, 0, 0, 0};  // global
  const EventRecord& mEvent;
};
