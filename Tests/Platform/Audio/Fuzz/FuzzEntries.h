// What the Audio layer's fuzzer runs on one input: the PortAudio backend's reading of device names (the
// "(hw:C,D)" suffix, the software PCMs, JACK clients). The first byte chooses the host API, the all-PCMs
// option and the channel counts; the rest is the name. A device listed has an ID and at most 255 channels
// each way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Audio/Testing/AudioBackendRules.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

inline void ReadDeviceName(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  AudioTest::BackendDevice device;
  device.api = (inData[0] & 1) != 0 ? AudioTest::HostApi::JACK : AudioTest::HostApi::ALSA;
  device.name.assign(reinterpret_cast<const char*>(inData + 1), inSize - 1);
  device.maxInputs = inData[0] >> 2;
  device.maxOutputs = inData[0];
  const bool all = (inData[0] & 2) != 0;
  const AudioTest::Listing listing = AudioTest::ListBackendDevice(
      device, all, [](int card) { return card % 3 == 0 ? std::string() : "C" + std::to_string(card); });
  if (listing.listed) TPH_FUZZ_CHECK(!listing.uid.empty() && listing.inputs <= 255 && listing.outputs <= 255);
}

}  // namespace tph::fuzz
