// The boundary of a dialog's ExecuteDialog that reports nothing: the body's result byte, 0 when it throws
// (a code, or memory running short).
#pragma once

#include <new>

#include "ClassLib/LException.h"
#include "System/MacTypes.h"

template <class Body>
UInt8 CXQuietModal(Body&& inBody) {
  try {
    return inBody();
  } catch (const LException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
