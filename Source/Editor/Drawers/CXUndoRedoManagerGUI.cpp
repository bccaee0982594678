/*
 * Lists an undo history as a one-column table and turns clicks and button messages into commands
 * for it. Commands leave through SendCommand to the manager's DoCommand; rows change when the
 * history broadcasts back to ListenFromManager, so clicks and buttons do not edit rows themselves.
 * Table row r stands for step r - 1, and the click, scroll, removal and drawing code all convert
 * with that offset. SetupSetManager clears old rows so that SetManagerSelf can put the starting
 * row first.
 */
#include "Editor/Drawers/CXUndoRedoManagerGUI.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Drawers/CXDrawerCells.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/HITheme.h"

namespace {

// The three text boxes of a row, from the cell's left edge.
struct TextBox {
  float left;
  float right;
};
// The three boxes abut, and the last one ends at 264, which is kColumnWidth: a new column width
// needs new edges here.
constexpr TextBox kIndexBox{20, 45};
constexpr TextBox kNameBox{45, 212};
constexpr TextBox kTimeBox{212, 264};

// The icon's 8 x 8 box, from the cell's top-left corner.
constexpr SInt16 kIconLeft = 6;
constexpr SInt16 kIconTop = 4;
// In a 16-pixel row, 4 above and 8 of icon leave 4 below; across, the icon ends at 14, clear of
// the index box at 20.
constexpr SInt16 kIconSize = 8;

// A Pascal string keeps its length in byte 0, so at most 255 bytes of text fit. Longer text is
// cut, and no closing zero is written.
void PString(Str255 outText, const char* inText) {
  const size_t length = std::min<size_t>(std::strlen(inText), 255);
  outText[0] = static_cast<unsigned char>(length);
  std::memcpy(outText + 1, inText, length);
}

// Takes the sides from the box and the height from the cell: in a cell whose left edge is 10, the
// name box starts at 55 and is 167 wide.
HIRect BoxOf(const Rect& inCell, const TextBox& inBox) {
  return CGRectMake(inCell.left + inBox.left, inCell.top, inBox.right - inBox.left, inCell.bottom - inCell.top);
}

}  // namespace

CXUndoRedoManagerGUI::CXUndoRedoManagerGUI(HIViewRef inView) : CXTableView(inView) { LoadIcon(); }

CXUndoRedoManagerGUI::~CXUndoRedoManagerGUI() {
  if (mIcon != nullptr) DisposeCIcon(mIcon);
}

CFStringRef CXUndoRedoManagerGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXUndoRedoManagerGUI");
  return sID;
}

OSStatus CXUndoRedoManagerGUI::RegisterClass() { return RegisterViewClass<CXUndoRedoManagerGUI>(GetClassID()); }

void CXUndoRedoManagerGUI::LoadIcon() {
  // Does nothing once the icon is held, so DrawCell can call it on each pass: a load that failed
  // is tried again there.
  if (mIcon == nullptr) mIcon = GetCIcon(kCurrentStepIconID);
}

SInt32 CXUndoRedoManagerGUI::FinishCreate(ControlRef inPlaceholder) {
  // A failed step leaves as an exception; noErr is the only value returned.
  ThrowIfOSStatus_(CXTableView::FinishCreate(inPlaceholder));
  SetBackColor(&kCXDrawerBackColor);
  SetTableGeometry(new CXTableMonoGeometry(this, kColumnWidth, kRowHeight));
  // Each cell holds one whole Row, the same size that AppendRow and GetRow pass.
  ThrowIfOSStatus_(SetTableStorage(new CXTableArrayStorage(this, sizeof(Row))));
  ThrowIfOSStatus_(InsertCols(1, 0, nullptr, 0, false));
  SetScrollUnit(1, 1);
  return noErr;
}

CUndoRedoManager* CXUndoRedoManagerGUI::GetUndoRedoManager() const {
  // Null when no manager is bound and also when the bound one is of another type, so callers test
  // the result.
  return dynamic_cast<CUndoRedoManager*>(GetManager());
}

bool CXUndoRedoManagerGUI::GetRow(TableIndexT inRow, Row& outRow) const {
  if (!IsValidRow(inRow)) return false;
  UInt32 size = sizeof(Row);
  GetCellData(STableCell(inRow, 1), &outRow, size);
  // A cell that does not hold a full record gives false; outRow is to be used only on true.
  return size == sizeof(Row);
}

void CXUndoRedoManagerGUI::FormatTime(const DateTimeRec& inTime, char (&outText)[24]) {
  // Hour 9, minute 5, second 7 gives 9:05:07. The array reference keeps sizeof at the buffer's 24
  // bytes rather than a pointer's size.
  std::snprintf(outText, sizeof(outText), "%d:%02d:%02d", inTime.hour, inTime.minute, inTime.second);
}

// --- The history's protocol ---

SInt16 CXUndoRedoManagerGUI::SetupSetManager(CManager* inManager) {
  // Old rows and the mark go before the base class takes the new manager; left in place, they
  // would pass for steps of the new history.
  if (GetManager() != nullptr && mRows > 0) RemoveAllRows(true);
  return CManagerGUI::SetupSetManager(inManager);
}

SInt16 CXUndoRedoManagerGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return noErr;
  const SInt32 result = CXReportFailures("CXUndoRedoManagerGUI::SetManagerSelf", [&]() -> SInt32 {
    // The default actionIndex of 0 makes this the state before step 1. It has to be the first row
    // appended, since clicks and removals take row r as step r - 1.
    Row start;
    // A missing list or item leaves an empty string, so a length byte of 0 selects the built-in
    // name.
    GetIndString(start.name, kStartNameListID, 1);
    if (start.name[0] == 0) PString(start.name, "Start");
    GetTime(&start.dateTime);
    AppendRow(start);
    Invalidate();
    return noErr;
  });
  if (result != noErr) {
    RemoveAllRows(true);
    Str255 message;
    PString(message, "CXUndoRedoManagerGUI::SetManager FAILED");
    DoError(message, result, false);
  }
  return CXFitCode16(result, kResultSetUpFailed);
}

void CXUndoRedoManagerGUI::AppendRow(const Row& inRow) {
  // Inserting after row mRows puts the record at the end. A failure throws, so callers run this
  // inside CXReportFailures.
  ThrowIfOSStatus_(InsertRows(1, mRows, &inRow, sizeof(Row), false));
}

void CXUndoRedoManagerGUI::AddActionRow(const CUndoRedoAction* inAction) {
  const SInt32 result = CXReportFailures("CXUndoRedoManagerGUI::AddActionRow", [&]() -> SInt32 {
    ThrowIfNil_(inAction);
    CUndoRedoManager* manager = GetUndoRedoManager();
    ThrowIfNil_(manager);
    Row row;
    // The number comes from the history, not from the action, so it is right only if the history
    // already stands at the new step when it broadcasts.
    row.actionIndex = manager->GetCurrentActionIndex();
    // Copies the length byte and the text: a 5-character name takes 6 bytes, and the longest, 256,
    // just fills the Str255.
    std::memcpy(row.name, inAction->GetUndoName(), size_t(inAction->GetUndoName()[0]) + 1);
    inAction->GetDateTime(&row.dateTime);
    AppendRow(row);
    // mRows already counts the new row here, so it names that row.
    ScrollCellIntoFrame(STableCell(mRows, 1));
    Invalidate();
    return noErr;
  });
  if (result != noErr) {
    Str255 message;
    PString(message, "The undo history could not list the last change.");
    DoError(message, result, false);
  }
}

void CXUndoRedoManagerGUI::RemoveActionRow(UInt32 inIndex) {
  const SInt32 result = CXReportFailures("CXUndoRedoManagerGUI::RemoveActionRow", [&]() -> SInt32 {
    if (mMarkedIndex == inIndex) mMarkedIndex = 0;
    // Index + 1 held in 64 bits: an index of the last 32-bit value names no row rather than row 0.
    const UInt64 row = UInt64(inIndex) + 1;
    // Step 3 is removed as row 4. An index past the end of the table is passed over without an
    // error.
    if (row <= mRows) RemoveRows(1, static_cast<TableIndexT>(row), false);
    Invalidate();
    return noErr;
  });
  if (result != noErr) {
    Str255 message;
    PString(message, "The undo history could not remove a change from its list.");
    DoError(message, result, false);
  }
}

void CXUndoRedoManagerGUI::RemoveAllRows(Boolean inRefresh) {
  // The mark is a step index kept apart from the rows, so it must be reset by hand when they go.
  mMarkedIndex = 0;
  CXTableView::RemoveAllRows(inRefresh);
}

SInt16 CXUndoRedoManagerGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  CUndoRedoManager* manager = GetUndoRedoManager();
  switch (inMessage) {
    case kUndoRedoCmd_Undo:
    case kUndoRedoCmd_Redo:
    case kUndoRedoCmd_MultiLevel:
      // Undo and redo leave the rows in place; only the current step moves. Step n is in row n +
      // 1, and the redraw puts the icon there.
      if (manager != nullptr) ScrollCellIntoFrame(STableCell(manager->GetCurrentActionIndex() + 1, 1));
      Invalidate();
      return noErr;
    case kUndoRedoCmd_Clear:
      if (mRows > 1) {
        if (mMarkedIndex != 0) mMarkedIndex = 0;
        // Row 1 stays and the rest goes from row 2 on: with 6 rows, 5 are removed.
        RemoveRows(mRows - 1, 2, false);
        Invalidate();
      }
      return noErr;
    case kUndoRedoCmd_AddAction: {
      // The type behind inParam depends on the message: a record here, a UInt32 index for a
      // removal. A null parameter is ignored in both cases.
      const auto* record = static_cast<const UndoRedoActionRecord*>(inParam);
      if (record != nullptr) AddActionRow(record->action);
      return noErr;
    }
    case kUndoRedoCmd_RemoveAction:
      if (inParam != nullptr) RemoveActionRow(*static_cast<const UInt32*>(inParam));
      return noErr;
    default:
      return CManagerGUI::ListenFromManager(inMessage, inParam);
  }
}

// --- Clicks and buttons ---

SInt16 CXUndoRedoManagerGUI::SendCommand(SInt32 inCommand, void* inParam, SInt16 inRefusalItem) {
  CManager* manager = GetManager();
  const SInt16 result = manager == nullptr ? SInt16(kResultMissingObject) : manager->DoCommand(inCommand, inParam);
  // kResultDoneNotifyGUIs counts as success and is returned as noErr. A missing manager takes the
  // refusal path with its alert.
  if (result != noErr && result != kResultDoneNotifyGUIs) {
    DoErrorByID(kRefusalListID, inRefusalItem, result, false);
    return result;
  }
  return noErr;
}

SInt32 CXUndoRedoManagerGUI::ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) {
  if (!IsValidRow(inCell.row)) return noErr;
  const UInt32 target = inCell.row - 1;
  if (GetClickCount(inEvent) >= 2) {
    CUndoRedoManager* manager = GetUndoRedoManager();
    // A double click on the step the history is already at sends nothing. With no history the test
    // is skipped, and SendCommand shows the refusal.
    if (manager != nullptr && target == manager->GetCurrentActionIndex()) return noErr;
    UInt32 param = target;
    SendCommand(kUndoRedoCmd_MultiLevel, &param, kUndoRefusedItem);
    return noErr;
  }
  if (target != mMarkedIndex) {
    mMarkedIndex = target;
    Invalidate();
  }
  return noErr;
}

SInt16 CXUndoRedoManagerGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CUndoRedoManager* manager = GetUndoRedoManager();
  const bool attached = manager != nullptr;
  switch (inMessage) {
    case kUndoButton:
      // With nothing to undo the button does nothing, without an alert. With no history the
      // command still goes to SendCommand, which reports the missing object.
      if (attached && !manager->CanUndo()) return noErr;
      return SendCommand(kUndoRedoCmd_Undo, nullptr, kUndoRefusedItem);
    case kRedoButton:
      if (attached && !manager->CanRedo()) return noErr;
      return SendCommand(kUndoRedoCmd_Redo, nullptr, kRedoRefusedItem);
    case kGoToMarkedButton: {
      // The mark starts at 0, so with no row clicked this goes to the state before the first step.
      UInt32 target = mMarkedIndex;
      return SendCommand(kUndoRedoCmd_MultiLevel, &target, kUndoRefusedItem);
    }
    case kClearButton:
      if (attached && !manager->CanUndo() && !manager->CanRedo()) return noErr;
      return SendCommand(kUndoRedoCmd_Clear, nullptr, kUndoRefusedItem);
    default:
      return CManagerGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

// --- Drawing ---

void CXUndoRedoManagerGUI::DrawCellBackground(CGContextRef inContext, const STableCell& inCell,
                                              const Rect& inLocalRect, Boolean inMarked) {
  CXDrawerFillCrisp(inContext, inMarked ? kCXDrawerMarkedColor : (inCell.row % 2 == 0 ? kCXDrawerEvenRowColor : kCXDrawerOddRowColor),
                    CXDrawerRect(inLocalRect));
  // The top pixel line in the back colour parts a row from the one above, which row 1 does not
  // have.
  if (inCell.row != 1) {
    CXDrawerFillCrisp(inContext, kCXDrawerBackColor,
                      CGRectMake(inLocalRect.left, inLocalRect.top, inLocalRect.right - inLocalRect.left, 1));
  }
}

void CXUndoRedoManagerGUI::DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) {
  // The background goes first because the rest is drawn over it. The mark is widened to 64 bits
  // before 1 is added, so the largest 32-bit index cannot wrap to 0.
  DrawCellBackground(inContext, inCell, inLocalRect, UInt64(mMarkedIndex) + 1 == inCell.row);
  Row row;
  if (!GetRow(inCell.row, row)) {
    DoErrorDebug("Error retrieving cell data in CXUndoRedoManagerGUI::DrawCell()", kResultRefused);
    return;
  }
  CUndoRedoManager* manager = GetUndoRedoManager();
  if (manager != nullptr && row.actionIndex == manager->GetCurrentActionIndex()) {
    LoadIcon();
    if (mIcon != nullptr) {
      // A Rect is top, left, bottom, right: a cell at 0, 0 gives 4, 6, 12, 14.
      const Rect box{SInt16(inLocalRect.top + kIconTop), SInt16(inLocalRect.left + kIconLeft),
                     SInt16(inLocalRect.top + kIconTop + kIconSize), SInt16(inLocalRect.left + kIconLeft + kIconSize)};
      PlotCIconHandle(&box, kAlignAbsoluteCenter, kTransformNone, mIcon);
    }
  }
  char number[16];
  std::snprintf(number, sizeof(number), "%u", unsigned(row.actionIndex));
  CXDrawerCText(inContext, number, BoxOf(inLocalRect, kIndexBox));
  // The program's encoding: a name that is not UTF-8 is read as Mac OS Roman, and drawn as plain text.
  CFStringRef name = CFStringCreateWithPascalString(nullptr, row.name, kCFStringEncodingMacRoman);
  CXDrawerText(inContext, name, BoxOf(inLocalRect, kNameBox));
  // The string was created here and is released here; CFRelease must not be given null.
  if (name != nullptr) CFRelease(name);
  char time[24];
  FormatTime(row.dateTime, time);
  CXDrawerCText(inContext, time, BoxOf(inLocalRect, kTimeBox));
}
