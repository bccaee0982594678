// Three tracks of an AIFF image, their starts off the sector grid, burned by the image burner: the BIN
// holds the image's samples as sox decodes them, padded to a sector; the CUE reads back through our own
// reader, cdrdao's table of contents and bchunk's tracks.

#include "Disc/CueSheet.h"
#include "PlayList/Burner/BurnerTestSupport.h"
#include "Support/CdrdaoToc.h"
#include "Support/ToolRunner.h"
#include "ReadBackSupport.h"

namespace tph::test {
namespace {

namespace fs = std::filesystem;
using D = ScriptedDialogs;

// 306 full sectors hold 179928 frames; the other 73 open sector 307, which leaves 515 frames of
// silence to pad.
constexpr UInt32 kFrames = 180001;

// A 16-bit stereo AIFF at 44100 Hz whose samples differ by frame and channel.
ByteString AiffImage(UInt32 inFrames) {
  // AIFF stores its numbers big-endian, while the BIN is little-endian, so the burn has to swap
  // every sample.
  auto be16 = [](ByteString& b, UInt32 v) { b.push_back(UInt8(v >> 8)); b.push_back(UInt8(v)); };
  auto be32 = [&](ByteString& b, UInt32 v) { be16(b, v >> 16); be16(b, v & 0xFFFF); };
  ByteString comm;
  be16(comm, 2);
  be32(comm, inFrames);
  be16(comm, 16);
  for (UInt8 byte : {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}) comm.push_back(byte);
  ByteString ssnd;
  // The sound chunk opens with an offset and a block size; both are zero, so the samples follow
  // directly.
  be32(ssnd, 0);
  be32(ssnd, 0);
  // The factors 7 and 13 are odd, so each channel's 16-bit values repeat only after 65536 frames.
  // A shift by fewer frames, or swapped channels, therefore shows up in the comparison.
  for (UInt32 f = 0; f < inFrames; ++f) {
    be16(ssnd, (f * 7 + 3) & 0xFFFF);
    be16(ssnd, (f * 13 + 11000) & 0xFFFF);
  }
  ByteString form;
  for (char c : std::string("AIFF")) form.push_back(UInt8(c));
  // AIFF wants a pad byte after a chunk of odd length. Both bodies here are even (18 bytes, and 8
  // plus 4 per frame), so none is written; a changed body must stay even or add it.
  for (const auto& [id, body] : {std::pair<std::string, ByteString>{"COMM", comm}, {"SSND", ssnd}}) {
    for (char c : id) form.push_back(UInt8(c));
    be32(form, static_cast<UInt32>(body.size()));
    form.insert(form.end(), body.begin(), body.end());
  }
  ByteString file;
  for (char c : std::string("FORM")) file.push_back(UInt8(c));
  // The FORM size counts the type "AIFF" and the chunks, but not the eight bytes of its own
  // header.
  be32(file, static_cast<UInt32>(form.size()));
  file.insert(file.end(), form.begin(), form.end());
  return file;
}

class BurnReadBackTest : public BurnerFixture {
protected:
  // The whole burn runs here, once for each test, and the test bodies only examine what it left. A
  // failed ASSERT in SetUp keeps the body from running on missing files.
  void SetUp() override {
    BurnerFixture::SetUp();
    UseImageBurner();
    const ByteString aiff = AiffImage(kFrames);
    mImage = MakeFile("image.aif", std::string(aiff.begin(), aiff.end()));
    CCDBurnRecord one = Record(mImage, 0, 50000);
    one.isrc = "USABC9912345";
    one.preEmphasis = true;
    // The last argument is the pause before the track. 80000 less 30000 is 50000, where track 1
    // ends, so the pause plays the image's own frames; likewise 140000 less 10000 is 130000 for
    // track 3.
    CCDBurnRecord two = Record(mImage, 80000, 130000, 30000);
    two.copyProtected = true;
    CCDBurnRecord three = Record(mImage, 140000, kFrames, 10000);
    three.isrc = "GBXYZ0500001";
    CAudioCDROMBurner::SetEAN_UPCCode(std::string("012345678905"));
    Dialogs().script = {D::Start(), D::Done()};
    ASSERT_EQ(BurnList({one, two, three}), 0);
    mBurned = FindBurnedImage(mImageFolder);
    ASSERT_FALSE(mBurned.cue.empty() || mBurned.bin.empty());
  }
  // Commands run inside the image's folder, so the CUE can be given by bare file name. The single
  // quotes allow spaces in the path, but not an apostrophe.
  std::string InFolder(const std::string& inCommand, int* outStatus) {
    return RunCommand("cd '" + mImageFolder.string() + "' && " + inCommand, outStatus);
  }

  std::string mImage;
  BurnedImage mBurned;
};

// Sectors: track 1 [0, 85), track 2's pregap [85, 136) and audio [136, 221), track 3's pregap [221, 238)
// and audio [238, 307), the last padded with silence.
TEST_F(BurnReadBackTest, TheBinHoldsTheImagesSamplesPaddedToASector) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  int status = -1;
  const std::string raw = RunCommand("sox '" + mImage + "' -t raw -e signed-integer -b 16 -L - 2>/dev/null", &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(raw.size(), size_t(kFrames) * 4);
  // The sizes are asserted before the comparison because std::equal takes the BIN's length on
  // trust. The samples end at byte 720004 of 722064, which leaves 2060 bytes to be zero.
  ASSERT_EQ(mBurned.binBytes.size(), size_t(307) * 2352);
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), mBurned.binBytes.begin())) << "sample for sample";
  EXPECT_TRUE(std::all_of(mBurned.binBytes.begin() + static_cast<long>(raw.size()), mBurned.binBytes.end(),
                          [](char c) { return c == 0; }));
}

TEST_F(BurnReadBackTest, TheCueReadsBackAsLaidOut) {
  const CueSheet::ReadResult read = CueSheet::Read(ReadAll(mBurned.cue));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.sheet.catalog, "0012345678905");
  ASSERT_EQ(read.sheet.tracks.size(), 3u);
  const auto& t = read.sheet.tracks;
  EXPECT_EQ(t[0].isrc, "USABC9912345");
  EXPECT_TRUE(t[0].preEmphasis);
  EXPECT_TRUE(t[0].copyPermitted);
  // Track 1 was given no pause and still reads 150 blocks, the 2 s at 75 blocks a second that open
  // a disc.
  EXPECT_EQ(t[0].pregapBlocks, 150u);
  EXPECT_EQ(t[0].startBlock, 0u);
  EXPECT_FALSE(t[1].copyPermitted);
  // Frame 50000 falls in sector 85 and frame 80000 in sector 136, so the pause is 51 blocks.
  EXPECT_EQ(t[1].pregapBlocks, 51u);
  EXPECT_EQ(t[1].startBlock, 136u);
  EXPECT_EQ(t[2].isrc, "GBXYZ0500001");
  EXPECT_EQ(t[2].pregapBlocks, 17u);
  EXPECT_EQ(t[2].startBlock, 238u);
}

TEST_F(BurnReadBackTest, CdrdaoListsCatalogueIsrcsFlagsPausesAndStarts) {
  if (!HaveTool("cdrdao")) GTEST_SKIP() << "cdrdao is not installed";
  int status = -1;
  const std::string toc = InFolder("cdrdao show-toc '" + mBurned.cue.filename().string() + "' 2>/dev/null", &status);
  ASSERT_EQ(status, 0) << toc;
  EXPECT_NE(toc.find("CATALOG NUMBER: 0012345678905"), std::string::npos) << toc;
  // The numbers at the end of a row are the pause and the start. The first pause shows as 0
  // because cdrdao leaves out the disc's opening 2 s.
  ExpectTocTracks(toc, {{"US ABC 99 12345", true, true, 0, 0, false},
                        {"", false, false, 51, 136},
                        {"GB XYZ 05 00001", true, false, 17, 238}});
}

TEST_F(BurnReadBackTest, BchunkGivesEachTrackItsSpan) {
  if (!HaveTool("bchunk")) GTEST_SKIP() << "bchunk is not installed";
  // The pregaps [85, 136) and [221, 238) belong to no span: 239 sectors of audio and 68 of pause
  // make up the 307.
  ExpectBchunkSpans(mImageFolder, mBurned, {{0, 85}, {136, 221}, {238, 307}});
}

}  // namespace
}  // namespace tph::test
