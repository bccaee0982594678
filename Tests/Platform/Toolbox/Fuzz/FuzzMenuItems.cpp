// libFuzzer target: menu texts in the item syntax and as literal texts.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadMenuTexts(data, size);
  return 0;
}
