// A PlayList region over a real file: its fades and their limits, its gain, what it renders into a
// buffer (where it begins and ends, locked, without allocating), its set-up refusals and its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Files/Files.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayListTestSupport.h"
#include "Support/AllocationCounter.h"
#include "Support/TestMemoryStream.h"

TPH_COUNTED_OPERATOR_NEW()

namespace tph::test {
namespace {

constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);
constexpr SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);
constexpr UInt32 kFileFrames = 20000;
constexpr UInt32 kStart = 1000;
constexpr UInt32 kEnd = 11000;
constexpr UInt32 kLength = kEnd - kStart;
constexpr float kUntouched = 7.0f;

// The file's sample at a frame (each sample is its frame number as a 16-bit value).
float SampleAt(UInt32 inFrame) { return float(inFrame & 0x7FFF) / 32768.0f; }

class Region : public PlayListSandbox {
protected:
  void SetUp() override {
    PlayListSandbox::SetUp();
    mFile = MakeWave("home/take.wav", kFileFrames);
    ASSERT_EQ(mRegion.Initialize(&mFile, kStart, kEnd, nullptr, 0, nullptr, nullptr, kRegionBufferFrames), 0);
  }
  void TearDown() override {
    mRegion.Dispose();
    PlayListSandbox::TearDown();
  }
  // A render into two channels prefilled with kUntouched, mixed.
  SInt16 Render(SInt32 inRelative, UInt32 inFrames, UInt32* outDelivered) {
    for (auto& channel : mOut) channel.assign(inFrames, kUntouched);
    float* buffers[2] = {mOut[0].data(), mOut[1].data()};
    return mRegion.FillAudioBuffers(inRelative, buffers, 2, inFrames, outDelivered, 1, 44100.0f, 0);
  }
  FSRef mFile;
  CPlayListTrack mRegion;
  std::vector<float> mOut[2];
};

TEST_F(Region, FadesStayInsideTheRangeAndKeepEachOther) {
  EXPECT_EQ(mRegion.GetPlayListItemGain(), 1.0f);
  EXPECT_EQ(mRegion.GetItemFadeInStartPosition(), kStart);
  EXPECT_EQ(mRegion.GetItemFadeInMaxLength(), kLength);
  ASSERT_EQ(mRegion.DoSetItemFadeCurveByExp(kRegionFadeOut, 0.25f), 0);
  UInt32 fadeOut = 1000;
  ASSERT_EQ(mRegion.DoCommand(kRegionCmd_SetFadeOutLength, &fadeOut), 0);
  EXPECT_EQ(mRegion.GetItemFadeOutStartPosition(), 10000u);
  EXPECT_EQ(mRegion.GetItemFadeInMaxLength(), 9000u);

  struct Case {
    UInt32 length;
    SInt16 result;
    UInt32 fadeIn;
  };
  for (const Case& c : {Case{9001, kResultBadValue, 0}, Case{4000, 0, 4000}, Case{9000, 0, 9000}}) {
    EXPECT_EQ(mRegion.DoSetItemFadeLength(kRegionFadeIn, c.length), c.result) << c.length;
    EXPECT_EQ(mRegion.GetItemFadeInLength(), c.fadeIn) << c.length;
    EXPECT_EQ(mRegion.GetItemFadeOutLength(), 1000u) << c.length;
    EXPECT_FLOAT_EQ(mRegion.GetItemFadeCurveExp(kRegionFadeOut), 0.25f) << c.length;
  }
  EXPECT_EQ(mRegion.GetItemFadeOutMaxLength(), 1000u);
  CAudioTrackItemFadePrms fade;
  ASSERT_EQ(mRegion.GetItemFadeOut(&fade), 0);
  EXPECT_EQ(fade.GetFadeID(), 1);
  EXPECT_EQ(fade.GetFadeLength(), 1000u);
  EXPECT_EQ(mRegion.DoResetItemFadeLength(kRegionFadeIn), 0);
  EXPECT_EQ(mRegion.GetItemFadeInLength(), 0u);
}

// The encoded records a step stores are kept between changes: each kind of fade change gives the
// record of the fade as it is now.
TEST_F(Region, KeptFadeRecordsFollowEveryKindOfFadeChange) {
  auto fresh = [&](UInt32 inID) {
    CAudioTrackItemFadePrms fade;
    EXPECT_EQ(mRegion.GetItemFade(inID, &fade), 0);
    std::vector<UInt8> record(kFadeRecordLength);
    fade.EncodeRecord(*reinterpret_cast<UInt8(*)[kFadeRecordLength]>(record.data()));
    return record;
  };
  auto kept = [&](UInt32 inID) {
    const UInt8* at = mRegion.GetItemFadeRecord(inID);
    EXPECT_NE(at, nullptr);
    return at ? std::vector<UInt8>(at, at + kFadeRecordLength) : std::vector<UInt8>();
  };
  EnvelopeFadePrms hold{};
  hold.kind = kEnvFadeHold;
  CEnvelopeStage::EnvFadeControlPointArray points{};
  points.count = 1;
  points.points[0] = {0, 0.5, 0.8};
  struct Case {
    const char* what;
    UInt32 fade;  // the fade the change is to alter
    std::function<SInt16()> change;
  };
  const std::vector<Case> cases = {
      {"fade-in length", kRegionFadeIn, [&] { return mRegion.DoSetItemFadeLength(kRegionFadeIn, 2000); }},
      {"fade-out length by command", kRegionFadeOut,
       [&] { UInt32 length = 1500; return mRegion.DoCommand(kRegionCmd_SetFadeOutLength, &length); }},
      {"fade-in exponent", kRegionFadeIn, [&] { return mRegion.DoSetItemFadeCurveByExp(kRegionFadeIn, 0.2f); }},
      {"fade-out shape", kRegionFadeOut, [&] { return mRegion.DoSetItemFadeCurve(kRegionFadeOut, &hold); }},
      {"fade-in points", kRegionFadeIn, [&] {
         EnvelopeFadePrms curve{};
         curve.kind = kEnvFadeByControlPoints;
         curve.controlPoints.count = 1;
         curve.controlPoints.x[0] = 0.3;
         curve.controlPoints.y[0] = 0.6;
         if (SInt16 err = mRegion.DoSetItemFadeCurve(kRegionFadeIn, &curve)) return err;
         return mRegion.DoSetItemFadeControlPoint(kRegionFadeIn, &points);
       }},
      {"a whole fade record", kRegionFadeOut, [&] {
         CAudioTrackItemFadePrms fade;
         mRegion.GetItemFade(kRegionFadeOut, &fade);
         fade.SetFadeLength(700);
         return mRegion.DoCommand(kItemCmd_SetFade, &fade);
       }},
      {"fade-in reset", kRegionFadeIn, [&] { return mRegion.DoResetItemFadeLength(kRegionFadeIn); }},
      {"the stage itself through the effect", kRegionFadeOut, [&] {
         CEnvelopeStage* stage = nullptr;
         if (SInt16 err = mRegion.GetFadeEffect()->GetEnvelopeStageItemAtIndex(0, CEfxInOutGain::kFadeOut, &stage))
           return err;
         return stage->SetEnvLength(stage->GetEnvLength() + 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<UInt8> before = kept(c.fade);
    ASSERT_EQ(c.change(), 0);
    EXPECT_NE(fresh(c.fade), before);  // the change reached the fade
    for (UInt32 id : {UInt32(kRegionFadeIn), UInt32(kRegionFadeOut)}) EXPECT_EQ(kept(id), fresh(id)) << id;
  }
  // gain and location rebuild the envelope: the records still match
  ASSERT_EQ(mRegion.DoSetTrackGain(0.5f), 0);
  ASSERT_EQ(mRegion.DoSetItemLocation(kStart + 100, kLength - 200), 0);
  for (UInt32 id : {UInt32(kRegionFadeIn), UInt32(kRegionFadeOut)}) EXPECT_EQ(kept(id), fresh(id)) << id;
  EXPECT_EQ(mRegion.GetItemFadeRecord(2), nullptr);
}

TEST_F(Region, OtherFadeIDsChangeNothing) {
  CEnvelopeStage::EnvFadeControlPointArray points{};
  EnvelopeFadePrms curve{};
  curve.kind = kEnvFadeByExponent;
  curve.exponent = 0.3;
  EXPECT_EQ(mRegion.DoSetItemFadeControlPoint(2, &points), kResultBadValue);
  EXPECT_EQ(mRegion.DoSetItemFadeCurve(2, &curve), 0);
  EXPECT_EQ(mRegion.DoSetItemFadeLength(2, 10), 0);
  EXPECT_EQ(mRegion.GetItemFadeLength(2), 0u);
  EXPECT_EQ(mRegion.GetItemFadeCurveExp(2), 1.0f);
  EXPECT_EQ(mRegion.GetItemFadeInLength() + mRegion.GetItemFadeOutLength(), 0u);
  EXPECT_EQ(mRegion.DoSetItemFadeCurve(0, nullptr), kNil);
  EXPECT_EQ(mRegion.DoCommand(kRegionCmd_SetFadeInLength, nullptr), 0);
}

TEST_F(Region, RendersOnlyTheFramesItCovers) {
  struct Case {
    SInt32 relative;
    UInt32 delivered;
    UInt32 firstSample;  // where in the buffer the region begins
    UInt32 firstFrame;   // the file frame it begins with
  };
  for (const Case& c : {Case{-100, 412, 100, kStart}, Case{0, 512, 0, kStart}, Case{SInt32(kLength) - 10, 10, 0, kEnd - 10},
                        Case{SInt32(kLength), 0, 0, 0}, Case{-512, 0, 0, 0}}) {
    UInt32 delivered = 99;
    EXPECT_EQ(Render(c.relative, 512, &delivered), 0) << c.relative;
    EXPECT_EQ(delivered, c.delivered) << c.relative;
    for (UInt32 i = 0; i < 512; ++i) {
      const bool covered = i >= c.firstSample && i < c.firstSample + c.delivered;
      const float expected = covered ? kUntouched + SampleAt(c.firstFrame + i - c.firstSample) : kUntouched;
      ASSERT_NEAR(mOut[0][i], expected, 1e-5) << c.relative << " at " << i;
      ASSERT_NEAR(mOut[1][i], expected, 1e-5) << c.relative << " at " << i;
    }
  }
}

TEST_F(Region, GainAndFadeShapeWhatItRenders) {
  float half = 0.5f;
  ASSERT_EQ(mRegion.DoCommand(kRegionCmd_SetGain, &half), 0);
  EXPECT_EQ(mRegion.GetPlayListItemGain(), 0.5f);
  ASSERT_EQ(mRegion.DoSetItemFadeLength(kRegionFadeIn, 1000), 0);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(0, 2048, &delivered), 0);
  ASSERT_EQ(delivered, 2048u);
  EXPECT_NEAR(mOut[0][0], kUntouched, 1e-4);                              // the fade starts from silence
  EXPECT_LT(mOut[0][500] - kUntouched, 0.5f * SampleAt(kStart + 500));    // still rising
  EXPECT_NEAR(mOut[0][1500], kUntouched + 0.5f * SampleAt(kStart + 1500), 1e-4);  // the body at the gain
}

// The fade's meter is what it faded, whether the region adds its frames into the mix (measured once
// for both meters), copies them, or changes them by a channel gain after the fade; the region's own
// meter is what it rendered.
TEST_F(Region, TheFadeMetersWhatItFadedHoweverTheRegionRendersIt) {
  ASSERT_EQ(mRegion.DoSetItemFadeLength(kRegionFadeIn, 1000), 0);
  CEfxInOutGain* fade = mRegion.GetFadeEffect();
  ASSERT_NE(fade, nullptr);
  struct Case {
    const char* what;
    UInt8 mix;
    float channelGain;
  };
  for (const Case& c : {Case{"added", 1, 1.0f}, Case{"copied", 0, 1.0f}, Case{"added after a channel gain", 1, 0.5f}}) {
    SCOPED_TRACE(c.what);
    CAudioGenerator::SetGainMsg gain{c.channelGain};
    mRegion.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
    mRegion.DoCommand(kAudioGenCmd_SetRightGain, &gain);
    for (auto& channel : mOut) channel.assign(2048, 0.0f);
    float* buffers[2] = {mOut[0].data(), mOut[1].data()};
    UInt32 delivered = 0;
    ASSERT_EQ(mRegion.FillAudioBuffers(0, buffers, 2, 2048, &delivered, c.mix, 44100.0f, 1), 0);
    ASSERT_EQ(delivered, 2048u);
    fade->DoTimePoll(nullptr);
    mRegion.DoTimePoll(nullptr);
    // the body at unity after the fade-in: the last frame is the loudest
    EXPECT_EQ(fade->GetVMeterMsg().leftLevel, SampleAt(kStart + 2047));
    EXPECT_EQ(fade->GetVMeterMsg().rightLevel, SampleAt(kStart + 2047));
    float rendered = 0.0f;
    for (float v : mOut[0]) rendered = std::max(rendered, std::fabs(v));
    EXPECT_EQ(mRegion.GetVMeterMsg().leftLevel, rendered);
    EXPECT_EQ(rendered == SampleAt(kStart + 2047), c.channelGain == 1.0f);
  }
}

// Where the gain takes the frames past the clip level, both meters give the levels and clip runs of what
// the region rendered, written into the output or added into the mix, with either way of counting:
// buffer after buffer across the file's streamed buffers, loud stretches coming and going, among them a
// buffer at 36000 that turns loud only near its end, after quieter buffers that followed louder ones.
TEST_F(Region, ClipRunsAreThoseOfTheFramesRendered) {
  constexpr UInt32 kLoudFrames = 80000, kBuffer = 1000, kTurn = 36000;
  FSRef loudFile = MakeWave("home/loud.wav", kLoudFrames);
  std::vector<float> out[2];
  const auto render = [&](CPlayListTrack& ioRegion, UInt32 inAt, UInt8 inMix, UInt8 inAsync) {
    for (auto& channel : out) channel.assign(kBuffer, 0.0f);  // added into silence: the frames rendered
    float* buffers[2] = {out[0].data(), out[1].data()};
    UInt32 delivered = 0;
    EXPECT_EQ(ioRegion.FillAudioBuffers(SInt32(inAt), buffers, 2, kBuffer, &delivered, inMix, 44100.0f, inAsync), 0)
        << inAt;
    return delivered;
  };
  const auto make = [&](CPlayListTrack& ioRegion, float inGain) {
    ASSERT_EQ(ioRegion.Initialize(&loudFile, 0, kLoudFrames, nullptr, 0, nullptr, nullptr, kRegionBufferFrames), 0);
    ASSERT_EQ(ioRegion.DoCommand(kRegionCmd_SetGain, &inGain), 0);
    ASSERT_EQ(ioRegion.DoSetItemFadeLength(kRegionFadeIn, kLoudFrames / 2), 0);  // ramps all through
    ASSERT_EQ(ioRegion.DoSetItemFadeLength(kRegionFadeOut, kLoudFrames / 2), 0);
  };
  // The gain that takes frame 900 of the buffer at kTurn just past the level.
  float gain = 1.0f;
  {
    CPlayListTrack probe;
    make(probe, 1.0f);
    ASSERT_EQ(render(probe, kTurn, 0, 0), kBuffer);  // read where it is
    ASSERT_GT(out[0][900], 0.0f);
    gain = 1.001f / out[0][900];
    probe.Dispose();
  }
  const SInt16 counting = CAudioGenerator::GetVMPeakDetectionCodeID();
  for (SInt16 code : {SInt16(0), SInt16(1)})
    for (UInt8 mix : {UInt8(0), UInt8(1)}) {
      SCOPED_TRACE(::testing::Message() << "counting " << code << " mix " << int(mix));
      CAudioGenerator::SetVMPeakDetectionCodeID(code);
      CPlayListTrack loud;
      make(loud, gain);
      CEfxInOutGain* fade = loud.GetFadeEffect();
      ASSERT_NE(fade, nullptr);
      for (UInt32 at = 0; at + kBuffer <= kLoudFrames; at += kBuffer) {
        // The read-ahead the last buffer queued has landed, as the period between two buffers leaves it
        // time to (on a loaded machine the file thread may not have run yet).
        ASSERT_TRUE(platform::files::WaitUntilIdle(10.0));
        ASSERT_EQ(render(loud, at, mix, 1), kBuffer);
        for (CAudioGenerator* meter : {static_cast<CAudioGenerator*>(&loud), static_cast<CAudioGenerator*>(fade)}) {
          meter->DoTimePoll(nullptr);
          const VMeterMsg& levels = meter->GetVMeterMsg();
          UInt32 runs[2];
          float peaks[2];
          for (int c = 0; c < 2; ++c) {
            runs[c] = UInt32(CNumericalUtilities::GetNumOfContiguePeaks(out[c].data(), SInt32(kBuffer),
                                                                        meter->GetClipMaxSignalLevel(),
                                                                        meter->GetClipMinSignalLevel(), code == 0));
            peaks[c] = CNumericalUtilities::GetMaxAbsFVett(out[c].data(), SInt32(kBuffer));
          }
          ASSERT_EQ(levels.leftClipRun, runs[0]) << at;
          ASSERT_EQ(levels.rightClipRun, runs[1]) << at;
          ASSERT_EQ(levels.leftLevel, peaks[0]) << at;
          ASSERT_EQ(levels.rightLevel, peaks[1]) << at;
          if (at == kTurn) {
            EXPECT_TRUE(runs[0] > 0 && runs[0] < 200) << runs[0];  // the buffer as meant
          }
        }
      }
      loud.Dispose();
    }
  CAudioGenerator::SetVMPeakDetectionCodeID(counting);
}

TEST_F(Region, RendersNothingWhileLocked) {
  mRegion.Lock();
  UInt32 delivered = 5;
  EXPECT_EQ(Render(0, 256, &delivered), kResultLockedSkipped);
  mRegion.Unlock();
  EXPECT_EQ(delivered, 0u);
  for (float s : mOut[0]) ASSERT_EQ(s, kUntouched);
}

TEST_F(Region, RenderAllocatesNothing) {
  {
    CountAllocationsHere armed;
    AllocateOnce();
  }
  ASSERT_EQ(CountedAllocations(), 1);
  for (auto& channel : mOut) channel.assign(4096, 0.0f);
  float* buffers[2] = {mOut[0].data(), mOut[1].data()};
  UInt32 delivered = 0;
  {
    CountAllocationsHere armed;
    for (SInt32 p = -300; p < SInt32(kLength); p += 4096)
      mRegion.FillAudioBuffers(p, buffers, 2, 4096, &delivered, 1, 44100.0f, 1);
  }
  EXPECT_EQ(CountedAllocations(), 1);
}

TEST_F(Region, SetUpRefusalsLeaveItDisposed) {
  struct Case {
    bool file;
    UInt32 start, end;
    SInt16 result;
  };
  for (const Case& c : {Case{true, 500, 400, kAssert}, Case{false, 0, 100, kNil}, Case{true, 0, kFileFrames + 1, kResultBadValue}}) {
    CPlayListTrack region;
    EXPECT_EQ(region.Initialize(c.file ? &mFile : nullptr, c.start, c.end, nullptr, 0, nullptr, nullptr, 8192), c.result);
    EXPECT_EQ(region.GetFadeEffect(), nullptr);
    EXPECT_FALSE(region.IsInitialized());
    EXPECT_EQ(region.GetAudioFile(), nullptr);
    EXPECT_EQ(region.GetItemFadeInLength(), 0u);
    EXPECT_EQ(region.DoSetItemFadeLength(0, 10), kNil);
    EXPECT_EQ(region.GetEnvelopeCurve(0, nullptr, 2, 1, nullptr, 1), -1);
    float* none[2] = {nullptr, nullptr};
    EXPECT_EQ(region.FillAudioBuffers(0, none, 2, 16, nullptr, 0, 44100.0f, 1), kResultBuffersNotAllocated);
  }
}

TEST_F(Region, RecordCarriesRangeFadesGainAndID) {
  float gain = 0.25f;
  ASSERT_EQ(mRegion.DoSetTrackGain(gain), 0);
  ASSERT_EQ(mRegion.DoSetItemFadeLength(kRegionFadeIn, 300), 0);
  ASSERT_EQ(mRegion.DoSetItemFadeLength(kRegionFadeOut, 700), 0);
  TestMemoryStream stream;
  UInt32 written = 0;
  ASSERT_EQ(mRegion.WriteProjectData(&stream, &written), 0);
  EXPECT_EQ(written, UInt32(stream.GetLength()));

  CPlayListTrack copy;
  ASSERT_EQ(copy.Initialize(&mFile, 0, 100, nullptr, 0, nullptr, nullptr, 8192), 0);
  stream.SetMarker(0, streamFrom_Start);
  UInt32 read = 0;
  ASSERT_EQ(copy.ReadProjectData(&stream, &read), 0);
  EXPECT_EQ(read, written);
  EXPECT_EQ(copy.GetAudioTrackItemID(), mRegion.GetAudioTrackItemID());
  EXPECT_EQ(copy.GetAudioTrackItemStartFrame(), kStart);
  EXPECT_EQ(copy.GetAudioTrackItemLength(), kLength);
  EXPECT_EQ(copy.GetItemFadeInLength(), 300u);
  EXPECT_EQ(copy.GetItemFadeOutLength(), 700u);
  EXPECT_EQ(copy.GetPlayListItemGain(), 0.25f);

  CPlayListTrack bare;
  EXPECT_EQ(bare.WriteProjectData(&stream, nullptr), kNil);
  EXPECT_EQ(mRegion.WriteProjectData(nullptr, nullptr), kResultBadValue);
}

// A render thread plays the region over and over while the main thread moves its range, its fades and
// its gain: each render either skips the locked region (3290) or delivers within the buffer.
TEST_F(Region, RendersWhileTheMainThreadEditsIt) {
  std::atomic<bool> done{false};
  std::atomic<int> renders{0};
  std::atomic<int> overruns{0};
  std::thread render([&] {
    std::vector<float> left(1024), right(1024);
    float* buffers[2] = {left.data(), right.data()};
    SInt32 p = -200;
    while (!done.load()) {
      UInt32 delivered = 0;
      const SInt16 result = mRegion.FillAudioBuffers(p, buffers, 2, 1024, &delivered, 0, 44100.0f, 1);
      if (delivered > 1024 || (result == kResultLockedSkipped && delivered != 0)) overruns.fetch_add(1);
      renders.fetch_add(1);
      p = p > SInt32(kLength) ? -200 : p + 1024;
    }
  });
  for (UInt32 i = 0; i < 300; ++i) {
    const UInt32 start = (i * 37) % 5000;
    ASSERT_EQ(mRegion.DoSetItemLocation(start, 4000 + (i % 7) * 500), 0);
    ASSERT_EQ(mRegion.DoSetItemFadeLength(kRegionFadeIn, (i % 5) * 100), 0);
    ASSERT_EQ(mRegion.DoSetTrackGain(0.5f + float(i % 3) * 0.25f), 0);
    while (renders.load() < int(i)) std::this_thread::yield();
  }
  done.store(true);
  render.join();
  EXPECT_EQ(overruns.load(), 0);
  EXPECT_GE(renders.load(), 300);
}

TEST_F(Region, ForcedIDsRaiseTheItemCounter) {
  const SInt32 id = CAudioTrackItem::GetNextItemID() + 10;
  EXPECT_EQ(mRegion.DoForceAudioTrackItemID(id), 0);
  EXPECT_EQ(mRegion.GetAudioTrackItemID(), id);
  CPlayListTrack next;
  EXPECT_EQ(next.GetAudioTrackItemID(), id + 1);
}

}  // namespace
}  // namespace tph::test
