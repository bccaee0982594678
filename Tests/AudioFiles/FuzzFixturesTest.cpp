// The fuzzers' seeds and every input that once crashed a reader, replayed through the same entries: each
// must load, fail with a code, or be refused, and never break an invariant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/PlatformSandbox.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

std::vector<std::string> InputsOf(const std::string& inFormat) {
  std::vector<std::string> paths;
  const std::string root = SourceDir() + "/Tests/AudioFiles/Fixtures/Fuzz";
  for (const std::string& folder : {root + "/" + inFormat, root + "/crashes/" + inFormat}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.is_regular_file()) paths.push_back(entry.path().string());
  }
  return paths;
}

std::vector<uint8_t> Bytes(const std::string& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzFixtures : public PlatformSandbox {};

TEST_F(FuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  size_t count = 0;
  for (const std::string& path : InputsOf("aiff")) {
    SCOPED_TRACE(path);
    const auto bytes = Bytes(path);
    tph::fuzz::ReadAIFF(bytes.data(), bytes.size());
    ++count;
  }
  for (const std::string& path : InputsOf("wave")) {
    SCOPED_TRACE(path);
    const auto bytes = Bytes(path);
    tph::fuzz::ReadWAVE(bytes.data(), bytes.size());
    tph::fuzz::StreamWAVE(bytes.data(), bytes.size(), Path(""));
    ++count;
  }
  for (const std::string& path : InputsOf("sdii")) {
    SCOPED_TRACE(path);
    const auto bytes = Bytes(path);
    tph::fuzz::ReadSDII(bytes.data(), bytes.size(), Path(""));
    ++count;
  }
  EXPECT_GT(count, 0u);
}

TEST_F(FuzzFixtures, TheSeedsAreFilesOfTheirFormat) {
  // The seeds reach the readers' deeper steps only when they load.
  for (const std::string& path : InputsOf("aiff")) {
    if (path.find("/crashes/") != std::string::npos) continue;
    MemoryPhysicalFile file;
    const auto bytes = Bytes(path);
    file.mData.assign(bytes.begin(), bytes.end());
    EXPECT_EQ(file.Attach('AIFF')->Load(), noErr) << path;
  }
  for (const std::string& path : InputsOf("wave")) {
    if (path.find("/crashes/") != std::string::npos) continue;
    MemoryPhysicalFile file;
    const auto bytes = Bytes(path);
    file.mData.assign(bytes.begin(), bytes.end());
    // A seed named "refused" is there for the refusal of its sub-format.
    const bool refused = path.find("refused") != std::string::npos;
    EXPECT_EQ(file.Attach('WAVE')->Load(), refused ? SInt16(kWAVEFormatTagErr) : SInt16(noErr)) << path;
  }
}

}  // namespace
}  // namespace tph::test
