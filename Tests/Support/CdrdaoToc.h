// cdrdao's table of contents (cdrdao show-toc) as the disc tests read it: per track its ISRC, copy and
// pre-emphasis flags, pregap and start in blocks, counted from the end of the two seconds every disc
// begins with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tph::test {

struct TocTrack {
  std::string isrc;  // as cdrdao prints it ("US ABC 99 12345"); empty: none
  bool copy = false, emphasis = false;
  uint64_t pregap = 0, start = 0;
  bool checkPregap = true;
};

// The blocks of "mm:ss:ff(  n)".
inline uint64_t TocBlocksAfter(const std::string& inText, size_t inAt) {
  const size_t open = inText.find('(', inAt);
  return open == std::string::npos ? UINT64_MAX : std::stoull(inText.substr(open + 1));
}

inline void ExpectTocTracks(const std::string& inToc, const std::vector<TocTrack>& inExpected) {
  for (size_t i = 0; i < inExpected.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const size_t at = inToc.find("TRACK  " + std::to_string(i + 1) + "  Mode AUDIO");
    ASSERT_NE(at, std::string::npos) << inToc;
    const size_t next = inToc.find("TRACK  ", at + 1);
    const std::string block = inToc.substr(at, next == std::string::npos ? std::string::npos : next - at);
    const TocTrack& e = inExpected[i];
    EXPECT_EQ(block.find(e.isrc.empty() ? std::string("ISRC") : "ISRC " + e.isrc) != std::string::npos, !e.isrc.empty())
        << block;
    EXPECT_NE(block.find(e.copy ? "COPY PERMITTED" : "COPY NOT PERMITTED"), std::string::npos) << block;
    EXPECT_NE(block.find(e.emphasis ? "\n          PRE-EMPHASIS" : "NO PRE-EMPHASIS"), std::string::npos) << block;
    if (e.checkPregap) {
      EXPECT_EQ(TocBlocksAfter(block, block.find("PREGAP")), e.pregap) << block;
    }
    EXPECT_EQ(TocBlocksAfter(block, block.find("START")), e.start) << block;
  }
}

}  // namespace tph::test
