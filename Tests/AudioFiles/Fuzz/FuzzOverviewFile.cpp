// libFuzzer target: the overview file readers, on the overview of a small audio file, with the audio file
// factory's folders in a private temporary home.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "Files/Testing/FilesTesting.h"
#include "FuzzOverviewEntries.h"

namespace {
std::string sFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FilesTesting::UseMemoryIdRegistry(true);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/tph-fuzz-overview-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  sFolder = pattern;
  std::filesystem::create_directories(sFolder + "/share");
  ::setenv("HOME", sFolder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (sFolder + "/share").c_str(), 1);
  if (CAudioFileFactory::CreateAudioFileFactoryStaticInstance() != noErr) std::abort();
  std::atexit([] {
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    std::error_code error;
    std::filesystem::remove_all(sFolder, error);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadOverviewFile(data, size, sFolder);
  return 0;
}
