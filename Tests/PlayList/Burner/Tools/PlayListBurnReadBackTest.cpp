// The PlayList document's burn on the image burner, read back by Debian's tools: three regions, each a CD
// track, their lengths off the sector grid, the first track's pause 3 s, an ISRC on the second, which alone
// may be copied (a CD track is not to be copied until told). The BIN holds sox's concatenation of the three files' samples (little-endian) padded to
// a sector; the CUE gives the first track's pause as its PREGAP and every track its sector; bchunk's tracks
// hold their spans of the BIN; cdrdao lists the ISRC, the flags, the pauses and the starts.
#include <filesystem>

#include "Disc/CueSheet.h"
#include "PlayList/Burner/BurnerTestSupport.h"
#include "PlayList/CAppCDROMBurner.h"
#include "PlayList/CAppPlayListDoc.h"
#include "PlayList/CPlayListDoc.h"
#include "Support/CdrdaoToc.h"
#include "Support/ToolRunner.h"
#include "ReadBackSupport.h"

namespace tph::test {
namespace {

namespace fs = std::filesystem;
using D = ScriptedDialogs;

// The regions' lengths in frames: 85 sectors less 100 frames, 51 sectors and 3 frames, 69 sectors.
constexpr UInt32 kLengths[3] = {588 * 85 - 100, 588 * 51 + 3, 588 * 69};

class PlayListBurnReadBackTest : public BurnerFixture {
protected:
  void SetUp() override {
    BurnerFixture::SetUp();
    UseImageBurner();
    TBTest::SetNibRoot(ResourcesDir() + "/Nibs");
    auto* document = new CPlayListDoc();
    ASSERT_EQ(document->Initialize(nullptr, 0), 0);
    mDocument = std::make_unique<CAppPlayListDoc>(document);
    CPlayList& model = *document->GetPlayList();
    const char* names[3] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
      CPLNewTrackPrms request(kPLPositionAppend, Player(names[i], kLengths[i]), 1, 0, 0, 0, 1, 0);
      ASSERT_EQ(document->DoAddNewTrack(&request), 0);
      mFiles.push_back(Path(std::string("home/") + names[i] + ".wav"));
    }
    ASSERT_EQ(model.GetCDTracksCount(), 3u);
    CPlayList::TrackValueParams pause{model.CDIndexToCDTrackID(1), 3.0 * 44100.0, 0.0};
    ASSERT_EQ(model.DoCommand(kPlayListCmd_SetCDTrackPause, &pause), 0);
    CPlayList::TrackNameParams isrc{model.CDIndexToCDTrackID(2), CFSTR("USABC9912345")};
    ASSERT_EQ(model.DoCommand(kPlayListCmd_SetCDTrackISRC, &isrc), 0);
    CPlayList::TrackValueParams protect{model.CDIndexToCDTrackID(2), 0.0, 0.0};
    ASSERT_EQ(model.DoCommand(kPlayListCmd_SetCDTrackCopyProt, &protect), 0);
    CPlayList::SetPLDitherOnCDImage(false);

    CAppCDROMBurner app;
    ASSERT_EQ(app.GetBurner()->Initialize(), 0);
    Dialogs();
    static_cast<ScriptedDialogs*>(app.GetBurner()->GetDialogs())->script = {D::Start(), D::Done()};
    ASSERT_EQ(app.DoBurnPlayList(mDocument.get()), 0);
    CPlayList::SetPLDitherOnCDImage(true);
    mBurned = FindBurnedImage(mImageFolder);
    ASSERT_FALSE(mBurned.cue.empty() || mBurned.bin.empty());
  }
  void TearDown() override {
    mDocument.reset();
    ReleasePlayers();
    BurnerFixture::TearDown();
  }
  std::string InFolder(const std::string& inCommand, int* outStatus) {
    return RunCommand("cd '" + mImageFolder.string() + "' && " + inCommand, outStatus);
  }

  std::unique_ptr<CAppPlayListDoc> mDocument;
  std::vector<std::string> mFiles;
  BurnedImage mBurned;
};

// Sectors: the regions' frames one after another (120443), padded to 205 sectors; each CD track starts at
// its region's start brought to the nearest sector: 0, 85 and 136.
constexpr UInt64 kStarts[3] = {0, 85, 136};
constexpr UInt64 kSectors = 205;

TEST_F(PlayListBurnReadBackTest, TheBinIsSoxsConcatenationPaddedToASector) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  int status = -1;
  const std::string raw = RunCommand("sox -D '" + mFiles[0] + "' '" + mFiles[1] + "' '" + mFiles[2] +
                                         "' -t raw -e signed-integer -b 16 -L - 2>/dev/null",
                                     &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(raw.size(), size_t(kLengths[0] + kLengths[1] + kLengths[2]) * 4);
  ASSERT_EQ(mBurned.binBytes.size(), size_t(kSectors) * 2352);
  const auto [mine, sox] = std::mismatch(raw.begin(), raw.end(), mBurned.binBytes.begin());
  EXPECT_TRUE(mine == raw.end()) << "first difference at byte " << (mine - raw.begin());
  EXPECT_TRUE(std::all_of(mBurned.binBytes.begin() + static_cast<long>(raw.size()), mBurned.binBytes.end(),
                          [](char c) { return c == 0; }));
}

TEST_F(PlayListBurnReadBackTest, TheCueGivesTheFirstPauseAsItsPregapAndEachTrackItsSector) {
  const CueSheet::ReadResult read = CueSheet::Read(ReadAll(mBurned.cue));
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.sheet.tracks.size(), 3u);
  const auto& t = read.sheet.tracks;
  EXPECT_EQ(t[0].pregapBlocks, 225u) << "3 s of pause before the first track";
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(t[i].startBlock, kStarts[i]) << i + 1;
  EXPECT_EQ(t[1].isrc, "USABC9912345");
  EXPECT_FALSE(t[0].copyPermitted);
  EXPECT_TRUE(t[1].copyPermitted);
  EXPECT_FALSE(t[2].copyPermitted);
}

TEST_F(PlayListBurnReadBackTest, CdrdaoListsTheCDTracksIsrcsFlagsPausesAndStarts) {
  if (!HaveTool("cdrdao")) GTEST_SKIP() << "cdrdao is not installed";
  int status = -1;
  const std::string toc = InFolder("cdrdao show-toc '" + mBurned.cue.filename().string() + "' 2>/dev/null", &status);
  ASSERT_EQ(status, 0) << toc;
  // cdrdao counts the first track's pause from the disc's start and shows the part beyond the 2 s every
  // disc has: 75 blocks, which every start then lies after.
  ExpectTocTracks(toc, {{"", false, false, 75, 75},
                        {"US ABC 99 12345", true, false, 0, 75 + kStarts[1], false},
                        {"", false, false, 0, 75 + kStarts[2], false}});
}

TEST_F(PlayListBurnReadBackTest, BchunkGivesEachCDTrackItsSpan) {
  if (!HaveTool("bchunk")) GTEST_SKIP() << "bchunk is not installed";
  ExpectBchunkSpans(mImageFolder, mBurned, {{kStarts[0], kStarts[1]}, {kStarts[1], kStarts[2]},
                                                            {kStarts[2], kSectors}});
}

}  // namespace
}  // namespace tph::test
