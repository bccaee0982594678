// The declick pass, run in place into a file's pending edit and committed: its frame sizes, the order of
// its threshold, silence and clean material unchanged, every frame of the span written, and clicks
// rebuilt from the material around them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorTestSupport.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"

namespace tph::test {
namespace {

class DeclickTest : public ProcessorSandbox {
protected:
  // Runs the pass over the selection of the file in place and commits it; the result and frames written.
  std::pair<SInt16, UInt32> Declick(Edited inFile, CAudioSelection* inSelection) {
    EXPECT_EQ(inFile.file->BeginEdit(16, 0), noErr);
    CEPrmsForTesting prms;
    prms.mAudioSelection = inSelection;
    UInt32 frames = 99;
    const SInt16 err = mFull.DoDevelopment(inFile.handle, inFile.handle, &prms, &frames, 0);
    prms.mAudioSelection = nullptr;
    if (err != noErr) {
      EXPECT_EQ(inFile.file->AbortEdit(), noErr);
      return {err, frames};
    }
    const UInt32 start = inSelection != nullptr ? inSelection->GetStart() : 0;
    const UInt32 end = inSelection != nullptr ? inSelection->GetEnd() : inFile.handle->GetNumOfFrames();
    EXPECT_EQ(inFile.file->EndEdit(frames, start, end, 0), noErr);
    return {err, frames};
  }

  CDSPAudioFileProcessor mFull;
};

Channels Sine(UInt32 inFrames, double inAmplitude) {
  return MakeChannels(1, inFrames, [=](UInt32, UInt32 f) {
    return SInt32(std::lround(32768.0 * inAmplitude * std::sin(2.0 * std::numbers::pi * 440.0 * f / 44100.0)));
  });
}

TEST_F(DeclickTest, FrameSizesFollowTheRateAndTheThresholdSortsAscending) {
  struct Row {
    UInt32 rate, frame, order, smoothing;
  };
  for (const Row& row : {Row{22050, 768, 192, 3}, Row{44100, 1024, 256, 5}, Row{48000, 2048, 512, 9}}) {
    const CDSPAudioFileProcessor::DeclickSizes sizes = CDSPAudioFileProcessor::GetDeclickSizes(row.rate);
    EXPECT_EQ(sizes.frame, row.frame) << row.rate;
    EXPECT_EQ(sizes.order, row.order) << row.rate;
    EXPECT_EQ(sizes.smoothing, row.smoothing) << row.rate;
  }
  float values[] = {1.0f, 0.5f, 0.5f, -2.0f};
  EXPECT_LT(CDSPAudioFileProcessor::floatcompare(&values[1], &values[0]), 0);
  EXPECT_GT(CDSPAudioFileProcessor::floatcompare(&values[0], &values[1]), 0);
  EXPECT_EQ(CDSPAudioFileProcessor::floatcompare(&values[1], &values[2]), 0);
  std::qsort(values, 4, sizeof(float), &CDSPAudioFileProcessor::floatcompare);
  EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{-2.0f, 0.5f, 0.5f, 1.0f}));
}

// Spans of whole hops and of hops and a rest, from the file's first frame (pre-rolled with silence) and
// from inside it: every frame is written back in its place.
TEST_F(DeclickTest, SilenceAndCleanMaterialPassUnchanged) {
  struct Row {
    const char* name;
    Channels in;
    UInt16 code;
    UInt32 start, end;
  };
  const UInt32 h = 512;
  const std::vector<Row> rows = {
      {"silence", Channels(2, std::vector<float>(5000, 0.0f)), 2, 0, 5000},
      {"sine over two hops and ten frames", Sine(6000, 0.5), 2, 1000, 1000 + 2 * h + 10},
      {"sine inside the file", Sine(6000, 0.25), 0, 777, 4321},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Edited file = Editable(std::string(row.name).substr(0, 5) + std::to_string(row.start) + ".wav", row.in);
    CAudioSelection selection(row.code, row.start, row.end);
    const auto [err, frames] = Declick(file, &selection);
    ASSERT_EQ(err, noErr);
    EXPECT_EQ(frames, row.end - row.start);
    const Channels out = ReadAll(file.handle);
    ASSERT_EQ(out[0].size(), row.in[0].size());
    for (size_t c = 0; c < out.size(); ++c)
      for (size_t i = 0; i < out[c].size(); ++i) ASSERT_NEAR(out[c][i], row.in[c][i], 2.0f / 32768.0f) << i;
  }
}

TEST_F(DeclickTest, ClicksOnASineAreRebuilt) {
  const UInt32 n = 44100;
  const Channels clean = Sine(n, 0.3);
  Channels clicked = clean;
  std::vector<std::pair<UInt32, UInt32>> clicks;
  for (UInt32 i = 0; i < 20; ++i) {
    const UInt32 at = 1500 + i * 2000 + (i * 37) % 300, width = 1 + i % 8;
    clicks.push_back({at, width});
    for (UInt32 k = 0; k < width; ++k) clicked[0][at + k] = i % 2 ? -0.6f : 0.6f;
  }
  Edited file = Editable("clicks.wav", clicked);
  const auto [err, frames] = Declick(file, nullptr);
  ASSERT_EQ(err, noErr);
  EXPECT_EQ(frames, n);
  const Channels out = ReadAll(file.handle);
  double clickEnergy = 0.0, errorEnergy = 0.0;
  for (const auto& [at, width] : clicks)
    for (UInt32 k = at; k < at + width; ++k) {
      clickEnergy += std::pow(double(clicked[0][k]) - clean[0][k], 2.0);
      errorEnergy += std::pow(double(out[0][k]) - clean[0][k], 2.0);
    }
  EXPECT_GE(10.0 * std::log10(clickEnergy / errorEnergy), 20.0);
}

TEST_F(DeclickTest, ACancelStopsThePass) {
  Edited file = Editable("long.wav", Sine(20000, 0.5));
  mProgress->cancelAt = 1;
  CAudioSelection all(2, 0, 20000);
  const auto [err, frames] = Declick(file, &all);
  EXPECT_EQ(err, SInt16(userCanceledErr));
  EXPECT_EQ(frames, 0u);
}

}  // namespace
}  // namespace tph::test
