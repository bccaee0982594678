// The sampler bases' class-wide settings, the loop-end correction both ways, and the transfer records'
// stored defaults.
#include <gtest/gtest.h>

#include "Application/Preferences/CTphNetworkPref.h"
#include "Samplers/Drivers/CMIDISampler.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/Drivers/CSDSSampler.h"

namespace {

// Checks the settings shared by the whole sampler class family, the arithmetic that shifts a loop
// end on its way out and back, the words per packet, and the defaults a new transfer record is
// built from. Settings and defaults belong to classes, not objects, so a value set in one test
// outlives that test's objects, and tests that expect starting values need them restored first.
// The preferences sit in between: CollectData reads what the drivers hold, BroadcastData hands
// edited values back.
TEST(CSamplerTest, ClassWideSettingsStartAsThePreferencesExpect) {
  EXPECT_EQ(CSampler::GetKnownSmplOffsetLoopsFlag(), 1);
  EXPECT_EQ(CSampler::GetUnknownSmplOffsetLoopsFlag(), 0);
  EXPECT_EQ(CSampler::GetUnknownSmplOffsetLoopsLen(), 0);
  EXPECT_EQ(CMIDISampler::GetTicksToWaitMidiMsg(), 600u);
  CSDSSampler driver;
  EXPECT_EQ(driver.IsUsingMidiHandshaking(), 0);
  driver.SetUseMidiHandshaking(1);
  EXPECT_EQ(driver.IsUsingMidiHandshaking(), 1);
}

TEST(CSamplerTest, TheNetworkPreferencesReachTheDriversAndTheRecords) {
  CTphNetworkPref network;
  ASSERT_EQ(network.CollectData(), noErr);
  CTphNetworkPref::Data* data = network.GetData();
  EXPECT_EQ(data->mTicksToWaitMidiMsg, 600u);
  EXPECT_EQ(data->mSDSUseHandshaking, 1);
  // Each value differs from its starting one, so a field that the broadcast failed to pass on
  // would show up below.
  data->mKnownSmplOffsetLoopsFlag = 0;
  data->mUnknownSmplOffsetLoopsFlag = 1;
  data->mUnknownSmplOffsetLoopsLen = -2;
  data->mTicksToWaitMidiMsg = 120;
  data->mSDSUseHandshaking = 0;
  ASSERT_EQ(network.BroadcastData(), noErr);
  EXPECT_EQ(CSampler::GetKnownSmplOffsetLoopsFlag(), 0);
  EXPECT_EQ(CSampler::GetUnknownSmplOffsetLoopsFlag(), 1);
  EXPECT_EQ(CSampler::GetUnknownSmplOffsetLoopsLen(), -2);
  EXPECT_EQ(CMIDISampler::GetTicksToWaitMidiMsg(), 120u);
  EXPECT_EQ(CMidiSDSRxTxPrms().mUseHandshaking, 0);
  // and back: what the drivers hold is what the preferences collect
  CMIDISampler::SetTicksToWaitMidiMsg(300);
  ASSERT_EQ(network.CollectData(), noErr);
  EXPECT_EQ(network.GetData()->mTicksToWaitMidiMsg, 300u);
}

struct OffsetCase {
  SInt32 offset;
  UInt32 end;
  UInt32 length;
  UInt32 sent;
};

TEST(CSamplerTest, TheLoopEndCorrectionKeepsTheEndInsideAndComesBackOnReceive) {
  const OffsetCase cases[] = {
      {-2, 1, 100, 1},    // -d not below the end: kept
      {-2, 2, 100, 2},    // -d equal to the end: kept
      {-2, 100, 100, 98},
      {5, 96, 100, 96},   // past the length: kept
      {5, 95, 100, 100},  // reaching the length exactly
      {0, 40, 100, 40},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " end " << c.end);
    EXPECT_EQ(CSampler::OffsetLoopEndToSend(c.end, c.offset, c.length), c.sent);
    // A kept end is left out of the return trip because the receiving side cannot tell that it was
    // never shifted: 96 with offset 5 is sent as 96, but would come back as 91.
    if (c.sent != c.end) {
      EXPECT_EQ(CSampler::OffsetLoopEndReceived(c.sent, c.offset, c.length), c.end);
    }
  }
  EXPECT_EQ(CSampler::OffsetLoopEndReceived(3, 5, 100), 3u);    // d not below the end
  // 99 + 2 is 101, one beyond the length of 100, so the end is returned as it came.
  EXPECT_EQ(CSampler::OffsetLoopEndReceived(99, -2, 100), 99u); // end - d past the length
}

TEST(CSamplerTest, WordsPerPacketFollowTheDepth) {
  // A word takes one byte per started group of 7 bits, out of 120 data bytes: 15 bits need 3
  // bytes, giving 40 words. The pairs sit on both sides of each step, and 29 bits, which would
  // need a fifth byte, give 0.
  const std::pair<UInt8, UInt32> cases[] = {{1, 120}, {7, 120}, {8, 60}, {14, 60}, {15, 40},
                                            {21, 40}, {22, 30}, {28, 30}, {29, 0}};
  for (const auto& [bits, words] : cases) EXPECT_EQ(CSDSSampler::WordsPerPacket(bits), words) << int(bits);
}

TEST(CNetworkTxRxPrmsTest, RecordsStartFromTheirOwnStoredDefaults) {
  {
    const CMidiSDSRxTxPrms prms;
    EXPECT_EQ(prms.mDeviceID, 0);
    EXPECT_EQ(prms.mSampleNumber, 0u);
    EXPECT_EQ(prms.mBitsPerSample, 16);
    EXPECT_EQ(prms.mUseHandshaking, 1);
    EXPECT_EQ(prms.mMidiInPort, nullptr);
    EXPECT_EQ(prms.mMidiOutPort, nullptr);
  }
  CMidiSDSRxTxPrms sds;
  sds.mDeviceID = 5;
  sds.mSampleNumber = 0x12345;  // stored as 16 bits
  sds.mBitsPerSample = 12;
  sds.mUseHandshaking = 0;
  // Nothing reaches the shared defaults until this call; records constructed afterwards start from
  // the saved values.
  sds.SaveDefaultValues();
  const CMidiSDSRxTxPrms next;
  EXPECT_EQ(next.mDeviceID, 5);
  EXPECT_EQ(next.mSampleNumber, 0x2345u);
  EXPECT_EQ(next.mBitsPerSample, 12);
  EXPECT_EQ(CMidiSDSRxTxPrms::GetDefaultSDSUseHandshaking(), 0);
  const CMidiRxTxPrms midi;  // the MIDI defaults are kept apart
  EXPECT_EQ(midi.mDeviceID, 0);
  EXPECT_EQ(midi.mSampleNumber, 0u);
}

}  // namespace
