/*
 * Feeds hand-made sample bytes through the conversion routines and checks the results in both
 * directions: file bytes to float, float back to bytes, and bytes to minimum and maximum peaks.
 * The values are binary fractions, so exact comparison works. In the first test the buffers carry
 * over from call to call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AudioFiles/CDataUtilities.h"

// The host is little-endian: swap set means big-endian data.
TEST(CDataUtilities, SwapFlagChoosesTheByteOrder) {
  const char big[] = {0x40, 0x00, 0x20, 0x00};
  const char little[] = {0x00, 0x40, 0x00, 0x20};
  float l[2], r[2];
  float* buffers[] = {l, r};
  // 0x4000 is 16384, and 16384 / 32768 gives 0.5; 0x2000 gives 0.25.
  CDataUtilities::GetData(big, 1, 2, buffers, 0, 2, true, false, false);
  EXPECT_EQ(l[0], 0.5f);
  EXPECT_EQ(l[1], 0.25f);
  CDataUtilities::GetData(little, 2, 1, buffers, 0, 2, false, false, true);
  EXPECT_EQ(l[0], 0.5f);
  EXPECT_EQ(r[0], 0.25f);
  // Relies on the 0.5 and 0.25 left by the call before: adding the same samples doubles them to
  // 1.0 and 0.5.
  CDataUtilities::GetData(little, 2, 1, buffers, 0, 2, false, true, true);  // add
  EXPECT_EQ(r[0], 0.5f);

  EXPECT_EQ(l[0], 1.0f);

  const float half[] = {0.5f}, quarter[] = {0.25f};
  const float* in[] = {half, quarter};
  char out[4];
  CDataUtilities::PutData(in, 2, 1, 0, out, 2, true, false);
  EXPECT_EQ(std::memcmp(out, "\x40\x00\x20\x00", 4), 0);
  // 0.5 of the 24-bit range is 0x400000, so the 0x40 byte comes last unswapped and first swapped.
  Int24FromFloat(half, 1, out, false);
  EXPECT_EQ(std::memcmp(out, "\x00\x00\x40", 3), 0);
  Int24FromFloat(half, 1, out, true);
  EXPECT_EQ(std::memcmp(out, "\x40\x00\x00", 3), 0);

  SInt16 peaks[4];
  CDataUtilities::GetMinMaxData(big, 2, 1, peaks, 2, true, false);
  EXPECT_EQ(peaks[0], 8192);
  EXPECT_EQ(peaks[1], 16384);
  // Each channel gets a minimum and maximum pair, so index 1 is the left maximum and index 3 the
  // right.
  Int16Interleaved2ToInt16MinMax(little, 1, peaks, false);
  EXPECT_EQ(peaks[1], 16384);
  EXPECT_EQ(peaks[3], 8192);
}

TEST(CDataUtilities, EightBitSamplesAreAlwaysSigned) {
  const char data[] = {char(0x80), 0x00, 0x40};
  float out[3];
  Int8ToFloat(data, 3, out, false);
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 0.5f);
  float* buffers[] = {out};
  CDataUtilities::GetData(data, 1, 1, buffers, 0, 1, false, false, false);
  EXPECT_EQ(out[0], -1.0f);

  const float half[] = {0.5f, -0.5f};
  char coded[2];
  Int8FromFloat(half, 2, coded);
  EXPECT_EQ(coded[0], 64);
  EXPECT_EQ(coded[1], -64);
  SInt16 peaks[2];
  // Peaks are widened to 16 bits by 256: -128 becomes -32768 and 64 becomes 16384.
  Int8ToInt16MinMax(data, 3, peaks);
  EXPECT_EQ(peaks[0], -32768);
  EXPECT_EQ(peaks[1], 16384);
}

TEST(CDataUtilities, FloatsInEitherOrder) {
  const float values[] = {0.75f, -2.0f};
  char data[8];
  for (bool swap : {false, true}) {
    FloatInterleaved2FromFloat(&values[0], &values[1], 1, data, swap);
    float l = 0, r = 0;
    FloatInterleaved2ToFloat(data, 1, &l, &r, swap, false);
    EXPECT_EQ(l, 0.75f);
    EXPECT_EQ(r, -2.0f);
    SInt16 peaks[4];
    // Floats pass through unclipped, but peaks are limited: 0.75 * 32768 is 24576, while -2.0
    // would be -65536 and stops at -32768.
    FloatInterleaved2ToInt16MinMax(data, 1, peaks, swap);
    EXPECT_EQ(peaks[0], 24576);
    EXPECT_EQ(peaks[2], -32768);
  }
}
