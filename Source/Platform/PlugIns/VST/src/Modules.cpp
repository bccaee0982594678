// Plug-in modules stay loaded: one reference of our own that marks the object never to be unloaded.
#include <dlfcn.h>

#include "PlugIns/VST/VSTHost.h"

bool VSTKeepModuleLoaded(const char* inPath) {
  if (inPath == nullptr) return false;
  return dlopen(inPath, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
}
