/*
 * Reads property replies of the audio hardware from plain bytes into channel counts, IDs, formats
 * and menu text. The readers copy items out with memcpy, so the bytes need no particular
 * alignment, and they derive the number of items from the size received. StreamChannels and both
 * forms of TotalChannels share one walk over the stream configuration, EachStream.
 */
#include "AudioEngine/CoreAudioReplies.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "Core/Text/CStrUtilities.h"

namespace CoreAudioReplies {

namespace {

// Calls inEach with the channels of each whole stream the configuration's bytes hold.
template <typename F>
void EachStream(const UInt8* inBytes, size_t inSize, F inEach) {
  // The count itself must be present before it can be read; a shorter or empty reply has no
  // streams.
  if (inSize < sizeof(UInt32)) return;
  UInt32 count = 0;
  std::memcpy(&count, inBytes, sizeof count);
  const size_t header = offsetof(AudioBufferList, mBuffers);
  // The size test prevents the unsigned subtraction from wrapping. With an 8-byte header and
  // 16-byte buffers, as on 64-bit systems, a 40-byte reply holds (40 - 8) / 16 = 2 streams even if
  // its count says 5.
  const size_t fit = inSize < header ? 0 : (inSize - header) / sizeof(AudioBuffer);
  count = static_cast<UInt32>(std::min<size_t>(count, fit));
  for (UInt32 i = 0; i < count; ++i) {
    AudioBuffer buffer;
    std::memcpy(&buffer, inBytes + header + i * sizeof(AudioBuffer), sizeof buffer);
    inEach(buffer.mNumberChannels, count);
  }
}

}  // namespace

std::vector<UInt32> StreamChannels(const std::vector<UInt8>& inBytes) {
  std::vector<UInt32> channels;
  EachStream(inBytes.data(), inBytes.size(), [&channels](UInt32 inChannels, UInt32 inCount) {
    // inCount is already cut to what the bytes hold, so a wrong count in the reply cannot cause a
    // large reservation.
    if (channels.empty()) channels.reserve(inCount);
    channels.push_back(inChannels);
  });
  return channels;
}

UInt64 TotalChannels(const UInt8* inBytes, size_t inSize) {
  UInt64 total = 0;
  if (inBytes != nullptr) EachStream(inBytes, inSize, [&total](UInt32 inChannels, UInt32) { total += inChannels; });
  return total;
}

UInt64 TotalChannels(const std::vector<UInt8>& inBytes) { return TotalChannels(inBytes.data(), inBytes.size()); }

std::vector<UInt32> IDs(const std::vector<UInt8>& inBytes) {
  // The division drops an incomplete item at the end: 10 bytes give 2 IDs.
  std::vector<UInt32> values(inBytes.size() / sizeof(UInt32));
  if (!values.empty()) std::memcpy(values.data(), inBytes.data(), values.size() * sizeof(UInt32));
  return values;
}

std::vector<AudioStreamBasicDescription> Formats(const std::vector<UInt8>& inBytes) {
  constexpr size_t kSize = sizeof(AudioStreamBasicDescription);
  std::vector<AudioStreamBasicDescription> formats(inBytes.size() / kSize);
  if (!formats.empty()) std::memcpy(formats.data(), inBytes.data(), formats.size() * kSize);
  return formats;
}

void FormatText(const AudioStreamBasicDescription& inFormat, Str255 outText) {
  const double rate = inFormat.mSampleRate;
  // A rate outside what a whole number holds (or not a number) reads as 0.
  const long long wholeRate = (rate > -1e15 && rate < 1e15) ? static_cast<long long>(rate) : 0;
  Str255 code;
  CStrUtilities::OSType2Str(inFormat.mFormatID, code);
  // code is a Pascal string: its first byte is the length and the characters follow.
  std::string text = std::to_string(inFormat.mChannelsPerFrame) + "Ch-" + std::to_string(wholeRate) + "-" +
                     std::to_string(inFormat.mBitsPerChannel) + "bit-" +
                     std::string(reinterpret_cast<const char*>(code + 1), code[0]);
  // The length has to fit in the one byte in front of a Str255.
  text.resize(std::min<size_t>(text.size(), 255));
  outText[0] = static_cast<unsigned char>(text.size());
  std::memcpy(outText + 1, text.data(), text.size());
}

}  // namespace CoreAudioReplies
