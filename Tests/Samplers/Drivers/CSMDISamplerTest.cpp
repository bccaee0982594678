// The SMDI driver against the simulated SMDI sampler: the probe of each model, the list of names, the
// header's parameters, the packet negotiation and numbering, the answers of the exchange (WAIT, reject,
// abort, others), the widths received, the refusals before any command, and cancelling.
#include <gtest/gtest.h>

#include "Core/EditModel/CAudioMidiPrms.h"
#include "Samplers/Drivers/SMDITestSupport.h"
#include "Samplers/SCSI/CSMDIMessage.h"

namespace tph::test {
namespace {

using Sim = SCSISimSMDISampler;

class CSMDISamplerTest : public SMDIFixture {};

// IDs 0, 1 and 3 each send Master Identify once; ID 2 is judged without it. That is why the
// not-ready case uses ID 2: its refusal cannot come from a wrong identify answer, only from the
// unit never becoming ready.
TEST_F(CSMDISamplerTest, TheProbeAsksMasterIdentifyOfEveryModelButID2) {
  for (SInt16 id : {0, 1, 2, 3}) {
    const SCSIInterface address = Attach();
    EXPECT_TRUE(Driver(id, address)->IsSamplerThere()) << id;
    EXPECT_EQ(SentWithID(0x0001).size(), id == 2 ? 0u : 1u) << id;
    SCSISim::Detach(sim);
  }
  // A device that answers Master Identify with another message is no SMDI sampler.
  const SCSIInterface address = Attach();
  // Replaces the reply to the next message 0x0001 only.
  sim->ScriptNext(0x0001, {Sim::Message(0x0002, 0)});
  EXPECT_FALSE(Driver(0, address)->IsSamplerThere());
  sim->SetReady(false);
  ::testing::internal::CaptureStderr();  // the sense of every TEST UNIT READY while it waits
  EXPECT_FALSE(Driver(2, address)->IsSamplerThere());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Not Ready"), std::string::npos);
}

// Asks for numbers 10 to 12, of which 11 is not stored. A missing sample does not end the listing:
// its entry reads " empty" and the next name still lands in its own place. The 40-character name
// is cut to 32.
TEST_F(CSMDISamplerTest, ListOfSampleNamesCutsNamesAndMarksMissingSamples) {
  for (SInt16 id : {0, 1}) {
    const SCSIInterface address = Attach();
    sim->Store(10, RampSample(4, 1, 16, "SHORT"));
    sim->Store(12, RampSample(4, 1, 16, std::string(40, 'N')));
    std::vector<unsigned char> names(3 * CSMDISampler::kNameEntryBytes, 0xEE);
    EXPECT_EQ(Driver(id, address)->ListOfSampleNames(names.data(), 10, 3), 0);
    // An entry is a length byte followed by the characters, at a fixed stride of kNameEntryBytes.
    auto entry = [&](int i) {
      const unsigned char* e = &names[size_t(i) * CSMDISampler::kNameEntryBytes];
      return std::string(reinterpret_cast<const char*>(e + 1), e[0]);
    };
    EXPECT_EQ(entry(0), "SHORT");
    EXPECT_EQ(entry(1), " empty");
    EXPECT_EQ(entry(2), std::string(32, 'N'));
    // rfind with position 0 yields 0 only if the text starts with the phrase, so whatever follows
    // the total is left open.
    EXPECT_EQ(progress->lastBegun.rfind("Reading the sampler's sample names / Packets: / 3", 0), 0u) << progress->lastBegun;
    // ID 0 ends the listing with End Of Procedure, answered by ACK.
    EXPECT_EQ(SentWithID(0x0104).size(), id == 0 ? 1u : 0u) << id;
    SCSISim::Detach(sim);
  }
}

TEST_F(CSMDISamplerTest, ARejectedHeaderRequestIsNoSuchSample) {
  const SCSIInterface address = Attach();
  std::vector<unsigned char> header(CSMDIMessage::kBufferLength);
  EXPECT_EQ(Driver(1, address)->GetASampleHeader(header.data(), 5, false), kSCSISamplerNoSuchSample);
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  EXPECT_EQ(Driver(1, address)->GetSamplePrms(5, &prms, name), kSCSISamplerNoSuchSample);
}

// 8192 is the first number refused. Everything else in the three calls is valid, so the number
// alone can cause the code, and the empty trace shows that it is checked before the sampler is
// contacted at all.
TEST_F(CSMDISamplerTest, SampleNumbersAbove8191AreRefusedBeforeAnyCommand) {
  const SCSIInterface address = Attach();
  auto driver = Driver(1, address);
  MemoryFile file(1, 10);
  CAudioSelection selection(0, 0, 10);
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  EXPECT_EQ(driver->ScsiTx(file.file, &selection, 8192, PName("X").data()), kSMDISampleNumberTooHigh);
  EXPECT_EQ(driver->ScsiRx(file.file, 8192), kSMDISampleNumberTooHigh);
  EXPECT_EQ(driver->GetSamplePrms(8192, &prms, name), kSMDISampleNumberTooHigh);
  EXPECT_TRUE(sim->Trace().empty());
}

// A period in whole nanoseconds cannot express 44100 Hz exactly. 1e9 / 44100 is 22675.7, cut to
// 22675 in the header, and 1e9 / 22675 is about 44101.4. The driver must still report exactly
// 44100 on the way in, or the rate would drift with every round trip.
TEST_F(CSMDISamplerTest, ThePeriodBecomesTheRateAndBack) {
  const SCSIInterface address = Attach();
  SMDISimSample sample = RampSample(100, 1);
  sample.periodNs = 22675;
  sample.pitch = 72;
  sim->Store(3, sample);
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  ASSERT_EQ(Driver(1, address)->GetSamplePrms(3, &prms, name), 0);
  EXPECT_EQ(prms.GetSamplingFreq(), 44100.0f);
  EXPECT_EQ(prms.GetNumOfFrames(), 100u);
  EXPECT_EQ(prms.GetNumOfChannels(), 1);
  CAudioMidiPrms midi;
  prms.GetAudioMidiPrms(&midi);
  EXPECT_EQ(midi.GetBaseNote(), 72);

  CAudioLoop loop(0, 99, kLoopNone);
  std::vector<unsigned char> header(CSMDIMessage::kBufferLength);
  UInt32 length = 0;
  ASSERT_EQ(Driver(1, address)->BuildSampleHeader(0, 100, PName("A").data(), 1, &loop, 44100.0f, 60, header.data(),
                                                  &length),
            0);
  EXPECT_EQ(CSMDIMessage::GetBytes(&header[16], 3), 22675u);
  // 0x7F is the loop control for no loop, as kLoopNone asks.
  EXPECT_EQ(header[31], 0x7F);
  // No rate, no period: refused.
  EXPECT_EQ(Driver(1, address)->BuildSampleHeader(0, 100, PName("A").data(), 1, &loop, 0.0f, 60, header.data(), &length),
            kResultBadValue);
}

// Only one field is wrong in each pass. A period of 0 has no rate and 0 channels give no frame to
// fill, so both the parameter query and the receive must refuse, the latter before it touches the
// file's parameters.
TEST_F(CSMDISamplerTest, AHeaderWithoutAPeriodOrChannelsIsRefused) {
  const SCSIInterface address = Attach();
  for (auto [period, channels] : {std::pair<UInt32, UInt8>{0, 1}, {22675, 0}}) {
    SMDISimSample sample = RampSample(10, 1);
    sample.periodNs = period;
    sample.channels = channels;
    sim->Store(4, sample);
    CAudioFilePrms prms;
    unsigned char name[256] = {};
    EXPECT_EQ(Driver(1, address)->GetSamplePrms(4, &prms, name), kSMDIBadAnswer);
    MemoryFile file(1, 0);
    EXPECT_EQ(Driver(1, address)->ScsiRx(file.file, 4), kSMDIBadAnswer);
    EXPECT_EQ(file->prmsSet, 0);
  }
}

TEST_F(CSMDISamplerTest, TheLoopEndIsCorrectedForTheKnownModels) {
  struct Case {
    SInt16 id;
    UInt32 receivedEnd;
  };
  // IDs 1 and 2 have the end raised by one on receipt, 999 to 1000, and lowered again on sending;
  // IDs 0 and 3 pass it through. Both directions must change together, or a loop would grow or
  // shrink each time a sample went back and forth.
  for (const Case& c : {Case{0, 999}, Case{1, 1000}, Case{2, 1000}, Case{3, 999}}) {
    const SCSIInterface address = Attach();
    SMDISimSample sample = RampSample(2000, 1);
    sample.loopStart = 100;
    sample.loopEnd = 999;
    sample.loopControl = 0;
    sim->Store(1, sample);
    MemoryFile file(1, 0);
    ASSERT_EQ(Driver(c.id, address)->ScsiRx(file.file, 1), 0) << c.id;
    EXPECT_EQ(file->Loop().GetLoopType(), kLoopForward);
    EXPECT_EQ(file->Loop().GetLoopEnd(), c.receivedEnd) << c.id;
    // Sent back, the sampler finds its own end again.
    CAudioSelection selection(0, 0, 2000);
    ASSERT_EQ(Driver(c.id, address)->ScsiTx(file.file, &selection, 2, PName("BACK").data()), 0) << c.id;
    ASSERT_TRUE(sim->Sample(2).has_value());
    EXPECT_EQ(sim->Sample(2)->loopEnd, 999u) << c.id;
    EXPECT_EQ(sim->Sample(2)->loopControl, 0);
    SCSISim::Detach(sim);
  }
}

// The loop 100-900 reaches past both ends of the selection 200-700. It is dropped rather than
// trimmed, and the points sent span the 500 frames with the last frame as the end, 499. The name
// arrives padded with spaces.
TEST_F(CSMDISamplerTest, ALoopOutsideTheSelectionIsSentAsNoLoop) {
  const SCSIInterface address = Attach();
  MemoryFile file(1, 1000);
  file->SetLoop(100, 900, kLoopForward);
  CAudioSelection selection(0, 200, 700);
  ASSERT_EQ(Driver(3, address)->ScsiTx(file.file, &selection, 0, PName("PART").data()), 0);
  const auto sent = sim->Sample(0);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->loopControl, 0x7F);
  EXPECT_EQ(sent->loopStart, 0u);
  EXPECT_EQ(sent->loopEnd, 499u);
  EXPECT_EQ(sent->frames, 500u);
  EXPECT_EQ(sent->name, "PART            ");
}

TEST_F(CSMDISamplerTest, ThePacketLengthIsNegotiated) {
  ASSERT_EQ(CSMDISampler::SetNegSMDIBufferLength(4096), 0);
  // The limits are 1 and 16384; a refused value leaves the earlier 4096 in force.
  EXPECT_EQ(CSMDISampler::SetNegSMDIBufferLength(0), kResultBadValue);
  EXPECT_EQ(CSMDISampler::SetNegSMDIBufferLength(16385), kResultBadValue);
  EXPECT_EQ(CSMDISampler::GetNegSMDIBufferLength(), 4096u);
  struct Case {
    SInt16 id;
    UInt32 acknowledged;
    UInt32 used;
  };
  // ID 1 takes the smaller of the two lengths, so an answer of 1000 wins over 4096 but 32768 does
  // not raise it. ID 0 keeps its own 4096 whatever the sampler acknowledges.
  for (const Case& c : {Case{1, 32768, 4096}, Case{1, 1000, 1000}, Case{0, 1000, 4096}, Case{0, 32768, 4096}}) {
    const SCSIInterface address = Attach({.ackPacketLength = c.acknowledged});
    MemoryFile file(1, 3000);
    CAudioSelection selection(0, 0, 3000);
    auto driver = Driver(c.id, address);
    ASSERT_EQ(driver->ScsiTx(file.file, &selection, 0, PName("N").data()), 0);
    EXPECT_EQ(driver->GetNegotiatedLength(), c.used) << c.id << " " << c.acknowledged;
    const auto packets = SentWithID(0x0110);
    ASSERT_FALSE(packets.empty());
    // 14 bytes come before the data: the 11-byte message header and a 3-byte packet number. The
    // 3000 mono frames make 6000 bytes, more than either length, so the first packet is a full
    // one.
    EXPECT_EQ(packets.front().size(), 14 + std::min<size_t>(c.used, 6000));
    SCSISim::Detach(sim);
  }
  // A receive asks for 16384.
  const SCSIInterface address = Attach();
  sim->Store(1, RampSample(100, 1));
  MemoryFile file(1, 0);
  ASSERT_EQ(Driver(1, address)->ScsiRx(file.file, 1), 0);
  const auto begin = SentWithID(0x0122);
  ASSERT_EQ(begin.size(), 1u);
  // The 4096 set above governs sends only; a receive does not use it.
  EXPECT_EQ(CSMDIMessage::GetBytes(&begin[0][14], 3), 16384u);
}

// A stereo 16-bit frame is 4 bytes, so 4096 bytes hold exactly 1024 frames. 1024 must not cause a
// request for an empty second packet, and 1025 needs one for its last 4 bytes.
TEST_F(CSMDISamplerTest, AReceiveTakesAsManyPacketsAsTheBytesNeed) {
  struct Case {
    UInt32 frames;
    size_t packets;
  };
  for (const Case& c : {Case{1000, 1}, Case{1024, 1}, Case{1025, 2}}) {
    const SCSIInterface address = Attach({.maxPacket = 4096});
    sim->Store(1, RampSample(c.frames, 2));
    MemoryFile file(2, 0);
    ASSERT_EQ(Driver(1, address)->ScsiRx(file.file, 1), 0);
    EXPECT_EQ(SentWithID(0x0103).size(), c.packets) << c.frames;
    EXPECT_EQ(file->GetNumOfFrames(), c.frames);
    SCSISim::Detach(sim);
  }
}

TEST_F(CSMDISamplerTest, ModelsNumberAndReadPacketsTheirWay) {
  for (SInt16 id : {0, 1, 2}) {
    const SCSIInterface address = Attach({.maxPacket = 1000});
    sim->Store(1, RampSample(1200, 1));  // 2400 bytes: packets of 1000, 1000, 400
    MemoryFile file(1, 0);
    ASSERT_EQ(Driver(id, address)->ScsiRx(file.file, 1), 0) << id;
    std::vector<UInt32> numbers;
    for (const auto& m : SentWithID(0x0103)) numbers.push_back(UInt32(CSMDIMessage::GetBytes(&m[11], 3)));
    // ID 2 counts packets in steps of two; the others count in ones.
    EXPECT_EQ(numbers, (id == 2 ? std::vector<UInt32>{0, 2, 4} : std::vector<UInt32>{0, 1, 2})) << id;
    const auto receives = ReceiveLengths();
    if (id == 0) {
      // Header request: 11 then the header; Begin Transfer: 11, 17; then one RECEIVE per packet.
      EXPECT_EQ(std::vector<UInt32>(receives.end() - 3, receives.end()), (std::vector<UInt32>{1014, 1014, 1014}));
    } else {
      // These models first read the 11-byte header to learn the length and then the message in
      // full, so the last packet takes 11 + 3 + 400 = 414 bytes. ID 0 has no such look ahead and
      // asks for the full 1014 even when only 400 data bytes are left.
      EXPECT_EQ(std::vector<UInt32>(receives.end() - 6, receives.end()),
                (std::vector<UInt32>{11, 1014, 11, 1014, 11, 414}));
    }
    SCSISim::Detach(sim);
  }
}

// Only ID 1 sends the delete message 0x0124 first; ID 3 writes over the old sample. Either way
// number 7 ends with the 50 new frames, not the 10 old ones.
TEST_F(CSMDISamplerTest, ID1DeletesAnExistingSampleBeforeSending) {
  for (SInt16 id : {1, 3}) {
    const SCSIInterface address = Attach();
    sim->Store(7, RampSample(10, 1));
    MemoryFile file(1, 50);
    CAudioSelection selection(0, 0, 50);
    ASSERT_EQ(Driver(id, address)->ScsiTx(file.file, &selection, 7, PName("NEW").data()), 0);
    EXPECT_EQ(SentWithID(0x0124).size(), id == 1 ? 1u : 0u);
    EXPECT_EQ(sim->Sample(7)->frames, 50u);
    SCSISim::Detach(sim);
  }
}

TEST_F(CSMDISamplerTest, AWaitIsAnsweredSixtyTicksLater) {
  const SCSIInterface address = Attach({.waitAnswers = 1});
  std::vector<unsigned char> header(CSMDIMessage::kBufferLength);
  sim->Store(2, RampSample(10, 1));
  const UInt32 before = TickCount();
  EXPECT_EQ(Driver(1, address)->GetASampleHeader(header.data(), 2, false), 0);
  // Equality is possible because the clock is manual: one WAIT costs exactly 60 ticks.
  EXPECT_EQ(TickCount() - before, 60u);
  // The buffer must end up with the header itself, not the WAIT that came before it.
  EXPECT_EQ(CSMDIMessage::CheckMessage(header.data()), kSMDISampleHeader);

  // One that says WAIT for ever did not become ready in time.
  sim->SetWaitAnswers(1000);
  EXPECT_EQ(Driver(1, address)->GetASampleHeader(header.data(), 2, false), kSCSISamplerNotThere);
}

// Each case replaces the reply to the first packet request. When the sampler itself rejects or
// aborts, it already knows the transfer is over and gets no ABORT. After any other unusable answer
// it still believes the transfer is running, so the driver has to send one ABORT.
TEST_F(CSMDISamplerTest, TheAnswersOfTheDataPhaseEndTheReceive) {
  struct Case {
    std::vector<UInt8> answer;
    SInt16 result;
    bool aborted;
  };
  // Announced lengths include the 3-byte packet number. The largest that fits is 3 + 16384 =
  // 16387, so 16388 is one too many. 203 promises 200 data bytes when fewer arrive, and 103
  // carries only 100 of the 1000 bytes that 500 mono frames need.
  const Case cases[] = {
      {Sim::Message(0x0002, 0, {0, 2, 0, 0}), kSCSISamplerRejected, false},
      {Sim::Message(0x0105, 0), kSMDIAborted, false},
      {Sim::Message(0x0100, 0), kSMDIBadAnswer, true},
      {Sim::Message(0x0121, 0, std::vector<UInt8>(42, 0)), kSMDIBadAnswer, true},  // another ID mid-transfer
      {Sim::LyingMessage(0x0110, 0, 16388), kSMDIBadAnswer, true},  // more than the buffer holds
      {Sim::LyingMessage(0x0110, 0, 203, std::vector<UInt8>(100, 0)), kSMDIBadAnswer, true},  // announced, not sent
      {Sim::Message(0x0110, 0, std::vector<UInt8>(103, 0)), kSMDIBadAnswer, true},  // fewer bytes than owed
  };
  for (const Case& c : cases) {
    const SCSIInterface address = Attach();
    sim->Store(1, RampSample(500, 1));
    sim->ScriptNext(0x0103, {c.answer});
    MemoryFile file(1, 0);
    EXPECT_EQ(Driver(1, address)->ScsiRx(file.file, 1), c.result);
    EXPECT_EQ(file->prmsSet, 0);
    EXPECT_EQ(SentWithID(0x0105).size(), c.aborted ? 1u : 0u) << c.result;
    SCSISim::Detach(sim);
  }
}

// Nothing has begun after a wrong message or a length of 0, so both give kSMDINotStarted. The last
// answer does start a transfer, but with 0x4001 = 16385 bytes, one over the limit, and so gives
// kSMDIBadAnswer. A send copes with a larger acknowledged length because it may use less.
TEST_F(CSMDISamplerTest, TheStartOfATransferMustBeTheExpectedAnswer) {
  const SCSIInterface address = Attach();
  sim->Store(1, RampSample(500, 1));
  sim->ScriptNext(0x0122, {Sim::Message(0x0103, 0, {0, 0, 0})});
  MemoryFile file(1, 0);
  EXPECT_EQ(Driver(1, address)->ScsiRx(file.file, 1), kSMDINotStarted);
  // An acknowledged length of 0 cannot carry a word; one above 16384 does not fit the buffers.
  sim->ScriptNext(0x0122, {Sim::Message(0x0122, 1, {0, 0, 1, 0, 0, 0})});
  EXPECT_EQ(Driver(1, address)->ScsiRx(file.file, 1), kSMDINotStarted);
  sim->ScriptNext(0x0122, {Sim::Message(0x0122, 1, {0, 0, 1, 0, 0x40, 1})});
  EXPECT_EQ(Driver(1, address)->ScsiRx(file.file, 1), kSMDIBadAnswer);
  EXPECT_EQ(file->prmsSet, 0);
}

TEST_F(CSMDISamplerTest, WordsOfOneToFourBytesAreReceived) {
  struct Case {
    UInt8 bits;
    SInt16 result;
  };
  for (const Case& c : {Case{8, 0}, Case{12, 0}, Case{16, 0}, Case{24, 0}, Case{32, 0}, Case{0, kSMDIBadSampleWidth},
                        Case{33, kSMDIBadSampleWidth}}) {
    // Frames here are 2, 4, 6 or 8 bytes long. 999 is odd, so at every width a frame straddles the
    // packet boundary and has to be joined again.
    const SCSIInterface address = Attach({.maxPacket = 999});
    // The ramp is built with a legal width and the header field overwritten afterwards, so widths
    // 0 and 33 are wrong in the header alone.
    SMDISimSample sample = RampSample(700, 2, UInt8(std::clamp<int>(c.bits, 1, 32)));
    sample.bits = c.bits;
    sim->Store(1, sample);
    MemoryFile file(2, 0);
    ASSERT_EQ(Driver(1, address)->ScsiRx(file.file, 1), c.result) << int(c.bits);
    if (c.result == 0) {
      // A word of n bits is full scale at 2^(n-1), so 12 bits, carried in two bytes, scale by
      // 2^-11. The product is formed in double and rounded to float once, which matters for 32-bit
      // words.
      const double scale = std::ldexp(1.0, -(c.bits - 1));
      for (UInt32 f = 0; f < 700; ++f)
        for (UInt32 ch = 0; ch < 2; ++ch)
          ASSERT_EQ(file->samples[ch][f], float(sample.words[f * 2 + ch] * scale)) << int(c.bits) << " " << f;
    }
    SCSISim::Detach(sim);
  }
}

// TxSample takes its mode literally and refuses what the file cannot supply. ScsiTx works the mode
// out from the file first, so channel code 2 on a mono file is no error.
TEST_F(CSMDISamplerTest, ModeThreeNeedsTwoChannels) {
  const SCSIInterface address = Attach();
  MemoryFile file(1, 100);
  EXPECT_EQ(Driver(1, address)->TxSample(file.file, 0, 100, 3, 0), kSMDINotTwoChannels);
  // A mono file sends one channel whatever the selection's code.
  CAudioSelection selection(2, 0, 100);
  ASSERT_EQ(Driver(1, address)->ScsiTx(file.file, &selection, 0, PName("M").data()), 0);
  EXPECT_EQ(sim->Sample(0)->channels, 1);
}

// The header holds a period, and a rate of 0 has none, so the send has to stop before the first
// command.
TEST_F(CSMDISamplerTest, ASendAtNoRateIsRefusedBeforeAnyCommand) {
  const SCSIInterface address = Attach();
  MemoryFile file(1, 100, 0.0f);
  CAudioSelection selection(0, 0, 100);
  EXPECT_EQ(Driver(1, address)->ScsiTx(file.file, &selection, 0, PName("M").data()), kResultBadValue);
  EXPECT_TRUE(sim->Trace().empty());
}

// A packet of 100 bytes holds 50 frames, so 1000 frames take 20 packets. The press at a count of 2
// is acted on once three packets are in, which leaves 150 frames in the file.
TEST_F(CSMDISamplerTest, ACancelSendsAbort) {
  const SCSIInterface address = Attach({.maxPacket = 100});
  sim->Store(1, RampSample(1000, 1));
  progress->pressed = [](SInt32 inDone) { return inDone >= 2; };
  MemoryFile file(1, 0);
  EXPECT_EQ(Driver(1, address)->ScsiRx(file.file, 1), -128);
  EXPECT_EQ(progress->lastBegun.rfind("Receiving a sample from the sampler / Packets: / 20", 0), 0u) << progress->lastBegun;
  EXPECT_EQ(SentWithID(0x0105).size(), 1u);
  EXPECT_EQ(file->prmsSet, 0);
  EXPECT_EQ(file->samples[0].size(), 150u);  // the frames that arrived stay

  MemoryFile source(1, 1000);
  CAudioSelection selection(0, 0, 1000);
  EXPECT_EQ(Driver(1, address)->ScsiTx(source.file, &selection, 3, PName("C").data()), -128);
  // The log still holds the receive's ABORT, so 2 means one more for the send.
  EXPECT_EQ(SentWithID(0x0105).size(), 2u);
  EXPECT_FALSE(sim->Sample(3).has_value());
}

// No Attach here: the sampler comes from the layer's configuration, and the reset after Configure
// makes the layer start over with it.
TEST_F(CSMDISamplerTest, TheSimulationAttachesTheSMDISamplerItsKindNames) {
  SCSILayer::Configure({.sg = false, .simulated = {"smdi"}});
  SCSILayer::ResetForTests();
  SCSIInterface address = {{0, 0, 0, 0}, 1, 3};
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  ASSERT_EQ(Driver(1, address)->GetSamplePrms(0, &prms, name), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "TONE 440");
  EXPECT_EQ(prms.GetNumOfFrames(), 44100u);
  // Takes the simulated sampler out of the configuration again, so that later tests do not find
  // it.
  SCSILayer::Configure({.sg = false});
}

// A raw buffer goes out as it stands and the reply comes back with its length. An ACK has no body,
// so its 11 bytes are the message header alone.
TEST_F(CSMDISamplerTest, RawBuffersAndTheDataByteEnquiryGoThroughTheMessage) {
  SCSIInterface address = Attach();
  std::vector<unsigned char> bytes(CSMDIMessage::kBufferLength), reply(CSMDIMessage::kBufferLength);
  const UInt32 length = CSMDIMessage::BuildEndProc(bytes.data());
  UInt32 replyLength = 0;
  EXPECT_EQ(Driver(1, address)->SendSMDIBuffer(bytes.data(), length, reply.data(), &replyLength), 0);
  EXPECT_EQ(replyLength, 11u);
  EXPECT_EQ(CSMDIMessage::CheckMessage(reply.data()), kSMDIAck);
  // INQUIRY bytes 2-4: the version (2), the response format (2) and the additional length (31).
  CSMDIMessage message(&address);
  // The three bytes are packed into one number with the first highest, so 31 appears as the low
  // byte 0x1F.
  EXPECT_EQ(message.SMDataByteEnquiry(), 0x02021F);
}

}  // namespace
}  // namespace tph::test
