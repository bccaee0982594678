// The S-760 driver against the simulated S-760: remote mode over MIDI, the probe, the slot list, the
// header and wave blocks byte for byte, sends and receives with their refusals, and round trips.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Samplers/Drivers/S760TestSupport.h"
#include "Samplers/Drivers/SMDITestSupport.h"
#include "Samplers/SCSI/CRolandSCSIMsg.h"
#include "System/Ticks.h"

namespace tph::test {
namespace {

using Bytes = std::vector<UInt8>;

TEST(CRolandSCSIMsgTest, RemoteModeMessagesByteForByte) {
  struct Case {
    bool open;
    UInt8 device;
    Bytes expected;
  };
  // The byte before F7 is the checksum: it brings the sum of address and data to a multiple of
  // 128. Opening gives 01 + 08 + 01 = 0A and so 76, closing gives 09 and so 77. The device ID is
  // outside the sum, which is why device 0x00 has the same checksum as 0x10.
  const Case cases[] = {
      {true, 0x10, {0xF0, 0x41, 0x10, 0x34, 0x12, 0x01, 0x00, 0x00, 0x08, 0x00, 0x01, 0x76, 0xF7}},
      {false, 0x10, {0xF0, 0x41, 0x10, 0x34, 0x12, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x77, 0xF7}},
      {true, 0x00, {0xF0, 0x41, 0x00, 0x34, 0x12, 0x01, 0x00, 0x00, 0x08, 0x00, 0x01, 0x76, 0xF7}},
      // A device ID goes out in 7 bits.
      {false, 0x91, {0xF0, 0x41, 0x11, 0x34, 0x12, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x77, 0xF7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "open " << c.open << " device " << int(c.device));
    // Filled with 0xEE, not zeros, because the message contains zeros: a byte the builder forgot
    // would otherwise look right.
    Bytes built(20, 0xEE);
    const long length = c.open ? CRolandSCSIMsg::BuildOpenRemoteModeMsg(built.data(), c.device)
                               : CRolandSCSIMsg::BuildCloseRemoteModeMsg(built.data(), c.device);
    ASSERT_EQ(length, 13);
    built.resize(13);
    EXPECT_EQ(built, c.expected);
    // Building a message needs no SCSI interface, so none is given. The packet made by
    // SetSCSIMIDIMode must equal what the static builders wrote.
    CRolandSCSIMsg message(nullptr);
    message.SetSCSIMIDIMode(c.open ? 1 : 0, c.device);
    const MIDIPacket* packet = message.GetMidiDataPacket();
    ASSERT_EQ(packet->length, 13);
    EXPECT_EQ(Bytes(packet->data, packet->data + 13), c.expected);
    // The echo the sampler sends is a Roland data set: the message's own type.
    EXPECT_TRUE(message.CompareType(packet));
  }
}

TEST(CRolandSCSIMsgTest, HeaderByteForByte) {
  const unsigned char name[16] = {'P', 'I', 'A', 'N', 'O', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '-', 'L', ' '};
  std::array<UInt8, 56> header{};
  // The byte order is mixed: slot and length are high byte first, the sample's own fields low byte
  // first. Slot 0x0123 and segment count 0x0205 have two different bytes each, so a swapped order
  // is seen. The length of 48 leaves out the 8 bytes in front, 56 - 8.
  ASSERT_EQ(CRolandSCSIMsg::BuildSampleHeader(header.data(), 0x0123, 3, 0x0205, 100, 0x10000, 4, 61, name), 56);
  const Bytes expected = {
      0x01, 0x23, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30,              // slot BE, 0, free 0, 48
      'P', 'I', 'A', 'N', 'O', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '-', 'L', ' ',
      0x00, 0x00, 0x00, 0x00,                                        // start
      0x00, 0x64, 0x00, 0x00,                                        // 100 x 256 LE
      0x00, 0x00, 0x00, 0x01,                                        // 0x10000 x 256 LE
      0x00, 0x0A, 0x00, 0x01,                                        // (end + 10) x 256
      0x00, 0x0E, 0x00, 0x01,                                        // (end + 14) x 256
      0x04, 0x00, 0x00, 0x00, 0x00, 0x00,                            // loop mode, zeros
      0x05, 0x02,                                                    // segments LE
      0x03, 61, 0x00, 0x00};                                         // code, key, zeros
  EXPECT_EQ(Bytes(header.begin(), header.end()), expected);
}

TEST(CRolandSCSIMsgTest, WaveBlockByteForByteWithTheProgramsScale) {
  // Besides plain values the list holds both limits and one value beyond: -1.0 fits as -32768,
  // while 1.0 and 2.0 would pass 32767 and have to be clamped instead of wrapping to negative.
  const float samples[] = {-1.0f, 0.5f, 1.0f, -0.25f, 2.0f};
  Bytes block(CRolandSCSIMsg::kWaveBlockBytes, 0xEE);
  unsigned long counter = 6;
  // The block has its full size even for 5 samples: 8 bytes in front and 4608 samples of 2 bytes,
  // 8 + 9216 = 9224. The counter goes into the block as 6 and is raised afterwards, so the caller
  // can pass the same variable for the next block.
  ASSERT_EQ(CRolandSCSIMsg::BuildWaveData(block.data(), block.size(), &counter, 9, samples, 5), 9224);
  EXPECT_EQ(counter, 7u);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 8), (Bytes{0x00, 0x06, 0x00, 0x09, 0x00, 0x00, 0x24, 0x00}));
  // -32768, 16384, 32767 (clamped), -8192, 32767 (clamped), LE; the rest zeros.
  EXPECT_EQ(Bytes(block.begin() + 8, block.begin() + 18),
            (Bytes{0x00, 0x80, 0x00, 0x40, 0xFF, 0x7F, 0x00, 0xE0, 0xFF, 0x7F}));
  // Since the block began as 0xEE, zeros here prove that the builder wrote the padding itself and
  // sends no leftovers of the buffer.
  for (size_t i = 18; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;
  // A buffer smaller than a block is left alone.
  unsigned long untouched = 0;
  // 0 is the sign of refusal. The counter must stay put, or the next block sent would leave a gap
  // in the numbering.
  EXPECT_EQ(CRolandSCSIMsg::BuildWaveData(block.data(), 100, &untouched, 1, samples, 5), 0);
  EXPECT_EQ(untouched, 0u);
}

TEST(CS760SamplerTables, LoopModesAndFrequencyCodes) {
  struct LoopCase {
    SInt16 type;
    UInt8 written;
  };
  // No loop is written as 2, not as 0, because 0 means a forward loop.
  for (const LoopCase& c : {LoopCase{kLoopForward, 0}, LoopCase{kLoopForwardBackward, 4}, LoopCase{kLoopSampler, 5},
                            LoopCase{kLoopNone, 2}}) {
    EXPECT_EQ(CS760Sampler::LoopMode(c.type), c.written) << c.type;
    // What the program writes reads back as the same type (5 included).
    EXPECT_EQ(CS760Sampler::LoopType(c.written), c.type) << c.type;
  }
  // Reading accepts more than writing produces: 6 is taken as the sampler's own loop type as well,
  // and codes without a meaning to the program become no loop.
  EXPECT_EQ(CS760Sampler::LoopType(6), kLoopSampler);
  EXPECT_EQ(CS760Sampler::LoopType(1), kLoopNone);
  EXPECT_EQ(CS760Sampler::LoopType(0xFF), kLoopNone);

  struct RateCase {
    UInt32 rate;
    UInt8 code;
  };
  // The last two rates are not in the table and fall back to the code of 44100. That changes the
  // pitch of a 96000 Hz file on the sampler, but the send is not refused.
  for (const RateCase& c : {RateCase{48000, 0}, RateCase{44100, 1}, RateCase{24000, 2}, RateCase{22050, 3},
                            RateCase{30000, 4}, RateCase{15000, 5}, RateCase{32000, 6}, RateCase{16000, 7},
                            RateCase{96000, 1}, RateCase{0, 1}}) {
    EXPECT_EQ(CS760Sampler::FrequencyCode(c.rate), c.code) << c.rate;
  }
  // A code the table does not hold reads as 44100 Hz.
  for (UInt8 code : {8, 9, 0x7F, 0xFF}) EXPECT_EQ(CS760Sampler::SamplingFreq(code), 44100u) << int(code);
  EXPECT_EQ(CS760Sampler::SamplingFreq(7), 16000u);
}

TEST(CS760SamplerTables, HeaderToParameters) {
  // Converting a header uses no device, so the driver works without an interface here.
  CS760Sampler driver(nullptr);
  struct Case {
    UInt8 loopMode, frequencyCode;
    SInt16 type;
    float rate;
  };
  // The codes 12 and 200 lie outside the frequency table and must come out as 44100 Hz, without
  // reading past the table's end.
  for (const Case& c : {Case{0, 0, kLoopForward, 48000}, Case{4, 3, kLoopForwardBackward, 22050},
                        Case{5, 7, kLoopSampler, 16000}, Case{6, 12, kLoopSampler, 44100},
                        Case{2, 200, kLoopNone, 44100}}) {
    SCOPED_TRACE(int(c.loopMode));
    unsigned char name[17] = {};
    const unsigned char text[16] = {'S', 'T', 'R', 'I', 'N', 'G', 'S', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::array<UInt8, 56> header{};
    CRolandSCSIMsg::BuildSampleHeader(header.data(), 9, c.frequencyCode, 3, 100, 9000, c.loopMode, 64, text);
    CAudioFilePrms prms;
    ASSERT_EQ(driver.SampleHdr2AudioFilePrms(header.data(), &prms, name), 0);
    EXPECT_EQ(prms.GetNumOfChannels(), 1);
    // The header has no frame count. It follows from the segments, 3 x 4608 = 13824, so a received
    // sample is as long as its segments and not as its loop end of 9000.
    EXPECT_EQ(prms.GetNumOfFrames(), 3u * 4608u);
    EXPECT_EQ(prms.GetSamplingFreq(), c.rate);
    CAudioLoop loop;
    prms.GetAudioLoop(&loop);
    EXPECT_EQ(loop.GetLoopType(), c.type);
    EXPECT_EQ(loop.GetLoopStart(), 100u);
    EXPECT_EQ(loop.GetLoopEnd(), 9000u);
    CAudioMidiPrms midi;
    prms.GetAudioMidiPrms(&midi);
    EXPECT_EQ(midi.GetBaseNote(), 64);
    // The name comes back as a Pascal string: the length in the first byte, then 16 characters
    // with their trailing blanks kept.
    EXPECT_EQ(name[0], 16);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), 16), "STRINGS         ");
  }
  // An empty slot has no parameters.
  std::array<UInt8, 56> empty{};
  // Byte 8 is the first character of the name, and 0x7F there marks the slot as empty. The rest of
  // the header is then not used.
  empty[8] = 0x7F;
  CAudioFilePrms prms;
  unsigned char name[17] = {};
  EXPECT_EQ(driver.SampleHdr2AudioFilePrms(empty.data(), &prms, name), kSCSISamplerNoSuchSample);
}

class CS760SamplerTest : public S760Fixture {};

TEST_F(CS760SamplerTest, RemoteModeSwitchesWithPausesAndWaitsForTheEcho) {
  SCSIInterface address = Attach();
  CS760Sampler driver(&address);
  // Ticks are sixtieths of a second. The time is taken again before each switch, since the pause
  // has to follow the closing as well as the opening.
  UInt32 before = TickCount();
  ASSERT_EQ(driver.SetSCSIMIDIMode(1, in.get(), out.get(), 0x10), 0);
  EXPECT_GE(TickCount() - before, CS760Sampler::kTicksToWaitSetRemote);
  EXPECT_TRUE(s760->InRemoteMode());
  before = TickCount();
  ASSERT_EQ(driver.SetSCSIMIDIMode(0, in.get(), out.get(), 0x10), 0);
  EXPECT_GE(TickCount() - before, CS760Sampler::kTicksToWaitSetRemote);
  EXPECT_FALSE(s760->InRemoteMode());
  const auto received = s760->MIDIReceived();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], (Bytes{0xF0, 0x41, 0x10, 0x34, 0x12, 0x01, 0x00, 0x00, 0x08, 0x00, 0x01, 0x76, 0xF7}));
  EXPECT_EQ(received[1], (Bytes{0xF0, 0x41, 0x10, 0x34, 0x12, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x77, 0xF7}));

  // Without an echo: -10200 once 180 ticks have passed.
  s760->SetAnswerRemote(false);
  before = TickCount();
  EXPECT_EQ(driver.SetSCSIMIDIMode(1, in.get(), out.get(), 0x10), kSCSISamplerNotThere);
  EXPECT_GE(TickCount() - before, CS760Sampler::kRemoteAnswerTicks);
  // A missing MIDI input is an error of its own and is not reported as an absent sampler.
  EXPECT_EQ(driver.SetSCSIMIDIMode(1, nullptr, out.get(), 0x10), Code16(err_NilPointer));
}

TEST_F(CS760SamplerTest, EveryOperationClosesRemoteModeOnEveryPath) {
  SCSIInterface address = Attach();
  s760->Store(4, {.name = "PIANO", .samples = std::vector<SInt16>(100, 7)});
  CS760Sampler driver(&address);
  MemoryFile file(1, 0);
  CAudioFilePrms prms;
  unsigned char name[17] = {};
  MemoryFile source(1, 5000);
  // 5000 frames need two segments. The same selection succeeds into slot 8 and fails later, when
  // no segment is free.
  CAudioSelection selection(0, 0, 5000);
  auto pname = S760Name("X");
  struct Case {
    const char* what;
    std::function<SInt16()> run;
    SInt16 expected;
  };
  // One entry of 33 bytes per slot, a length byte and up to 32 characters. The driver expects a
  // plain array of such entries, so the vector's storage is passed with a cast.
  std::vector<std::array<unsigned char, 33>> names(512);
  // The lambdas capture by reference, so file, selection and names must live as long as this
  // table. Slot 4 holds a sample, while 5 and 6 are empty and take the error paths.
  const std::vector<Case> cases = {
      {"probe", [&] { return SInt16(driver.IsSamplerThere(in.get(), out.get(), 0) ? 0 : 1); }, 0},
      {"parameters", [&] { return driver.GetSamplePrms(4, in.get(), out.get(), &prms, name, 0); }, 0},
      {"empty slot", [&] { return driver.GetSamplePrms(5, in.get(), out.get(), &prms, name, 0); },
       kSCSISamplerNoSuchSample},
      {"receive", [&] { return driver.ScsiRx(file.file, 4, in.get(), out.get(), 0); }, 0},
      {"receive an empty slot", [&] { return driver.ScsiRx(file.file, 6, in.get(), out.get(), 0); },
       kSCSISamplerNoSuchSample},
      {"send", [&] { return driver.ScsiTx(source.file, &selection, 8, pname.data(), in.get(), out.get(), 0); }, 0},
      {"list", [&] {
         return driver.ListOfSampleNames(reinterpret_cast<unsigned char(*)[33]>(names[0].data()), in.get(), out.get(), 0);
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the switches of the case before, so that exactly one opening and one closing must
    // come from this operation. A sampler left in remote mode would affect whatever is done next.
    s760->ClearMIDIReceived();
    EXPECT_EQ(c.run(), c.expected);
    EXPECT_EQ(RemoteSwitches(), (std::vector<int>{1, 0}));
    EXPECT_FALSE(s760->InRemoteMode());
  }
  // A send refused for want of segments closes it too.
  s760->SetFreeSegments(0);
  s760->ClearMIDIReceived();
  EXPECT_EQ(driver.ScsiTx(source.file, &selection, 9, pname.data(), in.get(), out.get(), 0), kS760NotEnoughSegments);
  EXPECT_EQ(RemoteSwitches(), (std::vector<int>{1, 0}));
  // An open without an echo is closed as well (the sampler may have switched), and reported as no sampler.
  s760->SetAnswerRemote(false);
  s760->ClearMIDIReceived();
  EXPECT_FALSE(driver.IsSamplerThere(in.get(), out.get(), 0));
  EXPECT_EQ(driver.ListOfSampleNames(reinterpret_cast<unsigned char(*)[33]>(names[0].data()), in.get(), out.get(), 0),
            kSCSISamplerNotThere);
  // Two operations, each with an opening that got no answer and a closing all the same.
  EXPECT_EQ(RemoteSwitches(), (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(CS760SamplerTest, ProbeByInquiry) {
  struct Case {
    const char* vendor;
    const char* product;
    bool found;
    UInt32 model;
  };
  // The vendor decides whether a sampler is found, the product only which model it is: an S-770 is
  // found but has no model code of its own. The shortened "Rolan" shows that the start of the
  // vendor's name is not enough.
  for (const Case& c : {Case{"Roland", "S-760", true, 'S760'}, Case{"Roland", "S-770", true, 'UNKN'},
                        Case{"AKAI", "S-760", false, 0}, Case{"Rolan", "S-760", false, 0}}) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.product);
    SCSIInterface address = Attach({.osVersion = 0x020104, .vendor = c.vendor, .product = c.product});
    CS760Sampler driver(&address);
    EXPECT_EQ(driver.IsSamplerThere(in.get(), out.get(), 0), c.found);
    // Without the MIDI ports the sampler is never found.
    EXPECT_FALSE(driver.IsSamplerThere());
    EXPECT_FALSE(driver.IsSamplerThere(&address));
    s760->SetAnswerRemote(true);
    // CRolandSCSIMsg does not switch the mode itself, so the test opens remote mode by hand before
    // it probes at this level and closes it afterwards.
    ASSERT_EQ(driver.SetSCSIMIDIMode(1, in.get(), out.get(), 0), 0);
    CRolandSCSIMsg message(&address);
    EXPECT_EQ(message.IsSamplerThere(), c.found);
    EXPECT_EQ(message.GetSamplerModel(), c.model);
    if (c.found) {
      EXPECT_EQ(message.GetOSVersion(), 0x020104u);
    }
    ASSERT_EQ(driver.SetSCSIMIDIMode(0, in.get(), out.get(), 0), 0);
    // Outside remote mode the sampler is not ready: no probe passes.
    EXPECT_FALSE(message.IsSamplerThere());
    // The round ends by giving up ports and sampler, so that the next Attach begins anew with
    // another inquiry answer and no second S-760 remains on the bus.
    in.reset();
    out.reset();
    SCSISim::Detach(s760);
    s760.reset();
  }
}

TEST_F(CS760SamplerTest, DataCommandNotReadyIn600TicksSendsNothing) {
  // Remote mode is left closed on purpose: the sampler then never becomes ready, and the driver
  // has to give up by itself.
  SCSIInterface address = Attach();
  CRolandSCSIMsg message(&address);
  Bytes header(56);
  const UInt32 before = TickCount();
  EXPECT_EQ(message.SMReceiveData(header.data(), 56, 1, 3), kS760NotReady);
  EXPECT_GE(TickCount() - before, 600u);
  EXPECT_EQ(message.SMSendData(header.data(), 56, 1, 3), kS760NotReady);
  // The data command itself must not go out after the wait has failed, neither for the receive nor
  // for the send.
  EXPECT_TRUE(DataCommands().empty());
}

TEST_F(CS760SamplerTest, ListsAll512SlotsWithEmptyOnes) {
  SCSIInterface address = Attach();
  // The first and the last slot are filled, so a list that starts one too late or stops one too
  // early fails. The second name fills 16 characters, the first needs 11 blanks.
  s760->Store(0, {.name = "PIANO", .samples = std::vector<SInt16>(10, 1)});
  s760->Store(511, {.name = "LAST SLOT 16CHRS", .samples = std::vector<SInt16>(10, 1)});
  CS760Sampler driver(&address);
  std::vector<std::array<unsigned char, 33>> names(512);
  ASSERT_EQ(driver.ListOfSampleNames(reinterpret_cast<unsigned char(*)[33]>(names[0].data()), in.get(), out.get(), 0),
            0);
  auto text = [&](size_t inSlot) { return std::string(reinterpret_cast<char*>(&names[inSlot][1]), names[inSlot][0]); };
  EXPECT_EQ(text(0), "PIANO           ");
  EXPECT_EQ(text(1), " empty");
  EXPECT_EQ(text(300), " empty");
  EXPECT_EQ(text(511), "LAST SLOT 16CHRS");
  const auto commands = DataCommands();
  ASSERT_EQ(commands.size(), 512u);
  // Exactly one header read per slot, in rising order. Opcode 0x08 reads, and the 1 selects the
  // header, so no wave is fetched for a list.
  for (UInt32 slot = 0; slot < 512; ++slot) ASSERT_EQ(commands[slot], (DataCommand{0x08, 1, slot}));

  // A cancel from the progress window ends the list.
  progress->pressed = [](SInt32 inDone) { return inDone >= 10; };
  EXPECT_EQ(driver.ListOfSampleNames(reinterpret_cast<unsigned char(*)[33]>(names[0].data()), in.get(), out.get(), 0),
            userCanceledErr);
  EXPECT_FALSE(s760->InRemoteMode());
}

TEST_F(CS760SamplerTest, SegmentsAndBlocksOfASend) {
  SCSIInterface address = Attach();
  CS760Sampler driver(&address);
  auto name = S760Name("RAMP");
  struct Case {
    UInt32 frames, segments, blocks;
  };
  // 4608 frames fill one segment exactly and must not claim a second one, while 4609 need two, the
  // second with 4607 zeros. A single frame still takes a whole segment.
  for (const Case& c : {Case{4608, 1, 1}, Case{4609, 2, 2}, Case{1, 1, 1}, Case{9216, 2, 2}}) {
    SCOPED_TRACE(c.frames);
    MemoryFile file(1, c.frames);
    // The values are whole steps of 1/32768 and convert back without rounding. 2000 does not
    // divide 4608, so the second block starts at -392 and not at -1000, and a block sent twice or
    // in the wrong order is noticed.
    for (UInt32 f = 0; f < c.frames; ++f) file->samples[0][f] = float(SInt32(f % 2000) - 1000) / 32768.0f;
    CAudioSelection selection(0, 0, c.frames);
    s760->ClearTrace();
    // The trace was cleared just before, so the commands counted below belong to this send alone.
    ASSERT_EQ(driver.ScsiTx(file.file, &selection, 20, name.data(), in.get(), out.get(), 0), 0);
    const auto header = s760->Header(20);
    EXPECT_EQ(UInt32(header[50] | header[51] << 8), c.segments);
    const auto commands = DataCommands();
    // The slot's header read, then written, then the blocks.
    ASSERT_EQ(commands.size(), 2 + c.blocks);
    EXPECT_EQ(commands[0], (DataCommand{0x08, 1, 20}));
    EXPECT_EQ(commands[1], (DataCommand{0x0A, 1, 20}));
    for (UInt32 b = 0; b < c.blocks; ++b) EXPECT_EQ(commands[2 + b], (DataCommand{0x0A, 0, 20}));
    const auto samples = s760->Samples(20);
    ASSERT_EQ(samples.size(), size_t(c.segments) * 4608);
    for (UInt32 f = 0; f < c.frames; ++f) ASSERT_EQ(samples[f], SInt16(SInt32(f % 2000) - 1000)) << f;
    // The last block is filled with zeros.
    for (size_t f = c.frames; f < samples.size(); ++f) ASSERT_EQ(samples[f], 0) << f;
  }
}

TEST_F(CS760SamplerTest, BothChannelsGoToTwoSlotsWithSuffixes) {
  SCSIInterface address = Attach();
  CS760Sampler driver(&address);
  MemoryFile file(2, 100, 96000.0f);
  for (UInt32 f = 0; f < 100; ++f) {
    // The second channel is the first with its sign turned, so the last sample, 99 or -99, tells
    // which channel a slot received.
    file->samples[0][f] = float(f) / 32768.0f;
    file->samples[1][f] = -float(f) / 32768.0f;
  }
  auto name = S760Name("PIANO");
  CAudioSelection both(2, 0, 100);
  ASSERT_EQ(driver.ScsiTx(file.file, &both, 30, name.data(), in.get(), out.get(), 0x10), 0);
  // The suffix has a fixed place, characters 14 to 16. The name is padded to 13 for it, so left
  // and right line up whatever the name's length.
  EXPECT_EQ(HeaderName(s760->Header(30)), "PIANO        -L ");
  EXPECT_EQ(HeaderName(s760->Header(31)), "PIANO        -R ");
  // 96000 Hz has no code: 44100's.
  EXPECT_EQ(s760->Header(30)[52], 1);
  EXPECT_EQ(s760->Samples(30)[99], 99);
  EXPECT_EQ(s760->Samples(31)[99], -99);
  // One channel of a stereo file: that channel alone, the name without a suffix.
  CAudioSelection right(1, 0, 100);
  ASSERT_EQ(driver.ScsiTx(file.file, &right, 40, name.data(), in.get(), out.get(), 0x10), 0);
  EXPECT_EQ(HeaderName(s760->Header(40)), "PIANO           ");
  EXPECT_EQ(s760->Samples(40)[5], -5);
  EXPECT_EQ(HeaderName(s760->Header(41))[0], '\x7F');
  // A long name is cut to 16.
  auto longName = S760Name("ABCDEFGHIJKLMNOPQRST");
  ASSERT_EQ(driver.ScsiTx(file.file, &right, 42, longName.data(), in.get(), out.get(), 0x10), 0);
  EXPECT_EQ(HeaderName(s760->Header(42)), "ABCDEFGHIJKLMNOP");
}

TEST_F(CS760SamplerTest, RefusalsBeforeAnyCommand) {
  SCSIInterface address = Attach();
  CS760Sampler driver(&address);
  MemoryFile mono(1, 100), stereo(2, 100);
  auto name = S760Name("X");
  CAudioSelection one(0, 0, 100), both(2, 0, 100);
  struct Case {
    const char* what;
    CAudioFile* file;
    CAudioSelection* selection;
    UInt16 slot;
    SInt16 expected;
  };
  // Slots run from 0 to 511. Both channels need the chosen slot and the next one, so 510 is the
  // last start for a stereo send, while one channel may still use 511.
  for (const Case& c : {Case{"slot 512", mono.file, &one, 512, kS760SlotTooHigh},
                        Case{"both channels from 511", stereo.file, &both, 511, kS760SlotTooHigh},
                        Case{"both channels from 510", stereo.file, &both, 510, 0},
                        Case{"slot 511", mono.file, &one, 511, 0}}) {
    SCOPED_TRACE(c.what);
    s760->ClearTrace();
    s760->ClearMIDIReceived();
    EXPECT_EQ(driver.ScsiTx(c.file, c.selection, c.slot, name.data(), in.get(), out.get(), 0), c.expected);
    if (c.expected != 0) {
      // An empty trace and no MIDI mean that the slot is checked before remote mode is opened, so
      // a refusal has nothing to undo.
      EXPECT_TRUE(s760->Trace().empty());
      EXPECT_TRUE(s760->MIDIReceived().empty());
    }
  }
  MemoryFile file(1, 0);
  EXPECT_EQ(driver.ScsiRx(file.file, 512, in.get(), out.get(), 0), kS760SlotTooHigh);
  CAudioFilePrms prms;
  unsigned char pname[17];
  EXPECT_EQ(driver.GetSamplePrms(512, in.get(), out.get(), &prms, pname, 0), kS760SlotTooHigh);

  // 3 free segments do not hold 20000 frames (5 segments): nothing written.
  s760->SetFreeSegments(3);
  MemoryFile big(1, 20000);
  CAudioSelection all(0, 0, 20000);
  s760->ClearTrace();
  EXPECT_EQ(driver.ScsiTx(big.file, &all, 7, name.data(), in.get(), out.get(), 0), kS760NotEnoughSegments);
  // The driver may read the slot's header to learn about the sampler's state, but no write may
  // follow. Slot 7 keeps its mark for an empty slot.
  for (const auto& command : DataCommands()) EXPECT_EQ(command.opcode, 0x08);
  EXPECT_EQ(HeaderName(s760->Header(7))[0], '\x7F');

  // A target ID the legacy path cannot use.
  SCSIInterface legacy = {};
  legacy.devIdent.targetID = 9;
  CS760Sampler unusable(&legacy);
  EXPECT_EQ(unusable.ScsiTx(mono.file, &one, 0, name.data(), in.get(), out.get(), 0), kSCSISamplerBadTargetID);
  EXPECT_EQ(unusable.GetUnitSCSIError(), kSCSISamplerBadTargetID);
}

TEST_F(CS760SamplerTest, ReceiveKeepsWhatArrivedAndFixesTheLoop) {
  SCSIInterface address = Attach();
  std::vector<SInt16> wave(3 * 4608);
  // 13824 samples stay below 65536, so no value occurs twice, and a block in the wrong place
  // cannot match by chance.
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = SInt16(SInt32(i % 65536) - 32768);
  // The loop from 5000 to 13000 begins in the second block and ends in the third. It survives only
  // if all three blocks arrive.
  s760->Store(12, {.name = "LOOPED", .samples = wave, .frequencyCode = 3, .originalKey = 48, .loopStart = 5000,
                   .loopEnd = 13000, .loopMode = 0});
  CS760Sampler driver(&address);
  {
    MemoryFile file(1, 0);
    ASSERT_EQ(driver.ScsiRx(file.file, 12, in.get(), out.get(), 0), 0);
    ASSERT_EQ(file->samples[0].size(), wave.size());
    for (size_t i = 0; i < wave.size(); ++i) ASSERT_EQ(file->samples[0][i], float(wave[i]) / 32768.0f) << i;
    EXPECT_EQ(file->prms.GetSamplingFreq(), 22050.0f);
    CAudioLoop loop;
    file->prms.GetAudioLoop(&loop);
    EXPECT_EQ(loop.GetLoopType(), kLoopForward);
    EXPECT_EQ(loop.GetLoopStart(), 5000u);
    EXPECT_EQ(loop.GetLoopEnd(), 13000u);
  }
  {
    // Cancelled after the first block: that block kept, the loop outside it dropped.
    MemoryFile file(1, 0);
    // The cancel is reported from the first query on, yet one block of 4608 frames is kept: the
    // driver stores a block before it stops.
    progress->pressed = [](SInt32) { return true; };
    EXPECT_EQ(driver.ScsiRx(file.file, 12, in.get(), out.get(), 0), userCanceledErr);
    // Put back at once, because the progress window is shared and the next receive would be
    // cancelled as well.
    progress->pressed = [](SInt32) { return false; };
    EXPECT_EQ(file->prms.GetNumOfFrames(), 4608u);
    CAudioLoop loop;
    file->prms.GetAudioLoop(&loop);
    EXPECT_EQ(loop.GetLoopType(), kLoopNone);
    EXPECT_EQ(loop.GetLoopStart(), 0u);
    EXPECT_EQ(loop.GetLoopEnd(), 4608u);
    EXPECT_FALSE(s760->InRemoteMode());
  }
  {
    // A full disk: the frames written kept, the file's code answered.
    MemoryFile file(1, 0);
    // The limit falls inside the second block: 4608 frames of the first and 392 of the second are
    // written. The frame count must give what the file really holds, 5000, and not whole blocks.
    file->writeLimit = 5000;
    EXPECT_EQ(driver.ScsiRx(file.file, 12, in.get(), out.get(), 0), dskFulErr);
    EXPECT_EQ(file->prms.GetNumOfFrames(), 5000u);
  }
}

TEST_F(CS760SamplerTest, RoundTripsKeepSamplesAndLoops) {
  SCSIInterface address = Attach();
  CS760Sampler driver(&address);
  struct Case {
    UInt32 frames, start, end;
    CAudioLoop loop;
    SInt16 typeBack;
    UInt32 loopStartBack, loopEndBack;
  };
  // Loop points come back relative to the selection: with a start of 1000 the loop 2000 to 9000
  // becomes 1000 to 8000. In the fourth case the loop end of 7000 lies past the selection's 4000,
  // so the loop is widened to the whole selection. Without a loop the points span all frames.
  const Case cases[] = {
      {10000, 0, 10000, CAudioLoop(2000, 9000, kLoopForward), kLoopForward, 2000, 9000},
      {10000, 1000, 9500, CAudioLoop(2000, 9000, kLoopForwardBackward), kLoopForwardBackward, 1000, 8000},
      {6000, 0, 6000, CAudioLoop(10, 5000, kLoopSampler), kLoopSampler, 10, 5000},
      // A loop reaching outside the selection: the whole selection, the type kept.
      {8000, 0, 4000, CAudioLoop(100, 7000, kLoopForward), kLoopForward, 0, 4000},
      {4608, 0, 4608, CAudioLoop(0, 0, kLoopNone), kLoopNone, 0, 4608},
  };
  // Each case gets a slot of its own, so a receive cannot succeed on what an earlier case left
  // behind.
  UInt16 slot = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    MemoryFile source(1, c.frames, 32000.0f);
    FillOnGrid(*source.file);
    CAudioLoop loop = c.loop;
    source->SetAudioLoop(&loop);
    CAudioSelection selection(0, c.start, c.end);
    auto name = S760Name("TRIP");
    ASSERT_EQ(driver.ScsiTx(source.file, &selection, slot, name.data(), in.get(), out.get(), 0), 0);
    MemoryFile back(1, 0);
    ASSERT_EQ(driver.ScsiRx(back.file, slot, in.get(), out.get(), 0), 0);
    const UInt32 length = c.end - c.start;
    // Rounds up to whole segments: 10000 frames come back as 13824, 8500 as 9216, and 4608 stay
    // 4608.
    const UInt32 padded = (length + 4607) / 4608 * 4608;
    ASSERT_EQ(back->samples[0].size(), padded);
    // Compared exactly, which works because the source values are ones that a 16-bit sample can
    // hold.
    for (UInt32 f = 0; f < length; ++f) ASSERT_EQ(back->samples[0][f], source->samples[0][c.start + f]) << f;
    for (UInt32 f = length; f < padded; ++f) ASSERT_EQ(back->samples[0][f], 0.0f) << f;
    EXPECT_EQ(back->prms.GetSamplingFreq(), 32000.0f);
    CAudioLoop got;
    back->prms.GetAudioLoop(&got);
    EXPECT_EQ(got.GetLoopType(), c.typeBack);
    EXPECT_EQ(got.GetLoopStart(), c.loopStartBack);
    EXPECT_EQ(got.GetLoopEnd(), c.loopEndBack);
    ++slot;
  }
}

TEST_F(CS760SamplerTest, UserLoopOffsetGoesOnAndComesOff) {
  SCSIInterface address = Attach();
  CS760Sampler driver(&address);
  // These settings are static in CSampler and reach the driver although it was made before. The
  // negative length tests the direction in which the loop end moves down.
  CSampler::SetKnownSmplOffsetLoopsFlag(0);
  CSampler::SetUnknownSmplOffsetLoopsFlag(1);
  CSampler::SetUnknownSmplOffsetLoopsLen(-2);
  MemoryFile source(1, 5000);
  FillOnGrid(*source.file);
  CAudioLoop loop(100, 4000, kLoopForward);
  source->SetAudioLoop(&loop);
  CAudioSelection selection(0, 0, 5000);
  auto name = S760Name("OFFSET");
  ASSERT_EQ(driver.ScsiTx(source.file, &selection, 3, name.data(), in.get(), out.get(), 0), 0);
  const auto header = s760->Header(3);
  // The loop end is stored low byte first and times 256: 4000 - 2 = 3998, as bytes 00 9E 0F 00.
  // The receive adds the 2 again, so the loop is back at 4000.
  EXPECT_EQ(UInt32(header[32] | header[33] << 8 | header[34] << 16 | header[35] << 24), 3998u * 256u);
  MemoryFile back(1, 0);
  ASSERT_EQ(driver.ScsiRx(back.file, 3, in.get(), out.get(), 0), 0);
  CAudioLoop got;
  back->prms.GetAudioLoop(&got);
  EXPECT_EQ(got.GetLoopEnd(), 4000u);
}

}  // namespace
}  // namespace tph::test
