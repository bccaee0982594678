// libFuzzer target: the effect program and bank readers (both layouts) over a stream in memory.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadEffectFile(data, size);
  return 0;
}
