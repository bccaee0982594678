// The rate path of a 48 kHz PlayList on a 44.1 kHz output against libsamplerate's SRC_LINEAR over the
// same samples: within one input sample's step of the signal (the two linear interpolators may stand up
// to one source frame apart). Skipped without libsamplerate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Core/Text/CNumericalUtilities.h"
#include "PlayListTestSupport.h"

#if TPH_HAVE_SAMPLERATE
#include <samplerate.h>
#endif

namespace tph::test {
namespace {

class PlayListRate : public PlayListModel {
protected:
  // Two regions of a stereo tone file at the rate, overlapping by 4000 frames (the automatic cross-fade), then
  // played from the start: eight 512-frame buffers into a silent output and, played again from the start,
  // eight mixed into an output of 0.125s. Every mixed sample is 0.125 plus the silent output's, bit for bit.
  // The tone is clipped at full scale in its troughs: each silent buffer's meter holds the largest
  // magnitude of its frames and, where that reaches the clip level, the longest run of clipped frames
  // (frames at the level count).
  void ExpectMixedIsSilentPlusItsContent(UInt32 inRate) {
    const SInt16 detection = CAudioGenerator::GetVMPeakDetectionCodeID();
    CAudioGenerator::SetVMPeakDetectionCodeID(0);
    constexpr UInt32 kFrames = 20000;
    ByteString samples;
    for (UInt32 f = 0; f < kFrames; ++f)
      for (int c = 0; c < 2; ++c) {
        const double tone = std::sin(0.031 * f + c);
        const SInt16 v = tone < -0.95 ? SInt16(-32768) : SInt16(std::lround(12000.0 * tone));
        const ByteString s = LE16(UInt16(v));
        samples.insert(samples.end(), s.begin(), s.end());
      }
    const ByteString file = Riff('RIFF', {Fmt(1, 2, inRate, 16), ChunkLE('data', samples)});
    MakeFile("home/tone.wav", std::string(file.begin(), file.end()));
    FSRef ref = Ref("home/tone.wav");
    SInt32 first = 0, second = 0;
    for (SInt32* id : {&first, &second}) {
      auto* player = new CAudioTrackItem();
      ASSERT_EQ(player->Initialize(&ref, 0, 1024), 0);
      mPlayers.push_back(player);
      ASSERT_EQ(Add(player, kPLPositionAppend, 0, *id), 0);
    }
    ASSERT_EQ(mPlayList.DoMoveTrackBy(second, -4000, 1), 0);
    UInt8 on = 1;
    ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
    UInt32 clipped = 0;
    const auto render = [&](UInt8 inMix, float inBefore) {
      UInt32 start = 0;
      EXPECT_EQ(mPlayList.DoCommand(kTransportCmd_Stop, nullptr), 0);
      EXPECT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &start), 0);
      EXPECT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
      std::vector<float> all[2];
      std::vector<float> left(512), right(512);
      float* buffers[2] = {left.data(), right.data()};
      for (int b = 0; b < 8; ++b) {
        std::fill(left.begin(), left.end(), inBefore);
        std::fill(right.begin(), right.end(), inBefore);
        UInt32 delivered = 0;
        EXPECT_EQ(mPlayList.FillAudioBuffers(0, buffers, 2, 512, &delivered, inMix, 44100.0f, 0), 0);
        mPlayList.CAudioGenerator::DoTimePoll(nullptr);
        for (int ch = 0; ch < 2 && inMix == 0; ++ch) {
          const float* out = ch == 0 ? left.data() : right.data();
          const float high = CNumericalUtilities::GetMaxAbsFVett(out, 512);
          const UInt32 run =
              high >= 1.0f ? UInt32(CNumericalUtilities::GetNumOfContiguePeaks(out, 512, 1.0f, -1.0f, true)) : 0;
          const VMeterMsg& meter = mPlayList.GetVMeterMsg();
          if (high > 0.0f) {  // a silent buffer leaves the meter as it was
            EXPECT_EQ(ch == 0 ? meter.leftLevel : meter.rightLevel, high) << "channel " << ch << ", buffer " << b;
            EXPECT_EQ(ch == 0 ? meter.leftClipRun : meter.rightClipRun, run) << "channel " << ch << ", buffer " << b;
          }
          clipped += run;
        }
        all[0].insert(all[0].end(), left.begin(), left.end());
        all[1].insert(all[1].end(), right.begin(), right.end());
      }
      return std::pair{all[0], all[1]};
    };
    const auto silent = render(0, -7.0f);
    const auto mixed = render(1, 0.125f);
    float loudest = 0.0f;
    for (size_t i = 0; i < silent.first.size(); ++i) {
      loudest = std::max(loudest, std::fabs(silent.first[i]));
      for (const auto& [plain, mix] : {std::pair{&silent.first, &mixed.first}, std::pair{&silent.second, &mixed.second}}) {
        const float want = 0.125f + (*plain)[i];
        ASSERT_EQ(std::memcmp(&(*mix)[i], &want, sizeof want), 0) << "frame " << i << " at " << inRate << " Hz";
      }
    }
    EXPECT_GT(loudest, 0.2f) << "the regions sound";
    EXPECT_GT(clipped, 0u) << "the troughs clip";
    CAudioGenerator::SetVMPeakDetectionCodeID(detection);
  }
};

TEST_F(PlayListRate, AnOutputMixedIntoGetsTheSamplesOfASilentOneAtItsOwnRate) { ExpectMixedIsSilentPlusItsContent(44100); }

TEST_F(PlayListRate, AnOutputMixedIntoGetsTheSamplesOfASilentOneThroughTheConverter) {
  ExpectMixedIsSilentPlusItsContent(48000);
}

TEST_F(PlayListRate, ConvertsLikeTheLinearReference) {
#if !TPH_HAVE_SAMPLERATE
  GTEST_SKIP() << "libsamplerate is not installed";
#else
  constexpr UInt32 kFrames = 48000;
  std::vector<float> input(kFrames);
  ByteString samples;
  for (UInt32 f = 0; f < kFrames; ++f) {
    const SInt16 v = SInt16(std::lround(16384.0 * std::sin(2.0 * M_PI * 440.0 * f / 48000.0)));
    input[f] = v / 32768.0f;
    for (int c = 0; c < 2; ++c) {
      const ByteString s = LE16(UInt16(v));
      samples.insert(samples.end(), s.begin(), s.end());
    }
  }
  const ByteString file = Riff('RIFF', {Fmt(1, 2, 48000, 16), ChunkLE('data', samples)});
  MakeFile("home/sine.wav", std::string(file.begin(), file.end()));
  FSRef ref = Ref("home/sine.wav");
  auto* player = new CAudioTrackItem();
  ASSERT_EQ(player->Initialize(&ref, 0, 1024), 0);
  mPlayers.push_back(player);
  SInt32 id = 0;
  ASSERT_EQ(Add(player, kPLPositionAppend, 0, id), 0);
  UInt8 on = 1;
  ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);

  std::vector<float> ours;
  std::vector<float> left(512), right(512);
  float* buffers[2] = {left.data(), right.data()};
  while (ours.size() < 40000) {
    UInt32 delivered = 0;
    ASSERT_EQ(mPlayList.FillAudioBuffers(0, buffers, 2, 512, &delivered, 0, 44100.0f, 0), 0);
    ours.insert(ours.end(), left.begin(), left.begin() + delivered);
  }

  std::vector<float> theirs(44100);
  SRC_DATA data{};
  data.data_in = input.data();
  data.input_frames = kFrames;
  data.data_out = theirs.data();
  data.output_frames = long(theirs.size());
  data.src_ratio = 44100.0 / 48000.0;
  ASSERT_EQ(src_simple(&data, SRC_LINEAR, 1), 0);
  ASSERT_GT(data.output_frames_gen, 40000);

  float step = 0.0f;
  for (UInt32 f = 1; f < kFrames; ++f) step = std::max(step, std::fabs(input[f] - input[f - 1]));
  // Each buffer converts a whole number of source frames into its output frames, so the render's
  // interpolator stands within one source frame of the reference's: the difference stays within one
  // input sample's step of the signal.
  float worst = 0.0f;
  for (size_t i = 100; i < 39000; ++i) worst = std::max(worst, std::fabs(ours[i] - theirs[i]));
  EXPECT_LE(worst, step) << "one input sample's step: " << step;
  EXPECT_GT(worst, 0.0f) << "the two are compared, not the same buffer twice";
#endif
}

}  // namespace
}  // namespace tph::test
