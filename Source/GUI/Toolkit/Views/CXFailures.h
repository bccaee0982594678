// The boundary of a toolkit operation: the body runs; a code thrown inside (a platform status, or "nilP"
// for a missing object or a failed allocation) is reported to the debug trace with the operation's name
// and returned whole, four-character codes included.
#pragma once

#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "System/MacTypes.h"

template <class Body>
SInt32 CXReportFailures(const char* inOperation, Body&& inBody) {
  SInt32 code = 0;
  try {
    return inBody();
  } catch (const LException& error) {
    code = error.GetErrorCode();
  } catch (const std::bad_alloc&) {
    code = err_NilPointer;
  }
  DoErrorDebug(inOperation, code);
  return code;
}

// A code for a 16-bit answer: as it is when it fits, else the fallback (a four-character code cut to 16
// bits could read as anything, success included).
inline OSErr CXFitCode16(SInt32 inCode, OSErr inFallback) {
  return inCode >= -32768 && inCode <= 32767 ? static_cast<OSErr>(inCode) : inFallback;
}
