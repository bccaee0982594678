#include "AudioEngine/CAudioRecorder.h"

#include "Core/Errors/ResultCodes.h"

CAudioRecorder::~CAudioRecorder() = default;

SInt16 CAudioRecorder::FillAudioBuffToWrite(float**, UInt16, UInt32, UInt32* outFramesWritten, float) {
  if (outFramesWritten != nullptr) *outFramesWritten = 0;
  return kResultNotImplemented;
}
