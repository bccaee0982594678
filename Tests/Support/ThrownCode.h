// The code of the class library's exception that a call throws.
#pragma once

#include <functional>

#include "ClassLib/LException.h"

namespace tph::test {

// The code the call throws, 0 when it throws nothing.
inline ExceptionCode ThrownCode(const std::function<void()>& inCall) {
  try {
    inCall();
  } catch (const LException& inError) {
    return inError.GetErrorCode();
  }
  return 0;
}

}  // namespace tph::test
