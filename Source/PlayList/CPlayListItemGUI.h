// The GUI object of one region as the PlayList sees it: the owner of the region's own effect-sends window.
// The PlayList's window installs the maker of these objects (CPlayList::SetTrackGUIMaker); the region's entry
// holds the object as a CReferenceable, and commands 236 and 237 reach it through this interface. A region
// made without a maker has no such object, and the commands pass it by. Main thread only.
#pragma once

#include "System/MacTypes.h"

class CPlayListItemGUI {
public:
  virtual ~CPlayListItemGUI() = default;
  // True when the window exists and is visible.
  virtual Boolean IsMixerWndVisible() = 0;
  // Shows (made on first use, brought to the front) or hides the window.
  virtual void ShowHideMixerWnd(Boolean inShow) = 0;
  // Toggles it.
  virtual void ShowHideMixerWnd() = 0;
};
