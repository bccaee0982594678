#include "System/Gestalt.h"

#include <map>
#include <mutex>

#include "SystemInternal.h"
#include "System/Testing/SystemTesting.h"

namespace {

struct Answer {
  SInt32 response;
  OSErr result;
};

std::mutex sGestaltMutex;
std::map<OSType, Answer> sOverrides;

}  // namespace

OSErr Gestalt(OSType selector, SInt32* response) {
  if (response == nullptr) return paramErr;
  {
    std::lock_guard<std::mutex> lock(sGestaltMutex);
    const auto found = sOverrides.find(selector);
    if (found != sOverrides.end()) {
      if (found->second.result == noErr) *response = found->second.response;
      return found->second.result;
    }
  }
  switch (selector) {
    case gestaltSystemVersion: *response = 0x1049; return noErr;
    case gestaltFSAttr: *response = SInt32{1} << gestaltFSPathConversionBit; return noErr;
    default: return gestaltUndefSelectorErr;
  }
}

namespace platform::system::internal {

void ResetGestaltForTesting() {
  std::lock_guard<std::mutex> lock(sGestaltMutex);
  sOverrides.clear();
}

}  // namespace platform::system::internal

namespace SystemTesting {

void SetGestalt(OSType selector, SInt32 response, OSErr result) {
  std::lock_guard<std::mutex> lock(sGestaltMutex);
  sOverrides[selector] = {response, result};
}

}  // namespace SystemTesting
