// The marker drawer of an editor window: the window "CXMarkerMgrWnd" of the nib "AudioEditor", docked on
// an edge of its parent, holding the column headers ('hImg' 1000 to 1003), the outline of the player's
// markers and regions (CXMarkerManagerGUI in place of {'mkmG', 1260}, inside a scroller made in place of
// the same placeholder) and the buttons {'cBtn', 1251 to 1254} whose value messages go to the table: a
// marker at the playback position, the selected markers removed, a region over the selection (or the
// whole file), the selected region removed. Its title is item 1 of string list 1004, its content the
// tables' grey 0xA300 under its views. The drawer keeps no state of its own: the table is the player's view.
#pragma once

#include "GUI/Toolkit/Windows/CXDrawerWindow.h"

class CAudioFilePlayer;
class CXMarkerManagerGUI;

class CXMarkerMgrWnd : public CXDrawerWindow {
public:
  enum : OSType { kHeaderSignature = 'hImg', kButtonSignature = 'cBtn' };
  enum : SInt32 { kFirstHeaderID = 1000, kLastHeaderID = 1003, kTableID = 1260 };
  enum : SInt16 { kTitleListID = 1004, kTitleItem = 1 };

  CXMarkerMgrWnd(WindowRef inParent, OptionBits inPreferredEdge);
  ~CXMarkerMgrWnd() override;

  // Builds the drawer's views and ties the table to the player: "nilP" for a null player or a view that
  // cannot be made, else the answer of binding the table (0 when it lists the player).
  SInt32 Initialize(CAudioFilePlayer* inPlayer);

  // Null until Initialize has made it, and without the nib's placeholder.
  CXMarkerManagerGUI* GetMarkerManagerGUI() const { return mTable; }

private:
  CXMarkerManagerGUI* mTable = nullptr;  // a view of the window, which owns it
};
