// The table of the effect panes the offline-effect sheet can show: the signature of a pane's placeholder
// in its nib window, and the pane class made in its place. The sheet finds the pane it is given by that
// signature; the offline effects' maker makes only the effects whose pane is here. Each new pane adds its
// row to the table in CXEffectPanes.cpp; tests add panes of their own for a while (Add, Remove).
#pragma once

#include "GUI/Effects/CXAudioEffectGUI.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

// Makes the pane in place of the placeholder, in the parent (null: the placeholder's superview), with
// the placeholder's layout: the pane (its FinishCreate run with the placeholder, whose subviews it takes),
// or null with the code in outErr.
using CXEffectPaneCreator = CXAudioEffectGUI* (*)(HIViewRef inPlaceholder, HIViewRef inParent, SInt32* outErr);

struct CXEffectPane {
  OSType placeholder;  // the signature of the pane's placeholder
  CXEffectPaneCreator create;
};

class CXEffectPanes {
public:
  CXEffectPanes() = delete;

  // The pane of that placeholder signature (the tests' panes first); null when there is none.
  static const CXEffectPane* Find(OSType inPlaceholder);
  // A pane of a test's own, until it is removed (a second Add of a signature replaces the first).
  static void Add(const CXEffectPane& inPane);
  static void Remove(OSType inPlaceholder);

  // The creator of a pane class through the toolkit's view creator.
  template <class TPane>
  static CXAudioEffectGUI* Create(HIViewRef inPlaceholder, HIViewRef inParent, SInt32* outErr) {
    return CXViewCreator<TPane>::Create(inPlaceholder, inParent, 1, outErr);
  }
};
