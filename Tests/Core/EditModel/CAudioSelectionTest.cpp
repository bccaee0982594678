// Selections, loops, MIDI mappings and file parameters: setters, copies and their stream records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <limits>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/TestMemoryStream.h"
#include "Support/TestTraceRecorder.h"
#include "Support/ThrownCode.h"

using tph::test::TestMemoryStream;
using tph::test::ThrownCode;
using Bytes = std::vector<unsigned char>;

TEST(CAudioSelection, ConstructionKeepsTheSpanInOrder) {
  const CAudioSelection plain;
  EXPECT_EQ(plain.GetChannel(), 2);
  EXPECT_EQ(plain.GetStart(), 0u);
  EXPECT_TRUE(plain.IsEmpty());

  // Both bad arguments are repaired, not refused: channel 5 falls back to 2, and the end of 40,
  // lying before the start of 100, is raised to 100. The span comes out empty, not reversed.
  const CAudioSelection reversed(5, 100, 40);
  EXPECT_EQ(reversed.GetChannel(), 2);
  EXPECT_EQ(reversed.GetStart(), 100u);
  EXPECT_EQ(reversed.GetEnd(), 100u);
  EXPECT_TRUE(reversed.IsEmpty());

  const CAudioSelection copy(CAudioSelection(1, 10, 30));
  EXPECT_EQ(copy, CAudioSelection(1, 10, 30));
  EXPECT_EQ(copy.GetSelectionLength(), 20u);
  EXPECT_EQ(copy.GetNumOfReferences(), 1);

  gCAudioRegionSeed = 0;
  CAudioRegion region(120, 480, nullptr);
  const CAudioSelection fromRegion(region);
  EXPECT_EQ(fromRegion, CAudioSelection(2, 120, 480));
}

TEST(CAudioSelection, SettersRefuseWithoutChanging) {
  // Each row begins from channel 1 and the span 10 to 20, so a refusing row repeats 1, 10, 20 as
  // its expected values. The codes tell the causes apart: 1 for a reversed pair, 2 for a start
  // past the end, 3 for an end before the start, 4 for a bad channel. A start equal to the end is
  // accepted.
  struct Case {
    const char* title;
    SInt16 (*call)(CAudioSelection&);
    SInt16 result;
    UInt16 channel;
    UInt32 start, end;
  } cases[] = {
      {"reversed without swap", [](CAudioSelection& s) { return s.SetAudioSelection(100, 50, 2, 0); }, 1, 1, 10, 20},
      {"reversed with swap", [](CAudioSelection& s) { return s.SetAudioSelection(100, 50, 2, 1); }, 0, 2, 50, 100},
      {"bad channel, no swap either", [](CAudioSelection& s) { return s.SetAudioSelection(30, 20, 3, 1); }, 4, 1, 10, 20},
      {"bad channel", [](CAudioSelection& s) { return s.SetAudioSelection(10, 20, 3, 1); }, 4, 1, 10, 20},
      {"frame keeps the channel", [](CAudioSelection& s) { return s.SetAudioFrame(40, 5, 1); }, 0, 1, 5, 40},
      {"from another", [](CAudioSelection& s) { return s.SetAudioSelection(CAudioSelection(0, 7, 9), 0); }, 0, 0, 7, 9},
      {"channel 3", [](CAudioSelection& s) { return s.SetChannel(3); }, 4, 1, 10, 20},
      {"channel 0", [](CAudioSelection& s) { return s.SetChannel(0); }, 0, 0, 10, 20},
      {"start at the end", [](CAudioSelection& s) { return s.SetStart(20); }, 0, 1, 20, 20},
      {"start after the end", [](CAudioSelection& s) { return s.SetStart(21); }, 2, 1, 10, 20},
      {"end at the start", [](CAudioSelection& s) { return s.SetEnd(10); }, 0, 1, 10, 10},
      {"end before the start", [](CAudioSelection& s) { return s.SetEnd(9); }, 3, 1, 10, 20},
  };
  for (const Case& c : cases) {
    tph::test::TraceRecorder trace;
    CAudioSelection selection(1, 10, 20);
    EXPECT_EQ(c.call(selection), c.result) << c.title;
    EXPECT_EQ(selection.GetChannel(), c.channel) << c.title;
    EXPECT_EQ(selection.GetStart(), c.start) << c.title;
    EXPECT_EQ(selection.GetEnd(), c.end) << c.title;
    // Every refusal leaves a developer note.
    if (tph::test::kTraceEnabled && c.result != 0) {
      EXPECT_FALSE(trace.Entries().empty()) << c.title;
    }
  }
}

TEST(CAudioSelection, MovesStopAtZeroAndNeverWrap) {
  // Start and end are limited separately: 20 - 30 stops at 0 while 50 - 30 gives 20, so the length
  // shrinks from 30 to 20. Code that relies on the length must read it again after a move.
  CAudioSelection selection(2, 20, 50);
  EXPECT_EQ(selection.MoveByOffset(-30), 0);
  EXPECT_EQ(selection.GetStart(), 0u);
  EXPECT_EQ(selection.GetEnd(), 20u);

  // Frames beyond 2^31 are ordinary positions, not negative numbers.
  CAudioSelection late(2, 3000000000u, 3000000100u);
  late.MoveByOffset(-100);
  EXPECT_EQ(late.GetStart(), 2999999900u);
  EXPECT_EQ(late.GetEnd(), 3000000000u);

  // Both ends plus 1000 pass 4294967295, the largest UInt32, and are pinned there. In plain 32-bit
  // arithmetic the start would come round to 704.
  CAudioSelection top(2, 4294967000u, 4294967200u);
  top.MoveByOffset(1000);
  EXPECT_EQ(top.GetStart(), 4294967295u);
  EXPECT_EQ(top.GetEnd(), 4294967295u);
}

TEST(CAudioSelection, RecordIsTenBytesAndRoundTrips) {
  TestMemoryStream stream;
  // The bytes 01 to 08 all differ, which makes a swapped field or byte order visible. The record
  // is a two-byte channel, a four-byte start and a four-byte end, high byte first: 2 + 4 + 4 = 10.
  CAudioSelection selection(1, 0x01020304, 0x05060708);
  UInt32 written = 0;
  EXPECT_EQ(selection.WriteToStream(&stream, &written), 0);
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(stream.Bytes(), (Bytes{0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));

  // Writing leaves the marker behind the record, so it must go back before the same stream can be
  // read.
  stream.SetMarker(0, streamFrom_Start);
  CAudioSelection read;
  UInt32 count = 0;
  EXPECT_EQ(read.ReadFromStream(&stream, &count), 0);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(read, selection);

  EXPECT_EQ(read.ReadFromStream(nullptr, &count), kResultMissingObject);
  EXPECT_EQ(read.WriteToStream(nullptr, nullptr), kResultMissingObject);
}

TEST(CAudioSelection, ADamagedRecordNeverYieldsAHugeLength) {
  // Channel 7, start 500, end 100: read as both channels, an empty span at 500.
  TestMemoryStream stream{0x00, 0x07, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x00, 0x64};
  // The object starts with values the record does not contain, so what is checked below must come
  // from the stream. With unsigned frames, 100 - 500 would give a length of 4294966896.
  CAudioSelection read(0, 1, 2);
  EXPECT_EQ(read.ReadFromStream(&stream, nullptr), 0);
  EXPECT_EQ(read.GetChannel(), 2);
  EXPECT_EQ(read.GetStart(), 500u);
  EXPECT_EQ(read.GetSelectionLength(), 0u);

  // Cut short: the stream's code is thrown and the selection keeps its values.
  TestMemoryStream shortStream{0x00, 0x01, 0x00, 0x00};
  // Four bytes cover the channel and half of the start. A reader that stored fields as they
  // arrived would have set the channel to 1 before the throw, so the values have to be gathered
  // first and assigned together.
  CAudioSelection kept(0, 1, 2);
  EXPECT_EQ(ThrownCode([&] { kept.ReadFromStream(&shortStream, nullptr); }), -39);
  EXPECT_EQ(kept, CAudioSelection(0, 1, 2));
}

TEST(CAudioLoop, LengthScalingAndOffsets) {
  // With unsigned frames 5 - 10 would wrap to a huge number, so an end before the start is
  // reported as length 0.
  EXPECT_EQ(CAudioLoop(10, 5, 0).GetLoopLength(), 0u);
  EXPECT_EQ(CAudioLoop(10, 25, 0).GetLoopLength(), 15u);
  const CAudioLoop defaults;
  EXPECT_EQ(defaults.GetLoopType(), 3);
  EXPECT_FALSE(defaults.IsActive());

  // Each row begins with a loop from 50 to 80 of type 0. The second argument of OffsetDataBy
  // decides what becomes of a loop that ends up empty: with 1 its type turns into 3, the inactive
  // default, with 0 the type stays. In MultiplyDataBy the second argument is an upper limit: 700
  // times 2 is 1400, cut to 1000. A ratio of 1 skips that limit, since 80 stays although 10 is
  // given.
  struct Case {
    const char* title;
    void (*apply)(CAudioLoop&);
    UInt32 start, end;
    SInt16 type;
  } cases[] = {
      {"back by 100 with check", [](CAudioLoop& l) { l.OffsetDataBy(-100, 1); }, 0, 0, 3},
      {"back by 100 without check", [](CAudioLoop& l) { l.OffsetDataBy(-100, 0); }, 0, 0, 0},
      {"back by 60 keeps a length", [](CAudioLoop& l) { l.OffsetDataBy(-60, 1); }, 0, 20, 0},
      {"forward", [](CAudioLoop& l) { l.OffsetDataBy(1000, 1); }, 1050, 1080, 0},
      {"forward never wraps", [](CAudioLoop& l) { l.OffsetDataBy(std::numeric_limits<SInt32>::max(), 0); l.OffsetDataBy(std::numeric_limits<SInt32>::max(), 0); l.OffsetDataBy(std::numeric_limits<SInt32>::max(), 0); }, 4294967295u, 4294967295u, 0},
      {"the most negative offset", [](CAudioLoop& l) { l.OffsetDataBy(std::numeric_limits<SInt32>::min(), 0); }, 0, 0, 0},
      {"times 2 capped", [](CAudioLoop& l) { l.SetLoop(300, 700, 0); l.MultiplyDataBy(2.0, 1000); }, 600, 1000, 0},
      {"times 1 unchanged", [](CAudioLoop& l) { l.MultiplyDataBy(1.0, 10); }, 50, 80, 0},
      {"huge ratio", [](CAudioLoop& l) { l.MultiplyDataBy(1e30, 0xFFFFFFFFu); }, 4294967295u, 4294967295u, 0},
      {"negative ratio", [](CAudioLoop& l) { l.MultiplyDataBy(-2.0, 1000); }, 0, 0, 0},
      {"not a number", [](CAudioLoop& l) { l.MultiplyDataBy(std::nan(""), 1000); }, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Converting a negative, huge or not-a-number double straight to UInt32 is undefined in C++,
    // so the last rows pin the outcome: the maximum for the huge ratio, 0 for the other two.
    CAudioLoop loop(50, 80, 0);
    c.apply(loop);
    EXPECT_EQ(loop.GetLoopStart(), c.start) << c.title;
    EXPECT_EQ(loop.GetLoopEnd(), c.end) << c.title;
    EXPECT_EQ(loop.GetLoopType(), c.type) << c.title;
  }
}

TEST(CAudioLoop, RecordsRoundTrip) {
  TestMemoryStream stream;
  CAudioLoop loop(0x10, 0x20, -2);
  UInt32 written = 0;
  EXPECT_EQ(loop.WriteToStream(&stream, &written), 0);
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(stream.Bytes(), (Bytes{0, 0, 0, 0x10, 0, 0, 0, 0x20, 0xFF, 0xFE}));
  stream.SetMarker(0, streamFrom_Start);
  CAudioLoop read;
  EXPECT_EQ(read.ReadFromStream(&stream, nullptr), 0);
  EXPECT_EQ(read.GetLoopStart(), 0x10u);
  EXPECT_EQ(read.GetLoopEnd(), 0x20u);
  EXPECT_EQ(read.GetLoopType(), -2);
  EXPECT_EQ(read.ReadFromStream(nullptr, nullptr), kResultMissingObject);

  TestMemoryStream midiStream;
  CAudioMidiPrms midi;
  midi.SetBaseNote(72);
  midi.SetHighVelocity(100);
  // The variable still holds 10 from the loop. Getting 10 again, not 20, shows that the count is
  // set and not added to.
  EXPECT_EQ(midi.WriteToStream(&midiStream, &written), 0);
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(midiStream.Bytes(), (Bytes{0, 72, 0, 0, 0, 127, 0, 0, 0, 100}));
  midiStream.SetMarker(0, streamFrom_Start);
  CAudioMidiPrms midiRead;
  EXPECT_EQ(midiRead.ReadFromStream(&midiStream, nullptr), 0);
  EXPECT_EQ(midiRead, midi);
}

TEST(CAudioFilePrms, DefaultRecordIsTheFiftyThreeBytes) {
  TestMemoryStream stream;
  CAudioFilePrms prms;
  UInt32 written = 0;
  EXPECT_EQ(prms.WriteToStream(&stream, &written), 0);
  EXPECT_EQ(written, 53u);
  const Bytes expected{0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x47, 0x2C, 0x44, 0x00, 0x3F, 0x80,
                       0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x2A, 0x2A, 0x2A, 0x2A, 0x00, 0x00, 0x00, 0x01,
                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x3C, 0x00,
                       0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(stream.Bytes(), expected);
  EXPECT_EQ(CAudioFilePrms::kRecordSize, expected.size());
}

TEST(CAudioFilePrms, RecordRoundTripLeavesTheTempo) {
  CAudioFilePrms prms;
  prms.SetNumOfChannels(1);
  prms.SetNumOfFrames(3000000000u);
  prms.SetSampleOffset(0xABCD);
  prms.SetBitPerSample(24);
  prms.SetSamplingFreq(96000.0f);
  prms.SetFileType('WAVE');
  prms.SetByteOrder(kByteOrderLittleEndian);
  prms.Set32BitsAreFloats(1);
  const CAudioLoop loop(100, 900, 1);
  prms.SetAudioLoop(&loop);
  CAudioMidiPrms midi;
  midi.SetLowNote(12);
  prms.SetAudioMidiPrms(&midi);
  // 90 differs from the default of 120, so the tempo read back below tells whether it travelled in
  // the record.
  prms.SetBPM(90.0f);

  TestMemoryStream stream;
  prms.WriteToStream(&stream, nullptr);
  EXPECT_EQ(stream.Bytes().size(), 53u);
  // Bytes 49-52: the sample offset closes the record.
  EXPECT_EQ(Bytes(stream.Bytes().begin() + 49, stream.Bytes().end()), (Bytes{0x00, 0x00, 0xAB, 0xCD}));

  stream.SetMarker(0, streamFrom_Start);
  CAudioFilePrms read;
  UInt32 count = 0;
  EXPECT_EQ(read.ReadFromStream(&stream, &count), 0);
  EXPECT_EQ(count, 53u);
  EXPECT_EQ(read.GetNumOfChannels(), 1);
  EXPECT_EQ(read.GetNumOfFrames(), 3000000000u);
  EXPECT_EQ(read.GetSampleOffset(), 0xABCDu);
  EXPECT_EQ(read.GetBitPerSample(), 24);
  EXPECT_EQ(read.GetSamplingFreq(), 96000.0f);
  EXPECT_EQ(read.GetAudioFileType(), OSType('WAVE'));
  EXPECT_EQ(read.GetByteOrder(), kByteOrderLittleEndian);
  EXPECT_EQ(read.GetAre32BitsFloats(), 1);
  EXPECT_EQ(read.GetLoopStart(), 100u);
  EXPECT_EQ(read.GetLoopEnd(), 900u);
  EXPECT_EQ(read.GetLoopType(), 1);
  CAudioMidiPrms readMidi;
  read.GetAudioMidiPrms(&readMidi);
  EXPECT_EQ(readMidi, midi);
  EXPECT_EQ(read.GetBPM(), 120.0f);  // not in the record

  // Cut short: the stream's code, and nothing changed.
  TestMemoryStream shortStream(Bytes(stream.Bytes().begin(), stream.Bytes().begin() + 40));
  // With 40 of 53 bytes present, many fields can be read before the stream fails. The defaults
  // must survive that, so nothing may be stored until the whole record is in.
  CAudioFilePrms kept;
  EXPECT_EQ(ThrownCode([&] { kept.ReadFromStream(&shortStream, nullptr); }), -39);
  EXPECT_EQ(kept.GetNumOfChannels(), 2);
  EXPECT_EQ(kept.GetAudioFileType(), OSType('****'));
  EXPECT_EQ(kept.ReadFromStream(nullptr, nullptr), kResultMissingObject);
}

TEST(CAudioFilePrms, AssignmentKeepsTheTempoCopyTakesIt) {
  CAudioFilePrms source;
  source.SetBPM(90.0f);
  source.SetNumOfFrames(1234);
  CAudioFilePrms target;
  // Assignment carries the frames but leaves the target's own tempo at 120, while the copy
  // constructor below takes 90 as well. Replacing a copy by an assignment therefore loses the
  // tempo.
  target = source;
  EXPECT_EQ(target.GetBPM(), 120.0f);
  EXPECT_EQ(target.GetNumOfFrames(), 1234u);
  const CAudioFilePrms copy(source);
  EXPECT_EQ(copy.GetBPM(), 90.0f);
  EXPECT_EQ(copy.GetNumOfFrames(), 1234u);
  EXPECT_EQ(copy.GetNumOfReferences(), 1);
}

TEST(CAudioFilePrms, SampleCounts) {
  CAudioFilePrms prms;
  // Samples are divided by the channels and the remainder is dropped: 7 / 2 gives 3 frames.
  prms.SetNumOfSamples(7);
  EXPECT_EQ(prms.GetNumOfFrames(), 3u);
  // With no channels there is nothing to divide by, so the call leaves the 3 frames as they were.
  prms.SetNumOfChannels(0);
  prms.SetNumOfSamples(100);
  EXPECT_EQ(prms.GetNumOfFrames(), 3u);
  // Channels times frames past 2^32.
  prms.SetNumOfChannels(2);
  prms.SetNumOfFrames(3000000000u);
  // 2 times 3000000000 needs more than 32 bits, so the product has to be formed in 64 bits, not
  // widened afterwards.
  EXPECT_EQ(prms.GetNumOfSamples(), 6000000000ull);
  // Bits are rounded up to whole bytes: 12 bits take 2 and 20 take 3.
  const std::pair<int, UInt32> widths[] = {{8, 1}, {12, 2}, {16, 2}, {20, 3}, {24, 3}, {32, 4}};
  for (auto [bits, bytes] : widths) {
    prms.SetBitPerSample(UInt16(bits));
    EXPECT_EQ(prms.GetNumOfBytesPerSample(), bytes) << bits;
  }
}
