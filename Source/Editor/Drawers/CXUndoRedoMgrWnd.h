// The undo-history drawer of a document window: the window "CXUndoRedoMgrWnd" of the nib "AudioEditor",
// docked on an edge of its parent, holding the column headers ('hImg' 1000 to 1003), the history's table
// (CXUndoRedoManagerGUI in place of {'urMG', 1260}, inside a scroller made in place of the same
// placeholder) and the buttons {'cBtn', 1251 to 1254} whose value messages go to the table. Its title is
// item 4 of string list 1004. The drawer keeps no state of its own: the table is the history's view.
//
// InstallAsUndoDrawer makes it the shell's undo drawer: every document's CreateUndoRedoWindow then makes one.
#pragma once

#include "GUI/Toolkit/Windows/CXDrawerWindow.h"

class CUndoRedoManager;
class CXUndoRedoManagerGUI;

class CXUndoRedoMgrWnd : public CXDrawerWindow {
public:
  enum : OSType { kHeaderSignature = 'hImg', kButtonSignature = 'cBtn' };
  enum : SInt32 { kFirstHeaderID = 1000, kLastHeaderID = 1003, kTableID = 1260 };
  enum : SInt16 { kTitleListID = 1004, kTitleItem = 4 };

  CXUndoRedoMgrWnd(WindowRef inParent, OptionBits inPreferredEdge);
  ~CXUndoRedoMgrWnd() override;

  // Builds the drawer's views and ties the table to the history: "nilP" for a null history or a view that
  // cannot be made, else the answer of binding the table (0 when it lists the history).
  SInt32 Initialize(CUndoRedoManager* inManager);

  // Null until Initialize has made it, and without the nib's placeholder.
  CXUndoRedoManagerGUI* GetUndoRedoManagerGUI() const { return mTable; }

  // Installs the maker of the shell's undo drawers (CAppSeams); returns nothing.
  static void InstallAsUndoDrawer();

private:
  CXUndoRedoManagerGUI* mTable = nullptr;  // a view of the window, which owns it
};
