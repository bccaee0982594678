// libFuzzer target: the Sound Designer II readers over resources made from the input, in a sidecar of
// a private temporary folder.
#include "FuzzEntries.h"
#include "FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tph::fuzz::MakeFuzzFolder("sdii");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadSDII(data, size, tph::fuzz::FuzzFolder());
  return 0;
}
