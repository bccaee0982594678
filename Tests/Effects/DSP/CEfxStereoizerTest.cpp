// The stereoizer: the right channel read back at the delay, the left and a one-channel call unchanged.
#include <gtest/gtest.h>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxStereoizer.h"

namespace tph::test {
namespace {

class EfxStereoizerTest : public BuiltInEffectTest {};

TEST_F(EfxStereoizerTest, TheRightChannelIsReadBackAtTheDelayAndTheLeftPasses) {
  const auto stereoizer = MakeEffect<CEfxStereoizer>();
  EXPECT_FLOAT_EQ(stereoizer->GetParameterValue(1), 1.0f);
  Stereo in = Ramp(2048), out(2048);
  ASSERT_EQ(Process(*stereoizer, in, out), 0);
  EXPECT_EQ(out.left, in.left);
  // The ramp rises by 1/1000 a frame, so a value tells where it was read. A delay of 220.5 frames
  // falls between two samples: frame 221 expects 0.0005, half way between input frames 0 and 1.
  // Checking starts there, the first frame whose delayed position lies inside the input.
  for (size_t n = 221; n < 2048; n += 37) EXPECT_NEAR(out.right[n], (double(n) - 220.5) / 1000.0, 1e-6) << n;
}

TEST_F(EfxStereoizerTest, NoDelayAndOneChannelPassThrough) {
  const auto stereoizer = MakeEffect<CEfxStereoizer>();
  Stereo in = Ramp(512), out(512);
  ASSERT_EQ(Process(*stereoizer, in, out, 1), 0);
  EXPECT_EQ(out.left, in.left);
  // With delay 0 the right channel has to come back exactly, without a trace of interpolation.
  ASSERT_EQ(Send(*stereoizer, kEfxDelayCmd_SetDelayTime, 0.0f), 0);
  ASSERT_EQ(Process(*stereoizer, in, out), 0);
  EXPECT_EQ(out.left, in.left);
  EXPECT_EQ(out.right, in.right);
}

TEST_F(EfxStereoizerTest, TheBalanceIsRecordedAndChangesNothing) {
  const auto stereoizer = MakeEffect<CEfxStereoizer>();
  Stereo in = Ramp(1024), before(1024), after(1024);
  ASSERT_EQ(Process(*stereoizer, in, before), 0);
  ASSERT_EQ(Send(*stereoizer, kEfxDelayCmd_SetBalance, 0.2f), 0);
  EXPECT_FLOAT_EQ(stereoizer->GetParameterValue(1), 0.2f);
  // Empties the delay line; otherwise the second run's first right samples would come from the end
  // of the first run.
  stereoizer->DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  ASSERT_EQ(Process(*stereoizer, in, after), 0);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
}

}  // namespace
}  // namespace tph::test
