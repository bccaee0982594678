// The Roland driver's directory: the addresses of records and wave segments for both models, the read of
// all 32 records (an RJC, damaged or misplaced data sets on the way), the write of one record, and the
// record's fields read and written by the class functions.
#include <gtest/gtest.h>

#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "ClassLib/LException.h"
#include "Samplers/Drivers/RolandTestSupport.h"

namespace {

using tph::test::MakeRecord;
using tph::test::RecordFields;

class CRolandSamplerDirectoryTest : public tph::test::RolandFixture {};

// Addresses are written in bytes of seven bits. For model 0x18, record 31 is at 0x2800 + 31 x
// 0x100 = 18176, which is 142 x 128 and becomes 01 0E 00.
TEST(CRolandSamplerAddressTest, RecordsHalvesAndSegmentsOfBothModels) {
  struct Case {
    UInt8 model, bank, area, first;
    UInt16 number;
    // The units are added after the segments that the record's first segment skips. One segment is
    // 0x6000 units, so first segment 2 with 0x6000 units gives 3 x 0x6000.
    UInt32 units, record, wave;
  };
  const Case cases[] = {
      {0x18, 0, 0, 0, 0, 0, 0x005000, 0x080000},
      {0x18, 0, 1, 2, 31, 0x6000, 0x010E00, 0x280000 + CMidiMessage::SetLData(3 * 0x6000)},
      {0x18, 0, 0, 1, 23, 128, 0x007E00, 0x080000 + CMidiMessage::SetLData(0x6000 + 128)},
      {0x1E, 0, 0, 0, 0, 0, 0x00030000, 0x01000000},
      {0x1E, 0, 3, 1, 5, 0x6000, 0x00030A00, 0x01600000 + CMidiMessage::SetLData(2 * 0x6000)},
      {0x1E, 1, 2, 0, 0, 0, 0x00034000, 0x01400000},  // after bank 0's record 31, not on its record 16
      {0x1E, 1, 2, 0, 31, 0, 0x00037E00, 0x01400000},
  };
  for (const Case& c : cases) {
    CRolandSampler sampler(c.model);
    RolSamplerDirPrm record{};
    record.data[13] = c.area;
    record.data[14] = c.first;
    EXPECT_EQ(sampler.RecordAddress(c.number, c.bank), c.record) << int(c.model) << " " << c.number;
    // The second half of a record lies 0x80 bytes on, which is 01 00 in seven-bit bytes. The plain
    // addition works because records start at an even middle byte, so no carry is needed: 0x7E00
    // becomes 0x7F00 for record 23.
    EXPECT_EQ(sampler.RecordAddress(c.number, c.bank) + CMidiMessage::SetLData(0x80),
              c.model == 0x18 ? CMidiMessage::SetLData(0x2800 + c.number * 0x100 + 0x80) : c.record + 0x100);
    EXPECT_EQ(sampler.WaveAddress(record, c.units), c.wave) << int(c.model);
  }
  CRolandSampler other(0x34);
  // An unknown model has no address layout, and this function throws where the reads and writes
  // return a code.
  EXPECT_THROW(other.GetNewAddress(0, 1, 1), LException);
}

// Each record differs in its segments, its end and a mark in byte 100, so a record stored under
// another number would be noticed.
TEST_F(CRolandSamplerDirectoryTest, AllRecordsAreReadInTwoDataSetsEachForBothModels) {
  for (const UInt8 model : {UInt8(0x18), UInt8(0x1E)}) {
    MakeRoland(model);
    for (UInt8 number = 0; number < 32; ++number) {
      auto record = MakeRecord({.segments = UInt8(number % 4), .end = number * 100u});
      record[100] = number;
      // 0xA5 does not fit seven bits and has two different nibbles, so losing the top bit or
      // swapping the nibbles would show.
      record[127] = 0xA5;
      roland->SetRecord(0, number, record);
    }
    CRolandSampler sampler(model);
    ASSERT_EQ(sampler.GetSampleList(in.get(), out.get(), directory.data(), 0), 0);
    for (UInt8 number = 0; number < 32; ++number) {
      const auto expected = MakeRecord({.segments = UInt8(number % 4), .end = number * 100u});
      // Only the first 100 bytes are compared with a newly made record, because bytes 100 and 127
      // were changed above and are checked on their own.
      EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 100, directory[number].data)) << int(number);
      EXPECT_EQ(directory[number].data[100], number);
      EXPECT_EQ(directory[number].data[127], 0xA5);
    }
    // Four messages go out for each record: one request and three acknowledgements.
    EXPECT_EQ(Commands(32 * 4).size(), 32u * 4);
    EXPECT_EQ(OfCommand(kRolandRQD).size(), 32u);
    EXPECT_EQ(OfCommand(kRolandACK).size(), 32u * 3);  // two data sets and the EOD of each
    const auto first = OfCommand(kRolandRQD).front();
    // The wide model sends address and size in four bytes each instead of three, which makes its
    // request two bytes longer.
    EXPECT_EQ(first.size(), model == 0x18 ? 13u : 15u);
  }
}

TEST_F(CRolandSamplerDirectoryTest, ARejectionStopsTheReadAndKeepsTheRecordsReadSoFar) {
  MakeRoland(0x1E);
  for (UInt8 number = 0; number < 32; ++number) roland->SetRecord(0, number, MakeRecord({.segments = 1}, "READ    "));
  // The fill tells records that were read from those the call never touched.
  for (auto& record : directory) std::fill(std::begin(record.data), std::end(record.data), UInt8('x'));
  roland->RejectAtDAT(8);  // records 0 to 2 whole, then record 3's second data set
  CRolandSampler sampler(0x1E);
  EXPECT_EQ(sampler.GetSampleList(in.get(), out.get(), directory.data(), 0), kRolandUnexpectedMessage);
  for (int number = 0; number < 3; ++number) EXPECT_EQ(directory[number].data[0], 'R') << number;
  // The first half of record 3 did arrive, but a record is stored only when it is whole, so its
  // entry is unchanged.
  for (int number = 3; number < 32; ++number) EXPECT_EQ(directory[number].data[0], 'x') << number;
  // Requests for records 0 to 3 only; none follows the rejection.
  EXPECT_EQ(OfCommand(kRolandRQD).size(), 4u);
}

// A damaged data set is asked for again up to a limit, while a lost message ends in a time-out. In
// both cases an entry of the directory is either complete or as it was.
TEST_F(CRolandSamplerDirectoryTest, DamagedDirectoryDataIsAskedForAgainAndNeverKept) {
  struct Case {
    const char* what;
    std::vector<SimRolandFault> faults;
    SInt16 code;
  };
  using Kind = SimRolandMessage;
  // The skip is the number of messages of that kind that pass before the fault. Byte 7 is the last
  // of the three address bytes of model 0x18, and the data begins at byte 8. In the third case the
  // two faults without a skip hit the repeats of the same data set, and the third failure is
  // final.
  const Case cases[] = {
      {"one damaged data set", {{.message = Kind::DAT, .skip = 5, .corruptByte = 20}}, 0},
      {"a damaged address", {{.message = Kind::DAT, .skip = 1, .corruptByte = 7}}, 0},
      {"the same data set damaged three times",
       {{.message = Kind::DAT, .skip = 2, .corruptByte = 30},
        {.message = Kind::DAT, .corruptByte = 30},
        {.message = Kind::DAT, .corruptByte = 30}},
       kRolandDamagedData},
      {"a lost data set", {{.message = Kind::DAT, .skip = 3, .drop = true}}, kRolandTimeOut},
      {"a lost EOD", {{.message = Kind::EOD, .skip = 4, .drop = true}}, kRolandTimeOut},
  };
  for (const Case& c : cases) {
    MakeRoland(0x18);
    for (UInt8 number = 0; number < 32; ++number) roland->SetRecord(0, number, MakeRecord({.segments = 1}, "GOOD    "));
    for (auto& record : directory) std::fill(std::begin(record.data), std::end(record.data), UInt8('x'));
    for (const auto& fault : c.faults) roland->FailNext(fault);
    CRolandSampler sampler(0x18);
    EXPECT_EQ(sampler.GetSampleList(in.get(), out.get(), directory.data(), 0), c.code) << c.what;
    for (const auto& record : directory) {
      const bool good = std::equal(record.data, record.data + 8, "GOOD    ");
      // Bytes 0 and 127 lie in different data sets, so a record with only one half written would
      // fail this check.
      const bool untouched = record.data[0] == 'x' && record.data[127] == 'x';
      EXPECT_TRUE(good || untouched) << c.what;
    }
    // Giving up is told to the sampler once, with a single rejection.
    if (c.code == kRolandDamagedData) {
      EXPECT_TRUE(Sees(kRolandRJC));
      EXPECT_EQ(OfCommand(kRolandRJC).size(), 1u) << c.what;
    }
    // A success after damage must have come from asking for the data again.
    if (c.code == 0) {
      EXPECT_GE(OfCommand(kRolandERR).size(), 1u) << c.what;
    }
  }
}

TEST_F(CRolandSamplerDirectoryTest, WritingARecordSendsWSDTwoNibbledHalvesAndEOD) {
  for (const UInt8 model : {UInt8(0x18), UInt8(0x1E)}) {
    MakeRoland(model);
    auto record = MakeRecord({.area = 1, .segments = 3, .end = 5000, .loopStart = 100}, "WRITTEN!");
    // Bytes 64 and 127 are the ends of the second half, and both values need the eighth bit, which
    // only the split into nibbles can carry.
    record[64] = 0xFF;
    record[127] = 0x80;
    tph::test::Into(directory[7], record);
    CRolandSampler sampler(model);
    ASSERT_EQ(sampler.SetSampleList(in.get(), out.get(), directory.data(), 7, 0), 0);
    EXPECT_EQ(Commands(4), (std::vector<UInt8>{kRolandWSD, kRolandDAT, kRolandDAT, kRolandEOD}));
    const auto dats = OfCommand(kRolandDAT);
    // 64 record bytes become 128 nibbles. With five bytes before the address, three or four
    // address bytes, the checksum and the end byte this makes 138 or 139.
    EXPECT_EQ(dats[0].size(), model == 0x18 ? 138u : 139u);
    // The high nibble goes first: the W of the name, 0x57, starts the data with 05.
    EXPECT_EQ(dats[0][model == 0x18 ? 8 : 9], record[0] >> 4);
    EXPECT_EQ(roland->GetRecord(0, 7), record);
  }
}

// Both banks are filled with different records, so a read or write that reached the wrong bank
// would return the other name.
TEST_F(CRolandSamplerDirectoryTest, TheSecondBankOfTheWideModelHoldsRecordsOfItsOwn) {
  MakeRoland(0x1E);
  for (UInt8 number = 0; number < 32; ++number) {
    roland->SetRecord(0, number, MakeRecord({.segments = 1}, "BANK0   "));
    roland->SetRecord(1, number, MakeRecord({.segments = 2}, "BANK1   "));
  }
  CRolandSampler sampler(0x1E);
  ASSERT_EQ(sampler.GetSampleList(in.get(), out.get(), directory.data(), 1), 0);
  for (const auto& record : directory) EXPECT_TRUE(std::equal(record.data, record.data + 8, "BANK1   "));

  auto written = MakeRecord({.segments = 3}, "WRITTEN ");
  tph::test::Into(directory[3], written);
  ASSERT_EQ(sampler.SetSampleList(in.get(), out.get(), directory.data(), 3, 1), 0);
  EXPECT_EQ(roland->GetRecord(1, 3), written);
  EXPECT_EQ(roland->GetRecord(0, 3), MakeRecord({.segments = 1}, "BANK0   "));
  EXPECT_EQ(roland->GetRecord(0, 19), MakeRecord({.segments = 1}, "BANK0   "));  // where bank 1's record 3 used to land
  // Reads the whole of bank 0 again: the write to bank 1 must not have changed any of its records.
  ASSERT_EQ(sampler.GetSampleList(in.get(), out.get(), directory.data(), 0), 0);
  for (const auto& record : directory) EXPECT_TRUE(std::equal(record.data, record.data + 8, "BANK0   "));
}

TEST_F(CRolandSamplerDirectoryTest, AWriteWithoutAnAnswerIsRejected) {
  MakeRoland(0x1E);
  roland->Stall();
  CRolandSampler sampler(0x1E);
  EXPECT_EQ(sampler.SetSampleList(in.get(), out.get(), directory.data(), 0, 0), kRolandTimeOut);
  // After the time-out the driver still sends a rejection, so the write does not simply stop
  // without a word.
  EXPECT_EQ(Commands(2), (std::vector<UInt8>{kRolandWSD, kRolandRJC}));
  // The directory has records 0 to 31, so 32 is refused by its number although the sampler is
  // still not answering.
  EXPECT_EQ(sampler.SetSampleList(in.get(), out.get(), directory.data(), 32, 0), kRolandBadSampleNumber);
  CRolandSampler unknown(0x34);
  EXPECT_EQ(unknown.SetSampleList(in.get(), out.get(), directory.data(), 0, 0), kRolandUnknownSamplerErr);
  EXPECT_EQ(unknown.GetSampleList(in.get(), out.get(), directory.data(), 0), kRolandUnknownSamplerErr);
}

// The record functions are static and work on the directory alone, so no sampler or port is
// needed.
TEST(CRolandSamplerRecordTest, NamesFrequencyAndLoopOfARecord) {
  RolSamplerDirPrm directory[32] = {};
  const unsigned char shortName[] = {3, 'A', 0x07, 0xE9};  // a control byte and an 8-bit character kept
  CRolandSampler::SetSampleName(directory, shortName, 4);
  unsigned char name[9];
  // Nine bytes: the length and the 8 characters. The length is 8 even for a short name, because
  // the padding counts.
  CRolandSampler::GetSampleName(directory, name, 4);
  EXPECT_EQ(name[0], 8);
  EXPECT_EQ((std::vector<UInt8>(name + 1, name + 9)), (std::vector<UInt8>{'A', 0x07, 0xE9, ' ', ' ', ' ', ' ', ' '}));
  const unsigned char longName[] = {12, 'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E', 'X', 'Y', 'Z', 'W'};
  // Byte 8 follows the name's last byte and serves as a guard: of the 12 characters only LONGNAME
  // may be written.
  directory[4].data[8] = 0x55;
  CRolandSampler::SetSampleName(directory, longName, 4);
  EXPECT_EQ(directory[4].data[7], 'E');
  EXPECT_EQ(directory[4].data[8], 0x55);  // nothing past the 8 bytes

  EXPECT_EQ(CRolandSampler::GetSamplingFreq(directory, 0), 30000u);
  // A frequency byte of 7 also gives 15000, not just the 1 that SetSamplePrms writes.
  directory[0].data[11] = 7;
  EXPECT_EQ(CRolandSampler::GetSamplingFreq(directory, 0), 15000u);
  EXPECT_THROW(CRolandSampler::GetSamplingFreq(nullptr, 0), LException);

  struct Case {
    UInt32 start, end, loop;
    UInt8 mode;
    SInt16 type;
    UInt32 loopStart, loopEnd;
  };
  // The record's positions are absolute, the results relative to the start: 100, 1100 and 600 give
  // 500 and 1000. An unknown mode 9 becomes type 3 but keeps its points. An end before the start,
  // or a loop point before it, gives type 3 and zeros.
  const Case cases[] = {{100, 1100, 600, 0, 0, 500, 1000}, {0, 10, 0, 2, 2, 0, 10}, {0, 10, 5, 9, 3, 5, 10},
                        {10, 5, 20, 0, 3, 0, 0},           {10, 50, 5, 1, 3, 0, 0}};
  for (const Case& c : cases) {
    tph::test::Put24(&directory[1].data[16], c.start);
    tph::test::Put24(&directory[1].data[19], c.end);
    tph::test::Put24(&directory[1].data[22], c.loop);
    directory[1].data[25] = c.mode;
    // The 99s show that both results are written, even where they are 0.
    UInt32 loopStart = 99, loopEnd = 99;
    EXPECT_EQ(CRolandSampler::GetLoop(directory, 1, &loopStart, &loopEnd), c.type) << c.start << " " << c.end;
    EXPECT_EQ(loopStart, c.loopStart);
    EXPECT_EQ(loopEnd, c.loopEnd);
  }
}

// Two sets of parameters go into the same record, so the second must also replace what the first
// one left there.
TEST(CRolandSamplerRecordTest, FileParametersFillTheRecord) {
  RolSamplerDirPrm directory[32] = {};
  CAudioFilePrms prms;
  // Just above 15000, which must select the higher rate, code 0; exactly 15000 selects code 1
  // below.
  prms.SetSamplingFreq(15001.0f);
  CAudioLoop loop(300, 4000, kLoopForwardBackward);
  prms.SetAudioLoop(&loop);
  const unsigned char name[] = {4, 'K', 'I', 'C', 'K'};
  // An old start of 77 has to be replaced by 0, since the new end and loop point count from the
  // beginning of the data.
  tph::test::Put24(&directory[2].data[16], 77);
  EXPECT_EQ(CRolandSampler::SetSamplePrms(directory, 2, &prms, name), 0);
  const UInt8* record = directory[2].data;
  EXPECT_EQ(record[11], 0);
  EXPECT_EQ(record[25], 1);
  // Three numbers of three bytes, highest byte first: start 0, end 4000 = 0x0FA0 and loop point
  // 300 = 0x012C.
  EXPECT_EQ((std::vector<UInt8>(record + 16, record + 25)),
            (std::vector<UInt8>{0, 0, 0, 0x00, 0x0F, 0xA0, 0x00, 0x01, 0x2C}));
  EXPECT_EQ(SInt8(record[37]), 100);  // fine tune 1.0 x 100
  prms.SetSamplingFreq(15000.0f);
  CAudioLoop none(0, 10, kLoopNone);
  prms.SetAudioLoop(&none);
  CRolandSampler::SetSamplePrms(directory, 2, &prms, name);
  EXPECT_EQ(record[11], 1);
  // A file without a loop is written as mode 3, the same value GetLoop returns for it.
  EXPECT_EQ(record[25], 3);
}

}  // namespace
