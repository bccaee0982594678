// The document manager's own file operations over real audio files made by sox: the join of a left and
// a right file (the dialogs scripted: the channels' order, one file then the right one, three files
// warned about, Cancel), its result compared with the sources, destinations refused or replaced only
// when complete; the audio clipboard saved as a new file, and its empty message before any dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/ManagerDoubles.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioFiles/CAudioFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/FSRefURL.h"
#include "Support/ToolRunner.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::EditorsMade;
using apptest::Log;

namespace {

using Strings = std::vector<std::string>;
using Channels = std::vector<std::vector<float>>;

// The audio save dialog as a test answers it: the request kept, and the callback run on the file of
// that name (a cancel answers -128).
class FakeSaveDialog {
public:
  // The asker captures this object's address, so a FakeSaveDialog must stay alive and in place
  // while a command may still ask for a destination. Constructing another one sets the asker
  // again, which is how each row of the tests below gets its own dialog with its own path and
  // counter.
  explicit FakeSaveDialog(std::string inPath) : path(std::move(inPath)) {
    CAppSeams::SetAudioPutFileAsker([this](const AppAudioPutFileRequest& inRequest) -> SInt32 {
      ++asked;
      request = inRequest;
      // A cancel leaves before the callback runs, so nothing is written, yet the request and the
      // count are already kept and can still be checked.
      if (cancel) return userCanceledErr;
      // The URL is built from the path's bytes alone, with false for "not a directory", so the
      // destination need not exist yet. The reference is owned here and is released only after the
      // callback has used it.
      CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                             static_cast<CFIndex>(path.size()), false);
      // The callback's own result becomes the dialog's answer, so an error met while writing the
      // file travels back through the asker to the command that opened the dialog.
      const SInt32 result = inRequest.callback(url, replacing, inRequest.prms, inRequest.client, inRequest.userData);
      CFRelease(url);
      return result;
    });
  }
  std::string path;
  bool replacing = false;
  bool cancel = false;
  int asked = 0;
  AppAudioPutFileRequest request;
};

// The five mono sources have different waveforms or frequencies, so a join that swaps its channels
// or takes the wrong file cannot pass the comparison by chance.
class ManagerFileOperationsTest : public apptest::ManagerFixture {
protected:
  void SetUp() override {
    apptest::ManagerFixture::SetUp();
    // GTEST_SKIP returns from SetUp at once, so no sox command runs without the tool. GoogleTest
    // still calls TearDown after a skip, which therefore also runs when no clipboard was created.
    if (!tph::test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    apptest::InstallEditorMaker();
    Sox("left.wav", "sine 440");
    Sox("right.wav", "sine 880");
    Sox("take R.wav", "square 220");
    Sox("take L.wav", "sawtooth 330");
    Sox("third.wav", "sine 100");
  }
  void TearDown() override {
    // The clipboard is a static instance that outlives a test, so it is disposed of here, before
    // the base fixture is taken down, and the next test starts without the frames copied by this
    // one.
    CAudioFileClipboard::DisposeAudioFileClipStaticInstance();
    apptest::ManagerFixture::TearDown();
  }
  // A mono 16-bit file of 2205 frames of the signal.
  void Sox(const std::string& inName, const std::string& inSignal, int inChannels = 1) {
    // Starting at -1 makes a command that never reports its status count as a failure.
    int status = -1;
    // The "s" after 2205 makes sox count samples instead of seconds: 2205 / 44100 is 0.05 s of
    // sound. The quotes around the path keep names with a space, such as "take R.wav", in one
    // shell argument.
    tph::test::RunCommand("sox -n -r 44100 -b 16 -c " + std::to_string(inChannels) + " '" + Path(inName) +
                              "' synth 2205s " + inSignal + " 2>&1",
                          &status);
    // ASSERT leaves only this helper, not the test that called it; the failure is recorded under
    // the file's name.
    ASSERT_EQ(status, 0) << inName;
  }
  // A file's channels as sox reads them.
  Channels Read(const std::string& inName, size_t inChannels) {
    // Raw output has no header, so inChannels must be the file's real channel count or the samples
    // are dealt to the wrong channels. The standard error is dropped to keep messages of sox out
    // of the sample bytes.
    return tph::test::Deinterleave(
        tph::test::RunCommand("sox '" + Path(inName) + "' -t raw -e floating-point -b 32 -L - 2>/dev/null"), inChannels);
  }
  // The tolerance of 1e-4 is about three steps of a 16-bit sample (1/32768 is about 3.05e-5),
  // enough for rounding but far below the difference between two sources. FAIL returns at the
  // first bad frame, so a wrong channel gives one message rather than thousands. Both macros need
  // a function that returns void.
  static void ExpectSame(const std::vector<float>& inA, const std::vector<float>& inB) {
    ASSERT_EQ(inA.size(), inB.size());
    for (size_t i = 0; i < inA.size(); ++i)
      if (std::fabs(inA[i] - inB[i]) > 1e-4f) FAIL() << "frame " << i << ": " << inA[i] << " and " << inB[i];
  }
  // Gathers the prompts of the logged file dialogs in order, so one comparison checks both which
  // dialogs came up and in what sequence.
  Strings NavMessages() const {
    Strings messages;
    for (const TBTest::NavEntry& entry : TBTest::NavLog()) messages.push_back(entry.message);
    return messages;
  }
};

TEST_F(ManagerFileOperationsTest, TheJoinTakesItsChannelsInTheOrderChosen) {
  const std::string ask = "Please select first L then R channels", right = "Please select R channel";
  struct Case {
    const char* what;
    std::vector<Strings> opened;  // each answer of the multiple-choice dialog (empty: Cancel)
    const char* chosenRight;      // the single-choice dialog's answer
    DialogItemIndex warning;      // the answer to the three files' warning (0: none shown)
    SInt16 answer;
    // Null when the command ends without a join; the loop then expects that the save dialog was
    // not asked and skips the comparison of channels.
    const char* left;             // the sources the result's channels equal
    const char* rightSource;
    Strings messages;
  };
  const Case cases[] = {
      {"two files: the first is the left", {{"left.wav", "right.wav"}}, nullptr, 0, 0, "left.wav", "right.wav", {ask}},
      {"\"L.\" in the second name swaps them", {{"take R.wav", "take L.wav"}}, nullptr, 0, 0, "take L.wav",
       "take R.wav", {ask}},
      {"one file, then the right one", {{"right.wav"}}, "left.wav", 0, 0, "right.wav", "left.wav", {ask, right}},
      {"three files are warned about and asked again", {{"left.wav", "right.wav", "third.wav"}, {"third.wav", "left.wav"}},
       nullptr, 1, 0, "third.wav", "left.wav", {ask, ask}},
      {"three files, then stopping", {{"left.wav", "right.wav", "third.wav"}}, nullptr, 2, userCanceledErr, nullptr,
       nullptr, {ask}},
      {"Cancel", {{}}, nullptr, 0, userCanceledErr, nullptr, nullptr, {ask}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Documents, editors and the joined file of the previous row are removed first. Otherwise an
    // old editor would spoil the count of one, or an old joined.aif could be compared in place of
    // a new one.
    for (CAudioGeneratorDoc* document : Documents()) delete document;
    EditorsMade().clear();
    std::filesystem::remove(Path("joined.aif"));
    // The logs must start empty for each row, because the checks below compare the whole list of
    // prompts and the exact number of alerts. The reset comes before the answers are scripted, not
    // after.
    TBTest::Reset();
    FakeSaveDialog save(Path("joined.aif"));
    for (const Strings& names : c.opened) {
      // An empty list in a row stands for Cancel; the other lists become the full paths that the
      // dialog answers with.
      if (names.empty()) {
        TBTest::Nav().Cancel();
        continue;
      }
      std::vector<std::string> paths;
      for (const std::string& name : names) paths.push_back(Path(name));
      TBTest::Nav().Open(paths);
    }
    if (c.chosenRight != nullptr) TBTest::Nav().Choose(Path(c.chosenRight));
    if (c.warning != 0) TBTest::Alert(c.warning);
    EXPECT_EQ(manager->DoCommand(kAGMCmd_LRToStereo, nullptr), c.answer);
    EXPECT_EQ(NavMessages(), c.messages);
    // An ASSERT, because the next check reads the log's first entry.
    ASSERT_EQ(TBTest::AlertLog().size(), c.warning != 0 ? 1u : 0u);
    if (c.warning != 0) {
      EXPECT_EQ(TBTest::AlertLog()[0].message,
                "Please select only two audio files, respectively for left and right channels.");
    }
    EXPECT_EQ(save.asked, c.left != nullptr ? 1 : 0);
    if (c.left == nullptr) continue;
    EXPECT_EQ(save.request.kind, 2);
    ASSERT_EQ(EditorsMade().size(), 1u) << "the new file opens in an editor";
    EXPECT_EQ(tph::test::PathOf(EditorsMade()[0]->file), Path("joined.aif"));
    const Channels joined = Read("joined.aif", 2);
    ASSERT_EQ(joined.size(), 2u);
    // The result and its sources are read by sox, not by the code under test. In the swapping row
    // the file picked second, "take L.wav", must come out as channel 0.
    ExpectSame(joined[0], Read(c.left, 1)[0]);
    ExpectSame(joined[1], Read(c.rightSource, 1)[0]);
  }
}

TEST_F(ManagerFileOperationsTest, AJoinNeverHarmsItsSourcesNorAFileInUse) {
  auto* open = new apptest::ManagedDoc("open.aif");
  Sox("open.aif", "sine 600", 2);
  open->OnFile(Path("open.aif"));
  Sox("old.aif", "sine 700", 2);
  // Taken before the loop, so the row with the unreadable source must come before the row that
  // really replaces old.aif; in the other order the bytes would no longer match.
  const std::string oldBytes = tph::test::SandboxHome::ReadFile(Path("old.aif"));
  // The first four bytes look like a WAV file but no audio follows, so the source exists and fails
  // only when it is read.
  tph::test::SandboxHome::WriteFile(Path("broken.wav"), "RIFF but no audio");
  struct Case {
    const char* what;
    std::string destination;
    bool replacing;
    Strings sources;
    // The 0 in the row with the broken source is not compared: its branch below asks for any
    // answer other than 0.
    SInt16 answer;
    bool alert;  // the refusal's, or the unreadable source's
  };
  const Case cases[] = {
      {"onto its left source", "left.wav", true, {"left.wav", "right.wav"}, CAudioFileFactory::kFileIsLoadedErr, true},
      {"onto its right source", "right.wav", true, {"left.wav", "right.wav"}, CAudioFileFactory::kFileIsLoadedErr,
       true},
      {"onto a file open in a document", "open.aif", true, {"left.wav", "right.wav"},
       CAudioFileFactory::kFileIsLoadedErr, true},
      {"a source that cannot be read", "old.aif", true, {"left.wav", "broken.wav"}, 0, true},
      {"replacing a file", "old.aif", true, {"left.wav", "right.wav"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string left = tph::test::SandboxHome::ReadFile(Path("left.wav"));
    const std::string right = tph::test::SandboxHome::ReadFile(Path("right.wav"));
    const std::string target = tph::test::SandboxHome::ReadFile(Path(c.destination));
    // The alert log is not cleared between rows, so a row counts only what was added after this
    // point.
    const size_t alertsBefore = TBTest::AlertLog().size();
    FakeSaveDialog save(Path(c.destination));
    save.replacing = c.replacing;
    TBTest::Nav().Open({Path(c.sources[0]), Path(c.sources[1])});
    if (c.alert) TBTest::Alert(1);
    const SInt16 answer = manager->DoCommand(kAGMCmd_LRToStereo, nullptr);
    // Checked in each row, also when the join succeeds, since the two sources must keep their
    // bytes whatever the destination was. The broken source is not among them.
    EXPECT_EQ(tph::test::SandboxHome::ReadFile(Path("left.wav")), left);
    EXPECT_EQ(tph::test::SandboxHome::ReadFile(Path("right.wav")), right);
    EXPECT_EQ(TBTest::AlertLog().size() - alertsBefore, c.alert ? 1u : 0u);
    if (c.answer == CAudioFileFactory::kFileIsLoadedErr) {
      EXPECT_EQ(answer, c.answer);
      EXPECT_EQ(tph::test::SandboxHome::ReadFile(Path(c.destination)), target) << "untouched";
    } else if (c.sources[1] == "broken.wav") {
      EXPECT_NE(answer, 0);
      // Replacing is allowed to happen only once the new file is complete: the second source fails
      // here, and the old file must still hold the bytes read before the loop.
      EXPECT_EQ(tph::test::SandboxHome::ReadFile(Path("old.aif")), oldBytes) << "the file to replace kept";
      EXPECT_TRUE(std::filesystem::exists(Path("old.aif")));
    } else {
      EXPECT_EQ(answer, 0);
      const Channels joined = Read("old.aif", 2);
      ASSERT_EQ(joined.size(), 2u);
      ExpectSame(joined[0], Read("left.wav", 1)[0]);
    }
  }
  // nothing was left beside the files
  for (const auto& entry : std::filesystem::directory_iterator(Path("")))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".Tessaphon")) << entry.path();
  // the callback without the manager as its client
  CAudioFilePrms prms;
  // Without a client the two callbacks have no manager to pass the work to and answer -1. The
  // manager's own method, called with a null URL, answers the nil-pointer error instead.
  EXPECT_EQ(CXAFFactoryDoLRToStereo(nullptr, false, &prms, nullptr, nullptr), -1);
  EXPECT_EQ(CXAFFactoryDoNewAudioFileFromClip(nullptr, false, &prms, nullptr, nullptr), -1);
  EXPECT_EQ(manager->DoLRToStereo(nullptr, false, &prms, nullptr), SInt16(err_NilPointer));
}

TEST_F(ManagerFileOperationsTest, TheClipboardBecomesANewFileAndAnEmptyOneSaysSoFirst) {
  // The clipboard has to exist before the command asks about it; created but not yet filled, it
  // gives the "empty" answer below.
  ASSERT_EQ(CAudioFileClipboard::CreateAudioFileClipStaticInstance(), 0);
  FakeSaveDialog save(Path("clip.aif"));
  TBTest::Alert(1);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_NewAudioFileFromClip, nullptr), kAGMClipboardEmpty);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, "Sorry, the audio file clipboard is empty.");
  EXPECT_EQ(save.asked, 0) << "no dialog";
  EXPECT_TRUE(TBTest::NavLog().empty());

  // frames 100 to 1100 of a stereo file copied, then saved
  Sox("source.aif", "sine 300 sine 500", 2);
  FSRef source = tph::test::RefOf(Path("source.aif"));
  CAudioFile* file = nullptr;
  ASSERT_EQ(gAudioFileFactory->GetAudioFileFromFile(&file, &source, 0, CAudioFile::kSyncReading, 1, 0, 0, nullptr), 0);
  // The end is exclusive: 100 to 1100 means frames 100 to 1099, 1000 frames in all, which is the
  // range cut from the source for the comparison below.
  CAudioSelection selection(2, 100, 1100);
  ASSERT_EQ(CAudioFileClipboard::GetAudioFileClipboard()->FillClipboardWith(file, &selection, nullptr), 0);
  // The test gives up its hold on the file before saving, so the save has to work from what the
  // clipboard keeps.
  file->Release(nullptr);
  EXPECT_EQ(manager->DoCommand(kAGMCmd_NewAudioFileFromClip, nullptr), 0);
  ASSERT_EQ(EditorsMade().size(), 1u);
  EXPECT_EQ(tph::test::PathOf(EditorsMade()[0]->file), Path("clip.aif"));
  const Channels clip = Read("clip.aif", 2), whole = Read("source.aif", 2);
  ASSERT_EQ(clip.size(), 2u);
  for (size_t channel = 0; channel < 2; ++channel)
    ExpectSame(clip[channel], std::vector<float>(whole[channel].begin() + 100, whole[channel].begin() + 1100));
  // and a cancelled dialog answers -128
  save.cancel = true;
  // The clipboard is still filled, so the command gets past the check for an empty one and reaches
  // the dialog, whose cancel code it must pass on unchanged.
  EXPECT_EQ(manager->DoCommand(kAGMCmd_NewAudioFileFromClip, nullptr), userCanceledErr);
}

}  // namespace
