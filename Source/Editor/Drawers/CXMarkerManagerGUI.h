// The marker drawer's table ('mkmG'): an outline of the markers, the selection, the loop and the regions
// of an editor's player (a CAudioFilePlayer), with their names, times and locks. It is a view of the
// player in the manager protocol: rows change only as the player broadcasts the commands it carried out,
// and every click, double click, dialog and button only sends the player a command under the table's ID
// (broadcast, the sender included).
//
// Rows by wide-open index (levels from 0): 1 "Main" with 2 the playback position and 3 the edit marker;
// 4 "Selection" with 5 its start and 6 its end; 7 "Loop" with 8 its start and 9 its end; 10 "Generic
// Markers" with one row per generic marker from 11, in frame order (equal frames in the order added); the
// "Audio Regions" group at row H (11 + the generic markers) and after it one row per region, each with a
// start and an end row below it. Every row stores one pointer in each of its cells: the marker or region it
// shows (a region's three rows the same region), null for the groups and the selection's rows. The table
// holds one reference on each marker and region it stores (one per region) and drops it as the row goes.
//
// Columns: the disclosure triangle (24 px), the name (140), the time (80) and the lock (16); rows 16 px.
// Times follow the program's time display mode; a rate of 0 shows "0". Names are drawn as plain text, a
// name that is not UTF-8 read as Mac OS Roman.
//
// Failures of the row operations are shown in an error alert with their code and leave the table as they
// left it; dialog and click failures go to the debug trace only. Main thread.
#pragma once

#include "Core/Display/CTimeDisplayer.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Tables/CXHierarchyTable.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/QuickDraw.h"

class CAudioFilePlayer;
class CAudioMarker;
class CAudioRegion;

class CXMarkerManagerGUI : public CAudioGeneratorGUI, public CTimeDisplayer, public CXHierarchyTable {
public:
  enum : OSType { kKind = 'mkmG' };
  enum : SInt32 {
    kAddMarkerButton = 1251,
    kRemoveMarkersButton = 1252,
    kAddRegionButton = 1253,
    kRemoveRegionButton = 1254,
  };
  // The rows before the generic markers, by wide-open index.
  enum : TableIndexT {
    kMainRow = 1,
    kPlaybackRow = 2,
    kEditRow = 3,
    kSelectionRow = 4,
    kSelectionStartRow = 5,
    kSelectionEndRow = 6,
    kLoopRow = 7,
    kLoopStartRow = 8,
    kLoopEndRow = 9,
    kGenericGroupRow = 10,
    kFirstGenericRow = 11,
  };
  enum : TableIndexT { kTriangleColumn = 1, kNameColumn = 2, kTimeColumn = 3, kLockColumn = 4 };
  // Which point of a region a position dialog edits.
  enum : SInt16 { kRegionLength = 1, kRegionStart = 2, kRegionEnd = 3 };
  enum : SInt16 { kMarkerTextsListID = 6190, kRegionTextsListID = 6192 };
  static constexpr float kColumnWidths[4] = {24, 140, 80, 16};
  static constexpr UInt16 kRowHeight = 16;
  static constexpr float kNameDialogWidth = 140;

  explicit CXMarkerManagerGUI(HIViewRef inView);
  // Releases the lock images and every reference the rows hold.
  ~CXMarkerManagerGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXMarkerManagerGUI** outObject,
                       HIViewRef inPlaceholder);
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }

  // --- The player's protocol ---
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The buttons' value messages 1251 to 1254; any other goes to the time-poll receiver base.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // Empties the table when it already lists a player.
  SInt16 SetupSetManager(CManager* inManager) override;
  // Builds the rows from the player; a failure empties the table again, is traced and returned.
  SInt16 SetManagerSelf() override;
  // The player went: the rows go with their references.
  SInt16 DetachManagerSelf() override;
  // The whole table redrawn in the new mode.
  SInt16 SetDisplayModeSelf() override;

  // --- Rows ---
  virtual void AddGenericMarkerRow(CAudioMarker* inMarker);
  // All 32 bits of the ID compared.
  virtual void RemoveGenericMarkerRow(SInt32 inMarkerID);
  virtual void RemoveSelectedMarkerRows();
  virtual void UpdateGenericMarkerRow(CAudioMarker* inMarker);
  virtual void AddRegionRow(CAudioRegion* inRegion);
  virtual void RemoveRegionRow(SInt16 inRegionID);
  virtual void RemoveSelectedRegionRow();
  virtual void MoveRegionToPosition(SInt16 inRegionID, UInt32 inPlayOrder);
  virtual void DisposeAllMarkersRef();
  void RemoveAllRows(Boolean inRefresh) override;

  // The stored marker of a row before H (null for the groups, the selection's rows and rows from H on),
  // the stored region of a row after H.
  CAudioMarker* GetAudioMarkerRef(TableIndexT inWideOpenRow) const;
  CAudioRegion* GetAudioRegionRef(TableIndexT inWideOpenRow) const;
  // H, the "Audio Regions" row.
  TableIndexT GetRegionsGroupRow() const { return mRegionsRow; }
  CAudioFilePlayer* GetAudioFilePlayer() const;

  // --- Clicks, dialogs and drops ---
  // Column 1 only: the triangle's box from (2, 2) to (18, 14) of the cell; an empty rectangle elsewhere.
  void CalcCellFlagRect(const STableCell& inCell, Rect& outRect) override;
  SInt32 ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) override;
  virtual void DoDoubleClick(const STableCell& inCell, TCarbonEvent& inEvent);
  virtual SInt32 DoOneClickOnMarkerRow(const STableCell& inCell, TCarbonEvent& inEvent);
  virtual SInt32 DoOneClickOnRegionRow(const STableCell& inCell, TCarbonEvent& inEvent);
  virtual void ApplyForeAndBackColors();
  virtual SInt32 HandleMarkerNameDLG(CAudioMarker* inMarker, CGPoint inWhere);
  virtual SInt32 HandleMarkerPositionDLG(CAudioMarker* inMarker, CGPoint inWhere);
  virtual SInt32 HandleSelectionPositionDLG(TableIndexT inRow, CGPoint inWhere);
  virtual SInt32 HandleLoopLengthDLG(CGPoint inWhere);
  virtual SInt32 HandleRegionNameDLG(CAudioRegion* inRegion, CGPoint inWhere);
  virtual SInt32 HandleRegionPositionDLG(CAudioRegion* inRegion, SInt16 inWhich, CGPoint inWhere);
  // The frame dialog in the table's time mode: 1 when confirmed (the frames replaced, held in 0 .. the
  // file's length), else 0.
  virtual UInt8 HandleMarkerPositionDLG(UInt32& ioFrames, CGPoint inWhere);

  virtual void EnterDropArea(DragRef inDrag, Boolean inDragHasLeftSender);
  virtual void LeaveDropArea(DragRef inDrag);
  virtual void InsideDropArea(DragRef inDrag);
  // Items of the flavours "RgeD" and "SSeD"; a drop of them changes nothing.
  Boolean ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) override;
  SInt32 ReceiveDragItem(DragRef inDrag, DragItemRef inItem) override;
  void DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag) override;

  // --- Drawing ---
  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override;
  // Every cell is filled with its row's colour (one that cannot be read with the table's background).
  bool CellsAreOpaque() const override { return true; }
  virtual void DrawCellBackground(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                  Boolean inSelected, Boolean inFirstVisible);
  virtual void DrawMarkerNameCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                  CAudioMarker* inMarker);
  virtual void DrawMarkerTimeCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                  CAudioMarker* inMarker);
  virtual void DrawMarkerStatusCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                    CAudioMarker* inMarker);
  virtual void DrawRegionNameCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                  CAudioRegion* inRegion);
  virtual void DrawRegionTimeCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                  CAudioRegion* inRegion);
  virtual void DrawRegionStatusCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                    CAudioRegion* inRegion);
  virtual void DrawTimeValue(CGContextRef inContext, UInt32 inFrames, const Rect& inLocalRect);
  virtual void DrawLeftBorderCell(CGContextRef inContext, const Rect& inLocalRect);
  // The text of a time in the table's mode (what DrawTimeValue shows).
  void FormatTimeValue(UInt32 inFrames, Str255 outText) const;

  // The table's look: four columns, 16-px rows, the grey background, steps of one pixel.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

protected:
  // The cell of a wide-open row redrawn when the row shows (none in a collapsed group).
  virtual void RefreshRowCell(TableIndexT inWideOpenRow, TableIndexT inColumn);
  // Every row.
  virtual void RefreshTable();

private:
  // The command to the player under the table's ID, broadcast to every GUI, the table included.
  SInt16 SendCommand(SInt32 inCommand, void* ioParam);
  SInt16 SendRegionCommand(SInt32 inCommand, const CAudioRegion* inRegion);
  SInt16 SendMarkerStatus(SInt32 inCommand, CAudioMarker* inMarker, UInt8 inFlag);
  // The pointer a row stores; false when the row holds none of a pointer's size.
  bool GetStoredPointer(TableIndexT inWideOpenRow, void*& outPointer) const;
  // The rows of the standing groups with their references; throws.
  void InsertStandingRows(CAudioFilePlayer* inPlayer);
  // Where a marker at the frame goes among the generic rows, the row skipped left out: the row it goes
  // after (kGenericGroupRow when first).
  TableIndexT GenericRowAfterWhich(UInt32 inFrame, TableIndexT inSkipped) const;
  // A generic row with the marker placed after the row (kGenericGroupRow: as the first child), taking a
  // reference when asked; a row that cannot be made drops the marker's reference and throws.
  TableIndexT InsertGenericRow(CAudioMarker* inMarker, TableIndexT inAfter, bool inTakeReference);
  // The generic row of the marker ID (all 32 bits); 0 for none.
  TableIndexT FindGenericRow(SInt32 inMarkerID) const;
  // A last region row with its reference and its start and end rows; throws, nothing left, on a refusal.
  TableIndexT InsertRegionRow(CAudioRegion* inRegion);
  void InsertRegionChildren(TableIndexT inRegionRow, CAudioRegion* inRegion);
  // The region row after this one (past the last: the row count + 1).
  TableIndexT NextRegionRow(TableIndexT inRegionRow) const;
  // The region row with its two rows, its reference dropped.
  void RemoveRegionAt(TableIndexT inRegionRow);
  void LoadLockImages();
  // A Str255 of item N of the list, or the built-in text.
  static void ListText(SInt16 inListID, SInt16 inItem, const char* inDefault, Str255 outText);
  void DrawName(CGContextRef inContext, const Rect& inLocalRect, ConstStr255Param inName, float inIndent);
  void DrawLock(CGContextRef inContext, const Rect& inLocalRect, Boolean inClosed);
  // The dialog's point: the event's mouse location in global coordinates.
  CGPoint DialogPoint(TCarbonEvent& inEvent);

  TableIndexT mRegionsRow = kFirstGenericRow;
  CGImageRef mClosedLock = nullptr;
  CGImageRef mOpenLock = nullptr;
};
