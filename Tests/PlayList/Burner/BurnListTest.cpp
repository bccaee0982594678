// The burn list as the burner reads it, field by field, and the spans of its tracks on whole sectors.
#include "BurnerTestSupport.h"
#include "PlayList/CAudioCDROMBurnLayout.h"

namespace tph::test {
namespace {

// Checks two steps the burner takes with a list of records: reading it from a stream, and turning
// its frame ranges into track spans on whole sectors. The list tests work on bytes, either written
// by CAudioCDROMBurnList::Write or put together by hand with one part wrong. The layout tests skip
// the stream and give Build records made by R, together with the length of each image. A list
// whose structure is broken is expected to give 2397, while a bad ISRC or a range that does not
// fit gives 2396.
TEST(BurnListTest, ReadsBackWhatWasWritten) {
  // The two records differ in every field and carry opposite flags, so swapped flags or one record
  // read twice would show.
  CCDBurnRecord a{"/tmp/a image.aif", 0, 100, 50000, "USABC9912345", true, false};
  CCDBurnRecord b{"/tmp/b.aif", 88200, 50000, 90000, "", false, true};
  TestMemoryStream stream;
  ASSERT_EQ(CAudioCDROMBurnList::Write(stream, {a, b}), 0);
  stream.SetMarker(0, streamFrom_Start);
  std::vector<CCDBurnRecord> read;
  ASSERT_EQ(CAudioCDROMBurnList::Read(stream, read), 0);
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const CCDBurnRecord& want = i == 0 ? a : b;
    EXPECT_EQ(read[i].imagePath, want.imagePath);
    EXPECT_EQ(read[i].pauseFrames, want.pauseFrames);
    EXPECT_EQ(read[i].firstFrame, want.firstFrame);
    EXPECT_EQ(read[i].endFrame, want.endFrame);
    EXPECT_EQ(read[i].isrc, want.isrc);
    EXPECT_EQ(read[i].preEmphasis, want.preEmphasis);
    EXPECT_EQ(read[i].copyProtected, want.copyProtected);
  }
  // Read has to stop exactly at the end: a trailing byte left unread would go unnoticed by the
  // field comparisons above.
  EXPECT_EQ(stream.GetMarker(), stream.GetLength());
}

std::vector<unsigned char> Bytes(std::initializer_list<std::vector<unsigned char>> inParts) {
  std::vector<unsigned char> out;
  for (const auto& part : inParts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
std::vector<unsigned char> BE32(UInt32 v) {
  return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
          static_cast<unsigned char>(v)};
}
const std::vector<unsigned char> kTag = BE32('acdB');
const std::vector<unsigned char> kVersion = BE32(0x3F800000);  // 1.0f

// Lays out one record by hand as the list stores it: a 4-byte path length, the path, three 4-byte
// frame numbers, a 1-byte ISRC length, the ISRC and two flag bytes. With the path "/a" and no ISRC
// that is 4 + 2 + 12 + 1 + 2 = 21 bytes.
std::vector<unsigned char> RecordBytes(const std::string& inPath, const std::string& inIsrc) {
  std::vector<unsigned char> out = BE32(static_cast<UInt32>(inPath.size()));
  out.insert(out.end(), inPath.begin(), inPath.end());
  for (UInt32 v : {0u, 0u, 1000u}) {
    auto b = BE32(v);
    out.insert(out.end(), b.begin(), b.end());
  }
  out.push_back(static_cast<unsigned char>(inIsrc.size()));
  out.insert(out.end(), inIsrc.begin(), inIsrc.end());
  out.push_back(0);
  out.push_back(0);
  return out;
}

struct BadListCase {
  const char* name;
  std::vector<unsigned char> bytes;
  SInt16 code;
};

TEST(BurnListTest, RefusesListsItCannotVouchFor) {
  // 200 still fits the one-byte length, so the record is complete and is refused for its ISRC
  // (2396), not for missing bytes (2397).
  const std::string isrc200(200, 'A');
  const BadListCase cases[] = {
      {"OtherTag", Bytes({BE32('acdX'), kVersion, BE32(0)}), 2397},
      {"OtherVersion", Bytes({kTag, BE32(0x3F8CCCCD), BE32(0)}), 2397},  // 1.1
      {"Empty", {}, 2397},
      {"CountPastTheBytes", Bytes({kTag, kVersion, BE32(0x10000000), RecordBytes("/a", "")}), 2397},
      {"PathLengthPastTheBytes", Bytes({kTag, kVersion, BE32(1), BE32(0x7FFFFFFF), BE32(0), BE32(0)}), 2397},
      {"EmptyPath", Bytes({kTag, kVersion, BE32(1), RecordBytes("", "")}), 2397},
      {"ShortRecord", Bytes({kTag, kVersion, BE32(2), RecordBytes("/a", ""), BE32(2), {'/', 'b'}, BE32(0)}), 2397},
      {"IsrcOf200Bytes", Bytes({kTag, kVersion, BE32(1), RecordBytes("/a", isrc200)}), 2396},
      {"LowerCaseIsrc", Bytes({kTag, kVersion, BE32(1), RecordBytes("/a", "usabc9912345")}), 2396},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestMemoryStream stream(c.bytes);
    std::vector<CCDBurnRecord> read;
    EXPECT_EQ(CAudioCDROMBurnList::Read(stream, read), c.code);
  }
}

struct SpanCase {
  const char* name;
  std::vector<CCDBurnRecord> records;
  UInt64 imageFrames;
  std::vector<CCDTrackSpan> spans;  // {pregap, pregap start, start, length}
};

CCDBurnRecord R(UInt32 inPause, UInt32 inFirst, UInt32 inEnd) { return {"/i", inPause, inFirst, inEnd, "", false, false}; }

TEST(BurnLayoutTest, PutsBoundariesOnWholeSectors) {
  // A sector holds 588 frames. In StartsOffTheGrid the last end, 9000, is padded up to 16 sectors
  // or 9408 frames, which leaves (9408 - 2940) / 588 = 11 sectors for the second track. In
  // HalfRoundsUp the start 294 is exactly half a sector and moves to 588, so 9 of the 10 sectors
  // remain.
  const SpanCase cases[] = {
      {"OneTrackOnTheGrid", {R(0, 0, 588 * 10)}, 588 * 10, {{150, 0, 0, 10}}},
      {"LastEndPaddedUp", {R(0, 0, 588 * 10 + 1)}, 588 * 10 + 1, {{150, 0, 0, 11}}},
      {"FirstPauseAtLeastTwoSeconds", {R(44100, 0, 5880)}, 5880, {{150, 0, 0, 10}}},
      {"FirstPauseOfThreeSeconds", {R(3 * 44100, 0, 5880)}, 5880, {{225, 0, 0, 10}}},
      // Starts off the grid: 1000 rounds to 1176 (nearest), 3000 to 2940; the first track ends where the
      // second's pause starts (2000 -> 1764), so no frame is written twice or left out.
      {"StartsOffTheGrid",
       {R(0, 0, 2000), R(1000, 3000, 9000)},
       9000,
       {{150, 0, 0, 3}, {2, 1764, 2940, 11}}},
      {"HalfRoundsUp", {R(0, 294, 5880)}, 5880, {{150, 588, 588, 9}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CCDTrackSpan> spans;
    ASSERT_EQ(CAudioCDROMBurnLayout::Build(c.records, std::vector<UInt64>(c.records.size(), c.imageFrames), spans), 0);
    ASSERT_EQ(spans.size(), c.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].pregapBlocks, c.spans[i].pregapBlocks) << i;
      // The first track's pregap is silence and not taken from the image, so its start frame in
      // the table is a filler and is not compared.
      if (i > 0) {
        EXPECT_EQ(spans[i].pregapStartFrame, c.spans[i].pregapStartFrame) << i;
      }
      EXPECT_EQ(spans[i].startFrame, c.spans[i].startFrame) << i;
      EXPECT_EQ(spans[i].lengthBlocks, c.spans[i].lengthBlocks) << i;
    }
    // Laid end to end, each track's audio ends where the next one's pregap starts.
    for (size_t i = 1; i < spans.size(); ++i)
      EXPECT_EQ(spans[i - 1].startFrame + UInt64(spans[i - 1].lengthBlocks) * 588, spans[i].pregapStartFrame);
  }
}

TEST(BurnLayoutTest, RefusesRecordsThatDoNotFitTheirImage) {
  // Each image has 5880 frames, or 10 sectors. In the last case the start 1000 rounds up to 1176,
  // already past the track's end at 1100.
  const std::vector<std::vector<CCDBurnRecord>> bad = {
      {R(0, 100, 100)},           // end not above the first frame
      {R(0, 200, 100)},           // end below the first frame
      {R(0, 0, 5881)},            // beyond the image
      {R(0, 1000, 1100), R(0, 0, 5880)},  // no whole sector left
  };
  for (const auto& records : bad) {
    std::vector<CCDTrackSpan> spans;
    EXPECT_EQ(CAudioCDROMBurnLayout::Build(records, std::vector<UInt64>(records.size(), 5880), spans), 2396);
  }
}

}  // namespace
}  // namespace tph::test
