/*
 * The constructor makes the drag, virtual hooks fill it, and DoDrag tracks it and turns the
 * exceptions it catches into a 16-bit code. The destructor disposes the drag, so the task must
 * exist until tracking has returned.
 */
#include "GUI/Toolkit/Drag/CDragTask.h"

#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/Appearance.h"

CDragTask::CDragTask(const EventRecord& inEvent, CGImageRef) : mEvent(inEvent) { InitDragTask(); }

CDragTask::~CDragTask() {
  if (mDrag != nullptr) DisposeDrag(mDrag);
  mDrag = nullptr;
}

void CDragTask::InitDragTask() { ThrowIfOSErr_(NewDrag(&mDrag)); }

SInt16 CDragTask::DoDrag() {
  SInt32 result = 0;
  RgnHandle outline = nullptr;
  try {
    SetThemeCursor(kThemeOpenHandCursor);
    // The items must be added before the outline is set: MakeDragRect looks up item 1 and gives up
    // with kResultBadValue when there is none.
    AddFlavors(mDrag);
    MakeDragRect(mDrag, mDragRect);
    outline = NewRgn();
    ThrowIfNil_(outline);
    RectRgn(outline, &mDragRect);
    result = TrackDrag(mDrag, &mEvent, outline);
  } catch (const LException& error) {
    result = error.GetErrorCode();
    DoErrorDebug("ERROR into CDragTask::DoDrag()", result);
  } catch (const std::bad_alloc&) {
    result = err_NilPointer;
    DoErrorDebug("ERROR into CDragTask::DoDrag()", result);
  }
  // Reached after success and after a caught failure; the region is still null if a step before
  // NewRgn threw.
  if (outline != nullptr) DisposeRgn(outline);
  SetThemeCursor(kThemeArrowCursor);
  return CXFitCode16(result, dragNotAcceptedErr);
}

void CDragTask::AddFlavors(DragRef) {}

OSErr CDragTask::AddRectDragItem(DragItemRef inItem, const Rect& inRect) {
  return SetDragItemBounds(mDrag, inItem, &inRect);
}

SInt32 CDragTask::MakeDragRect(DragRef inDrag, Rect& inRect) {
  DragItemRef item = 0;
  if (inDrag == nullptr || GetDragItemReferenceNumber(inDrag, 1, &item) != noErr) return kResultBadValue;
  return AddRectDragItem(item, inRect);
}
