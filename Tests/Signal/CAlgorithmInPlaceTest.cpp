/*
 * Checks what the in-place algorithm base class does on its own and what it hands to a subclass. A
 * subclass that overrides just the plain Process is driven through the longer overload, which must
 * forward the call, report the frame count and pass the result back. A subclass that overrides
 * nothing shows the default answers.
 */
#include <gtest/gtest.h>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CAlgorithmInPlace.h"

namespace {

// Implements only the plain Process: doubles its input.
class CDoubler : public CAlgorithmInPlace {
public:
  using CAlgorithmInPlace::Process;
  SInt32 Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd,
                 void*) override {
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 f = 0; f < inFrames; ++f)
        outBuffers[c][f] = (inAdd ? outBuffers[c][f] : 0.0f) + 2.0f * inBuffers[c][f];
    // An unusual non-zero result, so the test can tell a forwarded result from a default 0.
    return 7;
  }
};

class CNothing : public CAlgorithmInPlace {};

}  // namespace

TEST(CAlgorithmInPlace, CountedProcessReportsTheFramesAndTheSubclassResult) {
  CDoubler doubler;
  float in[] = {0.25f, 0.5f}, out[] = {1.0f, 1.0f};
  float* ins[] = {in};
  float* outs[] = {out};
  UInt32 produced = 0;
  CAlgorithmInPlace& algorithm = doubler;
  EXPECT_EQ(algorithm.Process(ins, outs, 1, 2, 1, &produced, 1, nullptr), 7);
  EXPECT_EQ(produced, 2u);
  // Adding: 1.0 + 2 x 0.25.
  EXPECT_EQ(out[0], 1.5f);
  EXPECT_EQ(algorithm.Process(ins, outs, 1, 2, 1, nullptr, 0, nullptr), 7);
  // Without adding, the 2.0 left by the first call is replaced by 2 x 0.5. The null count pointer
  // must be accepted.
  EXPECT_EQ(out[1], 1.0f);
}

TEST(CAlgorithmInPlace, BaseAnswers) {
  CNothing nothing;
  float sample = 0.5f;
  float* buffers[] = {&sample};
  UInt32 produced = 0, given = 9;
  EXPECT_EQ(nothing.Process(buffers, buffers, 1, 1, 1, &produced, 0, nullptr), kResultNotImplemented);
  // The frame count is stored even though the plain Process behind it is not implemented.
  EXPECT_EQ(produced, 1u);
  EXPECT_EQ(nothing.Process(buffers, buffers, 1, 1, 0, nullptr), kResultNotImplemented);
  EXPECT_EQ(nothing.ProcessInPlace(&sample, 1, nullptr), kResultNotImplemented);
  EXPECT_EQ(nothing.GetAudioBufferOut(buffers, 1, 1, 0, &given), kResultNotImplemented);
  EXPECT_EQ(nothing.GetIOLatency(), 0u);
  EXPECT_EQ(nothing.GetNumOfFramesOnBufferOut(), 0u);
  nothing.ClearHistory();
  EXPECT_EQ(sample, 0.5f);
}
