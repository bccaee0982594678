// What the fuzzer of the engine's project data runs on one input, shared with the test that replays the
// kept inputs: the bytes read as a generator's part and as a processor's. Whatever the bytes, a read ends
// with 0 or a code, reads nothing past them, leaves every gain a number and the object unlocked; a
// successful read written back reads again to the same state.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/FuzzCheck.h"  // an invariant of the readers
#include "Support/TestMemoryStream.h"

namespace tph::fuzz {

inline bool KnownResult(SInt16 inResult) {
  return inResult == 0 || inResult == kResultProjectDataOtherType || inResult == kResultProjectDataNewerVersion ||
         inResult == kResultBadValue || inResult == eofErr;
}

inline bool Sane(const CAudioGenerator& inGenerator) {
  return std::isfinite(inGenerator.GetChannelGain(0)) && std::isfinite(inGenerator.GetChannelGain(1)) &&
         !inGenerator.IsLocked();
}

inline bool Sane(const CAudioIOProcessor& inProcessor) {
  const float balance = inProcessor.GetExfBalance();
  return Sane(static_cast<const CAudioGenerator&>(inProcessor)) && std::isfinite(inProcessor.GetInputChannelGain(0)) &&
         std::isfinite(inProcessor.GetInputChannelGain(1)) && balance >= 0.0f && balance <= 1.0f;
}

// Reads the bytes into a fresh object of the class; when that succeeds, writes it and reads the copy.
template <class Object>
void ReadAs(const uint8_t* inData, size_t inSize) {
  tph::test::TestMemoryStream stream{std::vector<unsigned char>(inData, inData + inSize)};
  Object object;
  UInt32 length = 0;
  const SInt16 result = object.ReadProjectData(&stream, &length);
  TPH_FUZZ_CHECK(KnownResult(result));
  TPH_FUZZ_CHECK(stream.GetMarker() <= static_cast<SInt64>(inSize));
  TPH_FUZZ_CHECK(length <= inSize);
  TPH_FUZZ_CHECK(Sane(object));
  if (result != 0) return;
  tph::test::TestMemoryStream copy;
  TPH_FUZZ_CHECK(object.WriteProjectData(&copy, nullptr) == 0);
  copy.SetMarker(0, streamFrom_Start);
  Object again;
  TPH_FUZZ_CHECK(again.ReadProjectData(&copy, nullptr) == 0);
  tph::test::TestMemoryStream copyOfCopy;
  TPH_FUZZ_CHECK(again.WriteProjectData(&copyOfCopy, nullptr) == 0);
  TPH_FUZZ_CHECK(copyOfCopy.Bytes() == copy.Bytes());
}

inline void ReadEngineProjectData(const uint8_t* inData, size_t inSize, const std::string&) {
  ReadAs<CAudioGenerator>(inData, inSize);
  ReadAs<CAudioIOProcessor>(inData, inSize);
}

}  // namespace tph::fuzz
