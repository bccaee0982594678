// Headers a sampler should not send and requests the program should not make: each ends with its code,
// the file keeps what was written and its parameters stay as they were when the receive did not complete.
#include <gtest/gtest.h>

#include "Samplers/Drivers/SMDITestSupport.h"
#include "Samplers/SCSI/CSMDIMessage.h"

namespace tph::test {
namespace {

class CSMDISamplerBadInputTest : public SMDIFixture {};

// Each case stores a sound 100-frame sample and then overwrites its channel and frame counts, so
// only the header is at fault. A header that makes no sense gives kSMDIBadAnswer; 64 channels are
// a possible count that the mono file cannot take, hence the different code.
TEST_F(CSMDISamplerBadInputTest, HeadersThatCannotBeReceivedAreRefused) {
  struct Case {
    const char* what;
    UInt8 channels;
    UInt32 frames;
    UInt16 fileChannels;
    SInt16 result;
  };
  const Case cases[] = {
      {"no channels", 0, 100, 1, kSMDIBadAnswer},
      {"64 channels into a mono file", 64, 100, 1, kResultBadValue},
      {"no frames", 1, 0, 1, kSMDIBadAnswer},
      {"more frames than the sampler sends", 1, 0xFFFFFFFFu, 1, kSMDIBadAnswer},
  };
  for (const Case& c : cases) {
    const SCSIInterface address = Attach();
    SMDISimSample sample = RampSample(100, 1);
    sample.channels = c.channels;
    sample.frames = c.frames;
    sim->Store(1, sample);
    MemoryFile file(c.fileChannels, 0);
    EXPECT_EQ(Driver(1, address)->ScsiRx(file.file, 1), c.result) << c.what;
    EXPECT_EQ(file->prmsSet, 0) << c.what;
    SCSISim::Detach(sim);
  }
}

// The sample has 1000 frames. A start of 5000 falls back to 0 and an end of 6000 to 1000, while a
// start of 100 is kept although the loop is dropped. The valid loop 100-900 ends at 901 because ID
// 1 has its end raised by one on receipt.
TEST_F(CSMDISamplerBadInputTest, LoopPointsPastTheLengthEndAsNoLoop) {
  struct Case {
    UInt32 start, end;
    SInt16 type;
    UInt32 keptStart, keptEnd;
  };
  for (const Case& c : {Case{5000, 6000, kLoopNone, 0, 1000}, Case{100, 6000, kLoopNone, 100, 1000},
                        Case{100, 900, kLoopForward, 100, 901}}) {
    const SCSIInterface address = Attach();
    SMDISimSample sample = RampSample(1000, 1);
    sample.loopStart = c.start;
    sample.loopEnd = c.end;
    // The header claims a forward loop, so kLoopNone in the first two cases can come only from the
    // points.
    sample.loopControl = 0;
    sim->Store(1, sample);
    MemoryFile file(1, 0);
    ASSERT_EQ(Driver(1, address)->ScsiRx(file.file, 1), 0);
    EXPECT_EQ(file->Loop().GetLoopType(), c.type) << c.start << "-" << c.end;
    EXPECT_EQ(file->Loop().GetLoopStart(), c.keptStart) << c.start << "-" << c.end;
    EXPECT_EQ(file->Loop().GetLoopEnd(), c.keptEnd) << c.start << "-" << c.end;
    SCSISim::Detach(sim);
  }
}

TEST_F(CSMDISamplerBadInputTest, LongNamesAndControlCharactersStayWithinTheirEntries) {
  const SCSIInterface address = Attach();
  // 255 is the longest name a one-byte length can announce, and with that byte it fills the
  // 256-byte buffer exactly.
  std::string name(255, 'L');
  name[3] = '\x07';
  sim->Store(1, RampSample(10, 1, 16, name));
  CAudioFilePrms prms;
  unsigned char read[256] = {};
  ASSERT_EQ(Driver(1, address)->GetSamplePrms(1, &prms, read), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read + 1), read[0]), name);
  // Room for two entries while one is asked for: the second, filled with 0xEE, shows any write
  // past the first.
  std::vector<unsigned char> names(2 * CSMDISampler::kNameEntryBytes, 0xEE);
  ASSERT_EQ(Driver(1, address)->ListOfSampleNames(names.data(), 1, 1), 0);
  EXPECT_EQ(names[0], 32);
  EXPECT_EQ(names[CSMDISampler::kNameEntryBytes], 0xEE);  // nothing written past the entry
}

TEST_F(CSMDISamplerBadInputTest, RequestsThatCannotBeMetAreRefusedBeforeAnyCommand) {
  const SCSIInterface address = Attach();
  struct Case {
    const char* what;
    float rate;
    UInt32 start, end;
  };
  for (const Case& c : {Case{"no rate", 0.0f, 0, 100}, Case{"a negative rate", -44100.0f, 0, 100},
                        Case{"an empty selection", 44100.0f, 50, 50}}) {
    MemoryFile file(1, 100, c.rate);
    CAudioSelection selection(0, c.start, c.end);
    EXPECT_EQ(Driver(1, address)->ScsiTx(file.file, &selection, 0, PName("M").data()), kResultBadValue) << c.what;
  }
  // All three cases share one sampler, so its trace covers them together. The check has to come
  // before DeleteSample, which does reach the sampler.
  EXPECT_TRUE(sim->Trace().empty());
  // A sample that is not there cannot be deleted.
  EXPECT_EQ(Driver(1, address)->DeleteSample(9), kSCSISamplerRejected);
}

// With the correction for known models off, all four IDs follow the user's offset. It is
// subtracted on receipt, 999 - 2 = 997, and added on sending, 997 + 2 = 999, so the sampler gets
// its own end back. The selection starts at 0 and covers the whole sample, so it does not shift
// the loop.
TEST_F(CSMDISamplerBadInputTest, TheUserOffsetCorrectsOtherSamplersBothWays) {
  CSampler::SetKnownSmplOffsetLoopsFlag(0);
  CSampler::SetUnknownSmplOffsetLoopsFlag(1);
  CSampler::SetUnknownSmplOffsetLoopsLen(2);
  for (SInt16 id : {0, 1, 2, 3}) {
    const SCSIInterface address = Attach();
    SMDISimSample sample = RampSample(2000, 1);
    sample.loopStart = 100;
    sample.loopEnd = 999;
    sample.loopControl = 0;
    sim->Store(1, sample);
    MemoryFile file(1, 0);
    ASSERT_EQ(Driver(id, address)->ScsiRx(file.file, 1), 0);
    EXPECT_EQ(file->Loop().GetLoopEnd(), 997u) << id;
    CAudioSelection selection(0, 0, 2000);
    ASSERT_EQ(Driver(id, address)->ScsiTx(file.file, &selection, 2, PName("O").data()), 0);
    EXPECT_EQ(sim->Sample(2)->loopEnd, 999u) << id;
    SCSISim::Detach(sim);
  }
}

}  // namespace
}  // namespace tph::test
