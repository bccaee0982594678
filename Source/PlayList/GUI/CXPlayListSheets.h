// What the program's entry installs of the PlayList's sheets and the CD burner's dialogs, and the sheets'
// runners: each opens its sheet on the document window it is given (the window's handler, the document,
// receives the sheet's commands) over the PlayList. The PlayList's document opens its sheets through
// these. Main thread.
#pragma once

#include "System/MacTypes.h"

class CPlayList;
class CXDocWindow;

// The burner's dialogs of the nib "CDROMBurner" in place of its interim ones, and these runners as the
// PlayList document's sheets (the set-all-pauses one over the document's record).
void InstallPlayListSheets();

// The values the set-all-pauses sheet opens with: the document's stored pause (ms) and boxes.
struct CXPLSetAllPausesValues {
  unsigned long pauseMSec = 0;
  UInt8 applyOnFirstTrack = 0;
  UInt8 shiftTracks = 0;
};

namespace CXPlayListSheets {
// 'nilP' without a window or PlayList; else the sheet's ExecuteDialog (-9371 when there is nothing to show).
SInt32 RunRegionPrms(CXDocWindow* inWindow, CPlayList* inPlayList, void* inRecord);
SInt32 RunCDTrackPrms(CXDocWindow* inWindow, CPlayList* inPlayList, void* inRecord);
// The record: the CXPLSetAllPausesValues to open with (null: 0 ms, both boxes off); the PlayList's
// current sample rate ('asrt' when 0: nothing opens).
SInt32 RunSetAllPauses(CXDocWindow* inWindow, CPlayList* inPlayList, void* inRecord);
}  // namespace CXPlayListSheets
