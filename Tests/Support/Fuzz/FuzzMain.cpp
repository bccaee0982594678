// The libFuzzer entry of every fuzzer (tph_fuzzer in cmake/TphTargets.cmake): the run gets a private home
// (HOME, the XDG folders and TMPDIR point into a fresh folder, removed at the end), the target's set-up runs
// once, then each input goes to the target's entry with that home. The entry (TPH_FUZZ_ENTRY, declared in the
// header TPH_FUZZ_ENTRIES) is the function the suite's replaying test calls on the kept inputs too.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include TPH_FUZZ_ENTRIES
#include "Support/PlatformSandbox.h"

namespace {
tph::test::SandboxHome* sHome = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory when the system has a memory file system: the file fuzzers flush and sync what they save.
  struct stat shm;
  const bool inMemory = ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && ::access("/dev/shm", W_OK) == 0;
  sHome = new tph::test::SandboxHome(inMemory ? "/dev/shm" : "/tmp");
  std::atexit([] {
    delete sHome;
    sHome = nullptr;
  });
#ifdef TPH_FUZZ_SETUP
  TPH_FUZZ_SETUP();
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize) {
  TPH_FUZZ_ENTRY(inData, inSize, sHome->Root());
  return 0;
}
