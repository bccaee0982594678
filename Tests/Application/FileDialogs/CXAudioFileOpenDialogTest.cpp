// The open area of the audio file dialogs on the headless host, over the audio file factory: the
// information of the selected file (and "--" for what cannot be shown), several files, opening without
// closing, the checkbox's flag, and the preview on the master bus heard on a test device.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"
#include "Application/FileDialogs/CXNavRawAudioFile.h"
#include "Application/FileDialogs/CXRawFileFormatDLG.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioSamplePlayer.h"
#include "AudioEngine/SampleTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "Core/Files/CXFileUtilities.h"
#include "CoreFoundation/CFURL.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "Support/AudioFileHandleSupport.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Counts its living objects, as the dialogs delete themselves, and opens up the control lookup. It
// also lets a test set mUserData directly, because the call that shows the open dialog here passes
// no user data of its own.
class ProbedDialog : public CXAudioFileFactoryUtilities {
public:
  ProbedDialog() { ++sAlive; }
  ~ProbedDialog() override { --sAlive; }
  using CXAudioFileFactoryUtilities::FindAreaControl;
  // What an earlier call of the object would have left for the callbacks.
  void SetUserData(SInt32* inUserData) { mUserData = inUserData; }
  // Shared by all tests of the process, so SetUp sets it to 0; TearDown reads it to learn whether
  // a sheet is still up.
  static inline int sAlive = 0;
};

// The files the open callback received, with the flag; the callback fails for a name it is told to.
struct Opened {
  // names and flags grow together, one entry per call, including the call that then fails.
  std::vector<std::string> names;
  std::vector<unsigned char> flags;
  std::string failOn;
};

// The file is recorded before the result is chosen, so a failing file is the last entry of the
// list: with failOn "b.wav", opening a, b and c leaves a and b. -43 is fnfErr, file not found.
SInt32 RecordOpen(CFURLRef inURL, unsigned char inFlag, CXFileNavigationClient*, SInt32* inUserData) {
  auto* opened = reinterpret_cast<Opened*>(inUserData);
  UInt8 path[1024] = {};
  CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path);
  const std::string name = std::filesystem::path(reinterpret_cast<char*>(path)).filename().string();
  opened->names.push_back(name);
  opened->flags.push_back(inFlag);
  return name == opened->failOn ? -43 : 0;
}

// The order fixes the columns of the expected texts: kind, rate, duration, channels, resolution,
// size.
const std::vector<SInt32> kInfoIDs = {1000, 1001, 1002, 1003, 1004, 1005};
// The checkbox, pre-listen and open-now, in the order the expected states are written.
const std::vector<SInt32> kButtonIDs = {2000, 3000, 3001};

class AudioFileOpenDialogTest : public SampleSandbox {
protected:
  void SetUp() override {
    SampleSandbox::SetUp();
    ProbedDialog::sAlive = 0;
    const Rect bounds{100, 100, 500, 700};
    CreateNewWindow(kDocumentWindowClass, 0, &bounds, &mWindow);
  }
  void TearDown() override {
    // Several tests end with their sheet still up. It is cancelled here, and the Step lets the
    // dialog finish and delete itself before the count is checked. With no dialog left, nothing is
    // queued.
    if (ProbedDialog::sAlive > 0) {
      TBTest::Nav().Cancel();
      TBTest::Step();
    }
    EXPECT_EQ(ProbedDialog::sAlive, 0) << "a dialog's object was left behind";
    // The global may point at the fixture's bus, so it is cleared before the base class takes that
    // down.
    gAudioManager = nullptr;
    DisposeWindow(mWindow);
    SampleSandbox::TearDown();
  }

  // The open dialog as a sheet (with the user data the callbacks get: the object's own, set here).
  ProbedDialog* Show(unsigned char inFlag = 1) {
    // The returned pointer is good only while the sheet is up, since the dialog deletes itself
    // when it ends. inFlag is the checkbox's starting value.
    auto* dialog = new ProbedDialog;
    dialog->SetUserData(reinterpret_cast<SInt32*>(&mOpened));
    EXPECT_EQ(dialog->AskGetFileList(0, inFlag, RecordOpen, nullptr, nullptr, mWindow, &mClient), 0);
    return dialog;
  }
  std::vector<std::string> Texts(ProbedDialog* inDialog) {
    std::vector<std::string> texts;
    for (SInt32 id : kInfoIDs) texts.push_back(TBTest::ControlText(inDialog->FindAreaControl(id)));
    return texts;
  }
  std::vector<bool> Enabled(ProbedDialog* inDialog) {
    std::vector<bool> enabled;
    for (SInt32 id : kButtonIDs) enabled.push_back(IsControlEnabled(inDialog->FindAreaControl(id)) != 0);
    return enabled;
  }
  // The expected size is read from the file itself and formatted by SizeText, whose wording has
  // its own test, so the rows need no byte counts of headers.
  std::string SizeOf(const std::string& inPath) {
    FSRef ref = RefOf(inPath);
    return CXAudioFileFactoryUtilities::SizeText(CXFileUtilities::FSRefGetFileSize(&ref));
  }

  CXFileNavigationClient mClient;
  Opened mOpened;
  WindowRef mWindow = nullptr;
};

TEST_F(AudioFileOpenDialogTest, TheSizeTextCountsInBinaryUnits) {
  // Kilobytes are cut to whole numbers, while larger units are rounded to two decimals: 1048575 /
  // 1024 is just under 1024 and shows 1023, but 1073741823 / 1048576 shows 1024.00. Gigabytes are
  // the largest unit, so 2^50 bytes come out as 1048576 of them.
  const std::pair<UInt64, const char*> cases[] = {
      {0, "0 Bytes"},
      {512, "512 Bytes"},
      {1023, "1023 Bytes"},
      {1024, "1 kBytes"},
      {1044480, "1020 kBytes"},
      {1048575, "1023 kBytes"},
      {1048576, "1.00 MBytes"},
      {1073741823, "1024.00 MBytes"},  // two decimals round up just below a gigabyte
      {1073741824, "1.00 GBytes"},
      {1610612736, "1.50 GBytes"},
      {UInt64(1) << 50, "1048576.00 GBytes"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(CXAudioFileFactoryUtilities::SizeText(bytes), text) << bytes;
  // Milliseconds in, hours, minutes, seconds and milliseconds out: 61001 is 1 minute, 1 second and
  // 1 ms. The hours run on past 24, as the 25-hour row shows.
  const std::pair<UInt64, const char*> durations[] = {
      {0, "00:00:00:000"}, {1000, "00:00:01:000"}, {61001, "00:01:01:001"}, {3600000 * 25 + 999, "25:00:00:999"}};
  for (const auto& [ms, text] : durations) EXPECT_EQ(CXAudioFileFactoryUtilities::DurationText(ms), text) << ms;
}

TEST_F(AudioFileOpenDialogTest, TheSelectedFileShowsItsInformationAndWhatCannotBeShownShowsDashes) {
  const std::string wave = Wave("one second.wav", {std::vector<SInt16>(44100), std::vector<SInt16>(44100)});
  const std::string floats = Path("floats.aif");
  // Has a complete header but no frames, so it counts as readable: a duration of zero is shown,
  // not dashes.
  WriteEmptyAudioFile(floats, 'AIFF', SamplePrms(1, 32, true, 48000));
  const std::string deep = Path("deep.aif");
  WriteEmptyAudioFile(deep, 'AIFF', SamplePrms(2, 24, false, 96000));
  const std::string mp3 = Path("song.mp3");
  SandboxHome::WriteFile(mp3, std::string(4096, '\xFF'));
  const std::string damaged = Path("damaged.wav");
  SandboxHome::WriteFile(damaged, "RIFF\x10\0\0\0WAVEfmt \xFF\xFF\xFF\xFF");
  const std::string bare = Path("noextension");
  SandboxHome::WriteFile(bare, "just bytes");
  Sandbox().Make("folder");
  const std::string fifo = Path("pipe.wav");
  // Opening a pipe for reading normally waits until someone writes to it. The row for this file
  // therefore also shows that selecting it does not hang the dialog.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string odd = Path("take\xff\xfe.wav");  // a name that is not UTF-8
  // 100 frames at 22050 per second last 4.54 ms, which the row expects cut down to 004.
  WriteWAVE16(odd, {std::vector<SInt16>(100)}, 22050);

  const std::vector<std::string> dashes(6, "--");
  struct Case {
    std::vector<std::string> selection;
    std::vector<std::string> texts;
    std::vector<bool> enabled;  // checkbox, pre-listen, open-now
  };
  // The rows run through one dialog, so each must also clear what the previous one showed; the
  // empty selection at the end follows a file with full information. Two files keep the checkbox
  // and open-now enabled but not pre-listen, which plays a single file.
  const Case cases[] = {
      {{wave}, {"WAVE Audio File", "44100", "00:00:01:000", "2", "16 Bits - Integers", SizeOf(wave)}, {true, true, true}},
      {{floats}, {"AIFF Audio File", "48000", "00:00:00:000", "1", "32 Bits - Floats", SizeOf(floats)}, {true, true, true}},
      {{deep}, {"AIFF Audio File", "96000", "00:00:00:000", "2", "24 Bits - Integers", SizeOf(deep)}, {true, true, true}},
      {{wave, floats}, {"Multiple Selections", "--", "--", "--", "--", "--"}, {true, false, true}},
      {{Path("folder")}, dashes, {false, false, false}},
      {{mp3}, dashes, {false, false, false}},
      {{damaged}, dashes, {false, false, false}},
      {{bare}, dashes, {false, false, false}},
      {{fifo}, dashes, {false, false, false}},
      {{odd}, {"WAVE Audio File", "22050", "00:00:00:004", "1", "16 Bits - Integers", SizeOf(odd)}, {true, true, true}},
      {{}, dashes, {false, false, false}},
  };
  ProbedDialog* dialog = Show();
  EXPECT_EQ(Texts(dialog), dashes) << "nothing selected yet";
  EXPECT_EQ(Enabled(dialog), (std::vector<bool>{false, false, false}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection.empty() ? "nothing" : c.selection.front());
    TBTest::Nav().Select(c.selection);
    // The selection is only queued by Select; the controls change in this Step, and without it
    // they would still show the row before.
    TBTest::Step();
    EXPECT_EQ(Texts(dialog), c.texts);
    EXPECT_EQ(Enabled(dialog), c.enabled);
  }
  // A file deleted after its selection: opening it is the callback's to answer.
  const std::string gone = Wave("gone.wav", {std::vector<SInt16>(10)});
  TBTest::Nav().Select({gone});
  TBTest::Step();
  std::filesystem::remove(gone);
  TBTest::Nav().Cancel();
  TBTest::Step();
  // Selecting alone never calls the open callback, and neither does a cancel.
  EXPECT_TRUE(mOpened.names.empty());
}

TEST_F(AudioFileOpenDialogTest, DamagedHeadersShowDashesWithoutAnAlert) {
  // The audio files' fixtures, whole and cut short at lengths that end inside their headers: each shows its
  // information or "--" with its buttons disabled, and no alert (an unanswered one fails the test).
  std::vector<std::string> files;
  for (const char* kind : {"aiff", "wave", "sdii", "raw"}) {
    const std::filesystem::path folder = std::filesystem::path(TPH_SOURCE_DIR) / "Tests/AudioFiles/Fixtures/Fuzz" / kind;
    // A missing folder is passed over, and the count of files after the loop catches the case
    // where the fixtures are not found at all.
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      // The extra parentheses around the first argument keep this from being read as the
      // declaration of a function.
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A file of 30 bytes gives copies of 0, 8, 12, 20, 15 and 30 bytes, while 36 and 44 are
      // skipped as too long. If half the size equals a fixed length, as 20 does for 40 bytes, the
      // same copy is written and tried twice, which changes nothing.
      for (size_t cut : {size_t(0), size_t(8), size_t(12), size_t(20), size_t(36), size_t(44), bytes.size() / 2,
                         bytes.size()}) {
        if (cut > bytes.size()) continue;
        // The length goes in front, so the copies of one file stay apart and the extension stays
        // at the end.
        const std::string name = std::to_string(cut) + "-" + entry.path().filename().string();
        SandboxHome::WriteFile(Path(name), bytes.substr(0, cut));
        files.push_back(Path(name));
      }
    }
  }
  ASSERT_GT(files.size(), 40u) << "the fixtures are found";
  ProbedDialog* dialog = Show();
  size_t shown = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    TBTest::Nav().Select({file});
    TBTest::Step();
    const std::vector<std::string> texts = Texts(dialog);
    const bool dashes = texts == std::vector<std::string>(6, "--");
    // Nothing in between is allowed: either all six texts are dashes, or at least the kind of file
    // is named.
    EXPECT_TRUE(dashes || texts[0] != "--");
    // The three controls must agree with the texts, all enabled for a file with information and
    // all disabled for dashes.
    EXPECT_EQ(Enabled(dialog), std::vector<bool>(3, !dashes));
    shown += dashes ? 0 : 1;
  }
  EXPECT_GT(shown, 0u) << "the whole files show their information";
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(AudioFileOpenDialogTest, OpenNowOpensTheSelectionInOrderAndLeavesTheDialogOpen) {
  std::vector<std::string> files;
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) files.push_back(Wave(name, {std::vector<SInt16>(10)}));
  ProbedDialog* dialog = Show(1);
  // The selection and the click are taken in turn within the one Step below.
  TBTest::Nav().Select(files).Click({'afFu', 3001});
  TBTest::Step();
  EXPECT_EQ(mOpened.names, (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
  EXPECT_EQ(TBTest::NavLog().back().answer, kNavUserActionNone) << "the dialog stays open";
  EXPECT_EQ(ProbedDialog::sAlive, 1);

  // The checkbox's value reaches the callbacks; a failure on the second file stops the third.
  mOpened = Opened{};
  // mOpened was reset by assignment, which keeps its address; the open dialog still holds that
  // address as its user data.
  mOpened.failOn = "b.wav";
  // The sheet was shown with the flag at 1, so one click on the checkbox turns it to 0 before
  // open-now reads it.
  TBTest::Nav().Click({'afFu', 2000}).Click({'afFu', 3001});
  TBTest::Step();
  EXPECT_EQ(dialog->GetOpenFlag(), 0);
  // b.wav is in the list because the callback records a file before failing on it; c.wav was never
  // asked for.
  EXPECT_EQ(mOpened.names, (std::vector<std::string>{"a.wav", "b.wav"}));
  EXPECT_EQ(mOpened.flags, (std::vector<unsigned char>{0, 0}));

  // The answer opens the chosen files with the flag, the failure stopping the rest again.
  mOpened = Opened{};
  mOpened.failOn = "b.wav";
  // This is the dialog's real answer and closes it, unlike the open-now button, so dialog must not
  // be used after the next Step.
  TBTest::Nav().Open(files);
  TBTest::Step();
  EXPECT_EQ(mOpened.names, (std::vector<std::string>{"a.wav", "b.wav"}));
  EXPECT_EQ(mOpened.flags, (std::vector<unsigned char>{0, 0}));
  EXPECT_EQ(TBTest::NavLog().back().answer, kNavUserActionOpen);
}

TEST_F(AudioFileOpenDialogTest, AFileDeletedAfterItsSelectionIsLeftOutOfOpenNowAndPreListen) {
  ASSERT_EQ(mBus.Initialize(8192, 0, nullptr), 0);
  // Set before the dialog is shown, so that its preview player has a bus to be on.
  gAudioManager = &mBus;
  const std::string kept = Wave("kept.wav", {std::vector<SInt16>(10)});
  const std::string gone = Wave("gone.wav", {std::vector<SInt16>(10)});
  ProbedDialog* dialog = Show();
  TBTest::Nav().Select({kept, gone});
  // The selection has to be taken in while both files exist; only then does the removal below make
  // one of them stale.
  TBTest::Step();
  std::filesystem::remove(gone);
  TBTest::Nav().Click({'afFu', 3001});
  TBTest::Step();
  // The missing file is left out without the callback hearing of it, and the remaining one is
  // still opened.
  EXPECT_EQ(mOpened.names, std::vector<std::string>{"kept.wav"});
  // One file selected, then deleted: pre-listen finds nothing to play.
  const std::string lone = Wave("lone.wav", {std::vector<SInt16>(10)});
  TBTest::Nav().Select({lone});
  TBTest::Step();
  std::filesystem::remove(lone);
  // Checked first, so that the expectation below fails for a player that plays and not on a
  // missing one.
  ASSERT_NE(dialog->GetPreviewPlayer(), nullptr);
  TBTest::Nav().Click({'afFu', 3000});
  TBTest::Step();
  EXPECT_FALSE(dialog->GetPreviewPlayer()->IsPlaying());
}

TEST_F(AudioFileOpenDialogTest, PreListenPlaysTheSelectedFileOnTheMasterBusUntilPressedAgain) {
  OpenDevice(512);
  gAudioManager = &mBus;
  const std::vector<std::vector<SInt16>> ramps = Ramps(4096);
  const std::string file = Wave("pick.wav", ramps);
  ProbedDialog* dialog = Show();
  // Belongs to the dialog and goes with it, so neither preview nor its sample may be used after
  // the cancel at the end.
  CAudioSamplePlayer* preview = dialog->GetPreviewPlayer();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->GetAudioSample(), nullptr);
  EXPECT_EQ(preview->GetAudioSample()->GetAudioManager(), &mBus);
  TBTest::Nav().Select({file}).Click({'afFu', 3000});
  TBTest::Step();
  ASSERT_TRUE(preview->IsPlaying());
  CAudioSample* sample = preview->GetAudioSample();
  // Room for one frame of two channels. The read below is asynchronous, so these buffers must stay
  // in place until the wait has returned.
  float one[1], two[1];
  float* pair[] = {one, two};
  UInt32 read = 0;
  sample->GetAudioFile()->ReadASync(pair, 2, 1, &read, 0, 0, 1);
  // The frame's values are not looked at; what counts is that this read on the sample's file has
  // completed without error before the bus is played.
  ASSERT_EQ(sample->GetAudioFile()->WaitForIOASyncCompletition(300), 0);
  const std::vector<float> heard = Play(2);
  ASSERT_GE(heard.size(), 2u * 1024);
  // The output is interleaved, left then right, so frame 3 is at 6 and 7. Comparing with the ramps
  // frame by frame finds a wrong start, a gap or swapped channels, and the exact comparison also
  // finds any change of level.
  for (UInt32 frame = 0; frame < 1024; ++frame) {
    ASSERT_EQ(heard[2 * frame], RampLeft(frame)) << frame;
    ASSERT_EQ(heard[2 * frame + 1], RampRight(frame)) << frame;
  }

  TBTest::Nav().Click({'afFu', 3000});
  TBTest::Step();
  EXPECT_FALSE(preview->IsPlaying()) << "pressed again, it stops";
  TBTest::Nav().Click({'afFu', 3000});
  TBTest::Step();
  EXPECT_TRUE(preview->IsPlaying());
  // A new selection stops it; closing the dialog deletes the player with the dialog.
  TBTest::Nav().Select({file, file});
  TBTest::Step();
  EXPECT_FALSE(preview->IsPlaying());
  // Counted with the dialog still open and its preview already stopped: the player stays on list 1
  // even when silent and leaves it only when the dialog is deleted.
  const UInt32 before = mBus.GetNumOfAudioGenerators(1);
  TBTest::Nav().Cancel();
  TBTest::Step();
  EXPECT_EQ(ProbedDialog::sAlive, 0);
  EXPECT_EQ(mBus.GetNumOfAudioGenerators(1), before - 1) << "off the bus's auxiliary list";
}

// --- Screenshots ---

std::string Shot(const std::string& inName, TBTest::ColorScheme inScheme) {
  return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/" + inName + "-" +
         (inScheme == TBTest::ColorScheme::kLight ? "light" : "dark") + ".png";
}

// Only fill the callback arguments: the sheets they are given to are all cancelled, so there is no
// result to record.
SInt32 IgnoreSave(CFURLRef, bool, CAudioFilePrms*, CXFileNavigationClient*, SInt32*) { return 0; }
SInt32 IgnoreRaw(CFURLRef, unsigned char, CAudioFilePrms*, CXFileNavigationClient*, SInt32*) { return 0; }

TEST_F(AudioFileOpenDialogTest, ScreenshotsOfTheAreas) {
  const std::string wave = Wave("Take 1.wav", {std::vector<SInt16>(44100), std::vector<SInt16>(44100)});
  const std::string other = Wave("Take 2.wav", {std::vector<SInt16>(22050)});
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    // Takes the picture and then cancels the sheet, because the next area opens on the same
    // window. It must be the last use of a dialog, which is gone after the Step. The height check
    // catches a picture that came out nearly empty.
    const auto save = [&](const std::string& inName) {
      const TBTest::Image image = TBTest::RenderNavSheet();
      EXPECT_TRUE(image.Save(Shot(inName, scheme)));
      EXPECT_GT(image.height, 200) << inName;
      TBTest::Nav().Cancel();
      TBTest::Step();
    };
    CAudioFilePrms prms;
    prms.SetFileType('WAVE');
    for (const auto& [kind, name] : {std::pair{0, "AudioFileSaveArea"}, std::pair{1, "AudioFileNewFileArea"},
                                     std::pair{3, "AudioFileNewRecordingArea"}}) {
      auto* dialog = new ProbedDialog;
      ASSERT_EQ(dialog->AskPutFile(kind, &prms, CFSTR("Take.aif"), 'WAVE', IgnoreSave, mWindow, &mClient, nullptr,
                                   nullptr, nullptr, nullptr),
                0);
      save(name);
    }
    ProbedDialog* open = Show();
    TBTest::Nav().Select({wave});
    TBTest::Step();
    // Rendered directly and not through save, which would cancel the sheet; the same dialog is
    // needed again for the picture with several files.
    const TBTest::Image one = TBTest::RenderNavSheet();
    EXPECT_TRUE(one.Save(Shot("AudioFileOpenArea", scheme)));
    EXPECT_EQ(TBTest::ControlText(open->FindAreaControl(1000)), "WAVE Audio File");
    TBTest::Nav().Select({wave, other});
    TBTest::Step();
    save("AudioFileOpenAreaMultipleSelections");

    // Not a ProbedDialog, so the count in TearDown does not cover this dialog or the one for
    // opening below.
    auto* rawSave = new CXNavRawAudioFile;
    ASSERT_EQ(rawSave->AskPutFile(&prms, CFSTR("Take.raw"), 'RAW ', IgnoreSave, mWindow, &mClient, nullptr, nullptr,
                                  nullptr, nullptr),
              0);
    save("RawDataSaveArea");
    auto* rawOpen = new CXNavRawAudioFile;
    ASSERT_EQ(rawOpen->AskChooseOneFile(1, IgnoreRaw, nullptr, nullptr, mWindow, &mClient, nullptr, nullptr, nullptr,
                                        nullptr),
              0);
    save("RawDataOpenArea");

    CAudioFilePrms raw;
    // AskRawFileFormat does not return until its dialog is closed, so the picture and the click on
    // Cancel have to be arranged beforehand to run while it is up.
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      const TBTest::Image image = TBTest::Render(inDialog);
      EXPECT_TRUE(image.Save(Shot("RawFileFormatDialog", scheme)));
      EXPECT_GT(image.width, 300);
      const ControlID cancel{kCXDialogSignature, kCXDialogCancelButtonID};
      ControlRef button = nullptr;
      GetControlByID(inDialog, &cancel, &button);
      TBTest::Click(button);
    });
    // The click on Cancel both ends the modal dialog and gives this result.
    EXPECT_EQ(CXRawFileFormatDLG::AskRawFileFormat(&raw), userCanceledErr);
  }
  // The scheme is set for the whole test host, so the last pass would leave later tests in dark.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
}  // namespace tph::test
