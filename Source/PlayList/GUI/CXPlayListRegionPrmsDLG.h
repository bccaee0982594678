// The region parameters sheet on the PlayList window (window "CXPlayListRegionPrmsDLG" of the nib
// "PlayList"): one region at a time, stepped through in play order with the previous and next buttons;
// its name, comment, start, gain and the length, curve point and length mode of its fades. Every edit is
// a PlayList command at once, and the sheet then shows the region as the PlayList holds it; the whole visit
// is one undo step "Edit Region Prms" (commands 207 at the opening, 208 at the closing), so OK and Cancel
// both keep the edits. Main thread only.
#pragma once

#include <memory>

#include "PlayList/GUI/CXPlayListSheetParts.h"
#include "Toolbox/CarbonEvents.h"

class CXControlWrapper;
class CXFloatEditCntrl;
class CXMultiEditNumCntrl;
class CXTextControl;

enum : SInt32 {
  kCXRegionNameField = 5001,
  kCXRegionLengthField = 5002,
  kCXRegionStartField = 5003,
  kCXRegionGainField = 5004,
  kCXRegionCommentField = 5005,
  kCXRegionPathField = 5006,
  kCXRegionFadeInLength = 5100,
  kCXRegionFadeInPointX = 5101,
  kCXRegionFadeInPointY = 5102,
  kCXRegionFadeInAuto = 5103,
  kCXRegionFadeInReset = 5104,
  kCXRegionFadeOutLength = 5200,
  kCXRegionFadeOutPointX = 5201,
  kCXRegionFadeOutPointY = 5202,
  kCXRegionFadeOutAuto = 5203,
  kCXRegionFadeOutReset = 5204,
};

class CXPlayListRegionPrmsDLG : public CXPlayListItemSheet {
public:
  // 'nilP' for a null window, handler or PlayList; -9371 (nothing opens) for a PlayList without regions;
  // else the sheet shown on the window and 0 while it stays open, or the failure's code.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CPlayList* inPlayList);

  CXPlayListRegionPrmsDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXPlayListRegionPrmsDLG() override;

  // The base's, the controls with their ranges, the index at 1 and the buttons, command 207, and the
  // first region shown.
  SInt32 FinishCreate() override;
  // The controls' reactions (see the source); every other message is ignored.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // Every control from the region at that play order.
  SInt32 UpdateValues(unsigned long inIndex) override;
  // Command 208, then the base's (hides, deletes).
  SInt32 DoClose() override;

protected:
  unsigned long ItemCount() const override;
  SInt32 ItemID() const override;

private:
  // A decimal field takes no value while it tells of its own change: the fields are filled again at the
  // next turn of the loop, once it has.
  void RefreshLater();
  static void Refresh(EventLoopTimerRef inTimer, void* inSheet);

  EventLoopTimerRef mRefresh = nullptr;
  std::unique_ptr<CXControlWrapper> mFadeInAuto, mFadeInReset, mFadeOutAuto, mFadeOutReset;
  // In the window's view tree.
  CXTextControl* mName = nullptr;
  CXTextControl* mComment = nullptr;
  CXTextControl* mPath = nullptr;
  CXMultiEditNumCntrl* mLength = nullptr;
  CXMultiEditNumCntrl* mStart = nullptr;
  CXMultiEditNumCntrl* mFadeInLength = nullptr;
  CXMultiEditNumCntrl* mFadeOutLength = nullptr;
  CXFloatEditCntrl* mGain = nullptr;
  CXFloatEditCntrl* mFadeInX = nullptr;
  CXFloatEditCntrl* mFadeInY = nullptr;
  CXFloatEditCntrl* mFadeOutX = nullptr;
  CXFloatEditCntrl* mFadeOutY = nullptr;
};
