// The channel buffers of one side of the device cycle in one block.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "AudioEngine/CChannelBlock.h"

namespace tph::test {
namespace {

struct BlockCase {
  const char* name;
  UInt32 channels;
  UInt32 frames;
  UInt32 cleared;  // the frames Clear is asked for
};

void PrintTo(const BlockCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class ChannelBlock : public ::testing::TestWithParam<BlockCase> {};

// Every channel on a line of its own, holding its frames without touching a neighbour; Clear zeroes the
// frames asked of every channel and nothing after them.
TEST_P(ChannelBlock, ChannelsAreAlignedApartAndClearedOverTheFramesAsked) {
  const BlockCase& row = GetParam();
  CChannelBlock block;
  block.Allocate(row.channels, row.frames);
  ASSERT_EQ(block.CountChannels(), row.channels);
  for (UInt32 c = 0; c < row.channels; ++c) {
    ASSERT_NE(block[c], nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block[c]) % 64, 0u) << "channel " << c;
    for (UInt32 i = 0; i < row.frames; ++i) EXPECT_EQ(block[c][i], 0.0f);
    for (UInt32 i = 0; i < row.frames; ++i) block[c][i] = float(c + 1);
  }
  block.Clear(row.cleared);
  for (UInt32 c = 0; c < row.channels; ++c)
    for (UInt32 i = 0; i < row.frames; ++i)
      ASSERT_EQ(block[c][i], i < row.cleared ? 0.0f : float(c + 1)) << "channel " << c << " frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelBlock,
                         ::testing::Values(BlockCase{"WholeLines", 3, 32, 32}, BlockCase{"PartLine", 3, 37, 37},
                                           BlockCase{"FewerFramesThanHeld", 2, 100, 20},
                                           BlockCase{"MoreFramesThanHeld", 2, 20, 500},
                                           BlockCase{"NothingCleared", 2, 16, 0}),
                         [](const auto& inInfo) { return std::string(inInfo.param.name); });

TEST(ChannelBlockWithoutFrames, CountsItsChannelsWithNullBuffers) {
  CChannelBlock block;
  block.Allocate(4, 0);
  EXPECT_EQ(block.CountChannels(), 4u);
  for (UInt32 c = 0; c < 4; ++c) EXPECT_EQ(block[c], nullptr);
  block.Clear(10);  // nothing to clear
  block.Free();
  EXPECT_EQ(block.CountChannels(), 0u);
  EXPECT_EQ(block.Buffers(), nullptr);
}

}  // namespace
}  // namespace tph::test
