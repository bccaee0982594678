// What the PlayList's two tables share: a table view of the PlayList (its manager) that shows times in the
// program's time display mode. Row 1 is the header; row r shows the item (a region or a CD track) at place
// r - 1 of the PlayList; an item row keeps nothing but the item's ID (a long in its column-1 cell), and
// every cell is read from the PlayList when it is drawn.
//
// Beside the cells the table keeps the same IDs in row order and a map from ID to row, updated with every
// row inserted or removed, so finding the row of an ID the PlayList has already let go costs no walk
// through the rows.
//
// Drawing: the header cells over the header image (a 1-pixel line at their left edge), or filled with the
// header colour without it; item rows in two greys by even and odd row (the header counts, so the first
// item row is even) or the selection's grey, a line of the table's background along their top; texts in
// grey 0x0700 in the theme's mini system font, flush left, centred vertically, on one line cut at the end,
// inset 8 pixels (times 4). Control characters of a text show as spaces.
//
// Failures of the operations are written to the debug trace only and returned. Main thread.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Display/CTimeDisplayer.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Tables/CXTableView.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/QuickDraw.h"

class CPlayList;

// The tables' colours.
inline constexpr RGBColor kPLTableBorderColor{0xA300, 0xA300, 0xA300};
inline constexpr RGBColor kPLTableEvenRowColor{0xBB00, 0xBB00, 0xBB00};
inline constexpr RGBColor kPLTableOddRowColor{0xB200, 0xB200, 0xB200};
inline constexpr RGBColor kPLTableSelectedColor{0x7500, 0x7500, 0x7500};
inline constexpr RGBColor kPLTableHeaderColor{0x5900, 0x9A00, 0x9900};
inline constexpr RGBColor kPLTableHeaderLeftLineColor{0x7500, 0x7500, 0x7500};
inline constexpr RGBColor kPLTableTextColor{0x0700, 0x0700, 0x0700};

class CXPlayListTableGUI : public CAudioGeneratorGUI, public CTimeDisplayer, public CXTableView {
public:
  static constexpr TableIndexT kHeaderRow = 1;
  static constexpr TableIndexT kNoRow = 0xFFFFFFFF;
  static constexpr UInt16 kRowHeight = 16;
  static constexpr UInt16 kDefaultColumnWidth = 20;
  static constexpr float kTextInset = 8;
  static constexpr float kTimeInset = 4;

  // Releases the header image.
  ~CXPlayListTableGUI() override;

  // The bound PlayList; null when none is bound.
  CPlayList* GetPlayList() const;

  // --- Rows (the ID list and the map follow every change) ---
  // The data of an item row is its ID (4 bytes); rows inserted with no data hold ID 0.
  SInt32 InsertRows(UInt32 inCount, TableIndexT inAfterRow, const void* inData, UInt32 inDataSize,
                    Boolean inRefresh) override;
  void RemoveRows(UInt32 inCount, TableIndexT inFromRow, Boolean inRefresh) override;
  void RemoveAllRows(Boolean inRefresh) override;
  // The ID the row's column-1 cell holds; 0 for the header, a row that is not there or holds no ID.
  SInt32 GetStoredID(TableIndexT inRow) const;
  // The item row holding the ID (IDs are the PlayList's, one row each); 0 when none.
  TableIndexT FindStoredRow(SInt32 inID) const;
  // The IDs of the item rows, in row order.
  std::vector<SInt32> GetStoredIDs() const;
  TableIndexT GetSelectionAnchorRow() const { return mAnchorRow; }
  void SetSelectionAnchorRow(TableIndexT inRow) { mAnchorRow = inRow; }

  // Every time drawn again in the new mode.
  SInt16 SetDisplayModeSelf() override;

  // --- Texts ---
  // The text of a time value: empty for a rate of 0 or below (or not a number); mode 0 the clock
  // "hh:mm:ss:mmm" of frames x 1000 / rate (truncated; single precision unless asked), 1 the frames, 2 the
  // seconds with two decimals, 3 the milliseconds (truncated), any other mode the frames.
  static std::string FormatTimeValue(SInt16 inMode, UInt32 inFrames, double inRate, bool inDoublePrecision);
  // A place (play order, CD index) with at least three digits: 7 "007", 1000 "1000".
  static std::string FormatPlace(UInt32 inPlace);
  // The text on one line: every control character a space.
  static CFStringRef CopyOneLineText(CFStringRef inText);

  // --- Drawing ---
  // Header cells: the image and the left line, or the header colour; item cells: the selection's or the
  // row's grey and the top line. "nilP" for a null context.
  virtual SInt32 DrawCellBackground(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect,
                                    Boolean inSelected);
  // The text in the cell's text box, inset from its left edge; "nilP" for a null text.
  virtual SInt32 DrawCellText(CGContextRef inContext, CFStringRef inText, const Rect& inLocalRect, float inInset);
  SInt32 DrawCellCText(CGContextRef inContext, const std::string& inUTF8, const Rect& inLocalRect, float inInset);
  // The text on one line in the tables' colour and font, inset from the cell's left edge, cut where the
  // truncation (the theme's) says; "nilP" for a null context or text.
  static SInt32 DrawOneLine(CGContextRef inContext, CFStringRef inText, const Rect& inLocalRect, float inInset,
                            UInt32 inTruncation);
  // The image over the whole cell; "nilP" for a null context or image.
  virtual SInt32 DrawCellIcon(CGContextRef inContext, CGImageRef inImage, const Rect& inLocalRect);
  bool CellsAreOpaque() const override { return true; }

  CGImageRef GetHeaderImage() const { return mHeaderImage; }

protected:
  explicit CXPlayListTableGUI(HIViewRef inView);

  // The table's look: the columns and their widths, 16-px rows, a storage of 4 bytes per cell, the border
  // grey as background, steps of one pixel.
  void SetUpTable(const float* inWidths, TableIndexT inColumns);
  // The header row (no data, no refresh) when the table has none.
  void InsertHeaderRow();
  // The header image "listaBg.png" loaded; the loader's code.
  SInt32 LoadHeaderImage();
  // Rows made the count + 1, then row p + 1 given the ID of item p for p from 1 to the count; "nilP"
  // without a PlayList, "asrt" without a header row.
  template <class IDAt>
  SInt32 RebuildRows(UInt32 inCount, IDAt&& inIDAt);
  // One row holding the ID after the position (held to 1 .. the row count: anything outside the row
  // count); invalidates.
  SInt32 AddRowAfter(SInt64 inPosition, SInt32 inID);
  // The row of the ID removed (with refresh); "asrt" when no item row holds it.
  SInt32 RemoveRowOfID(SInt32 inID);
  // A click on an item row: shift selects the rows from the anchor to the row (unselect-all first),
  // command toggles the row, else the row becomes the anchor and is selected alone. The ID of a row is
  // asked of inIDOfRow. The last command's result.
  template <class IDOfRow>
  SInt32 DoSelectionClick(TableIndexT inRow, UInt32 inModifiers, SInt32 inUnselectAll, SInt32 inSelect,
                          SInt32 inToggle, IDOfRow&& inIDOfRow);
  // The command to the PlayList ("nilP" without one); a failure traced under the operation's name.
  SInt16 SendCommand(SInt32 inCommand, void* ioParam, const char* inOperation);
  // The modifier keys of a mouse event (0 without them).
  static UInt32 ModifiersOf(TCarbonEvent& inEvent);

  TableIndexT mAnchorRow = 1;
  CGImageRef mHeaderImage = nullptr;

private:
  void EraseIDs(TableIndexT inFromRow, UInt32 inCount);
  void RenumberFrom(TableIndexT inRow);

  std::vector<SInt32> mRowIDs;  // index row - 1
  std::unordered_map<SInt32, TableIndexT> mRowOfID;
};

template <class IDAt>
SInt32 CXPlayListTableGUI::RebuildRows(UInt32 inCount, IDAt&& inIDAt) {
  if (GetPlayList() == nullptr) return err_NilPointer;
  if (mRows == 0) return err_AssertFailed;
  const UInt64 wanted = UInt64(inCount) + 1;
  if (mRows > wanted) {
    RemoveRows(UInt32(mRows - wanted), TableIndexT(wanted + 1), true);
  } else if (mRows < wanted) {
    const SInt32 none = 0;
    const SInt32 status = InsertRows(UInt32(wanted - mRows), mRows, &none, sizeof(none), false);
    if (status != noErr) return status;
  }
  mRowOfID.clear();
  for (UInt32 place = 1; place <= inCount && place < mRows; ++place) {
    const SInt32 id = inIDAt(place);
    SetCellData(STableCell(place + 1, 1), &id, sizeof(id));
    mRowIDs[place] = id;
    mRowOfID.emplace(id, place + 1);
  }
  Invalidate();
  return noErr;
}

template <class IDOfRow>
SInt32 CXPlayListTableGUI::DoSelectionClick(TableIndexT inRow, UInt32 inModifiers, SInt32 inUnselectAll,
                                            SInt32 inSelect, SInt32 inToggle, IDOfRow&& inIDOfRow) {
  constexpr UInt32 kShift = 0x0200, kCommand = 0x0100;
  SInt32 result = noErr;
  if ((inModifiers & kShift) != 0) {
    result = SendCommand(inUnselectAll, nullptr, "CXPlayListTableGUI::DoSelectionClick");
    const TableIndexT first = std::min(mAnchorRow, inRow), last = std::max(mAnchorRow, inRow);
    for (TableIndexT row = first; row <= last && row <= mRows; ++row) {
      SInt32 id = inIDOfRow(row);
      result = SendCommand(inSelect, &id, "CXPlayListTableGUI::DoSelectionClick");
    }
  } else if ((inModifiers & kCommand) != 0) {
    SInt32 id = inIDOfRow(inRow);
    result = SendCommand(inToggle, &id, "CXPlayListTableGUI::DoSelectionClick");
  } else {
    mAnchorRow = inRow;
    SendCommand(inUnselectAll, nullptr, "CXPlayListTableGUI::DoSelectionClick");
    SInt32 id = inIDOfRow(inRow);
    result = SendCommand(inSelect, &id, "CXPlayListTableGUI::DoSelectionClick");
  }
  return result;
}
