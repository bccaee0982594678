// The list of the document manager's drawer ('agmG'): an outline table that is a GUI of the document
// manager. A group row (level 0, no document) per document type present, each document's row (level 1)
// appended under its type's group as the manager announces it (its commands 501 to 506, 508, 509 and
// 514) and removed when it goes away (532), the group with its last document. A document already listed
// gets no second row, so that no row outlives its document. Rows are wide-open indices from 1.
//
// Each row's first cell holds its record (the document, a selected flag): the selection lives there, and
// group rows are never selected. A plain click selects the row and makes it the anchor, Shift selects
// from the anchor to the row, Command toggles the row; a double click brings the document to the front.
// The drawer's buttons (value messages 2000 to 2006) open files, remove the selected documents or all of
// them after confirmation, ask for the front file's information, and show or hide the selected ones.
// Drawn with the drawers' colours: teal groups with their type, grey rows, "* " before a modified
// document's name.
//
// Drops: an item naming a regular file that the audio file factory reads opens it as an editor document
// whose window is not shown (command 501 from the list, every GUI told, so that its row comes); one it can
// only import asks before it is converted (12220). Folders, FIFOs, missing files and files of other kinds
// are refused. A handled item answers -1857 (not accepted: the drag's source keeps its file), a file that
// cannot be opened the open's code. The list is its own drags' send procedure (the promised AIFF file).
// Main thread only.
#pragma once

#include <vector>

#include "Core/Objects/CManagerGUI.h"
#include "GUI/Toolkit/Tables/CXHierarchyTable.h"

class CAudioGeneratorDoc;
class CAudioGeneratorManager;
class CAudioGeneratorDocArray;

enum : OSType { kCXAudioGeneratorMgrGUIKind = 'agmG' };
enum : SInt32 {
  kCXAGMOpenFilesMsg = 2000,
  kCXAGMCloseCurrentMsg = 2001,
  kCXAGMFileInfoMsg = 2002,
  kCXAGMRemoveSelectedMsg = 2003,
  kCXAGMRemoveAllMsg = 2004,
  kCXAGMShowSelectedMsg = 2005,
  kCXAGMHideSelectedMsg = 2006,
  kCXAGMHideAllMsg = 2007,
};

class CXAudioGeneratorMgrGUI : public CManagerGUI, public CXHierarchyTable {
public:
  struct Row {
    CAudioGeneratorDoc* document = nullptr;  // null for a group row
    UInt8 selected = 0;
  };
  static constexpr UInt16 kFlagColumnWidth = 24;
  static constexpr UInt16 kNameColumnWidth = 310;
  static constexpr UInt16 kRowHeight = 16;

  explicit CXAudioGeneratorMgrGUI(HIViewRef inView);
  ~CXAudioGeneratorMgrGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXAudioGeneratorMgrGUIKind, kCXAudioGeneratorMgrGUIKind}; }
  // Two columns (24 and 310), 16-px rows, a record per cell, the grey background, steps of one pixel.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

  // The rows. Failures are shown with the operation's name.
  virtual void AddDocumentRow(CAudioGeneratorDoc* inDocument);
  virtual void RemoveDocumentRow(CAudioGeneratorDoc* inDocument);
  // The group row of the type, 0 when there is none.
  virtual TableIndexT FindRootRowByType(UInt16 inType) const;
  void RemoveAllRows(Boolean inRefresh) override;
  // The row's document (null for a group or past the end) and, when asked and there is one, its flag.
  CAudioGeneratorDoc* GetAudioGeneratorDocRef(TableIndexT inRow, UInt8* outSelected) const;
  // The first row of the document, 0 when it has none.
  TableIndexT FindDocumentRow(const CAudioGeneratorDoc* inDocument) const;

  // The selection: 2397 past the end, 2396 for a cell without a record; a change redraws.
  virtual UInt32 GetItemsCount() const;
  virtual Boolean IsThereASelectedCell(TableIndexT* outRow) const;
  virtual Boolean IsCellSelected(TableIndexT inRow) const;
  virtual SInt32 ToggleSelection(TableIndexT inRow);
  virtual SInt32 SelectCell(TableIndexT inRow);
  virtual SInt32 UnselectCell(TableIndexT inRow);
  void SelectAllCells() override;
  void UnselectAllCells() override;
  using CXHierarchyTable::SelectCell;
  using CXHierarchyTable::UnselectCell;
  // The click's selection by its modifiers (Shift: from the anchor; Command: toggle; else the anchor).
  virtual void SelectByClick(TableIndexT inRow, UInt32 inModifiers);
  Boolean ClickSelect(const STableCell& inCell, TCarbonEvent& inEvent) override;
  SInt32 ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) override;
  virtual void DoDoubleClick(const STableCell& inCell);
  TableIndexT GetAnchorRow() const { return mAnchorRow; }

  // The documents of the selected rows (row 0) or of the row alone. "nilP" without a list.
  virtual SInt32 PrepareSelectedDocArray(CAudioGeneratorDocArray* outDocuments, TableIndexT inRow) const;
  // Closes the selected documents one by one through the manager (531), asking as the flag says.
  virtual SInt32 DoRemoveSelectedDocuments(UInt8 inAsk);
  // 2399 when no row is selected; "nilP" without a manager.
  virtual SInt32 DoRemoveFirstSelectedDocument(UInt8 inAsk);
  // 526 or 528 for each selected document; the last result. "nilP" without a manager.
  virtual SInt32 DoShowHideSelectedDocuments(UInt8 inShow);

  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 SetupSetManager(CManager* inManager) override;
  SInt16 SetManagerSelf() override;

  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override;
  // Each cell fills its box.
  bool CellsAreOpaque() const override { return true; }

  Boolean ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) override;
  SInt32 ReceiveDragItem(DragRef inDrag, DragItemRef inItem) override;
  // The promised AIFF file of a drag of documents ("TpSD"): a copy of the first dragged editor document's
  // AIFF file as saved, under a fresh name in the program's private temporary folder, named as the flavour's
  // 'hfs ' record; the document's own file is only read. Throws for another flavour, a drag without live
  // documents or without an editor document of an AIFF file, and a copy that fails (removed again).
  void DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag) override;

  CAudioGeneratorManager* GetAudioGeneratorManager() const;

private:
  bool GetRow(TableIndexT inRow, Row& outRow) const;
  SInt32 SetSelected(TableIndexT inRow, int inHow);  // 1 select, 0 unselect, -1 toggle
  void RemoveSelectedAfterAsking();
  void RemoveAllAfterAsking();

  TableIndexT mAnchorRow = 1;
};
