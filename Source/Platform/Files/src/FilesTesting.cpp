// The test implementation's controls that belong to no single part of the layer.
#include "Files/Testing/FilesTesting.h"

#include "ForkTable.h"
#include "Internal.h"
#include "PosixBackend.h"
#include "ResourceMapInternal.h"

namespace FilesTesting {
namespace {
bool sMemoryRegistry = false;
}

UInt32 OpenForkCount() { return platform::files::OpenForkCount(); }

void UseMemoryIdRegistry(bool memoryOnly) {
  sMemoryRegistry = memoryOnly;
  platform::files::ResetRegistry(memoryOnly);
}

SInt16 FakeVolume(const std::string& dir) { return platform::files::AddFakeVolume(dir); }

void Reset() {
  using namespace platform::files;
  ResetAsync();
  ResetResourceFiles();
  CloseAllForks();
  posix::ResetTesting();
  sMemoryRegistry = false;
  ResetRegistry(false);
  ResetNodes();
  ResetFinderTable();
}

}  // namespace FilesTesting
