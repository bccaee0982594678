// libFuzzer target: the section list's undo block read back from bytes a step's file may hold, in a
// private temporary folder.
#include "FuzzFolder.h"
#include "FuzzSectionListEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tph::fuzz::MakeFuzzFolder("sections");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadSectionListUndo(data, size, tph::fuzz::FuzzFolder());
  return 0;
}
