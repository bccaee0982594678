// The plain base of every controller bound to an input or output manager (CAudioIOManager): a manager GUI
// that adds nothing of its own. The routing controllers derive from it.
#pragma once

#include "Core/Objects/CManagerGUI.h"

class CAudioIOManagerGUI : public CManagerGUI {};
