// libFuzzer target: the overview file readers, on the overview of a small audio file, with the audio file
// factory's folders in a private temporary home.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "FuzzFolder.h"
#include "FuzzOverviewEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tph::fuzz::MakeFuzzFolder("overview");
  const std::string& folder = tph::fuzz::FuzzFolder();
  std::filesystem::create_directories(folder + "/share");
  ::setenv("HOME", folder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (folder + "/share").c_str(), 1);
  if (CAudioFileFactory::CreateAudioFileFactoryStaticInstance() != noErr) std::abort();
  // Runs before the folder is removed.
  std::atexit([] { CAudioFileFactory::DisposeAudioFileFactoryStaticInstance(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadOverviewFile(data, size, tph::fuzz::FuzzFolder());
  return 0;
}
