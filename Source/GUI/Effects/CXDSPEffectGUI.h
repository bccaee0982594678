// The base of the panes of the program's own (built-in) effects, the CXEfx...GUI classes: a pane base
// with nothing of its own, which marks them apart from the panes of plug-ins.
#pragma once

#include "GUI/Effects/CXAudioEffectGUI.h"

class CXDSPEffectGUI : public CXAudioEffectGUI {
public:
  explicit CXDSPEffectGUI(HIViewRef inView) : CXAudioEffectGUI(inView) {}
};
