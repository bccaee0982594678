/*
 * Keeps one process-wide function pointer through which commands reach the application. Swapping
 * in a new processor hands back the old one, so a caller can restore it.
 */
#include "Core/Objects/CAppCommandProcessor.h"

#include <utility>

#include "ClassLib/LException.h"

namespace tph {
namespace {
AppCommandProcessor sProcessor = nullptr;
}

AppCommandProcessor SetAppCommandProcessor(AppCommandProcessor inProcessor) {
  return std::exchange(sProcessor, inProcessor);
}

SInt32 ProcessCommandByApp(SInt32 inCommand, void* ioParam) {
  if (sProcessor == nullptr) return err_NilPointer;
  return sProcessor(inCommand, ioParam);
}

}  // namespace tph
