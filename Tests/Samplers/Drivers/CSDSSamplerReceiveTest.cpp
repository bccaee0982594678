// Receiving a sample by Sample Dump into a mono file: from peers that answer the request with scripted
// headers and packets (repeats, gaps, depths, loops, device IDs, damage), and from the simulated sampler
// (a cancel after half the packets, a full disk).
#include <gtest/gtest.h>

#include <atomic>

#include "Samplers/Drivers/CSDSSampler.h"
#include "Samplers/Drivers/SDSTestSupport.h"

namespace {

using tph::test::MemoryFile;
using tph::test::OfType;
using Bytes = std::vector<UInt8>;

// A sample of words counting up from -1000 (in the depth's range).
SimSDSSample Counting(UInt32 inWords, UInt8 inBits = 16) {
  SimSDSSample sample;
  sample.bits = inBits;
  // The words step by 37, so word 0 is -1000 and word 40 is 480. The remainder keeps the sign of
  // the dividend and stays below half the depth's range, 32768 for 16 bits and 8192 for 14.
  for (UInt32 index = 0; index < inWords; ++index)
    sample.words.push_back((SInt32(index) * 37 - 1000) % (SInt32(1) << (inBits - 1)));
  return sample;
}

// Full scale is 2^(bits-1), so -1000 at 16 bits becomes -1000/32768. Dividing a word of at most 16
// bits by a power of two is exact in a float, which lets the tests compare with ASSERT_EQ.
float Expected(const SimSDSSample& inSample, UInt32 inIndex) {
  return float(double(inSample.words[inIndex]) / double(SInt32(1) << (inSample.bits - 1)));
}

class CSDSSamplerReceiveTest : public tph::test::SDSFixture {
protected:
  // A peer that answers the dump request with the header and then the packets of the given numbers,
  // each holding the words of the packet of that number (the packets' messages as they are, or changed by
  // the edit).
  void Script(const SimSDSSample& inSample, std::vector<UInt8> inNumbers, UInt8 inDeviceID = 0,
              std::function<void(size_t, Bytes&)> inEdit = {}) {
    // The old ports go before the old peer, and the new peer exists before the new ports are
    // initialized. A test can therefore call Script repeatedly.
    in.reset();
    out.reset();
    peer.reset();
    peer = MIDILoopbackPeer::Create({.endpointName = "Scripted sampler"});
    in = std::make_unique<CCoreMIDIInPort>();
    out = std::make_unique<CCoreMIDIOutPort>();
    ASSERT_EQ(in->Initialize(mClient, 0, 128, 128), noErr);
    ASSERT_EQ(out->Initialize(mClient, 0, 128, 128), noErr);
    // The sample, the numbers and the edit are captured by value, because the handler runs after
    // Script has returned.
    peer->OnMessage([this, inSample, inNumbers, inDeviceID, inEdit](std::span<const UInt8> inBytes) {
      // Only a dump request (type 0x03) is answered. The program's handshakes get no reaction, so
      // the packets go out in one run whatever it ACKs, NAKs or cancels.
      if (inBytes.size() < 4 || inBytes[3] != 0x03) return;
      peer->Send(SimSDSSampler::Header(inDeviceID, 0, inSample));
      const UInt32 per = SimSDSSampler::WordsPerPacket(inSample.bits);
      for (size_t index = 0; index < inNumbers.size(); ++index) {
        // Both clamps keep the span inside the sample. With 100 words at 40 per packet, number 2
        // gets words 80 to 99, and number 3 starts at 100 with a count of 0: a packet without
        // words of its own.
        const size_t first = std::min<size_t>(size_t(inNumbers[index]) * per, inSample.words.size());
        const size_t count = std::min<size_t>(per, inSample.words.size() - first);
        Bytes packet = SimSDSSampler::Packet(inDeviceID, inNumbers[index],
                                             std::span<const SInt32>(inSample.words.data() + first, count),
                                             inSample.bits);
        // The edit gets the position in the list, not the packet's number, so one of two packets
        // with the same number can be damaged and the other left whole.
        if (inEdit) inEdit(index, packet);
        peer->Send(packet);
      }
    });
  }
  SInt16 Receive(MemoryFile& ioFile, UInt16 inNumber = 0, UInt8 inDeviceID = 0) {
    CSDSSampler driver;
    return driver.SDSMidiRx(in.get(), out.get(), ioFile.file, inNumber, inDeviceID);
  }
  // The program's handshakes to the peer: type and number.
  std::vector<std::pair<UInt8, UInt8>> Handshakes() {
    // The line has to fall idle first, or the last handshake might still be on its way.
    EXPECT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
    std::vector<std::pair<UInt8, UInt8>> found;
    // Handshakes are six bytes long with a type of 0x7C or above; this leaves out the dump
    // request, whose type is 0x03.
    for (const auto& message : peer->Received())
      if (message.size() == 6 && message[3] >= 0x7C) found.emplace_back(message[3], message[4]);
    return found;
  }
  std::shared_ptr<MIDILoopbackPeer> peer;
};

using HandshakeList = std::vector<std::pair<UInt8, UInt8>>;
constexpr UInt8 ACK = 0x7F, NAK = 0x7E, CANCEL = 0x7D;

TEST_F(CSDSSamplerReceiveTest, ARepeatedPacketIsIgnoredWithoutACK) {
  const SimSDSSample sample = Counting(120);
  Script(sample, {0, 1, 1, 2});
  MemoryFile file(1, 0);
  ASSERT_EQ(Receive(file), 0);
  // The first {ACK, 0} answers the header and the second answers packet 0. An ACK for the repeat
  // would show as a second {ACK, 1}.
  EXPECT_EQ(Handshakes(), (HandshakeList{{ACK, 0}, {ACK, 0}, {ACK, 1}, {ACK, 2}}));
  ASSERT_EQ(file->samples[0].size(), 120u);
  for (UInt32 index = 0; index < 120; ++index) ASSERT_EQ(file->samples[0][index], Expected(sample, index)) << index;
}

TEST_F(CSDSSamplerReceiveTest, APacketThatRunsAheadIsCancelled) {
  const SimSDSSample sample = Counting(120);
  Script(sample, {0, 2});
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file), kSDSPacketAhead);
  // The CANCEL carries the number that was awaited, 1, not the 2 that came.
  EXPECT_EQ(Handshakes(), (HandshakeList{{ACK, 0}, {ACK, 0}, {CANCEL, 1}}));
  EXPECT_EQ(file->prms.GetNumOfFrames(), 40u);  // the frames that arrived, the parameters set to them
}

TEST_F(CSDSSamplerReceiveTest, TheLastPacketsNumberIsCheckedToo) {
  const SimSDSSample sample = Counting(100);  // two full packets and a rest of 20
  // Packet 2 with the last 20 words is skipped. Number 3 arrives in its place, so the two full
  // packets, 80 frames, are what remains.
  Script(sample, {0, 1, 3});
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file), kSDSPacketAhead);
  EXPECT_EQ(file->prms.GetNumOfFrames(), 80u);
}

TEST_F(CSDSSamplerReceiveTest, AFourteenBitHeaderTakesSixtyAndThenFortyWords) {
  const SimSDSSample sample = Counting(100, 14);
  Script(sample, {0, 1});
  MemoryFile file(1, 0);
  ASSERT_EQ(Receive(file), 0);
  ASSERT_EQ(file->samples[0].size(), 100u);
  // Word 59 is the last of the first packet and word 99 the last of the second, so a wrong split
  // at 60 would show.
  EXPECT_EQ(file->samples[0][59], Expected(sample, 59));
  EXPECT_EQ(file->samples[0][99], Expected(sample, 99));
  EXPECT_EQ(file->prms.GetNumOfFrames(), 100u);
  EXPECT_EQ(file->prms.GetSamplingFreq(), 44100.0f);
}

TEST_F(CSDSSamplerReceiveTest, LoopsOfTheHeaderBecomeTheFilesLoop) {
  struct Case {
    const char* name;
    UInt8 type;
    UInt32 start, end;
    SInt32 offset;
    CAudioLoop expected;
  };
  // Each sample has 50 frames. An end of 50 is still accepted, as in the correction row, where 48
  // - (-2) = 50; 51 is refused, and the file then gets 0 to 50 without a loop.
  const Case cases[] = {
      {"no loop", 0x7F, 10, 20, 0, {0, 50, kLoopNone}},
      {"forward", 0, 10, 20, 0, {10, 20, kLoopForward}},
      {"backward/forward", 1, 10, 20, 0, {10, 20, kLoopForwardBackward}},
      {"end past the frames", 0, 10, 51, 0, {0, 50, kLoopNone}},
      {"start past the frames", 1, 51, 51, 0, {0, 50, kLoopNone}},
      {"the correction taken off", 0, 10, 48, -2, {10, 50, kLoopForward}},
      {"unknown type keeps the file's", 5, 10, 20, 0, {1, 2, kLoopForward}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSDSSample sample = Counting(50);
    sample.loopType = c.type;
    sample.loopStart = c.start;
    sample.loopEnd = c.end;
    // The correction is static state of CSampler, so each row sets it, to 0 as well; otherwise the
    // -2 would reach the next row.
    CSampler::SetUnknownSmplOffsetLoopsFlag(c.offset != 0 ? 1 : 0);
    CSampler::SetUnknownSmplOffsetLoopsLen(c.offset);
    Script(sample, {0, 1});
    MemoryFile file(1, 0);
    // A loop that no header here describes: it must survive the unknown type and be replaced in
    // the other rows.
    file->SetLoop(1, 2, kLoopForward);
    ASSERT_EQ(Receive(file), 0);
    const CAudioLoop loop = file->Loop();
    EXPECT_EQ(loop.GetLoopType(), c.expected.GetLoopType());
    EXPECT_EQ(loop.GetLoopStart(), c.expected.GetLoopStart());
    EXPECT_EQ(loop.GetLoopEnd(), c.expected.GetLoopEnd());
    peer.reset();
    in.reset();
    out.reset();
  }
}

TEST_F(CSDSSamplerReceiveTest, AnotherDeviceIDIsAccepted) {
  const SimSDSSample sample = Counting(40);
  Script(sample, {0}, 5);
  MemoryFile file(1, 0);
  ASSERT_EQ(Receive(file, 0, 0), 0);
  EXPECT_EQ(file->samples[0][39], Expected(sample, 39));
}

TEST_F(CSDSSamplerReceiveTest, RefusalsOfTheRequestAndOfTheHeader) {
  MakeSampler();
  MemoryFile stereo(2, 0);
  EXPECT_EQ(Receive(stereo), kSDSFileNotMono);
  MemoryFile file(1, 0);
  // 16384 is 2^14, one more than the largest number that the request's two 7-bit bytes can hold.
  EXPECT_EQ(Receive(file, 16384), kSDSBadSampleNumber);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  // Both refusals come before anything is sent.
  EXPECT_TRUE(sim->Inbox().empty());
  sim.reset();

  struct Case {
    const char* name;
    SimSDSSample sample;
    SInt16 result;
  };
  SimSDSSample noPeriod = Counting(40);
  noPeriod.periodNs = 0;
  SimSDSSample noWords = Counting(0);
  SimSDSSample deep = Counting(40);
  deep.bits = 29;
  const Case cases[] = {
      {"period 0", noPeriod, kSDSUnexpectedMessage},
      {"0 words", noWords, kSDSUnexpectedMessage},
      {"29 bits", deep, kSDSBadBitsPerSample},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no packets scripted, the result can depend on the header alone.
    Script(c.sample, {});
    MemoryFile target(1, 0);
    EXPECT_EQ(Receive(target), c.result);
    EXPECT_EQ(Handshakes(), (HandshakeList{{CANCEL, 0}}));
    EXPECT_EQ(target->prmsSet, 0);
    peer.reset();
    in.reset();
    out.reset();
  }
}

TEST_F(CSDSSamplerReceiveTest, AHugeHeaderWhoseSamplerFallsSilentEndsInTime) {
  SimSDSSample huge;
  huge.words.assign((1u << 21) - 1, 0);  // the most a header can announce
  // A word other than 0 shows that the frames kept at the end really come from packet 0.
  huge.words[0] = 123;
  Script(huge, {0});
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file), kSDSTimeOut);
  EXPECT_EQ(Handshakes(), (HandshakeList{{ACK, 0}, {ACK, 0}, {CANCEL, 1}}));
  EXPECT_EQ(file->prms.GetNumOfFrames(), 40u);  // what arrived
  EXPECT_EQ(file->samples[0][0], 123.0f / 32768.0f);
}

TEST_F(CSDSSamplerReceiveTest, ADamagedPacketIsNAKedAndItsResendTaken) {
  const SimSDSSample sample = Counting(120);
  // Packet 1 arrives damaged, then whole.
  Script(sample, {0, 1, 1, 2}, 0, [](size_t inIndex, Bytes& ioPacket) {
    // Flips the low bit of one data byte. The byte stays a valid 7-bit MIDI value, so the checksum
    // is what gives the damage away.
    if (inIndex == 1) ioPacket[20] ^= 1;
  });
  MemoryFile file(1, 0);
  ASSERT_EQ(Receive(file), 0);
  EXPECT_EQ(Handshakes(), (HandshakeList{{ACK, 0}, {ACK, 0}, {NAK, 1}, {ACK, 1}, {ACK, 2}}));
  for (UInt32 index = 0; index < 120; ++index) ASSERT_EQ(file->samples[0][index], Expected(sample, index)) << index;

  // Three damaged tries of one packet end the transfer.
  Script(sample, {0, 1, 1, 1}, 0, [](size_t inIndex, Bytes& ioPacket) {
    if (inIndex >= 1) ioPacket[20] ^= 1;
  });
  MemoryFile damaged(1, 0);
  EXPECT_EQ(Receive(damaged), kSDSDamagedData);
  // The first two damaged tries are NAKed; the third gets a CANCEL instead, with the number still
  // awaited.
  EXPECT_EQ(Handshakes(), (HandshakeList{{ACK, 0}, {ACK, 0}, {NAK, 1}, {NAK, 1}, {CANCEL, 1}}));
  EXPECT_EQ(damaged->prms.GetNumOfFrames(), 40u);  // only what arrived whole
}

TEST_F(CSDSSamplerReceiveTest, CancelAfterHalfThePacketsKeepsWhatArrived) {
  MakeSampler();
  sim->Store(9, Counting(800));  // 20 packets
  progress->pressed = [](SInt32 inDone) { return inDone >= 10; };
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file, 9), kSDSUserCancelled);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  // Packets 0 to 9 are in, 10 * 40 = 400 frames, so the CANCEL names packet 10.
  EXPECT_EQ(sim->Cancels(), Bytes{10});
  EXPECT_EQ(file->prms.GetNumOfFrames(), 400u);
  EXPECT_EQ(file->prmsSet, 1);
  EXPECT_EQ(file->samples[0][399], Expected(Counting(800), 399));
}

TEST_F(CSDSSamplerReceiveTest, CancelWhileAPacketIsAwaitedIsSeenWithinAFewTicks) {
  MakeSampler();
  sim->Store(9, Counting(800));
  sim->FailNext({.message = SimSDSMessage::Packet, .skip = 5, .drop = true});  // packet 5 is lost
  UInt32 ticks = 0, pressedAt = 0;
  // Presses cancel on the first tick after the sixth packet, number 5, was sent; the dropped
  // packet counts as sent. Ticks are counted up before the test, so pressedAt is at least 1 once
  // set and 0 can mean not pressed.
  const auto hook = SystemTesting::AddDelayHook([&] {
    ++ticks;
    if (pressedAt == 0 && OfType(sim->Sent(), 0x02).size() == 6) pressedAt = ticks;
  });
  progress->pressed = [&](SInt32) { return pressedAt != 0; };
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file, 9), kSDSUserCancelled);
  // The hook refers to locals of this test, so it goes before any ASSERT that could leave the
  // function.
  SystemTesting::RemoveDelayHook(hook);
  ASSERT_NE(pressedAt, 0u);
  EXPECT_LE(ticks - pressedAt, 12u);  // 200 ms, far from the 600-tick time-out
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_EQ(sim->Cancels(), Bytes{5});
  EXPECT_EQ(file->prms.GetNumOfFrames(), 200u);
}

TEST_F(CSDSSamplerReceiveTest, AFullDiskEndsWithTheFilesCodeAndKeepsTheFrames) {
  MakeSampler();
  sim->Store(2, Counting(200));
  MemoryFile file(1, 0);
  // The limit falls inside a packet: 80 frames from packets 0 and 1, then 10 of packet 2. Those 10
  // count too, which gives the 90 below.
  file->writeLimit = 90;
  EXPECT_EQ(Receive(file, 2), dskFulErr);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_EQ(sim->Cancels().size(), 1u);
  EXPECT_EQ(file->prms.GetNumOfFrames(), 90u);
}

TEST_F(CSDSSamplerReceiveTest, ASamplerWithoutTheSampleIsNotWaitedForAfterItsCancel) {
  MakeSampler();
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file, 44), kSDSUnexpectedMessage);  // its CANCEL where a header was expected
  // No header was accepted, so the file's parameters were left alone.
  EXPECT_EQ(file->prmsSet, 0);
}

}  // namespace
