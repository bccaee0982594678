// libFuzzer target: a text-traits file's text.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadTextTraits(data, size);
  return 0;
}
