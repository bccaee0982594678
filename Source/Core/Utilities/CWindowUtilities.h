// The default position of a new document window.
#pragma once

#include "System/MacTypes.h"

class CWindowUtilities {
public:
  CWindowUtilities() = delete;
  static void GetDefaultWindPos(SInt16* outFirst, SInt16* outSecond) {
    if (outFirst) *outFirst = 148;
    if (outSecond) *outSecond = 48;
  }
};
