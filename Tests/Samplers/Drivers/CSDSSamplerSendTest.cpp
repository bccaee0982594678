// Sending a selection by Sample Dump to the simulated sampler (its inbox log shows every byte the program
// sent) and to peers scripted by hand: packets and headers, channels, pauses, WAIT, loops, refusals, NAKs
// and the user's cancel while a reply is awaited.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Samplers/Drivers/CSDSSampler.h"
#include "Samplers/Drivers/SDSTestSupport.h"
#include "Samplers/MIDI/CMidiSDSMessage.h"
#include "System/Ticks.h"

namespace {

using tph::test::MemoryFile;
using tph::test::OfType;
using Bytes = std::vector<UInt8>;

// Each test picks one of two far ends before it calls Send: MakeSampler for the simulated sampler,
// or a hand-made peer followed by MakePorts. Send builds a new driver per call on the ports in and
// out and sets the handshaking mode before the transfer starts.
class CSDSSamplerSendTest : public tph::test::SDSFixture {
protected:
  SInt16 Send(MemoryFile& inFile, CAudioSelection inSelection, UInt16 inNumber, UInt8 inBits, bool inHandshake,
              UInt8 inDeviceID = 0) {
    CSDSSampler driver;
    driver.SetUseMidiHandshaking(inHandshake ? 1 : 0);
    return driver.SDSMidiTx(in.get(), out.get(), inFile.file, &inSelection, inNumber, inBits, inDeviceID);
  }
  // Ports on a peer scripted by the test (its only endpoints).
  void MakePorts() {
    in = std::make_unique<CCoreMIDIInPort>();
    out = std::make_unique<CCoreMIDIOutPort>();
    // A failed ASSERT in a helper returns from the helper only, so the calling test goes on after
    // the failure is recorded.
    ASSERT_EQ(in->Initialize(mClient, 0, 128, 128), noErr);
    ASSERT_EQ(out->Initialize(mClient, 0, 128, 128), noErr);
  }
};

// Pseudo-random but repeatable: the same seed gives the same samples. The state runs on from one
// channel to the next, so the channels differ and a swap of the two would show.
void Fill(MemoryFile& ioFile, UInt32 inSeed = 1) {
  UInt32 state = inSeed;
  for (auto& channel : ioFile->samples)
    for (float& sample : channel) {
      state = state * 1664525u + 1013904223u;
      // The upper half of the state, read as a signed word, puts every sample on the 16-bit grid,
      // so multiplying by 32768 gives the word back exactly. With seed 1 the first state is
      // 1015568748, its upper half 15496 and the sample 15496 / 32768.
      sample = float(SInt16(state >> 16)) / 32768.0f;
    }
}

// A 16-bit word takes three 7-bit bytes, so the 120 data bytes of a packet hold 40 words and 100
// frames split as 40 + 40 + 20. The short last packet still has the full 127 bytes: 5 before the
// data, 120 of data, the checksum and the end byte.
TEST_F(CSDSSamplerSendTest, OneHundredFramesAtSixteenBitsGoAsThreePackets) {
  MakeSampler();
  MemoryFile file(1, 100);
  Fill(file);
  ASSERT_EQ(Send(file, {0, 0, 100}, 3, 16, true), 0);
  const auto inbox = sim->Inbox();
  const auto headers = OfType(inbox, 0x01);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].size(), 21u);
  EXPECT_EQ(headers[0][4], 3);  // sample number
  EXPECT_EQ(headers[0][6], 16);
  const auto packets = OfType(inbox, 0x02);
  ASSERT_EQ(packets.size(), 3u);
  for (UInt8 index = 0; index < 3; ++index) {
    EXPECT_EQ(packets[index].size(), 127u);
    EXPECT_EQ(packets[index][4], index);
  }
  // The last holds 20 three-byte words; the 60 bytes after them are zero.
  EXPECT_EQ(std::count(packets[2].begin() + 5 + 60, packets[2].begin() + 125, 0), 60);
  const auto stored = sim->Stored(3);
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->words.size(), 100u);
  for (UInt32 frame = 0; frame < 100; ++frame)
    ASSERT_EQ(stored->words[frame], SInt32(std::lround(file->samples[0][frame] * 32768.0f))) << frame;
  EXPECT_EQ(progress->begun, 1);
  EXPECT_EQ(progress->ended, 1);
}

// A stereo selection becomes two mono samples under consecutive numbers, here 7 and 8. The second
// send uses number 20, clear of those two, so an empty 21 proves that no second channel followed.
TEST_F(CSDSSamplerSendTest, BothChannelsGoAsTheNumberAndTheNextEachWithItsHeader) {
  MakeSampler();
  MemoryFile file(2, 50);
  Fill(file);
  ASSERT_EQ(Send(file, {kChannelBoth, 0, 50}, 7, 16, true), 0);
  const auto headers = OfType(sim->Inbox(), 0x01);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0][4], 7);
  EXPECT_EQ(headers[1][4], 8);
  ASSERT_TRUE(sim->Stored(7) && sim->Stored(8));
  EXPECT_EQ(sim->Stored(7)->words[10], SInt32(std::lround(file->samples[0][10] * 32768.0f)));
  EXPECT_EQ(sim->Stored(8)->words[10], SInt32(std::lround(file->samples[1][10] * 32768.0f)));

  // One channel of a stereo file: that channel alone, under the number.
  ASSERT_EQ(Send(file, {kChannelSecond, 0, 50}, 20, 16, true), 0);
  ASSERT_TRUE(sim->Stored(20));
  EXPECT_FALSE(sim->Stored(21));
  EXPECT_EQ(sim->Stored(20)->words[3], SInt32(std::lround(file->samples[1][3] * 32768.0f)));
}

// 1.0 times 32768 is 32768, one more than a signed 16-bit word holds, so even exact full scale has
// to be clamped to 32767. NaN compares false with any limit and needs its own outcome, which is 0.
TEST_F(CSDSSamplerSendTest, SamplesBeyondFullScaleAreClampedNotWrapped) {
  MakeSampler();
  MemoryFile file(1, 4);
  file->samples[0] = {1.5f, -1.5f, 1.0f, std::nanf("")};
  ASSERT_EQ(Send(file, {0, 0, 4}, 2, 16, true), 0);
  ASSERT_TRUE(sim->Stored(2));
  EXPECT_EQ(sim->Stored(2)->words, (std::vector<SInt32>{32767, -32768, 32767, 0}));
}

TEST_F(CSDSSamplerSendTest, RefusalsBeforeAnyByte) {
  MakeSampler();
  MemoryFile stereo(2, 50);
  MemoryFile silent(1, 50, 0.0f);
  struct Case {
    const char* name;
    MemoryFile* file;
    UInt16 channel;
    UInt16 number;
    UInt8 bits;
    SInt16 result;
  };
  // Numbers have 14 bits, so 16383 is the last. Both channels from 16383 would need 16384 for the
  // second, and the whole send is refused rather than cut to one channel.
  const Case cases[] = {
      {"stereo from 16383", &stereo, kChannelBoth, 16383, 16, kSDSBadSampleNumber},
      {"number 16384", &stereo, kChannelFirst, 16384, 16, kSDSBadSampleNumber},
      {"29 bits", &stereo, kChannelFirst, 0, 29, kSDSBadBitsPerSample},
      {"24 bits", &stereo, kChannelFirst, 0, 24, kSDSBadBitsPerSample},
      {"rate 0", &silent, kChannelFirst, 0, 16, kResultBadValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send(*c.file, {c.channel, 0, 50}, c.number, c.bits, true), c.result);
  }
  // Bytes travel asynchronously, so an empty inbox means something only once the line is idle. The
  // inbox is not cleared between the cases, so this one check covers them all.
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_TRUE(sim->Inbox().empty());
  // A stereo send that ends on 16383 is fine.
  EXPECT_EQ(Send(stereo, {kChannelBoth, 0, 50}, 16382, 16, true), 0);
}

TEST_F(CSDSSamplerSendTest, WithoutHandshakingThePausesAreKept) {
  MakeSampler({.handshake = false});
  MemoryFile file(1, 120);  // three full packets
  Fill(file);
  const UInt32 start = TickCount();
  ASSERT_EQ(Send(file, {0, 0, 120}, 1, 16, false), 0);
  // The bound is 120 + 3 * 5 = 135 ticks for a header and three packets. Only the sum is checked,
  // not how the driver divides it.
  EXPECT_GE(TickCount() - start, 120u + 3 * 5);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_EQ(OfType(sim->Inbox(), 0x02).size(), 3u);
  EXPECT_TRUE(sim->Sent().empty());  // the sampler said nothing
  ASSERT_TRUE(sim->Stored(1));
}

// The ACK comes at hook tick 900, later than a single 600-tick wait allows but only 400 ticks
// after the WAIT at 500. It can therefore be accepted only if the WAIT starts the count again.
TEST_F(CSDSSamplerSendTest, AWaitAfterTheHeaderRestartsTheWaitForItsACK) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Slow sampler"});
  MakePorts();
  UInt32 hookTicks = 0;
  std::atomic<bool> headerSeen{false};
  peer->OnMessage([&](std::span<const UInt8> inBytes) {
    if (inBytes.size() > 3 && inBytes[3] == 0x01) headerSeen = true;
  });
  // Counting begins when the peer has seen the header, and the equality tests make each reply go
  // out once. The lambda holds references to locals, so the hook is removed before they go out of
  // scope.
  const auto hook = SystemTesting::AddDelayHook([&] {
    if (!headerSeen) return;
    ++hookTicks;
    if (hookTicks == 500) peer->Send(SimSDSSampler::Handshake(0, 0x7C, 0));  // WAIT
    if (hookTicks == 900) peer->Send(SimSDSSampler::Handshake(0, 0x7F, 0));  // ACK, past the first 600 ticks
  });
  MemoryFile file(1, 30);
  Fill(file);
  // The header's ACK arrives; the single (last, short) packet's never does.
  EXPECT_EQ(Send(file, {0, 0, 30}, 0, 16, true), kSDSTimeOut);
  SystemTesting::RemoveDelayHook(hook);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_GE(hookTicks, 900u);
  const auto received = peer->Received();
  EXPECT_EQ(OfType(received, 0x02).size(), 1u);  // the data went out after the late ACK
  EXPECT_TRUE(OfType(received, 0x7D).empty());   // the last packet's time-out sends no CANCEL
}

// Handshaking is on, so silence after the header must not be taken for a sampler without
// handshaking: the driver gives up after at least 600 ticks and sends no packet.
TEST_F(CSDSSamplerSendTest, ANeverAnsweredHeaderIsATimeOut) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Mute sampler"});
  MakePorts();
  MemoryFile file(1, 40);
  const UInt32 start = TickCount();
  EXPECT_EQ(Send(file, {0, 0, 40}, 0, 16, true), kSDSTimeOut);
  EXPECT_GE(TickCount() - start, 600u);
  EXPECT_TRUE(OfType(peer->Received(), 0x02).empty());
}

TEST_F(CSDSSamplerSendTest, LoopsGoInsideTheSelectionWithTheCorrection) {
  MakeSampler();
  MemoryFile file(1, 200);
  Fill(file);
  struct Case {
    const char* name;
    UInt32 loopStart, loopEnd;
    SInt16 type;
    UInt8 flag;
    SInt32 offset;
    Bytes expected;  // start, end, type as the header holds them
  };
  // Three 7-bit groups, lowest first. The third is fixed at 0, which is right for values below
  // 16384; 98 becomes 0x62, 0, 0.
  auto Groups = [](UInt32 start, UInt32 end, UInt8 type) {
    return Bytes{UInt8(start & 0x7F), UInt8(start >> 7 & 0x7F), 0, UInt8(end & 0x7F), UInt8(end >> 7 & 0x7F), 0, type};
  };
  // Points are relative to the selection 10 to 110, so 30-80 becomes 20-70. The offset moves only
  // the end of a forward loop, and only if the result fits: 95 + 5 = 100 is taken, while 96 + 5 =
  // 101 and 1 - 2 = -1 leave the end as it was. A loop that starts before the selection is sent as
  // none, spanning 0 to 100.
  const Case cases[] = {
      {"forward inside", 30, 80, kLoopForward, 0, 0, Groups(20, 70, 0)},
      {"forward-backward", 30, 80, kLoopForwardBackward, 1, -2, Groups(20, 70, 1)},
      {"offset -2", 30, 110, kLoopForward, 1, -2, Groups(20, 98, 0)},
      {"offset -2 on end 1", 10, 11, kLoopForward, 1, -2, Groups(0, 1, 0)},
      {"offset +5", 10, 105, kLoopForward, 1, 5, Groups(0, 100, 0)},
      {"offset +5 kept", 10, 106, kLoopForward, 1, 5, Groups(0, 96, 0)},
      {"offset with the flag off", 30, 110, kLoopForward, 0, -2, Groups(20, 100, 0)},
      {"outside", 5, 80, kLoopForward, 0, 0, Groups(0, 100, 0x7F)},
      {"none", 30, 80, kLoopNone, 0, 0, Groups(0, 100, 0x7F)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file->SetLoop(c.loopStart, c.loopEnd, c.type);
    // These settings are static and outlive a driver, so each case sets both of them.
    CSampler::SetUnknownSmplOffsetLoopsFlag(c.flag);
    CSampler::SetUnknownSmplOffsetLoopsLen(c.offset);
    sim->ClearLogs();
    ASSERT_EQ(Send(file, {0, 10, 110}, 1, 16, true), 0);
    const auto headers = OfType(sim->Inbox(), 0x01);
    ASSERT_EQ(headers.size(), 1u);
    // Bytes 13 to 19 of the header are the loop start, the loop end and the loop type.
    EXPECT_EQ(Bytes(headers[0].begin() + 13, headers[0].begin() + 20), c.expected);
  }
}

TEST_F(CSDSSamplerSendTest, ANAKHasThePacketSentAgainAndThreeEndTheTransfer) {
  MakeSampler({.nakEvery = 2});
  MemoryFile file(1, 200);
  Fill(file);
  ASSERT_EQ(Send(file, {0, 0, 200}, 4, 16, true), 0);
  EXPECT_EQ(OfType(sim->Inbox(), 0x02).size(), 5u + 2u);  // packets 1 and 3 went twice
  ASSERT_TRUE(sim->Stored(4));
  EXPECT_EQ(sim->Stored(4)->words[199], SInt32(std::lround(file->samples[0][199] * 32768.0f)));

  // The line damages every packet: the sampler NAKs each try; the third refusal ends it.
  sim->DamageReceivedPackets(100);
  sim->ClearLogs();
  EXPECT_EQ(Send(file, {0, 0, 200}, 5, 16, true), kSDSDamagedData);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_EQ(OfType(sim->Inbox(), 0x02).size(), 3u);
  // One CANCEL that carries packet number 0, not an empty list.
  EXPECT_EQ(sim->Cancels(), Bytes{0});
  EXPECT_FALSE(sim->Stored(5));
}

TEST_F(CSDSSamplerSendTest, CancelWhileAReplyIsAwaitedIsSeenWithinAFewTicks) {
  MakeSampler();
  MemoryFile file(1, 400);
  Fill(file);
  // The five ACKs let through are those of the header and of packets 0 to 3.
  sim->FailNext({.message = SimSDSMessage::ACK, .skip = 5, .drop = true});  // the ACK of packet 4 is lost
  UInt32 ticks = 0, pressedAt = 0;
  const auto hook = SystemTesting::AddDelayHook([&] {
    ++ticks;
    // Five packets in the inbox mean that packet 4 has arrived and its reply is being awaited. The
    // tick is counted before it is stored, so a recorded press is never 0 and 0 can stand for not
    // pressed.
    if (pressedAt == 0 && OfType(sim->Inbox(), 0x02).size() == 5) pressedAt = ticks;
  });
  progress->pressed = [&](SInt32) { return pressedAt != 0; };
  EXPECT_EQ(Send(file, {0, 0, 400}, 1, 16, true), kSDSUserCancelled);
  SystemTesting::RemoveDelayHook(hook);
  ASSERT_NE(pressedAt, 0u);
  EXPECT_LE(ticks - pressedAt, 12u);  // 200 ms, far from the 600-tick time-out
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_EQ(sim->Cancels().size(), 1u);
}

TEST_F(CSDSSamplerSendTest, ALostACKOfAFullPacketIsATimeOutWithCancel) {
  MakeSampler();
  MemoryFile file(1, 200);
  Fill(file);
  // The two ACKs let through answer the header and packet 0. The CANCEL expected below carries 2,
  // one above the packet left without an answer.
  sim->FailNext({.message = SimSDSMessage::ACK, .skip = 2, .drop = true});  // packet 1's ACK
  EXPECT_EQ(Send(file, {0, 0, 200}, 1, 16, true), kSDSTimeOut);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_EQ(sim->Cancels(), Bytes{2});
  EXPECT_FALSE(sim->Stored(1));
}

}  // namespace
