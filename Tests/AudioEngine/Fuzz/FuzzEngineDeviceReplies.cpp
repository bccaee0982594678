// libFuzzer target: the readers of the audio hardware's device replies. The first byte chooses the reply
// (stream configuration, ID list, format list); the rest is the reply's bytes. Every format read is
// also turned into its menu text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AudioEngine/CoreAudioReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<UInt8> bytes(data + 1, data + size);
  switch (data[0] % 3) {
    case 0: {
      UInt64 total = 0;
      for (UInt32 channels : CoreAudioReplies::StreamChannels(bytes)) total += channels;
      (void)total;
      break;
    }
    case 1:
      (void)CoreAudioReplies::IDs(bytes);
      break;
    default:
      for (const AudioStreamBasicDescription& format : CoreAudioReplies::Formats(bytes)) {
        Str255 text;
        CoreAudioReplies::FormatText(format, text);
      }
      break;
  }
  return 0;
}
