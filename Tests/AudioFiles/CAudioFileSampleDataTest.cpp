/*
 * Checks how float samples are decoded from the raw bytes of an audio file and encoded back.
 * Initialize takes channel count, byte order, bit depth and float flag from a parameter record,
 * and the sample code derived from depth and flag decides how GetData and PutData treat the bytes.
 * The SampleData tests go through Init before they move samples, while the others drive a coder
 * directly. Tests of noise on write encode the same samples with and without the dither flag and
 * compare the integer codes. The 24-bit exemption is static state of CAudioFile, so a registered
 * reset puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileAIFFSampleData.h"
#include "AudioFiles/CAudioFileRawSampleData.h"
#include "AudioFiles/CAudioFileSampleData.h"
#include "AudioFiles/CAudioFileSDIISampleData.h"
#include "AudioFiles/CAudioFileWAVESampleData.h"
#include "AudioFiles/CXDataUtilities.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/CDither.h"
#include "Support/TestEnvironment.h"
#include "Support/TestTraceRecorder.h"

namespace {

// The four-character code is cut to its low 16 bits because the coder returns a 16-bit result:
// 'nilP' is 0x6E696C50, which leaves 0x6C50. The trace check further down compares the full code
// instead.
constexpr SInt16 kNilPointer16 = SInt16('nilP' & 0xFFFF);

// The constant exists so that its initializer registers the reset during static initialization.
// The exemption test switches the setting off and does not switch it back itself.
const bool sResetAudioFileSettings = tph::test::RegisterReset([] { CAudioFile::SetDitherDoNotApplyOn24BitFiles(true); });

// The parameter record as the sample data reads it.
struct FakePrms {
  UInt16 channels = 2;
  SInt16 byteOrder = 2;
  UInt16 bits = 16;
  bool floats = false;
  // Initialize accepts this local type, which takes a template, so the getter names and return
  // types here have to stay in step with the calls it makes.
  UInt16 GetNumOfChannels() const { return channels; }
  SInt16 GetByteOrder() const { return byteOrder; }
  UInt16 GetBitPerSample() const { return bits; }
  bool GetAre32BitsFloats() const { return floats; }
};

class SampleData : public ::testing::Test {
protected:
  // An ASSERT in a helper leaves the helper but not the test, so a failed Initialize is reported
  // and the test body still runs on. Calling Init again within a test gives the same coder a new
  // format.
  void Init(UInt16 channels, SInt16 byteOrder, UInt16 bits, bool floats = false) {
    FakePrms prms{channels, byteOrder, bits, floats};
    ASSERT_EQ(mCoder.Initialize(&prms), 0);
  }
  CAudioFileWAVESampleData mCoder;
};

// With a scale of 1 the sine stays within about -0.5 to 0.5, so added noise cannot push a sample
// into clipping. The constant offset is half a 24-bit step and is not scaled.
std::vector<float> Ramp(UInt32 n, float scale) {
  std::vector<float> v(n);
  // Samples that fall anywhere between two steps of the coded depth, so that the noise moves many of them.
  for (UInt32 i = 0; i < n; ++i) v[i] = scale * (std::sin(0.01f * float(i)) * 0.5f) + 0.5f / 8388608.0f;
  return v;
}

}  // namespace

TEST(CAudioFileSampleDataCoding, SampleCodeFromBitsAndFloatFlag) {
  struct Case {
    UInt16 bits;
    bool floats;
    SInt32 code;
    UInt32 bytes;
  };
  // The float flag changes the code at 32 bits (4 or 5) but not at 16. Unsupported depths get code
  // 0 and still a byte count, rounded up to whole bytes: 12 bits give (12 + 7) / 8 = 2, and 20
  // bits give 3.
  const Case cases[] = {{8, false, 1, 1},  {16, false, 2, 2}, {16, true, 2, 2},  {24, false, 3, 3},
                        {32, false, 4, 4}, {32, true, 5, 4},  {12, false, 0, 2}, {0, false, 0, 0},
                        {20, true, 0, 3},  {64, true, 0, 8},  {1, false, 0, 1}};
  for (const Case& c : cases) {
    CAudioFileSampleData coder;
    // Setting an unsupported depth is no error in itself; it shows up as sample code 0.
    EXPECT_EQ(coder.SetBitPerSample(c.bits, c.floats), 0);
    EXPECT_EQ(coder.GetSampleCode(), c.code) << c.bits;
    EXPECT_EQ(coder.GetNumOfBytesPerSample(), c.bytes) << c.bits;
    EXPECT_EQ(coder.Are32BitsFloats(), c.floats);
  }
}

TEST(CAudioFileSampleDataCoding, DefaultsAndFormatSubclasses) {
  CAudioFileSampleData plain;
  EXPECT_EQ(plain.GetNumOfChannels(), 1);
  EXPECT_EQ(plain.GetByteOrder(), 1);
  // The default depth of 1 bit has no coding, so a coder that was not initialized has sample code
  // 0 and moves no samples.
  EXPECT_EQ(plain.GetBitPerSample(), 1);
  EXPECT_EQ(plain.GetSampleCode(), 0);
  EXPECT_EQ(plain.GetDither(), nullptr);
  CAudioFileRawSampleData raw;
  EXPECT_EQ(raw.GetByteOrder(), CAudioFileSampleData::kBigEndianFile);
  CAudioFileAIFFSampleData aiff;
  CAudioFileSDIISampleData sdii;
  EXPECT_EQ(aiff.GetSampleCode(), 0);
  EXPECT_EQ(sdii.GetSampleCode(), 0);
}

TEST(CAudioFileSampleDataCoding, InitializeFromParameters) {
  CAudioFileWAVESampleData coder;
  {
    // The recorder lives in its own block, so it listens to the failing call and not to the ones
    // after it.
    tph::test::TraceRecorder trace;
    EXPECT_EQ(coder.Initialize(static_cast<FakePrms*>(nullptr)), kNilPointer16);
    // Without tracing compiled in there is no message to find, and the result code above is the
    // whole check.
    if (tph::test::kTraceEnabled) {
      EXPECT_TRUE(trace.Has("Error in CAudioFileSampleData::Initialize()", 'nilP'));
    }
  }
  EXPECT_EQ(coder.GetDither(), nullptr);

  FakePrms prms{2, 2, 24, false};
  EXPECT_EQ(coder.Initialize(&prms), 0);
  EXPECT_EQ(coder.GetNumOfChannels(), 2);
  EXPECT_EQ(coder.GetByteOrder(), 2);
  EXPECT_EQ(coder.GetSampleCode(), 3);
  ASSERT_NE(coder.GetDither(), nullptr);
  // Initialize also creates the dither processor and hands it the bit depth, so the noise level
  // follows the depth of the file.
  EXPECT_EQ(coder.GetDither()->GetDitherType(), 1);
  EXPECT_EQ(coder.GetDither()->GetDitherBitLevel(), 24u);

  // Zero bits: the dither processor refuses them, and the coder is left without one.
  FakePrms none{1, 1, 0, false};
  EXPECT_EQ(coder.Initialize(&none), kResultBadValue);
  EXPECT_EQ(coder.GetDither(), nullptr);
  // The failed call does not leave the earlier 24-bit setup standing: the sample code goes from 3
  // to 0 and the processor made before is gone.
  EXPECT_EQ(coder.GetSampleCode(), 0);
}

TEST_F(SampleData, ByteOrderOfTheFileSelectsTheCoding) {
  // Read little-endian these bytes are 0x0040 = 64, read big-endian 0x4000 = 16384, which is 0.5
  // of full scale.
  const char data[] = {0x40, 0x00};
  struct Case {
    SInt16 fileOrder;
    float value;
  };
  // File order 2 is little-endian, 1 and anything else big-endian.
  for (const Case& c : {Case{2, 64.0f / 32768.0f}, Case{1, 0.5f}, Case{0, 0.5f}, Case{7, 0.5f}}) {
    Init(1, c.fileOrder, 16);
    float out = 0.0f;
    float* buffers[] = {&out};
    UInt32 read = 0;
    mCoder.GetData(buffers, 1, 1, 0, data, 2, 0, &read, false);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(out, c.value) << c.fileOrder;
  }
}

TEST_F(SampleData, GetDataCountsWhatTheDataHold) {
  Init(2, 2, 16);
  // With 2 channels of 2 bytes a frame takes 4 bytes, so 43 bytes hold 10 frames and 3 bytes are
  // left over.
  std::vector<char> data(40 + 3);  // 10 stereo frames and 3 stray bytes
  std::vector<float> l(100), r(100);
  float* buffers[] = {l.data(), r.data()};
  struct Case {
    UInt32 frames, length, offset, channels;
    UInt32 read;
  };
  // The count is the smaller of the request and (length - offset) / (channels * 2), with the
  // channels of the call and not those of the file: one channel from offset 1 gives 42 / 2 = 21.
  // Length and offset are unsigned, so an offset past the end must be caught before the
  // subtraction.
  const Case cases[] = {
      {100, 43, 0, 2, 10},  // room for 10 frames of a request for 100
      {5, 43, 0, 2, 5},     //
      {100, 43, 40, 2, 0},  // less than one frame left
      {100, 43, 43, 2, 0},  //
      {100, 43, 60, 2, 0},  // an offset past the end reads nothing
      {100, 43, 1, 1, 21},  // one channel of bytes
      {100, 43, 0, 3, 0},   // more channels than the file has
      {100, 43, 0, 0, 0},   //
      {0, 43, 0, 2, 0},     //
  };
  for (const Case& c : cases) {
    // The start value of 99 shows that GetData writes the count itself, also when it reads
    // nothing.
    UInt32 read = 99;
    mCoder.GetData(buffers, c.channels, c.frames, 0, data.data(), c.length, c.offset, &read, false);
    EXPECT_EQ(read, c.read) << c.frames << " frames, length " << c.length << ", offset " << c.offset;
  }
  UInt32 read = 99;
  mCoder.GetData(buffers, 2, 10, 0, nullptr, 43, 0, &read, false);
  EXPECT_EQ(read, 0u);
}

TEST_F(SampleData, AddMixesIntoTheTarget) {
  Init(1, 1, 16);
  const char data[] = {0x40, 0x00};  // 16384
  float out = 0.25f;
  float* buffers[] = {&out};
  UInt32 read = 0;
  // The last argument adds to what the buffer holds: 0.25 + 16384 / 32768 = 0.75. With false the
  // next call overwrites it.
  mCoder.GetData(buffers, 1, 1, 0, data, 2, 0, &read, true);
  EXPECT_EQ(out, 0.75f);
  mCoder.GetData(buffers, 1, 1, 0, data, 2, 0, &read, false);
  EXPECT_EQ(out, 0.5f);
}

TEST_F(SampleData, BufferAndDataOffsets) {
  Init(2, 1, 8);
  const char data[] = {9, 9, 64, -64, 32, -32};
  float l[4] = {}, r[4] = {};
  float* buffers[] = {l, r};
  UInt32 read = 0;
  // Data offset 2 skips the two 9s, and the remaining 4 bytes make 2 stereo frames although 4 were
  // asked for. Buffer offset 1 puts them at indices 1 and 2, so r[2] is -32 / 128 = -0.25.
  mCoder.GetData(buffers, 2, 4, 1, data, 6, 2, &read, false);
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(l[0], 0.0f);
  EXPECT_EQ(l[1], 0.5f);
  EXPECT_EQ(r[2], -0.25f);

  char out[6] = {};
  // The way back uses the same two offsets: reading starts at buffer index 1, writing at byte 2,
  // and the bytes before it stay untouched.
  mCoder.PutData(buffers, 2, 2, 1, out, 2, false);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 64);
  EXPECT_EQ(out[5], -32);
}

TEST_F(SampleData, OneChannelOfATwoChannelFile) {
  Init(2, 2, 16);
  const SInt16 frames[] = {100, -100, 200, -200, 300, -300};  // host order is little-endian
  const char* data = reinterpret_cast<const char*>(frames);
  float out[3] = {1, 1, 1};
  UInt32 read = 0;
  mCoder.GetData(out, 3, data, sizeof(frames), &read, 0, 1, false);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(out[2], -300.0f / 32768.0f);
  mCoder.GetData(out, 3, data, sizeof(frames), &read, 0, 0, false);
  EXPECT_EQ(out[0], 100.0f / 32768.0f);
  // The buffer still holds the first channel from the call before, so adding it again gives 200 +
  // 200 = 400 at index 1.
  mCoder.GetData(out, 3, data, sizeof(frames), &read, 0, 5, true);  // any other value: the first channel
  EXPECT_EQ(out[1], 400.0f / 32768.0f);
  mCoder.GetData(out, 3, data, sizeof(frames), &read, 4, 1, false);  // from the second frame
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(out[0], -200.0f / 32768.0f);
  mCoder.GetData(out, 3, data, sizeof(frames), &read, 30, 1, false);
  EXPECT_EQ(read, 0u);

  // In a mono file the channel argument has no effect: the samples are taken in a row, so index 1
  // is -100 and not 200.
  Init(1, 2, 16);
  mCoder.GetData(out, 3, data, sizeof(frames), &read, 0, 1, false);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(out[1], -100.0f / 32768.0f);  // one sample after the other
}

TEST_F(SampleData, UnsupportedDepthReadsAndWritesNothing) {
  Init(1, 1, 12);
  EXPECT_EQ(mCoder.GetSampleCode(), 0);
  char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  float samples[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float* buffers[] = {samples};
  UInt32 read = 99;
  mCoder.GetData(buffers, 1, 4, 0, data, 8, 0, &read, false);
  EXPECT_EQ(read, 0u);
  mCoder.GetData(samples, 4, data, 8, &read, 0, 0, false);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(samples[0], 0.5f);
  // The dither flag changes nothing about this: without a coding no byte of the target is written.
  mCoder.PutData(buffers, 1, 4, 0, data, 0, true);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[7], 8);
}

// ---------------------------------------------------------------------------------------------------
// Dither on write

namespace {
// The codes of 24-bit big-endian data as integers.
std::vector<SInt32> Decode24(const std::vector<char>& inData) {
  std::vector<SInt32> v;
  // The shift brings the sample down from the upper three bytes and keeps its sign, so a
  // difference of 1 is one 24-bit step.
  for (size_t i = 0; i + 2 < inData.size(); i += 3) v.push_back(CXDataUtilities::Int24BigEndianToInt32(&inData[i]) >> 8);
  return v;
}
std::vector<SInt32> Decode16(const std::vector<char>& inData) {
  std::vector<SInt32> v;
  // Both bytes pass through UInt8 because a negative char would spread its sign over the upper
  // bits: FF 9C has to give -100.
  for (size_t i = 0; i + 1 < inData.size(); i += 2) v.push_back(SInt16((UInt8(inData[i]) << 8) | UInt8(inData[i + 1])));
  return v;
}
}  // namespace

TEST_F(SampleData, DitherNoiseStaysWithinOneStepAndLeavesTheCallersBuffers) {
  Init(2, 1, 16);
  constexpr UInt32 kFrames = 2000;  // several dither blocks
  const std::vector<float> left = Ramp(kFrames, 1.0f), right = Ramp(kFrames, -0.5f);
  std::vector<float> l = left, r = right;
  float* buffers[] = {l.data(), r.data()};
  std::vector<char> plain(kFrames * 4), dithered(kFrames * 4);
  mCoder.PutData(buffers, 2, kFrames, 0, plain.data(), 0, false);
  mCoder.PutData(buffers, 2, kFrames, 0, dithered.data(), 0, true);
  // The noise must go into the written codes and not into the caller's samples, hence the exact
  // comparison.
  EXPECT_EQ(l, left);
  EXPECT_EQ(r, right);
  const std::vector<SInt32> a = Decode16(plain), b = Decode16(dithered);
  UInt32 changed = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_LE(std::abs(a[i] - b[i]), 1) << i;  // the noise peaks at 2^-15: one 16-bit step
    changed += a[i] != b[i];
  }
  // The bound of one step would also hold if the flag were ignored. This asks for real changes,
  // more than 100 of 4000 codes.
  EXPECT_GT(changed, 100u);
}

TEST_F(SampleData, TwentyFourBitExemption) {
  Init(1, 1, 24);
  constexpr UInt32 kFrames = 1000;
  const std::vector<float> original = Ramp(kFrames, 1.0f);
  std::vector<float> samples = original;
  float* buffers[] = {samples.data()};
  std::vector<char> plain(kFrames * 3), written(kFrames * 3);
  mCoder.PutData(buffers, 1, kFrames, 0, plain.data(), 0, false);

  // The exemption has to be on at this point, or the comparison below would test the other case.
  ASSERT_TRUE(CAudioFile::GetDitherDoNotApplyOn24BitFiles());
  mCoder.PutData(buffers, 1, kFrames, 0, written.data(), 0, true);
  EXPECT_EQ(written, plain);  // exempt: no noise
  EXPECT_EQ(samples, original);

  CAudioFile::SetDitherDoNotApplyOn24BitFiles(false);
  mCoder.PutData(buffers, 1, kFrames, 0, written.data(), 0, true);
  EXPECT_NE(written, plain);  // dithered
  EXPECT_EQ(samples, original);
  const std::vector<SInt32> a = Decode24(plain), b = Decode24(written);
  for (size_t i = 0; i < a.size(); ++i) ASSERT_LE(std::abs(a[i] - b[i]), 1) << i;
}

TEST_F(SampleData, DitherIsNeverAppliedTwice) {
  Init(2, 1, 16);
  constexpr UInt32 kFrames = 600;
  const std::vector<float> original = Ramp(kFrames, 0.8f);
  // One buffer passed for both channels, and the same block written twice.
  std::vector<float> shared = original;
  // Noise added in place would reach a shared buffer twice, once for each channel, and could move
  // a code by two steps. Writing the block a second time would add to it again.
  float* buffers[] = {shared.data(), shared.data()};
  std::vector<char> plain(kFrames * 4), first(kFrames * 4), second(kFrames * 4);
  mCoder.PutData(buffers, 2, kFrames, 0, plain.data(), 0, false);
  mCoder.PutData(buffers, 2, kFrames, 0, first.data(), 0, true);
  mCoder.PutData(buffers, 2, kFrames, 0, second.data(), 0, true);
  EXPECT_EQ(shared, original);
  const std::vector<SInt32> a = Decode16(plain), b = Decode16(first), c = Decode16(second);
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_LE(std::abs(a[i] - b[i]), 1) << i;
    ASSERT_LE(std::abs(a[i] - c[i]), 1) << i;
  }
}

TEST_F(SampleData, NoDitherWithoutTheFlag) {
  Init(1, 1, 8);
  std::vector<float> samples = Ramp(300, 1.0f);
  float* buffers[] = {samples.data()};
  std::vector<char> a(300), b(300);
  mCoder.PutData(buffers, 1, 300, 0, a.data(), 0, false);
  // Two writes without the flag give identical bytes, so no noise slips in unasked.
  mCoder.PutData(buffers, 1, 300, 0, b.data(), 0, false);
  EXPECT_EQ(a, b);
}
