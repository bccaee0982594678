/*
 * Fills the caller's buffers with constant samples once every pointer it will write through has
 * been checked, so a refused call leaves them untouched.
 */
#include "Effects/DSP/CTestGenerator.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"

SInt32 CTestGenerator::Process(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 /*inAdd*/,
                               void* /*inParameter*/) {
  if (ioBuffers == nullptr) {
    DoErrorDebug("CTestGenerator::Process: no buffers", err_NilPointer);
    return err_NilPointer;
  }
  if (inChannels == 0) {
    DoErrorDebug("CTestGenerator::Process: no channels", err_AssertFailed);
    return err_AssertFailed;
  }
  // The second entry is read only from two channels on, since a mono caller's array may end after
  // the first.
  if (ioBuffers[0] == nullptr || (inChannels >= 2 && ioBuffers[1] == nullptr)) {
    DoErrorDebug("CTestGenerator::Process: no buffers", err_NilPointer);
    return err_NilPointer;
  }
  if (inChannels == 1) {
    std::fill_n(ioBuffers[0], inFrames, -1.0f);
    return 0;
  }
  std::fill_n(ioBuffers[0], inFrames, 1.0f);
  std::fill_n(ioBuffers[1], inFrames, -1.0f);
  return 0;
}
