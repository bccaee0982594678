// A burn's course on the test drives: the waits, the statuses, the alerts and the codes, the disc
// ejected or left in, and what reached the drive.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "BurnerTestSupport.h"

namespace tph::test {
namespace {

using D = ScriptedDialogs;

// Runs whole burns against test drives and checks how each one ends. A test creates its drive,
// queues the dialog steps and one TBTest::Alert call for each alert it expects, then calls
// BurnList, which returns only when the burn is over; the steps run inside its modal waits. The
// drive has to exist before the first call of Dialogs() or Burner(), because that call makes the
// burner and the burner keeps a snapshot of the devices. Ejections happen on the layer's worker,
// so their count is read after DiscTest::WaitForWorker.
class BurnerStatusTest : public BurnerFixture {
protected:
  // The default of 176400 frames is 300 sectors, or four seconds of audio, starting and ending on
  // the sector grid.
  std::vector<CCDBurnRecord> OneTrack(UInt32 inFrames = 588 * 300) {
    return {Record(Image("one.wav", inFrames), 0, inFrames)};
  }
};

TEST_F(BurnerStatusTest, BurnsABlankDiscThroughReadyAndDone) {
  auto drive = DiscTestDrive::Create();
  const auto list = OneTrack();
  Dialogs().script = {D::Start(), D::Done()};
  EXPECT_EQ(BurnList(list), 0);
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerDone);
  std::vector<SInt32> waits = Dialogs().waitStatuses;
  // The burner may or may not pass through a wait at this status while it reserves the drive,
  // depending on timing. Dropping it lets both courses match the same three waits below.
  if (!waits.empty() && waits.front() == kCDBurnerWaitingForBlank) waits.erase(waits.begin());  // the reservation
  EXPECT_EQ(waits, (std::vector<SInt32>{kCDBurnerBlankPresent, kCDBurnerBurning, kCDBurnerDone}));
  EXPECT_EQ(Dialogs().startTitle, "Done");
  EXPECT_FALSE(Dialogs().visible);
  EXPECT_EQ(Dialogs().deviceName, "TEST CDRW");
  EXPECT_TRUE(TBTest::AlertLog().empty());
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 1) << "the disc goes out once it was written";
  const DiscWrittenImage written = drive->Written();
  EXPECT_TRUE(written.closed);
  ASSERT_EQ(written.tracks.size(), 1u);
  EXPECT_EQ(written.tracks[0].pregapBlocks, 150u);
  EXPECT_EQ(written.tracks[0].lengthBlocks, 300u);
}

TEST_F(BurnerStatusTest, WaitsForABlankDiscEjectingAnotherAndFollowsTheSwap) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::NonBlank});
  const auto list = OneTrack();
  std::vector<SInt32> seen;
  // The user swaps the disc while the burner waits for a blank one: the blank one goes in as soon as the
  // other one went out (not before the burner saw it, which would race the reservation's grab).
  drive->OnEject([weak = std::weak_ptr<DiscTestDrive>(drive)] {
    // The handler is given to the drive it refers to, so a strong pointer here could keep that
    // drive alive through itself. The weak one does nothing once the drive is gone.
    if (auto d = weak.lock()) d->InsertMedia(DiscMedia::Blank);
  });
  Dialogs().script = {D::At(kCDBurnerWaitingForBlank, [&](CAudioCDROMBurner& b) { seen.push_back(b.GetStatus()); }),
                      D::At(kCDBurnerBlankPresent, [&](CAudioCDROMBurner& b) {
                        seen.push_back(b.GetStatus());
                        b.DoCommand(kCDBurnerCmdStart, nullptr);
                      }),
                      D::Done()};
  EXPECT_EQ(BurnList(list), 0);
  EXPECT_EQ(seen, (std::vector<SInt32>{kCDBurnerWaitingForBlank, kCDBurnerBlankPresent}));
  EXPECT_EQ(Dialogs().statuses.front(), "Waiting...");
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerDone);
  EXPECT_TRUE(drive->Written().closed);
  DiscTest::WaitForWorker();  // the ejection runs on the layer's worker
  // A minimum and not an exact count, because the finished disc goes out as well as the one that
  // was not blank.
  EXPECT_GE(drive->EjectCount(), 1) << "the disc that was not blank went out";
}

TEST_F(BurnerStatusTest, LeavesADiscInTransitionInTheDrive) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::InTransition});
  const auto list = OneTrack();
  // The disc becomes blank during the wait, without leaving the drive. Had the burner ejected it
  // while it was in transition, the count below would be 2 and not 1.
  Dialogs().script = {D::At(kCDBurnerWaitingForBlank, [&](CAudioCDROMBurner&) { drive->SetMedia(DiscMedia::Blank); }), D::Start(),
                      D::Done()};
  EXPECT_EQ(BurnList(list), 0);
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 1) << "ejected only after the burn";
}

TEST_F(BurnerStatusTest, ADriveHeldByAnotherProgramIsReportedAndReleased) {
  auto drive = DiscTestDrive::Create();
  drive->SetBusyElsewhere(true);
  const auto list = OneTrack();
  // One alert is expected and no dialog step is queued: the burn ends before Ready, with the
  // dialog hidden and the disc left where it is.
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), kCDBurnerMediaReserved);
  EXPECT_EQ(AlertMessages(),
            (std::vector<std::string>{"Sorry, the media in the selected device is reserved for use by another application."}));
  EXPECT_FALSE(Dialogs().visible);
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 0);
}

TEST_F(BurnerStatusTest, ADriveThatDisappearsWhileWaitingEndsTheBurn) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::None});
  const auto list = OneTrack();
  Dialogs().script = {D::At(kCDBurnerWaitingForBlank, [&](CAudioCDROMBurner&) { drive->Disappear(); })};
  // Two alerts are expected, in this order: the reason for the abort, then the general message
  // that the burn was not possible.
  TBTest::Alert(1);
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), kCDBurnerNotCompleted);
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerFailedStatus);
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{"ERROR: CDROM Burning Aborted. (device disconnected)", kNotPossible}));
}

TEST_F(BurnerStatusTest, AFailureAtASectorShowsTheDrivesText) {
  auto drive = DiscTestDrive::Create();
  // Sector 200 lies before the end of the 300-sector track whether or not the pregap is counted,
  // so the failure comes in the middle of the burn and not after it.
  drive->FailAtSector(200, "Write error at the laser");
  const auto list = OneTrack();
  Dialogs().script = {D::Start()};
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), kCDBurnerNotCompleted);
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerFailedStatus);
  // The drive's own text is appended to the burner's message, and the general "not possible" alert
  // does not follow, unlike after a lost device.
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, "ERROR: Burning process failed  Write error at the laser");
  EXPECT_NE(TBTest::AlertLog()[0].explanation.find("-8022"), std::string::npos);
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 1);
}

TEST_F(BurnerStatusTest, CancelAtReadyEjectsWithoutAnAlert) {
  auto drive = DiscTestDrive::Create();
  const auto list = OneTrack();
  // At Ready a cancel is silent and sends the blank disc out. The same button gives an alert
  // during the blank-disc wait and two alerts during the burn, as the tests below show.
  Dialogs().script = {D::Press(kCDBurnerBlankPresent, kCDBurnerCmdCancel)};
  EXPECT_EQ(BurnList(list), userCanceledErr);
  EXPECT_TRUE(TBTest::AlertLog().empty());
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 1);
  EXPECT_FALSE(drive->Written().closed);
}

TEST_F(BurnerStatusTest, CancelAtTheBlankDiscWaitSaysItWasNotPossible) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::None});
  const auto list = OneTrack();
  Dialogs().script = {D::Press(kCDBurnerWaitingForBlank, kCDBurnerCmdCancel)};
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), userCanceledErr);
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{kNotPossible}));
  // The status stays at the wait that was cancelled and does not turn into a failure. The next
  // test relies on this when it burns again from that state.
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerWaitingForBlank);
}

TEST_F(BurnerStatusTest, ABurnAfterACancelledOneStartsAgain) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::None});
  const auto list = OneTrack();
  Dialogs().script = {D::Press(kCDBurnerWaitingForBlank, kCDBurnerCmdCancel)};
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), userCanceledErr);
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerWaitingForBlank);
  // No ResetDisc comes between the two burns, so the same burner and dialogs serve both. The
  // second burn must start afresh although the status still reads as waiting.
  Dialogs().script = {D::At(kCDBurnerWaitingForBlank, [&](CAudioCDROMBurner&) { drive->InsertMedia(DiscMedia::Blank); }),
                      D::Start(), D::Done()};
  EXPECT_EQ(BurnList(list), 0);
  EXPECT_EQ(Burner().GetStatus(), kCDBurnerDone);
  EXPECT_TRUE(drive->Written().closed);
}

TEST_F(BurnerStatusTest, CancelWhileBurningAbortsTheBurn) {
  // Manual pace keeps the burn from running to its end by itself, so it is certain to be under way
  // when Cancel is pressed.
  auto drive = DiscTestDrive::Create({.pace = DiscPace::Manual});
  const auto list = OneTrack();
  Dialogs().script = {D::Start(), D::Press(kCDBurnerBurning, kCDBurnerCmdCancel)};
  TBTest::Alert(1);
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), userCanceledErr);
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{"Audio CDROM burning procedure aborted.", kNotPossible}));
  // The abort returns once the burn makes no more producer calls; its thread ends just after.
  for (int i = 0; i < 500 && DiscTest::RunningBurns() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(DiscTest::RunningBurns(), 0);
  EXPECT_FALSE(drive->Written().closed);
}

TEST_F(BurnerStatusTest, NoWriterIsReportedOnce) {
  const auto list = OneTrack();
  // The fixture configures the layer without hardware and without the image burner, and this test
  // creates no drive, so the device list is empty.
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), kCDBurnerNoDevice);
  EXPECT_EQ(AlertMessages(),
            (std::vector<std::string>{
                "Sorry, the application was unable to find devices to burn Audio CDROMs on this configuration."}));
}

TEST_F(BurnerStatusTest, SeveralWritersAskWhichOne) {
  auto first = DiscTestDrive::Create({.product = "FIRST"});
  auto second = DiscTestDrive::Create({.product = "SECOND"});
  const auto list = OneTrack();
  // The index counts from 0 in the order the drives were created, so 1 picks SECOND. A negative
  // value makes ChooseDevice answer as Cancel does.
  Dialogs().chosenDevice = 1;
  Dialogs().script = {D::Start(), D::Done()};
  EXPECT_EQ(BurnList(list), 0);
  EXPECT_EQ(Dialogs().deviceChoices, 1);
  EXPECT_EQ(Dialogs().deviceName, "TEST SECOND");
  EXPECT_TRUE(second->Written().closed);
  EXPECT_FALSE(first->Written().closed);
  Dialogs().chosenDevice = -1;
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(list), userCanceledErr) << "Cancel in the device choice";
}

struct SpeedCase {
  const char* name;
  double maxX;
  std::vector<UInt32> speeds;
};

TEST_F(BurnerStatusTest, OffersPowersOfTwoUpToTheDrivesSpeedAndBurnsAtTheChosenOne) {
  // The highest speed offered is the largest power of two not above the drive's own: 10.6 gives 8,
  // and 24 gives 16 because 32 would be too fast.
  const SpeedCase cases[] = {{"24x", 24.0, {1, 2, 4, 8, 16}}, {"10.6x", 10.6, {1, 2, 4, 8}}, {"1x", 1.0, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto drive = DiscTestDrive::Create({.maxSpeedX = c.maxX});
    std::vector<UInt32> speeds;
    EXPECT_EQ(Burner().GetDeviceBurnSpeeds(drive->Device(), &speeds), 0);
    EXPECT_EQ(speeds, c.speeds);
    drive->SetMedia(DiscMedia::None);
    DiscTest::WaitForWorker();
    EXPECT_EQ(Burner().GetDeviceBurnSpeeds(drive->Device(), &speeds), 0);
    // The vector still holds the speeds of the call before, so this also checks that the call
    // empties it when there is no disc.
    EXPECT_TRUE(speeds.empty()) << "no disc, no speeds";
  }
  // The burner made in the loop has a device list older than the drive created next. A reset gives
  // a layer without drives and a new burner, and it has to come before Create because it would
  // remove the new drive too.
  ResetDisc();
  auto drive = DiscTestDrive::Create({.maxSpeedX = 24.0});
  const auto list = OneTrack();
  Dialogs().script = {D::Start(4), D::Done()};
  EXPECT_EQ(BurnList(list), 0);
  // Single speed is 44100 frames of 4 bytes a second, or 176.4 KB/s, so 4x is 705.6.
  EXPECT_FLOAT_EQ(drive->Written().speedKBs, 4 * 176.4f);
}

TEST_F(BurnerStatusTest, AnotherTagFailsOnlyWhenStartIsPressedAndTheDiscStays) {
  auto drive = DiscTestDrive::Create();
  // Written by hand because BurnList can only produce a valid tag. The rest is well formed:
  // version 1.0 and a count of 0. Ready is still reached, which shows that the list is not read
  // before Start.
  TestMemoryStream stream({'a', 'c', 'd', 'X', 0x3F, 0x80, 0, 0, 0, 0, 0, 0});
  Dialogs().script = {D::At(kCDBurnerBlankPresent, [&](CAudioCDROMBurner& b) {
    EXPECT_EQ(Dialogs().status, "Ready.");
    b.DoCommand(kCDBurnerCmdStart, nullptr);
  })};
  TBTest::Alert(1);
  EXPECT_EQ(Burner().DoCommand(kCDBurnerCmdBurn, &stream), 2397);
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{kNotPossible}));
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 0) << "the disc stays in the drive";
}

TEST_F(BurnerStatusTest, RecordsThatDoNotFitTheirImageAreRefused) {
  const std::string image = Image("short.wav", 5880);
  Image("folder-as-image.wav", 10);
  std::filesystem::create_directories(Path("a folder"));
  // Opening a FIFO for reading normally blocks until a writer comes, so a burner that simply
  // opened the path would hang here and not return 2396.
  ASSERT_EQ(::mkfifo(Path("fifo.wav").c_str(), 0600), 0);
  const std::vector<std::pair<const char*, CCDBurnRecord>> cases = {
      {"EndAtFirst", Record(image, 100, 100)},
      {"BeyondTheImage", Record(image, 0, 5881)},
      {"NoFile", Record(Path("missing.wav"), 0, 100)},
      {"AFolder", Record(Path("a folder"), 0, 100)},
      {"ADevice", Record("/dev/null", 0, 100)},
      {"AFifo", Record(Path("fifo.wav"), 0, 100)},
  };
  for (const auto& [name, record] : cases) {
    SCOPED_TRACE(name);
    auto drive = DiscTestDrive::Create();
    Dialogs().script = {D::Start()};
    TBTest::Alert(1);
    EXPECT_EQ(BurnList({record}), 2396);
    // The alert log is not cleared between the cases, so only the latest entry belongs to this
    // one.
    EXPECT_EQ(AlertMessages().back(), kNotPossible);
    DiscTest::WaitForWorker();
    EXPECT_EQ(drive->EjectCount(), 0);
    // Has to be asked before ResetDisc, which would drop the reservation together with the layer's
    // state and hide a burner that kept it.
    EXPECT_FALSE(CAudioCDROMBurner::DRUMediaIsReserved(drive->Device())) << "the reservation is released";
    ResetDisc();
  }
}

TEST_F(BurnerStatusTest, AnImageAt48kHzIsRefused) {
  auto drive = DiscTestDrive::Create();
  // One second at 48000 Hz, with a record that covers exactly its frames, so the sample rate is
  // the only reason to refuse it.
  const std::string image = Image("48k.wav", 48000, 48000);
  Dialogs().script = {D::Start()};
  TBTest::Alert(1);
  EXPECT_EQ(BurnList({Record(image, 0, 48000)}), 2396);
  EXPECT_FALSE(drive->Written().closed);
}

TEST_F(BurnerStatusTest, AnImageRemovedBeforeStartIsRefused) {
  auto drive = DiscTestDrive::Create();
  const std::string image = Image("gone.wav", 5880);
  // The image is there when the burn begins and vanishes once Ready is shown, so the check has to
  // be made at Start. As with other bad records, the disc stays in the drive.
  Dialogs().script = {D::At(kCDBurnerBlankPresent, [&](CAudioCDROMBurner& b) {
    std::filesystem::remove(image);
    b.DoCommand(kCDBurnerCmdStart, nullptr);
  })};
  TBTest::Alert(1);
  EXPECT_EQ(BurnList({Record(image, 0, 5880)}), 2396);
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 0);
}

TEST_F(BurnerStatusTest, ADestinationFolderThatIsGoneFailsTheBurnAndLeavesNoImage) {
  // Comes before any use of Dialogs(), because it deletes the burner; a script set earlier would
  // be lost with the old dialogs.
  UseImageBurner();
  ::unsetenv("TESSAPHON_DISC_IMAGE_DIR");  // the destination dialog is asked
  // The source lies outside the chosen folder, so removing that folder takes away the destination
  // alone.
  const std::string image = Image("one.wav", 5880);
  const std::filesystem::path chosen = Path("chosen");
  std::filesystem::create_directories(chosen);
  Dialogs().imageBase = (chosen / "My Disc").string();
  // The folder goes between the dialog and the burn.
  Dialogs().script = {D::At(kCDBurnerBlankPresent, [&](CAudioCDROMBurner& b) {
    std::filesystem::remove_all(chosen);
    b.DoCommand(kCDBurnerCmdStart, nullptr);
  })};
  TBTest::Alert(1);
  EXPECT_EQ(BurnList({Record(image, 0, 5880)}), kCDBurnerNotCompleted);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  // rfind with position 0 tests for a prefix. The text after it comes from the layer and is left
  // open.
  EXPECT_EQ(TBTest::AlertLog()[0].message.rfind("ERROR: Burning process failed  ", 0), 0u)
      << TBTest::AlertLog()[0].message;
  EXPECT_FALSE(std::filesystem::exists(chosen)) << "no partial image, no folder made";
  EXPECT_EQ(Dialogs().askedImageName, "Audio CD");
}

TEST_F(BurnerStatusTest, TheImageGoesWhereTheDestinationDialogSaysAndItsCancelEndsTheBurn) {
  UseImageBurner();
  ::unsetenv("TESSAPHON_DISC_IMAGE_DIR");
  const std::string image = Image("one.wav", 5880);
  Dialogs().imageBase = Path("My Disc");
  Dialogs().script = {D::Start(), D::Done()};
  EXPECT_EQ(BurnList({Record(image, 0, 5880)}), 0);
  EXPECT_TRUE(std::filesystem::exists(Path("My Disc.cue")));
  EXPECT_TRUE(std::filesystem::exists(Path("My Disc.bin")));
  // An empty base makes AskImageDestination answer 0. The second burn ends there, before a modal
  // wait, so it needs no script.
  Dialogs().imageBase.clear();  // Cancel
  TBTest::Alert(1);
  EXPECT_EQ(BurnList({Record(image, 0, 5880)}), userCanceledErr);
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{kNotPossible}));
}

}  // namespace
}  // namespace tph::test
