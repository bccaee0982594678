// An object that writes itself to a stream and reads itself back (selections, loops, file parameters,
// markers, regions). Every implementation follows one convention: a null stream returns -10245 at once;
// the byte count, when given, receives how far the marker moved during the call; failures of the
// stream's primitives propagate as thrown codes.
#pragma once

#include "System/MacTypes.h"

class CXStream;

class CStreamUser {
public:
  CStreamUser() = default;
  virtual ~CStreamUser();

  // The base does nothing and returns 0.
  virtual SInt16 ReadFromStream(CXStream* inStream, UInt32* outByteCount);
  virtual SInt16 WriteToStream(CXStream* inStream, UInt32* outByteCount);
};
