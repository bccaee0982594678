// The sheet that gives every CD track one pause (window "CXPLSetAllPauseToDLG" of the nib "PlayList"):
// the pause as a time (four fields of one time control, in milliseconds), whether the first CD track
// takes it too and whether the regions move to make room. On OK it sends command 17070 with the pause in
// sample frames and the two boxes to its handler, the PlayList's document; Cancel sends nothing. Main
// thread only.
#pragma once

#include <memory>

#include "GUI/Toolkit/Windows/CXSheetDLG.h"
#include "PlayList/CPlayList.h"

class CXControlWrapper;
class CXTimeControl;

enum : OSType { kCXSetAllPausesTimeSignature = 'ctrT', kCXSetAllPausesBoxSignature = 'plPD' };
enum : SInt32 {
  kCXSetAllPausesHours = 1000,
  kCXSetAllPausesMinutes = 1001,
  kCXSetAllPausesSeconds = 1002,
  kCXSetAllPausesMSec = 1003,
  kCXSetAllPausesFirstTrackBox = 2202,
  kCXSetAllPausesShiftBox = 2203,
  kCXSetAllPausesCommand = 17070,
};

class CXPLSetAllPauseToDLG : public CXSheetDLG {
public:
  // 'nilP' for a null window or handler, 'asrt' for a rate of 0 or below (nothing opens); else the sheet
  // shown and 0 while it stays open, or the failure's code.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, float inSampleRate,
                              unsigned long inPauseMSec, unsigned char inApplyOnFirstTrack, unsigned char inShiftTracks);

  CXPLSetAllPauseToDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXPLSetAllPauseToDLG() override;

  // 'asrt' for a rate of 0 or below; the controls made, the time at the pause (held to its range), the
  // boxes on for non-zero flags.
  virtual SInt32 Initialize(float inSampleRate, unsigned long inPauseMSec, unsigned char inApplyOnFirstTrack,
                            unsigned char inShiftTracks);
  // The base's, the time control at 0 and the two boxes ('nilP' when one cannot be made).
  SInt32 FinishCreate() override;
  // The record the controls make: the pause in frames at the rate (held to 0 .. 4294967295), the boxes.
  virtual CPlayList::PlayListSetAllPauseMsg GetPauseMsg() const;
  // On OK with a handler, the controls and a rate: command 17070 with the record; then hidden and deleted.
  SInt32 DoClose() override;

  CXTimeControl* GetTimeControl() const { return mTime.get(); }

private:
  float mSampleRate = 0;
  unsigned long mPauseMSec = 0;
  std::unique_ptr<CXTimeControl> mTime;
  std::unique_ptr<CXControlWrapper> mFirstTrack;
  std::unique_ptr<CXControlWrapper> mShift;
};
