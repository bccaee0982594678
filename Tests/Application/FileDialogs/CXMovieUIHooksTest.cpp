// The program's hooks of the Media layer on the headless host: exports chosen in the put-file dialog (the
// formats in its pop-up, the extension following the format, the bit rate of the custom area, Cancel), and
// a conversion cancelled in the progress window.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXMovieUIHooks.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Core/Utilities/CQTUtilities.h"
#include "GUI/Toolkit/Progress/CXProgressDLG.h"
#include "Support/MovieTestSupport.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// The bool exists for its initialiser, which registers the reset during static initialisation,
// before gtest runs a test.
const bool sReset = RegisterReset([] {
  FilesTesting::Reset();
  MediaTesting::Reset();
});

// Installs the program's hooks only after the sandbox is up and takes them away before it goes
// down, so the sandbox never starts or ends with them in place.
class CXMovieUIHooksTest : public MediaSandbox {
protected:
  void SetUp() override {
    MediaSandbox::SetUp();
    CXMovieUIHooks::InstallProgramHooks();
  }
  void TearDown() override {
    SetMovieUIHooks(nullptr);
    MediaSandbox::TearDown();
  }
  Movie SourceMovie() {
    // The file name matters: the dialog proposes its stem, so "Take 3.wav" is what makes the tests
    // below look for "Take 3.aif" and "Take 3.mp3".
    FSSpec spec = SpecAt(Tone("Take 3.wav", "pcm_s16le", 2, 44100, 0.5));
    Movie movie = CQTUtilities::OpenMovie(&spec);
    // EXPECT, because ASSERT can't be used in a function that returns a value. A null movie is
    // recorded as a failure and still goes back to the caller, who disposes of the movie.
    EXPECT_NE(movie, nullptr);
    return movie;
  }
  // The index of a format in the last offer (the pop-up's order).
  static UInt32 IndexOf(OSType inFormat) {
    // Reads the offer of the latest ExportMovie call, so an export must have run first. The
    // position found is the one the scripted Popup takes.
    const std::vector<MovieExportFormat> formats = MediaTesting::LastExportOffer().formats;
    for (size_t i = 0; i < formats.size(); ++i)
      if (formats[i].format == inFormat) return UInt32(i);
    ADD_FAILURE() << "not offered";
    return 0;
  }
};

TEST_F(CXMovieUIHooksTest, TheChooserOffersTheFormatsInItsPopupAndOpensAtTheMovie) {
  Movie movie = SourceMovie();
  // The answer is queued before the export because ExportMovie runs the dialog to its end. The
  // empty name keeps the proposed one, so the file lands in the sandbox's root as "Take 3.aif".
  TBTest::Nav().SaveAs(Path(""), "");
  ASSERT_EQ(CQTUtilities::ExportMovie(movie), 0);
  DisposeMovie(movie);
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  const TBTest::NavEntry& entry = TBTest::NavLog().back();
  EXPECT_EQ(entry.kind, TBNavKind::kPutFile);
  EXPECT_FALSE(entry.sheet);
  EXPECT_EQ(entry.title, "Export Audio");
  EXPECT_EQ(entry.saveName, "Take 3.aif") << "the movie's name with the first format's extension";
  EXPECT_EQ(entry.location, Path(""));
  std::vector<std::string> names;
  for (const MovieExportFormat& f : MediaTesting::LastExportOffer().formats) names.push_back(f.name);
  EXPECT_EQ(entry.popupItems, names);
  EXPECT_EQ(names.front(), "AIFF 16-bit");
  EXPECT_GT(entry.customArea.right - entry.customArea.left, 0) << "the settings' area";
  // Without another choice: the first format, into the proposed name.
  const FInfo info = FinderInfoAt(Path("Take 3.aif"));
  EXPECT_EQ(info.fdType, OSType('AIFF'));
}

TEST_F(CXMovieUIHooksTest, ChoosingAFormatGivesTheNameItsExtensionAndTheTypedBitRateApplies) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  Movie movie = SourceMovie();
  // The pop-up indexes can be looked up only once an offer exists. This export, answered by a
  // preset choice instead of the dialog, fills LastExportOffer for the two IndexOf calls.
  MediaTesting::SetExportChoice(kMovieExportWAVE16, {}, Path("offer.wav"));
  ASSERT_EQ(CQTUtilities::ExportMovie(movie), 0);  // only to learn the offer's order
  const UInt32 mp3 = IndexOf(kMovieExportMP3);
  const UInt32 flac = IndexOf(kMovieExportFLAC);
  // FLAC is picked before MP3 to show that the last choice counts and that each change replaces
  // the extension: the name ends as "Take 3.mp3", not "Take 3.flac.mp3". The bit rate is typed
  // after MP3 is chosen.
  TBTest::Nav().Popup(flac).Popup(mp3).Type(kMovieExportBitRateControl, "96").SaveAs(Path(""), "");
  ASSERT_EQ(CQTUtilities::ExportMovie(movie), 0);
  const std::string path = Path("Take 3.mp3");
  const ProbedAudio back = ProbeAudio(path);
  EXPECT_EQ(back.codec, "mp3");
  EXPECT_EQ(back.channels, 2);
  // The typed 96 is in kilobits and ffprobe reports bits per second, so its "bit_rate=" line must
  // read 96000.
  EXPECT_EQ(ValueOf(RunCommand("ffprobe -v error -show_entries stream=bit_rate -of default=noprint_wrappers=1 '" +
                               path + "'"),
                    "bit_rate", '='),
            "96000");
  // A name typed without its extension gets the chosen format's.
  TBTest::Nav().Popup(flac).SaveAs(Path(""), "Master");
  ASSERT_EQ(CQTUtilities::ExportMovie(movie), 0);
  EXPECT_EQ(ProbeAudio(Path("Master.flac")).codec, "flac");
  DisposeMovie(movie);
}

TEST_F(CXMovieUIHooksTest, CancelInTheChooserWritesNothing) {
  Movie movie = SourceMovie();
  TBTest::Nav().Cancel();
  EXPECT_EQ(CQTUtilities::ExportMovie(movie), -1);
  DisposeMovie(movie);
  // This is the name the dialog proposes, so it is the file an accepted dialog would have written.
  EXPECT_FALSE(std::filesystem::exists(Path("Take 3.aif")));
  // No answer left over means that the dialog did run and took the Cancel, so the -1 doesn't come
  // from an export that failed earlier.
  EXPECT_EQ(TBTest::PendingNavAnswers(), 0u);
}

TEST(CXMovieUIHooksBitRate, TextsOutsideWholeKilobitsFromEightTo640GiveTheDefault) {
  struct Case {
    const char* text;
    UInt32 bitRate;
  };
  // A valid text is multiplied by 1000, with both ends included: "8" gives 8000 and "640" gives
  // 640000. Everything else gives the fallback passed in, 192000. "12a" shows that leading digits
  // alone are not enough.
  const Case cases[] = {{"96", 96000}, {"8", 8000},     {"640", 640000}, {"7", 192000},  {"641", 192000},
                        {"", 192000},  {"12a", 192000}, {"-96", 192000}, {"99999", 192000}};
  for (const Case& c : cases) EXPECT_EQ(CXMovieUIHooks::BitRateOfText(c.text, 192000), c.bitRate) << c.text;
}

// The program's hooks, and a user who presses Cancel in the progress window once half the work is done.
class CancellingUser : public MovieUIHooks {
public:
  // Only a reference is kept, so the program's hooks must outlive this object.
  explicit CancellingUser(CXMovieUIHooks& ioProgram) : mProgram(ioProgram) {}
  bool ChooseExport(const MovieExportOffer& inOffer, MovieExportChoice& outChoice) override {
    return mProgram.ChooseExport(inOffer, outChoice);
  }
  void ProgressBegin(MovieConversionKind inKind, const std::string& inName) override {
    mProgram.ProgressBegin(inKind, inName);
  }
  bool Progress(float inFraction) override {
    TBTest::AdvanceTicks(30);  // the window's delay has passed at every report
    // The program's hook runs first, so the window has had its chance to appear before it is
    // looked up. A click made below is therefore seen only at the next report, which is the one
    // that returns false.
    const bool goOn = mProgram.Progress(inFraction);
    auto* window = dynamic_cast<CXProgressDLG*>(CProgressBarUser::GetDefaultProgressBarImp());
    if (inFraction >= 0.5f && !mClicked && window != nullptr && window->IsVisible()) {
      shown = true;
      // The title is read while the window is still up, because the test checks it after the
      // conversion, when the window is hidden.
      title = TBTest::ControlText(window->FindControlByID(kProgressSignature, kProgressTitleID));
      TBTest::Click(window->FindControlByID(kProgressSignature, kProgressAbortID));
      mClicked = true;
    }
    if (!goOn) cancelledAt = inFraction;
    return goOn;
  }
  void ProgressEnd() override { mProgram.ProgressEnd(); }

  bool shown = false;
  std::string title;
  // Starts below every real fraction, so the test's lower bound of 0.5 fails if no report was ever
  // refused.
  float cancelledAt = -1;

private:
  CXMovieUIHooks& mProgram;
  bool mClicked = false;
};

TEST_F(CXMovieUIHooksTest, CancelInTheProgressWindowStopsTheImportAndLeavesTheFile) {
  // Makes the default progress bar a CXProgressDLG, which the casts here and in CancellingUser
  // rely on. It is released at the end of the test, after the last look at the window.
  ASSERT_EQ(CXProgressDLG::InstallAsDefault(), noErr);
  CXMovieUIHooks program;
  CancellingUser user(program);
  SetMovieUIHooks(&user);
  FSSpec source = SpecAt(Tone("long.flac", "flac", 2, 44100, 3.0));
  Movie movie = CQTUtilities::OpenMovie(&source);
  ASSERT_NE(movie, nullptr);
  const std::string target = Path("long.aif");
  // The target already has contents, so the test can tell a cancelled export that leaves the file
  // alone from one that truncates or deletes it.
  SandboxHome::WriteFile(target, "previous");
  FSSpec out = SpecAt(target);
  EXPECT_EQ(CQTUtilities::SaveMovieToAIFF(movie, &out), -1);
  DisposeMovie(movie);
  // Both hook objects are locals of this test, so the pointer is cleared before they go out of
  // scope.
  SetMovieUIHooks(nullptr);
  EXPECT_TRUE(user.shown);
  EXPECT_EQ(user.title, "Importing Audio");
  EXPECT_GE(user.cancelledAt, 0.5f);
  EXPECT_LT(user.cancelledAt, 0.6f) << "the next report after the click";
  EXPECT_EQ(SandboxHome::ReadFile(target), "previous");
  auto* window = dynamic_cast<CXProgressDLG*>(CProgressBarUser::GetDefaultProgressBarImp());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsVisible()) << "the window goes when the conversion ends";
  CProgressBarUser::ReleaseProgressBarImp();
}

TEST_F(CXMovieUIHooksTest, Screenshot) {
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("DITL"), &nib), noErr);
  WindowRef area = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("12020"), &area), noErr);
  // The window doesn't need the nib once it has been created, so the reference can go at once.
  DisposeNibReference(nib);
  ShowWindow(area);
  ControlRef bitRate = nullptr;
  ASSERT_EQ(GetControlByID(area, &kMovieExportBitRateControl, &bitRate), noErr);
  EXPECT_EQ(TBTest::ControlText(bitRate), "192");
  const std::string path = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/movie-export-settings.png";
  ASSERT_TRUE(TBTest::SaveRender(area, path));
  // The picture is loaded back from disk, so the size checks cover the file that was written and
  // not just the render.
  const QImage image(QString::fromStdString(path));
  EXPECT_GE(image.width(), 400);
  EXPECT_GE(image.height(), 32);
  DisposeWindow(area);
}

}  // namespace
}  // namespace tph::test
