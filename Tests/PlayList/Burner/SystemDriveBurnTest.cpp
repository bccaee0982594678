// The burner on a system CD writer: the Disc layer's libburn backend over a scripted drive (its media,
// grabs, polls and burns scripted), through the burner's whole course.
#include "BurnerTestSupport.h"
#include "Platform/Disc/ScriptedLibburn.h"

namespace tph::test {
namespace {

using D = ScriptedDialogs;

constexpr const char* kDrive = "/dev/sr0";

class SystemDriveBurnTest : public BurnerFixture {
protected:
  // The scripted calls are installed before Configure turns the hardware on, so the layer meets
  // the script when it looks for drives. With the image burner off, the burn has to go through the
  // scripted drive.
  void SetUp() override {
    BurnerFixture::SetUp();
    DiscLayer::ResetForTests();
    lb::SetCallsForTests(mScript);
    DiscLayer::Options options;
    options.hardware = true;
    options.imageBurner = false;
    options.imageFolder = mImageFolder;
    DiscLayer::Configure(options);
  }
  // The writer is joined while mScript still exists, since the fixture's members go only after
  // TearDown.
  void TearDown() override {
    BurnerFixture::TearDown();
    mScript->JoinWriter(kDrive);
  }

  // The image's bytes as the drive gets them: frames of LE16 (frame mod 32768) on both channels, padded
  // with silence to the sector.
  static std::vector<uint8_t> ImageBytes(UInt32 inFrames) {
    // Low byte first, the same value on left and right: frame 300 (0x012C) gives 2C 01 2C 01. The
    // mask makes frame 32768 start again at 0.
    std::vector<uint8_t> out;
    for (UInt32 f = 0; f < inFrames; ++f) {
      for (int c = 0; c < 2; ++c) {
        out.push_back(static_cast<uint8_t>(f & 0xFF));
        out.push_back(static_cast<uint8_t>((f & 0x7FFF) >> 8));
      }
    }
    // A sector is 2352 bytes, 588 frames of 4. For 529300 frames the 2117200 bytes round up to 901
    // sectors, 2119152 bytes, so 1952 zero bytes are added.
    out.resize((out.size() + 2351) / 2352 * 2352, 0);
    return out;
  }

  std::shared_ptr<ScriptedLibburn> mScript = std::make_shared<ScriptedLibburn>();
};

TEST_F(SystemDriveBurnTest, AWrittenDiscGoesOutAndTheSwappedBlankOneIsBurned) {
  ScriptedLibburn::Drive& drive = mScript->Add(kDrive);
  drive.media = lb::MediaStatus::Full;
  drive.mediaAfterEject = lb::MediaStatus::Blank;  // the user swaps the discs as soon as the tray opens
  // The 100 frames beyond 900 sectors make the last sector a partial one, so the padding is
  // exercised too.
  const UInt32 frames = 588 * 900 + 100;
  const std::vector<CCDBurnRecord> list = {Record(Image("one.wav", frames), 0, frames)};
  std::vector<SInt32> seen;
  // The callbacks record the status they run in, and the start command is sent only once the blank
  // disc is there. Starting from the waiting step would skip the swap this test is about.
  Dialogs().script = {D::At(kCDBurnerWaitingForBlank, [&](CAudioCDROMBurner& b) { seen.push_back(b.GetStatus()); }),
                      D::At(kCDBurnerBlankPresent,
                            [&](CAudioCDROMBurner& b) {
                              seen.push_back(b.GetStatus());
                              b.DoCommand(kCDBurnerCmdStart, nullptr);
                            }),
                      D::Done()};
  EXPECT_EQ(BurnList(list), 0);
  EXPECT_EQ(seen, (std::vector<SInt32>{kCDBurnerWaitingForBlank, kCDBurnerBlankPresent}));
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerDone);
  EXPECT_EQ(Dialogs().deviceName, "VENDOR CD-RW 24x");
  EXPECT_TRUE(TBTest::AlertLog().empty());
  // Both the writer and the layer's worker must have finished before the drive's records are read;
  // otherwise the last release could still be missing from the list.
  mScript->JoinWriter(kDrive);
  DiscTest::WaitForWorker();
  const auto releases = mScript->With(kDrive, [](auto& d) { return d.releases; });
  // The written disc went out (the drive grabbed again with the tray open), the burned one goes out at
  // the end, then the reservation's release.
  EXPECT_EQ(releases, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(mScript->With(kDrive, [](auto& d) { return d.grabLoads; }), (std::vector<bool>{true, false, false}))
      << "the reservation closes the tray; the grabs after an eject leave it open";
  const auto data = mScript->With(kDrive, [](auto& d) { return d.data; });
  // EXPECT_TRUE on the comparison keeps a failure from printing two vectors of some two million
  // bytes.
  EXPECT_TRUE(data == ImageBytes(frames)) << "every frame once, padded to the sector";
  const auto plan = mScript->With(kDrive, [](auto& d) { return *d.plan; });
  // Single speed is 75 sectors of 2352 bytes a second, 176.4 kB/s; 24 times that is 4233.6,
  // rounded up to 4234.
  EXPECT_EQ(plan.writeSpeedKBs, 4234) << "the highest speed the drive offers (24x)";
}

TEST_F(SystemDriveBurnTest, ADriveHeldByAnotherProgramIsReported) {
  mScript->Add(kDrive).heldElsewhere = true;
  const std::vector<CCDBurnRecord> list = {Record(Image("one.wav", 588 * 10), 0, 588 * 10)};
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), kCDBurnerMediaReserved);
  EXPECT_EQ(AlertMessages(),
            (std::vector<std::string>{"Sorry, the media in the selected device is reserved for use by another application."}));
  // The worker is waited for first, so that a burn plan arriving late would still be caught by the
  // check below.
  DiscTest::WaitForWorker();
  EXPECT_FALSE(mScript->With(kDrive, [](auto& d) { return d.plan.has_value(); }));
}

TEST_F(SystemDriveBurnTest, ADriveThatGoesAwayWhileWaitingEndsTheBurn) {
  mScript->Add(kDrive).media = lb::MediaStatus::Empty;
  const std::vector<CCDBurnRecord> list = {Record(Image("one.wav", 588 * 10), 0, 588 * 10)};
  // The drive vanishes from inside the waiting step, and the explicit poll makes the layer notice
  // at once, so the test doesn't depend on timing.
  Dialogs().script = {D::At(kCDBurnerWaitingForBlank, [&](CAudioCDROMBurner&) {
    mScript->Vanish(kDrive);
    DiscTest::PollDrives();
  })};
  // Two alerts are expected: the disconnection, then the general message that the burn was not
  // possible.
  TBTest::Alert(1);
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), kCDBurnerNotCompleted);
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerFailedStatus);
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{"ERROR: CDROM Burning Aborted. (device disconnected)", kNotPossible}));
}

TEST_F(SystemDriveBurnTest, AWriteErrorShowsLibburnsText) {
  ScriptedLibburn::Drive& drive = mScript->Add(kDrive);
  // The image fills 1200 sectors, so the error strikes a third of the way in, after writing has
  // begun. The script therefore has no Done step.
  drive.failAtSector = 400;
  drive.failText = "Write error at sector 400";
  const std::vector<CCDBurnRecord> list = {Record(Image("one.wav", 588 * 1200), 0, 588 * 1200)};
  Dialogs().script = {D::Start()};
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), kCDBurnerNotCompleted);
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerFailedStatus);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, "ERROR: Burning process failed  Write error at sector 400");
  EXPECT_NE(TBTest::AlertLog()[0].explanation.find("-8022"), std::string::npos);
}

}  // namespace
}  // namespace tph::test
