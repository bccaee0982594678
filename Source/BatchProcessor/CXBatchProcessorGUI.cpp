/*
 * Shows the engine's items as a table with a header in row 1 and item n in row n + 1. The names,
 * formats and times are asked from the engine while a cell is drawn, so a change there needs a
 * redraw here and no copying. Clicks and most drops become engine commands, while dropped files go
 * through the application. The engine's messages come back through ListenFromManager, which adds
 * or removes rows or redraws. mMarkedRow remembers which row was last drawn with the processing
 * mark, mAnchor where a shift-click range starts, and mDropLine where a drop will land.
 */
#include "BatchProcessor/CXBatchProcessorGUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Application/Drags/CAudioDrops.h"
#include "Application/Drags/CDocumentDragTask.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Drag/CXDroppedFile.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/GUI/CXPlayListTableGUI.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Drag.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

namespace {

enum : SInt32 { kBPCmd_SetInsertion = 148, kBPMsg_ScrollToItem = 177 };
enum : SInt32 { kAppCmdAddFileToBatch = 1663 };

constexpr FlavorType kPlayerRegionDragFlavor = 'RgeD';
constexpr UInt16 kAudioFileEditorDocType = 1;
// The Toolbox's modifier bits, as kEventParamKeyModifiers delivers them to ClickCell.
constexpr UInt32 kShiftKey = 0x0200, kCommandKey = 0x0100;
constexpr float kTextInset = 8, kTimeInset = 4;
constexpr SInt16 kIconSide = 11;

// The colours of the program's tables.
constexpr const RGBColor& kBackgroundColor = kPLTableBorderColor;
constexpr const RGBColor& kHeaderColor = kPLTableHeaderColor;
constexpr const RGBColor& kSelectedColor = kPLTableSelectedColor;
constexpr const RGBColor& kEvenRowColor = kPLTableEvenRowColor;
constexpr const RGBColor& kOddRowColor = kPLTableOddRowColor;

// Toolbox colours have 16 bits per component and Quartz wants 0 to 1, so 65535 becomes 1.0. The
// fill is opaque.
void SetFill(CGContextRef inContext, const RGBColor& inColor) {
  CGContextSetRGBFillColor(inContext, inColor.red / 65535.0f, inColor.green / 65535.0f, inColor.blue / 65535.0f, 1);
}

// Turns the four edges of a Toolbox Rect into origin and size: left 10, top 14, right 60, bottom
// 28 gives x 10, y 14, width 50, height 14.
CGRect BoxOf(const Rect& inRect) {
  return CGRectMake(inRect.left, inRect.top, inRect.right - inRect.left, inRect.bottom - inRect.top);
}

using tph::drops::HasFlavor;

void SetPText(unsigned char* outText, const std::string& inText) {
  // A Pascal string keeps its length in the first byte, so text beyond 255 bytes is cut. outText
  // needs room for 256 bytes, as a Str255 has.
  const size_t length = std::min<size_t>(inText.size(), 255);
  outText[0] = static_cast<unsigned char>(length);
  std::copy(inText.begin(), inText.begin() + std::ptrdiff_t(length), outText + 1);
}

}  // namespace

CXBatchProcessorGUI::CXBatchProcessorGUI(HIViewRef inView) : CXTableView(inView) {}

CXBatchProcessorGUI::~CXBatchProcessorGUI() {
  // Undoes the registration made in FinishCreate; a poll arriving after this would call DoTimePoll
  // on a dead object. The icon is the one DrawTrackIcon keeps between drawings.
  CTimePoller::RemoveReceiverToTimePoller(this);
  if (mIcon != nullptr) DisposeCIcon(mIcon);
}

CFStringRef CXBatchProcessorGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXBatchProcessorGUI");
  return sID;
}

OSStatus CXBatchProcessorGUI::RegisterClass() { return RegisterViewClass<CXBatchProcessorGUI>(GetClassID()); }

SInt32 CXBatchProcessorGUI::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                   CXBatchProcessorGUI** outObject, HIViewRef inPlaceholder) {
  // The frame is dereferenced for the creator below, so a null one has to be turned away first.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXBatchProcessorGUI>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                                    inPlaceholder);
}

SInt32 CXBatchProcessorGUI::FinishCreate(ControlRef inPlaceholder) {
  ThrowIfOSStatus_(CXTableView::FinishCreate(inPlaceholder));
  SetBackColor(&kBackgroundColor);
  // Geometry and storage are set before the columns go in, as InsertCols and SetColWidth work on
  // them. A cell stores one SInt32, the position DoAddTrackRow hands to InsertRows.
  SetTableGeometry(new CXTableMultiGeometry(this, kDefaultColumnWidth, kRowHeight));
  ThrowIfOSStatus_(SetTableStorage(new CXTableArrayStorage(this, sizeof(SInt32))));
  ThrowIfOSStatus_(InsertCols(kColumnCount, 0, nullptr, 0, false));
  // Table columns count from 1 and the width array from 0, so column 1 takes kColumnWidths[0].
  for (TableIndexT col = 1; col <= kColumnCount; ++col) SetColWidth(UInt16(kColumnWidths[col - 1]), col, col);
  SetScrollUnit(1, 1);
  SetAutomaticControlDragTrackingEnabledForWindow(GetOwner(), true);
  SetControlDragTrackingEnabled(GetViewRef(), true);
  ActivateInterface('drag');
  CTimePoller::AddReceiverToTimePoller(this);  // the mark after a run that ended with a failure
  return noErr;
}

// Null when there is no manager or when it is some other kind of manager, so callers test the
// result before using it.
CBatchProcessor* CXBatchProcessorGUI::GetBatchProcessor() const { return dynamic_cast<CBatchProcessor*>(GetManager()); }

// --- The engine's protocol ---

SInt16 CXBatchProcessorGUI::SetupSetManager(CManager*) {
  // Rows that stand for the present manager's items must not outlive it. The header goes as well,
  // and SetManagerSelf inserts a new one once it finds mRows at 0.
  if (GetManager() != nullptr && mRows > 0) RemoveAllRows(true);
  return noErr;
}

SInt16 CXBatchProcessorGUI::SetManagerSelf() {
  if (GetBatchProcessor() == nullptr) return noErr;
  // The header row is made just once: a second call with the rows still there only redraws,
  // because another inserted row would shift the items away from row n + 1.
  if (mRows == 0) {
    const SInt32 status = InsertRows(1, 0, nullptr, 0, false);
    if (status != noErr) {
      DoErrorDebug("CXBatchProcessorGUI::SetManagerSelf", status);
      return CXFitCode16(status, SInt16(kResultBadValue));
    }
  }
  RedrawAll();
  return noErr;
}

SInt16 CXBatchProcessorGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kBPCmd_ClearTable:
    case kBPCmd_SelectItem:
    case kBPCmd_DeselectItem:
    case kBPCmd_SelectAll:
    case kBPCmd_DeselectAll:
    case kBPMsg_ItemResynced:
      RedrawAll();
      return noErr;
    case kBPMsg_StatusText:
    case kBPMsg_Progress:
    case kBPCmd_ProcessAll:
    case kBPCmd_ProcessSelected:
      // The run holds the main thread and the progress bar paints every waiting area of the window at
      // once: only the mark's two cells wait, never the whole table.
      FollowProcessedItem();
      return noErr;
    case kBPCmd_RemoveItemAt:
      if (inParam != nullptr) DoRemoveTrackRow(SInt16(*static_cast<const SInt32*>(inParam)));
      return noErr;
    case kBPCmd_AddItem: {
      // The engine hears every add, done or not: a row only for an item it made.
      const auto* request = static_cast<const CBatchProcessor::NewItemPrms*>(inParam);
      // The position serves both as the row to insert after and as the value stored in the new
      // row's cells.
      if (request != nullptr && request->mItem != nullptr) DoAddTrackRow(request->mPosition, request->mPosition);
      return noErr;
    }
    case kBPMsg_ScrollToItem:
      if (inParam != nullptr) {
        // Item 3 sits in row 4. The sum is done in 64 bits so that the largest position can't
        // overflow, and a row outside the table is not scrolled to.
        const SInt64 row = SInt64(*static_cast<const SInt32*>(inParam)) + 1;
        if (row >= 1 && row <= SInt64(mRows)) ScrollCellIntoFrame(STableCell(TableIndexT(row), 1));
      }
      RedrawAll();
      return noErr;
    default: return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  }
}

SInt16 CXBatchProcessorGUI::SetDisplayModeSelf() {
  // Lengths and times are formatted during drawing from the display mode, so a new mode shows
  // after a redraw alone.
  RedrawAll();
  return noErr;
}

void CXBatchProcessorGUI::DoTimePoll(EventRecord*) { FollowProcessedItem(); }

// The row that should carry the processing mark, or 0 for none: no engine, a processing state
// other than 1, or an item without a row. Item 5 gives row 6; item 0 would give the header's row
// and is refused.
TableIndexT CXBatchProcessorGUI::ProcessedRow() const {
  CBatchProcessor* engine = GetBatchProcessor();
  if (engine == nullptr || engine->GetProcessingState() != 1) return 0;
  const SInt64 row = SInt64(engine->GetItemUnderProcessingID()) + 1;
  return row > SInt64(kHeaderRow) && row <= SInt64(mRows) ? TableIndexT(row) : 0;
}

void CXBatchProcessorGUI::RedrawAll() {
  // The coming drawing shows the mark as the engine has it now, so mMarkedRow is brought up to
  // date here. Left stale, it would make FollowProcessedItem refresh the wrong cell later.
  mMarkedRow = ProcessedRow();
  Invalidate();
}

void CXBatchProcessorGUI::FollowProcessedItem() {
  // Compares the row drawn last with the row due now and refreshes just the cells that differ.
  // When the run goes from item 2 to item 3, the mark cells of rows 3 and 4 are refreshed; when it
  // ends, row is 0 and just the old cell is. Both the engine's messages and the time poll come
  // here, and a call with nothing changed costs no drawing.
  const TableIndexT row = ProcessedRow();
  if (row == mMarkedRow) return;
  // Rows may have been removed since the mark was drawn, so the old row is checked against the
  // present count.
  if (mMarkedRow != 0 && mMarkedRow <= mRows) RefreshCell(STableCell(mMarkedRow, kProcessingColumn));
  if (row != 0) RefreshCell(STableCell(row, kProcessingColumn));
  mMarkedRow = row;
}

// --- Rows ---

SInt32 CXBatchProcessorGUI::DoAddTrackRow(SInt32 inPosition, SInt32 inID) {
  return CXReportFailures("CXBatchProcessorGUI::DoAddTrackRow", [&]() -> SInt32 {
    // Without the header row the new row would become row 1 and be taken for the header.
    if (mRows == 0) Throw_(err_AssertFailed);
    // The new row goes in after row inPosition: position 3 follows row 3, which holds item 2, and
    // becomes row 4, the place of item 3. A position below 1 or beyond the last row appends. The
    // test for less than 1 comes first, so the cast to UInt32 never sees a negative number.
    const TableIndexT after = inPosition < 1 || UInt32(inPosition) > mRows ? mRows : TableIndexT(inPosition);
    ThrowIfOSStatus_(InsertRows(1, after, &inID, sizeof(inID), false));
    RedrawAll();
    return noErr;
  });
}

SInt32 CXBatchProcessorGUI::DoRemoveTrackRow(SInt16 inIndex) {
  // inIndex counts items from 1, so item 1 is row 2. Index 0 would hit the header and is refused
  // with kResultBadValue, like an index past the last row.
  const SInt32 row = SInt32(inIndex) + 1;
  if (row <= SInt32(kHeaderRow) || row > SInt32(mRows)) {
    DoErrorDebug("CXBatchProcessorGUI::DoRemoveTrackRow", kResultBadValue);
    return kResultBadValue;
  }
  RemoveRows(1, TableIndexT(row), true);
  mMarkedRow = ProcessedRow();  // the rows drawn again as they are now
  return noErr;
}

SInt32 CXBatchProcessorGUI::DoMoveTrackToPosition(SInt16, UInt32) { return noErr; }

// The reverse of item n in row n + 1. The result 0 means no item, and callers rely on item IDs
// starting at 1.
SInt32 CXBatchProcessorGUI::RowIndexToTrackID(TableIndexT inRow) {
  CBatchProcessor* engine = GetBatchProcessor();
  if (inRow <= kHeaderRow || inRow > mRows || engine == nullptr) return 0;
  // The table may briefly hold more rows than the engine has items; with 2 items, row 4 gives 0
  // rather than an ID the engine doesn't know.
  return inRow - 1 <= engine->GetTracksCount() ? SInt32(inRow - 1) : 0;
}

TableIndexT CXBatchProcessorGUI::TrackPlayOrderToRowIndex(SInt32 inIndex) {
  // Item 3 gives row 4. A result past the end is held at the last row, so 10 in a table of 6 rows
  // gives 6, and an index below -1 gives 0.
  const SInt64 row = SInt64(inIndex) + 1;
  return row < 0 ? 0 : TableIndexT(std::min<SInt64>(row, mRows));
}

// --- Clicks ---

SInt16 CXBatchProcessorGUI::SendCommand(SInt32 inCommand, void* ioParam, const char* inOperation) {
  // The common way to the engine for clicks and drops. A refusal is reported under inOperation and
  // also handed back, so callers may ignore the result without losing the report.
  CBatchProcessor* engine = GetBatchProcessor();
  if (engine == nullptr) return SInt16(err_NilPointer);
  const SInt16 result = engine->DoCommand(inCommand, ioParam);
  if (result != noErr) DoErrorDebug(inOperation, result);
  return result;
}

void CXBatchProcessorGUI::SelectRange(SInt32 inFrom, SInt32 inTo) {
  // Cleared first, so the range replaces the old selection instead of adding to it. The ends may
  // come in either order: anchor 5 and a click on 2 select items 2, 3, 4 and 5.
  SendCommand(kBPCmd_DeselectAll, nullptr, "CXBatchProcessorGUI::ClickCell");
  for (SInt32 id = std::min(inFrom, inTo); id <= std::max(inFrom, inTo); ++id) {
    // The engine gets a pointer it could write through, so it is given a copy and the loop's
    // counter stays out of its reach.
    SInt32 item = id;
    SendCommand(kBPCmd_SelectItem, &item, "CXBatchProcessorGUI::ClickCell");
  }
}

SInt32 CXBatchProcessorGUI::ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) {
  return CXReportFailures("CXBatchProcessorGUI::ClickCell", [&]() -> SInt32 {
    if (GetBatchProcessor() == nullptr || inCell.row <= kHeaderRow || inCell.row > mRows) return noErr;
    SInt32 id = RowIndexToTrackID(inCell.row);
    UInt32 modifiers = 0;
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamKeyModifiers, &modifiers));
    const UInt32 clicks = GetClickCount(inEvent);
    // Double clicks go off before the modifiers are looked at, and higher counts do nothing, so
    // the selection made by the first click stays as it is.
    if (clicks == 2) return DoDoubleClick(inCell, inEvent);
    if (clicks != 1) return noErr;
    // Shift wins when both keys are down. Neither shift nor command moves mAnchor, so repeated
    // shift-clicks stretch or shrink the range from the same item, the one last clicked without a
    // modifier.
    if ((modifiers & kShiftKey) != 0) {
      SelectRange(mAnchor, id);
    } else if ((modifiers & kCommandKey) != 0) {
      SendCommand(kBPCmd_ToggleSelection, &id, "CXBatchProcessorGUI::ClickCell");
    } else {
      mAnchor = id;
      // Deselecting has to come before selecting, or the clicked item would lose its selection
      // again.
      SendCommand(kBPCmd_DeselectAll, nullptr, "CXBatchProcessorGUI::ClickCell");
      SendCommand(kBPCmd_SelectItem, &id, "CXBatchProcessorGUI::ClickCell");
    }
    return noErr;
  });
}

SInt32 CXBatchProcessorGUI::DoDoubleClick(const STableCell&, TCarbonEvent&) { return noErr; }

SInt32 CXBatchProcessorGUI::HandleTrackNameDLG(SInt32, CGPoint) { return noErr; }

// --- Drawing ---

std::string CXBatchProcessorGUI::HeaderText(TableIndexT inColumn) {
  struct Header {
    SInt32 item;
    const char* english;
  };
  // The entries follow the columns, while the item numbers follow the string list, where bits (4)
  // stand before rate (5). Keep the entries in column order, since inColumn - 1 is the index.
  static const Header kHeaders[kColumnCount] = {
      {0, ""},         {1, "ID"},     {2, "Name"}, {3, "Format"}, {5, "Rate (Hz)"}, {4, "Bits"},
      {6, "Channels"}, {7, "Length"}, {8, "From"}, {9, "To"},     {10, "File Path"}};
  if (inColumn < 2 || inColumn > kColumnCount) return {};
  const Header& header = kHeaders[inColumn - 1];
  Str255 text;
  text[0] = 0;
  // The built-in English title steps in when the string can't be read or is empty.
  if (CResourceUtilities::GetStringByID(kHeaderStrings, header.item, text) != 0 || text[0] == 0) return header.english;
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string CXBatchProcessorGUI::FormatID(SInt32 inID) {
  // Held at 0 before the cast, since a negative ID would turn into a huge unsigned number.
  return CXPlayListTableGUI::FormatPlace(inID > 0 ? UInt32(inID) : 0);
}

void CXBatchProcessorGUI::DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) {
  // The lambda's result is dropped, as DrawCell has no way to return one. Without an engine the
  // cell is left unpainted, background included.
  CXReportFailures("CXBatchProcessorGUI::DrawCell", [&]() -> SInt32 {
    CBatchProcessor* engine = GetBatchProcessor();
    if (engine == nullptr) return noErr;
    if (inCell.row == kHeaderRow) {
      DrawCellBackground(inContext, inCell, inLocalRect, false);
      Str255 text;
      SetPText(text, HeaderText(inCell.col));
      if (text[0] > 0) DrawTrackText(inContext, text, inLocalRect, false, true);
      return noErr;
    }
    DrawItemCell(inContext, inCell, inLocalRect, *engine);
    return noErr;
  });
}

void CXBatchProcessorGUI::DrawItemCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect,
                                       CBatchProcessor& inEngine) {
  const SInt32 id = RowIndexToTrackID(inCell.row);
  const Boolean selected = id > 0 && inEngine.IsItemSelected(id);
  // The background comes first because it fills the whole cell and would cover any text. A row
  // without an item ends up as an empty stripe.
  DrawCellBackground(inContext, inCell, inLocalRect, selected);
  if (id == 0) return;
  Str255 text;
  text[0] = 0;
  const auto drawText = [&](SInt16 inStatus) {
    // A getter that fails leaves the cell blank, so whatever it put in the buffer is not drawn.
    if (inStatus == noErr) DrawTrackText(inContext, text, inLocalRect, selected, false);
  };
  switch (inCell.col) {
    case kProcessingColumn:
      // This has to agree with the test in ProcessedRow, which picks the cells to refresh; if the
      // two differed, a mark could stay behind or fail to appear.
      if (inEngine.GetProcessingState() == 1 && inEngine.GetItemUnderProcessingID() == id)
        DrawTrackIcon(inContext, kProcessingIconID, inLocalRect);
      break;
    case kIDColumn:
      SetPText(text, FormatID(id));
      drawText(noErr);
      break;
    case kNameColumn: drawText(inEngine.GetItemName(id, text)); break;
    case kFormatColumn: drawText(inEngine.GetItemFileFormat(id, text)); break;
    case kRateColumn: drawText(inEngine.GetItemSampleRate(id, text)); break;
    case kBitsColumn: drawText(inEngine.GetItemBitsFormat(id, text)); break;
    case kChannelsColumn: drawText(inEngine.GetItemChannelsFormat(id, text)); break;
    case kLengthColumn:
      // GetItemSampleRate is used in two forms: with a buffer it writes the rate column's text,
      // and without one it returns the number needed to turn frames into time. The from and to
      // columns work the same way.
      DrawTrackTimeValue(inContext, inEngine.GetItemLength(id), inEngine.GetItemSampleRate(id), inLocalRect, selected);
      break;
    case kFromColumn:
      DrawTrackTimeValue(inContext, inEngine.GetItemStart(id), inEngine.GetItemSampleRate(id), inLocalRect, selected);
      break;
    case kToColumn:
      DrawTrackTimeValue(inContext, inEngine.GetItemEnd(id), inEngine.GetItemSampleRate(id), inLocalRect, selected);
      break;
    case kPathColumn: drawText(inEngine.GetItemPathName(id, text)); break;
    default: break;
  }
}

SInt32 CXBatchProcessorGUI::DrawCellBackground(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect,
                                               Boolean inSelected) {
  if (inContext == nullptr) return err_NilPointer;
  const CGRect box = BoxOf(inLocalRect);
  CGContextSaveGState(inContext);
  // Without antialiasing the fills and the thin line end sharply on pixels and neighbouring cells
  // don't blend at their edges. The saved state puts the setting and the colour back for the text
  // drawn next.
  CGContextSetShouldAntialias(inContext, false);
  if (inCell.row == kHeaderRow) {
    SetFill(inContext, kHeaderColor);
    CGContextFillRect(inContext, box);
  } else {
    // Selection overrides the stripes. The stripes go by table row, not item: item 1 is in row 2
    // and gets the even colour.
    SetFill(inContext, inSelected ? kSelectedColor : inCell.row % 2 == 0 ? kEvenRowColor : kOddRowColor);
    CGContextFillRect(inContext, box);
    // A line one unit high along the cell's top edge, painted over the fill, parts the rows. The
    // header has none.
    SetFill(inContext, kBackgroundColor);
    CGContextFillRect(inContext, CGRectMake(box.origin.x, box.origin.y, box.size.width, 1));
  }
  CGContextRestoreGState(inContext);
  return noErr;
}

namespace {

SInt32 DrawLine(CGContextRef inContext, CFStringRef inText, const Rect& inLocalRect, float inInset) {
  // Cutting in the middle keeps both ends of a long text, so a file path still shows its volume
  // and its file name.
  return CXPlayListTableGUI::DrawOneLine(inContext, inText, inLocalRect, inInset, kHIThemeTextTruncationMiddle);
}

}  // namespace

SInt32 CXBatchProcessorGUI::DrawTrackText(CGContextRef inContext, const unsigned char* inText, const Rect& inLocalRect,
                                          Boolean, Boolean) {
  if (inText == nullptr) return err_NilPointer;
  // Bytes that are not valid UTF-8 give no string, and the text is then read as Mac Roman.
  // Whichever string was created is owned here and released after drawing.
  CFStringRef text = CFStringCreateWithPascalString(nullptr, inText, kCFStringEncodingUTF8);
  if (text == nullptr) text = CFStringCreateWithPascalString(nullptr, inText, kCFStringEncodingMacRoman);
  const SInt32 status = DrawLine(inContext, text, inLocalRect, kTextInset);
  if (text != nullptr) CFRelease(text);
  return status;
}

SInt32 CXBatchProcessorGUI::DrawTrackTimeValue(CGContextRef inContext, UInt32 inFrames, float inRate,
                                               const Rect& inLocalRect, Boolean) {
  const std::string time = CXPlayListTableGUI::FormatTimeValue(GetDisplayMode(), inFrames, inRate, false);
  // An empty result means there is nothing to show for these frames and this rate, and the cell
  // keeps just its background.
  if (time.empty()) return noErr;
  CFStringRef text = CFStringCreateWithCString(nullptr, time.c_str(), kCFStringEncodingUTF8);
  const SInt32 status = DrawLine(inContext, text, inLocalRect, kTimeInset);
  if (text != nullptr) CFRelease(text);
  return status;
}

SInt32 CXBatchProcessorGUI::DrawTrackIcon(CGContextRef, SInt16 inIconID, const Rect& inLocalRect) {
  // The processing icon is loaded on first use and kept for later drawings, and a failed load is
  // tried again next time. Other icons are loaded for the one drawing.
  if (mIcon == nullptr && inIconID == kProcessingIconID) mIcon = GetCIcon(inIconID);
  CIconHandle icon = inIconID == kProcessingIconID ? mIcon : GetCIcon(inIconID);
  if (icon == nullptr) return resNotFound;
  // Centres the icon's square, one unit lower than the exact middle. A cell from 0 to 20 across
  // and 28 to 42 down gives left 9 / 2 = 4 and top 59 / 2 + 1 = 30.
  const SInt16 left = SInt16((inLocalRect.left + inLocalRect.right - kIconSide) / 2);
  const SInt16 top = SInt16((inLocalRect.top + inLocalRect.bottom - kIconSide) / 2 + 1);
  const Rect box{top, left, SInt16(top + kIconSide), SInt16(left + kIconSide)};
  const OSErr status = PlotCIconHandle(&box, kAlignAbsoluteCenter, kTransformNone, icon);
  // The kept icon must survive this call, as the next drawing uses it and the destructor disposes
  // of it.
  if (icon != mIcon) DisposeCIcon(icon);
  return status;
}

// --- Drags and drops ---

bool CXBatchProcessorGUI::DragEnter(DragRef inDrag) {
  const bool accepted = CXTableView::DragEnter(inDrag);
  mDropLine.Enter();
  return accepted;
}

bool CXBatchProcessorGUI::DragWithin(DragRef inDrag) {
  Point mouse{0, 0}, pinned{0, 0};
  if (GetDragMouse(inDrag, &mouse, &pinned) == noErr) {
    TableIndexT line = kNoLine;
    if (GetDividingLineGivenPoint(GlobalToLocalCoord(mouse, GetViewRef()), line) == noErr) {
      // The table is repainted just when Follow reports true, since this runs for mouse moves
      // throughout the drag. DrawNow shows the line at once.
      if (mDropLine.Follow(line)) {
        RedrawAll();
        DrawNow();
      }
      // The engine is told the insertion position for each move that yields a line, whether or not
      // the line was redrawn.
      SInt32 position = SInt32(line);
      SendCommand(kBPCmd_SetInsertion, &position, "CXBatchProcessorGUI::DragWithin");
    }
  }
  return CXTableView::DragWithin(inDrag);
}

bool CXBatchProcessorGUI::DragLeave(DragRef inDrag) {
  // The line stays for the drop that follows the leave; ReceiveDragItem lets go of it.
  RedrawAll();
  return CXTableView::DragLeave(inDrag);
}

SInt32 CXBatchProcessorGUI::GetDividingLineGivenPoint(const CGPoint& inLocalPoint, TableIndexT& outLine) {
  // The scroll offset is taken out first, so the line counts table rows rather than visible ones.
  // The minimum of 1 keeps a drop from landing above the header. Line n means after row n, which
  // makes the new item number n, so the line can be passed on as a position.
  outLine = std::max<TableIndexT>(CXTableDropLine::LineAt(FrameToImageY(float(inLocalPoint.y)), kRowHeight, mRows), 1);
  return noErr;
}

Boolean CXBatchProcessorGUI::ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) {
  return tph::drops::IsAudioDropItem(inDrag, inItem);
}

SInt32 CXBatchProcessorGUI::ReceiveDragItem(DragRef inDrag, DragItemRef inItem) {
  if (GetBatchProcessor() == nullptr) return kResultMissingObject;
  // -2 stands for no line known. Being negative, it is also left alone where ReceiveDocuments and
  // ReceiveFile would step a position on.
  SInt32 position = mDropLine.Line() != kNoLine ? SInt32(mDropLine.Line()) : -2;
  SInt32 result = dragNotAcceptedErr;
  bool sent = false;
  CXReportFailures("CXBatchProcessorGUI::ReceiveDragItem", [&]() -> SInt32 {
    if (HasFlavor(inDrag, inItem, kPlayerRegionDragFlavor)) ReceivePlayerRegion(inDrag, inItem, position);
    if (HasFlavor(inDrag, inItem, kSelectionDragFlavor)) ReceiveSelection(inDrag, inItem, position);
    if (HasFlavor(inDrag, inItem, kDocumentsDragFlavor)) ReceiveDocuments(inDrag, inItem, position, result, sent);
    if (HasFlavor(inDrag, inItem, flavorTypeHFS)) ReceiveFile(inDrag, inItem, position, result, sent);
    return noErr;
  });
  RedrawAll();
  // The items of one drop land one after the other: the line goes with the drag's last item.
  UInt16 count = 0;
  DragItemRef last = 0;
  // Drag items are numbered from 1, so the one at count is the last. If the count or the reference
  // can't be had, the line is cleared too, rather than left on the table after the drag.
  if (CountDragItems(inDrag, &count) != noErr || count == 0 ||
      GetDragItemReferenceNumber(inDrag, count, &last) != noErr || last == inItem)
    mDropLine.Clear();
  return sent ? result : dragNotAcceptedErr;
}

SInt32 CXBatchProcessorGUI::ReceivePlayerRegion(DragRef inDrag, DragItemRef inItem, SInt32 inPosition) {
  CAudioFilePlayer* player = tph::drops::DraggedRegionPlayer(inDrag, inItem);
  if (player == nullptr) return kResultRefused;
  CAudioSelection* selection = nullptr;
  // The selected region is copied into a new selection for the request. Without a region the
  // request carries none.
  if (CAudioRegion* region = player->GetSelectedAudioRegion(); region != nullptr)
    selection = new CAudioSelection(*region);
  CBatchProcessor::NewItemPrms request{inPosition, player, selection, nullptr};
  const SInt16 result = SendCommand(kBPCmd_AddItem, &request, "CXBatchProcessorGUI::ReceivePlayerRegion");
  // The reference made above is given up whether or not the engine took the item.
  if (selection != nullptr) selection->Release(nullptr);
  return result;
}

SInt32 CXBatchProcessorGUI::ReceiveSelection(DragRef inDrag, DragItemRef inItem, SInt32 inPosition) {
  CAudioSample* sample = CSelectionDragTask::GetDraggedSample(inDrag, inItem);
  if (sample == nullptr) return kResultRefused;
  CAudioSelection* selection = nullptr;
  // Equal start and end mean nothing is selected, and the request then carries no selection. One
  // that was fetched is released below, whatever the command's result.
  if (sample->GetAudioSelectionStart() != sample->GetAudioSelectionEnd()) selection = sample->GetAudioSelection();
  CBatchProcessor::NewItemPrms request{inPosition, sample, selection, nullptr};
  const SInt16 result = SendCommand(kBPCmd_AddItem, &request, "CXBatchProcessorGUI::ReceiveSelection");
  if (selection != nullptr) selection->Release(nullptr);
  return result;
}

SInt32 CXBatchProcessorGUI::SendFileAdd(FSRef& inFile, SInt32 inPosition) {
  // The request points at the caller's FSRef and itself lives on the stack, so both are valid just
  // until the command returns.
  BatchProcessorFileAddPrms request{inPosition, &inFile, nullptr, nullptr};
  return tph::ProcessCommandByApp(kAppCmdAddFileToBatch, &request);
}

SInt32 CXBatchProcessorGUI::ReceiveDocuments(DragRef inDrag, DragItemRef inItem, SInt32 inPosition, SInt32& ioResult,
                                             bool& ioSent) {
  CAudioGeneratorDocArray documents;
  if (!CDocumentDragTask::GetDraggedDocuments(inDrag, inItem, documents)) return dragNotAcceptedErr;
  SInt32 position = inPosition;
  TPPArray<CAudioGeneratorDoc*>& items = documents.GetItemsArray();
  // The array counts from 1. Documents of another type, and those that can't name a file, are
  // passed over without using up a position.
  for (UInt32 index = 1; index <= items.GetCount(); ++index) {
    CAudioGeneratorDoc* document = items[index];
    FSRef file{};
    if (document == nullptr || document->GetType() != kAudioFileEditorDocType) continue;
    if (document->GetFileSpecifier(&file) != noErr) continue;
    ioResult = SendFileAdd(file, position);
    ioSent = true;
    // Keeps the documents in their dragged order: dropped at 3, the first goes to 3 and the second
    // to 4. Without a line the position stays -2 for them all.
    if (position >= 0) ++position;
  }
  return ioResult;
}

SInt32 CXBatchProcessorGUI::ReceiveFile(DragRef inDrag, DragItemRef inItem, SInt32 inPosition, SInt32& ioResult,
                                        bool& ioSent) {
  FSRef file{};
  if (!CXGetDroppedFile(inDrag, inItem, &file)) return dragNotAcceptedErr;
  if (CAudioFileFactory::IsAudioFileFormatSupported(&file)) {
    ioResult = SendFileAdd(file, inPosition);
    ioSent = true;
    // ReceiveDragItem reads the line afresh for the drag's next item, so moving it down puts that
    // item below this one instead of above it.
    if (inPosition >= 0) mDropLine.StepDown();
    if (WindowRef window = GetOwner(); window != nullptr) SelectWindow(window);
    return ioResult;
  }
  // A file that must be converted first leads to a question to the user, and no add is sent for it
  // here.
  if (CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file)) return tph::drops::AskToConvertDroppedFile(file);
  return dragNotAcceptedErr;
}

void CXBatchProcessorGUI::DoDragSendData(FlavorType, DragItemRef, DragRef) {}
