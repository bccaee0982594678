// libFuzzer target: a WAVE input opened on disk, in a private temporary folder, and read through the
// streamed handle (its read-ahead, cycle and loop buffer, backward reading, block cache) and a memory
// handle.
#include <string>

#include "FuzzEntries.h"

namespace {
std::string sFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sFolder = tph::fuzz::MakeFuzzFolder("stream");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::StreamWAVE(data, size, sFolder);
  return 0;
}
