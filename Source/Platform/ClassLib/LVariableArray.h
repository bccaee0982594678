// An LArray whose items may each have their own size (given when they are added).
#pragma once

#include "ClassLib/LArray.h"

class LVariableArray : public LArray {
public:
  LVariableArray() : LArray(0, true) {}
};
