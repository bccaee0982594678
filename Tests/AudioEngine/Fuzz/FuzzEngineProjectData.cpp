// libFuzzer target: the project data of the generator, the processor and the input and output managers,
// over a stream in memory.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadEngineProjectData(data, size);
  return 0;
}
