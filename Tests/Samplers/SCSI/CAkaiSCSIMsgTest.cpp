// The Akai messages over SCSI against the simulated Akai sampler: the mode switches around every exchange,
// replies in pieces, the waits for bytes that never come, sample data in pieces, the refusals without a
// command, the list blocks, and replies that do not fit or do not end (the sampler back in MIDI mode).
#include <gtest/gtest.h>

#include <cstring>

#include "Samplers/Drivers/AkaiTestSupport.h"
#include "Samplers/SCSI/CAkaiSCSIMsg.h"
#include "System/MacMemory.h"
#include "System/Ticks.h"

namespace tph::test {
namespace {

using Sim = SCSISimAkaiSampler;

class CAkaiSCSIMsgTest : public AkaiFixture {
protected:
  // Each call makes a new message object that lives only for that statement, so nothing can pass
  // from one exchange to the next except through the sampler.
  std::unique_ptr<CAkaiSCSIMsg> Message() { return std::make_unique<CAkaiSCSIMsg>(&address); }
  // Fills the places 0 to inCount - 1 with four-word samples named S0, S1 and so on, so a test can
  // tell from a name which place it came from.
  void StoreSamples(UInt32 inCount) {
    for (UInt32 i = 0; i < inCount; ++i) sim->Store(i, AkaiSimSample::Make("S" + std::to_string(i), RampWords(4)));
  }
};

TEST_F(CAkaiSCSIMsgTest, EveryExchangeRunsBetweenTheModeSwitches) {
  Attach();
  StoreSamples(3);
  UInt16 count = 0;
  EXPECT_EQ(Message()->SamplesInMemory(&count), 0);
  EXPECT_EQ(count, 3);
  // The trace reads mode on, send, enquiry, receive, mode off. Sample data below needs the mode 1,
  // 1 and, after the reply, an enquiry and receive of its own.
  EXPECT_EQ(Commands(), "M10 S E R M0 ");
  // Without this the next trace would begin with the commands of the first exchange.
  sim->ClearTrace();
  std::vector<SInt16> words(4);
  EXPECT_EQ(Message()->SMGetSampleData(1, 0, 4, words.data()), 0);
  EXPECT_EQ(words, RampWords(4));
  EXPECT_EQ(Commands(), "M11 S E R Ed Rd M0 ");
  EXPECT_EQ(sim->Mode(), (std::pair<UInt8, UInt8>{0, 0}));
}

TEST_F(CAkaiSCSIMsgTest, AReplyInThreePiecesIsJoinedUntilItsF7) {
  Attach();
  StoreSamples(300);
  sim->SetPieceSize(6);  // the 17-byte misc reply: 6, 6 and 5 bytes
  UInt16 count = 0;
  EXPECT_EQ(Message()->SamplesInMemory(&count), 0);
  EXPECT_EQ(count, 300);
  // Each piece costs one enquiry and one receive, while the request is sent once and the mode
  // switched once around all of them.
  EXPECT_EQ(Commands(), "M10 S E R E R E R M0 ");
}

TEST_F(CAkaiSCSIMsgTest, BytesThatNeverComeEndTheReadInTime) {
  Attach();
  StoreSamples(1);
  sim->ScriptNext(0x33, {});  // no reply at all
  UInt32 start = TickCount();
  // The value 7 shows that the call itself writes 0 on failure and does not leave the caller's
  // number standing.
  UInt16 count = 7;
  EXPECT_EQ(Message()->SamplesInMemory(&count), -10200);
  EXPECT_EQ(count, 0);
  // 300 ticks are about five seconds. The upper bound gives the wait some slack but still catches
  // a second full wait.
  EXPECT_GE(TickCount() - start, 300u);
  EXPECT_LT(TickCount() - start, 320u);
  // Giving up must still switch the sampler back, or it would stay in SCSI mode.
  EXPECT_TRUE(EveryExchangeBetweenModes());

  // The request is answered, its words never: the sample-data read gives up after 600 ticks.
  sim->ScriptNext(0x0C, {Sim::Message(0x16, {0})});
  std::vector<SInt16> words(4);
  start = TickCount();
  EXPECT_EQ(Message()->SMGetSampleData(0, 0, 4, words.data()), -10200);
  EXPECT_GE(TickCount() - start, 600u);
  EXPECT_LT(TickCount() - start, 650u);
  EXPECT_TRUE(EveryExchangeBetweenModes());
}

TEST_F(CAkaiSCSIMsgTest, SampleDataInTwoPiecesFillsTheWordsInOrder) {
  Attach();
  sim->Store(0, AkaiSimSample::Make("TWO", RampWords(200)));
  sim->SetDataPieceSize(200);  // 100 words a piece
  std::vector<SInt16> words(200);
  EXPECT_EQ(Message()->SMGetSampleData(0, 0, 200, words.data()), 0);
  EXPECT_EQ(words, RampWords(200));
  // The second piece is fetched by another enquiry and receive without a new request, and its
  // words must go behind the first hundred.
  EXPECT_EQ(Commands(), "M11 S E R Ed Rd Ed Rd M0 ");
}

TEST_F(CAkaiSCSIMsgTest, MiscItemsAndDirectionsOutsideTheirRangesSendNothing) {
  Attach();
  unsigned char data[16] = {};
  // The first argument is the item and the last the direction, where 1 sends and 2 reads. Item 8
  // and direction 3 lie just outside the ranges.
  EXPECT_EQ(Message()->SMMiscData(8, 9, data, 2), kAkaiBadMiscItem);
  EXPECT_EQ(Message()->SMMiscData(2, 9, data, 3), kAkaiBadMiscItem);
  EXPECT_EQ(Message()->SMFXData(0x27, 0, 0, 0, 0, data, 0), kAkaiBadMiscItem);
  // An empty trace means that not even the mode switch went out, so the arguments are checked
  // before the exchange starts.
  EXPECT_TRUE(sim->Trace().empty());
  // Item 7 is asked, and its answer refused by the unpacker.
  EXPECT_EQ(Message()->SMMiscData(7, 1, data, 2), kAkaiBadMiscItem);
  // A value sent is kept by the sampler.
  const unsigned char value[2] = {0x34, 0x12};
  std::memcpy(data, value, 2);
  EXPECT_EQ(Message()->SMMiscData(2, 40, data, 1), 0);
  // Clears the buffer, so the value read next can only have come from the sampler.
  std::memset(data, 0, sizeof data);
  UInt32 length = 0;
  EXPECT_EQ(Message()->SMMiscData(2, 40, data, 2, &length), 0);
  EXPECT_EQ(length, 2u);
  UInt16 read = 0;
  // The bytes travel low first, 34 12, and are copied into a 16-bit number in the host's own
  // order, so the expected 0x1234 presumes a little-endian host.
  std::memcpy(&read, data, 2);
  EXPECT_EQ(read, 0x1234);
  EXPECT_TRUE(EveryExchangeBetweenModes());
}

TEST_F(CAkaiSCSIMsgTest, TheGenericExchangeOfRequestsAndCommands) {
  Attach();
  std::vector<unsigned char> data(CAkaiSCSIMsg::kMessageSpace, 0);
  // Data that would not fit the message buffer as nibbles, and codes outside the groups: no command.
  EXPECT_EQ(Message()->SMFXData(0x34, 2, 41, 0, 600, data.data(), 1), kResultBadValue);
  // The length would fit here; it is the code 0x35 that is refused.
  EXPECT_EQ(Message()->SMFXData(0x35, 2, 41, 0, 2, data.data(), 1), kResultBadValue);
  EXPECT_TRUE(sim->Trace().empty());
  // The misc command and request through it.
  data[0] = 0x78;
  data[1] = 0x56;
  // 0x34 with direction 1 sends the two bytes to item 2, index 41, and 0x33 with direction 2 asks
  // for the same place, so the second call must return what the first stored.
  EXPECT_EQ(Message()->SMFXData(0x34, 2, 41, 0, 2, data.data(), 1), 0);
  std::fill(data.begin(), data.end(), 0);
  EXPECT_EQ(Message()->SMFXData(0x33, 2, 41, 0, 2, data.data(), 2), 0);
  UInt16 value = 0;
  std::memcpy(&value, data.data(), 2);
  EXPECT_EQ(value, 0x5678);
  // A request the sampler does not serve: its error.
  EXPECT_EQ(Message()->SMFXData(0x27, 0, 0, 0, 0, data.data(), 2), -10502);
  EXPECT_TRUE(EveryExchangeBetweenModes());
}

TEST_F(CAkaiSCSIMsgTest, TheListBlocksHaveTheirSizes) {
  Attach();
  StoreSamples(5);
  UInt16 count = 0;
  Handle block = Message()->ListOfSampleNames(&count);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(count, 5);
  // The block is sized by the count, 24 bytes a name plus 100, although a name takes only 12.
  EXPECT_EQ(GetHandleSize(block), 5 * 24 + 100);
  // Names start two bytes into the block, each 12 bytes long, padded with spaces and without a
  // closing zero, so the length has to be given when reading one.
  EXPECT_EQ(std::string(*block + 2, 12), "S0          ");
  EXPECT_EQ(std::string(*block + 2 + 4 * 12, 12), "S4          ");
  // The caller owns the returned block and has to dispose of it.
  DisposeHandle(block);
  block = Message()->ListOfSampleNames2(&count);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(count, 5);
  // This form has a fixed size whatever the count: 2 bytes and 512 names of 12.
  EXPECT_EQ(GetHandleSize(block), 6146);
  DisposeHandle(block);
  sim->SetPrograms({"PIANO", "BASS"});
  block = Message()->ListOfProgramNames(&count);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(GetHandleSize(block), 2 * 24 + 100);
  EXPECT_EQ(std::string(*block + 14, 12), "BASS        ");
  DisposeHandle(block);
  EXPECT_TRUE(EveryExchangeBetweenModes());
}

TEST_F(CAkaiSCSIMsgTest, SampleCountsAtTheEdges) {
  // The counts are none, exactly the limit, one more and well beyond. Only the last two may report
  // that names were dropped, and none at all gives a null block.
  for (UInt32 samples : {0u, 512u, 513u, 600u}) {
    Attach();
    StoreSamples(samples);
    const UInt16 kept = UInt16(std::min<UInt32>(samples, 512));
    ::testing::internal::CaptureStderr();
    UInt16 count = 99;
    Handle block = Message()->ListOfSampleNames2(&count);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, kept) << samples;
    EXPECT_EQ(block == nullptr, samples == 0) << samples;
    if (block != nullptr) {
      // With 512 names kept the last is S511 at 2 + 511 x 12, so this also shows that the first
      // names are the ones kept.
      EXPECT_EQ(std::string(*block + 2 + (kept - 1) * 12, 12).substr(0, 4), "S" + std::to_string(kept - 1)) << samples;
      DisposeHandle(block);
    }
    EXPECT_EQ(said.find("the first 512 kept") != std::string::npos, samples > 512) << said;
    ::testing::internal::CaptureStderr();
    block = Message()->ListOfSampleNames(&count);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, kept) << samples;
    if (block != nullptr) DisposeHandle(block);
    EXPECT_TRUE(EveryExchangeBetweenModes()) << samples;
    // Removes this turn's sampler, so the next one starts without its samples.
    SCSISim::Detach(sim);
  }
  // A count of 65535 for a list that carries two names: the block is sized for the count, the list read.
  Attach();
  StoreSamples(2);
  // Only the reported count changes; the sampler still holds two samples, so the 2 expected below
  // has to come from the list itself.
  sim->SetMisc(2, 9, {0xFF, 0xFF});
  UInt16 count = 0;
  Handle block = Message()->ListOfSampleNames(&count);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(count, 2);
  DisposeHandle(block);
}

TEST_F(CAkaiSCSIMsgTest, RepliesThatDoNotFitOrDoNotEnd) {
  Attach();
  StoreSamples(2);
  struct Case {
    const char* what;
    std::vector<UInt8> reply;
    SInt16 expected;
  };
  std::vector<UInt8> huge = Sim::Message(0x34, std::vector<UInt8>(100 * 1024, 0));
  std::vector<UInt8> cut = Sim::Message(0x34, {9, 0, 2, 0, 0, 2, 0, 1, 0, 0, 0});
  // Takes off the closing F7, so the reader keeps waiting for more and ends with the same -10200
  // as when no reply comes.
  cut.pop_back();
  // The codes tell the failures apart. A well-formed reply of the wrong length or kind is an
  // unexpected reply, while a 0x16 reply carries a status: 0 was accepted in the timing test, and
  // 5 here becomes -10504.
  const Case cases[] = {
      {"100 KB", huge, kAkaiUnexpectedReply},
      {"cut before F7", cut, -10200},
      {"another length", Sim::Message(0x34, {9, 0, 2, 0, 0, 3, 0, 1, 0, 0, 0, 0, 0}), kAkaiUnexpectedReply},
      {"another reply", Sim::Message(0x16, {5}), -10504},
      {"unknown reply", Sim::Message(0x55, {}), kAkaiUnexpectedReply},
  };
  for (const Case& c : cases) {
    sim->ClearTrace();
    // Replaces only the reply to the next 0x33 request, so the exchange after it gets the
    // sampler's true answer.
    sim->ScriptNext(0x33, {c.reply});
    UInt16 count = 7;
    EXPECT_EQ(Message()->SamplesInMemory(&count), c.expected) << c.what;
    EXPECT_EQ(count, 0) << c.what;
    EXPECT_TRUE(EveryExchangeBetweenModes()) << c.what;
    // The next exchange works.
    EXPECT_EQ(Message()->SamplesInMemory(&count), 0) << c.what;
    // The right count shows that nothing left over from the bad reply was taken for part of the
    // new one.
    EXPECT_EQ(count, 2) << c.what;
  }
}

TEST_F(CAkaiSCSIMsgTest, ASamplerLeftInSCSIModeServesTheNextExchange) {
  Attach();
  StoreSamples(4);
  // Leaves SCSI mode on with no exchange running. The next exchange must work from that state and
  // still end in mode 0, 0.
  ASSERT_TRUE(Message()->SetSCSIMIDIMode(1, 0));
  UInt16 count = 0;
  EXPECT_EQ(Message()->SamplesInMemory(&count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(sim->Mode(), (std::pair<UInt8, UInt8>{0, 0}));
}

TEST_F(CAkaiSCSIMsgTest, FaultsOfTheTargetEndTheExchangeInMIDIMode) {
  struct Case {
    const char* what;
    SCSISimFault fault;
    int opcode;
  };
  // The opcode picks the command that fails: 0x0C is the send, 0x0D the enquiry and 0x0E the
  // receive. The mode switches themselves go through, so the way back to MIDI mode stays open.
  const Case cases[] = {
      {"check condition on receive", SCSISimFault::CheckCondition(0x04, 0x44, 0x00), 0x0E},
      {"time-out on receive", SCSISimFault::Timeout(), 0x0E},
      {"short receive", SCSISimFault::ShortTransfer(3), 0x0E},
      {"check condition on send", SCSISimFault::CheckCondition(0x04, 0x44, 0x00), 0x0C},
      {"short send", SCSISimFault::ShortTransfer(3), 0x0C},
      {"enquiry fails", SCSISimFault::TransportError(), 0x0D},
  };
  for (const Case& c : cases) {
    Attach();
    sim->Store(0, AkaiSimSample::Make("F", RampWords(100)));
    // The fault strikes once, at the first command with this opcode after the call.
    sim->FailNext(c.fault, 1, c.opcode);
    ::testing::internal::CaptureStderr();
    std::vector<SInt16> words(100, 7);
    const SInt16 result = Message()->SMGetSampleData(0, 0, 100, words.data());
    ::testing::internal::GetCapturedStderr();
    // Only failure is asked for, not a particular code, since the kinds of fault differ; what must
    // hold for each is the return to MIDI mode.
    EXPECT_NE(result, 0) << c.what;
    EXPECT_TRUE(EveryExchangeBetweenModes()) << c.what;
    SCSISim::Detach(sim);
  }
}

}  // namespace
}  // namespace tph::test
