// libFuzzer target: programs and banks loaded into the built-in delay family.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::LoadIntoBuiltInEffects(data, size);
  return 0;
}
