// A pull source of audio: the polyphase sample-rate converter draws its input from one, and is one itself,
// so that converters can be chained.
#pragma once

#include "System/MacTypes.h"

class CSampleGiver {
public:
  virtual ~CSampleGiver() = default;

  // Writes at most inFramesWanted frames into each channel buffer from inStartIndex on and stores the count
  // written in outFramesGiven. 0, or -39 when the source is exhausted (the frames given still count); any
  // other code is an error the caller passes on.
  virtual SInt32 Give(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted, UInt32* outFramesGiven,
                      UInt32 inStartIndex) = 0;
  // The input frames the giver needs to give inOutFrames frames; 0 in the base.
  virtual UInt32 GetRequiredFrames(UInt32 /*inOutFrames*/) { return 0; }
};
