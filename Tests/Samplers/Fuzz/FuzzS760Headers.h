// What the S-760 fuzzers run on one input. Headers: the first 56 bytes a slot's header as the sampler
// answers it, read into audio-file parameters: an empty slot is refused, any other gives one channel, a
// rate of the sampler's table, whole segments and a 16-character name; nothing is read past the header.
// Names: the bytes a sampler's name, made a file name: one component, valid UTF-8, not "." or "..", no
// "/", NUL or control character, within NAME_MAX with its suffix.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Samplers/Drivers/CS760Sampler.h"
#include "Samplers/Transfer/CSampleFileName.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

inline void S760Headers(const uint8_t* inData, size_t inSize, const std::string&) {
  std::array<unsigned char, 56> header{};
  std::copy_n(inData, std::min<size_t>(inSize, header.size()), header.begin());
  CS760Sampler driver(nullptr);
  CAudioFilePrms prms;
  unsigned char name[17] = {};
  const SInt16 result = driver.SampleHdr2AudioFilePrms(header.data(), &prms, name);
  if (header[8] == 0x7F) {
    TPH_FUZZ_CHECK(result == kSCSISamplerNoSuchSample);
    return;
  }
  TPH_FUZZ_CHECK(result == 0);
  TPH_FUZZ_CHECK(prms.GetNumOfChannels() == 1);
  TPH_FUZZ_CHECK(prms.GetNumOfFrames() % CS760Sampler::kSegmentFrames == 0);
  TPH_FUZZ_CHECK(std::find(std::begin(CS760Sampler::kSamplingFreq), std::end(CS760Sampler::kSamplingFreq),
                           UInt32(prms.GetSamplingFreq())) != std::end(CS760Sampler::kSamplingFreq));
  TPH_FUZZ_CHECK(name[0] == 16);
  CAudioLoop loop;
  prms.GetAudioLoop(&loop);
  TPH_FUZZ_CHECK(loop.GetLoopType() >= kLoopForward && loop.GetLoopType() <= kLoopNone);
}

inline void SampleNames(const uint8_t* inData, size_t inSize, const std::string&) {
  const std::string_view bytes(reinterpret_cast<const char*>(inData), inSize);
  const std::string stem = CSampleFileName::Stem(bytes, 3);
  TPH_FUZZ_CHECK(!stem.empty());
  TPH_FUZZ_CHECK(stem != "." && stem != "..");
  TPH_FUZZ_CHECK(stem.size() + CSampleFileName::kSuffixRoom <= CSampleFileName::kNameMax);
  TPH_FUZZ_CHECK(CSampleFileName::IsValidUTF8(stem));
  TPH_FUZZ_CHECK(stem.find('/') == std::string::npos);
  TPH_FUZZ_CHECK(std::none_of(stem.begin(), stem.end(), [](char c) { return UInt8(c) < 0x20 || c == 0x7F; }));
  TPH_FUZZ_CHECK(stem.front() != ' ' && stem.back() != ' ');
}

}  // namespace tph::fuzz
