// A file name of up to 255 UTF-16 units, as the file interfaces pass names.
#pragma once

#include "System/MacTypes.h"

struct HFSUniStr255 {
  UInt16 length;
  UniChar unicode[255];
};
typedef HFSUniStr255* HFSUniStr255Ptr;
typedef const HFSUniStr255* ConstHFSUniStr255Param;
