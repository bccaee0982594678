// An image the burner wrote, read back by cdrdao (its table of contents and every sample, the first
// pregap's silent excess included) and by bchunk (one WAV per track, from its INDEX 01 to the next
// track's INDEX 00). cdrdao opens the FILE line's name from its working folder, so it runs in the image's.
#include <sstream>

#include "DiscTestSupport.h"
#include "Support/CdrdaoToc.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

// Three tracks of at least four seconds (cdrdao reads shorter ones only when forced): the first with a
// pregap of three seconds (one beyond the two every disc has), the second with a produced pregap, the
// third with one its producer declines.
const std::vector<TrackSpec> kTracks = {
    {.length = 400, .pregap = 225, .isrc = "USABC9912345", .preEmphasis = true, .copyPermitted = true},
    {.length = 400, .pregap = 75},
    {.length = 350, .pregap = 30, .isrc = "GBXYZ0500001", .copyPermitted = true}};
constexpr uint32_t kFirstExcess = 75;

class ToolReadBackTest : public DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    DiscLayer::SetImageDestination(mFolder / "t");
    DRDeviceRef device = ImageDevice();
    Reserve(device);
    Producer producer;
    producer.answer = [](uint32_t inTrack, DRTrackMessage inMessage, DRTrackProductionInfo* info) -> OSStatus {
      if (info == nullptr) return noErr;
      if (inTrack == 3 && inMessage == kDRTrackMessageProducePreGap) return kDRFunctionNotSupportedErr;
      for (uint32_t i = 0; i < info->reqCount; ++i) {
        static_cast<uint8_t*>(info->buffer)[i] = PatternByte(inTrack, inMessage == kDRTrackMessageProducePreGap, info->requestedAddress + i);
      }
      info->actCount = info->reqCount;
      return noErr;
    };
    Layout layout(producer, kTracks);
    CFDataRef mcn = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("0012345678905"), 13);
    const void* keys[] = {kDRMediaCatalogNumberKey};
    const void* values[] = {mcn};
    CFDictionaryRef props = CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFRelease(mcn);
    Center center;
    BurnLog log;
    DRBurnRef burn = StartBurn(device, layout, center, log, nullptr, props);
    CFRelease(props);
    ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
    ASSERT_EQ(log.Last().state, "DRStatusStateDone");
    CFRelease(burn);
    mBin = ReadBytes(mFolder / "t.bin");
    ASSERT_EQ(mBin.size(), (400 + 75 + 400 + 30 + 350) * kSector);
  }

  std::string InFolder(const std::string& inCommand, int* outStatus) {
    return RunCommand("cd '" + mFolder.string() + "' && " + inCommand, outStatus);
  }

  std::vector<uint8_t> mBin;
};

TEST_F(ToolReadBackTest, CdrdaoListsTheTableOfContentsAsLaidOut) {
  if (!HaveTool("cdrdao")) GTEST_SKIP() << "cdrdao is not installed";
  int status = -1;
  const std::string toc = InFolder("cdrdao show-toc t.cue 2>/dev/null", &status);
  ASSERT_EQ(status, 0) << toc;
  EXPECT_NE(toc.find("CATALOG NUMBER: 0012345678905"), std::string::npos) << toc;
  // cdrdao counts from the end of the two seconds every disc begins with.
  ExpectTocTracks(toc, {{"US ABC 99 12345", true, true, kFirstExcess, kFirstExcess},
                        {"", false, false, 75, kFirstExcess + 400 + 75},
                        {"GB XYZ 05 00001", true, false, 30, kFirstExcess + 400 + 75 + 400 + 30}});
}

TEST_F(ToolReadBackTest, CdrdaoReadsEverySampleTheFirstPregapsExcessIncluded) {
  if (!HaveTool("cdrdao")) GTEST_SKIP() << "cdrdao is not installed";
  int status = -1;
  const std::string data = InFolder("cdrdao show-data --swap t.cue 2>/dev/null", &status);
  ASSERT_EQ(status, 0);
  std::istringstream lines(data);
  std::string line;
  size_t frame = 0, wrong = 0;
  const size_t silentFrames = kFirstExcess * kSector / 4;
  while (std::getline(lines, line)) {
    long index = 0, left = 0, right = 0;
    if (std::sscanf(line.c_str(), "%ld: %ld %ld", &index, &left, &right) != 3) continue;
    long expectedLeft = 0, expectedRight = 0;
    if (frame >= silentFrames) {
      const size_t at = (frame - silentFrames) * 4;
      if (at + 3 < mBin.size()) {
        expectedLeft = static_cast<int16_t>(mBin[at] | mBin[at + 1] << 8);
        expectedRight = static_cast<int16_t>(mBin[at + 2] | mBin[at + 3] << 8);
      }
    }
    if (left != expectedLeft || right != expectedRight) ++wrong;
    ++frame;
  }
  EXPECT_EQ(frame, silentFrames + mBin.size() / 4);
  EXPECT_EQ(wrong, 0u);
}

TEST_F(ToolReadBackTest, BchunkWritesEachTrackFromItsStartToTheNextPregap) {
  if (!HaveTool("bchunk")) GTEST_SKIP() << "bchunk is not installed";
  int status = -1;
  const std::string out = InFolder("bchunk -w t.bin t.cue trk 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  // Track n's sectors in the BIN: from its INDEX 01 to the next track's INDEX 00.
  const std::vector<std::pair<uint64_t, uint64_t>> spans = {{0, 400}, {475, 875}, {905, 1255}};
  for (size_t i = 0; i < spans.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::vector<uint8_t> wav = ReadBytes(mFolder / ("trk0" + std::to_string(i + 1) + ".wav"));
    ASSERT_EQ(wav.size(), 44 + (spans[i].second - spans[i].first) * kSector);
    EXPECT_TRUE(std::equal(wav.begin() + 44, wav.end(), mBin.begin() + static_cast<long>(spans[i].first * kSector)));
  }
}

}  // namespace
}  // namespace tph::test
