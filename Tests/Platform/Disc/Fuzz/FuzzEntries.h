// What the Disc layer's fuzzer runs on one input: the CUE sheet reader. A sheet it accepts is one the
// writer can write, and reads back to the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Disc/CueSheet.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

inline void ReadCueSheet(const uint8_t* inData, size_t inSize, const std::string&) {
  const CueSheet::ReadResult read = CueSheet::Read(std::string_view(reinterpret_cast<const char*>(inData), inSize));
  if (!read.ok) {
    TPH_FUZZ_CHECK(!read.error.empty());
    return;
  }
  TPH_FUZZ_CHECK(CueSheet::Check(read.sheet).empty());
  const std::string text = CueSheet::Write(read.sheet);
  const CueSheet::ReadResult again = CueSheet::Read(text);
  TPH_FUZZ_CHECK(again.ok && CueSheet::Write(again.sheet) == text);
}

}  // namespace tph::fuzz
