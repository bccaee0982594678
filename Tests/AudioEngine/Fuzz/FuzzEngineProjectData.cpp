// libFuzzer target: the generator's and the processor's project data over a stream in memory.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadEngineProjectData(data, size);
  return 0;
}
