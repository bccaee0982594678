// The files an Apple event names: the paths of its direct object's 'fsrf' items, and of its 'furl' items
// (files that are not there), in order.
#pragma once

#include <string>
#include <vector>

#include "Files/Files.h"
#include "Toolbox/AppleEvents.h"

inline std::vector<std::string> DirectObjectPaths(const AppleEvent* inEvent) {
  std::vector<std::string> paths;
  AEDescList list{};
  if (AEGetParamDesc(inEvent, keyDirectObject, typeAEList, &list) != noErr) return paths;
  SInt32 count = 0;
  AECountItems(&list, &count);
  for (SInt32 i = 1; i <= count; ++i) {
    FSRef ref{};
    UInt8 path[1024] = {};
    Size size = 0;
    if (AEGetNthPtr(&list, i, typeFSRef, nullptr, nullptr, &ref, sizeof(ref), nullptr) == noErr) {
      FSRefMakePath(&ref, path, sizeof(path));
    } else {
      AEGetNthPtr(&list, i, typeFileURL, nullptr, nullptr, path, sizeof(path) - 1, &size);
    }
    paths.push_back(reinterpret_cast<const char*>(path));
  }
  AEDisposeDesc(&list);
  return paths;
}
