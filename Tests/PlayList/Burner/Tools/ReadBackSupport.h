// What the read-back tests share: a file's bytes, the CUE and BIN an image burn left in its folder, and
// bchunk's tracks checked against their spans of the BIN.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Support/ToolRunner.h"

namespace tph::test {

inline std::string ReadAll(const std::filesystem::path& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The image's CUE and BIN in the folder (empty paths when missing) and the BIN's bytes.
struct BurnedImage {
  std::filesystem::path cue, bin;
  std::string binBytes;
};
inline BurnedImage FindBurnedImage(const std::filesystem::path& inFolder) {
  BurnedImage image;
  for (const auto& entry : std::filesystem::directory_iterator(inFolder)) {
    if (entry.path().extension() == ".cue") image.cue = entry.path();
    if (entry.path().extension() == ".bin") image.bin = entry.path();
  }
  if (!image.bin.empty()) image.binBytes = ReadAll(image.bin);
  return image;
}

// bchunk splits the image in its folder into WAVE tracks: each holds its span of sectors [first, end) of the BIN.
inline void ExpectBchunkSpans(const std::filesystem::path& inFolder, const BurnedImage& inImage,
                              const std::vector<std::pair<uint64_t, uint64_t>>& inSpans) {
  int status = -1;
  const std::string out = RunCommand("cd '" + inFolder.string() + "' && bchunk -w '" + inImage.bin.filename().string() +
                                         "' '" + inImage.cue.filename().string() + "' trk 2>&1",
                                     &status);
  ASSERT_EQ(status, 0) << out;
  for (size_t i = 0; i < inSpans.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::string wav = ReadAll(inFolder / ("trk0" + std::to_string(i + 1) + ".wav"));
    ASSERT_EQ(wav.size(), 44 + (inSpans[i].second - inSpans[i].first) * 2352);
    EXPECT_TRUE(std::equal(wav.begin() + 44, wav.end(), inImage.binBytes.begin() + static_cast<long>(inSpans[i].first * 2352)));
  }
}

}  // namespace tph::test
