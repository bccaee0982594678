// The Akai driver's round trips through the simulated sampler: a mono selection and each channel of a stereo
// one, without and with a forward loop inside the selection, come back sample for sample (beyond full scale
// clamped), the loop points kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/EditModel/CAudioLoop.h"
#include "Samplers/Drivers/AkaiTestSupport.h"
#include "Samplers/Drivers/SMDITestSupport.h"

namespace tph::test {
namespace {

class CAkaiSamplerRoundTripTest : public AkaiFixture {};

TEST_F(CAkaiSamplerRoundTripTest, EverySampleAndTheLoopComeBack) {
  struct Case {
    UInt16 fileChannels;
    UInt16 code;  // the selection's channel code
    bool loop;
  };
  const Case cases[] = {{1, 0, false}, {1, 0, true}, {2, 0, false}, {2, 1, true}, {2, 2, false}, {2, 2, true}};
  for (const Case& c : cases) {
    const std::string what = "channels " + std::to_string(c.fileChannels) + " code " + std::to_string(c.code) +
                             (c.loop ? " loop" : "");
    Attach();
    MemoryFile source(c.fileChannels, 20000);
    FillOnGrid(*source.file);
    source->samples[0][510] = 1.5f;  // beyond full scale: clamped, not wrapped
    source->samples[0][511] = -1.5f;
    if (c.loop) source->SetLoop(1000, 17999, kLoopForward);
    CAudioSelection selection(c.code, 500, 18500);
    ASSERT_EQ(Driver()->ScsiTx(source.file, &selection, 0, AkaiName("TRIP").data()), 0) << what;
    const auto headers = Sent(0x0B);
    const bool both = c.fileChannels == 2 && c.code == 2;
    ASSERT_EQ(headers.size(), both ? 2u : 1u) << what;
    for (size_t k = 0; k < headers.size(); ++k) {
      const UInt32 number = UInt32(headers[k][5] | (headers[k][6] << 7));
      MemoryFile back(1, 0);
      ASSERT_EQ(Driver()->ScsiRx(back.file, number), 0) << what;
      ASSERT_EQ(back->GetNumOfFrames(), 18000u) << what;
      const UInt16 from = both ? UInt16(k) : (c.fileChannels == 2 && c.code == 1 ? 1 : 0);
      for (UInt32 f = 0; f < 18000; ++f)
        ASSERT_EQ(back->samples[0][f], std::clamp(source->samples[from][500 + f], -1.0f, 32767.0f / 32768.0f))
            << what << " frame " << f;
      const CAudioLoop loop = back->Loop();
      if (c.loop) {
        EXPECT_EQ(loop.GetLoopType(), kLoopForward) << what;
        EXPECT_EQ(loop.GetLoopStart(), 500u) << what;
        EXPECT_EQ(loop.GetLoopEnd(), 17499u) << what;
      } else {
        EXPECT_EQ(loop.GetLoopType(), kLoopNone) << what;
      }
      EXPECT_EQ(back->GetSamplingFreq(), 44100.0f) << what;
    }
    EXPECT_TRUE(EveryExchangeBetweenModes()) << what;
    SCSISim::Detach(sim);
  }
}

TEST_F(CAkaiSamplerRoundTripTest, ALoopOutsideTheSelectionIsSentAsNone) {
  Attach();
  MemoryFile source(1, 1000);
  source->SetLoop(100, 900, kLoopForward);
  CAudioSelection selection(0, 200, 800);
  ASSERT_EQ(Driver()->ScsiTx(source.file, &selection, 0, AkaiName("CUT").data()), 0);
  const auto sample = sim->Sample(0);
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->header[19], 2);  // no looping
  EXPECT_EQ(sample->Get(26, 4), 600u);
  EXPECT_EQ(sample->Get(44, 4), 0u);
}

}  // namespace
}  // namespace tph::test
