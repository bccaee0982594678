// The CUE sheet's text: the form written, Read taking back what Write writes, and what Read refuses.
#include "Disc/CueSheet.h"
#include "DiscTestSupport.h"

namespace tph::test {
namespace {

using tph::test::operator<<;  // the rows print as their names

// Checks CueSheet::Write against a fixed text, sends edited sheets through Write and Read, and
// gives Read and CueSheet::Check input they must refuse. TwoTracks supplies the valid sheet that
// the writing tests start from and change in one respect, so a failure points at that change.
// Positions are in blocks, 75 to the second, and are written as minutes, seconds and frames.
CueSheet::Sheet TwoTracks() {
  CueSheet::Sheet sheet;
  sheet.file = "Disc 2026-12-21 10.00.00.bin";
  sheet.catalog = "0012345678905";
  CueSheet::Track one;
  one.copyPermitted = true;
  one.preEmphasis = true;
  one.isrc = "USABC9912345";
  // Track 1's pregap is written as the part above 150 blocks: 225 - 150 = 75, one second, or
  // PREGAP 00:01:00.
  one.pregapBlocks = 225;
  CueSheet::Track two;
  two.pregapBlocks = 150;
  // The pregap begins at block 14262, written as INDEX 00 03:10:12. The audio follows 150 blocks,
  // or two seconds, later at INDEX 01 03:12:12.
  two.startBlock = 14262 + 150;
  sheet.tracks = {one, two};
  return sheet;
}

TEST(CueSheetTest, WritesTheFormCDToolsRead) {
  EXPECT_EQ(CueSheet::Write(TwoTracks()),
            "CATALOG 0012345678905\n"
            "FILE \"Disc 2026-12-21 10.00.00.bin\" BINARY\n"
            "  TRACK 01 AUDIO\n"
            "    FLAGS DCP PRE\n"
            "    ISRC USABC9912345\n"
            "    PREGAP 00:01:00\n"
            "    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n"
            "    INDEX 00 03:10:12\n"
            "    INDEX 01 03:12:12\n");
}

// A case is an edit applied to the TwoTracks sheet; the result must still pass CueSheet::Check.
struct RoundTrip {
  std::string name;
  std::function<void(CueSheet::Sheet&)> edit;
};

class CueRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CueRoundTripTest, ReadGivesBackWhatWriteWrote) {
  CueSheet::Sheet sheet = TwoTracks();
  GetParam().edit(sheet);
  // Makes sure that the edited sheet is valid, so that a later failure lies with Write or Read and
  // not with the case.
  ASSERT_EQ(CueSheet::Check(sheet), "");
  const std::string text = CueSheet::Write(sheet);
  const CueSheet::ReadResult read = CueSheet::Read(text);
  ASSERT_TRUE(read.ok) << read.error << "\n" << text;
  EXPECT_EQ(read.sheet.catalog, sheet.catalog);
  EXPECT_EQ(read.sheet.file, sheet.file);
  ASSERT_EQ(read.sheet.tracks.size(), sheet.tracks.size());
  for (size_t i = 0; i < sheet.tracks.size(); ++i) {
    // Adds the track's index to failure messages, which would otherwise not tell which of up to 99
    // tracks differs.
    SCOPED_TRACE(i);
    const auto& a = sheet.tracks[i];
    const auto& b = read.sheet.tracks[i];
    EXPECT_EQ(b.isrc, a.isrc);
    EXPECT_EQ(b.copyPermitted, a.copyPermitted);
    EXPECT_EQ(b.preEmphasis, a.preEmphasis);
    EXPECT_EQ(b.pregapBlocks, a.pregapBlocks);
    EXPECT_EQ(b.startBlock, a.startBlock);
  }
  // Writing the sheet again must give the same text, which also covers whatever the comparisons
  // above leave out.
  EXPECT_EQ(CueSheet::Write(read.sheet), text);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, CueRoundTripTest,
    ::testing::Values(
        RoundTrip{"AsLaidOut", [](CueSheet::Sheet&) {}},
        RoundTrip{"NoCatalogue", [](CueSheet::Sheet& s) { s.catalog.clear(); }},
        RoundTrip{"NoFlags", [](CueSheet::Sheet& s) { s.tracks[0].copyPermitted = s.tracks[0].preEmphasis = false; }},
        RoundTrip{"CopyOnly", [](CueSheet::Sheet& s) { s.tracks[0].preEmphasis = false; }},
        RoundTrip{"LaterPregap0", [](CueSheet::Sheet& s) { s.tracks[1].pregapBlocks = 0; }},
        RoundTrip{"FirstPregap150", [](CueSheet::Sheet& s) { s.tracks[0].pregapBlocks = 150; }},
        RoundTrip{"FirstPregap225", [](CueSheet::Sheet& s) { s.tracks[0].pregapBlocks = 225; }},
        RoundTrip{"NinetyNineTracks",
                  [](CueSheet::Sheet& s) {
                    // Keeps track 1 only; the loop then adds 98 more, up to the highest number two
                    // digits can hold.
                    s.tracks.resize(1);
                    for (uint32_t i = 1; i < 99; ++i) {
                      CueSheet::Track t;
                      // Every third added track has no pregap, the others one of i blocks, so both
                      // forms are mixed in one sheet.
                      t.pregapBlocks = i % 3 == 0 ? 0 : i;
                      // Adding the pregap to the start keeps its beginning 300 blocks after the
                      // previous track's start, so the tracks stay in order.
                      t.startBlock = s.tracks.back().startBlock + 300 + t.pregapBlocks;
                      // The number added runs from 102 to 198 and so has three digits, which
                      // brings the code to its full 12 characters.
                      t.isrc = i % 2 == 0 ? "GBAAA0000" + std::to_string(100 + i) : "";
                      t.copyPermitted = i % 5 == 0;
                      s.tracks.push_back(t);
                    }
                  }}),
    [](const ::testing::TestParamInfo<RoundTrip>& inInfo) { return inInfo.param.name; });

// The text is a std::string because one case holds a zero byte, at which a plain C string would
// end.
struct BadSheet {
  std::string name;
  std::string text;
};

class CueRefusalTest : public ::testing::TestWithParam<BadSheet> {};

TEST_P(CueRefusalTest, IsRefusedWithAReason) {
  const CueSheet::ReadResult read = CueSheet::Read(GetParam().text);
  EXPECT_FALSE(read.ok);
  // Only the presence of a reason is checked, so the wording of the messages can change freely.
  EXPECT_NE(read.error, "");
}

// A correct beginning up to the first track's header. Cases add lines to it, so the fault lies in
// what follows, or in the missing index when it is used alone.
const std::string kHead = "FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n";

// Several cases sit just past a limit: frames end at 74 and seconds at 59, so 00:01:75 and
// 00:60:00 are refused and not carried over into the next unit.
INSTANTIATE_TEST_SUITE_P(
    Sheets, CueRefusalTest,
    ::testing::Values(BadSheet{"Empty", ""}, BadSheet{"NoTrack", "FILE \"a.bin\" BINARY\n"},
                      BadSheet{"NoIndex", kHead}, BadSheet{"TrackBeforeFile", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"},
                      BadSheet{"FirstStartsLater", kHead + "INDEX 01 00:00:01\n"},
                      BadSheet{"Frame75", kHead + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:01:75\n"},
                      BadSheet{"Second60", kHead + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:60:00\n"},
                      BadSheet{"TrackNumberSkipped", kHead + "INDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 00:01:00\n"},
                      BadSheet{"TracksOutOfOrder", kHead + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"},
                      BadSheet{"Index0AfterIndex1", kHead + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:00\nINDEX 00 00:01:00\n"},
                      BadSheet{"ModeTrack", "FILE \"a.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"},
                      BadSheet{"WaveFile", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"},
                      BadSheet{"UnclosedQuote", "FILE \"a.bin BINARY\n"},
                      BadSheet{"ShortCatalogue", "CATALOG 123\n" + kHead + "INDEX 01 00:00:00\n"},
                      BadSheet{"LowerCaseIsrc", kHead + "ISRC usabc9912345\nINDEX 01 00:00:00\n"},
                      BadSheet{"UnknownFlag", kHead + "FLAGS 4CH\nINDEX 01 00:00:00\n"},
                      BadSheet{"PregapInALaterTrack", kHead + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nPREGAP 00:01:00\nINDEX 01 00:03:00\n"},
                      BadSheet{"Index2", kHead + "INDEX 01 00:00:00\nINDEX 02 00:01:00\n"},
                      BadSheet{"NulByte", std::string("FILE \"a\0b\" BINARY\n", 19)},
                      BadSheet{"UnknownCommand", kHead + "POSTGAP 00:02:00\nINDEX 01 00:00:00\n"}),
    [](const ::testing::TestParamInfo<BadSheet>& inInfo) { return inInfo.param.name; });

TEST(CueSheetTest, CheckRefusesWhatCannotBeWritten) {
  CueSheet::Sheet sheet = TwoTracks();
  EXPECT_EQ(CueSheet::Check(sheet), "");
  // A quote would end the quoted name early, a line break would split the FILE line, and an empty
  // name refers to no file.
  for (const std::string& name : {std::string("a\"b.bin"), std::string("a\nb.bin"), std::string()}) {
    sheet.file = name;
    EXPECT_NE(CueSheet::Check(sheet), "") << name;
  }
  // Starts again from a valid sheet, so that the bad file name is not what Check refuses next.
  sheet = TwoTracks();
  sheet.tracks[1].startBlock = sheet.tracks[1].pregapBlocks;  // its pregap would begin before track 1 ends
  EXPECT_NE(CueSheet::Check(sheet), "");
  sheet = TwoTracks();
  // 100 tracks are one more than a sheet can number.
  sheet.tracks.resize(100, sheet.tracks[1]);
  EXPECT_NE(CueSheet::Check(sheet), "");
}

}  // namespace
}  // namespace tph::test
