/*
 * Checks the defaults of two base classes through subclasses that add as little as possible.
 * Processing and fetching output answer "not implemented", latency and buffered frames are 0, and
 * the caller's sample stays untouched.
 */
#include <gtest/gtest.h>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CAlgorithmNotInPlace.h"
#include "Signal/CSampleGiver.h"

namespace {

class CNothingNotInPlace : public CAlgorithmNotInPlace {};

class COnlyGives : public CSampleGiver {
public:
  // Overridden just to make the class concrete; the test never calls it.
  SInt32 Give(float**, UInt16, UInt32, UInt32* outFramesGiven, UInt32) override {
    *outFramesGiven = 0;
    return 0;
  }
};

}  // namespace

TEST(CAlgorithmNotInPlace, BaseAnswers) {
  CNothingNotInPlace nothing;
  float sample = 0.5f;
  float* buffers[] = {&sample};
  UInt32 produced = 9, given = 9;
  EXPECT_EQ(nothing.Process(buffers, 1, 1, buffers, 1, &produced, 0, nullptr), kResultNotImplemented);
  EXPECT_EQ(nothing.GetAudioBufferOut(buffers, 1, 1, 0, &given), kResultNotImplemented);
  EXPECT_EQ(nothing.GetIOLatency(), 0u);
  EXPECT_EQ(nothing.GetNumOfFramesOnBufferOut(), 0u);
  nothing.ClearHistory();
  EXPECT_EQ(sample, 0.5f);
}

TEST(CSampleGiver, NeedsNoInputUnlessItSaysSo) {
  COnlyGives giver;
  CSampleGiver& base = giver;
  // Asked through the base reference, the default is 0 whatever number of output frames is
  // requested.
  EXPECT_EQ(base.GetRequiredFrames(0), 0u);
  EXPECT_EQ(base.GetRequiredFrames(4096), 0u);
}
