// The burn dialog through whole burns on the test drives: its buttons, lines, bar and speeds at each of
// the burner's steps, and what the user's choices send to the burner.
#include <algorithm>
#include <cmath>

#include "BurnerDialogsTestSupport.h"

namespace tph::test {
namespace {

using Step = BurnDialogUser::Step;

// Each test that burns builds its BurnDialogUser before calling BurnList, because BurnList returns
// only when the burn has ended and the steps must run from the timer inside its modal waits. The
// steps write into locals of the test, which are checked once BurnList is back. The last two tests
// run no burn and call the dialog directly.
class BurnDialogTest : public RealBurnerDialogsFixture {
protected:
  // Three tracks cut one after the other from a single image. A CD audio sector holds 588 sample
  // frames (44100 / 75), so 900 sectors make 12 seconds and each track gets 300 sectors, or 4
  // seconds. Working in whole sectors lets the tests count progress in the same unit as
  // AdvanceSectors.
  std::vector<CCDBurnRecord> ThreeTracks() {
    const std::string image = Image("three.wav", 588 * 900);
    return {Record(image, 0, 588 * 300), Record(image, 588 * 300, 588 * 600, 588 * 150),
            Record(image, 588 * 600, 588 * 900, 588 * 75)};
  }
};

TEST_F(BurnDialogTest, ShowsEachStepOfABurnOfThreeTracks) {
  // With the manual pace the writing moves on when a step calls AdvanceSectors, so the dialog can
  // be read in the middle of the burn. The drive starts without a disc to make the burner pass
  // through its wait for a blank.
  auto drive = DiscTestDrive::Create({.maxSpeedX = 24.0, .media = DiscMedia::None, .pace = DiscPace::Manual});
  const auto list = ThreeTracks();
  std::vector<std::pair<const char*, BurnDialogState>> seen;
  // 99 is a start value the test does not expect back, so the 0 checked below proves that the step
  // really read the speed.
  UInt32 speedBeforeChoice = 99;
  UInt8 resultAfterStart = 0;
  // Declared after the locals its steps capture by reference, so it is destroyed first and its
  // timer is gone before they are. Its limit of 60 seconds also starts here and covers the whole
  // burn, not a single wait.
  BurnDialogUser user(Burner(), BurnDialog(),
                      {{kCDBurnerWaitingForBlank,
                        [&](CXAudioCDROMBurnerDLG& d) {
                          seen.emplace_back("waiting", ReadBurnDialog(d));
                          // Inserting the disc is what ends this wait; no button is pressed. The
                          // dialog is read first, while the burner still asks for a blank.
                          drive->InsertMedia(DiscMedia::Blank);
                        }},
                       {kCDBurnerBlankPresent,
                        [&](CXAudioCDROMBurnerDLG& d) {
                          seen.emplace_back("ready", ReadBurnDialog(d));
                          speedBeforeChoice = Burner().GetBurnSpeed();
                          // The menu choice is set up before the click that opens the menu. Item 3
                          // of 1x, 2x, 4x, 8x, 16x is 4x, and the pending events are run before
                          // Start is pressed so that the burn begins with that speed.
                          TBTest::Popup(3);
                          TBTest::Click(d.GetSpeedMenu()->GetControlRef());
                          TBTest::RunUntilIdle();
                          PressButton(d, kCXDialogOKButtonID);
                        }},
                       {kCDBurnerBurning,
                        [&](CXAudioCDROMBurnerDLG& d) {
                          resultAfterStart = d.GetResult();
                          seen.emplace_back("burning", ReadBurnDialog(d));
                          // 450 of at least 900 sectors leaves the burn unfinished, which is what
                          // keeps the bar strictly between 0 and 100 in the next reading.
                          drive->AdvanceSectors(300 + 150);
                        }},
                       {kCDBurnerBurning,
                        [&](CXAudioCDROMBurnerDLG& d) {
                          // A second step for the same status runs at a later firing of the timer,
                          // since Fire runs at most one step per call. That gives the first step's
                          // sectors a turn of the loop before this reading.
                          seen.emplace_back("written", ReadBurnDialog(d));
                          // Far more sectors than the three tracks need, so the writing can run to
                          // its end and the burner can reach Done.
                          drive->AdvanceSectors(1000000);
                        }},
                       {kCDBurnerDone, [&](CXAudioCDROMBurnerDLG& d) {
                          seen.emplace_back("done", ReadBurnDialog(d));
                          PressButton(d, kCXDialogOKButtonID);
                        }}});
  EXPECT_EQ(BurnList(list), 0);
  // A step whose status never came would stay in the queue, and the readings below would then be
  // incomplete.
  EXPECT_TRUE(user.steps.empty()) << user.steps.size() << " steps not reached";
  ASSERT_EQ(seen.size(), 5u);

  const std::vector<std::string> none{"N/A"};
  const std::vector<std::string> speeds{"1x", "2x", "4x", "8x", "16x"};
  // One row per reading that is compared as a whole. A null progress or menu skips that check: the
  // burning row leaves the progress line open, as its text depends on how far the writing has
  // come. The "written" reading has no row and is checked after the loop.
  struct Expected {
    const char* step;
    const char* startTitle;
    bool startEnabled, cancelEnabled;
    const char* status;
    const char* progress;
    const std::vector<std::string>* menu;
    bool menuEnabled;
  };
  const Expected expected[] = {
      {"waiting", "Start", false, true, "Please insert a blank disc.", "Waiting...", &none, false},
      {"ready", "Start", true, true, "Please set the burning speed and click on Start", "Ready.", &speeds, true},
      {"burning", "Start", false, true, "Please set the burning speed and click on Start", nullptr, &speeds, true},
      {"done", "Done", true, false, "Please set the burning speed and click on Start", "Ready.", &speeds, true},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.step);
    // Rows are matched to readings by name, not by position, because the table has four rows and
    // there are five readings.
    const auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return std::string(s.first) == e.step; });
    ASSERT_NE(it, seen.end());
    const BurnDialogState& s = it->second;
    EXPECT_EQ(s.startTitle, e.startTitle);
    EXPECT_EQ(s.startEnabled, e.startEnabled);
    EXPECT_EQ(s.cancelEnabled, e.cancelEnabled);
    EXPECT_EQ(s.status, e.status);
    if (e.progress != nullptr) {
      EXPECT_EQ(s.progress, e.progress);
    }
    if (e.menu != nullptr) {
      EXPECT_EQ(s.speeds, *e.menu);
      EXPECT_EQ(s.speedsEnabled, e.menuEnabled);
    }
    EXPECT_EQ(s.device, "TEST CDRW");
    EXPECT_TRUE(s.visible);
  }
  // Menu items count from 1, so 5 is the last of the five speeds. The drive is created with a
  // maximum of 24x, yet the menu is expected to end at 16x.
  EXPECT_EQ(seen[1].second.speedChosen, 5) << "the fastest, 16x";
  EXPECT_EQ(speedBeforeChoice, 0u) << "filling the menu sends no speed";
  EXPECT_EQ(resultAfterStart, 1) << "Start ends the loop with 1";
  // While it writes: the track's progress line and the bar.
  EXPECT_EQ(seen[3].second.progress.rfind("Writing track ", 0), 0u) << seen[3].second.progress;
  // Strict limits on both sides: 0 would mean that the 450 sectors never reached the bar, 100 that
  // it ran ahead of the writing.
  EXPECT_GT(seen[3].second.bar, 0);
  EXPECT_LT(seen[3].second.bar, 100);
  EXPECT_EQ(seen[4].second.bar, 0) << "the bar goes back at Done";
  EXPECT_EQ(seen[4].second.speedChosen, 3) << "the speed menu unchanged at Done: 4x as chosen";
  EXPECT_FALSE(BurnDialog().IsVisible()) << "hidden at the end";
  EXPECT_EQ(Burner().GetBurnSpeed(), 4u) << "the chosen item, 4x";
  // The drive's record is read after the worker has been waited for, so that it is not examined
  // while the worker may still be changing it.
  DiscTest::WaitForWorker();
  const DiscWrittenImage written = drive->Written();
  EXPECT_TRUE(written.closed);
  EXPECT_EQ(written.tracks.size(), 3u);
  // Single speed for CD audio is 44100 frames of 4 bytes a second, or 176.4 KB/s, so the chosen 4x
  // comes to 705.6. This follows the menu choice all the way to the drive.
  EXPECT_FLOAT_EQ(written.speedKBs, 4 * 176.4f);
}

TEST_F(BurnDialogTest, CancelAtReadySendsCancelAndEndsTheLoopWithZero) {
  auto drive = DiscTestDrive::Create();
  UInt8 result = 9;
  BurnDialogUser user(Burner(), BurnDialog(), {{kCDBurnerBlankPresent, [&](CXAudioCDROMBurnerDLG& d) {
                                                  PressButton(d, kCXDialogCancelButtonID);
                                                  // The click has to be handled before GetResult can
                                                  // show its effect. The timer may fire again in this
                                                  // nested run, but BurnDialogUser ignores it while a
                                                  // step is busy.
                                                  TBTest::RunUntilIdle();
                                                  result = d.GetResult();
                                                }}});
  EXPECT_EQ(BurnList({Record(Image("one.wav", 588 * 300), 0, 588 * 300)}), userCanceledErr);
  EXPECT_EQ(result, 0);
  // The user's own cancel comes back as userCanceledErr and raises no alert, unlike the lost
  // drives in the tests below.
  EXPECT_TRUE(TBTest::AlertLog().empty());
  EXPECT_FALSE(BurnDialog().IsVisible());
  EXPECT_FALSE(drive->Written().closed);
}

TEST_F(BurnDialogTest, ADriveThatGoesAwayWhileWaitingHidesTheDialogWithTheBurnersMessage) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::None});
  BurnDialogUser user(Burner(), BurnDialog(),
                      {{kCDBurnerWaitingForBlank, [&](CXAudioCDROMBurnerDLG&) { drive->Disappear(); }}});
  // One answer for each of the two alerts expected: the message about the disconnected device,
  // then the general one that the burn was not possible.
  TBTest::Alert(1);
  TBTest::Alert(1);
  EXPECT_EQ(BurnList({Record(Image("one.wav", 588 * 300), 0, 588 * 300)}), kCDBurnerNotCompleted);
  EXPECT_EQ(AlertMessages(), (std::vector<std::string>{"ERROR: CDROM Burning Aborted. (device disconnected)", kNotPossible}));
  EXPECT_FALSE(BurnDialog().IsVisible());
  EXPECT_TRUE(std::filesystem::is_empty(mImageFolder)) << "no partial image";
}

TEST_F(BurnDialogTest, ADriveThatGoesAwayWhileWritingEndsTheBurnWithItsMessageAndHidesTheDialog) {
  auto drive = DiscTestDrive::Create({.pace = DiscPace::Manual});
  BurnDialogUser user(Burner(), BurnDialog(),
                      {{kCDBurnerBlankPresent, [](CXAudioCDROMBurnerDLG& d) { PressButton(d, kCXDialogOKButtonID); }},
                       {kCDBurnerBurning, [&](CXAudioCDROMBurnerDLG&) {
                          // 100 sectors lie inside the first track's 300, so the drive vanishes
                          // while the writing is under way and the disc is left unclosed.
                          drive->AdvanceSectors(100);
                          drive->Disappear();
                        }}});
  TBTest::Alert(1);
  EXPECT_EQ(BurnList(ThreeTracks()), kCDBurnerNotCompleted);
  EXPECT_TRUE(user.steps.empty());
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  // A search with rfind from position 0 can match only at the very start, so this compares the
  // beginning of the message and leaves the rest of its text open.
  EXPECT_EQ(TBTest::AlertLog()[0].message.rfind("ERROR: Burning process failed  ", 0), 0u) << TBTest::AlertLog()[0].message;
  EXPECT_FALSE(BurnDialog().IsVisible());
  EXPECT_FALSE(drive->Written().closed);
}

TEST_F(BurnDialogTest, TheSpeedMenuWithoutSpeedsAndTheUnknownDevice) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::None});
  CXAudioCDROMBurnerDLG& dialog = BurnDialog();
  dialog.TurnOnOffSpeedMenu(true);
  BurnDialogState s = ReadBurnDialog(dialog);
  EXPECT_EQ(s.speeds, (std::vector<std::string>{"N/A"})) << "no disc, no speeds";
  EXPECT_FALSE(s.speedsEnabled);
  // "N/A" is a placeholder in the menu alone; the dialog's list of speeds stays empty.
  EXPECT_TRUE(dialog.GetSpeeds().empty());
  dialog.SetDeviceName(nullptr);
  EXPECT_EQ(ReadBurnDialog(dialog).device, "Device Unknown");
  // Null lines stay as they were; the bar holds its fraction within 0 to 100.
  dialog.SetTexts(CFSTR("a status"), CFSTR("a progress"));
  dialog.SetTexts(nullptr, nullptr);
  s = ReadBurnDialog(dialog);
  EXPECT_EQ(s.status, "a status");
  EXPECT_EQ(s.progress, "a progress");
  // 0.505 must show 50, not 51. 7 and -1 are held at the ends of the range. NaN compares false
  // with everything, so it can slip through an ordinary clamp, and it has to give 0.
  const std::pair<float, SInt32> bars[] = {{0.0f, 0}, {0.505f, 50}, {1.0f, 100}, {7.0f, 100}, {-1.0f, 0}, {std::nanf(""), 0}};
  for (const auto& [fraction, bar] : bars) {
    dialog.ProgressUpdate(fraction);
    EXPECT_EQ(ReadBurnDialog(dialog).bar, bar) << fraction;
  }
}

TEST_F(BurnDialogTest, WithoutABurnerItRefusesTheBinding) {
  // A dialog of the test's own, not the one the fixture's burner holds. Creating it succeeds
  // without a burner; the binding reports the missing object, and the speed menu must still work
  // and fall back to its placeholder.
  CXAudioCDROMBurnerDLG dialog;
  ASSERT_NE(dialog.GetWindowRef(), nullptr);
  EXPECT_EQ(dialog.FinishCreate(), noErr);
  EXPECT_EQ(dialog.SetManagerSelf(), kResultMissingObject);
  dialog.TurnOnOffSpeedMenu(true);
  EXPECT_EQ(ReadBurnDialog(dialog).speeds, (std::vector<std::string>{"N/A"}));
}

}  // namespace
}  // namespace tph::test
