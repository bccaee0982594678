// The headers of the AIFF and WAVE files the layer writes itself: AIFF with FORM, COMM and SSND and nothing
// else (16 or 24 bits, big-endian), WAVE with the plain format tags the program's reader takes (1 for 16 and
// 24 bits, 3 with a 'fact' chunk for 32-bit float), never the extensible format.
#pragma once

#include <cstddef>
#include <vector>

#include "System/MacTypes.h"

namespace platform::media {

enum class PcmLayout { kAIFF16, kAIFF24, kWAVE16, kWAVE24, kWAVEFloat };

struct PcmFormat {
  PcmLayout layout = PcmLayout::kAIFF16;
  UInt32 channels = 0;
  UInt32 rate = 0;
};

UInt32 PcmBytesPerSample(PcmLayout inLayout);
bool PcmIsAIFF(PcmLayout inLayout);
// The header's size, the same for every frame count (the samples follow it).
size_t PcmHeaderSize(PcmLayout inLayout);
// paramErr for no channels, a rate of 0, or more channels or a higher rate than the format's fields hold.
OSErr CheckPcmFormat(const PcmFormat& inFormat);
// The largest frame count the format's 32-bit sizes hold.
UInt64 PcmMaxFrames(const PcmFormat& inFormat);
// The header for that many frames; fsDataTooBigErr beyond PcmMaxFrames. The samples follow it, then one
// zero byte when their byte count is odd (counted in the sizes).
OSErr PcmHeaderImage(const PcmFormat& inFormat, UInt64 inFrames, std::vector<UInt8>* outHeader);

}  // namespace platform::media
