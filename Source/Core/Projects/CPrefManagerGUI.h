// The common base of the panes of the preferences dialog: a GUI of the preference manager with nothing
// of its own.
#pragma once

#include "Core/Objects/CManagerGUI.h"

class CPrefManagerGUI : public CManagerGUI {
public:
  CPrefManagerGUI();
  ~CPrefManagerGUI() override;
};
