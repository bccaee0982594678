// A stream over bytes in memory: the burn list handed to the CD burner. Reads stop at the end (-39).
#pragma once

#include <vector>

#include "Core/Streams/CXStream.h"

class CBurnListStream : public CXStream {
public:
  SInt16 PutBytes(const void* inBuffer, SInt32& ioCount) override;
  SInt16 GetBytes(void* outBuffer, SInt32& ioCount) override;
  const std::vector<unsigned char>& Bytes() const { return mBytes; }

private:
  std::vector<unsigned char> mBytes;
};
