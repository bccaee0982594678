// The base of the drawers that open beside a parent window (the undo-history and marker drawers of the
// editor, the document-manager drawer of the mixer window): a drawer window of a nib attached to its parent,
// opened and closed at once (only the open and closed states are ever seen). The parent, the offsets, the
// edges and the state are the platform window's; each operation answers the platform's result.
//
// A drawer whose parent window goes first goes with it on the platform; the object stays safe to use and to
// delete (its window record is held until the object has gone).
#pragma once

#include "GUI/Toolkit/Windows/CXWindow.h"
#include "GUI/Toolkit/Windows/CXWindowHold.h"

class CXDrawerWindow : private CXWindowHold, public CXWindow {
public:
  // The window of the nib, attached to the parent when one is given, with the preferred edge.
  CXDrawerWindow(CFStringRef inNibName, CFStringRef inWindowName, WindowRef inParent, OptionBits inPreferredEdge);
  // Detached from its parent (closed first when open); then the window goes.
  ~CXDrawerWindow() override;

  void Show() override;  // opened on the default edge
  void Hide() override;  // closed

  virtual OSStatus SetDrawerParent(WindowRef inParent);
  virtual WindowRef GetDrawerParent();
  virtual OSStatus SetDrawerOffsets(float inLeading, float inTrailing);
  virtual OSStatus GetDrawerOffsets(float* outLeading, float* outTrailing);
  virtual OSStatus ToggleDrawer();
  virtual OSStatus SetDrawerPreferredEdge(OptionBits inEdge);
  virtual OptionBits GetDrawerPreferredEdge();
  virtual OptionBits GetDrawerCurrentEdge();
  virtual WindowDrawerState GetDrawerState();
};
