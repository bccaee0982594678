// The test signal generator: the fixed pattern whatever the buffers held, through its generator form and
// through the in-place interface (which ignores the input), and its refusals.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CTestGenerator.h"

namespace {

TEST(CTestGenerator, WritesTheFixedPatternWhateverTheBuffersHeld) {
  struct Row {
    const char* name;
    UInt16 channels;
    std::vector<float> expected;  // per channel
  };
  // The value on channel 0 depends on the channel count: mono gets the -1 that stereo puts on its
  // right channel, while stereo's left gets +1.
  for (const Row& row : {Row{"mono", 1, {-1.0f}}, Row{"stereo", 2, {1.0f, -1.0f}}}) {
    SCOPED_TRACE(row.name);
    for (const bool inPlace : {false, true}) {
      // Two output buffers exist even for mono, so that a write beyond the channel count shows.
      // 0.25 is neither 1 nor -1, so a sample left unwritten can't pass for the pattern.
      std::vector<std::vector<float>> out(2, std::vector<float>(4, 0.25f));
      std::vector<float> in(4, 0.5f);
      float* outs[] = {out[0].data(), out[1].data()};
      float* ins[] = {in.data(), in.data()};
      CTestGenerator generator;
      UInt32 frames = 0;
      const SInt32 err = inPlace ? generator.Process(ins, outs, row.channels, 4, row.channels, &frames, 0, nullptr)
                                 : generator.Process(outs, row.channels, 4, 1, nullptr);
      ASSERT_EQ(err, 0);
      for (UInt16 c = 0; c < row.channels; ++c) EXPECT_EQ(out[c], std::vector<float>(4, row.expected[c]));
      if (row.channels == 1) {
        EXPECT_EQ(out[1], std::vector<float>(4, 0.25f)) << "a second buffer is not written";
      }
      EXPECT_EQ(in, std::vector<float>(4, 0.5f));
    }
  }
}

TEST(CTestGenerator, RefusesNoBuffersAndNoChannelsWritingNothing) {
  std::vector<float> out(4, 0.25f);
  float* outs[] = {out.data()};
  CTestGenerator generator;
  EXPECT_EQ(generator.Process(outs, 0, 4, 0, nullptr), SInt32(err_AssertFailed));
  EXPECT_EQ(out, std::vector<float>(4, 0.25f));
  // One channel is asked for here, so that the missing buffer array is the only ground for the
  // refusal.
  EXPECT_EQ(generator.Process(nullptr, 1, 4, 0, nullptr), SInt32(err_NilPointer));
  CWaveformGenerator base;
  // The base class gets usable buffers and still answers not implemented in both forms: the
  // pattern comes from the derived class alone.
  EXPECT_EQ(base.Process(outs, 1, 4, 0, nullptr), SInt32(kResultNotImplemented));
  EXPECT_EQ(base.Process(nullptr, outs, 1, 4, 0, nullptr), SInt32(kResultNotImplemented));
}

}  // namespace
