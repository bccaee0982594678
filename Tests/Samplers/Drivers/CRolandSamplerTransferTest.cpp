// The Roland driver's wave transfers against the simulated sampler of both models: receiving a record
// into a mono file (segments, time-out, cancel, damaged data sets, the loop), sending one channel of a
// selection (capacity, channels, data set sizes, the sampler's refusals, the record rewritten), the round
// trip of 12-bit content with its loop, and the records refused before any traffic.
#include <gtest/gtest.h>

#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Samplers/Drivers/RolandTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::MakeRecord;
using tph::test::MemoryFile;
using tph::test::RecordFields;

// Samples whose low 4 bits are zero (what the 12-bit wave memory keeps), counting through the range.
std::vector<SInt16> Wave(size_t inCount) {
  std::vector<SInt16> samples(inCount);
  for (size_t index = 0; index < inCount; ++index) samples[index] = SInt16(((index * 37) % 4096) * 16 - 32768);
  return samples;
}

// Dividing a 16-bit value by a power of two is exact in float, which is why the tests may compare
// samples with == and need no tolerance.
float Float(SInt16 inSample) { return float(inSample) / 32768.0f; }

// Prepare sets up the sampler side of a case; Receive and SendSelection then run one transfer with
// a driver made just for that call. The tests judge the result by the file, the wave memory and
// the log of messages.
class CRolandSamplerTransferTest : public tph::test::RolandFixture {
protected:
  // A record on the sampler and in the program's directory, its wave filled.
  void Prepare(UInt8 inModel, UInt8 inNumber, const RecordFields& inFields, size_t inWave = 0) {
    // Must come first: the lines below and the faults that tests add afterwards act on the
    // simulated sampler made here. Tests call Prepare again for each case and expect message
    // counts that start from zero.
    MakeRoland(inModel);
    const auto record = MakeRecord(inFields);
    roland->SetRecord(0, inNumber, record);
    // The driver takes wave area, segments and points from a directory, so the program's copy has
    // to agree with the sampler's record before a transfer begins.
    tph::test::Into(directory[inNumber], record);
    if (inWave > 0) roland->SetWave(inFields.area, inFields.firstSegment, Wave(inWave));
  }
  // The driver's model is given apart from the one passed to Prepare, so a test can pair a driver
  // with a sampler of another model, as the 0x34 cases do.
  SInt16 Receive(MemoryFile& ioFile, UInt8 inNumber, UInt8 inModel = 0x1E) {
    CRolandSampler sampler(inModel);
    return sampler.DoMidiRx(directory.data(), in.get(), out.get(), ioFile.file, inNumber);
  }
  SInt16 SendSelection(MemoryFile& ioFile, UInt8 inNumber, UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 0,
                       UInt8 inModel = 0x1E) {
    CRolandSampler sampler(inModel);
    CAudioSelection selection(inChannel, inStart, inEnd);
    return sampler.DoMidiTx(directory.data(), in.get(), out.get(), ioFile.file, &selection, inNumber);
  }
  // The sizes (samples) of the wave data sets the program sent.
  std::vector<size_t> WaveDATSizes(UInt8 inModel) const {
    std::vector<size_t> sizes;
    const auto dats = OfCommand(kRolandDAT);
    // The size is what remains of a message after its frame: 5 bytes before the address, 3 address
    // bytes on model 0x18 or 4 on 0x1E, then checksum and end byte, at two bytes a sample. A
    // 139-byte message on 0x1E gives (139 - 9 - 2) / 2 = 64.
    for (size_t index = 2; index < dats.size(); ++index)  // after the record's two halves
      sizes.push_back((dats[index].size() - (inModel == 0x18 ? 8 : 9) - 2) / 2);
    return sizes;
  }
  static void Fill(MemoryFile& ioFile, const std::vector<SInt16>& inSamples, UInt16 inChannel = 0) {
    // The channel takes the length of the samples given, so a file made with another frame count
    // changes size here.
    ioFile->samples[inChannel].resize(inSamples.size());
    for (size_t index = 0; index < inSamples.size(); ++index) ioFile->samples[inChannel][index] = Float(inSamples[index]);
  }
};

TEST_F(CRolandSamplerTransferTest, RecordsWithoutUsableWaveMemoryAreRefusedBeforeAnyTraffic) {
  struct Case {
    UInt8 model, area, segments;
  };
  // The first case has an area that other tests use but no segments; the other three have segments
  // but an area the driver must refuse for that model.
  const Case cases[] = {{0x1E, 0, 0}, {0x18, 2, 1}, {0x1E, 4, 1}, {0x18, 0xFF, 2}};
  for (const Case& c : cases) {
    Prepare(c.model, 3, {.area = c.area, .segments = c.segments, .end = 100});
    MemoryFile file(1, 0);
    EXPECT_EQ(Receive(file, 3, c.model), kRolandNoWaveMemory) << int(c.model) << " " << int(c.area);
    MemoryFile source(1, 100);
    EXPECT_EQ(SendSelection(source, 3, 0, 100, 0, c.model), kRolandNoWaveMemory);
    // Messages reach the simulator with a delay. Without this pause the empty inbox could be
    // checked before a stray message had arrived, and the test would pass wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(roland->Inbox().empty());
    EXPECT_EQ(file->prmsSet, 0);
  }
  Prepare(0x1E, 0, {.segments = 1, .end = 10});
  MemoryFile file(1, 0);
  // The slot number is checked against the limit before the record is looked at: slot 0 was
  // prepared, and 32 is refused for being too high.
  EXPECT_EQ(Receive(file, 32), kRolandBadSampleNumber);
  EXPECT_EQ(Receive(file, 0, 0x34), kRolandUnknownSamplerErr);
  MemoryFile source(1, 10);
  EXPECT_EQ(SendSelection(source, 0, 0, 10, 0, 0x34), kRolandUnknownSamplerErr);
}

TEST_F(CRolandSamplerTransferTest, ASampleIsReceivedSegmentBySegmentForBothModels) {
  for (const UInt8 model : {UInt8(0x18), UInt8(0x1E)}) {
    // Two segments of 12288 samples make the 24576 frames. They start at segment 2 of area 1, so a
    // driver that ignored the record's area or first segment would read memory that was not
    // filled.
    Prepare(model, 5, {.area = 1, .firstSegment = 2, .segments = 2, .frequency = 1, .end = 24576}, 24576);
    MemoryFile file(1, 0);
    ASSERT_EQ(Receive(file, 5, model), 0) << int(model);
    const auto wave = Wave(24576);
    ASSERT_EQ(file->samples[0].size(), 24576u);
    // Mismatches are counted and checked once, so a shifted wave gives one failure and not up to
    // 24576 of them.
    size_t wrong = 0;
    for (size_t index = 0; index < wave.size(); ++index) wrong += file->samples[0][index] != Float(wave[index]);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(file->prms.GetNumOfFrames(), 24576u);
    EXPECT_EQ(file->prms.GetSamplingFreq(), 15000.0f);
    // 388 messages in total: 2 requests, one per segment, and 2 x 193 acknowledgements, since
    // 12288 / 64 = 192 data sets and one EOD follow each request.
    Commands(2 + 2 * 193);
    const auto requests = OfCommand(kRolandRQD);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(OfCommand(kRolandACK).size(), 2u * 193);  // 192 data sets and the EOD of each segment
    const size_t width = model == 0x18 ? 3 : 4;
    // The size field follows the address and has the same width. It counts bytes in 7-bit digits:
    // 01 40 00 is 1 x 16384 + 64 x 128 = 24576 bytes, or 12288 samples, exactly one segment.
    const std::vector<UInt8> size(requests[1].begin() + 5 + long(width), requests[1].begin() + 5 + 2 * long(width));
    EXPECT_EQ(size.back(), 0x00);
    EXPECT_EQ(size[width - 2], 0x40);
    EXPECT_EQ(size[width - 3], 0x01);
  }
}

TEST_F(CRolandSamplerTransferTest, WhatArrivedBeforeATimeOutIsKeptBetweenStartAndEnd) {
  Prepare(0x1E, 1, {.segments = 1, .end = 5000, .start = 100, .loopStart = 200}, 12288);
  // Ten data sets of 64 pass and the eleventh is lost, so 640 samples arrive. The record starts at
  // 100, which leaves frames 100 to 639, 540 in number.
  roland->FailNext({.message = SimRolandMessage::DAT, .skip = 10, .drop = true});
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file, 1), kRolandTimeOut);
  const auto wave = Wave(640);
  ASSERT_EQ(file->samples[0].size(), 540u);
  EXPECT_EQ(file->samples[0][0], Float(wave[100]));
  EXPECT_EQ(file->samples[0][539], Float(wave[639]));
  EXPECT_EQ(file->prms.GetNumOfFrames(), 540u);
  EXPECT_EQ(file->Loop().GetLoopType(), kLoopNone);  // its end lay past what arrived
}

TEST_F(CRolandSamplerTransferTest, AStartPastTheEndReceivesNothing) {
  // An end before the start is an empty sample and no error: the driver answers 0 and leaves the
  // file's parameters unset.
  Prepare(0x1E, 1, {.segments = 1, .end = 5, .start = 10}, 100);
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file, 1), 0);
  EXPECT_TRUE(file->samples[0].empty());
  EXPECT_EQ(file->prmsSet, 0);
}

TEST_F(CRolandSamplerTransferTest, TheLoopIsRelativeToTheStartAndLimitedToTheFrames) {
  struct Case {
    UInt32 start, end, loopStart;
    UInt8 mode;
    UInt32 frames, fileStart, fileEnd;
    SInt16 type;
  };
  // Start and loop start count from the beginning of the wave memory, the file's loop from its
  // first frame: 600 - 100 = 500, and the loop ends with the frames. In the last case one segment
  // holds 12288 samples, so 12288 - 50 = 12238 frames remain, and a loop start of 30 lies before
  // the start, which drops the loop.
  const Case cases[] = {{100, 1100, 600, 0, 1000, 500, 1000, kLoopForward},
                        {0, 800, 10, 1, 800, 10, 800, kLoopForwardBackward},
                        {0, 800, 10, 2, 800, 10, 800, kLoopSampler},
                        {0, 800, 10, 7, 800, 10, 800, kLoopNone},
                        {50, 20000, 30, 0, 12238, 0, 0, kLoopNone}};
  for (const Case& c : cases) {
    Prepare(0x1E, 2, {.segments = 1, .loopMode = c.mode, .end = c.end, .start = c.start, .loopStart = c.loopStart},
            12288);
    MemoryFile file(1, 0);
    ASSERT_EQ(Receive(file, 2), 0);
    EXPECT_EQ(file->prms.GetNumOfFrames(), c.frames) << c.start << " " << int(c.mode);
    const CAudioLoop loop = file->Loop();
    EXPECT_EQ(loop.GetLoopType(), c.type) << c.start << " " << int(c.mode);
    EXPECT_EQ(loop.GetLoopStart(), c.fileStart);
    // With no loop the end has no fixed meaning here, so it is left unchecked.
    if (c.type != kLoopNone) {
      EXPECT_EQ(loop.GetLoopEnd(), c.fileEnd);
    }
  }
}

TEST_F(CRolandSamplerTransferTest, ACancelSendsRJC) {
  Prepare(0x1E, 1, {.segments = 2, .end = 24576}, 24576);
  // The progress window reports the cancel once 640 samples are done. The ten data sets received
  // so far stay in the file, and the second segment is never requested.
  progress->pressed = [](SInt32 inDone) { return inDone >= 640; };
  MemoryFile file(1, 0);
  EXPECT_EQ(Receive(file, 1), -128);
  EXPECT_TRUE(Sees(kRolandRJC));
  EXPECT_EQ(file->samples[0].size(), 640u);
  EXPECT_EQ(OfCommand(kRolandRQD).size(), 1u);
}

TEST_F(CRolandSamplerTransferTest, DamagedDataSetsAreAskedForAgainAndNeverWrittenAsASuccess) {
  struct Case {
    const char* what;
    std::vector<SimRolandFault> faults;
    SInt16 code;
  };
  using Kind = SimRolandMessage;
  // On model 0x1E a data set has its address in bytes 5 to 8, samples in 9 to 136 and the checksum
  // in byte 137, so the first three cases damage one part each. In the fourth, two good data sets
  // pass and the third fails with both of its repeats, which ends the transfer with 2 x 64 = 128
  // samples.
  const Case cases[] = {
      {"a damaged sample", {{.message = Kind::DAT, .skip = 4, .corruptByte = 40}}, 0},
      {"a damaged checksum", {{.message = Kind::DAT, .skip = 7, .corruptByte = 137}}, 0},
      {"a damaged address", {{.message = Kind::DAT, .skip = 3, .corruptByte = 7}}, 0},
      {"three failures of one",
       {{.message = Kind::DAT, .skip = 2, .corruptByte = 20},
        {.message = Kind::DAT, .corruptByte = 20},
        {.message = Kind::DAT, .corruptByte = 20}},
       kRolandDamagedData},
      {"a lost data set", {{.message = Kind::DAT, .skip = 5, .drop = true}}, kRolandTimeOut},
      {"a lost EOD", {{.message = Kind::EOD, .drop = true}}, kRolandTimeOut},
  };
  const auto wave = Wave(12288);
  for (const Case& c : cases) {
    Prepare(0x1E, 4, {.segments = 1, .end = 12288}, 12288);
    for (const auto& fault : c.faults) roland->FailNext(fault);
    MemoryFile file(1, 0);
    EXPECT_EQ(Receive(file, 4), c.code) << c.what;
    size_t wrong = 0;
    // The loop runs over what was stored, not over the full wave, so the same check holds for
    // transfers that stopped early: whatever was kept must be right.
    for (size_t index = 0; index < file->samples[0].size(); ++index)
      wrong += file->samples[0][index] != Float(wave[index]);
    EXPECT_EQ(wrong, 0u) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(file->samples[0].size(), 12288u) << c.what;
      // One damaged data set costs one ERR, and its repeat is accepted; the transfer does not
      // start over.
      EXPECT_EQ(OfCommand(kRolandERR).size(), 1u) << c.what;
    }
    if (c.code == kRolandDamagedData) {
      EXPECT_TRUE(Sees(kRolandRJC)) << c.what;
      EXPECT_EQ(file->samples[0].size(), 128u) << c.what;
    }
  }
}

TEST_F(CRolandSamplerTransferTest, ASelectionMustFitTheRecordAndBeOneChannel) {
  // Capacity comes from the segments, 2 x 12288 = 24576, not from the old end of 10. The selection
  // 0 to 24577 is one sample too long, while 1 to 24577 just fits.
  Prepare(0x1E, 0, {.segments = 2, .end = 10});
  MemoryFile mono(1, 24577);
  TBTest::Alert(1);
  EXPECT_EQ(SendSelection(mono, 0, 0, 24577), kRolandSelectionTooLong);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_NE(TBTest::AlertLog()[0].message.find("longer than the memory"), std::string::npos);
  EXPECT_TRUE(roland->Inbox().empty());
  EXPECT_EQ(SendSelection(mono, 0, 1, 24577), 0);

  MemoryFile stereo(2, 100);
  TBTest::Alert(1);
  EXPECT_EQ(SendSelection(stereo, 0, 0, 100, kChannelBoth), kRolandBothChannels);
  ASSERT_EQ(TBTest::AlertLog().size(), 2u);
  EXPECT_NE(TBTest::AlertLog()[1].message.find("one channel at a time"), std::string::npos);
  // Only the second channel gets the wave, so finding it in the sampler proves that the selected
  // channel was sent and not the first.
  Fill(stereo, Wave(100), 1);
  EXPECT_EQ(SendSelection(stereo, 0, 0, 100, kChannelSecond), 0);
  EXPECT_EQ(roland->GetWave(0, 0, 100), Wave(100));
}

TEST_F(CRolandSamplerTransferTest, DataSetsOf64ThenTheRestThenEOD) {
  struct Case {
    UInt32 frames;
    std::vector<size_t> sizes;
  };
  // 130 frames leave a rest of 2 after two full data sets, and 128 leave none, so no empty data
  // set may follow. With 0 frames the wave still gets its announcement and its EOD.
  const Case cases[] = {{130, {64, 64, 2}}, {128, {64, 64}}, {1, {1}}, {0, {}}};
  for (const UInt8 model : {UInt8(0x18), UInt8(0x1E)}) {
    for (const Case& c : cases) {
      Prepare(model, 9, {.segments = 1, .end = 10});
      MemoryFile file(1, c.frames);
      Fill(file, Wave(c.frames));
      ASSERT_EQ(SendSelection(file, 9, 0, c.frames, 0, model), 0) << c.frames;
      // The fixed six are WSD, two halves and EOD for the record, then WSD and EOD around the
      // wave; the wave's data sets come on top, 9 messages for 130 frames.
      const auto commands = Commands(4 + 2 + c.sizes.size());
      EXPECT_EQ(commands.back(), kRolandEOD);
      EXPECT_EQ(WaveDATSizes(model), c.sizes) << int(model) << " " << c.frames;
      EXPECT_EQ(roland->GetWave(0, 0, c.frames), Wave(c.frames));
    }
  }
}

TEST_F(CRolandSamplerTransferTest, TheSamplersRefusalsEndTheSendWithRJC) {
  struct Case {
    const char* what;
    std::function<void(SimRolandSampler&)> arrange;
    SInt16 code;
  };
  const Case cases[] = {
      {"ERR", [](SimRolandSampler& s) { s.RefuseNext(1, false, 1); }, kRolandSamplerError},
      {"RJC", [](SimRolandSampler& s) { s.RefuseNext(1, true, 1); }, kRolandSamplerRejected},
      {"no ACK", [](SimRolandSampler& s) { s.FailNext({.message = SimRolandMessage::ACK, .skip = 3, .drop = true}); },
       kRolandTimeOut},
      {"a lost ACK later",
       [](SimRolandSampler& s) { s.FailNext({.message = SimRolandMessage::ACK, .skip = 6, .drop = true}); },
       kRolandTimeOut},
      {"no fault", [](SimRolandSampler&) {}, 0},
  };
  for (const Case& c : cases) {
    Prepare(0x1E, 0, {.segments = 1, .end = 10});
    // Runs after Prepare, because the fault has to be set on the sampler that this case uses.
    c.arrange(*roland);
    MemoryFile file(1, 1000);
    EXPECT_EQ(SendSelection(file, 0, 0, 1000), c.code) << c.what;
    if (c.code != 0) {
      EXPECT_TRUE(Sees(kRolandRJC)) << c.what;
    }
  }
  // A data set the line damaged: the sampler answers ERR and the send ends.
  Prepare(0x1E, 0, {.segments = 1, .end = 10});
  MemoryFile file(1, 1000);
  roland->DamageReceived(1);
  EXPECT_EQ(SendSelection(file, 0, 0, 1000), kRolandUnexpectedMessage);  // the record's first half
}

TEST_F(CRolandSamplerTransferTest, TheRecordIsRewrittenBeforeTheWave) {
  // Frequency, end and the other values differ from what the send must write, so a record left as
  // it was cannot pass.
  Prepare(0x18, 6, {.area = 1, .firstSegment = 1, .segments = 1, .frequency = 1, .end = 10});
  MemoryFile file(1, 1000, 44100.0f);
  file->samples[0].assign(1000, 1.0f);
  file->SetLoop(50, 600, kLoopForward);  // starts before the selection: sent as none
  ASSERT_EQ(SendSelection(file, 6, 100, 900, 0, 0x18), 0);
  const auto record = roland->GetRecord(0, 6);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 8), "SAMPLE  ");
  EXPECT_EQ(record[11], 0);
  EXPECT_EQ(record[25], 3);
  // Three 3-byte values, high byte first: start 0, end 0x000320 and loop start 0. The end is the
  // selection's length, 900 - 100 = 800, so points count from the selection's first frame.
  EXPECT_EQ((std::vector<UInt8>(record.begin() + 16, record.begin() + 25)),
            (std::vector<UInt8>{0, 0, 0, 0, 0x03, 0x20, 0, 0, 0}));
  EXPECT_EQ(SInt8(record[37]), 100);
  const auto commands = Commands(6);
  // The record is a complete exchange of its own, closed by EOD, before a second WSD announces the
  // wave.
  EXPECT_EQ((std::vector<UInt8>(commands.begin(), commands.begin() + 5)),
            (std::vector<UInt8>{kRolandWSD, kRolandDAT, kRolandDAT, kRolandEOD, kRolandWSD}));
  EXPECT_EQ(roland->GetWave(1, 1, 1).front(), SInt16(0x7FF0));  // +1.0 clamped to 32767, 12 bits kept
}

TEST_F(CRolandSamplerTransferTest, TwelveBitContentAndItsLoopComeBackForBothModels) {
  for (const UInt8 model : {UInt8(0x18), UInt8(0x1E)}) {
    for (const SInt16 type : {kLoopForward, kLoopForwardBackward, kLoopSampler}) {
      // The end of 10 is replaced by the send. If the receive still worked from this record it
      // would return 10 frames, not 900.
      Prepare(model, 3, {.area = 1, .segments = 1, .end = 10});
      MemoryFile source(1, 1000);
      Fill(source, Wave(1000));
      source->SetLoop(100, 900, type);
      ASSERT_EQ(SendSelection(source, 3, 0, 1000, 0, model), 0);
      // The end point is the loop end: the received sample ends there.
      MemoryFile back(1, 0);
      ASSERT_EQ(Receive(back, 3, model), 0);
      ASSERT_EQ(back->samples[0].size(), 900u) << int(model) << " " << type;
      EXPECT_TRUE(std::equal(back->samples[0].begin(), back->samples[0].end(), source->samples[0].begin()));
      EXPECT_EQ(back->Loop().GetLoopType(), type);
      EXPECT_EQ(back->Loop().GetLoopStart(), 100u);
      EXPECT_EQ(back->Loop().GetLoopEnd(), 900u);
    }
  }
}

TEST_F(CRolandSamplerTransferTest, TheLoopOffsetIsAppliedOnSendAndTakenOffOnReceive) {
  // The offset is a static setting of CSampler, so it must be set before the transfers and applies
  // to the drivers that SendSelection and Receive create.
  CSampler::SetKnownSmplOffsetLoopsFlag(0);
  CSampler::SetUnknownSmplOffsetLoopsFlag(1);
  CSampler::SetUnknownSmplOffsetLoopsLen(5);
  Prepare(0x1E, 3, {.segments = 1, .end = 10});
  MemoryFile source(1, 1000);
  Fill(source, Wave(1000));
  source->SetLoop(100, 900, kLoopForward);
  ASSERT_EQ(SendSelection(source, 3, 0, 1000), 0);
  const auto record = roland->GetRecord(0, 3);
  // 900 + 5 = 905, stored high byte first as 00 03 89. The receive subtracts 5 from the loop end
  // but keeps the 905 frames that the record spans.
  EXPECT_EQ(UInt32(record[19]) << 16 | UInt32(record[20]) << 8 | record[21], 905u);
  MemoryFile back(1, 0);
  ASSERT_EQ(Receive(back, 3), 0);
  EXPECT_EQ(back->samples[0].size(), 905u);
  EXPECT_EQ(back->Loop().GetLoopEnd(), 900u);
}

}  // namespace
