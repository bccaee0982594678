// What goes out over SMDI comes back: one channel, each channel of a stereo file alone and both, with and
// without a forward loop, for every model at the default settings, and packet lengths that cut frames
// (and words) in two, both ways.
#include <gtest/gtest.h>

#include <algorithm>

#include "Samplers/Drivers/SMDITestSupport.h"
#include "Samplers/SCSI/CSMDIMessage.h"

namespace tph::test {
namespace {

class CSMDISamplerRoundTripTest : public SMDIFixture {};

TEST_F(CSMDISamplerRoundTripTest, EverySampleAndTheLoopComeBack) {
  struct Case {
    UInt16 fileChannels;
    UInt16 code;  // the selection's channel code
    bool loop;
  };
  const Case cases[] = {{1, 0, false}, {1, 2, true}, {2, 0, false}, {2, 1, true}, {2, 2, false}, {2, 2, true}};
  for (SInt16 id : {0, 1, 2, 3}) {
    for (const Case& c : cases) {
      const std::string what = "ID " + std::to_string(id) + " channels " + std::to_string(c.fileChannels) +
                               " code " + std::to_string(c.code) + (c.loop ? " loop" : "");
      const SCSIInterface address = Attach();
      MemoryFile source(c.fileChannels, 5000);
      FillOnGrid(*source.file);
      source->samples[0][510] = 1.5f;  // beyond full scale: clamped, not wrapped
      source->samples[0][511] = -1.5f;
      if (c.loop) source->SetLoop(1000, 3999, kLoopForward);
      CAudioSelection selection(c.code, 500, 4500);
      ASSERT_EQ(Driver(id, address)->ScsiTx(source.file, &selection, 42, PName("TRIP").data()), 0) << what;

      const bool both = c.fileChannels == 2 && c.code == 2;
      MemoryFile back(both ? 2 : 1, 0);
      ASSERT_EQ(Driver(id, address)->ScsiRx(back.file, 42), 0) << what;
      ASSERT_EQ(back->GetNumOfFrames(), 4000u) << what;
      for (UInt16 ch = 0; ch < back->GetNumOfChannels(); ++ch) {
        const UInt16 from = both ? ch : (c.fileChannels == 2 && c.code == 1 ? 1 : 0);
        for (UInt32 f = 0; f < 4000; ++f)
          ASSERT_EQ(back->samples[ch][f], std::clamp(source->samples[from][500 + f], -1.0f, 32767.0f / 32768.0f))
              << what << " frame " << f;
      }
      const CAudioLoop loop = back->Loop();
      if (c.loop) {
        EXPECT_EQ(loop.GetLoopType(), kLoopForward) << what;
        EXPECT_EQ(loop.GetLoopStart(), 500u) << what;
        EXPECT_EQ(loop.GetLoopEnd(), 3499u) << what;
      } else {
        EXPECT_EQ(loop.GetLoopType(), kLoopNone) << what;
      }
      EXPECT_EQ(back->GetSamplingFreq(), 44100.0f);
      SCSISim::Detach(sim);
    }
  }
}

TEST_F(CSMDISamplerRoundTripTest, PacketLengthsThatCutFramesWorkBothWays) {
  for (UInt32 length : {1u, 3u, 5u, 7u, 1001u, 16384u}) {
    ASSERT_EQ(CSMDISampler::SetNegSMDIBufferLength(length), 0);
    const SCSIInterface address = Attach({.maxPacket = length});
    MemoryFile source(2, 301);
    FillOnGrid(*source.file);
    CAudioSelection selection(2, 0, 301);
    ASSERT_EQ(Driver(1, address)->ScsiTx(source.file, &selection, 1, PName("CUT").data()), 0) << length;
    const auto sent = SentWithID(0x0110);
    EXPECT_EQ(sent.size(), (301u * 4 + length - 1) / length) << length;
    EXPECT_EQ(sent.back().size() - 14, 301u * 4 - (sent.size() - 1) * length) << length;
    const auto stored = sim->Sample(1);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->words.size(), 602u);

    // 24-bit words (3 bytes) of a stereo sample: a frame of 6 bytes in packets of any length.
    SMDISimSample wide = RampSample(301, 2, 24);
    sim->Store(2, wide);
    MemoryFile back(2, 0);
    ASSERT_EQ(Driver(1, address)->ScsiRx(back.file, 2), 0) << length;
    ASSERT_EQ(back->GetNumOfFrames(), 301u);
    for (UInt32 f = 0; f < 301; ++f)
      for (UInt32 ch = 0; ch < 2; ++ch)
        ASSERT_EQ(back->samples[ch][f], float(wide.words[f * 2 + ch] * std::ldexp(1.0, -23))) << length << " " << f;
    SCSISim::Detach(sim);
  }
}

}  // namespace
}  // namespace tph::test
