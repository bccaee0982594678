// What goes out by Sample Dump comes back: every depth the program offers, one channel and both, loops
// inside and outside the selection, with and without handshaking; and the faults of the line (lost or
// damaged headers, packets and handshakes, either way): the received file is identical or the transfer
// ends with its code, never a damaged word with a success.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/EditModel/CAudioSelection.h"
#include "Samplers/Drivers/CSDSSampler.h"
#include "Samplers/Drivers/SDSTestSupport.h"

namespace {

using tph::test::MemoryFile;

constexpr UInt32 kFrames = 150, kSelStart = 10, kSelEnd = 140;  // 130 frames: full packets and a rest

void Fill(MemoryFile& ioFile) {
  UInt32 state = 7;
  for (auto& channel : ioFile->samples)
    for (float& sample : channel) {
      state = state * 1664525u + 1013904223u;
      sample = float(SInt16(state >> 16)) / 32768.0f;
    }
}

// The sample with the low 16 - b bits of its 16-bit word cleared: what a sampler of b bits keeps.
float Kept(float inSample, UInt8 inBits) {
  const SInt32 word = SInt32(std::lround(inSample * 32768.0f));
  const SInt32 mask = ~((SInt32(1) << (16 - inBits)) - 1);
  return float(word & mask) / 32768.0f;
}

struct LoopCase {
  const char* name;
  UInt32 start, end;
  SInt16 type;
  CAudioLoop back;  // the loop of the received file
};

const LoopCase kLoops[] = {
    {"NoLoop", 0, 0, kLoopNone, {0, 130, kLoopNone}},
    {"Forward", 20, 90, kLoopForward, {10, 80, kLoopForward}},
    {"ForwardBackward", 30, 140, kLoopForwardBackward, {20, 130, kLoopForwardBackward}},
    {"Outside", 5, 90, kLoopForward, {0, 130, kLoopNone}},
};

struct RoundTrip {
  UInt8 bits;
  bool stereo;
  size_t loop;
  bool handshake;
};

std::string Name(const testing::TestParamInfo<RoundTrip>& inInfo) {
  const RoundTrip& c = inInfo.param;
  return std::to_string(c.bits) + "Bits" + (c.stereo ? "Both" : "One") + kLoops[c.loop].name +
         (c.handshake ? "Handshake" : "OpenLoop");
}

std::vector<RoundTrip> AllRoundTrips() {
  std::vector<RoundTrip> cases;
  for (UInt8 bits : {8, 12, 14, 16})
    for (bool stereo : {false, true})
      for (size_t loop = 0; loop < std::size(kLoops); ++loop)
        for (bool handshake : {true, false}) cases.push_back({bits, stereo, loop, handshake});
  return cases;
}

class CSDSSamplerRoundTripTest : public tph::test::SDSFixture, public testing::WithParamInterface<RoundTrip> {};

TEST_P(CSDSSamplerRoundTripTest, WhatGoesOutComesBack) {
  const RoundTrip& c = GetParam();
  const LoopCase& loop = kLoops[c.loop];
  MakeSampler({.handshake = c.handshake});
  MemoryFile source(c.stereo ? 2 : 1, kFrames);
  Fill(source);
  source->SetLoop(loop.start, loop.end, loop.type);
  CSDSSampler sender;
  sender.SetUseMidiHandshaking(c.handshake ? 1 : 0);
  CAudioSelection selection(kChannelBoth, kSelStart, kSelEnd);
  ASSERT_EQ(sender.SDSMidiTx(in.get(), out.get(), source.file, &selection, 40, c.bits, 0), 0);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));

  for (UInt16 channel = 0; channel < (c.stereo ? 2 : 1); ++channel) {
    SCOPED_TRACE(channel);
    MemoryFile back(1, 0);
    CSDSSampler receiver;
    ASSERT_EQ(receiver.SDSMidiRx(in.get(), out.get(), back.file, UInt16(40 + channel), 0), 0);
    ASSERT_EQ(back->prms.GetNumOfFrames(), kSelEnd - kSelStart);
    EXPECT_EQ(back->prms.GetSamplingFreq(), 44100.0f);
    for (UInt32 frame = 0; frame < kSelEnd - kSelStart; ++frame)
      ASSERT_EQ(back->samples[0][frame], Kept(source->samples[channel][kSelStart + frame], c.bits)) << frame;
    const CAudioLoop got = back->Loop();
    EXPECT_EQ(got.GetLoopType(), loop.back.GetLoopType());
    EXPECT_EQ(got.GetLoopStart(), loop.back.GetLoopStart());
    EXPECT_EQ(got.GetLoopEnd(), loop.back.GetLoopEnd());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CSDSSamplerRoundTripTest, testing::ValuesIn(AllRoundTrips()), Name);

// The faults of the line.
struct FaultCase {
  const char* name;
  bool sending;  // the fault hits the program's send, else its receive
  SimSDSFault fault;
  size_t damaged = 0;  // data packets the line damages on their way to the sampler
};

void PrintTo(const FaultCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }
void PrintTo(const RoundTrip& inCase, std::ostream* outStream) {
  *outStream << int(inCase.bits) << " bits, loop " << kLoops[inCase.loop].name;
}

class CSDSSamplerFaultTest : public tph::test::SDSFixture, public testing::WithParamInterface<FaultCase> {};

TEST_P(CSDSSamplerFaultTest, TheFileIsIdenticalOrTheTransferFails) {
  const FaultCase& c = GetParam();
  MakeSampler();
  MemoryFile source(1, kFrames);
  Fill(source);
  CAudioSelection selection(kChannelBoth, 0, kFrames);
  if (!c.sending) {
    CSDSSampler sender;
    sender.SetUseMidiHandshaking(1);
    ASSERT_EQ(sender.SDSMidiTx(in.get(), out.get(), source.file, &selection, 1, 16, 0), 0);
  }
  sim->FailNext(c.fault);
  sim->DamageReceivedPackets(c.damaged);
  SInt16 result = 0;
  if (c.sending) {
    CSDSSampler sender;
    sender.SetUseMidiHandshaking(1);
    result = sender.SDSMidiTx(in.get(), out.get(), source.file, &selection, 1, 16, 0);
    ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
    // A sampler may hold the whole sample when only its last ACK was lost; what it holds is intact.
    const auto stored = sim->Stored(1);
    if (result == 0) {
      ASSERT_TRUE(stored.has_value());
    }
    if (stored) {
      ASSERT_EQ(stored->words.size(), kFrames);
      for (UInt32 frame = 0; frame < kFrames; ++frame)
        ASSERT_EQ(stored->words[frame], SInt32(std::lround(source->samples[0][frame] * 32768.0f))) << frame;
    }
  } else {
    MemoryFile back(1, 0);
    CSDSSampler receiver;
    result = receiver.SDSMidiRx(in.get(), out.get(), back.file, 1, 0);
    if (result == 0) {
      ASSERT_EQ(back->samples[0].size(), kFrames);
      for (UInt32 frame = 0; frame < kFrames; ++frame)
        ASSERT_EQ(back->samples[0][frame], source->samples[0][frame]) << frame;
    } else {
      // What the file kept arrived whole.
      for (UInt32 frame = 0; frame < back->prms.GetNumOfFrames(); ++frame)
        ASSERT_EQ(back->samples[0][frame], source->samples[0][frame]) << frame;
    }
  }
  RecordProperty("result", result);
  const SInt16 allowed[] = {0, kSDSTimeOut, kSDSPacketAhead, kSDSUnexpectedMessage, kSDSUnknownMessage,
                            kSDSDamagedData};
  EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), result), std::end(allowed)) << result;
}

const FaultCase kFaults[] = {
    {"SendHeaderACKLost", true, {.message = SimSDSMessage::ACK, .drop = true}},
    {"SendPacketACKLost", true, {.message = SimSDSMessage::ACK, .skip = 2, .drop = true}},
    {"SendLastACKLost", true, {.message = SimSDSMessage::ACK, .skip = 4, .drop = true}},
    {"SendACKTypeFlipped", true, {.message = SimSDSMessage::ACK, .skip = 1, .corruptByte = 3}},  // a NAK
    {"SendACKNumberFlipped", true, {.message = SimSDSMessage::ACK, .skip = 1, .corruptByte = 4}},
    {"SendPacketDamagedOnce", true, {}, 1},
    {"SendPacketDamagedThrice", true, {}, 3},
    {"ReceiveHeaderLost", false, {.message = SimSDSMessage::Header, .drop = true}},
    {"ReceiveHeaderTypeFlipped", false, {.message = SimSDSMessage::Header, .corruptByte = 3}},
    {"ReceiveHeaderDeviceFlipped", false, {.message = SimSDSMessage::Header, .corruptByte = 2}},
    {"ReceivePacketLost", false, {.message = SimSDSMessage::Packet, .skip = 1, .drop = true}},
    {"ReceiveLastPacketLost", false, {.message = SimSDSMessage::Packet, .skip = 3, .drop = true}},
    {"ReceivePacketDataFlipped", false, {.message = SimSDSMessage::Packet, .skip = 1, .corruptByte = 40}},
    {"ReceivePacketNumberFlipped", false, {.message = SimSDSMessage::Packet, .skip = 1, .corruptByte = 4}},
    {"ReceivePacketChecksumFlipped", false, {.message = SimSDSMessage::Packet, .corruptByte = 125}},
    {"ReceiveLastPacketDataFlipped", false, {.message = SimSDSMessage::Packet, .skip = 3, .corruptByte = 10}},
};

INSTANTIATE_TEST_SUITE_P(Table, CSDSSamplerFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& inInfo) { return std::string(inInfo.param.name); });

}  // namespace
