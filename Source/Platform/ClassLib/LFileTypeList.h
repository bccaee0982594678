// The file types a file chooser offers; an empty list accepts every type.
#pragma once

#include <algorithm>
#include <vector>

#include "System/MacTypes.h"

class LFileTypeList {
public:
  LFileTypeList() = default;
  explicit LFileTypeList(OSType inFileType) : mTypes{inFileType} {}
  LFileTypeList(SInt16 inNumTypes, const OSType* inTypeList) {
    if (inTypeList != nullptr && inNumTypes > 0) mTypes.assign(inTypeList, inTypeList + inNumTypes);
  }

  SInt16 Count() const { return static_cast<SInt16>(mTypes.size()); }
  // The types (null for an empty list).
  const OSType* TypeListPtr() const { return mTypes.empty() ? nullptr : mTypes.data(); }

  // Whether a file of this type is offered: every type for an empty list.
  bool Accepts(OSType inType) const {
    return mTypes.empty() || std::find(mTypes.begin(), mTypes.end(), inType) != mTypes.end();
  }

private:
  std::vector<OSType> mTypes;
};
