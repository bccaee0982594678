// libFuzzer target: the WAVE readers over an in-memory data fork.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadWAVE(data, size);
  return 0;
}
