// libFuzzer target: a WAVE input opened on disk, in a private temporary folder, and read through the
// streamed handle (its read-ahead, cycle and loop buffer, backward reading, block cache) and a memory
// handle.
#include "FuzzEntries.h"
#include "FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tph::fuzz::MakeFuzzFolder("stream");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::StreamWAVE(data, size, tph::fuzz::FuzzFolder());
  return 0;
}
