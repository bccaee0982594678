/*
 * Keeps the ID of an item row in three places that must agree: the row's column-1 cell, the
 * row-ordered list mRowIDs and the reverse map mRowOfID. The InsertRows, RemoveRows and
 * RemoveAllRows overrides pair the base class's change with the same change to list and map, so
 * row changes have to go through them. SetUpTable and then InsertHeaderRow come before the first
 * AddRowAfter. Text drawing narrows from DrawCellCText through DrawCellText to DrawOneLine, while
 * commands to the PlayList leave through SendCommand.
 */
#include "PlayList/GUI/CXPlayListTableGUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "PlayList/CPlayList.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/HIView.h"

namespace {

// Scales 16-bit components to 0..1 at full opacity: 0xBB00 is 47872, which gives about 0.73.
void SetFill(CGContextRef inContext, const RGBColor& inColor) {
  CGContextSetRGBFillColor(inContext, inColor.red / 65535.0f, inColor.green / 65535.0f, inColor.blue / 65535.0f, 1);
}

CGRect BoxOf(const Rect& inRect) {
  return CGRectMake(inRect.left, inRect.top, inRect.right - inRect.left, inRect.bottom - inRect.top);
}

}  // namespace

CXPlayListTableGUI::CXPlayListTableGUI(HIViewRef inView) : CXTableView(inView) {}

CXPlayListTableGUI::~CXPlayListTableGUI() {
  if (mHeaderImage != nullptr) CGImageRelease(mHeaderImage);
}

// Also null when the manager is some other class than CPlayList.
CPlayList* CXPlayListTableGUI::GetPlayList() const { return dynamic_cast<CPlayList*>(GetManager()); }

void CXPlayListTableGUI::SetUpTable(const float* inWidths, TableIndexT inColumns) {
  SetBackColor(&kPLTableBorderColor);
  SetTableGeometry(new CXTableMultiGeometry(this, kDefaultColumnWidth, kRowHeight));
  ThrowIfOSStatus_(SetTableStorage(new CXTableArrayStorage(this, sizeof(SInt32))));
  ThrowIfOSStatus_(InsertCols(inColumns, 0, nullptr, 0, false));
  // Columns count from 1 and the widths from 0, so inWidths must hold at least inColumns values.
  for (TableIndexT col = 1; col <= inColumns; ++col) SetColWidth(inWidths[col - 1], col, col);
  SetScrollUnit(1, 1);
}

void CXPlayListTableGUI::InsertHeaderRow() {
  // Safe to repeat: a table that has rows is left alone. The row goes in without data, so its list
  // entry is ID 0, which RenumberFrom keeps out of the map.
  if (mRows == 0) ThrowIfOSStatus_(InsertRows(1, 0, nullptr, 0, false));
}

SInt32 CXPlayListTableGUI::LoadHeaderImage() {
  return CXReplaceBundleImage(CFSTR("listaBg.png"), kCXImageKindPNG, mHeaderImage);
}

SInt16 CXPlayListTableGUI::SetDisplayModeSelf() {
  // Cells hold IDs and no formatted times, so a redraw is enough to show the new mode.
  Invalidate();
  return noErr;
}

// --- Rows ---

SInt32 CXPlayListTableGUI::InsertRows(UInt32 inCount, TableIndexT inAfterRow, const void* inData, UInt32 inDataSize,
                                      Boolean inRefresh) {
  // Held to the row count because the same number is used as an offset into mRowIDs.
  const TableIndexT after = std::min(inAfterRow, mRows);
  // The base class goes first: if it fails, list and map are still unchanged.
  const SInt32 status = CXTableView::InsertRows(inCount, after, inData, inDataSize, inRefresh);
  if (status != noErr || inCount == 0) return status;
  SInt32 id = 0;
  // One ID is read and given to all inserted rows; data of another size counts as no ID.
  if (inData != nullptr && inDataSize == sizeof(SInt32)) id = *static_cast<const SInt32*>(inData);
  mRowIDs.insert(mRowIDs.begin() + after, inCount, id);
  // Inserting 15 after row 2 turns the list 0, 11, 12 into 0, 11, 15, 12; renumbering from row 3
  // then maps 15 to 3 and 12 to 4.
  RenumberFrom(after + 1);
  return status;
}

void CXPlayListTableGUI::RemoveRows(UInt32 inCount, TableIndexT inFromRow, Boolean inRefresh) {
  const TableIndexT from = inFromRow == 0 ? 1 : inFromRow;
  if (from > mRows || inCount == 0) return;
  // Cut to the rows that exist: with 10 rows, removing 9 from row 8 removes 3.
  const UInt32 count = std::min<UInt32>(inCount, mRows - from + 1);
  // Must run while mRowIDs still has the old rows, since it looks up their IDs there.
  EraseIDs(from, count);
  CXTableView::RemoveRows(count, from, inRefresh);
  mRowIDs.erase(mRowIDs.begin() + (from - 1), mRowIDs.begin() + (from - 1 + count));
  // The rows below have moved up, and their map entries are too high until this call.
  RenumberFrom(from);
}

void CXPlayListTableGUI::RemoveAllRows(Boolean inRefresh) {
  CXTableView::RemoveAllRows(inRefresh);
  mRowIDs.clear();
  mRowOfID.clear();
}

void CXPlayListTableGUI::EraseIDs(TableIndexT inFromRow, UInt32 inCount) {
  for (TableIndexT row = inFromRow; row < inFromRow + inCount; ++row) {
    const auto found = mRowOfID.find(mRowIDs[row - 1]);
    // The entry goes only if it names this very row, so an ID also held by another row keeps that
    // row's entry.
    if (found != mRowOfID.end() && found->second == row) mRowOfID.erase(found);
  }
}

// The rows from the row on have moved: their entries (all at that row or later, as every row there
// came from a row at or after it) are set to where they are now; rows new to the map go in.
void CXPlayListTableGUI::RenumberFrom(TableIndexT inRow) {
  // Starts at row 2 at the earliest, as the header is no item.
  for (TableIndexT row = std::max<TableIndexT>(inRow, 2); row <= mRowIDs.size(); ++row) {
    const SInt32 id = mRowIDs[row - 1];
    if (id == 0) continue;
    const auto [entry, added] = mRowOfID.try_emplace(id, row);
    // An entry below inRow belongs to a row that did not move and holds the same ID; it stays.
    if (!added && entry->second >= inRow) entry->second = row;
  }
}

SInt32 CXPlayListTableGUI::GetStoredID(TableIndexT inRow) const {
  if (inRow < 2 || inRow > mRows) return 0;
  SInt32 id = 0;
  UInt32 size = sizeof(id);
  GetCellData(STableCell(inRow, 1), &id, size);
  // GetCellData may change size, so anything but a full 4-byte ID reads as none.
  return size == sizeof(id) ? id : 0;
}

TableIndexT CXPlayListTableGUI::FindStoredRow(SInt32 inID) const {
  const auto found = mRowOfID.find(inID);
  return found != mRowOfID.end() && found->second <= mRows ? found->second : 0;
}

std::vector<SInt32> CXPlayListTableGUI::GetStoredIDs() const {
  std::vector<SInt32> ids;
  for (TableIndexT row = 2; row <= mRows; ++row) ids.push_back(GetStoredID(row));
  return ids;
}

SInt32 CXPlayListTableGUI::AddRowAfter(SInt64 inPosition, SInt32 inID) {
  return CXReportFailures("CXPlayListTableGUI::AddRowAfter", [&]() -> SInt32 {
    if (mRows == 0) Throw_(err_AssertFailed);
    // Position 1 puts the row directly under the header. With 5 rows, positions 0, -1 and 9 all
    // append after row 5.
    const TableIndexT after = inPosition < 1 || inPosition > SInt64(mRows) ? mRows : TableIndexT(inPosition);
    ThrowIfOSStatus_(InsertRows(1, after, &inID, sizeof(inID), false));
    // Rows below the new one shift and swap their even and odd greys, so the whole table is
    // redrawn.
    Invalidate();
    return noErr;
  });
}

SInt32 CXPlayListTableGUI::RemoveRowOfID(SInt32 inID) {
  return CXReportFailures("CXPlayListTableGUI::RemoveRowOfID", [&]() -> SInt32 {
    const TableIndexT row = FindStoredRow(inID);
    // FindStoredRow gives 0 for an unknown ID; the test also keeps the header from being removed.
    if (row < 2 || row > mRows) Throw_(err_AssertFailed);
    RemoveRows(1, row, true);
    return noErr;
  });
}

SInt16 CXPlayListTableGUI::SendCommand(SInt32 inCommand, void* ioParam, const char* inOperation) {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) {
    DoErrorDebug(inOperation, err_NilPointer);
    // The return type keeps only the low half of the four-character code, so test the result for
    // nonzero rather than comparing it with err_NilPointer.
    return SInt16(err_NilPointer);
  }
  const SInt16 result = playList->DoCommand(inCommand, ioParam);
  if (result != noErr) DoErrorDebug(inOperation, result);
  return result;
}

UInt32 CXPlayListTableGUI::ModifiersOf(TCarbonEvent& inEvent) {
  UInt32 modifiers = 0;
  // An event without the parameter counts as a click with no keys held.
  if (inEvent.GetParameter(kEventParamKeyModifiers, &modifiers) != noErr) return 0;
  return modifiers;
}

// --- Texts ---

std::string CXPlayListTableGUI::FormatTimeValue(SInt16 inMode, UInt32 inFrames, double inRate, bool inDoublePrecision) {
  // Written as a negated comparison so that NaN fails it too; infinity is caught by isfinite.
  if (!(inRate > 0) || !std::isfinite(inRate)) return {};
  // 66150 frames at 44100 make 1500 ms: "00:00:01:500" in mode 0, "1.50" in mode 2, "1500" in mode
  // 3. Float holds whole numbers exactly only up to 16777216, so long times can differ slightly
  // between the two precisions.
  const double milliseconds = inDoublePrecision ? double(inFrames) * 1000.0 / inRate
                                                : double(float(inFrames) * 1000.0f / float(inRate));
  char text[64];
  switch (inMode) {
    case 0: {  // as CXString::AssignTime writes it, without a string object per cell
      // The cap keeps the conversion within SInt32, since an out-of-range one is undefined. The
      // longest clock is "596:31:23:647"; hours may exceed two digits.
      const SInt32 ms = SInt32(std::min(milliseconds, 2147483647.0));
      std::snprintf(text, sizeof(text), "%02d:%02d:%02d:%03d", int(ms / 3600000), int((ms / 60000) % 60),
                    int((ms / 1000) % 60), int(ms % 1000));
      break;
    }
    case 2: std::snprintf(text, sizeof(text), "%0.2lf", double(inFrames) / inRate); break;
    case 3: std::snprintf(text, sizeof(text), "%u", UInt32(std::min(milliseconds, 4294967295.0))); break;
    default: std::snprintf(text, sizeof(text), "%u", inFrames); break;
  }
  return text;
}

std::string CXPlayListTableGUI::FormatPlace(UInt32 inPlace) {
  char text[16];
  std::snprintf(text, sizeof(text), "%03u", inPlace);
  return text;
}

namespace {

bool IsLineBreaking(UniChar inCharacter) {
  // Covers the control ranges including tab, plus the Unicode line and paragraph separators. The
  // no-break space 0xA0 is not included.
  return inCharacter < 0x20 || inCharacter == 0x7F || (inCharacter >= 0x80 && inCharacter < 0xA0) ||
         inCharacter == 0x2028 || inCharacter == 0x2029;
}

}  // namespace

CFStringRef CXPlayListTableGUI::CopyOneLineText(CFStringRef inText) {
  if (inText == nullptr) return nullptr;
  const CFIndex count = CFStringGetLength(inText);
  bool clean = true;
  for (CFIndex i = 0; i < count && clean; ++i) clean = !IsLineBreaking(CFStringGetCharacterAtIndex(inText, i));
  // Text with nothing to replace is retained instead of copied. Either way the caller owns one
  // reference and must release it.
  if (clean) return static_cast<CFStringRef>(CFRetain(inText));
  CFMutableStringRef line = CFStringCreateMutableCopy(nullptr, 0, inText);
  if (line == nullptr) return nullptr;
  const CFIndex length = CFStringGetLength(line);
  for (CFIndex i = 0; i < length; ++i) {
    // One character replaces one, so length stays valid during the loop; a CR LF pair becomes two
    // spaces.
    if (IsLineBreaking(CFStringGetCharacterAtIndex(line, i))) CFStringReplace(line, CFRangeMake(i, 1), CFSTR(" "));
  }
  return line;
}

// --- Drawing ---

SInt32 CXPlayListTableGUI::DrawCellBackground(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect,
                                              Boolean inSelected) {
  if (inContext == nullptr) return err_NilPointer;
  const CGRect box = BoxOf(inLocalRect);
  // Saved so that the antialiasing switch and the fill colours do not leak into later drawing.
  CGContextSaveGState(inContext);
  CGContextSetShouldAntialias(inContext, false);
  if (inCell.row == kHeaderRow) {
    if (mHeaderImage != nullptr) {
      HIViewDrawCGImage(inContext, &box, mHeaderImage);
      SetFill(inContext, kPLTableHeaderLeftLineColor);
      CGContextFillRect(inContext, CGRectMake(box.origin.x, box.origin.y, 1, box.size.height));
    } else {
      SetFill(inContext, kPLTableHeaderColor);
      CGContextFillRect(inContext, box);
    }
  } else {
    // Selection takes precedence over the row's parity.
    SetFill(inContext, inSelected ? kPLTableSelectedColor
                       : inCell.row % 2 == 0 ? kPLTableEvenRowColor
                                             : kPLTableOddRowColor);
    CGContextFillRect(inContext, box);
    SetFill(inContext, kPLTableBorderColor);
    CGContextFillRect(inContext, CGRectMake(box.origin.x, box.origin.y, box.size.width, 1));
  }
  CGContextRestoreGState(inContext);
  return noErr;
}

SInt32 CXPlayListTableGUI::DrawCellText(CGContextRef inContext, CFStringRef inText, const Rect& inLocalRect,
                                        float inInset) {
  return DrawOneLine(inContext, inText, inLocalRect, inInset, kHIThemeTextTruncationEnd);
}

SInt32 CXPlayListTableGUI::DrawOneLine(CGContextRef inContext, CFStringRef inText, const Rect& inLocalRect, float inInset,
                                       UInt32 inTruncation) {
  if (inContext == nullptr || inText == nullptr) return err_NilPointer;
  const float width = float(inLocalRect.right - inLocalRect.left) - inInset;
  // A cell no wider than its inset has no room for text; that is success, not an error.
  if (width <= 0 || inLocalRect.bottom <= inLocalRect.top) return noErr;
  CFStringRef line = CopyOneLineText(inText);
  if (line == nullptr) return err_NilPointer;
  const HIRect box = CGRectMake(inLocalRect.left + inInset, inLocalRect.top, width, inLocalRect.bottom - inLocalRect.top);
  // The 1 is the maximum number of lines; the last field is one the theme call writes, telling
  // whether it truncated.
  HIThemeTextInfo info{kHIThemeTextInfoVersionZero, kThemeStateActive, kThemeMiniSystemFont,
                       kHIThemeTextHorizontalFlushLeft, kHIThemeTextVerticalFlushCenter, 0,
                       inTruncation, 1, false};
  // The text box is drawn in the context's fill colour, which stays changed after return as no
  // state is saved here.
  SetFill(inContext, kPLTableTextColor);
  const OSStatus status = HIThemeDrawTextBox(line, &box, &info, inContext, kHIThemeOrientationNormal);
  CFRelease(line);
  return status;
}

SInt32 CXPlayListTableGUI::DrawCellCText(CGContextRef inContext, const std::string& inUTF8, const Rect& inLocalRect,
                                         float inInset) {
  // Null for bytes that are not valid UTF-8. DrawCellText then returns err_NilPointer, and the
  // release is skipped because CFRelease does not accept null.
  CFStringRef text = CFStringCreateWithCString(nullptr, inUTF8.c_str(), kCFStringEncodingUTF8);
  const SInt32 status = DrawCellText(inContext, text, inLocalRect, inInset);
  if (text != nullptr) CFRelease(text);
  return status;
}

SInt32 CXPlayListTableGUI::DrawCellIcon(CGContextRef inContext, CGImageRef inImage, const Rect& inLocalRect) {
  if (inContext == nullptr || inImage == nullptr) return err_NilPointer;
  const HIRect box = BoxOf(inLocalRect);
  return HIViewDrawCGImage(inContext, &box, inImage);
}
