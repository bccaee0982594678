// The CD-tracks table of the PlayList window ('plCD'): one row per CD track in CD order (row r the CD
// track at CD index r - 1) with its CD index, pause, start, title, length, pause mode, copy-protection and
// pre-emphasis marks, ISRC and comment. It keeps nothing but each row's CD-track ID; every cell is read
// from the PlayList when it is drawn, times at the PlayList's sample rate made whole (none at a rate of
// 0). It follows the PlayList's notifications:
//   113, 154, 189, 227, 244, 249 the rows rebuilt from the PlayList;
//   156 the new CD track's row after row "CD index"; 159 the row of the ID removed ("asrt" traced when
//   none holds it);
//   167 to 171, 173 to 176, 248 redrawn.
//
// Clicks: selection (175 then 173, shift ranges from the anchor, command toggles with 176); a click in
// the mode column switches the pause mode (171 {ID, 0.0} from automatic; {ID, 1.0} from manual when the
// PlayList allows it, else the conflict sheet of table "PlayList" and nothing sent). A double click sends
// application command 17613 with the ID. No drags and no drops. Main thread.
#pragma once

#include "PlayList/GUI/CXPlayListTableGUI.h"

class CXPlayListCDTracksGUI : public CXPlayListTableGUI {
public:
  enum : OSType { kKind = 'plCD' };
  enum : TableIndexT {
    kMarginColumn = 1,
    kCDIndexColumn = 2,
    kPauseColumn = 3,
    kStartColumn = 4,
    kTitleColumn = 5,
    kLengthColumn = 6,
    kModeColumn = 7,
    kCopyProtColumn = 8,
    kEmphasisColumn = 9,
    kISRCColumn = 10,
    kCommentColumn = 11,
    kColumnCount = 11
  };
  static constexpr float kColumnWidths[kColumnCount] = {16, 32, 68, 68, 180, 68, 38, 24, 24, 100, 240};

  explicit CXPlayListCDTracksGUI(HIViewRef inView);
  ~CXPlayListCDTracksGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXPlayListCDTracksGUI** outObject,
                       HIViewRef inPlaceholder);
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

  // --- The PlayList's protocol ---
  // Rebinding empties the table first.
  SInt16 SetupSetManager(CManager* inManager) override;
  // "nilP" without a PlayList; the header image (its failure ends it with the loader's code and leaves no
  // row), the header row.
  SInt16 SetManagerSelf() override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  // --- Rows ---
  // "asrt" for a row past the row count, "nilP" without a PlayList; 0 for the header. From storage: the
  // row's ID; else the ID of the CD track at CD index row - 1 (-1 past the CD-track count).
  virtual SInt32 RowIndexToTrackID(TableIndexT inRow, Boolean inFromStorage);
  // The first row from 2 whose ID is that one; 0 when none.
  virtual TableIndexT TrackIDToRowIndex(SInt32 inID, Boolean inFromStorage);
  virtual UInt32 RowIndexToCDIndex(TableIndexT inRow);
  virtual TableIndexT CDIndexToRowIndex(UInt32 inCDIndex);
  virtual SInt32 UpdateAllTrackIDToPlayList();
  virtual SInt32 DoAddCDTrackRow(SInt32 inID);
  virtual SInt32 DoRemoveCDTrackRow(SInt32 inID);

  // --- Clicks ---
  SInt32 ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) override;
  virtual SInt32 DoOneClick(const STableCell& inCell, TCarbonEvent& inEvent);
  virtual SInt32 DoDoubleClick(const STableCell& inCell, TCarbonEvent& inEvent);

  // --- Drawing ---
  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override;
  // The time at the rate (whole, negative 0; an empty cell at 0) in the display mode, 4 px in.
  virtual SInt32 DrawTimeValue(CGContextRef inContext, UInt32 inFrames, double inRate, const Rect& inLocalRect);

  // The PlayList's sample rate as the cells use it: whole, below 0 taken as 0.
  double CellsSampleRate() const;

private:
  void DrawCDTrackCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect, CPlayList& inPlayList);
  // The pause mode of the CD track switched by a click in the mode column.
  SInt32 SwitchPauseMode(SInt32 inID);
};
