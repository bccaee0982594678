// libFuzzer target: the Sound Designer II readers over resources made from the input, in a sidecar of
// a private temporary folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files/Testing/FilesTesting.h"
#include "FuzzEntries.h"

namespace {
std::string sFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FilesTesting::UseMemoryIdRegistry(true);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/tph-fuzz-sdii-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  sFolder = pattern;
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(sFolder, error);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadSDII(data, size, sFolder);
  return 0;
}
