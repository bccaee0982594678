// libFuzzer target: the AIFF readers over an in-memory data fork.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadAIFF(data, size);
  return 0;
}
