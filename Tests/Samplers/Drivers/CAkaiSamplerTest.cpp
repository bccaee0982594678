// The Akai driver against the simulated Akai sampler: the probe and the descriptors of every model, the
// name table, headers to parameters, the receive in blocks, the send of one or both channels (names,
// numbers, deletion, busy replies), the refusals before any command, and failures that leave the sampler
// in MIDI mode and the file's parameters as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Samplers/Drivers/AkaiTestSupport.h"
#include "Samplers/MIDI/CMidiAkaiMsg.h"
#include "System/MacMemory.h"
#include "System/Ticks.h"

namespace tph::test {
namespace {

using Sim = SCSISimAkaiSampler;

// The highest byte comes first, so a model code written as 'S100' compares equal to the text
// "S100".
std::string FourChars(OSType inCode) {
  return {char(inCode >> 24), char(inCode >> 16), char(inCode >> 8), char(inCode)};
}

// The 28-bit number of a message at a byte.
UInt32 Number28(const std::vector<UInt8>& inMessage, size_t inAt) {
  // The bytes are least significant first with seven bits each, so the loop goes from the fourth
  // byte down to the first: 00 00 01 00 gives 1 << 14 = 16384.
  UInt32 value = 0;
  for (size_t i = 4; i-- > 0;) value = (value << 7) | inMessage[inAt + i];
  return value;
}

// Two bytes of seven bits, low one first, so the largest value is 16383. The tests use it for the
// sample number at byte 5 of a message.
UInt16 Word7(const std::vector<UInt8>& inMessage, size_t inAt) {
  return UInt16(inMessage[inAt] | (inMessage[inAt + 1] << 7));
}

// The 12 characters of a sample-header message's name (Akai codes back to characters).
std::string HeaderName(const std::vector<UInt8>& inMessage) {
  // The index in this string is the Akai code: 0 to 9 the digits, 10 the space, 11 to 36 the
  // letters, 37 to 40 the four signs. The order must not change.
  static const char kSet[] = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ#+-.";
  std::string name;
  // The name is in header bytes 3 to 14. Each header byte takes two message bytes, low nibble
  // first, and the header starts at message byte 7, so the first character is in bytes 13 and 14:
  // 0B 00 is code 11, an A.
  for (size_t i = 3; i < 15; ++i) {
    const UInt8 code = UInt8((inMessage[7 + 2 * i] & 0x0F) | (inMessage[8 + 2 * i] << 4));
    // Codes above 40 would index past the table's characters. The question mark makes the
    // comparison fail visibly instead.
    name += code <= 40 ? kSet[code] : '?';
  }
  return name;
}

class CAkaiSamplerTest : public AkaiFixture {};

// Each case attaches a sampler of its own, asks a new driver for the model and the descriptor, and
// detaches the sampler before the next one is attached.
TEST_F(CAkaiSamplerTest, TheProbeFindsEveryModel) {
  struct Case {
    std::optional<UInt8> byte7;  // the sampler's own INQUIRY, or only the standard one
    int misc;                    // item 1 at index 20 (-1: the default)
    const char* vendor;
    bool there;
    const char* model;
    const char* descriptor;
  };
  // Bytes 0 and 4 must give one model and 5 and 9 the next. With byte 10 the misc value decides:
  // 0, 1 and 2 give three different models. A sampler that cannot be told apart still counts as
  // there if the vendor is the full "AKAI EMI"; the shorter "AKAI" does not.
  const Case cases[] = {
      {0, -1, "AKAI EMI", true, "S100", " S1000 "},  {4, -1, "AKAI EMI", true, "S100", " S1000 "},
      {5, -1, "AKAI EMI", true, "S110", " S1100 "},  {9, -1, "AKAI EMI", true, "S110", " S1100 "},
      {10, 0, "AKAI EMI", true, "S280", " S2800 "},  {10, 1, "AKAI EMI", true, "S320", " S3200 "},
      {10, 2, "AKAI EMI", true, "S300", " S3000 "},  {12, 3, "AKAI EMI", true, "CD30", "CD3000 "},
      {255, 4, "AKAI EMI", true, "UNKN", "Unknown"}, {std::nullopt, -1, "AKAI EMI", true, "UNKN", "Unknown"},
      {std::nullopt, -1, "AKAI", false, "UNKN", ""},  {std::nullopt, -1, "TESSA", false, "UNKN", ""},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.vendor) + " " + (c.byte7 ? std::to_string(*c.byte7) : "standard") + " " +
                             std::to_string(c.misc);
    AkaiSimOptions options;
    options.ownInquiry = c.byte7;
    options.scsi.vendor = c.vendor;
    Attach(options);
    // This needs the sampler that Attach made, and it comes before the driver is created so that
    // the probe already sees the value.
    if (c.misc >= 0) sim->SetMisc(1, 20, {UInt8(c.misc)});
    auto driver = Driver();
    EXPECT_EQ(driver->IsSamplerThere(), c.there) << what;
    EXPECT_EQ(FourChars(driver->GetModel()), c.model) << what;
    // The old text shows that a failed call empties the string: the cases that are not there
    // expect "".
    std::string text = "old";
    EXPECT_EQ(driver->GetDescriptor(&text), c.there ? 0 : kSCSISamplerNotThere) << what;
    EXPECT_EQ(text, c.descriptor) << what;
    EXPECT_TRUE(EveryExchangeBetweenModes()) << what;
    SCSISim::Detach(sim);
  }
  // Not ready: the unit's error, not there.
  Attach();
  sim->SetReady(false);
  ::testing::internal::CaptureStderr();
  // Standard error is already captured here, so whatever is written while the driver is created or
  // probes stays out of the test's output.
  auto driver = Driver();
  EXPECT_FALSE(driver->IsSamplerThere());
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(driver->GetUnitSCSIError(), 0);
}

// Both forms of the list are read, the one that fills the caller's table and the one that returns
// a block, and then the two counts.
TEST_F(CAkaiSamplerTest, TheNameTableHas512EntriesOf16Bytes) {
  Attach();
  sim->Store(0, AkaiSimSample::Make("kick_1", RampWords(4)));
  sim->Store(1, AkaiSimSample::Make("SNARE", RampWords(4)));
  // Filled with 0xEE so that the zeros checked below can only come from the call, which has to
  // clear the unused entries too.
  std::vector<unsigned char> names(512 * 16, 0xEE);
  UInt16 count = 0;
  EXPECT_EQ(Driver()->ListOfSampleNames(names.data(), &count), 0);
  EXPECT_EQ(count, 2);
  // An entry starts with the length byte 12, followed by the name in capitals padded to 12
  // characters; the underscore comes back as a space. Only these 13 of the 16 bytes are compared.
  // The literal is split because a hex digit after \x0C would be read as part of the escape.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&names[0]), 13), "\x0C" "KICK 1      ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&names[16]), 13), "\x0C" "SNARE       ");
  // Two entries of 16 bytes are in use, so the unused ones begin at byte 32.
  for (size_t i = 32; i < names.size(); ++i) ASSERT_EQ(names[i], 0) << i;
  UInt16 blockCount = 0;
  // The caller owns the returned block and has to dispose of it.
  Handle block = Driver()->ListOfSampleNames(&blockCount);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(blockCount, 2);
  DisposeHandle(block);
  // The 9 shows that the count of programs is really written, since the expected answer is 0.
  UInt16 samples = 0, programs = 9;
  EXPECT_EQ(Driver()->SamplesInMemory(&samples), 0);
  EXPECT_EQ(Driver()->ProgramsInMemory(&programs), 0);
  EXPECT_EQ(samples, 2);
  EXPECT_EQ(programs, 0);
  EXPECT_TRUE(EveryExchangeBetweenModes());
}

// A sample header is built, changed where the case asks for it, and read back through
// GetSamplePrms as file parameters, loop, base note and name.
TEST_F(CAkaiSamplerTest, HeadersBecomeParameters) {
  struct Case {
    const char* what;
    UInt32 loopStart, loopEnd;
    int playback;  // -1: as built
    UInt32 loopLength;  // 0: as built
    SInt16 type;
    UInt32 start, end;
  };
  // The samples have 1000 frames. An end of 1200 lies past them, and a length of 800 with the end
  // at 500 would put the start at -300; both loops are dropped and their points become 0.
  const Case cases[] = {
      {"forward loop", 100, 900, -1, 0, kLoopForward, 100, 900},
      {"playback type 2", 100, 900, 2, 0, kLoopNone, 100, 900},
      {"loop end past the length", 100, 1200, -1, 0, kLoopNone, 0, 0},
      {"loop longer than its end", 0, 500, -1, 800, kLoopNone, 0, 0},
  };
  for (const Case& c : cases) {
    Attach();
    AkaiSimSample sample = AkaiSimSample::Make("LOOPY", RampWords(1000), 32000, c.loopStart, c.loopEnd, 48);
    // Make has already filled in the header, so the playback type in byte 19 and the loop length
    // in the four bytes from 44 are overwritten afterwards.
    if (c.playback >= 0) sample.header[19] = UInt8(c.playback);
    if (c.loopLength != 0) sample.Set(44, c.loopLength, 4);
    sim->Store(0, sample);
    CAudioFilePrms prms;
    unsigned char name[256] = {};
    ASSERT_EQ(Driver()->GetSamplePrms(0, &prms, name), 0) << c.what;
    CAudioLoop loop;
    prms.GetAudioLoop(&loop);
    EXPECT_EQ(loop.GetLoopType(), c.type) << c.what;
    // For playback type 2 only the loop type is checked. The points count where a loop is expected
    // or where they must have been set to 0.
    if (c.type == kLoopForward || c.start == 0) {
      EXPECT_EQ(loop.GetLoopStart(), c.start) << c.what;
      EXPECT_EQ(loop.GetLoopEnd(), c.end) << c.what;
    }
    EXPECT_EQ(prms.GetNumOfFrames(), 1000u);
    EXPECT_EQ(prms.GetNumOfChannels(), 1);
    EXPECT_EQ(prms.GetSamplingFreq(), 32000.0f);
    CAudioMidiPrms midi;
    prms.GetAudioMidiPrms(&midi);
    EXPECT_EQ(midi.GetBaseNote(), 48);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 13), "\x0C" "LOOPY       ");
    EXPECT_TRUE(EveryExchangeBetweenModes()) << c.what;
    SCSISim::Detach(sim);
  }
  // The new sampler holds no samples. Number 3 is within the driver's range, so the refusal comes
  // from the sampler and not from the driver's own check.
  Attach();
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  EXPECT_EQ(Driver()->GetSamplePrms(3, &prms, name), -10500);  // no such sample: the sampler's error 1
}

// 40000 words do not divide evenly, so the last request must ask for the rest only: 40000 - 2 x
// 16384 = 7232.
TEST_F(CAkaiSamplerTest, AReceiveReadsBlocksOf16384Words) {
  Attach();
  sim->Store(0, AkaiSimSample::Make("LONG", RampWords(40000), 44100, 1000, 39000));
  MemoryFile file(1, 0);
  ASSERT_EQ(Driver()->ScsiRx(file.file, 0), 0);
  const auto requests = Sent(0x0C);
  ASSERT_EQ(requests.size(), 3u);
  const UInt32 firsts[] = {0, 16384, 32768}, counts[] = {16384, 16384, 7232};
  for (size_t i = 0; i < 3; ++i) {
    // A request carries the first word in bytes 7 to 10 and the number of words in bytes 11 to 14,
    // both as 28-bit numbers.
    EXPECT_EQ(Number28(requests[i], 7), firsts[i]) << i;
    EXPECT_EQ(Number28(requests[i], 11), counts[i]) << i;
  }
  // Three blocks give a progress range of 2 and two updates, one fewer than the requests.
  EXPECT_EQ(progress->lastBegun, "Receiving a sample from the Akai sampler / Packets: / 2 abortable");
  EXPECT_EQ(progress->updates, 2);
  ASSERT_EQ(file->GetNumOfFrames(), 40000u);
  const auto words = RampWords(40000);
  // The exact comparison holds because a 16-bit word divided by 32768 fits a float without
  // rounding.
  for (UInt32 f = 0; f < 40000; ++f) ASSERT_EQ(file->samples[0][f], float(words[f]) / 32768.0f) << f;
  const CAudioLoop loop = file->Loop();
  EXPECT_EQ(loop.GetLoopType(), kLoopForward);
  EXPECT_EQ(loop.GetLoopStart(), 1000u);
  EXPECT_EQ(loop.GetLoopEnd(), 39000u);
  EXPECT_TRUE(EveryExchangeBetweenModes());
}

// The progress hook serves as the point of failure: it runs once the first block is in, and either
// cancels or makes the following transfers fail.
TEST_F(CAkaiSamplerTest, AFailedReceiveKeepsWhatArrivedAndTheParameters) {
  struct Case {
    const char* what;
    bool cancel;
    SCSISimFault fault;
  };
  const Case cases[] = {
      {"cancelled", true, SCSISimFault::Busy()},
      {"check condition", false, SCSISimFault::CheckCondition(0x04, 0x44, 0x00)},
      {"short block", false, SCSISimFault::ShortTransfer(1000)},
      {"time-out", false, SCSISimFault::Timeout()},
  };
  for (const Case& c : cases) {
    Attach();
    sim->Store(0, AkaiSimSample::Make("PART", RampWords(40000)));
    MemoryFile file(1, 0);
    progress->updates = 0;
    // The lambda refers to the case by reference, so it is valid only within this pass of the loop
    // and is replaced before the pass ends.
    progress->pressed = [&](SInt32) {
      // The next two receives: the reply to the block's request, then its words.
      if (!c.cancel) sim->FailNext(c.fault, 2, 0x0E);
      return c.cancel;
    };
    ::testing::internal::CaptureStderr();
    const SInt16 result = Driver()->ScsiRx(file.file, 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(result, 0) << c.what;
    if (c.cancel) {
      // -128 is the Mac OS code for an operation cancelled by the user.
      EXPECT_EQ(result, -128) << c.what;
    }
    // The first block arrived; the parameters were never set to the sample's.
    EXPECT_EQ(file->GetNumOfFrames(), 0u) << c.what;
    // The sample data has grown although the file still reports 0 frames. The assertion also
    // protects the access to index 16383 that follows.
    ASSERT_GE(file->samples[0].size(), 16384u) << c.what;
    EXPECT_EQ(file->samples[0][16383], float(RampWords(16384)[16383]) / 32768.0f) << c.what;
    EXPECT_TRUE(EveryExchangeBetweenModes()) << c.what;
    // Replaces the hook that refers to this case, before the case goes out of scope and the next
    // one attaches its sampler.
    progress->pressed = [](SInt32) { return false; };
    SCSISim::Detach(sim);
  }
}

// The sampler already holds samples 0 to 3, and the send asks for number 2, so two existing
// samples are in the way of the two channels.
TEST_F(CAkaiSamplerTest, BothChannelsOfAStereoSelectionBecomeTwoNamedSamples) {
  Attach();
  for (UInt32 i = 0; i < 4; ++i) sim->Store(i, AkaiSimSample::Make("OLD" + std::to_string(i), RampWords(10)));
  MemoryFile file(2, 1000);
  for (UInt32 f = 0; f < 1000; ++f) {
    // The channels mirror each other, so swapped channels would show: at frame 100, the first one
    // selected, the left holds -400 and the right 400.
    file->samples[0][f] = float(SInt32(f) - 500) / 32768.0f;
    file->samples[1][f] = float(500 - SInt32(f)) / 32768.0f;
  }
  // Channel code 2 selects both channels; frames 100 to 900 make 800 words for each.
  CAudioSelection selection(2, 100, 900);
  // Samples 2 and 3 are deleted first (each below the count of 4), the new ones numbered k + c.
  ASSERT_EQ(Driver()->ScsiTx(file.file, &selection, 2, AkaiName("Bass").data()), 0);
  const auto headers = Sent(0x0B);
  ASSERT_EQ(headers.size(), 2u);
  // The name is put in capitals and padded to 10 characters, which leaves the last two of the 12
  // for the channel's suffix.
  EXPECT_EQ(HeaderName(headers[0]), "BASS      -L");
  EXPECT_EQ(HeaderName(headers[1]), "BASS      -R");
  const auto deletes = Sent(0x14);
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(Word7(deletes[0], 5), 2);
  EXPECT_EQ(Word7(deletes[1], 5), 3);
  // The 4 is the count from before the deletions. The new samples therefore become 4 and 5, not 2
  // and 3, and samples 0 and 1 remain, which makes four again.
  EXPECT_EQ(Word7(headers[0], 5), 0 + 4);
  EXPECT_EQ(Word7(headers[1], 5), 1 + 4);
  ASSERT_EQ(sim->Count(), 4u);
  EXPECT_FALSE(sim->Sample(2));
  EXPECT_FALSE(sim->Sample(3));
  EXPECT_EQ(sim->Sample(4)->Name(), "BASS      -L");
  EXPECT_EQ(sim->Sample(5)->Name(), "BASS      -R");
  EXPECT_EQ(sim->Sample(4)->words[0], -400);
  EXPECT_EQ(sim->Sample(5)->words[0], 400);
  EXPECT_EQ(sim->Sample(4)->words.size(), 800u);
  EXPECT_TRUE(EveryExchangeBetweenModes());
}

// What the sampler replies after the header decides whether the words are sent at all. A case
// either delays that reply with busy messages or replaces it with a scripted one.
TEST_F(CAkaiSamplerTest, TheSamplersAnswersToAHeader) {
  struct Case {
    const char* what;
    UInt32 busy;
    std::vector<std::vector<UInt8>> script;  // in place of the answer to the header
    SInt16 expected;
    bool sent;
  };
  // 100 busy polls must take from 500 to under 600 ticks, so a poll takes at least 5 and 125 of
  // them need 625 or more, past the limit. Code 3 in a 0x16 reply becomes -10502, as code 1
  // becomes -10500 elsewhere. Code 0 ends the send with success although no data went out.
  const Case cases[] = {
      {"busy for 100 polls", 100, {}, 0, true},
      {"busy past 600 ticks", 125, {}, kSCSISamplerNotThere, false},
      {"a reply it knows", 0, {Sim::Message(0x16, {3})}, -10502, false},
      {"done without asking for data", 0, {Sim::Message(0x16, {0})}, 0, false},
      {"another reply", 0, {Sim::Message(0x55)}, kAkaiUnexpectedReply, false},
  };
  for (const Case& c : cases) {
    Attach();
    sim->SetBusyReplies(c.busy);
    if (!c.script.empty()) sim->ScriptNext(0x0B, c.script);
    MemoryFile file(1, 100);
    CAudioSelection selection(0, 0, 100);
    const UInt32 start = TickCount();
    EXPECT_EQ(Driver()->ScsiTx(file.file, &selection, 0, AkaiName("B").data()), c.expected) << c.what;
    // 100 frames of 16 bits are 200 bytes. When the words are not sent, the sampler must not keep
    // a sample either.
    EXPECT_EQ(sim->SampleDataReceived(), c.sent ? 200u : 0u) << c.what;
    EXPECT_EQ(sim->Count(), c.sent ? 1u : 0u) << c.what;
    if (c.busy == 100) {
      EXPECT_GE(TickCount() - start, 500u);
      EXPECT_LT(TickCount() - start, 600u);
    }
    EXPECT_TRUE(EveryExchangeBetweenModes()) << c.what;
    SCSISim::Detach(sim);
  }
}

// The refusals of the valid driver share one check of the trace, so a call added before that check
// must also be refused without a command.
TEST_F(CAkaiSamplerTest, RefusalsBeforeAnyCommand) {
  Attach();
  MemoryFile file(1, 100);
  MemoryFile fast(1, 100, 96000.0f);
  CAudioSelection selection(0, 0, 100);
  CAudioSelection empty(0, 50, 50);
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  auto driver = Driver();
  EXPECT_EQ(driver->ScsiTx(file.file, &selection, 513, AkaiName("X").data()), kAkaiSampleNumberTooHigh);
  EXPECT_EQ(driver->ScsiRx(file.file, 513), kAkaiSampleNumberTooHigh);
  EXPECT_EQ(driver->GetSamplePrms(513, &prms, name), kAkaiSampleNumberTooHigh);
  // 96000 Hz would reach the sampler as 30464.
  EXPECT_EQ(driver->ScsiTx(fast.file, &selection, 0, AkaiName("X").data()), kResultBadValue);
  // A selection from 50 to 50 has no frames.
  EXPECT_EQ(driver->ScsiTx(file.file, &empty, 0, AkaiName("X").data()), kResultBadValue);
  EXPECT_EQ(driver->ScsiTx(nullptr, &selection, 0, AkaiName("X").data()), Code16(err_NilPointer));
  MemoryFile stereo(2, 10);
  // The receive accepts only a mono file, and says so before it asks the sampler.
  EXPECT_EQ(driver->ScsiRx(stereo.file, 0), kResultBadValue);
  // No call so far may have reached the sampler, not even to change its mode.
  EXPECT_TRUE(sim->Trace().empty());

  SCSIInterface bad = {};
  // Target 9 is refused. Each kind of call reports this in its own way: a code, a null block or
  // false, with the reason kept for GetUnitSCSIError.
  bad.devIdent.targetID = 9;
  CAkaiSampler invalid(&bad);
  EXPECT_EQ(invalid.ScsiTx(file.file, &selection, 0, AkaiName("X").data()), kSCSISamplerBadTargetID);
  EXPECT_EQ(invalid.ScsiRx(file.file, 0), kSCSISamplerBadTargetID);
  EXPECT_EQ(invalid.DeleteSample(0, 0), kSCSISamplerBadTargetID);
  UInt16 count = 0;
  EXPECT_EQ(invalid.SamplesInMemory(&count), kSCSISamplerBadTargetID);
  EXPECT_EQ(invalid.ListOfSampleNames(&count), nullptr);
  EXPECT_FALSE(invalid.SetSCSIMIDIMode(1, 0));
  EXPECT_EQ(invalid.GetUnitSCSIError(), kSCSISamplerBadTargetID);
}

// The hook fails, detaches or cancels in the middle of a send. Whatever the cause, no partial
// sample may stay behind.
TEST_F(CAkaiSamplerTest, AFailedSendLeavesTheSamplerInMIDIModeAndNoSample) {
  struct Case {
    const char* what;
    bool detach;
    SCSISimFault fault;
  };
  const Case cases[] = {
      {"check condition", false, SCSISimFault::CheckCondition(0x04, 0x44, 0x00)},
      {"short block", false, SCSISimFault::ShortTransfer(100)},
      {"time-out", false, SCSISimFault::Timeout()},
      {"detached", true, SCSISimFault::Busy()},
      {"cancelled", false, SCSISimFault::Busy()},
  };
  for (const Case& c : cases) {
    Attach();
    MemoryFile file(1, 20000);
    CAudioSelection selection(0, 0, 20000);
    const bool cancel = std::string(c.what) == "cancelled";
    // For a detached sampler the fault is never used, and for a cancelled send the return value
    // alone ends it; in the other cases the next matching command fails once.
    progress->pressed = [&](SInt32) {
      if (c.detach) SCSISim::Detach(sim);
      else if (!cancel) sim->FailNext(c.fault, 1, 0x0C);
      return cancel;
    };
    ::testing::internal::CaptureStderr();
    const SInt16 result = Driver()->ScsiTx(file.file, &selection, 0, AkaiName("F").data());
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(result, 0) << c.what;
    if (cancel) {
      EXPECT_EQ(result, -128);
    }
    EXPECT_EQ(sim->Count(), 0u) << c.what;
    // A detached sampler can no longer be switched back, so the exchanges and the mode are checked
    // only if it is still attached.
    if (!c.detach) {
      EXPECT_TRUE(EveryExchangeBetweenModes()) << c.what;
      EXPECT_EQ(sim->Mode(), (std::pair<UInt8, UInt8>{0, 0})) << c.what;
    }
    progress->pressed = [](SInt32) { return false; };
    // In the detached case the hook has already done this.
    if (!c.detach) SCSISim::Detach(sim);
  }
}

TEST_F(CAkaiSamplerTest, DeletingASample) {
  Attach();
  for (UInt32 i = 0; i < 3; ++i) sim->Store(i, AkaiSimSample::Make("D" + std::to_string(i), RampWords(4)));
  // The second argument is the sample's number. The samples behind it keep theirs: D2 is still
  // number 2 afterwards.
  EXPECT_EQ(Driver()->DeleteSample(0, 1), 0);
  ASSERT_EQ(sim->Count(), 2u);
  EXPECT_FALSE(sim->Sample(1));
  EXPECT_EQ(sim->Sample(2)->Name(), "D2          ");
  // No sample 7 exists, which gives the same code as asking for the parameters of a missing
  // sample.
  EXPECT_EQ(Driver()->DeleteSample(0, 7), -10500);
  EXPECT_TRUE(EveryExchangeBetweenModes());
}

}  // namespace
}  // namespace tph::test

namespace tph::test {
namespace {

// Here the layer creates the sampler from its configuration, without the fixture's Attach, and the
// driver finds it at the address set below.
TEST_F(CAkaiSamplerTest, TheSimulationAttachesTheAkaiSamplerItsKindNames) {
  SCSILayer::Configure({.sg = false, .simulated = {"akai"}});
  // The reset comes after Configure so that the layer starts again with the simulated sampler in
  // its settings.
  SCSILayer::ResetForTests();
  address = {{0, 0, 0, 0}, 1, 3};
  std::string text;
  EXPECT_EQ(Driver()->GetDescriptor(&text), 0);
  EXPECT_EQ(text, " S3000 ");
  MemoryFile file(1, 0);
  ASSERT_EQ(Driver()->ScsiRx(file.file, 0), 0);
  EXPECT_EQ(file->GetNumOfFrames(), 44100u);
  // The settings are made through static calls, so the simulated sampler is taken out of them
  // again at the end.
  SCSILayer::Configure({.sg = false});
}

}  // namespace
}  // namespace tph::test
