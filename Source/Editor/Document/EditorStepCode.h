// The code of whatever a step of the editor document threw, kept whole (the class library's codes are
// four characters): 0 when it ran through, "nilP" for a failed allocation, 2397 for anything else.
#pragma once

#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"

namespace tph::editor {

template <class F>
SInt32 CodeOf(F&& inStep) {
  try {
    inStep();
    return noErr;
  } catch (const LException& e) {
    return e.GetErrorCode();
  } catch (const std::bad_alloc&) {
    return err_NilPointer;
  } catch (...) {
    return kResultBadValue;
  }
}

}  // namespace tph::editor
