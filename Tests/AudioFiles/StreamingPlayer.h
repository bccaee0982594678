// The reading of a player on the render thread, as the suites of the streamed read use it: one cycle of
// frames from its position through ReadASync; on the end of reading it goes on from the range's start in
// the same cycle. It counts the frames that are not those of their position in the ramp files
// (Support/AudioFileHandleSupport.h) and allocates nothing.
#pragma once

#include "AudioFiles/CAudioFileHD.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/AudioFileHandleSupport.h"

namespace tph::test {

struct StreamingPlayer {
  static constexpr UInt32 kCycle = 128;

  UInt32 position = 0;
  UInt32 delivered = 0;  // frames, all cycles
  UInt32 wrong = 0;      // frames that are not the ramp's at their position
  UInt32 lastCycle = 0;  // frames of the last cycle
  float left[kCycle], right[kCycle];

  // The last read's result.
  SInt16 Cycle(CAudioFileHD* inHandle, UInt32 inRangeStart) {
    UInt32 done = 0;
    SInt16 result = kResultEndOfReading;
    while (result == kResultEndOfReading && done < kCycle) {
      float* buffers[] = {left + done, right + done};
      UInt32 got = 0;
      result = inHandle->ReadASync(buffers, 2, kCycle - done, &got, position, 0, 1);
      for (UInt32 i = 0; i < got; ++i)
        if (left[done + i] != RampLeft(position + i) || right[done + i] != RampRight(position + i)) ++wrong;
      done += got;
      position += got;
      if (result == kResultEndOfReading) position = inRangeStart;
    }
    delivered += done;
    lastCycle = done;
    return result;
  }
};

}  // namespace tph::test
