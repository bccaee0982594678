// What the mixer's windows make alike: the background images ('cImg' of the IDs given, each that is there)
// made in place of their placeholders and moved behind their siblings. Throws the code of an image that
// cannot be made.
#pragma once

#include "System/MacTypes.h"

class CXWindow;

void CXPutBackgroundImages(CXWindow& inWindow, SInt32 inFirstID, SInt32 inLastID);
inline void CXPutBackgroundImage(CXWindow& inWindow) { CXPutBackgroundImages(inWindow, 1000, 1000); }
