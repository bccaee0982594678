// The application's burner: a file burned as one track (another rate refused), the editor's disc code
// seam, CD points as tracks, and a whole burn through the interim dialogs (the progress window and the
// caution alert at "Ready.").
#include "BurnerTestSupport.h"
#include "PlayList/CAppCDROMBurner.h"
#include "PlayList/CXCDROMBurnerProgressDLG.h"

namespace tph::test {
namespace {

using D = ScriptedDialogs;

class AppBurnerTest : public BurnerFixture {};

TEST_F(AppBurnerTest, BurnsAFileAsOneTrackNamedAfterIt) {
  auto drive = DiscTestDrive::Create();
  // 588 frames make one CD sector, so this is 20 full sectors and 7 frames over. The remainder
  // forces a 21st sector, which is why the track length expected below is 21.
  const std::string image = Image("Song.wav", 588 * 20 + 7);
  CAppCDROMBurner app;
  CAudioCDROMBurner& burner = *app.GetBurner();
  // The application's burner has its own burner; its scripted dialogs come with its initialisation.
  ASSERT_EQ(burner.Initialize(), 0);
  Dialogs();  // the fixture's burner is not used here
  // The cast is unchecked, so the burner's dialogs must really be ScriptedDialogs here. The script
  // has to be filled in before the burn call, which returns only once the burn has ended.
  ScriptedDialogs& dialogs = *static_cast<ScriptedDialogs*>(burner.GetDialogs());
  dialogs.script = {D::Start(), D::Done()};
  EXPECT_EQ(app.DoBurnFileAt(image), 0);
  const DiscWrittenImage written = drive->Written();
  ASSERT_EQ(written.tracks.size(), 1u);
  EXPECT_EQ(written.tracks[0].lengthBlocks, 21u) << "padded to the sector";
}

// A WAVE file with cue points named by their labels (a cue point without a label keeps no name).
ByteString WaveWithMarkers(UInt32 inFrames, const std::vector<std::pair<UInt32, std::string>>& inMarkers) {
  ByteString samples;
  for (UInt32 f = 0; f < inFrames; ++f) {
    // Both channels get the same sample. The mask keeps it from going negative in 16 bits, so the
    // ramp starts again at 0 at frame 32768. Each frame takes 4 bytes.
    const ByteString s = LE16(f & 0x7FFF);
    samples.insert(samples.end(), s.begin(), s.end());
    samples.insert(samples.end(), s.begin(), s.end());
  }
  ByteString cue = LE32(UInt32(inMarkers.size()));
  ByteString list = Code('adtl');
  for (size_t i = 0; i < inMarkers.size(); ++i) {
    // Ids start at 1 and tie a label to its cue point, so the cue record and the 'labl' chunk must
    // use the same one.
    const UInt32 id = UInt32(i + 1);
    // The frame is stored twice, as the play position and as the offset within the 'data' chunk.
    // The two agree because there is a single data chunk and no playlist.
    cue = Cat({cue, LE32(id), LE32(inMarkers[i].first), Code('data'), LE32(0), LE32(0), LE32(inMarkers[i].first)});
    // Skips only the label: the cue point has already been added and counted, so an unnamed marker
    // still reaches the reader.
    if (inMarkers[i].second.empty()) continue;
    ByteString text(inMarkers[i].second.begin(), inMarkers[i].second.end());
    // Label text ends with a zero byte, which counts towards the chunk's size.
    text.push_back(0);
    list = Cat({list, ChunkLE('labl', Cat({LE32(id), text}))});
  }
  return Riff('RIFF', {Fmt(1, 2, 44100, 16), ChunkLE('data', samples), ChunkLE('cue ', cue), ChunkLE('LIST', list)});
}

TEST_F(AppBurnerTest, AFilesCDIndexAndPauseMarkersAreItsTracks) {
  struct Row {
    const char* name;
    std::vector<std::pair<UInt32, std::string>> markers;
    // The first pregap is 150 sectors, the standard two seconds at 75 sectors a second, and takes
    // nothing from the file. A later pregap is the distance from the pause marker to the index: 40
    // - 30 = 10 sectors.
    std::vector<std::array<UInt64, 3>> tracks;  // pregap, start sector, length in sectors
  } rows[] = {
      // Index at 0; a pause at 588*30 before the index at 588*40; the last track to the end (588*60).
      {"IndexesAndAPause",
       {{0, "CD Index Marker"}, {588 * 30, "CD Pause Marker"}, {588 * 40, "CD Index Marker"}, {588 * 10, "Verse"}},
       {{150, 0, 30}, {10, 40, 20}}},
      // Generic markers, unnamed ones and other names are no CD points: one track.
      {"NoCDPoints", {{588 * 10, "Generic Marker"}, {588 * 20, ""}, {588 * 30, "cd index marker"}}, {{150, 0, 60}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto drive = DiscTestDrive::Create();
    const ByteString bytes = WaveWithMarkers(588 * 60, row.markers);
    const std::string name = std::string(row.name) + ".wav";
    MakeFile(name, std::string(bytes.begin(), bytes.end()));
    CAppCDROMBurner app;
    CAudioCDROMBurner& burner = *app.GetBurner();
    ASSERT_EQ(burner.Initialize(), 0);
    Dialogs();
    ScriptedDialogs& dialogs = *static_cast<ScriptedDialogs*>(burner.GetDialogs());
    dialogs.script = {D::Start(), D::Done()};
    EXPECT_EQ(app.DoBurnFileAt(Path(name)), 0);
    const DiscWrittenImage written = drive->Written();
    // Must stop the test on a mismatch, since the loop below indexes the written tracks by the
    // expected count.
    ASSERT_EQ(written.tracks.size(), row.tracks.size());
    for (size_t i = 0; i < row.tracks.size(); ++i) {
      EXPECT_EQ(written.tracks[i].pregapBlocks, row.tracks[i][0]) << i;
      EXPECT_EQ(written.tracks[i].startSector, row.tracks[i][1]) << i;
      EXPECT_EQ(written.tracks[i].lengthBlocks, row.tracks[i][2]) << i;
    }
    // In the first row the 30 and 20 sectors of the tracks and the 10 of the pause add up to the
    // file's 60, so the pause holds the file's own frames and not added silence.
    EXPECT_EQ(written.data.size(), size_t{588} * 60 * 4) << "every frame once";
    ResetDisc();
  }
}

TEST_F(AppBurnerTest, AFileAtAnotherRateIsRefusedWithAnAlertToResample) {
  auto drive = DiscTestDrive::Create();
  CAppCDROMBurner app;
  TBTest::Alert(1);
  EXPECT_EQ(app.DoBurnFileAt(Image("Song48.wav", 4800, 48000)), 2396);
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{
                                 "The audio file must be at 44100 Hz to be burned on an audio CD: please resample it first."}));
  // A missing file gives the same error code as a wrong rate. It comes after the alert comparison,
  // so only its result is checked, not its alerts.
  EXPECT_EQ(app.DoBurnFileAt(Path("no such file.wav")), 2396);
  EXPECT_FALSE(drive->Written().closed);
}

TEST_F(AppBurnerTest, TheEditorsSeamChecksQuietlyAndTakesCodes) {
  CDiscCodeTaker* taker = CAppCDROMBurner::DiscCodeTaker();
  // The three checks take a valid 13-digit code, the same code with a 14th digit, and 13
  // characters with a letter among them.
  EXPECT_TRUE(taker->CheckEANCode("4006381333931"));
  EXPECT_FALSE(taker->CheckEANCode("40063813339312"));
  EXPECT_FALSE(taker->CheckEANCode("4006381333A31"));
  EXPECT_TRUE(TBTest::AlertLog().empty());
  taker->SetEANUPCCode("012345678905");
  // The code is read through a static getter with no burner object at hand, and its 12 digits come
  // back without padding to 13.
  EXPECT_EQ(CAudioCDROMBurner::GetEAN_UPCCode(), "012345678905");
}

struct PointsCase {
  const char* name;
  std::vector<CAudioCDROMBurnList::CDPoint> points;
  // The end is exclusive, so a track that follows without a pause starts at the frame where the
  // one before it ends.
  std::vector<std::array<UInt32, 3>> tracks;  // pause, first, end
};

// Type 8 is an index and 9 a pause. With points at 0, 300 (pause), 400 and 700, the first track
// stops at 300, the second has a pause of 400 - 300 = 100, and the last runs to frame 1000.
// Without an index the whole file is one track. A leading pause drops the frames before it, points
// beyond the end are ignored, and a repeated index makes no empty track.
TEST(CDPointsTest, IndexesStartTracksAndPausesStartTheirPauses) {
  const PointsCase cases[] = {
      {"None", {}, {{0, 0, 1000}}},
      {"OnlyPauses", {{9, 100}}, {{0, 0, 1000}}},
      {"OneIndex", {{8, 0}}, {{0, 0, 1000}}},
      {"ThreeWithAPause", {{8, 0}, {9, 300}, {8, 400}, {8, 700}}, {{0, 0, 300}, {100, 400, 700}, {0, 700, 1000}}},
      {"Unordered", {{8, 700}, {8, 0}, {9, 300}, {8, 400}}, {{0, 0, 300}, {100, 400, 700}, {0, 700, 1000}}},
      {"FirstAfterAPause", {{9, 50}, {8, 200}}, {{150, 200, 1000}}},
      {"PastTheEnd", {{8, 0}, {8, 5000}}, {{0, 0, 1000}}},
      {"TwoAtOnePlace", {{8, 0}, {8, 500}, {8, 500}}, {{0, 0, 500}, {0, 500, 1000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto records = CAudioCDROMBurnList::FromCDPoints("/i", 1000, c.points);
    ASSERT_EQ(records.size(), c.tracks.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].pauseFrames, c.tracks[i][0]) << i;
      EXPECT_EQ(records[i].firstFrame, c.tracks[i][1]) << i;
      EXPECT_EQ(records[i].endFrame, c.tracks[i][2]) << i;
      EXPECT_EQ(records[i].imagePath, "/i");
    }
  }
}

// The interim dialogs over the headless host: the progress window for the waits, the caution alert at
// "Ready." whose Start burns at the highest speed.
class InterimDialogsTest : public BurnerFixture {
protected:
  // The base set-up goes first, so that the maker set here is the one left in force when a test
  // creates its burner.
  void SetUp() override {
    BurnerFixture::SetUp();
    CAudioCDROMBurner::SetDialogsMaker([](CAudioCDROMBurner& inBurner) {
      return std::unique_ptr<CAudioCDROMBurnerDialogs>(std::make_unique<CXCDROMBurnerProgressDLG>(inBurner));
    });
  }
};

TEST_F(InterimDialogsTest, StartAtTheCautionAlertBurnsAtTheHighestSpeed) {
  auto drive = DiscTestDrive::Create({.maxSpeedX = 24.0});
  const std::string image = Image("one.wav", 5880);
  CAudioCDROMBurner burner;
  // The answer is queued beforehand because DoCommand runs the alert itself and returns only
  // afterwards. Buttons count from 1, while the logged titles below count from 0.
  TBTest::Alert(1);  // Start
  TestMemoryStream stream = List({Record(image, 0, 5880)});
  EXPECT_EQ(burner.DoCommand(kCDBurnerCmdBurn, &stream), 0);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  const auto& alert = TBTest::AlertLog()[0];
  EXPECT_EQ(alert.kind, kAlertCautionAlert);
  EXPECT_EQ(alert.message, "Please set the burning speed and click on Start");
  EXPECT_EQ(alert.buttons[0], "Start");
  EXPECT_EQ(alert.buttons[1], "Cancel");
  EXPECT_TRUE(drive->Written().closed);
  // 1x is 44100 frames of 4 bytes, or 176.4 KB a second. The burn is expected at 16x, 2822.4 KB a
  // second, although the drive allows 24x.
  EXPECT_FLOAT_EQ(drive->Written().speedKBs, 16 * 176.4f);
  EXPECT_EQ(burner.GetStatus(), kCDBurnerDone);
}

TEST_F(InterimDialogsTest, CancelAtTheCautionAlertEjects) {
  auto drive = DiscTestDrive::Create();
  const std::string image = Image("one.wav", 5880);
  CAudioCDROMBurner burner;
  TBTest::Alert(2);  // Cancel
  TestMemoryStream stream = List({Record(image, 0, 5880)});
  EXPECT_EQ(burner.DoCommand(kCDBurnerCmdBurn, &stream), userCanceledErr);
  // The eject may still be under way on the worker when DoCommand returns, so the count is read
  // only after waiting for it.
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 1);
}

TEST_F(InterimDialogsTest, TheImagesDestinationIsAskedInCDImagesOfTheRecordingsFolder) {
  UseImageBurner();
  ::unsetenv("TESSAPHON_DISC_IMAGE_DIR");
  ASSERT_EQ(CAudioFileFactory::InitializeRecFolderFSSpec(nullptr), 0);  // as the start-up does
  CAppCDROMBurner app;
  const std::string image = Image("Song.wav", 5880);
  // The scripted answer picks another folder than the one proposed, so the proposal is checked in
  // the log and the files are looked for in "out".
  TBTest::Nav().SaveAs(Path("out"), "Song.cue");
  std::filesystem::create_directories(Path("out"));
  TBTest::Alert(1);  // Start
  EXPECT_EQ(app.DoBurnFileAt(image), 0);
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  EXPECT_EQ(TBTest::NavLog()[0].saveName, "Song.cue") << "named after the file";
  EXPECT_EQ(TBTest::NavLog()[0].message, "Please choose where the disc image goes");
  EXPECT_EQ(std::filesystem::path(TBTest::NavLog()[0].location).filename(), "CD Images");
  FSRef recordings{};
  ASSERT_EQ(CAudioFileFactory::GetRecFolderFSRef(&recordings), 0);
  // Guards the next comparison, which two empty paths would also satisfy.
  ASSERT_FALSE(PathOf(recordings).empty());
  EXPECT_EQ(std::filesystem::path(TBTest::NavLog()[0].location).parent_path(), PathOf(recordings));
  EXPECT_TRUE(std::filesystem::exists(Path("out/Song.cue")));
  EXPECT_TRUE(std::filesystem::exists(Path("out/Song.bin")));
}

TEST_F(InterimDialogsTest, TheProgressWindowsCancelEndsTheBlankDiscWait) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::None});
  const std::string image = Image("one.wav", 5880);
  CAudioCDROMBurner burner;
  // Initialised by hand so that the progress window exists before the burn starts and can be given
  // to the timer.
  ASSERT_EQ(burner.Initialize(), 0);
  auto* window = dynamic_cast<CXCDROMBurnerProgressDLG*>(burner.GetDialogs());
  ASSERT_NE(window, nullptr);
  EventLoopTimerRef timer = nullptr;
  // DoCommand blocks while it waits for a disc, so the cancel has to come from the event loop. The
  // interval of 0 makes the timer fire once, after 0.2 seconds.
  ASSERT_EQ(InstallEventLoopTimer(
                GetMainEventLoop(), 0.2, 0,
                [](EventLoopTimerRef, void* inWindow) {
                  HICommandExtended cancel{};
                  cancel.commandID = kHICommandCancel;
                  // The cast from void* is sound only because the pointer passed in has exactly
                  // this type, checked by the dynamic_cast above.
                  static_cast<CXCDROMBurnerProgressDLG*>(inWindow)->HandleCommand(cancel);
                },
                window, &timer),
            noErr);
  TBTest::Alert(1);
  TestMemoryStream stream = List({Record(image, 0, 5880)});
  EXPECT_EQ(burner.DoCommand(kCDBurnerCmdBurn, &stream), userCanceledErr);
  RemoveEventLoopTimer(timer);
  // This is the sole alert, so the cancelled wait never got as far as the caution alert at
  // "Ready.".
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{kNotPossible}));
}

}  // namespace
}  // namespace tph::test
