/*
 * Checks two buffers: CBuffer, a reference-counted block of zeroed bytes, and COverviewBuffer,
 * which keeps two 16-bit arrays per channel with a start position and a frames-per-pixel value.
 * Initialize sets the size, FillBuffers and ReadBuffers then copy entries in and out through a
 * table with one pointer per array, and ResizeBuffer changes the length afterwards. Refused
 * transfers are checked by their result codes, and one of them by the untouched contents as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Core/Buffers/CBuffer.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/TestTraceRecorder.h"

TEST(CBuffer, InitializeZeroFillsAndZeroEmpties) {
  CBuffer* buffer = new CBuffer;
  EXPECT_EQ(buffer->GetBuffer(), nullptr);
  EXPECT_EQ(buffer->Initialize(64), 0);
  ASSERT_NE(buffer->GetBuffer(), nullptr);
  EXPECT_EQ(buffer->GetBufferLength(), 64u);
  auto* bytes = static_cast<unsigned char*>(buffer->GetBuffer());
  for (UInt32 i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0);
  // The marker shows that a second Initialize clears the bytes again, even when the new block is
  // smaller.
  bytes[3] = 9;
  EXPECT_EQ(buffer->Initialize(16), 0);
  EXPECT_EQ(static_cast<unsigned char*>(buffer->GetBuffer())[3], 0);
  // A length of zero is a success that leaves no block, and locking still works in that state.
  EXPECT_EQ(buffer->Initialize(0), 0);
  EXPECT_EQ(buffer->GetBuffer(), nullptr);
  EXPECT_EQ(buffer->GetBufferLength(), 0u);
  buffer->Lock();
  EXPECT_TRUE(buffer->IsLocked());
  buffer->Unlock();
  EXPECT_TRUE(buffer->Release(nullptr));  // reference-counted: the last release deletes it
}

// Each test gets a fresh buffer without arrays, plus four float sources to match two channels.
class COverviewBufferTest : public ::testing::Test {
protected:
  // Per-array sources for a buffer of two channels (four arrays).
  std::vector<std::vector<float>> floats = std::vector<std::vector<float>>(4);
  // The table points into the vectors' own storage, so it must be built after they are filled;
  // resizing one later would leave its pointer stale.
  std::vector<float*> FloatTable() {
    std::vector<float*> table;
    for (auto& a : floats) table.push_back(a.data());
    return table;
  }
  COverviewBuffer buffer;
};

TEST_F(COverviewBufferTest, InitializeMakesTwoZeroArraysPerChannel) {
  EXPECT_EQ(buffer.Initialize(2, 4096, 100, 128), 0);
  EXPECT_EQ(buffer.GetNumOfChannels(), 2u);
  EXPECT_EQ(buffer.GetBufferLength(), 4096u);
  EXPECT_EQ(buffer.GetFrom(), 100u);
  EXPECT_EQ(buffer.GetFramesPerPixel(), 128);
  SInt16** arrays = buffer.GetBufferArray();
  ASSERT_NE(arrays, nullptr);
  for (int a = 0; a < 4; ++a) {
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(arrays[a][i], 0);
  }
  // Zero channels or zero length is accepted and drops the arrays made before.
  EXPECT_EQ(buffer.Initialize(0, 4096, 0, 1), 0);
  EXPECT_EQ(buffer.GetBufferArray(), nullptr);
  EXPECT_EQ(buffer.GetNumOfChannels(), 0u);
  EXPECT_EQ(buffer.Initialize(2, 0, 0, 1), 0);
  EXPECT_EQ(buffer.GetBufferArray(), nullptr);
  // The setters return the buffer itself, so calls can be chained.
  EXPECT_EQ(&buffer.SetFrom(7).SetFramesPerPixel(3), &buffer);
}

TEST_F(COverviewBufferTest, ResizeKeepsTheOldEntriesAndZeroesTheNewOnes) {
  ASSERT_EQ(buffer.Initialize(1, 100, 5, 2), 0);
  for (int a = 0; a < 2; ++a) {
    // No entry is zero and the two arrays differ by 1000, so lost or mixed-up contents show: entry
    // 49 of the second array is 49 + 1 + 1000 = 1050.
    for (int i = 0; i < 100; ++i) buffer.GetBufferArray()[a][i] = static_cast<SInt16>(i + 1 + 1000 * a);
  }
  EXPECT_EQ(buffer.ResizeBuffer(300), 0);
  EXPECT_EQ(buffer.GetBufferLength(), 300u);
  for (int a = 0; a < 2; ++a) {
    EXPECT_EQ(buffer.GetBufferArray()[a][99], 100 + 1000 * a);
    for (int i = 100; i < 300; ++i) ASSERT_EQ(buffer.GetBufferArray()[a][i], 0);
  }
  EXPECT_EQ(buffer.ResizeBuffer(50), 0);
  EXPECT_EQ(buffer.GetBufferLength(), 50u);
  EXPECT_EQ(buffer.GetBufferArray()[1][49], 1050);
  EXPECT_EQ(buffer.GetFrom(), 5u);
  EXPECT_EQ(buffer.GetFramesPerPixel(), 2);
  // Unlike Initialize, a resize to zero reports success and keeps the 50 entries.
  EXPECT_EQ(buffer.ResizeBuffer(0), 0);
  EXPECT_EQ(buffer.GetBufferLength(), 50u);

  COverviewBuffer empty;
  // Without arrays there is nothing to resize, so the length stays 0.
  EXPECT_EQ(empty.ResizeBuffer(10), 0);
  EXPECT_EQ(empty.GetBufferLength(), 0u);
}

TEST_F(COverviewBufferTest, FloatsAreScaledTruncatedAndLimited) {
  ASSERT_EQ(buffer.Initialize(2, 8, 0, 1), 0);
  const std::vector<float> values = {0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -4.0f, std::nanf(""),
                                     std::numeric_limits<float>::infinity()};
  // Values are scaled by 32767 and cut toward zero: 0.5 gives 16383.5, stored as 16383, and -0.5
  // gives -16383. Anything beyond full scale is limited to 32767 or -32767, never -32768, and NaN
  // becomes 0.
  const std::vector<SInt16> stored = {16383, -16383, 32767, -32767, 32767, -32767, 0, 32767};
  for (auto& a : floats) a = values;
  auto table = FloatTable();
  EXPECT_EQ(buffer.FillBuffers(table.data(), 8, 0), 0);
  for (int a = 0; a < 4; ++a) {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer.GetBufferArray()[a][i], stored[i]) << "entry " << i;
  }
  std::vector<std::vector<float>> back(4, std::vector<float>(8));
  std::vector<float*> backTable;
  for (auto& a : back) backTable.push_back(a.data());
  EXPECT_EQ(buffer.ReadBuffers(backTable.data(), 8, 0), 0);
  // Reading divides by the same scale: 16383 / 32767 is about 0.499985. The tolerance is tight
  // enough to reject an exact 0.5.
  EXPECT_NEAR(back[0][0], 0.49998f, 0.00001f);
  EXPECT_FLOAT_EQ(back[3][2], 1.0f);
}

TEST_F(COverviewBufferTest, TransfersOutsideTheArraysChangeNothing) {
  ASSERT_EQ(buffer.Initialize(2, 4096, 0, 1), 0);
  for (auto& a : floats) a.assign(10, 0.25f);
  auto table = FloatTable();
  tph::test::TraceRecorder trace;
  // 4090 + 10 passes the end at 4096. The whole transfer is refused, so even the entries that
  // would have fitted stay zero.
  EXPECT_EQ(buffer.FillBuffers(table.data(), 10, 4090), -10244);
  for (int a = 0; a < 4; ++a) EXPECT_EQ(buffer.GetBufferArray()[a][4095], 0);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("ERROR in COverviewBuffer::Write", -10244));
  }
  // In 32 bits this sum would wrap to 1 and look valid.
  EXPECT_EQ(buffer.FillBuffers(table.data(), 2, 0xFFFFFFFFu), -10244);  // no wrap of offset + count
  EXPECT_EQ(buffer.ReadBuffers(table.data(), 10, 4087), -10244);
  EXPECT_EQ(buffer.FillBuffers(static_cast<float**>(nullptr), 10, 0), kResultMissingObject);

  std::vector<std::vector<SInt16>> shorts(4, std::vector<SInt16>(10, 7));
  std::vector<SInt16*> shortTable;
  for (auto& a : shorts) shortTable.push_back(a.data());
  // 4086 + 10 is exactly 4096, the last range that fits; one entry more is refused below. Shorts
  // are stored unscaled, so 7 stays 7.
  EXPECT_EQ(buffer.FillBuffers(shortTable.data(), 10, 4086), 0);
  EXPECT_EQ(buffer.GetBufferArray()[2][4095], 7);
  EXPECT_EQ(buffer.FillBuffers(shortTable.data(), 11, 4086), -10244);
  // A single null entry in the table is enough to refuse the transfer.
  shortTable[1] = nullptr;
  EXPECT_EQ(buffer.ReadBuffers(shortTable.data(), 1, 0), kResultMissingObject);

  COverviewBuffer empty;
  // Missing arrays are reported even when no entries are asked for.
  EXPECT_EQ(empty.ReadBuffers(table.data(), 0, 0), kResultMissingObject);
}

// Disposing also resets the start position and frames per pixel, not just the arrays and their
// sizes.
TEST_F(COverviewBufferTest, DisposeClearsEverything) {
  ASSERT_EQ(buffer.Initialize(3, 10, 4, 8), 0);
  buffer.DisposeBufferArray();
  EXPECT_EQ(buffer.GetBufferArray(), nullptr);
  EXPECT_EQ(buffer.GetNumOfChannels(), 0u);
  EXPECT_EQ(buffer.GetBufferLength(), 0u);
  EXPECT_EQ(buffer.GetFrom(), 0u);
  EXPECT_EQ(buffer.GetFramesPerPixel(), 0);
}
