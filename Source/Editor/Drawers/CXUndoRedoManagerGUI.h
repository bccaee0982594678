// The table of the undo-history drawer ('urMG'): a view of a document's undo history in the manager
// protocol. Row 1 is "Start", the state before the first step; rows 2 to n + 1 are the steps 1 to n,
// each with its number, its name and the time it was made. The row of the step the document is at
// carries the icon 10320; a click marks a row, a double click takes the document to that step in one go,
// and the drawer's buttons (value messages 1251 to 1254) undo, redo, go to the marked step and clear the
// history. Rows are added and removed only as the history broadcasts its commands (5201 to 5206), so
// they always mirror it. Refused commands show the alert of string list 12016 (item 4, 5 for a redo).
// Main thread.
#pragma once

#include "Core/Objects/CManagerGUI.h"
#include "GUI/Toolkit/Tables/CXTableView.h"
#include "System/DateTime.h"
#include "Toolbox/QuickDraw.h"

class CUndoRedoAction;
class CUndoRedoManager;

class CXUndoRedoManagerGUI : public CXTableView, public CManagerGUI {
public:
  enum : OSType { kKind = 'urMG' };
  enum : SInt32 {
    kUndoButton = 1251,
    kRedoButton = 1252,
    kGoToMarkedButton = 1253,
    kClearButton = 1254,
  };
  enum : SInt16 { kCurrentStepIconID = 10320, kStartNameListID = 6187, kRefusalListID = 12016 };
  enum : SInt16 { kUndoRefusedItem = 4, kRedoRefusedItem = 5 };
  static constexpr UInt16 kColumnWidth = 264;
  static constexpr UInt16 kRowHeight = 16;

  // One row: the step's index (0 for "Start"), its name and when it was made.
  struct Row {
    UInt32 actionIndex = 0;
    Str255 name = {0};
    DateTimeRec dateTime{};
  };

  explicit CXUndoRedoManagerGUI(HIViewRef inView);
  // Disposes of the icon; the manager-GUI base leaves the history.
  ~CXUndoRedoManagerGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }

  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The buttons' value messages; any other goes to the time-poll receiver base.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // Empties the table when it already lists a history.
  SInt16 SetupSetManager(CManager* inManager) override;
  // Adds the "Start" row (item 1 of list 6187 when present) with the present time; a failure empties the
  // table again, is shown and returned.
  SInt16 SetManagerSelf() override;

  // The row of the step the history is at now, scrolled into view; failures are shown, the table left as
  // they left it.
  virtual void AddActionRow(const CUndoRedoAction* inAction);
  // Table row index + 1 goes; a mark on it returns to "Start".
  virtual void RemoveActionRow(UInt32 inIndex);
  void RemoveAllRows(Boolean inRefresh) override;

  SInt32 ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) override;
  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override;
  virtual void DrawCellBackground(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect,
                                  Boolean inMarked);

  // The row's record; false when the table holds none of the record's size there.
  bool GetRow(TableIndexT inRow, Row& outRow) const;
  UInt32 GetMarkedIndex() const { return mMarkedIndex; }
  CUndoRedoManager* GetUndoRedoManager() const;

  // The clock text of a time: the hour without a leading zero, minutes and seconds with two digits.
  static void FormatTime(const DateTimeRec& inTime, char (&outText)[24]);

  // The table's look: one column, 16-px rows, the grey background, steps of one pixel.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

private:
  // The command through the history's DoCommand; a refusal shown with the item and returned.
  SInt16 SendCommand(SInt32 inCommand, void* inParam, SInt16 inRefusalItem);
  void AppendRow(const Row& inRow);
  void LoadIcon();

  UInt32 mMarkedIndex = 0;
  CIconHandle mIcon = nullptr;
};
