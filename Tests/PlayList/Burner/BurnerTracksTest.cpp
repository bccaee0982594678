// What a burn writes: each track's sectors from its image (a later pregap from the audio before its
// start, the first one silence), the ISRCs, flags and catalogue number as laid out, mono on both
// channels, samples as little-endian 16-bit, clipped.
#include <cstring>

#include "BurnerTestSupport.h"

namespace tph::test {
namespace {

using D = ScriptedDialogs;

// Burns onto a test drive and compares the bytes and track data it received with the source
// images. BurnOn creates the drive, runs the whole burn through the scripted dialogs and returns a
// copy of what was written, so the result outlives the drive. The images and the disc code have to
// be ready before that call. The written data starts at the first track's audio, without the
// silence of its pregap, so frame 0 in SampleAt is the first frame after it.
class BurnerTracksTest : public BurnerFixture {
protected:
  DiscWrittenImage BurnOn(const std::vector<CCDBurnRecord>& inRecords) {
    auto drive = DiscTestDrive::Create();
    Dialogs().script = {D::Start(), D::Done()};
    EXPECT_EQ(BurnList(inRecords), 0);
    return drive->Written();
  }
  static SInt16 SampleAt(const DiscWrittenImage& inImage, UInt64 inFrame, int inChannel) {
    // A frame is two 16-bit samples, left then right, low byte first: channel 1 of frame 10 starts
    // at byte 42.
    const size_t at = inFrame * 4 + inChannel * 2;
    return static_cast<SInt16>(inImage.data[at] | (inImage.data[at + 1] << 8));
  }
};

TEST_F(BurnerTracksTest, WritesEveryFrameOnceWithTheLaterPregapFromTheImage) {
  const std::string image = Image("two.wav", 200000);
  CCDBurnRecord first = Record(image, 0, 100000);
  first.isrc = "USABC9912345";
  first.preEmphasis = true;
  // The pause starts at 188200 - 88200 = 100000, which rounds to sector 170, and the track start
  // rounds to sector 320. The end, 200000, is padded up to sector 341, so the pregap has 150
  // sectors and the track 21.
  CCDBurnRecord second = Record(image, 188200, 200000, 88200);  // two seconds of pause
  second.copyProtected = true;
  CAudioCDROMBurner::SetEAN_UPCCode(std::string("012345678905"));
  const DiscWrittenImage written = BurnOn({first, second});
  ASSERT_TRUE(written.closed);
  // The 12-digit code is stored as 13 digits, with a 0 put in front.
  EXPECT_EQ(written.mcn, "0012345678905");
  ASSERT_EQ(written.tracks.size(), 2u);
  EXPECT_EQ(written.tracks[0].pregapBlocks, 150u) << "a first pause of 0: two seconds of silence";
  EXPECT_EQ(written.tracks[0].lengthBlocks, 170u);
  EXPECT_EQ(written.tracks[0].isrc, "USABC9912345");
  EXPECT_TRUE(written.tracks[0].preEmphasis);
  // The drive's flag is the reverse of the record's: copyProtected false means copying is
  // permitted.
  EXPECT_TRUE(written.tracks[0].copyPermitted);
  EXPECT_EQ(written.tracks[1].pregapBlocks, 150u) << "two seconds taken from the image";
  EXPECT_EQ(written.tracks[1].lengthBlocks, 21u);
  EXPECT_EQ(written.tracks[1].isrc, "");
  EXPECT_FALSE(written.tracks[1].preEmphasis);
  EXPECT_FALSE(written.tracks[1].copyPermitted);
  // 170 + 150 + 21 sectors: the image's 200000 frames in order, then silence to the sector's end.
  ASSERT_EQ(written.data.size(), size_t(341) * 2352);
  for (UInt64 f = 0; f < 341 * 588; ++f) {
    // The samples repeat every 32768 frames, as the image does. The last sector ends at frame 341
    // * 588 = 200508, so 508 frames of silence are checked too.
    const SInt16 want = f < 200000 ? static_cast<SInt16>(f & 0x7FFF) : 0;
    if (SampleAt(written, f, 0) != want || SampleAt(written, f, 1) != want) {
      ADD_FAILURE() << "frame " << f << ": " << SampleAt(written, f, 0) << ", " << SampleAt(written, f, 1)
                    << " instead of " << want;
      // One shifted frame would make nearly all later ones differ, so the first mismatch is
      // enough.
      break;
    }
  }
}

TEST_F(BurnerTracksTest, AnEmptyDiscCodeSetsNoCatalogueNumber) {
  const DiscWrittenImage written = BurnOn({Record(Image("one.wav", 5880), 0, 5880)});
  EXPECT_EQ(written.mcn, "");
}

TEST_F(BurnerTracksTest, AMonoImageIsOnBothChannels) {
  const DiscWrittenImage written = BurnOn({Record(Image("mono.wav", 5880, 44100, 1), 0, 5880)});
  ASSERT_EQ(written.data.size(), size_t(10) * 2352);
  for (UInt64 f : {0ull, 1ull, 1000ull, 5879ull}) {
    EXPECT_EQ(SampleAt(written, f, 0), static_cast<SInt16>(f));
    EXPECT_EQ(SampleAt(written, f, 1), static_cast<SInt16>(f));
  }
}

TEST_F(BurnerTracksTest, FloatSamplesAreScaledAndClipped) {
  const float values[] = {1.5f, -1.5f, 0.5f, -0.25f, 1.0f, -1.0f};
  // The scale is 32768: 0.5 gives 16384 and -0.25 gives -8192. At that scale 1.0 would be 32768,
  // one more than 16 bits hold, so it is clipped like 1.5, while -1.0 fits exactly.
  const SInt16 expected[] = {32767, -32768, 16384, -8192, 32767, -32768};
  ByteString samples;
  // Exactly one sector, so no padding is added.
  const UInt32 frames = 588;
  for (UInt32 f = 0; f < frames; ++f) {
    for (int c = 0; c < 2; ++c) {
      UInt32 bits = 0;
      const float v = values[f % 6];
      std::memcpy(&bits, &v, 4);
      const ByteString b = LE32(bits);
      samples.insert(samples.end(), b.begin(), b.end());
    }
  }
  // Format code 3 is IEEE float in a WAVE file, here with two channels of 32 bits.
  const ByteString file = Riff('RIFF', {Fmt(3, 2, 44100, 32), ChunkLE('data', samples)});
  MakeFile("float.wav", std::string(file.begin(), file.end()));
  const DiscWrittenImage written = BurnOn({Record(Path("float.wav"), 0, frames)});
  ASSERT_EQ(written.data.size(), size_t(2352));
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(SampleAt(written, f, 0), expected[f]) << values[f];
    EXPECT_EQ(SampleAt(written, f, 1), expected[f]) << values[f];
  }
}

TEST_F(BurnerTracksTest, TheProducerAnswersOnlyForTrackData) {
  // Messages the burner does not produce for, and a request without a buffer.
  EXPECT_EQ(CAudioCDROMBurner::SampleTrackProducerCallback(nullptr, kDRTrackMessagePreBurn, nullptr), 0);
  EXPECT_EQ(CAudioCDROMBurner::SampleTrackProducerCallback(nullptr, kDRTrackMessagePostBurn, nullptr), 0);
  EXPECT_EQ(CAudioCDROMBurner::SampleTrackProducerCallback(nullptr, 'vpre', nullptr), kDRFunctionNotSupportedErr);
  EXPECT_EQ(CAudioCDROMBurner::SampleTrackProducerCallback(nullptr, kDRTrackMessageProduceData, nullptr),
            kDRDataProductionErr);
}

}  // namespace
}  // namespace tph::test
