// The drag of the generator documents selected in the document list. The drag's item 1 holds "TpAD", a
// token of the documents (CDragTokens) that finds, while the drag runs, those of them still open; when
// at least one is an audio file editor document (type 1), the item also promises an AIFF file ("phfs"
// of the promised flavour "TpSD"), whose data the document list's send procedure gives.
//
// The array is read when the flavours are added; the task neither owns it nor keeps it. Main thread only.
#pragma once

#include "Application/Drags/CDragTokens.h"
#include "GUI/Toolkit/Drag/CDragTask.h"

class CAudioGeneratorDocArray;

class CDocumentDragTask : public CDragTask {
public:
  // The rectangle (global) is the drag's outline.
  CDocumentDragTask(const EventRecord& inEvent, Rect inRect, CAudioGeneratorDocArray* inDocuments);
  // The token finds nothing from here on; the drag goes with the base.
  ~CDocumentDragTask() override;

  // "TpAD" with the documents' token (one that finds nothing for a null array); then, for an array
  // holding an editor document, the promise and "TpSD" without data. Failing additions are left out.
  void AddFlavors(DragRef inDrag) override;

  // For a drop target: the documents the item's "TpAD" token stands for that are still open, in their
  // order, added to the array. False, the array untouched, when the item holds no token of a live drag
  // of documents (none, forged, of another process, of an ended drag or of a null array).
  static Boolean GetDraggedDocuments(DragRef inDrag, DragItemRef inItem, CAudioGeneratorDocArray& outDocuments);

  CAudioGeneratorDocArray* GetDocuments() const { return mDocuments; }

private:
  CAudioGeneratorDocArray* mDocuments;
  DragObjectToken mToken;
};
