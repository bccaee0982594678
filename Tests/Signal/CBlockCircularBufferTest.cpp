#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CBlockCircularBuffer.h"

// Every window starts on a 16-byte boundary and holds the T frames from the read position: silence before
// the input, then the input, across the moves of the window's frames to the block's start.
TEST(CBlockCircularBuffer, WindowsAreAlignedAndHoldTheInput) {
  const UInt32 window = 8;
  CBlockCircularBuffer buffer;
  ASSERT_EQ(buffer.Initialize(2, window, nullptr), 0);
  EXPECT_EQ(buffer.GetBlockSize(), 1024u);
  std::vector<float> left(5000), right(5000);
  for (UInt32 i = 0; i < 5000; ++i) {
    left[i] = float(i + 1);
    right[i] = -float(i + 1);
  }
  float* input[] = {left.data(), right.data()};
  UInt32 consumed = 0;
  // frame s of the window is input frame s - T (silence before it)
  for (UInt32 position = 0; position < 4000; position += 3) {
    if (position > 0) {
      UInt32 moved = 0;
      ASSERT_EQ(buffer.Move(3, &moved, 0, input, 5000, &consumed), 0);
      ASSERT_EQ(moved, 3u);
    }
    for (UInt16 channel = 0; channel < 2; ++channel) {
      const float* block = buffer.GetBlock(channel);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << position;
      for (UInt32 i = 0; i < window; ++i) {
        const SInt64 frame = SInt64(position) + i - window;
        const float expected = frame < 0 ? 0.0f : (channel == 0 ? 1.0f : -1.0f) * float(frame + 1);
        ASSERT_EQ(block[i], expected) << position << " " << i;
      }
    }
  }
  EXPECT_GE(buffer.GetDataLength(), 0);
}

TEST(CBlockCircularBuffer, WithoutInputTheWindowStays) {
  CBlockCircularBuffer buffer;
  ASSERT_EQ(buffer.Initialize(1, 4, nullptr), 0);
  std::vector<float> input(10, 1.0f);
  float* channels[] = {input.data()};
  UInt32 consumed = 0, moved = 0;
  ASSERT_EQ(buffer.Move(6, &moved, 0, channels, 10, &consumed), 0);
  EXPECT_EQ(moved, 6u);
  EXPECT_EQ(consumed, 10u);  // the block takes in all that fits
  EXPECT_EQ(buffer.GetDataLength(), 4);
  ASSERT_EQ(buffer.Move(7, &moved, 0, channels, 10, &consumed), 0);
  EXPECT_EQ(moved, 4u);  // short of 3: the position waits at the end of the data
  EXPECT_EQ(buffer.GetDataLength(), 0);
  EXPECT_EQ(buffer.Fetch(0, &moved, nullptr, 0, &consumed), kResultBadValue);  // no input and no giver
  // after the end, zeros up to the ones required, then -39
  buffer.SetEOF();
  ASSERT_EQ(buffer.Move(2, &moved, 3, channels, 10, &consumed), 0);
  EXPECT_EQ(moved, 2u);
  EXPECT_EQ(buffer.GetBlock(0)[3], 0.0f);
  ASSERT_EQ(buffer.Move(1, &moved, 3, channels, 10, &consumed), 0);
  EXPECT_EQ(buffer.Move(1, &moved, 3, channels, 10, &consumed), eofErr);
  EXPECT_EQ(moved, 0u);
}

TEST(CBlockCircularBuffer, Refusals) {
  CBlockCircularBuffer buffer;
  EXPECT_EQ(buffer.Initialize(0, 8, nullptr), kResultBadValue);
  EXPECT_EQ(buffer.Initialize(2, 0, nullptr), kResultBadValue);
  ASSERT_EQ(buffer.Initialize(1, 600, nullptr), 0);
  EXPECT_EQ(buffer.GetBlockSize(), 1200u);
  ASSERT_EQ(buffer.Initialize(3, 8, nullptr), 0);  // a second Initialize releases the first
  buffer.Dispose();
  EXPECT_EQ(buffer.GetBlockSize(), 0u);
}
