// The PlayList's render against sox, sample for sample: three regions of files the test writes (16-bit,
// every sample a multiple of 8192, so every product of the plan is a whole number), a cross-fade of 4096
// frames where two overlap, straight fades of 4096 (kind 2, exponent 0.5), one region at gain 0.5, a
// 2-second gap. sox builds the same plan region by region (trim, fade t, vol, pad) and mixes them; its
// fade t gains i / L in and (L - i) / L out, like the straight stages. Every sox step runs with -D.
// A 48 kHz PlayList's CD image against `sox … rate -v 44100` on a 1 kHz sine: at least 85 dB apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileSave.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Files/Testing/FilesTesting.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayListTestSupport.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

class PlayListAgainstSox : public PlayListModel {
protected:
  // A stereo 44.1 kHz file of random multiples of 8192; its path.
  std::string RandomWave(const std::string& inName, UInt32 inFrames, unsigned inSeed) {
    std::mt19937 random(inSeed);
    std::uniform_int_distribution<int> step(-4, 3);
    ByteString samples;
    for (UInt32 f = 0; f < inFrames * 2; ++f) {
      const ByteString s = LE16(UInt16(SInt16(step(random) * 8192)));
      samples.insert(samples.end(), s.begin(), s.end());
    }
    const ByteString file = Riff('RIFF', {Fmt(1, 2, 44100, 16), ChunkLE('data', samples)});
    MakeFile("home/" + inName + ".wav", std::string(file.begin(), file.end()));
    return Path("home/" + inName + ".wav");
  }
  CAudioFilePlayer* PlayerOf(const std::string& inName) {
    FSRef ref = Ref("home/" + inName + ".wav");
    auto* player = new CAudioTrackItem();
    EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    return player;
  }
  SInt32 AddRange(CAudioFilePlayer* inPlayer, UInt32 inStart, UInt32 inLength) {
    CPLNewTrackPrms request(kPLPositionAppend, inPlayer, 0, inStart, inStart + inLength, 0, 0, 0);
    EXPECT_EQ(mPlayList.DoAddPlayListTrack(&request), 0);
    return request.GetTrackRef() ? request.GetTrackRef()->GetAudioTrackItemID() : -1;
  }
  void StraightFade(SInt32 inID, UInt32 inFadeID, UInt32 inLength) {
    CPlayList::TrackFadeParams fade;
    fade.id = inID;
    fade.fade.SetFadeLength(inLength);
    EnvelopeFadePrms curve{};
    curve.kind = kEnvFadeByExponent;
    curve.exponent = 0.5;
    ASSERT_EQ(fade.fade.SetFadeCurve(&curve), 0);
    ASSERT_EQ(mPlayList.DoCommand(inFadeID == kRegionFadeIn ? kPlayListCmd_SetRegionFadeIn : kPlayListCmd_SetRegionFadeOut,
                                  &fade),
              0);
  }
  // The plan: three regions, the automatic cross-fade, a 2-second gap, straight fades, one at gain 0.5;
  // the sox commands that mix the same plan, each writing to its output (raw options after the inputs).
  struct Plan {
    std::string a, b, c;
    UInt32 offsetB = 0, offsetC = 0, total = 0;
  };
  Plan BuildPlan() {
    Plan plan;
    plan.a = RandomWave("a", 20000, 1);
    plan.b = RandomWave("b", 12000, 2);
    plan.c = RandomWave("c", 9000, 3);
    const SInt32 ra = AddRange(PlayerOf("a"), 1000, 16000);
    const SInt32 rb = AddRange(PlayerOf("b"), 0, 12000);
    const SInt32 rc = AddRange(PlayerOf("c"), 500, 8000);
    EXPECT_EQ(mPlayList.DoMoveTrackBy(rb, -4096, 1), 0);  // the automatic cross-fade, c along
    EXPECT_EQ(mPlayList.DoMoveTrackBy(rc, 88200, 0), 0);  // two seconds of silence before c
    StraightFade(ra, kRegionFadeIn, 4096);
    StraightFade(ra, kRegionFadeOut, 4096);
    StraightFade(rb, kRegionFadeIn, 4096);
    StraightFade(rc, kRegionFadeOut, 4096);
    CPlayList::TrackValueParams half{rb, 0.5, 0.0};
    EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionGain, &half), 0);
    plan.offsetB = mPlayList.GetTrackOffsetByID(rb);
    plan.offsetC = mPlayList.GetTrackOffsetByID(rc);
    plan.total = mPlayList.GetTotalLength();
    return plan;
  }
  // The PlayList exported as a CD image (16-bit stereo AIFF at 44.1 kHz) with dithering off.
  void ExportCDImage(const std::string& inPath) {
    const bool dither = CPlayList::GetPLDitherOnCDImage();
    CPlayList::SetPLDitherOnCDImage(false);
    CAudioFilePrms prms;
    prms.SetFileType('AIFF');
    prms.SetBitPerSample(16);
    prms.SetNumOfChannels(2);
    prms.SetSamplingFreq(44100.0f);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(inPath.c_str()),
                                                           CFIndex(inPath.size()), false);
    SInt16 err = -1;
    {
      CAudioFileSave save;
      err = save.Begin(url, &prms, nullptr);
      if (err == 0) err = mPlayList.DoCommand(kPlayListCmd_ExportCDImage, save.GetAudioFile());
      if (err == 0) err = save.Commit();
    }
    CFRelease(url);
    CPlayList::SetPLDitherOnCDImage(dither);
    ASSERT_EQ(err, 0);
  }
  // sox's mix of the plan as raw samples of the output options; empty when a step fails.
  std::string SoxMix(const Plan& inPlan, const std::string& inOutput) {
    const std::string out = Path("home");
    const auto run = [](const std::string& inCommand) {
      int status = -1;
      RunCommand(inCommand + " 2>&1", &status);
      return status;
    };
    const std::string f32 = " -e floating-point -b 32 ";
    if (run("sox -D '" + inPlan.a + "'" + f32 + "'" + out + "/r1.wav' trim 1000s 16000s fade t 4096s -0 4096s") != 0 ||
        run("sox -D '" + inPlan.b + "'" + f32 + "'" + out + "/r2.wav' trim 0s 12000s fade t 4096s vol 0.5 pad " +
            std::to_string(inPlan.offsetB) + "s") != 0 ||
        run("sox -D '" + inPlan.c + "'" + f32 + "'" + out + "/r3.wav' trim 500s 8000s fade t 0 -0 4096s pad " +
            std::to_string(inPlan.offsetC) + "s") != 0)
      return {};
    int status = -1;
    const std::string raw = RunCommand("sox -D -m -v 1 '" + out + "/r1.wav' -v 1 '" + out + "/r2.wav' -v 1 '" + out +
                                           "/r3.wav' -t raw " + inOutput + " - 2>/dev/null",
                                       &status);
    return status == 0 ? raw : std::string();
  }
};

TEST_F(PlayListAgainstSox, ThreeRegionsSampleForSample) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const Plan plan = BuildPlan();
  ASSERT_EQ(plan.offsetB, 11904u);
  ASSERT_EQ(plan.offsetC, 11904u + 12000u + 88200u);
  const UInt32 total = plan.total;

  UInt8 on = 1;
  ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  std::vector<float> ours[2];
  std::vector<float> left(512), right(512);
  float* buffers[2] = {left.data(), right.data()};
  while (ours[0].size() < total) {
    UInt32 delivered = 0;
    ASSERT_EQ(mPlayList.FillAudioBuffers(0, buffers, 2, 512, &delivered, 0, 44100.0f, 0), 0);
    ASSERT_GT(delivered, 0u);
    ours[0].insert(ours[0].end(), left.begin(), left.begin() + delivered);
    ours[1].insert(ours[1].end(), right.begin(), right.begin() + delivered);
  }

  const std::string raw = SoxMix(plan, "-e floating-point -b 32 -L");
  ASSERT_FALSE(raw.empty()) << "sox failed";
  const auto theirs = Deinterleave(raw, 2);
  ASSERT_EQ(theirs[0].size(), size_t(total));
  ASSERT_GT(std::count_if(ours[0].begin(), ours[0].end(), [](float v) { return v != 0.0f; }), total / 8)
      << "the plan sounds";
  for (int ch = 0; ch < 2; ++ch) {
    size_t mismatches = 0;
    size_t first = 0;
    for (size_t i = 0; i < total; ++i)
      if (ours[ch][i] * 32768.0f != theirs[ch][i] * 32768.0f && mismatches++ == 0) first = i;
    EXPECT_EQ(mismatches, 0u) << "channel " << ch << ", first at frame " << first << ": ours "
                              << ours[ch][first] * 32768.0f << ", sox " << theirs[ch][first] * 32768.0f;
  }
}

// The CD image of the same plan, written as an export writes it with dithering off: its 16-bit samples,
// big-endian as a BIN but for the byte order, equal sox's mix at 16 bits.
// The same plan through the regions' streamed reads, as the audio thread renders it (each read-ahead
// preloaded at its region's start, every transfer ended between two buffers): the samples of the
// synchronous reads, bit for bit, and the output's meter the largest magnitude of each buffer.
TEST_F(PlayListAgainstSox, TheStreamedReadsRenderTheSamplesOfTheSynchronousOnes) {
  const Plan plan = BuildPlan();
  UInt8 on = 1;
  ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  const auto render = [&](UInt8 inAsync, std::vector<float>* outSamples, std::vector<float>* outMeters) {
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
    std::vector<float> left(512), right(512);
    float* buffers[2] = {left.data(), right.data()};
    while (outSamples[0].size() < plan.total) {
      UInt32 delivered = 0;
      ASSERT_EQ(mPlayList.FillAudioBuffers(0, buffers, 2, 512, &delivered, 0, 44100.0f, inAsync), 0);
      ASSERT_GT(delivered, 0u);
      FilesTesting::CompleteAll();
      mPlayList.CAudioGenerator::DoTimePoll(nullptr);
      for (int ch = 0; ch < 2; ++ch) {
        const std::vector<float>& out = ch == 0 ? left : right;
        outSamples[ch].insert(outSamples[ch].end(), out.begin(), out.begin() + delivered);
        float high = 0.0f;
        for (UInt32 i = 0; i < delivered; ++i) high = std::max(high, std::fabs(out[i]));
        if (high > 0.0f) {  // a silent buffer leaves the meter as it was
          EXPECT_EQ(ch == 0 ? mPlayList.GetVMeterMsg().leftLevel : mPlayList.GetVMeterMsg().rightLevel, high)
              << "channel " << ch << " at " << outSamples[ch].size();
        }
        outMeters[ch].push_back(high);
      }
    }
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_Stop, nullptr), 0);
  };
  std::vector<float> synchronous[2], meters[2];
  ASSERT_NO_FATAL_FAILURE(render(0, synchronous, meters));
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  for (UInt32 order = 1; order <= mPlayList.GetTracksCount(); ++order) {
    CPlayListTrack* region = mPlayList.GetTrackByPlayOrder(order);
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->GetAudioFile()->PreLoadSync(region->GetAudioTrackItemStartFrame()), 0) << order;
  }
  std::vector<float> streamed[2], streamedMeters[2];
  render(1, streamed, streamedMeters);
  FilesTesting::CompleteAll();
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
  for (int ch = 0; ch < 2; ++ch) {
    ASSERT_EQ(streamed[ch].size(), synchronous[ch].size());
    size_t mismatches = 0;
    for (size_t i = 0; i < streamed[ch].size(); ++i)
      if (std::bit_cast<UInt32>(streamed[ch][i]) != std::bit_cast<UInt32>(synchronous[ch][i]) && mismatches++ == 0)
        ADD_FAILURE() << "channel " << ch << " frame " << i << ": " << streamed[ch][i] << " against "
                      << synchronous[ch][i];
    EXPECT_EQ(mismatches, 0u) << "channel " << ch;
    EXPECT_EQ(streamedMeters[ch], meters[ch]) << "channel " << ch;
  }
}

TEST_F(PlayListAgainstSox, CDImageEqualsTheMixAt16Bits) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const Plan plan = BuildPlan();
  const std::string image = Path("home/image.aif");
  ASSERT_NO_FATAL_FAILURE(ExportCDImage(image));
  const std::string format = "-e signed-integer -b 16 -B";
  int status = -1;
  const std::string ours = RunCommand("sox -D '" + image + "' -t raw " + format + " - 2>/dev/null", &status);
  ASSERT_EQ(status, 0);
  const std::string theirs = SoxMix(plan, format);
  ASSERT_EQ(theirs.size(), size_t(plan.total) * 4);
  ASSERT_EQ(ours.size(), theirs.size());
  const auto [mine, sox] = std::mismatch(ours.begin(), ours.end(), theirs.begin());
  EXPECT_TRUE(mine == ours.end()) << "first difference at byte " << (mine - ours.begin());
}

// A 48 kHz PlayList's CD image is converted to 44.1 kHz: on a 1 kHz sine it keeps at least 85 dB of signal
// to difference against sox's very-high-quality conversion of the same file (the ends, where the filters
// start and stop, left out).
TEST_F(PlayListAgainstSox, A48kHzCDImageKeeps85dBAgainstSoxsRate) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const tph::AudioFileProcessorMaker previous = CDSPAudioFileProcessor::Install();
  const std::string sine = Path("home/sine48.wav");
  int status = -1;
  RunCommand("sox -D -n -r 48000 -c 2 -b 16 '" + sine + "' synth 2 sine 1000 vol 0.5 2>&1", &status);
  ASSERT_EQ(status, 0);
  AddRange(PlayerOf("sine48"), 0, 96000);
  const std::string image = Path("home/image48.aif");
  ExportCDImage(image);
  tph::SetAudioFileProcessorMaker(previous);
  if (HasFatalFailure()) return;
  const std::string f32 = " -t raw -e floating-point -b 32 -L - ";
  const auto ours = Deinterleave(RunCommand("sox -D '" + image + "'" + f32 + "2>/dev/null", &status), 2);
  ASSERT_EQ(status, 0);
  const auto theirs = Deinterleave(RunCommand("sox -D '" + sine + "'" + f32 + "rate -v 44100 2>/dev/null", &status), 2);
  ASSERT_EQ(status, 0);
  ASSERT_NEAR(double(ours[0].size()), 88200.0, 1.0);
  ASSERT_NEAR(double(theirs[0].size()), 88200.0, 1.0);
  for (int ch = 0; ch < 2; ++ch) {
    double signal = 0.0, difference = 0.0;
    const size_t end = std::min(ours[ch].size(), theirs[ch].size()) - 2000;
    for (size_t i = 2000; i < end; ++i) {
      signal += double(theirs[ch][i]) * theirs[ch][i];
      difference += (double(ours[ch][i]) - theirs[ch][i]) * (double(ours[ch][i]) - theirs[ch][i]);
    }
    ASSERT_GT(signal, 0.0);
    EXPECT_GE(10.0 * std::log10(signal / std::max(difference, 1e-30)), 85.0) << "channel " << ch;
  }
}

}  // namespace
}  // namespace tph::test
