// The waveform overview: the overview file byte for byte, the points and memory entries of every sample
// code (against the samples read by libsndfile from files sox made), the three readers and their
// refusals, the physical file's overview services, and damaged overview files and files of three
// channels.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CProgressBarImp.h"
#include "Core/Progress/CProgressBarUser.h"
#include "OverviewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/ProgressDouble.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

using platform::byteorder::LoadBE32;
using platform::byteorder::LoadBE64;

// An empty subclass gives the TEST_F cases below a suite name of their own and serves as base for
// the parameterized fixtures.
class OverviewTest : public OverviewSandbox {};

// 16-bit samples of a fixed pattern that crosses the whole range.
std::vector<std::vector<SInt16>> Pattern(UInt16 inChannels, size_t inFrames) {
  // Fills channels 0 and 1; a further channel would stay at zero, and inChannels must be at least
  // 1 because out[0] is written for each frame.
  std::vector<std::vector<SInt16>> out(inChannels, std::vector<SInt16>(inFrames));
  for (size_t i = 0; i < inFrames; ++i) {
    // The factor is odd, so 65536 frames in a row take each 16-bit value once. Frame 0 gives
    // -32768, frame 1 gives 7919 - 32768 = -24849. The second channel starts at 12345 - 32768 =
    // -20423, so swapped channels show up.
    out[0][i] = SInt16(SInt32((i * 7919) % 65536) - 32768);
    if (inChannels > 1) out[1][i] = SInt16(SInt32((i * 104729 + 12345) % 65536) - 32768);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------
// The file

TEST_F(OverviewTest, TheOverviewFileIsLaidOutAsTheFixture) {
  const std::string audio = Path("take.wav");
  WriteWAVE16(audio, Pattern(2, 700));
  struct stat st {};
  ASSERT_EQ(::stat(audio.c_str(), &st), 0);
  OverviewFile f(audio);
  ASSERT_EQ(f.initialized, noErr);
  CAudioFileOverviewHD* overview = f.Overview();
  ASSERT_TRUE(overview->IsTempOverviewFileInUse());

  // The fixture holds zeros where the audio file's creation date and allocated size go.
  std::string expected = SandboxHome::ReadFile(SourceDir() + "/Tests/AudioFiles/Fixtures/Overview/stereo16-700.tpov");
  // 700 frames hold five whole points of 128 frames; the last 60 frames get none. A stereo point
  // takes 8 bytes: a 16-bit minimum and maximum for each of two channels. The 36 bytes before them
  // are the header.
  ASSERT_EQ(expected.size(), 36u + 5 * 8);
  const std::string built = BytesOf(overview->GetOverviewFile());
  ASSERT_EQ(built.size(), expected.size());
  FSRef ref = RefOf(audio);
  FSCatalogInfo info{};
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoCreateDate, &info, nullptr, nullptr, nullptr), noErr);
  // The date record read as one little-endian number: fraction, low seconds, high seconds, big-endian.
  std::string date(8, '\0');
  platform::byteorder::StoreBE16(&date[0], info.createDate.fraction);
  platform::byteorder::StoreBE32(&date[2], info.createDate.lowSeconds);
  platform::byteorder::StoreBE16(&date[6], info.createDate.highSeconds);
  const UInt64 seconds = (UInt64(info.createDate.highSeconds) << 32) | info.createDate.lowSeconds;
  // The catalog date counts seconds from 1904, time() from 1970; the constant is the distance
  // between the two. The two minutes of tolerance cover the time between writing the file and this
  // check.
  EXPECT_NEAR(double(seconds), double(std::time(nullptr)) + 2082844800.0, 120.0);
  std::string size(8, '\0');
  // st_blocks counts units of 512 bytes, so this is the space allocated on disk and not the length
  // of the file.
  platform::byteorder::StoreBE64(&size[0], UInt64(st.st_blocks) * 512);
  // Date and size are the last 16 bytes of the first chunk, at offsets 12 and 20. The data chunk's
  // type follows at 28 and its length at 32, which ends the 36-byte header.
  expected.replace(12, 8, date);
  expected.replace(20, 8, size);
  // Compared as hex, so that a failure prints bytes one can read.
  EXPECT_EQ(ToHex(ByteString(built.begin(), built.end())), ToHex(ByteString(expected.begin(), expected.end())));

  // The main file holds the header alone, data length 0.
  std::string header = expected.substr(0, 36);
  header.replace(32, 4, std::string(4, '\0'));
  EXPECT_EQ(BytesOf(overview->GetMainOverviewFile()), header);
  EXPECT_EQ(overview->GetVersion(), 0x100u);
  UInt64 gotDate = 0, gotSize = 0;
  EXPECT_EQ(overview->GetAudioInfo(&gotDate, &gotSize), noErr);
  // The overview hands the date back in the byte order it has in the file, so it is compared with
  // the eight stored bytes read big-endian, not with the plain count of seconds.
  EXPECT_EQ(gotDate, LoadBE64(date.data()));
  EXPECT_EQ(gotSize, UInt64(st.st_blocks) * 512);
}

// One audio file size and the two lengths that must follow from it.
struct LengthRow {
  const char* name;
  UInt16 channels;
  size_t frames;
  // In bytes: whole points times 4 for each channel.
  UInt32 dataLength;
  // frames / 16384 + 1, so even a file without frames has one entry.
  UInt32 memoryEntries;
};
// googletest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const LengthRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// WithParamInterface adds the parameter to a fixture that already is a test class; TestWithParam
// would bring in a second testing::Test base.
class OverviewLengthTest : public OverviewTest, public ::testing::WithParamInterface<LengthRow> {};

TEST_P(OverviewLengthTest, TheDataHoldsWholePointsAndMemoryOneEntryPer16384Frames) {
  const LengthRow& row = GetParam();
  const std::string audio = Path("take.wav");
  WriteWAVE16(audio, Pattern(row.channels, row.frames));
  OverviewFile f(audio);
  ASSERT_EQ(f.initialized, noErr);
  CAudioFileOverviewHD* overview = f.Overview();
  // The same length is checked in three places: the length field of the data chunk, the overview's
  // own answer, and the real size of the file less the header.
  EXPECT_EQ(DataLengthOf(BytesOf(overview->GetOverviewFile())), row.dataLength);
  EXPECT_EQ(overview->GetOverviewFileLength(), row.dataLength);
  EXPECT_EQ(BytesOf(overview->GetOverviewFile()).size(), 36u + row.dataLength);
  EXPECT_EQ(overview->GetMemoryOverview()->GetBufferLength(), row.memoryEntries);
}

// 300 mono frames hold two whole points, 2 * 4 = 8 bytes; 100 frames are less than one point and
// give none. 16385 stereo frames give 128 points of 8 bytes, and the one frame beyond 16384 opens
// a second memory entry.
INSTANTIATE_TEST_SUITE_P(Files, OverviewLengthTest,
                         ::testing::Values(LengthRow{"NoFrames", 1, 0, 0, 1},
                                           LengthRow{"Mono300Frames", 1, 300, 8, 1},
                                           LengthRow{"Stereo300Frames", 2, 300, 16, 1},
                                           LengthRow{"Mono100Frames", 1, 100, 0, 1},
                                           LengthRow{"StereoOneEntryAndOneFrame", 2, 16385, 128 * 8, 2}),
                         [](const ::testing::TestParamInfo<LengthRow>& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(OverviewTest, ABuildOfAMiddlePartNeverShortensTheData) {
  const std::string audio = Path("take.wav");
  WriteWAVE16(audio, Pattern(2, 40000));
  OverviewFile f(audio);
  ASSERT_EQ(f.initialized, noErr);
  CAudioFileOverviewHD* overview = f.Overview();
  const std::string before = BytesOf(overview->GetOverviewFile());
  // The rebuilt part starts on a memory entry and ends before the last of the 40000 frames. A
  // build that set the data length from the end of its own part would cut off the points behind
  // it.
  ASSERT_EQ(overview->RebuildGraphicOverview(16384, 20000), noErr);
  const std::string after = BytesOf(overview->GetOverviewFile());
  EXPECT_EQ(DataLengthOf(after), DataLengthOf(before));
  EXPECT_EQ(StoredPoints(after), StoredPoints(before));
}

// ---------------------------------------------------------------------------------------------------
// Values

// The samples of a file read by libsndfile, on the 16-bit peak scale: integers their upper 16 bits,
// floats times 32768, clipped and truncated.
PeakFrames PeaksBySndfile(const std::string& inPath, bool inFloat) {
  // sf_open wants the format field zero when it reads a file that describes itself.
  SF_INFO info{};
  SNDFILE* sf = sf_open(inPath.c_str(), SFM_READ, &info);
  // An empty result stands for a file that could not be opened; the caller has to check for it
  // before it takes frames[0].
  if (sf == nullptr) return {};
  PeakFrames out(size_t(info.channels));
  std::vector<int> ints(size_t(info.frames) * info.channels);
  std::vector<float> floats(ints.size());
  if (inFloat) {
    // Turns off libsndfile's own scaling, so that the factor 32768 below is the one applied.
    sf_command(sf, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    sf_readf_float(sf, floats.data(), info.frames);
  } else {
    // libsndfile puts narrower samples into the top bits of the int. A 24-bit 0x123456 arrives as
    // 0x12345600 and the shift below leaves 0x1234; unsigned 8-bit samples arrive as signed
    // values.
    sf_readf_int(sf, ints.data(), info.frames);
  }
  sf_close(sf);
  for (sf_count_t i = 0; i < info.frames; ++i)
    for (int c = 0; c < info.channels; ++c) {
      // The buffers are interleaved, while the result holds one list of samples for each channel.
      const size_t at = size_t(i) * info.channels + c;
      SInt32 v;
      if (inFloat) {
        const float scaled = floats[at] * 32768.0f;
        // Limits before the cast, since a float outside the integer's range has no defined
        // conversion. 1.0 scales to 32768 and becomes 32767, -1.0 becomes -32768. The cast
        // truncates towards zero, unlike the shift for integers, which rounds down.
        v = scaled >= 32767.0f ? 32767 : scaled <= -32768.0f ? -32768 : SInt32(scaled);
      } else {
        v = ints[at] >> 16;
      }
      out[size_t(c)].push_back(v);
    }
  return out;
}

// A file for sox to make, and the way to read it back for comparison.
struct CodingRow {
  const char* name;
  const char* file;
  // The output options of sox: channels, bits and encoding. The container follows from the
  // extension of the file name.
  const char* soxFormat;
  // Chooses the float or the integer path of PeaksBySndfile.
  bool isFloat;
};
void PrintTo(const CodingRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class OverviewValuesTest : public OverviewTest, public ::testing::WithParamInterface<CodingRow> {};

TEST_P(OverviewValuesTest, EveryPointAndEntryIsTheEnvelopeOfItsFrames) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const CodingRow& row = GetParam();
  const std::string audio = Path(row.file);
  // 40000 frames: two whole memory entries and a part, whole points and a last partial one.
  int status = 0;
  // The s after 40000 makes the length a count of samples and not of seconds. The tremolo varies
  // the loudness along the file, so that a point taken from the wrong place is likely to differ.
  RunCommand(std::string("sox -V1 -r 44100 -n ") + row.soxFormat + " " + audio +
                 " synth 40000s whitenoise tremolo 3 90 2>&1",
             &status);
  ASSERT_EQ(status, 0);
  const PeakFrames frames = PeaksBySndfile(audio, row.isFloat);
  ASSERT_FALSE(frames.empty());
  // Ensures the file has the length that the three entries below are computed for.
  ASSERT_EQ(frames[0].size(), 40000u);

  OverviewFile f(audio);
  ASSERT_EQ(f.initialized, noErr);
  CAudioFileOverviewHD* overview = f.Overview();
  EXPECT_EQ(StoredPoints(BytesOf(overview->GetOverviewFile())), PointsOf(frames));
  Points entries;
  for (size_t e = 0; e < 3; ++e) {
    // The third range runs from 32768 to 49152 although the file ends at 40000, so that entry is
    // the envelope of the last 7232 frames.
    const Points entry = EnvelopeOf(frames, e * 16384, (e + 1) * 16384);
    entries.insert(entries.end(), entry.begin(), entry.end());
  }
  EXPECT_EQ(EntriesOf(*overview->GetMemoryOverview(), 3), entries);
}

// The rows cover 8, 16 and 24 bits and float, little-endian WAVE and big-endian AIFF, and both
// unsigned and signed 8-bit samples.
INSTANTIATE_TEST_SUITE_P(
    SoxFiles, OverviewValuesTest,
    ::testing::Values(CodingRow{"WAVE8BitUnsignedStereo", "u8.wav", "-c 2 -b 8 -e unsigned-integer", false},
                      CodingRow{"AIFF8BitSignedMono", "s8.aif", "-c 1 -b 8", false},
                      CodingRow{"WAVE16BitMono", "s16.wav", "-c 1 -b 16", false},
                      CodingRow{"AIFF16BitBigEndianStereo", "s16.aif", "-c 2 -b 16", false},
                      CodingRow{"WAVE24BitStereo", "s24.wav", "-c 2 -b 24", false},
                      CodingRow{"AIFF24BitMono", "s24.aif", "-c 1 -b 24", false},
                      CodingRow{"WAVEFloatStereo", "f32.wav", "-c 2 -b 32 -e floating-point", true}),
    [](const ::testing::TestParamInfo<CodingRow>& inInfo) { return CaseName(inInfo.param.name); });

// ---------------------------------------------------------------------------------------------------
// The readers

struct ReaderRow {
  const char* name;
  // The zoom, which decides the source: samples below 128, points of the file below 16384, memory
  // entries from there on.
  SInt32 framesPerPixel;
  // The first frame of pixel 0; it may lie off the grid of points or beyond the end of the file.
  UInt32 from;
};
void PrintTo(const ReaderRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// 100000 frames of 16-bit stereo, the pattern above.
class OverviewReaderTest : public OverviewTest, public ::testing::WithParamInterface<ReaderRow> {
protected:
  // Not a multiple of either grid: 781 whole points end at frame 99968 and leave 32 frames over,
  // and six whole memory entries end at 98304 with a seventh for the rest.
  static constexpr size_t kFrames = 100000;
  // At 8192 frames per pixel these span 393216 frames, so the coarse zooms also show pixels past
  // the end.
  static constexpr UInt32 kPixels = 48;
  void SetUp() override {
    OverviewTest::SetUp();
    mSamples = Pattern(2, kFrames);
    WriteWAVE16(Path("take.wav"), mSamples);
  }
  std::vector<std::vector<SInt16>> mSamples;
};

// What a pixel shows, computed from the samples: from the samples themselves below 128 frames per
// pixel, from whole points from 128 on, from the memory entries from 16384 on.
Points ExpectedPixels(const std::vector<std::vector<SInt16>>& inSamples, SInt32 inFpp, UInt32 inFrom, UInt32 inCount) {
  const PeakFrames frames = PeaksOf16(inSamples);
  const size_t total = frames[0].size();
  Points out;
  // An empty pixel still takes its place in the list: a zero minimum and maximum for each channel.
  auto zero = [&] { out.insert(out.end(), 2 * frames.size(), 0); };
  for (UInt32 i = 0; i < inCount; ++i) {
    if (inFpp < 128) {
      // Widened to size_t so that the product isn't formed in 32 bits.
      const size_t first = inFrom + size_t(i) * inFpp;
      if (first >= total) {
        zero();
        continue;
      }
      for (const auto& channel : inSamples) {
        // The last pixel with samples may be a partial one. From frame 99990 at 100 frames per
        // pixel, pixel 0 covers ten frames and the other 47 are empty.
        const size_t last = std::min(total, first + size_t(inFpp));
        // Pixels made from samples use the factor 32767, unlike the stored points with 32768: a
        // sample of 16384 gives 16383 here and 16384 in a point. The scaling keeps the order of
        // values, so it is enough to scale the two extremes.
        auto scale = [](SInt16 s) { return SInt16(float(s) * (1.0f / 32768.0f) * 32767.0f); };
        out.push_back(scale(*std::min_element(channel.begin() + first, channel.begin() + last)));
        out.push_back(scale(*std::max_element(channel.begin() + first, channel.begin() + last)));
      }
    } else if (inFpp < 16384) {
      // Frames after the last whole point have no point in the file, so this zoom can't show them:
      // of 100000 frames the last 32 are left out.
      const size_t wholeFrames = total / 128 * 128;
      // Both ends are rounded down to points. From frame 300 at 200 frames per pixel, pixel 0
      // covers 300 to 500 and takes point 2; pixel 1 covers 500 to 700 and takes points 3 and 4.
      const size_t firstPoint = (inFrom + size_t(i) * inFpp) >> 7;
      const size_t lastPoint = std::max(firstPoint + 1, (inFrom + size_t(i + 1) * inFpp) >> 7);
      const Points p = EnvelopeOf(frames, firstPoint * 128, std::min(lastPoint * 128, wholeFrames));
      // Past the last whole point the range is empty and the pixel is zero.
      if (p.empty()) zero();
      else out.insert(out.end(), p.begin(), p.end());
    } else {
      const size_t entries = (total >> 14) + 1;
      // Memory entries per pixel, 4 at 65536 frames per pixel.
      const double step = double(inFpp) / 16384.0;
      // A start beyond the file is held at the number of entries, which makes the count below 0
      // and leaves each pixel empty.
      const double start = std::min(double(inFrom) / 16384.0, double(entries));
      // When the request passes the last entry, just the pixels whose full width fits are shown.
      // 100000 frames have 7 entries; at step 4 from frame 0, 7 / 4 is cut to one pixel, and
      // entries 4 to 6 stay unseen.
      const UInt32 count = start + inCount * step > double(entries) ? UInt32(std::max((entries - start) / step, 0.0))
                                                                    : inCount;
      if (i >= count) {
        zero();
        continue;
      }
      // The fraction of the start is dropped: frame 20000 lies at 1.22, so pixel 0 begins with
      // entry 1 and, at step 4, takes entries 1 to 4.
      const size_t index = size_t(start + i * step);
      const Points p = EnvelopeOf(frames, index * 16384, (index + size_t(step)) * 16384);
      out.insert(out.end(), p.begin(), p.end());
    }
  }
  return out;
}

TEST_P(OverviewReaderTest, EachZoomReadsItsSource) {
  const ReaderRow& row = GetParam();
  OverviewFile f(Path("take.wav"));
  ASSERT_EQ(f.initialized, noErr);
  COverviewBuffer out;
  // The order is channels, pixels, first frame, frames per pixel. The buffer carries position and
  // zoom, so GetOverviews needs just the number of pixels.
  ASSERT_EQ(out.Initialize(2, kPixels, row.from, row.framesPerPixel), noErr);
  // Taken after the overview was built, so that the reads of the build don't count for the
  // request.
  const UInt32 readsBefore = f.file->AllTransfers();
  ASSERT_EQ(f.file->GetOverviews(&out, kPixels), noErr);
  EXPECT_EQ(EntriesOf(out, kPixels), ExpectedPixels(mSamples, row.framesPerPixel, row.from, kPixels));
  // Only the closest zooms read the samples, and nothing is read from beyond the end.
  EXPECT_EQ(f.file->AllTransfers() > readsBefore, row.framesPerPixel < 128 && row.from < kFrames);
}

// The rows sit on both sides of the limits 100/128 and 8192/16384, and each source is also tried
// from an odd start or past the end. From 60000 at 8192 frames per pixel, five pixels hold points
// and the remaining 43 must be zero.
INSTANTIATE_TEST_SUITE_P(Zooms, OverviewReaderTest,
                         ::testing::Values(ReaderRow{"Samples100", 100, 0}, ReaderRow{"Samples100FromOffGrid", 100, 777},
                                           ReaderRow{"SamplesPastTheEnd", 100, 99990},
                                           ReaderRow{"SamplesFromTheEnd", 100, 100000},
                                           ReaderRow{"File128", 128, 0}, ReaderRow{"File128FromOffGrid", 128, 1000},
                                           ReaderRow{"File200NotAMultiple", 200, 300},
                                           ReaderRow{"File8192Merges64Points", 8192, 0},
                                           ReaderRow{"File8192PastTheEnd", 8192, 60000},
                                           ReaderRow{"FileFromBeyondTheEnd", 128, 200000},
                                           ReaderRow{"Memory16384", 16384, 0}, ReaderRow{"Memory65536", 65536, 0},
                                           ReaderRow{"Memory65536FromOffGrid", 65536, 20000},
                                           ReaderRow{"MemoryFromBeyondTheEnd", 65536, 200000}),
                         [](const ::testing::TestParamInfo<ReaderRow>& inInfo) { return CaseName(inInfo.param.name); });

// The readers of the samples keep their room from one request to the next: each answer is its own, the
// pixels past the end empty after a request that filled them, at another zoom and width too.
TEST_F(OverviewTest, SampleReadsOneAfterAnotherEachAnswerTheirOwnPixels) {
  constexpr size_t kFrames = 100000;
  const std::vector<std::vector<SInt16>> samples = Pattern(2, kFrames);
  WriteWAVE16(Path("take.wav"), samples);
  OverviewFile f(Path("take.wav"));
  ASSERT_EQ(f.initialized, noErr);
  // The order matters: the first request fills room for 4800 frames, and the second has ten real
  // frames, so anything left over from the first would show in its 47 empty pixels. In the last
  // row, minimum and maximum of a pixel come from the same sample.
  const ReaderRow rows[] = {{"wide", 100, 0}, {"past the end", 100, 99990}, {"narrower, closer", 7, 777},
                            {"past the end again", 64, 99900}, {"one frame a pixel", 1, 5}};
  for (const ReaderRow& row : rows) {
    constexpr UInt32 kPixels = 48;
    // A new buffer for each request, so that leftovers could come from the file object alone.
    COverviewBuffer out;
    ASSERT_EQ(out.Initialize(2, kPixels, row.from, row.framesPerPixel), noErr);
    ASSERT_EQ(f.file->GetOverviews(&out, kPixels), noErr) << row.name;
    EXPECT_EQ(EntriesOf(out, kPixels), ExpectedPixels(samples, row.framesPerPixel, row.from, kPixels)) << row.name;
  }
}

TEST_F(OverviewTest, RequestsTheReadersRefuse) {
  WriteWAVE16(Path("take.wav"), Pattern(2, 5000));
  OverviewFile f(Path("take.wav"));
  ASSERT_EQ(f.initialized, noErr);
  COverviewBuffer mono, shortBuffer, zero, filled;
  ASSERT_EQ(mono.Initialize(1, 10, 0, 128), noErr);
  ASSERT_EQ(shortBuffer.Initialize(2, 10, 0, 128), noErr);
  ASSERT_EQ(zero.Initialize(2, 10, 0, 0), noErr);
  ASSERT_EQ(filled.Initialize(2, 10, 0, 128), noErr);
  // Two channels have four arrays, a minimum and a maximum each. The value 7 shows whether a
  // request wrote into them.
  for (UInt32 a = 0; a < 4; ++a) std::fill_n(filled.GetBufferArray()[a], 10, SInt16(7));
  EXPECT_EQ(f.file->GetOverviews(&mono, 10), CAudioFileOverviewHD::kOverviewChannelsDifferErr);
  EXPECT_EQ(f.file->GetOverviews(&shortBuffer, 11), CAudioFileOverviewHD::kOverviewBufferTooSmallErr);
  EXPECT_EQ(f.file->GetOverviews(&zero, 10), CAudioFileOverviewHD::kOverviewZeroFramesPerPixelErr);
  // A request for no pixels succeeds and leaves the 4 * 10 values as they were.
  EXPECT_EQ(f.file->GetOverviews(&filled, 0), noErr);
  EXPECT_EQ(EntriesOf(filled, 10), Points(40, 7));
  // Asks the reader of the overview file directly, with pixels narrower than its points of 128
  // frames. Through the physical file this zoom would be answered from the samples.
  EXPECT_EQ(f.Overview()->GetOverviewsFromFileOvrw(filled.GetBufferArray(), 2, 127.0f, 0, 10, 0),
            CAudioFileOverviewHD::kOverviewPixelTooSmallErr);
}

TEST_F(OverviewTest, FloatSamplesBeyondFullScaleAreLimited) {
  // 128 frames with peaks beyond full scale, then 128 within it.
  std::vector<float> samples(256, 0.0f);
  samples[3] = 1.5f;
  samples[5] = -2.0f;
  samples[130] = 0.5f;
  samples[131] = -0.5f;
  const std::string raw = Path("take.raw");
  WriteRawFloats(raw, {samples});
  // A raw file has no header, so its format has to be given to the open.
  const CAudioFilePrms prms = RawFloatPrms(1);
  OverviewFile f(raw, 1, nullptr, 0, &prms);
  ASSERT_EQ(f.initialized, noErr);
  // Minimum before maximum: -2.0 and 1.5 are limited to the 16-bit range, while 0.5 * 32768 is
  // exactly 16384.
  EXPECT_EQ(StoredPoints(BytesOf(f.Overview()->GetOverviewFile())), (Points{-32768, 32767, -16384, 16384}));
  // From the samples: x 32767, limited to +-32767.
  COverviewBuffer out;
  // Two pixels of two frames from frame 2: frames 2 and 3 hold 0 and 1.5, frames 4 and 5 hold 0
  // and -2.0.
  ASSERT_EQ(out.Initialize(1, 2, 2, 2), noErr);
  ASSERT_EQ(f.file->GetOverviews(&out, 2), noErr);
  EXPECT_EQ(EntriesOf(out, 2), (Points{0, 32767, -32767, 0}));
  ASSERT_EQ(out.Initialize(1, 1, 130, 2), noErr);
  ASSERT_EQ(f.file->GetOverviews(&out, 1), noErr);
  // 0.5 * 32767 is 16383.5 and truncates to 16383, one less than in the stored point.
  EXPECT_EQ(EntriesOf(out, 1), (Points{SInt16(-0.5f * 32767), SInt16(0.5f * 32767)}));
}

// ---------------------------------------------------------------------------------------------------
// The physical file's services

// Records the texts of every progress and, at each update, what the physical file answers then.
class RecordingProgress : public ProgressDouble {
public:
  // The probe asks for one stereo pixel at 128 frames, a request that is valid for the two-channel
  // files of the test, so an error answer reflects the state of the file and not the request.
  explicit RecordingProgress(CPhysicalFile* inFile) : mFile(inFile) { mProbe.Initialize(2, 1, 0, 128); }
  void Begun(const std::string& inText) override { mSeen.push_back(inText); }
  void Ended() override { mSeen.push_back("end"); }
  SInt16 Updated(SInt32) override {
    // Calls back into the file while it is in the middle of its work. Without a file, just the
    // texts are recorded.
    if (mFile != nullptr) mAnswers.push_back(mFile->GetOverviews(&mProbe, 1));
    return 0;
  }

  CPhysicalFile* mFile;
  COverviewBuffer mProbe;
  std::vector<std::string> mSeen;
  std::vector<SInt16> mAnswers;
};

TEST_F(OverviewTest, AFileOpenedWithoutOverviewGetsOneFromARebuild) {
  WriteWAVE16(Path("take.wav"), Pattern(2, 40000));
  OverviewFile f(Path("take.wav"), 0);
  ASSERT_EQ(f.initialized, noErr);
  COverviewBuffer out;
  ASSERT_EQ(out.Initialize(2, 4, 0, 16384), noErr);
  EXPECT_FALSE(f.file->HasGraphicOverview());
  // Without an overview, each service refuses with the same code and creates no file; the rebuild
  // further down is what makes one.
  EXPECT_EQ(f.file->GetOverviews(&out, 4), kResultMissingObject);
  EXPECT_EQ(f.file->CutGraphicOverview(0, 128), kResultMissingObject);
  EXPECT_EQ(f.file->ReplaceGraphicOverview(0, 128, 128), kResultMissingObject);
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 0u);

  EXPECT_EQ(f.file->RebuildGraphicOverview(0, 40000), noErr);
  EXPECT_TRUE(f.file->HasGraphicOverview());
  EXPECT_FALSE(f.file->IsRebuildingOverview());
  // A main file the factory keeps, and the temporary file of the build.
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 2u);
  EXPECT_EQ(f.file->GetOverviews(&out, 4), noErr);
  // 40000 frames have three memory entries, so the fourth pixel asked for is left out of the
  // comparison.
  EXPECT_EQ(EntriesOf(out, 3), ExpectedPixels(Pattern(2, 40000), 16384, 0, 3));
}

TEST_F(OverviewTest, OverviewRequestsDuringABuildACutOrAReplacementAnswerRebuilding) {
  WriteWAVE16(Path("take.wav"), Pattern(2, 40000));
  OverviewFile f(Path("take.wav"), 0);
  ASSERT_EQ(f.initialized, noErr);
  // The test reads this object after each call and doesn't delete it, so it must stay alive until
  // the last check on mSeen and mAnswers.
  RecordingProgress* progress = new RecordingProgress(f.file);
  CProgressBarUser::AssignProgressBarImp(progress);
  ASSERT_EQ(f.file->InitializeGraphicOverview(nullptr, 0), noErr);
  EXPECT_EQ(progress->mSeen,
            (std::vector<std::string>{"Building the waveform overview / Please wait... / 3", "end"}));
  // Until the first build has ended the file has no overview.
  EXPECT_EQ(progress->mAnswers, std::vector<SInt16>(3, kResultMissingObject));
  // Both lists are emptied, so that what follows belongs to the three calls below.
  progress->mSeen.clear();
  progress->mAnswers.clear();
  ASSERT_EQ(f.file->RebuildGraphicOverview(0, 40000), noErr);
  ASSERT_EQ(f.file->CutGraphicOverview(1000, 2000), noErr);
  ASSERT_EQ(f.file->ReplaceGraphicOverview(1000, 2000, 500), noErr);
  // A rebuild shows one progress. The cut and the replacement show two each: a build of a single
  // step, then a reading of the overview in three.
  EXPECT_EQ(progress->mSeen,
            (std::vector<std::string>{"Building the waveform overview / Please wait... / 3", "end",
                                      "Building the waveform overview / Please wait... / 1", "end",
                                      "Reading the waveform overview / Please wait... / 3", "end",
                                      "Building the waveform overview / Please wait... / 1", "end",
                                      "Reading the waveform overview / Please wait... / 3", "end"}));
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(progress->mAnswers.empty());
  for (SInt16 answer : progress->mAnswers) EXPECT_EQ(answer, kOverviewIsRebuildingErr);
  COverviewBuffer out;
  ASSERT_EQ(out.Initialize(2, 1, 0, 128), noErr);
  // Once the work is done the file must answer requests again.
  EXPECT_EQ(f.file->GetOverviews(&out, 1), noErr);
}

// ---------------------------------------------------------------------------------------------------
// Bad input

struct DamageRow {
  const char* name;
  std::string bytes;  // the overview file given with existing = 1
  // The result the overview must give when it is initialized with these bytes.
  SInt16 initialize;
};
void PrintTo(const DamageRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// The declared length is separate from the data, so that a row can state a false one. inType must
// have at least four characters; the resize adds four bytes for the big-endian length.
std::string Chunk(const char* inType, UInt32 inLength, const std::string& inData) {
  std::string out(inType, 4);
  out.resize(8);
  platform::byteorder::StoreBE32(&out[4], inLength);
  return out + inData;
}

// Five mono points of a planted file, a little beyond 1.0 in size.
const std::string kPlantedPoints = std::string(20, '\x11');

std::vector<DamageRow> DamageRows() {
  // A well-formed first chunk of 28 bytes. The rows that break its length still hold a data chunk,
  // which can't be reached by following that length. The last row has a sound header and 20 bytes
  // of points but declares 1000000; it is accepted, with the length cut to what is there.
  const std::string header = Chunk("afOh", 20, std::string(20, '\0'));
  return {
      {"AHeaderLengthPastTheEnd", Chunk("afOh", 1000, std::string(20, '\0')) + Chunk("afOd", 20, kPlantedPoints), eofErr},
      {"NoDataChunk", header, eofErr},
      {"ALengthOfAllOnes", Chunk("afOh", 0xFFFFFFFF, std::string(20, '\0')) + Chunk("afOd", 20, kPlantedPoints), eofErr},
      {"AnEmptyFile", "", eofErr},
      {"ADataLengthBeyondTheFile", header + Chunk("afOd", 1000000, kPlantedPoints), noErr},
  };
}

// A mono audio file of 5000 frames and the planted overview file of the row, given as a file object.
class OverviewDamageTest : public OverviewTest, public ::testing::WithParamInterface<DamageRow> {
protected:
  void SetUp() override {
    OverviewTest::SetUp();
    mAudio = Path("take.wav");
    mPlanted = Path("planted.tpov");
    WriteWAVE16(mAudio, Pattern(1, 5000));
    SandboxHome::WriteFile(mPlanted, GetParam().bytes);
    FSRef ref = RefOf(mPlanted);
    mGiven = new CFile(&ref);
  }
  void TearDown() override {
    // The reference taken in SetUp is given back before the base cleans up. The pointer is still
    // null if SetUp stopped before creating the object.
    if (mGiven != nullptr) mGiven->Release(nullptr);
    OverviewTest::TearDown();
  }
  std::string mAudio, mPlanted;
  CFile* mGiven = nullptr;
};

TEST_P(OverviewDamageTest, ADamagedOverviewFileIsRefusedOrBoundedAndCanBeRebuilt) {
  const DamageRow& row = GetParam();
  OverviewFile f(mAudio, 1, mGiven, 1);
  EXPECT_EQ(f.initialized, row.initialize);
  CAudioFileOverviewHD* overview = f.Overview();
  // Nothing beyond the file counts as data.
  EXPECT_LE(overview->GetOverviewFileLength(), std::max<SInt64>(SInt64(row.bytes.size()) - 36, 0));
  if (row.initialize == noErr) {
    EXPECT_EQ(overview->GetOverviewFileLength(), 20u);
    // Each planted byte is 0x11, so every 16-bit value reads 0x1111 in either byte order, and the
    // minimum and maximum of the five points are equal.
    EXPECT_EQ(EntriesOf(*overview->GetMemoryOverview(), 1), (Points{0x1111, 0x1111}));
  }
  // The physical file builds a new overview where its own could not be read.
  ASSERT_EQ(f.file->RebuildGraphicOverview(0, 5000), noErr);
  EXPECT_TRUE(f.file->HasGraphicOverview());
  // The planted points must be gone: 5000 frames give 39 whole points computed from the audio.
  EXPECT_EQ(StoredPoints(BytesOf(overview->GetOverviewFile())), PointsOf(PeaksOf16(Pattern(1, 5000))));
}

TEST_P(OverviewDamageTest, TheOverviewItselfRebuildsOnADamagedFile) {
  // Opened without an overview, so that Initialize can be called here by hand with the planted
  // file, past the physical file's own handling.
  OverviewFile f(mAudio, 0);
  CAudioFileOverviewHD* overview = f.Overview();
  EXPECT_EQ(overview->Initialize(f.file->GetInnerHandle(), mGiven, 1), GetParam().initialize);
  // Must succeed after a refused Initialize as well, so a failure there may not leave the overview
  // unable to build.
  ASSERT_EQ(overview->RebuildGraphicOverview(0, 5000), noErr);
  EXPECT_EQ(StoredPoints(BytesOf(overview->GetOverviewFile())), PointsOf(PeaksOf16(Pattern(1, 5000))));
  // The planted file itself is not written.
  EXPECT_EQ(SandboxHome::ReadFile(mPlanted), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Planted, OverviewDamageTest, ::testing::ValuesIn(DamageRows()), [](const ::testing::TestParamInfo<DamageRow>& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(OverviewTest, AFileOfThreeChannelsIsRefusedByTheFileReaders) {
  const std::string raw = Path("three.raw");
  // 1000 frames of three 16-bit samples. With no header, the parameters below supply the format.
  SandboxHome::WriteFile(raw, std::string(3 * 2 * 1000, '\x01'));
  CAudioFilePrms prms;
  prms.SetNumOfChannels(3);
  prms.SetBitPerSample(16);
  prms.SetByteOrder(kByteOrderLittleEndian);
  prms.SetSamplingFreq(44100.0f);
  OverviewFile f(raw, 0, nullptr, 0, &prms);
  ASSERT_EQ(f.initialized, noErr);
  ASSERT_EQ(f.file->GetNumOfChannels(), 3);
  EXPECT_EQ(f.file->InitializeGraphicOverview(nullptr, 0), kResultBadValue);
  CAudioFileOverviewHD* overview = f.Overview();
  COverviewBuffer out;
  // The buffer itself accepts three channels, and their number matches the file, so the refusals
  // come from the readers and not from a mismatch.
  ASSERT_EQ(out.Initialize(3, 4, 0, 100), noErr);
  EXPECT_EQ(overview->GetOverviews(&out, 4), kResultBadValue);
  // 100 frames per pixel asked the reader of the samples; 256 turns the same request to the reader
  // of the overview file.
  out.SetFramesPerPixel(256);
  EXPECT_EQ(overview->GetOverviews(&out, 4), kResultBadValue);
  EXPECT_EQ(overview->RebuildGraphicOverview(0, 1000), kResultBadValue);
}

}  // namespace
}  // namespace tph::test
