// The colour picker: the user chooses a colour, starting from the one given.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/QuickDraw.h"

// True with the colour the user confirmed in outColor (16-bit components); false when the user cancels,
// leaving outColor unchanged. The position is the window system's to choose; a null prompt is none.
// False without a colour to start from or to answer in.
Boolean GetColor(Point inWhere, ConstStr255Param inPrompt, const RGBColor* inColor, RGBColor* outColor);
