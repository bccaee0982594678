// The file table of the Batch Processor window ('bprG'): one row per item of the batch (row r the item at
// place r - 1; row 1 the header), with the mark of the item under processing, its place, name, format,
// rate, bits, channels, length, range and path. It keeps nothing but each row's item place (which nothing
// reads back) and follows the engine's notifications:
//   155 a row for the new item below row "position" (outside the rows: at the end);
//   153 row index + 1 removed (an index outside the rows: 2397, nothing changes);
//   177 row n + 1 scrolled into view;
//   152, 158 to 161, 174 redrawn;
//   175, 176 (the run's status and progress), 169, 170 (the run's end, heard when it answers 0) and every
//   time poll: only the mark's cells redrawn, of the row that had it and the row under processing now.
// The mark goes with the engine's state (a run on, the item under processing): the table remembers the row
// it showed the mark on, so that the row loses it as the next item starts or, at the end, as the engine
// tells of the finished run or (a run that ended with a failure) at the first poll after it.
// Binding to an engine empties the table first, then puts the header row in.
//
// Clicks: plain 161 then 158 (the item becomes the anchor); command 157; shift 161 then 158 for every item
// from the anchor to the clicked one. The header row takes no click.
//
// Drops: an editor's region ("RgeD", only as a token of this process) or its selection ("SSeD") add an
// item of that range (the whole file without one) through 155; the documents of the document list
// ("TpAD") and files from the desktop ("hfs ") go to the application as command 1663 (opened as hidden
// editor documents and added at the drop line, the next one below it); a file that must be converted asks
// first and is converted (12220), never added. Every drag movement sends 148 with the drop line.
//
// Texts: the header from string list 6172 (the English names without it), the cells from the engine's
// getters (UTF-8, bytes that are not read as Mac Roman), each on one line cut in the middle. Main thread.
#pragma once

#include "Core/Display/CTimeDisplayer.h"
#include "Files/Files.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Tables/CXTableDropLine.h"
#include "GUI/Toolkit/Tables/CXTableView.h"
#include "Toolbox/QuickDraw.h"

class CAudioSelection;
class CBatchProcessor;
class CBatchProcessorItem;

// The record of application command 1663: a file opened as a hidden editor document and added to the
// batch at the position (outside 1 .. the item count: the end); the item made comes back in the last field.
struct BatchProcessorFileAddPrms {
  SInt32 mPosition = -1;
  FSRef* mFile = nullptr;
  CAudioSelection* mSelection = nullptr;  // always null: the whole file
  CBatchProcessorItem* mItem = nullptr;   // out
};

class CXBatchProcessorGUI : public CAudioGeneratorGUI, public CTimeDisplayer, public CXTableView {
public:
  enum : OSType { kKind = 'bprG' };
  enum : TableIndexT {
    kProcessingColumn = 1,
    kIDColumn = 2,
    kNameColumn = 3,
    kFormatColumn = 4,
    kRateColumn = 5,
    kBitsColumn = 6,
    kChannelsColumn = 7,
    kLengthColumn = 8,
    kFromColumn = 9,
    kToColumn = 10,
    kPathColumn = 11,
    kColumnCount = 11
  };
  static constexpr float kColumnWidths[kColumnCount] = {15, 32, 180, 50, 65, 40, 60, 78, 78, 78, 400};
  static constexpr TableIndexT kHeaderRow = 1;
  static constexpr TableIndexT kNoLine = CXTableDropLine::kNone;
  static constexpr UInt16 kRowHeight = 16;
  static constexpr UInt16 kDefaultColumnWidth = 20;
  static constexpr SInt16 kProcessingIconID = 500;
  static constexpr SInt32 kHeaderStrings = 6172;

  explicit CXBatchProcessorGUI(HIViewRef inView);
  ~CXBatchProcessorGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXBatchProcessorGUI** outObject,
                       HIViewRef inPlaceholder);
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

  CBatchProcessor* GetBatchProcessor() const;

  // --- The engine's protocol ---
  // A table already bound and holding rows is emptied, header included.
  SInt16 SetupSetManager(CManager* inManager) override;
  // The header row, then a redraw.
  SInt16 SetManagerSelf() override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 SetDisplayModeSelf() override;
  // The processing mark follows the engine's state (a run that ended with a failure tells nothing).
  void DoTimePoll(EventRecord* inEvent) override;
  // The row the mark shows on (0: none), as the table last redrew it.
  TableIndexT GetMarkedRow() const { return mMarkedRow; }

  // --- Rows ---
  // One row holding the item's place below row "position" (below 1 or past the row count: the last row).
  virtual SInt32 DoAddTrackRow(SInt32 inPosition, SInt32 inID);
  // Row index + 1 removed; 2397 for an index outside the item rows.
  virtual SInt32 DoRemoveTrackRow(SInt16 inIndex);
  virtual SInt32 DoMoveTrackToPosition(SInt16 inIndex, UInt32 inPosition);
  // Row - 1 for an item row (0 for the header, a row past the rows or past the engine's items).
  virtual SInt32 RowIndexToTrackID(TableIndexT inRow);
  // Index + 1, held to the row count.
  virtual TableIndexT TrackPlayOrderToRowIndex(SInt32 inIndex);

  // --- Clicks ---
  SInt32 ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) override;
  virtual SInt32 DoDoubleClick(const STableCell& inCell, TCarbonEvent& inEvent);
  virtual SInt32 HandleTrackNameDLG(SInt32 inID, CGPoint inWhere);
  SInt32 GetSelectionAnchor() const { return mAnchor; }

  // --- Drawing ---
  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override;
  virtual SInt32 DrawCellBackground(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect,
                                    Boolean inSelected);
  // One line cut in the middle, inset 8 pixels from the left; the bytes UTF-8, else Mac Roman.
  virtual SInt32 DrawTrackText(CGContextRef inContext, const unsigned char* inText, const Rect& inLocalRect,
                               Boolean inSelected, Boolean inHeader);
  // The time in the display mode (empty for a rate of 0 or -1), inset 4 pixels.
  virtual SInt32 DrawTrackTimeValue(CGContextRef inContext, UInt32 inFrames, float inRate, const Rect& inLocalRect,
                                    Boolean inSelected);
  // The colour icon in an 11-pixel square, centred across, one pixel below the middle.
  virtual SInt32 DrawTrackIcon(CGContextRef inContext, SInt16 inIconID, const Rect& inLocalRect);
  bool CellsAreOpaque() const override { return true; }
  // The header text of a column: item of string list 6172, or the English name; empty for column 1.
  static std::string HeaderText(TableIndexT inColumn);
  // A place with three digits at least: 7 "007".
  static std::string FormatID(SInt32 inID);

  // --- Drags and drops ---
  bool DragEnter(DragRef inDrag) override;
  bool DragWithin(DragRef inDrag) override;
  bool DragLeave(DragRef inDrag) override;
  Boolean ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) override;
  // -10245 without an engine; the result of the last 1663 sent, -1857 when none was.
  SInt32 ReceiveDragItem(DragRef inDrag, DragItemRef inItem) override;
  void DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag) override;
  // (y - 1) / 16 of the image's y, held to 1 .. the row count.
  virtual SInt32 GetDividingLineGivenPoint(const CGPoint& inLocalPoint, TableIndexT& outLine);
  TableIndexT GetDividingLine() const { return mDropLine.Line(); }
  TableIndexT GetRowCount() const { return mRows; }

private:
  SInt16 SendCommand(SInt32 inCommand, void* ioParam, const char* inOperation);
  // The row of the item under processing during a run, else 0.
  TableIndexT ProcessedRow() const;
  // The whole table drawn again: the mark shows where the engine's state puts it.
  void RedrawAll();
  // The mark's cells of the row that showed it and of the processed row drawn again, when they differ.
  void FollowProcessedItem();
  void SelectRange(SInt32 inFrom, SInt32 inTo);
  void DrawItemCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect, CBatchProcessor& inEngine);
  SInt32 ReceivePlayerRegion(DragRef inDrag, DragItemRef inItem, SInt32 inPosition);
  SInt32 ReceiveSelection(DragRef inDrag, DragItemRef inItem, SInt32 inPosition);
  // Each 1663 sent counts in ioSent; its result is the answer.
  SInt32 ReceiveDocuments(DragRef inDrag, DragItemRef inItem, SInt32 inPosition, SInt32& ioResult, bool& ioSent);
  SInt32 ReceiveFile(DragRef inDrag, DragItemRef inItem, SInt32 inPosition, SInt32& ioResult, bool& ioSent);
  static SInt32 SendFileAdd(FSRef& inFile, SInt32 inPosition);

  CXTableDropLine mDropLine;  // kept past the leave: the drop's items land from it one after the other
  SInt32 mAnchor = 1;
  TableIndexT mMarkedRow = 0;
  CIconHandle mIcon = nullptr;
};
