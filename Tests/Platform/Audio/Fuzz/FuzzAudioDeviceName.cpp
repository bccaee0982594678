// libFuzzer target: the PortAudio backend's reading of device names (the "(hw:C,D)" suffix, the
// software PCMs, JACK clients). The first byte chooses the host API and the all-PCMs option; the rest
// is the name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Audio/Testing/AudioBackendRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  AudioTest::BackendDevice device;
  device.api = (data[0] & 1) != 0 ? AudioTest::HostApi::JACK : AudioTest::HostApi::ALSA;
  device.name.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  device.maxInputs = data[0] >> 2;
  device.maxOutputs = data[0];
  const bool all = (data[0] & 2) != 0;
  const AudioTest::Listing listing =
      AudioTest::ListBackendDevice(device, all, [](int card) { return card % 3 == 0 ? std::string() : "C" + std::to_string(card); });
  if (listing.listed && (listing.uid.empty() || listing.inputs > 255 || listing.outputs > 255)) __builtin_trap();
  return 0;
}
