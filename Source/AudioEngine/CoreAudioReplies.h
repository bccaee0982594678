// The readers of the audio hardware's replies: the bytes a device property comes back with are taken as
// outside bytes, read only as far as they reach (a count larger than the bytes hold is cut to them).
#pragma once

#include <cstddef>
#include <vector>

#include "Audio/CoreAudioTypes.h"
#include "System/MacTypes.h"

namespace CoreAudioReplies {

// The channels of each stream of a stream configuration (an AudioBufferList).
std::vector<UInt32> StreamChannels(const std::vector<UInt8>& inBytes);
// The channels of all its streams together (no list made).
UInt64 TotalChannels(const std::vector<UInt8>& inBytes);
UInt64 TotalChannels(const UInt8* inBytes, size_t inSize);
// A list of 32-bit IDs (devices, streams, sources, clocks): the whole items the bytes hold.
std::vector<UInt32> IDs(const std::vector<UInt8>& inBytes);
// A list of formats: the whole 40-byte items the bytes hold.
std::vector<AudioStreamBasicDescription> Formats(const std::vector<UInt8>& inBytes);
// A format's menu text: channels, "Ch-", the whole sample rate, "-", bits, "bit-" and the quoted format ID
// ("2Ch-44100-32bit-'lpcm'"); at most 255 bytes.
void FormatText(const AudioStreamBasicDescription& inFormat, Str255 outText);

}  // namespace CoreAudioReplies
