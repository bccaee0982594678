// HIView: the view calls live with the Control Manager's (Controls.h).
#pragma once

#include "Toolbox/Controls.h"
