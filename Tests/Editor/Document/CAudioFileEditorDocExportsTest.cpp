// The editor document's saves under another name and its exports, over files of the sandbox with the
// dialogs answered by script: where the document stands after Save As (a shown one's overview files gone
// with its history) and after a copy, the destinations refused, the callbacks without an editor, the
// export question and its answers, the names proposed, the channel conversions and the raw data as
// written, the region and marker files (their names made safe, never over a file), a failing disk and a
// folder gone, and the menu state of the commands.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Shell/CXApplication.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/EditorDocTestSupport.h"
#include "Files/FSRefURL.h"
#include "Files/Testing/FilesTesting.h"
#include "Media/MediaUIHooks.h"

namespace {

namespace fs = std::filesystem;

// What a 16-bit WAVE file holds: its channels and their samples.
struct Wave {
  // Stays 0 when no "fmt " chunk was read, as with a missing or empty file, and Frames() then
  // answers 0 instead of dividing by zero.
  UInt16 channels = 0;
  std::vector<SInt16> samples;  // interleaved
  // A frame is one sample per channel: 2000 interleaved samples in 2 channels are 1000 frames.
  UInt32 Frames() const { return channels == 0 ? 0 : UInt32(samples.size() / channels); }
};

// Loads the whole file and walks its RIFF chunks instead of trusting a fixed 44-byte header, so
// chunks before or after the samples do not disturb the result. A file that cannot be opened gives
// no bytes, the loop never runs, and the result is an empty Wave.
Wave ReadWave(const std::string& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wave wave;
  // Copies the four bytes because a chunk's offset need not be aligned for a UInt32. The value is
  // taken in the host's byte order, which has to be little-endian as in the file.
  const auto u32 = [&](size_t at) {
    UInt32 v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  // Starts past "RIFF", the file size and "WAVE", 12 bytes together. The condition asks for 8 more
  // bytes, so the chunk's id and size can be read without running off the end.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.data() + at, 4);
    const UInt32 size = u32(at + 4);
    // The channel count follows the chunk's 8-byte header and the 2-byte format tag, hence 10.
    if (id == "fmt ") std::memcpy(&wave.channels, bytes.data() + at + 10, 2);
    if (id == "data") {
      // A stated size larger than the rest of the file is cut to the bytes present, so the copy
      // below stays inside the buffer. Halving turns bytes into 16-bit samples.
      wave.samples.resize(std::min<size_t>(size, bytes.size() - at - 8) / 2);
      std::memcpy(wave.samples.data(), bytes.data() + at + 8, wave.samples.size() * 2);
    }
    // RIFF pads a chunk of odd size with one byte the size does not count: a size of 5 moves on by
    // 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return wave;
}

// Sorted because a directory iterator promises no order. Dot files are listed too, so a leftover
// hidden file makes a comparison with the expected names fail.
std::vector<std::string> Names(const std::string& inFolder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(inFolder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Takes over the reference GetDescriptor() returns and releases it once the text is copied. A null
// descriptor reads as an empty title.
std::string TitleOf(CAudioFileEditorDoc& inDoc) {
  CFStringRef title = inDoc.GetDescriptor();
  char text[512] = "";
  if (title != nullptr) {
    CFStringGetCString(title, text, sizeof(text), kCFStringEncodingUTF8);
    CFRelease(title);
  }
  return text;
}

// The caller owns the returned URL and releases it. The path string can go at once, since the URL
// does not depend on the caller's reference to it.
CFURLRef NewURL(const std::string& inPath, bool inFolder = false) {
  CFStringRef path = CFStringCreateWithCString(nullptr, inPath.c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, inFolder);
  CFRelease(path);
  return url;
}

// The document is opened by the first call of Doc(), not in SetUp, so a test can still point
// mSourcePath at another file or queue dialog answers beforehand. Out() starts as an empty folder,
// which lets tests compare its entire content.
class CAudioFileEditorDocExportsTest : public editor_test::EditorDocTest {
protected:
  void SetUp() override {
    EditorDocTest::SetUp();
    // A fatal failure in the base's SetUp returns from that function alone, so it has to be asked
    // for here before anything is written.
    if (HasFatalFailure()) return;
    // Left channel counts up, right channel down: every frame and channel can be told apart.
    std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(kFrames));
    // Frame 500 holds 500 on the left and -500 on the right, so an even mix of the two is 0 there.
    // With 1000 frames the values stay well within 16 bits.
    for (UInt32 i = 0; i < kFrames; ++i) {
      channels[0][i] = SInt16(i);
      channels[1][i] = SInt16(-SInt32(i));
    }
    mSourcePath = Path("edited.wav");
    tph::test::WriteWAVE16(mSourcePath, channels, 44100);
    fs::create_directories(Out());
  }
  // Destroys the document when the base asks for it. Left to the member's own destructor, it would
  // outlive the fixture's TearDown.
  void CloseDocuments() override { mDoc.reset(); }
  // Opens mSourcePath on first use and again after mDoc.reset(). The check is an EXPECT because
  // gtest's ASSERT macros cannot be used in a function that returns a value.
  CAudioFileEditorDoc& Doc() {
    if (!mDoc) {
      mDoc = std::make_unique<CAudioFileEditorDoc>();
      FSRef file = tph::test::RefOf(mSourcePath);
      EXPECT_EQ(mDoc->Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    }
    return *mDoc;
  }
  CAudioSample* Sample() { return Doc().GetAudioSample(); }
  std::string Out() { return Path("out"); }
  // The end is exclusive: cutting the selection from 100 to 200 takes 100 frames and leaves 900 of
  // 1000.
  void Select(UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
    editor_test::SetSelection(Sample(), inStart, inEnd, inChannel);
  }
  // Builds a Pascal string, a length byte followed by the text, with no terminator needed. Copying
  // by length lets a name contain a NUL. A failing ASSERT here ends this helper, not the test that
  // called it.
  void AddRegion(UInt32 inStart, UInt32 inEnd, const std::string& inName) {
    Str255 name{};
    // The length byte holds 255 at most, so a longer name is cut there and the copy cannot overrun
    // the Str255.
    name[0] = UInt8(std::min<size_t>(inName.size(), 255));
    std::memcpy(name + 1, inName.data(), name[0]);
    ASSERT_EQ(editor_test::AddRegion(Sample(), inStart, inEnd, name), noErr);
  }
  void AddMarker(UInt32 inFrame) {
    MarkerPositionParams params{0, 2, inFrame, nullptr, nullptr};
    ASSERT_EQ(Sample()->DoCommand(kCmdAddGenericMarker, &params), noErr);
  }
  // A command of the dispatcher whose dialog the script answers.
  void Run(SInt32 inCommand) {
    // The answers have to be queued before this call. The command may return with its dialog still
    // open, and running until idle delivers the answer and lets the work that follows it finish.
    EXPECT_TRUE(Doc().ObeyCommand(inCommand, nullptr));
    TBTest::RunUntilIdle();
  }

  static constexpr UInt32 kFrames = 1000;
  // Read by Doc() at the moment it opens the file, so a change has no effect on a document already
  // open.
  std::string mSourcePath;
  std::unique_ptr<CAudioFileEditorDoc> mDoc;
};

TEST_F(CAudioFileEditorDocExportsTest, SaveAsMovesTheDocumentToTheNewFileAndClearsItsHistory) {
  // Gives the document something to lose: one undo action, unsaved changes and 900 frames, against
  // the 1000 still on disk.
  Select(100, 200);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));
  ASSERT_EQ(Doc().GetUndoRedoManager()->CountUndoRedoActions(), 1u);
  ASSERT_TRUE(Doc().IsModified());

  TBTest::Nav().SaveAs(Out(), "moved.wav");
  Run('svas');
  ASSERT_FALSE(TBTest::NavLog().empty());
  // The answer typed is "moved.wav", so finding "edited.wav" here shows the name the dialog
  // proposed and not the one it returned.
  EXPECT_EQ(TBTest::NavLog().back().saveName, "edited.wav") << "the descriptor with the format's extension";
  EXPECT_EQ(fs::path(TBTest::NavLog().back().location), fs::path(mSourcePath).parent_path()) << "the file's own folder";
  EXPECT_EQ(ReadWave(Out() + "/moved.wav").Frames(), kFrames - 100);
  EXPECT_EQ(TitleOf(Doc()), "moved.wav");
  EXPECT_EQ(Doc().GetUndoRedoManager()->CountUndoRedoActions(), 0u);
  EXPECT_FALSE(Doc().IsModified());
  // The cut lived in the document alone, so the 1000 frames prove that saving elsewhere did not
  // write it back to the old file.
  EXPECT_EQ(ReadWave(mSourcePath).Frames(), kFrames) << "the old file is as it was";
}

// A shown file has its overview: its files, which the cleared history named, go with the history and the
// document (a leak fails the suite under the leak checker).
TEST_F(CAudioFileEditorDocExportsTest, AShownFileSavedAsAfterACutLeavesNoOverviewFileBehind) {
  Doc().Show();
  Select(100, 200);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));
  // Calls DoSaveAs directly, with no dialog in between. The destination does not exist yet, and
  // the flag is false; the tests that name an existing file pass true.
  CFURLRef url = NewURL(Out() + "/shown.wav");
  ASSERT_EQ(Doc().DoSaveAs(url, false), noErr);
  CFRelease(url);
  EXPECT_EQ(Doc().GetUndoRedoManager()->CountUndoRedoActions(), 0u);
  EXPECT_EQ(ReadWave(Out() + "/shown.wav").Frames(), kFrames - 100);
  // A new cut and its undo show that the history works again after being cleared: 900 frames go to
  // 800 and back to 900.
  Select(0, 100);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));
  ASSERT_TRUE(Doc().ObeyCommand('undo', nullptr));
  EXPECT_EQ(Sample()->GetNumOfFrames(), kFrames - 100);
  // Destroyed inside the test, so closing a document that was shown, saved as and undone is part
  // of what runs here.
  mDoc.reset();
}

TEST_F(CAudioFileEditorDocExportsTest, ACopyLeavesTheDocumentOnItsFileWithItsHistory) {
  Select(100, 200);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));
  TBTest::Nav().SaveAs(Out(), "copy.wav");
  Run(1110);
  // The copy has the 900 frames as edited, yet the title, the undo action and the modified state
  // below stay as they were: writing a copy does not count as saving the document.
  EXPECT_EQ(ReadWave(Out() + "/copy.wav").Frames(), kFrames - 100);
  EXPECT_EQ(TitleOf(Doc()), "edited.wav");
  EXPECT_EQ(Doc().GetUndoRedoManager()->CountUndoRedoActions(), 1u);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(CAudioFileEditorDocExportsTest, DestinationsHeldByADocumentAreRefusedButSaveAsOntoItsOwnFileGoesThrough) {
  const std::string otherPath = Path("other.wav");
  tph::test::WriteWAVE16(otherPath, std::vector<std::vector<SInt16>>(2, std::vector<SInt16>(10, 7)), 44100);
  // Stays open for the whole test, which is what makes its file a held destination. Its 10 frames
  // cannot be confused with the 1000 or 500 of the edited document.
  CAudioFileEditorDoc other;
  FSRef otherFile = tph::test::RefOf(otherPath);
  ASSERT_EQ(other.Initialize(&otherFile, &mBus, 2, 0, nullptr), noErr);
  Select(0, 500);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));

  CFURLRef otherURL = NewURL(otherPath);
  // Any error code will do; what counts is that the file keeps its 10 frames although the call
  // passes true for an existing file.
  EXPECT_NE(Doc().DoSaveAs(otherURL, true), noErr) << "another document's file";
  EXPECT_EQ(ReadWave(otherPath).Frames(), 10u);
  CFRelease(otherURL);
  CFURLRef ownURL = NewURL(mSourcePath);
  EXPECT_NE(Doc().DoSaveACopyAs(ownURL, true), noErr) << "a copy over the file it copies";
  EXPECT_EQ(ReadWave(mSourcePath).Frames(), kFrames);
  EXPECT_EQ(TitleOf(Doc()), "edited.wav");

  // Comes last because it rewrites the source: the same URL refused for a copy is accepted here,
  // and the file shrinks from 1000 frames to 500. The refusals above rely on its old length.
  EXPECT_EQ(Doc().DoSaveAs(ownURL, true), noErr) << "save as onto its own file";
  EXPECT_EQ(ReadWave(mSourcePath).Frames(), kFrames - 500);
  EXPECT_FALSE(Doc().IsModified());
  CFRelease(ownURL);
}

TEST_F(CAudioFileEditorDocExportsTest, CallbacksWithoutAnEditorAnswerMinusOne) {
  CFURLRef url = NewURL(Out() + "/x.wav");
  CAudioFilePrms prms;
  CXFileNavigationClient notAnEditor;
  // Two ways of having no editor: a null client, and a real client that is not an editor document.
  // The cast gives both entries of the list the same pointer type.
  for (CXFileNavigationClient* client : {static_cast<CXFileNavigationClient*>(nullptr), &notAnEditor}) {
    EXPECT_EQ(CAudioFileEditorDoc::CXAFFactoryDoSaveAs(url, false, &prms, client, nullptr), -1);
    EXPECT_EQ(CAudioFileEditorDoc::CXNavDoExportRawData(url, false, &prms, client, nullptr), -1);
    EXPECT_EQ(CAudioFileEditorDoc::CXNavDoExportStereoToLR(url, client, nullptr), -1);
    EXPECT_EQ(CAudioFileEditorDoc::CXNavDoExportMonoToStereo(url, false, client, nullptr), -1);
    EXPECT_EQ(CAudioFileEditorDoc::CXNavDoExportStereoToMono(url, false, client, nullptr), -1);
  }
  EXPECT_EQ(CAudioFileEditorDoc::CXNavReleaseAudioSelectionOnCancel(nullptr, nullptr), -1);
  auto* selection = new CAudioSelection();
  // A new selection starts with one reference and this makes two. The callback gives back one, as
  // it would for a dialog's, and the test's own remains to be counted and released.
  selection->AddRef(nullptr);
  // The selection travels as the callback's SInt32 pointer, hence the cast.
  EXPECT_EQ(CAudioFileEditorDoc::CXNavReleaseAudioSelectionOnCancel(nullptr, reinterpret_cast<SInt32*>(selection)), 0);
  EXPECT_EQ(selection->GetNumOfReferences(), 1);
  selection->Release(nullptr);
  // The URL was a writable destination, so an empty folder shows that the callbacks gave up before
  // creating a file.
  EXPECT_TRUE(fs::is_empty(Out()));
  CFRelease(url);
}

TEST_F(CAudioFileEditorDocExportsTest, TheExportQuestionComesOnlyForAPartOfTheFileAndItsAnswerChoosesTheFrames) {
  struct Case {
    const char* what;
    UInt32 start, end;
    // Counted from 1 in the order Selection, Cancel, All.
    DialogItemIndex answer;  // 0: no question expected
    UInt32 framesWritten;    // 0: nothing written
  };
  const Case cases[] = {
      {"the whole file", 0, kFrames, 0, kFrames},
      {"a part, Selection", 100, 400, 1, 300},
      {"a part, All", 100, 400, 3, kFrames},
      {"a part, Cancel", 100, 400, 2, 0},
      {"an empty selection at 0, All", 0, 0, 3, kFrames},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t alerts = TBTest::AlertLog().size();
    auto* selection = new CAudioSelection(2, c.start, c.end);
    // An answer is queued only where a question is expected, and below a name only where a file
    // is. An unused answer would be waiting for the next case.
    if (c.answer != 0) TBTest::Alert(c.answer);
    // A number per case keeps the names apart, so a file written by an earlier case cannot pass
    // for this one's.
    const std::string name = "export " + std::to_string(++n) + ".wav";
    if (c.framesWritten != 0) TBTest::Nav().SaveAs(Out(), name);
    const SInt32 asked = Doc().DoExportStereoToMono(selection);
    TBTest::RunUntilIdle();
    // Cancelling the question is reported at once as userCanceledErr. In the other cases noErr
    // comes back from the call, and the file is looked for after the idle run.
    EXPECT_EQ(asked, c.framesWritten == 0 ? SInt32(userCanceledErr) : SInt32(noErr));
    EXPECT_EQ(TBTest::AlertLog().size(), alerts + (c.answer != 0 ? 1 : 0));
    if (c.framesWritten != 0) {
      const Wave wave = ReadWave(Out() + "/" + name);
      EXPECT_EQ(wave.channels, 1);
      EXPECT_EQ(wave.Frames(), c.framesWritten);
    } else {
      EXPECT_FALSE(fs::exists(Out() + "/" + name));
    }
    EXPECT_EQ(selection->GetNumOfReferences(), 1) << "the dialog's reference went with it";
    selection->Release(nullptr);
  }
}

TEST_F(CAudioFileEditorDocExportsTest, EachDialogOpensAtTheFilesFolderAndACancelReleasesTheSelectionOnce) {
  // The document's own selection differs from the 0 to 1000 handed to the exports below. The one
  // handed over decides whether the question comes.
  Select(100, 400);
  using Start = SInt32 (*)(CAudioFileEditorDoc&, CAudioSelection*);
  // Captureless lambdas convert to plain function pointers, which lets exports with different
  // signatures share one table.
  const std::pair<const char*, Start> exports[] = {
      {"mono", [](CAudioFileEditorDoc& d, CAudioSelection* s) { return d.DoExportStereoToMono(s); }},
      {"stereo", [](CAudioFileEditorDoc& d, CAudioSelection* s) { return d.DoExportMonoToStereo(s); }},
      {"left and right", [](CAudioFileEditorDoc& d, CAudioSelection* s) { return d.DoExportStereoToLR(s); }},
      {"raw", [](CAudioFileEditorDoc& d, CAudioSelection* s) { return d.DoExportRawData(s); }},
      {"selection as", [](CAudioFileEditorDoc& d, CAudioSelection* s) { return d.DoSaveAudioSelectionAs(s, nullptr); }},
  };
  for (const auto& [what, start] : exports) {
    SCOPED_TRACE(what);
    auto* selection = new CAudioSelection(2, 0, kFrames);  // the whole file: no question
    TBTest::Nav().Cancel();
    // The call succeeds even though the dialog is about to be cancelled: it reports that the
    // dialog was started, and the cancel arrives during the idle run.
    EXPECT_EQ(start(Doc(), selection), noErr);
    TBTest::RunUntilIdle();
    // No answer left over means the dialog really came up and took the cancel; otherwise the
    // reference count below would prove nothing.
    EXPECT_EQ(TBTest::PendingNavAnswers(), 0u);
    EXPECT_EQ(selection->GetNumOfReferences(), 1);
    ASSERT_FALSE(TBTest::NavLog().empty());
    EXPECT_EQ(fs::path(TBTest::NavLog().back().location), fs::path(mSourcePath).parent_path()) << "the file's own folder";
    // A dialog that cannot be shown keeps no reference either.
    const bool folder = std::string(what) == "left and right";
    // The fault is set on the call the export makes: the left and right pair asks for a folder,
    // the others for a file name. The error has to come back unchanged.
    TBTest::FailNext(folder ? "NavCreateChooseFolderDialog" : "NavCreatePutFileDialog", memFullErr);
    EXPECT_EQ(start(Doc(), selection), memFullErr);
    EXPECT_EQ(selection->GetNumOfReferences(), 1);
    selection->Release(nullptr);
  }
  EXPECT_TRUE(fs::is_empty(Out()));
}

TEST_F(CAudioFileEditorDocExportsTest, ConversionsAreNamedAfterTheFileAndWriteTheirChannels) {
  // One channel mixed, two channels, each side alone.
  struct Case {
    SInt32 command;
    const char* proposed;  // empty: a folder is chosen
    std::vector<std::pair<std::string, UInt16>> written;
  };
  const Case cases[] = {
      {2015, "edited - Mono.wav", {{"edited - Mono.wav", 1}}},
      {2271, "edited - L.wav", {{"edited - L.wav", 1}}},
      {2272, "edited - R.wav", {{"edited - R.wav", 1}}},
      {2013, "", {{"edited - L.wav", 1}, {"edited - R.wav", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // "edited - L.wav" and "edited - R.wav" are written by two cases each, so the folder is
    // emptied between them to keep one case's files out of the next.
    fs::remove_all(Out());
    fs::create_directories(Out());
    if (c.proposed[0] != 0) {
      TBTest::Nav().SaveAs(Out(), c.proposed);
    } else {
      TBTest::Nav().Choose(Out());
    }
    Run(c.command);
    if (c.proposed[0] != 0) {
      EXPECT_EQ(TBTest::NavLog().back().saveName, c.proposed);
    }
    std::vector<std::string> names;
    for (const auto& [name, channels] : c.written) names.push_back(name);
    // Names() sorts, so the table lists a case's files in sorted order as well.
    EXPECT_EQ(Names(Out()), names);
    for (const auto& [name, channels] : c.written) {
      const Wave wave = ReadWave(Out() + "/" + name);
      EXPECT_EQ(wave.channels, channels);
      // Has to be an ASSERT: sample 500 is read below and would lie outside a shorter file.
      ASSERT_EQ(wave.Frames(), kFrames);
      const bool right = name.find(" - R") != std::string::npos;
      const bool mixed = name.find("Mono") != std::string::npos;
      // At frame 500 the left side is 500, the right -500 and their mix (500 - 500) / 2 = 0. The
      // files are mono, so sample 500 is frame 500, and the tolerance of 1 leaves room for
      // rounding.
      const SInt16 expected = mixed ? 0 : right ? SInt16(-500) : SInt16(500);
      EXPECT_NEAR(wave.samples[500], expected, 1) << name;
    }
  }
}

TEST_F(CAudioFileEditorDocExportsTest, AMonoFileExportsToStereo) {
  const std::string monoPath = Path("mono.wav");
  tph::test::WriteWAVE16(monoPath, {std::vector<SInt16>(kFrames, 300)}, 44100);
  // Set before the first Doc(), which then opens the mono file in place of the stereo one.
  mSourcePath = monoPath;
  TBTest::Nav().SaveAs(Out(), "mono - Stereo.wav");
  Run(2014);
  EXPECT_EQ(TBTest::NavLog().back().saveName, "mono - Stereo.wav");
  const Wave wave = ReadWave(Out() + "/mono - Stereo.wav");
  EXPECT_EQ(wave.channels, 2);
  EXPECT_EQ(wave.Frames(), kFrames);
  // Interleaved sample 11 is the second channel of frame 5, 5 * 2 + 1, so the 300 shows that the
  // added channel was filled too.
  EXPECT_EQ(wave.samples[11], 300);
}

// A file's player that has no name to give.
class UnnamedSample : public CAudioSample {
public:
  // Creates a copy so that the caller gets a reference of its own to release.
  CFStringRef GetName() override { return CFStringCreateCopy(nullptr, CFSTR("")); }
};
class UnnamedEditorDoc : public CAudioFileEditorDoc {
protected:
  CAudioSample* NewAudioSample() override { return new UnnamedSample(); }
};

TEST_F(CAudioFileEditorDocExportsTest, AFileWithoutANameProposesUntitledWithItsTypesExtension) {
  // Built by hand because Doc() makes a plain CAudioFileEditorDoc, whose NewAudioSample() would
  // give the usual player.
  UnnamedEditorDoc doc;
  FSRef file = tph::test::RefOf(mSourcePath);
  ASSERT_EQ(doc.Initialize(&file, &mBus, 2, 0, nullptr), noErr);
  for (const auto& [suffix, expected] : {std::pair{" - Mono", "Untitled - Mono.wav"}, std::pair{" - Stereo", "Untitled - Stereo.wav"}}) {
    CFStringRef suffixText = CFStringCreateWithCString(nullptr, suffix, kCFStringEncodingUTF8);
    CFStringRef name = doc.NewFileNameWithSuffix(suffixText);
    char text[128] = "";
    CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
    EXPECT_STREQ(text, expected);
    CFRelease(name);
    CFRelease(suffixText);
  }
}

TEST_F(CAudioFileEditorDocExportsTest, RawDataIsTheSelectionsSamplesInTheDialogsFormat) {
  Select(100, 300);
  TBTest::Nav().SaveAs(Out(), "edited.raw");
  Run(1232);
  EXPECT_EQ(TBTest::NavLog().back().saveName, "edited.raw");
  ASSERT_TRUE(fs::exists(Out() + "/edited.raw"));
  EXPECT_EQ(Names(Out()), std::vector<std::string>{"edited.raw"});
  // 200 * 2 * 2 = 800 bytes exactly; a WAVE header would add at least 44.
  EXPECT_EQ(fs::file_size(Out() + "/edited.raw"), 200u * 2 * 2) << "no header: 200 frames of two 16-bit channels";
}

TEST_F(CAudioFileEditorDocExportsTest, TheMediaExportOfAModifiedFileAsksToSaveFirst) {
  Select(100, 200);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(2);  // Cancel
  EXPECT_EQ(Doc().DoExportQuickTime(nullptr), userCanceledErr);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  // The answers count from 1 and the buttons from 0: answer 1 is buttons[0], and the Cancel given
  // above is the one between the two checked here.
  EXPECT_EQ(TBTest::AlertLog().back().buttons[0], "Save");
  EXPECT_EQ(TBTest::AlertLog().back().buttons[2], "SaveAs");
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(ReadWave(mSourcePath).Frames(), kFrames);
}

// The media layer's chooser of a test: the offers it was shown, answered with a 16-bit WAVE file.
class ChoosingHooks : public MovieUIHooks {
public:
  bool ChooseExport(const MovieExportOffer& inOffer, MovieExportChoice& outChoice) override {
    offers.push_back(inOffer);
    outChoice.format = kMovieExportWAVE16;
    // The offer is recorded first, so the first export is number 1 and the files can be matched to
    // the offers by count.
    outChoice.path = path + std::to_string(offers.size()) + ".wav";
    return true;
  }
  void ProgressBegin(MovieConversionKind, const std::string&) override {}
  bool Progress(float) override { return true; }
  void ProgressEnd() override {}
  std::vector<MovieExportOffer> offers;
  std::string path;  // the answer's, before its number and extension
};

// Saved first, the media export writes the file as it was saved: "Save" saves in place and the export
// follows at once; "SaveAs" moves the document to the new file and the export follows from the dialog's
// answer; a file without unsaved changes asks nothing.
TEST_F(CAudioFileEditorDocExportsTest, SavedFirstTheMediaExportWritesTheFileAsSaved) {
  ChoosingHooks hooks;
  hooks.path = Out() + "/exported ";
  MovieUIHooks* const before = GetMovieUIHooks();
  SetMovieUIHooks(&hooks);
  const auto exported = [&](size_t inNumber) { return ReadWave(Out() + "/exported " + std::to_string(inNumber) + ".wav"); };

  Select(100, 200);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);  // Save
  // Saving in place needs no dialog, so the export has finished when the call returns and is
  // checked without an idle run.
  EXPECT_EQ(Doc().DoExportQuickTime(nullptr), noErr);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_FALSE(Doc().IsModified());
  const Wave saved = ReadWave(mSourcePath);
  EXPECT_EQ(saved.Frames(), kFrames - 100);
  ASSERT_EQ(hooks.offers.size(), 1u);
  EXPECT_EQ(hooks.offers[0].defaultName, "edited");
  EXPECT_EQ(exported(1).channels, 2);
  // Compared with the file read back after the save, so the export has to match the saved 900
  // frames sample by sample, not just in length.
  EXPECT_EQ(exported(1).samples, saved.samples);

  Select(0, 100);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));
  TBTest::Alert(3);  // SaveAs
  // Both answers are queued up front: the question opens the Save As dialog, whose answer then
  // starts the export. The call returns before that chain ends, hence the idle run after it.
  TBTest::Nav().SaveAs(Out(), "renamed.wav");
  EXPECT_EQ(Doc().DoExportQuickTime(nullptr), noErr);
  TBTest::RunUntilIdle();
  EXPECT_EQ(TitleOf(Doc()), "renamed.wav");
  EXPECT_FALSE(Doc().IsModified());
  // The second cut went to the new file alone: 900 frames remain here, while "renamed.wav" and its
  // export have 800.
  EXPECT_EQ(ReadWave(mSourcePath).Frames(), kFrames - 100) << "the old file as it was saved";
  ASSERT_EQ(hooks.offers.size(), 2u) << "the export followed the Save As";
  EXPECT_EQ(hooks.offers[1].defaultName, "renamed");
  EXPECT_EQ(exported(2).Frames(), kFrames - 200);
  EXPECT_EQ(exported(2).samples, ReadWave(Out() + "/renamed.wav").samples);

  // No alert answer is queued for this third export, since the Save As has left nothing unsaved.
  // The alert count stays at the two questions above.
  EXPECT_EQ(Doc().DoExportQuickTime(nullptr), noErr);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 2) << "a file without unsaved changes asks nothing";
  EXPECT_EQ(hooks.offers.size(), 3u);
  SetMovieUIHooks(before);
}

// A Save As dialog cancelled exports nothing and leaves the changes to save.
TEST_F(CAudioFileEditorDocExportsTest, ACancelledSaveAsExportsNothing) {
  ChoosingHooks hooks;
  hooks.path = Out() + "/exported ";
  MovieUIHooks* const before = GetMovieUIHooks();
  SetMovieUIHooks(&hooks);
  Select(100, 200);
  ASSERT_TRUE(Doc().ObeyCommand('cut ', nullptr));
  TBTest::Alert(3);  // SaveAs
  TBTest::Nav().Cancel();
  // Unlike Cancel in the question itself, which gives userCanceledErr, this returns noErr: the
  // question was answered, and the cancel reaches the Save As dialog during the idle run.
  EXPECT_EQ(Doc().DoExportQuickTime(nullptr), noErr);
  TBTest::RunUntilIdle();
  EXPECT_TRUE(hooks.offers.empty());
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_TRUE(fs::is_empty(Out()));
  SetMovieUIHooks(before);
}

TEST_F(CAudioFileEditorDocExportsTest, RegionFilesHaveSafeNamesInsideTheFolderAndNeverReplaceAFile) {
  const std::string longName(300, 'x');
  AddRegion(0, 100, "intro");
  AddRegion(100, 200, "../escape");
  AddRegion(200, 300, "a/b");
  // The explicit length of 8 carries the NUL and the text behind it into the region's name; a bare
  // literal would stop at the NUL.
  AddRegion(300, 400, std::string("nul\0byte", 8));  // the region keeps the name up to its NUL
  AddRegion(400, 500, "..");
  AddRegion(500, 600, longName.substr(0, 255));
  AddRegion(600, 700, "intro");
  { std::ofstream(Out() + "/intro.wav") << "not to be replaced"; }
  TBTest::Nav().Choose(Out());
  Run(2277);
  const std::vector<std::string> names = Names(Out());
  // The path separator becomes an underscore, and ".." leaves nothing usable, so the fifth region
  // is named by its number, "edited 05". "intro.wav" is taken, so the two intro regions get 002
  // and 003. The 255 characters are cut to 200 before the extension.
  const std::vector<std::string> expected = {
      "_escape.wav",  "a_b.wav", "edited 05.wav", "intro - 002.wav", "intro - 003.wav", "intro.wav", "nul.wav",
      std::string(200, 'x') + ".wav"};
  EXPECT_EQ(names, expected);
  std::ifstream kept(Out() + "/intro.wav");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "not to be replaced");
  EXPECT_EQ(ReadWave(Out() + "/a_b.wav").Frames(), 100u);
  // The place where "../escape" would have landed, one level above the chosen folder, had the name
  // been used as a path.
  EXPECT_FALSE(fs::exists(Path("escape.wav")));
}

TEST_F(CAudioFileEditorDocExportsTest, NumberedRegionFilesAndMarkerSpans) {
  AddRegion(0, 100, "one");
  AddRegion(200, 500, "two");
  TBTest::Nav().Choose(Out());
  Run(2278);
  EXPECT_EQ(Names(Out()), (std::vector<std::string>{"edited 01.wav", "edited 02.wav"}));
  // The second region runs from 200 to 500, so its 300 frames tie the number in the name to the
  // region's place.
  EXPECT_EQ(ReadWave(Out() + "/edited 02.wav").Frames(), 300u);

  fs::remove_all(Out());
  fs::create_directories(Out());
  // Spans from each marker to the next, the last to the end; before the first and empty spans skipped.
  AddMarker(600);
  // The markers are added out of order and 600 twice. In order they give 100 to 600 with 500
  // frames, 600 to 600 with none, and 600 to the end at 1000 with 400. Frames 0 to 100 lie before
  // the first marker, so two files remain.
  AddMarker(100);
  AddMarker(600);
  TBTest::Nav().Choose(Out());
  Run(2279);
  const std::vector<std::string> names = Names(Out());
  ASSERT_EQ(names.size(), 2u);
  std::vector<UInt32> frames;
  for (const std::string& name : names) frames.push_back(ReadWave(Out() + "/" + name).Frames());
  // Sorted by length so that the check does not depend on how the files are named.
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(frames, (std::vector<UInt32>{400, 500}));
}

TEST_F(CAudioFileEditorDocExportsTest, AFullDiskOrAVanishedFolderLeavesNoFileAndTheSourceUntouched) {
  AddRegion(0, 100, "one");
  AddRegion(100, 900, "two");
  // Every write of the new files fails.
  FilesTesting::InjectFault({"*.tph-save-*", 0, FilesTesting::Op::Write, 0, ENOSPC});
  CFURLRef folder = NewURL(Out(), true);
  // Called directly to see the result code: the system's ENOSPC has to arrive as dskFulErr.
  EXPECT_EQ(Doc().DoRegionsToFiles(folder, 0), dskFulErr);
  EXPECT_TRUE(fs::is_empty(Out())) << "no partial file, no hidden file left";
  EXPECT_EQ(ReadWave(mSourcePath).Frames(), kFrames);
  // Cleared before the next step so that its error can come only from the vanished folder.
  FilesTesting::ClearFaults();

  fs::remove_all(Out());
  // The URL still names the removed folder. The export reports dirNFErr and, as the next check
  // shows, does not create the folder again.
  EXPECT_EQ(Doc().DoRegionsToFiles(folder, 0), dirNFErr);
  EXPECT_FALSE(fs::exists(Out()));
  CFRelease(folder);

  // Through the command the code is shown.
  fs::create_directories(Out());
  FilesTesting::InjectFault({"*.tph-save-*", 0, FilesTesting::Op::Write, 0, ENOSPC});
  const size_t alerts = TBTest::AlertLog().size();
  // Answers the error message. The command itself still counts as handled, since Run() expects
  // true, so the one extra alert is how the failure shows.
  TBTest::Alert(1);
  TBTest::Nav().Choose(Out());
  Run(2277);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_TRUE(fs::is_empty(Out()));
}

TEST_F(CAudioFileEditorDocExportsTest, MenuStateOfTheSaveAndExportCommands) {
  struct Row {
    SInt32 command;
    // The three expected states in the order the test reaches them. They build on each other: the
    // selection stays when the region, loop and markers are added, so a command that needs just a
    // selection is enabled in the last two.
    bool plain, withSelection, withRegionLoopMarkers;
  };
  // A stereo file: plain; then a selection; then regions, a selected region, a loop and a marker too.
  const Row rows[] = {
      {'svas', true, true, true},  {1110, true, true, true},    {1231, true, true, true},
      {1232, true, true, true},    {1218, false, true, true},   {2273, false, true, true},
      {1219, false, false, true},  {1224, false, false, true},  {2277, false, false, true},
      {2278, false, false, true},  {2279, false, false, true},  {2013, true, true, true},
      {2015, true, true, true},    {2271, true, true, true},    {2272, true, true, true},
      {2014, false, false, false},
  };
  const auto enabled = [&](SInt32 command) { return editor_test::IsEnabled(Doc(), command); };
  // This first pass opens the document, before anything is selected or added, and so must come
  // before the steps below.
  for (const Row& r : rows) EXPECT_EQ(enabled(r.command), r.plain) << r.command;
  Select(10, 20);
  for (const Row& r : rows) EXPECT_EQ(enabled(r.command), r.withSelection) << r.command;
  AddRegion(0, 100, "one");
  AddMarker(50);
  UInt32 frame = 200;
  Sample()->DoCommand(kCmdSetLoopStartMarker, &frame);
  frame = 400;
  Sample()->DoCommand(kCmdSetLoopEndMarker, &frame);
  SInt16 loopType = 0;
  Sample()->DoCommand(kPlayerCmd_SetAudioLoopMode, &loopType);
  for (const Row& r : rows) EXPECT_EQ(enabled(r.command), r.withRegionLoopMarkers) << r.command;
}

}  // namespace

namespace {

// The export question, the raw export dialog with its settings beside the file list, and the editor
// window after Save As, light and dark, into <build>/Screenshots.
TEST_F(CAudioFileEditorDocExportsTest, ScreenshotsOfTheExportQuestionTheRawDialogAndTheWindowAfterSaveAs) {
  const std::string folder = editor_test::ScreenshotFolder();
  fs::create_directories(folder);
  // A file worth looking at: two sines, the second with a slow swell.
  std::vector<std::vector<SInt16>> song(2, std::vector<SInt16>(20000));
  // The swell factor, one plus a sine and then halved, runs between 0 and 1, so the second channel
  // peaks at 12000 at most and the first at 20000, both within 16 bits.
  for (size_t i = 0; i < song[0].size(); ++i) {
    song[0][i] = SInt16(20000.0 * std::sin(2 * M_PI * 220.0 * double(i) / 44100.0));
    song[1][i] = SInt16(12000.0 * std::sin(2 * M_PI * 330.0 * double(i) / 44100.0) * (1.0 + std::sin(double(i) / 3000.0)) / 2);
  }
  mSourcePath = Path("song.wav");
  tph::test::WriteWAVE16(mSourcePath, song, 44100);
  for (const auto& [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"},
                                       std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    // Dropped so that the window is built anew under the scheme just set. Doc() opens song.wav
    // again, although the previous pass moved its document to another file by Save As.
    mDoc.reset();
    Doc().Show();
    Select(4000, 9000);

    TBTest::SnapshotAlerts(Path(""));
    TBTest::Alert(2);
    // Frames 100 to 400 are a part of the file, which is what brings up the question to be
    // pictured.
    auto* selection = new CAudioSelection(2, 100, 400);
    EXPECT_EQ(Doc().DoExportStereoToMono(selection), userCanceledErr);
    selection->Release(nullptr);
    const TBTest::AlertEntry& question = TBTest::AlertLog().back();
    // The picture shows the buttons from left to right, the reverse of the order in which the
    // answers are numbered.
    EXPECT_EQ(question.imageButtons, (std::vector<std::string>{"All", "Cancel", "Selection"}));
    ASSERT_FALSE(question.imagePath.empty());
    const std::string questionPath = folder + "/EditorExportQuestion-" + suffix + ".png";
    // copy_file refuses to overwrite by default, so a picture from an earlier run has to go first.
    fs::remove(questionPath);
    EXPECT_TRUE(fs::copy_file(question.imagePath, questionPath));
    TBTest::SnapshotAlerts("");

    auto* whole = new CAudioSelection(2, 0, 20000);
    // The whole file, so no question comes. No dialog answer is queued yet either, which keeps the
    // dialog open to be rendered; the cancel after the picture closes it and gives back its
    // reference.
    ASSERT_EQ(Doc().DoExportRawData(whole), noErr);
    const TBTest::Image raw = TBTest::RenderNavSheet(0);
    EXPECT_GT(raw.width, 0);
    EXPECT_TRUE(raw.Save(folder + "/EditorRawExportDialog-" + suffix + ".png"));
    TBTest::Nav().Cancel();
    TBTest::RunUntilIdle();
    EXPECT_EQ(whole->GetNumOfReferences(), 1);
    whole->Release(nullptr);

    // The scheme's suffix gives each pass its own file, so the dark pass does not save over the
    // light one's.
    TBTest::Nav().SaveAs(Out(), std::string("saved as ") + suffix + ".wav");
    Run('svas');
    EXPECT_EQ(TitleOf(Doc()), std::string("saved as ") + suffix + ".wav");
    EXPECT_TRUE(TBTest::Render(Doc().GetWindow()).Save(folder + "/EditorWindowAfterSaveAs-" + suffix + ".png"));
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
