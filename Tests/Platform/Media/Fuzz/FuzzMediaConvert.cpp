// libFuzzer target: a file opened as a movie and converted into the layer's own AIFF and WAVE files.
#include <cstdlib>
#include <string>

#include "Files/Testing/FilesTesting.h"
#include "MediaFuzzEntry.h"

namespace {

std::string gFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/tph-fuzz-media-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  gFolder = pattern;
  // Nothing of the run goes into the user's state folder.
  FilesTesting::UseMemoryIdRegistry(true);
  EnterMovies();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ConvertInput(data, size, gFolder);
  return 0;
}
