// libFuzzer target: the chain data layout (presets, the sends clipboard, project data) read by an insert
// chain and by a bus, over a stream in memory.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadChainData(data, size);
  return 0;
}
