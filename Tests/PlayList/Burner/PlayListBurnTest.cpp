// The PlayList document's burn on a test drive: its CD tracks as the disc's tracks (each on its sector,
// the first track's pause as its pregap, the data the frames the PlayList plays), a 48 kHz PlayList's
// tracks converted to the image's frames, and the temporary image gone afterwards.
#include <filesystem>

#include "BurnerTestSupport.h"
#include "PlayList/CAppCDROMBurner.h"
#include "PlayList/CAppPlayListDoc.h"
#include "PlayList/CPlayListDoc.h"

namespace tph::test {
namespace {

using D = ScriptedDialogs;

class PlayListBurnTest : public BurnerFixture {
protected:
  void SetUp() override {
    BurnerFixture::SetUp();
    TBTest::SetNibRoot(ResourcesDir() + "/Nibs");
    auto* document = new CPlayListDoc();
    ASSERT_EQ(document->Initialize(nullptr, 0), 0);
    mPlayList = std::make_unique<CAppPlayListDoc>(document);
  }
  void TearDown() override {
    mPlayList.reset();
    ReleasePlayers();
    BurnerFixture::TearDown();
  }
  CPlayList& Model() { return *mPlayList->GetPlayListDoc()->GetPlayList(); }
  void AddWithCDTrack(CAudioFilePlayer* inPlayer) {
    CPLNewTrackPrms request(kPLPositionAppend, inPlayer, 1, 0, 0, 0, 1, 0);
    ASSERT_EQ(mPlayList->GetPlayListDoc()->DoAddNewTrack(&request), 0);
  }
  // The files in the sandbox (the audio file factory's temporary folder among them).
  size_t SandboxFiles() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Path("")))
      if (entry.is_regular_file()) ++count;
    return count;
  }
  std::unique_ptr<CAppPlayListDoc> mPlayList;
};

TEST_F(PlayListBurnTest, EveryCDTrackIsATrackOfTheDiscAndTheImageGoesAfterwards) {
  auto drive = DiscTestDrive::Create();
  AddWithCDTrack(Player("one", 588 * 200));
  AddWithCDTrack(Player("two", 588 * 300));
  ASSERT_EQ(Model().GetCDTracksCount(), 2u);
  const size_t before = SandboxFiles();
  CAppCDROMBurner app;
  ASSERT_EQ(app.GetBurner()->Initialize(), 0);
  Dialogs();
  ScriptedDialogs& dialogs = *static_cast<ScriptedDialogs*>(app.GetBurner()->GetDialogs());
  dialogs.script = {D::Start(), D::Done()};
  ASSERT_EQ(app.DoBurnPlayList(mPlayList.get()), 0);
  const DiscWrittenImage written = drive->Written();
  ASSERT_TRUE(written.closed);
  ASSERT_EQ(written.tracks.size(), 2u);
  EXPECT_GE(written.tracks[0].pregapBlocks, 150u);
  EXPECT_EQ(written.tracks[0].lengthBlocks + written.tracks[1].lengthBlocks + written.tracks[1].pregapBlocks, 500u);
  // The second track starts where the second region's frames are: its first sample is frame 0 again.
  const size_t at = size_t(written.tracks[1].startSector) * 2352;
  ASSERT_GT(written.data.size(), at + 8);
  EXPECT_EQ(written.data[at] | (written.data[at + 1] << 8), 0) << "little-endian frame 0";
  EXPECT_EQ(written.data[at + 4] | (written.data[at + 5] << 8), 1);
  EXPECT_EQ(SandboxFiles(), before) << "the image stays behind";
}

TEST_F(PlayListBurnTest, AnotherRateIsConvertedToTheImagesFrames) {
  AddWithCDTrack(Player("one", 48000, 48000));
  AddWithCDTrack(Player("two", 48000, 48000));
  TestMemoryStream list;
  FSRef image = MakeWave("home/image.wav", 88200);
  ASSERT_EQ(Model().WriteBurnList(&list, image, 44100.0), 0);
  list.SetMarker(0, streamFrom_Start);
  std::vector<CCDBurnRecord> records;
  ASSERT_EQ(CAudioCDROMBurnList::Read(list, records), 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].firstFrame, Model().GetCDTrackStart(Model().CDIndexToCDTrackID(1)) * 441 / 480);
  EXPECT_EQ(records[1].firstFrame, 44100u);
  EXPECT_EQ(records[1].endFrame, 88200u);
}

}  // namespace
}  // namespace tph::test
