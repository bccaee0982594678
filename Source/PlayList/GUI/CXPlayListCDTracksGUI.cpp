/*
 * Shows the PlayList's CD tracks as a table and turns clicks in it into PlayList commands. Row 1
 * is the header and the CD track at CD index n stands in row n + 1. Rows store track IDs, but
 * drawing and clicks ask the PlayList which track is at the row's place now. Messages from the
 * PlayList come back through ListenFromManager, which rebuilds the rows, adds or removes one, or
 * only redraws. Cell values are not kept here: each cell reads its value from the PlayList when it
 * is drawn.
 */
#include "PlayList/GUI/CXPlayListCDTracksGUI.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Text/CXString.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/GUI/CXPlayListRefusals.h"

namespace {

// The PlayList's broadcasts the table hears beside the CD-track commands of CPlayList.h.
enum : SInt32 {
  kCDTableMsgUndoRestored = 113,
  kCDTableMsgCleared = 227,
};
// Application commands.
enum : SInt32 { kAppCmdCDTrackParameters = 17613 };

}  // namespace

CXPlayListCDTracksGUI::CXPlayListCDTracksGUI(HIViewRef inView) : CXPlayListTableGUI(inView) {}

CXPlayListCDTracksGUI::~CXPlayListCDTracksGUI() = default;

CFStringRef CXPlayListCDTracksGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXPlayListCDTracksGUI");
  return sID;
}

OSStatus CXPlayListCDTracksGUI::RegisterClass() { return RegisterViewClass<CXPlayListCDTracksGUI>(GetClassID()); }

SInt32 CXPlayListCDTracksGUI::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                     CXPlayListCDTracksGUI** outObject, HIViewRef inPlaceholder) {
  // Tested here because the frame is dereferenced in the call below.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXPlayListCDTracksGUI>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                                      inPlaceholder);
}

SInt32 CXPlayListCDTracksGUI::FinishCreate(ControlRef inPlaceholder) {
  ThrowIfOSStatus_(CXPlayListTableGUI::FinishCreate(inPlaceholder));
  SetUpTable(kColumnWidths, kColumnCount);
  return noErr;
}

// --- The PlayList's protocol ---

SInt16 CXPlayListCDTracksGUI::SetupSetManager(CManager* inManager) {
  // The old rows go before the base is given the new manager, while GetPlayList still returns the
  // PlayList they were made for.
  if (GetPlayList() != nullptr && mRows > 0) RemoveAllRows(true);
  return CXPlayListTableGUI::SetupSetManager(inManager);
}

// Starts the table afresh with the header row alone. The CD tracks' rows are added by
// DoAddCDTrackRow and UpdateAllTrackIDToPlayList when the PlayList's messages arrive.
SInt16 CXPlayListCDTracksGUI::SetManagerSelf() {
  const SInt32 result = CXReportFailures("CXPlayListCDTracksGUI::SetManagerSelf", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayList());
    if (mRows > 0) RemoveAllRows(true);
    const SInt32 status = LoadHeaderImage();
    if (status != noErr) Throw_(status);
    InsertHeaderRow();
    Invalidate();
    return noErr;
  });
  // A failure can come after the rows were removed and before the Invalidate above, so the view is
  // redrawn here too.
  if (result != noErr) Invalidate();
  // The codes are 32 bits wide and the return type 16: a four-character code such as 'nilP' does
  // not fit, hence the substitute handed over.
  return CXFitCode16(result, SInt16(kResultBadValue));
}

SInt16 CXPlayListCDTracksGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    // These messages are answered without using their parameter: all the rows are matched to the
    // PlayList's present CD order.
    case kCDTableMsgUndoRestored:
    case kPlayListCmd_DeleteRegion:
    case kPlayListCmd_SetRegionPlayOrder:
    case kCDTableMsgCleared:
    case kPlayListMsg_CDTracksRead:
    case kPlayListMsg_CDTracksRebuilt:
      UpdateAllTrackIDToPlayList();
      return noErr;
    // The parameter's type depends on the message: adding passes the CD track's parameters object,
    // deleting passes a pointer to the ID. The casts must keep to that; a null parameter changes
    // no row.
    case kPlayListCmd_AddCDTrack:
      if (inParam != nullptr) DoAddCDTrackRow(static_cast<const CPlayListCDTrackPrms*>(inParam)->GetCDTrackItemID());
      return noErr;
    case kPlayListCmd_DeleteCDTrack:
      if (inParam != nullptr) DoRemoveCDTrackRow(*static_cast<const SInt32*>(inParam));
      return noErr;
    // None of these changes which rows there are, and cells read their values when drawn, so a
    // redraw is enough.
    case kPlayListCmd_SetCDTrackLength:
    case kPlayListCmd_SetCDTrackCopyProt:
    case kPlayListCmd_SetCDTrackEmphasis:
    case kPlayListCmd_SetCDTrackISRC:
    case kPlayListCmd_SetCDTrackPauseAutoMode:
    case kPlayListCmd_SelectCDTrack:
    case kPlayListCmd_UnselectCDTrack:
    case kPlayListCmd_UnselectAllCDTracks:
    case kPlayListCmd_ToggleCDTrackSelection:
    case kPlayListMsg_CDTracksChanged:
      Invalidate();
      return noErr;
    default:
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  }
}

// --- Rows ---

SInt32 CXPlayListCDTracksGUI::RowIndexToTrackID(TableIndexT inRow, Boolean inFromStorage) {
  // Error codes come back through the same SInt32 as IDs, so a caller has to check the row first,
  // as the click methods do. The header row gives 0. With inFromStorage the answer is the ID kept
  // with the row, otherwise the ID the PlayList has at that place now; the two can differ until
  // the rows are rebuilt.
  if (inRow > mRows) return err_AssertFailed;
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) return err_NilPointer;
  if (inRow <= kHeaderRow) return 0;
  if (inFromStorage) return GetStoredID(inRow);
  return playList->CDIndexToCDTrackID(SInt32(RowIndexToCDIndex(inRow)));
}

// The search starts at row 2, below the header, and asks the PlayList for each row's ID. 0 means
// not found, as rows count from 1.
TableIndexT CXPlayListCDTracksGUI::TrackIDToRowIndex(SInt32 inID, Boolean inFromStorage) {
  if (inFromStorage) return FindStoredRow(inID);
  for (TableIndexT row = 2; row <= mRows; ++row) {
    if (RowIndexToTrackID(row, false) == inID) return row;
  }
  return 0;
}

// Row 4 gives CD index 3; the header row and row 0 give 0, which is no CD index.
UInt32 CXPlayListCDTracksGUI::RowIndexToCDIndex(TableIndexT inRow) { return inRow > 1 ? inRow - 1 : 0; }

TableIndexT CXPlayListCDTracksGUI::CDIndexToRowIndex(UInt32 inCDIndex) {
  // Added in 64 bits so that the largest UInt32 does not wrap round to row 0. Past the end the
  // last row is given: with 6 rows, index 5 gives row 6 and so does index 9. Index 0 gives the
  // header row.
  return TableIndexT(std::min<UInt64>(UInt64(inCDIndex) + 1, mRows));
}

// Makes the rows from the number of CD tracks and the ID at each CD index. A failure is traced
// here as well as returned, since ListenFromManager ignores the result.
SInt32 CXPlayListCDTracksGUI::UpdateAllTrackIDToPlayList() {
  CPlayList* playList = GetPlayList();
  const SInt32 result =
      playList == nullptr
          ? SInt32(err_NilPointer)
          : RebuildRows(playList->GetCDTracksCount(),
                        [&](UInt32 inCDIndex) { return playList->CDIndexToCDTrackID(SInt32(inCDIndex)); });
  if (result != noErr) DoErrorDebug("CXPlayListCDTracksGUI::UpdateAllTrackIDToPlayList", result);
  return result;
}

// The PlayList must already hold the new CD track, because its CD index there decides the row.
SInt32 CXPlayListCDTracksGUI::DoAddCDTrackRow(SInt32 inID) {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) {
    DoErrorDebug("CXPlayListCDTracksGUI::DoAddCDTrackRow", err_NilPointer);
    return err_NilPointer;
  }
  // The row after the CD track's index - 1 row, i.e. at row index + 1; 0 (not found) appends.
  const UInt32 index = playList->CDTrackIDToCDIndex(inID);
  // A CD track at index 3 goes after row 3, which holds index 2, and so becomes row 4.
  return AddRowAfter(index == 0 ? 0 : SInt64(index), inID);
}

SInt32 CXPlayListCDTracksGUI::DoRemoveCDTrackRow(SInt32 inID) { return RemoveRowOfID(inID); }

// --- Clicks ---

SInt32 CXPlayListCDTracksGUI::ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) {
  // Failures are reported inside and noErr is returned whatever happened. A click count above 2
  // does nothing.
  CXReportFailures("CXPlayListCDTracksGUI::ClickCell", [&]() -> SInt32 {
    switch (GetClickCount(inEvent)) {
      case 1: return DoOneClick(inCell, inEvent);
      case 2: return DoDoubleClick(inCell, inEvent);
      default: return noErr;
    }
  });
  return noErr;
}

SInt32 CXPlayListCDTracksGUI::DoOneClick(const STableCell& inCell, TCarbonEvent& inEvent) {
  if (GetPlayList() == nullptr) return err_NilPointer;
  if (inCell.row <= kHeaderRow || inCell.row > mRows) return noErr;
  // The row's ID is looked up in the PlayList's present order, so the click acts on the CD track
  // that is drawn there.
  const SInt32 result = DoSelectionClick(inCell.row, ModifiersOf(inEvent), kPlayListCmd_UnselectAllCDTracks,
                                         kPlayListCmd_SelectCDTrack, kPlayListCmd_ToggleCDTrackSelection,
                                         [&](TableIndexT inRow) { return RowIndexToTrackID(inRow, false); });
  // A click in the mode column selects like any other and then also switches the mode; what is
  // returned is then the switch's result.
  if (inCell.col != kModeColumn) return result;
  return SwitchPauseMode(RowIndexToTrackID(inCell.row, false));
}

// Relies on the caller having checked the PlayList, as DoOneClick does.
SInt32 CXPlayListCDTracksGUI::SwitchPauseMode(SInt32 inID) {
  CPlayList* playList = GetPlayList();
  // The value starts at 0.0, which is manual, so a CD track in automatic mode is switched back
  // without further questions. Only the way to automatic asks whether it is allowed.
  CPlayList::TrackValueParams mode{inID, 0.0, 0.0};
  if (!playList->GetCDTrackPauseAutoModeOn(inID)) {
    if (!playList->CDTrackPauseAutoModeAllowed(inID)) {
      CXPLShowRefusal(GetOwner(), kPLPauseAutoConflictText);
      // The user has been shown the refusal, so it is not passed on as a failure as well.
      return noErr;
    }
    mode.value = 1.0;
  }
  return SendCommand(kPlayListCmd_SetCDTrackPauseAutoMode, &mode, "CXPlayListCDTracksGUI::SwitchPauseMode");
}

SInt32 CXPlayListCDTracksGUI::DoDoubleClick(const STableCell& inCell, TCarbonEvent&) {
  if (GetPlayList() == nullptr || inCell.row <= kHeaderRow || inCell.row > mRows) return noErr;
  SInt32 id = RowIndexToTrackID(inCell.row, false);
  // The command gets the address of a local, which is valid only until this call returns.
  return tph::ProcessCommandByApp(kAppCmdCDTrackParameters, &id);
}

// --- Drawing ---

double CXPlayListCDTracksGUI::CellsSampleRate() const {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) return 0;
  // Cut to whole hertz: 44100.5 counts as 44100 and 0.9 as 0. A missing PlayList and a rate that
  // is not above 0 both give 0.
  const double rate = std::trunc(double(playList->GetCurrentSampleRate()));
  return rate > 0 ? rate : 0;
}

SInt32 CXPlayListCDTracksGUI::DrawTimeValue(CGContextRef inContext, UInt32 inFrames, double inRate,
                                            const Rect& inLocalRect) {
  const std::string text = FormatTimeValue(GetDisplayMode(), inFrames, inRate, true);
  // An empty text leaves the cell blank and is no failure.
  if (text.empty()) return noErr;
  return DrawCellCText(inContext, text, inLocalRect, kTimeInset);
}

void CXPlayListCDTracksGUI::DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) {
  // The result is dropped, as drawing has nobody to return it to: a cell that fails is reported
  // and the others are still drawn.
  CXReportFailures("CXPlayListCDTracksGUI::DrawCell", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    if (inCell.row == kHeaderRow) {
      // Columns count from 1 and the array from 0, so column 3 takes the entry at 2, "Pause". The
      // texts must stay in the order of the column constants used in DrawCDTrackCell. The first is
      // empty, so that cell gets only its background.
      static const char* const kHeaders[kColumnCount] = {"",     "ID", "Pause", "Start", "Title",  "Length",
                                                         "Mode", "CP", "PE",    "ISRC",  "Comment"};
      DrawCellBackground(inContext, inCell, inLocalRect, false);
      if (inCell.col >= 1 && inCell.col <= kColumnCount && kHeaders[inCell.col - 1][0] != 0)
        DrawCellCText(inContext, kHeaders[inCell.col - 1], inLocalRect, kTextInset);
      return noErr;
    }
    DrawCDTrackCell(inContext, inCell, inLocalRect, *playList);
    return noErr;
  });
}

void CXPlayListCDTracksGUI::DrawCDTrackCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect,
                                            CPlayList& inPlayList) {
  const SInt32 id = RowIndexToTrackID(inCell.row, false);
  DrawCellBackground(inContext, inCell, inLocalRect, inPlayList.IsCDTrackSelected(id));
  // A row whose ID has no place in the CD order gets its background and no text, which can happen
  // while there are more rows than CD tracks.
  if (inPlayList.CDTrackIDToCDIndex(id) == 0) return;
  const double rate = CellsSampleRate();
  // The text columns share this and differ only in the getter passed. A getter that fails or
  // leaves no string leaves the cell blank.
  const auto drawText = [&](SInt16 (CPlayList::*inGetter)(SInt32, CXString*)) {
    CXString text;
    if ((inPlayList.*inGetter)(id, &text) == noErr && text.GetStringRef() != nullptr)
      DrawCellText(inContext, text.GetStringRef(), inLocalRect, kTextInset);
  };
  switch (inCell.col) {
    case kCDIndexColumn:
      // Shows the place in the CD order, not the track's ID: row 4 is drawn from 3, whatever ID
      // the track has.
      DrawCellCText(inContext, FormatPlace(RowIndexToCDIndex(inCell.row)), inLocalRect, kTextInset);
      break;
    case kPauseColumn: DrawTimeValue(inContext, inPlayList.GetCDTrackPause(id), rate, inLocalRect); break;
    case kStartColumn: DrawTimeValue(inContext, inPlayList.GetCDTrackStart(id), rate, inLocalRect); break;
    case kTitleColumn: drawText(&CPlayList::GetCDTrackName); break;
    case kLengthColumn: DrawTimeValue(inContext, inPlayList.GetCDTrackLength(id), rate, inLocalRect); break;
    case kModeColumn:
      DrawCellCText(inContext, inPlayList.GetCDTrackPauseAutoModeOn(id) ? "Auto" : "Man", inLocalRect, kTextInset);
      break;
    case kCopyProtColumn:
      // The mark is drawn only when the flag is set; an empty cell means it is off. The emphasis
      // column works the same way.
      if (inPlayList.IsCDTrackCopyProtected(id)) DrawCellCText(inContext, "X", inLocalRect, kTextInset);
      break;
    case kEmphasisColumn:
      if (inPlayList.GetCDTrackPreemphasis(id)) DrawCellCText(inContext, "X", inLocalRect, kTextInset);
      break;
    case kISRCColumn: drawText(&CPlayList::GetCDTrackISRCCode); break;
    case kCommentColumn: drawText(&CPlayList::GetCDTrackComment); break;
    default: break;
  }
}
