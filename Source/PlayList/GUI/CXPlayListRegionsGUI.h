// The regions table of the PlayList window ('pllG'): one row per region in play order (row r the region at
// play order r - 1) with its drag handle, the playing mark, its play order, start, name, length, gain,
// fade-in length and mode, fade-out length and mode, and comment. It keeps nothing but each row's region
// ID and follows the PlayList's notifications:
//   113, 188, 189, 227, 244, 247 the rows rebuilt from the PlayList (188 too: a duplicate adds a region
//   that no other notification names);
//   153 the new region's row after row "play order"; 154 the row of the ID removed ("asrt" traced when
//   none holds it);
//   245 row index + 1 scrolled into view;
//   121 to 133, 164, 168 to 170, 177, 178, 180, 185, 187, 190, 191, 194, 199, 203, 204, 213, 216, 228
//   redrawn.
//
// Clicks: a press released within 30 ticks is a click (selection: 179 and 177, shift ranges from the
// anchor, command toggles with 180; then column 9 sends 203 and column 11 204 with the opposite mode,
// column 2 sends 228 under the table's ID); one held longer, and any press in column 1, drags the row
// (CPLTrackDragTask). A double click sends application command 1715 with the ID (column 2: 228).
//
// Drops: the row dragged from this table moves the region (189) or, with the option key, duplicates it
// (188) in front of the drop line; an editor's region ("RgeD", only as a token of this process) or its
// selection ("SSeD") adds a region (153); the documents of the document list ("TpAD") and files from the
// desktop ("hfs ") are added through application command 1713, each followed by 149; a file that must be
// converted asks first and is converted (12220), not added. Every drag movement sends 148 with the drop
// line row. Main thread.
#pragma once

#include "GUI/Toolkit/Tables/CXTableDropLine.h"
#include "PlayList/GUI/CXPlayListTableGUI.h"

class CPlayListTrack;

class CXPlayListRegionsGUI : public CXPlayListTableGUI {
public:
  enum : OSType { kKind = 'pllG' };
  enum : TableIndexT {
    kDragColumn = 1,
    kPlayingColumn = 2,
    kPlayOrderColumn = 3,
    kStartColumn = 4,
    kNameColumn = 5,
    kLengthColumn = 6,
    kGainColumn = 7,
    kFadeInColumn = 8,
    kFadeInModeColumn = 9,
    kFadeOutColumn = 10,
    kFadeOutModeColumn = 11,
    kCommentColumn = 12,
    kColumnCount = 12
  };
  static constexpr float kColumnWidths[kColumnCount] = {16, 16, 32, 68, 180, 68, 42, 68, 38, 68, 38, 300};
  static constexpr UInt32 kClickTicks = 30;

  explicit CXPlayListRegionsGUI(HIViewRef inView);
  // Releases the four images.
  ~CXPlayListRegionsGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXPlayListRegionsGUI** outObject,
                       HIViewRef inPlaceholder);
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

  // --- The PlayList's protocol ---
  // "nilP" without a PlayList; the rows emptied, the header row, the four images (the first failing load
  // ends it with its code and leaves no row).
  SInt16 SetManagerSelf() override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  // --- Rows ---
  // "asrt" for a row past the row count, "nilP" without a PlayList; 0 for the header. From storage: the
  // row's ID; else the ID of the region at play order row - 1 (0 past the region count).
  virtual SInt32 RowIndexToTrackID(TableIndexT inRow, Boolean inFromStorage);
  // The first row from 2 whose ID is that one; 0 when none.
  virtual TableIndexT TrackIDToRowIndex(SInt32 inID, Boolean inFromStorage);
  virtual TableIndexT TrackPlayOrderToRowIndex(UInt32 inPlayOrder);
  virtual UInt32 RowIndexToTrackPlayOrder(TableIndexT inRow);
  virtual SInt32 UpdateAllTrackIDToPlayList();
  virtual SInt32 DoAddTrackRow(SInt32 inPosition, SInt32 inID);
  virtual SInt32 DoRemoveTrackRow(SInt32 inID);

  // --- Clicks ---
  SInt32 ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) override;
  virtual SInt32 DoOneClick(const STableCell& inCell, TCarbonEvent& inEvent);
  virtual SInt32 DoDoubleClick(const STableCell& inCell, TCarbonEvent& inEvent);

  // --- Drawing ---
  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override;
  // The drop line is tracked, not drawn.
  virtual void DrawDividingLine(const Rect& inLocalRect, CGContextRef inContext);

  // --- Drags and drops ---
  bool DragEnter(DragRef inDrag) override;
  bool DragWithin(DragRef inDrag) override;
  bool DragLeave(DragRef inDrag) override;
  Boolean ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) override;
  SInt32 ReceiveDragItem(DragRef inDrag, DragItemRef inItem) override;
  void DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag) override;
  // The row under which a drop at the local point lands: floor((y - 1) / 16) in image coordinates, held to
  // 1 .. the row count.
  virtual SInt32 GetDividingLineGivenPoint(CGPoint inLocalPoint, TableIndexT& outRow);

  TableIndexT GetDragSourceRow() const { return mDragSourceRow; }
  TableIndexT GetDropLineRow() const { return mDropLine.Line(); }
  CGImageRef GetPlayingImage() const { return mPlayingImage; }
  CGImageRef GetStoppedImage() const { return mStoppedImage; }
  CGImageRef GetDragHandleImage() const { return mDragHandleImage; }

protected:
  // The row dragged out of the table (CPLTrackDragTask), the task's result.
  virtual SInt32 DoRowDrag(const STableCell& inCell, TCarbonEvent& inEvent, SInt32 inID);

private:
  SInt32 LoadImages();
  void ReleaseImages();
  // The play order of the region that plays: the regions whose offset is at or before the playback
  // position.
  UInt32 PlayingIndex() const;
  // The playing mark's cells of the row that shows it and of the row that plays now, repainted alone.
  void RefreshPlayingMarks();
  void DrawRegionCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect, CPlayList& inPlayList);
  SInt32 ReceiveTrack(DragRef inDrag, DragItemRef inItem, UInt32 inTarget);
  SInt32 ReceivePlayerRegion(DragRef inDrag, DragItemRef inItem, UInt32 inTarget);
  SInt32 ReceiveSelection(DragRef inDrag, DragItemRef inItem);
  SInt32 ReceiveDocuments(DragRef inDrag, DragItemRef inItem);
  SInt32 ReceiveFile(DragRef inDrag, DragItemRef inItem);
  // The file through application command 1713 at the insertion position, then 149 when it was added.
  SInt32 AddFileAtInsertion(const FSRef& inFile);

  TableIndexT mDragSourceRow = kNoRow;
  TableIndexT mMarkedRow = kNoRow;  // the row whose playing mark was drawn last
  // The drop line, and that of the last drag movement kept past the leave that comes before the drop.
  CXTableDropLine mDropLine;
  DragRef mOwnDrag = nullptr;
  CGImageRef mPlayingImage = nullptr;
  CGImageRef mStoppedImage = nullptr;
  CGImageRef mDragHandleImage = nullptr;
};
