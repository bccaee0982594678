// Where the tracks of a burn list lie in their images, on whole CD sectors of 588 frames (2352 bytes of
// 16-bit stereo), so that every frame of a list laid end to end is written exactly once.
//
// A track's start and the start of its pause go to the nearest multiple of 588 frames; its end goes
// there too, but the last track's end goes up to the next multiple (the burner pads it with silence).
// The first track's pause is silence of at least 150 sectors (two seconds); a later track's pause is the
// image's audio before its start, from its rounded start.
#pragma once

#include <vector>

#include "PlayList/CAudioCDROMBurnList.h"
#include "System/MacTypes.h"

inline constexpr UInt32 kCDFramesPerSector = 588;
inline constexpr UInt32 kCDBytesPerSector = 2352;
inline constexpr UInt32 kCDMinimumFirstPregap = 150;
inline constexpr UInt32 kCDFramesPerSecond = 44100;

struct CCDTrackSpan {
  UInt32 pregapBlocks = 0;
  UInt64 pregapStartFrame = 0;  // later tracks: where the pregap's audio starts in the image
  UInt64 startFrame = 0;        // the first frame of the track's audio in the image
  UInt32 lengthBlocks = 0;
};

namespace CAudioCDROMBurnLayout {

// Frames rounded to the nearest sector boundary (halves up), or up to the next one.
UInt64 RoundToSector(UInt64 inFrames);
UInt64 RoundUpToSector(UInt64 inFrames);

// The spans of the records, each over the frame count of its image: 2396 for a record whose end is not
// above its first frame or lies beyond its image, or that would hold no whole sector.
SInt16 Build(const std::vector<CCDBurnRecord>& inRecords, const std::vector<UInt64>& inImageFrames,
             std::vector<CCDTrackSpan>& outSpans);

}  // namespace CAudioCDROMBurnLayout
