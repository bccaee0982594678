// libFuzzer target: the overview file readers, on the overview of a small audio file, with the audio file
// factory's folders in a private temporary home.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "FuzzEntries.h"
#include "FuzzOverviewEntries.h"

namespace {
std::string sFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sFolder = tph::fuzz::MakeFuzzFolder("overview");
  std::filesystem::create_directories(sFolder + "/share");
  ::setenv("HOME", sFolder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (sFolder + "/share").c_str(), 1);
  if (CAudioFileFactory::CreateAudioFileFactoryStaticInstance() != noErr) std::abort();
  // Runs before the folder is removed.
  std::atexit([] { CAudioFileFactory::DisposeAudioFileFactoryStaticInstance(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadOverviewFile(data, size, sFolder);
  return 0;
}
