// The CD-track parameters sheet on the PlayList window (window "CXPlayListCDTrackPrmsDLG" of the nib
// "PlayList"): one CD track at a time, stepped through in CD order with the previous and next buttons; its
// title, comment, ISRC, start, pause and pause mode, copy protection and pre-emphasis. Every edit is a
// PlayList command at once and an undo step of its own (commands 209 and 210 at the opening and closing
// are notices); the sheet then shows the CD track as the PlayList holds it, so a refused ISRC shows the
// stored code again. The first CD track's start, pause and pause mode are not editable. Main thread only.
#pragma once

#include <memory>

#include "PlayList/GUI/CXPlayListSheetParts.h"

class CXControlWrapper;
class CXMultiEditNumCntrl;
class CXTextControl;

enum : SInt32 {
  kCXCDTrackTitleField = 5001,
  kCXCDTrackLengthField = 5002,
  kCXCDTrackStartField = 5003,
  kCXCDTrackCommentField = 5004,
  kCXCDTrackPauseField = 5005,
  kCXCDTrackISRCField = 5006,
  kCXCDTrackCopyBox = 5007,
  kCXCDTrackEmphasisBox = 5008,
  kCXCDTrackPauseAutoBox = 5200,
};
// The PlayList's notices of the sheet's opening and closing, and its command that sets a CD track's title.
enum : SInt32 { kCXCDTrackSheetOpened = 209, kCXCDTrackSheetClosed = 210, kCXCDTrackSetTitle = 166 };

class CXPlayListCDTrackPrmsDLG : public CXPlayListItemSheet {
public:
  // 'nilP' for a null window, handler or PlayList; -9371 (nothing opens) without CD tracks; else the
  // sheet shown and 0 while it stays open, or the failure's code.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CPlayList* inPlayList);

  CXPlayListCDTrackPrmsDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXPlayListCDTrackPrmsDLG() override;

  // The base's, the controls, the index at 1 and the buttons, notice 209, the first CD track shown.
  SInt32 FinishCreate() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // Every control from the CD track at that CD index.
  SInt32 UpdateValues(unsigned long inIndex) override;
  // Notice 210, then the base's (hides, deletes).
  SInt32 DoClose() override;

protected:
  unsigned long ItemCount() const override;
  SInt32 ItemID() const override;

private:
  std::unique_ptr<CXControlWrapper> mPauseAuto, mCopy, mEmphasis;
  // In the window's view tree.
  CXTextControl* mTitle = nullptr;
  CXTextControl* mComment = nullptr;
  CXTextControl* mISRC = nullptr;
  CXMultiEditNumCntrl* mLength = nullptr;
  CXMultiEditNumCntrl* mStart = nullptr;
  CXMultiEditNumCntrl* mPause = nullptr;
};
