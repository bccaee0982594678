// The refusals the PlayList's views show as a sheet on their window (texts of table "PlayList", the key
// being the English text): a cut where two regions overlap, a CD track started on a pause or at a CD
// track's start, the automatic pause mode in conflict with another CD track on the same region.
#pragma once

#include "Toolbox/MacWindows.h"

inline constexpr const char* kPLCutOnOverlapText = "Sorry, it is no possible to cut regions on overlapping area";
inline constexpr const char* kPLSplitOnPauseOrStartText =
    "Sorry, it is not possible to add a cdtrack marker on a cdtrack pause or start";
inline constexpr const char* kPLPauseAutoConflictText =
    "Sorry, it is not possible to set Pause Mode to AUTO, there is a conflict with another CDTrack on the same "
    "region";

// The sheet of table "PlayList" with that text and the standard button, on the window (an alert without
// one).
void CXPLShowRefusal(WindowRef inWindow, const char* inKey);
