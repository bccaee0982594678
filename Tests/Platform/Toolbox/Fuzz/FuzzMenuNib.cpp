// libFuzzer target: a menu nib, on Qt's offscreen platform.
#include <QApplication>
#include <cstdlib>

#include "FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new QApplication(*argc, *argv);  // kept for the run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tph::fuzz::ReadMenuNib(data, size);
  return 0;
}
