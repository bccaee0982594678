// The editor document's edit, trim, clipboard, silence, resampling and tempo rows over samples of real
// files: the edit codes, ranges and undo names the sample is sent, the audio afterwards, and the refusals
// that leave everything as it was.
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "AudioFiles/CPhysicalFile.h"
#include "Editor/EditorCommandsTestSupport.h"
#include "Files/Testing/FilesTesting.h"

namespace {

using editor_test::EditorCommandsTest;
using editor_test::SentEdit;

TEST_F(EditorCommandsTest, EachEditRowSendsItsCodeAndKeepsAStepOnlyWhenTheEditSucceeds) {
  struct Row {
    SInt32 command;
    SInt32 opCode;
    const char* undoName;
  };
  const Row rows[] = {{2001, kOpCodeDCSuppression, "Remove DC"}, {2002, kOpCodeInvert, "Invert"},
                      {2003, kOpCodeNormalize, "Normalize"},     {2004, kOpCodeReverse, "Reverse"},
                      {2006, kOpCodeSilence, "Silence"},         {2033, kOpCodeSwapLRChannels, "Swap L&R Channels"}};
  Select(100, 200);
  EditAt(50);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    const UInt32 before = Steps();
    Sample().edits.clear();
    EXPECT_TRUE(mDoc->ObeyCommand(row.command, nullptr));
    ASSERT_EQ(Sample().edits.size(), 1u);
    EXPECT_EQ(Sample().edits[0], (SentEdit{row.opCode, 100, 200, 2})) << "over the selection";
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastUndoName(), row.undoName);
    EXPECT_EQ(Sample().GetEditPosition(), 50u) << "not the player's command of the same number";
  }

  // Without a selection the whole file; the audio itself changed as asked.
  Open(kFrames);
  EXPECT_TRUE(mDoc->ObeyCommand(2004, nullptr));
  EXPECT_EQ(Sample().edits.back(), (SentEdit{kOpCodeReverse, 0, kFrames, 2}));
  const std::vector<SInt32> reversed = Left();
  EXPECT_EQ(reversed.front(), SInt32(kFrames));
  EXPECT_EQ(reversed.back(), 1);
  EXPECT_TRUE(mDoc->ObeyCommand(2002, nullptr));
  EXPECT_EQ(Left().front(), -SInt32(kFrames));

  // A refused edit keeps no step.
  const UInt32 before = Steps();
  Sample().refuseEdits = true;
  EXPECT_TRUE(mDoc->ObeyCommand(2001, nullptr));
  EXPECT_EQ(Steps(), before);
}

// The cut-away and trim rows with the user's margins: what they send, and the audio and selection after.
struct TrimCase {
  const char* name;
  SInt32 command;
  UInt32 offsetBefore, offsetAfter;
  UInt32 playback, edit;
  std::pair<UInt32, UInt32> selection;  // none when empty
  std::pair<UInt32, UInt32> loop;       // off when empty
  bool sent;
  SentEdit edit_;                       // when sent
  UInt32 framesAfter;
  SInt32 firstAfter;                    // the first frame's value afterwards
  std::pair<UInt32, UInt32> selectionAfter;
};

void PrintTo(const TrimCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class EditorTrimTest : public EditorCommandsTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(EditorTrimTest, CutsAwayOrKeepsTheRangeItsPointsGive) {
  const TrimCase& c = GetParam();
  CAudioFileEditorDoc::SetOffsetBeforeTrim(c.offsetBefore);
  CAudioFileEditorDoc::SetOffsetAfterTrim(c.offsetAfter);
  PlayAt(c.playback);
  EditAt(c.edit);
  if (c.selection.second > c.selection.first) Select(c.selection.first, c.selection.second);
  if (c.loop.second > c.loop.first) Loop(c.loop.first, c.loop.second);
  Sample().edits.clear();
  EXPECT_TRUE(mDoc->ObeyCommand(c.command, nullptr));
  if (!c.sent) {
    EXPECT_TRUE(Sample().edits.empty());
    EXPECT_EQ(Sample().GetNumOfFrames(), kFrames);
    return;
  }
  ASSERT_EQ(Sample().edits.size(), 1u);
  EXPECT_EQ(Sample().edits[0], c.edit_);
  EXPECT_EQ(LastUndoName(), c.edit_.opCode == kOpCodeTrim ? "Trim" : "Cut");
  EXPECT_EQ(Sample().GetNumOfFrames(), c.framesAfter);
  if (c.framesAfter > 0) {
    EXPECT_EQ(Left().front(), c.firstAfter);
  }
  if (c.selectionAfter.second > 0) {
    EXPECT_EQ(Selection(), c.selectionAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EditorTrimTest,
    ::testing::Values(
        TrimCase{"BeforePlaybackAtZero", 2213, 0, 0, 0, 0, {}, {}, false, {}, 0, 0, {}},
        TrimCase{"BeforePlayback", 2213, 0, 0, 3000, 0, {}, {}, true, {2, 0, 3000, 2}, 7000, 3001, {}},
        TrimCase{"BeforePlaybackWithinTheMargin", 2213, 1000, 0, 500, 0, {}, {}, true, {2, 0, 0, 2}, 10000, 1, {}},
        TrimCase{"BeforeEditPositionWithMargin", 2212, 1000, 0, 0, 3000, {}, {}, true, {2, 0, 2000, 2}, 8000, 2001, {}},
        TrimCase{"BeforeSelectionKeepsItSelected", 2214, 0, 0, 0, 0, {4000, 5000}, {}, true, {2, 0, 4000, 2}, 6000,
                 4001, {0, 1000}},
        TrimCase{"BeforeSelectionWithMargin", 2214, 1000, 0, 0, 0, {4000, 5000}, {}, true, {2, 0, 3000, 2}, 7000, 3001,
                 {1000, 2000}},
        TrimCase{"BeforeLoop", 2211, 0, 0, 0, 0, {}, {2000, 6000}, true, {2, 0, 2000, 2}, 8000, 2001, {}},
        TrimCase{"BeforeLoopAtZero", 2211, 0, 0, 0, 0, {}, {0, 6000}, false, {}, 0, 0, {}},
        TrimCase{"AfterPlaybackWithMargin", 2223, 0, 1000, 3000, 0, {}, {}, true, {2, 4000, 10000, 2}, 4000, 1, {}},
        TrimCase{"AfterPlaybackAtTheEnd", 2223, 0, 0, 10000, 0, {}, {}, false, {}, 0, 0, {}},
        TrimCase{"AfterEditPosition", 2222, 0, 0, 0, 3000, {}, {}, true, {2, 3000, 10000, 2}, 3000, 1, {}},
        TrimCase{"AfterSelectionKeepsTheSelection", 2224, 0, 500, 0, 0, {4000, 5000}, {}, true, {2, 5500, 10000, 2},
                 5500, 1, {4000, 5000}},
        TrimCase{"AfterLoop", 2221, 0, 0, 0, 0, {}, {2000, 6000}, true, {2, 6000, 10000, 2}, 6000, 1, {}},
        TrimCase{"ToLoopWithMargins", 2231, 1000, 1000, 0, 0, {}, {2000, 6000}, true, {5, 1000, 7000, 2}, 6000, 1001,
                 {}},
        TrimCase{"ToSelection", 2232, 0, 0, 0, 0, {4000, 5000}, {}, true, {5, 4000, 5000, 2}, 1000, 4001, {}},
        TrimCase{"ToSelectionMarginPastTheEnd", 2232, 0, 20000, 0, 0, {4000, 5000}, {}, true, {5, 4000, 10000, 2},
                 6000, 4001, {}}),
    [](const ::testing::TestParamInfo<TrimCase>& inInfo) { return std::string(inInfo.param.name); });

TEST_F(EditorCommandsTest, ReplacingWithTheClipboardSelectsWhatCameInAndAsksAboutAnotherRate) {
  // Nothing to replace with: nothing.
  Select(100, 200);
  EXPECT_TRUE(mDoc->ObeyCommand(2017, nullptr));
  EXPECT_TRUE(Sample().edits.empty());

  Clip(50);
  EXPECT_TRUE(mDoc->ObeyCommand(2017, nullptr));
  ASSERT_EQ(Sample().edits.size(), 1u);
  EXPECT_EQ(Sample().edits[0], (SentEdit{kOpCodeReplace, 100, 200, 2}));
  EXPECT_EQ(LastUndoName(), "Replace");
  EXPECT_EQ(Selection(), std::make_pair(100u, 150u));
  EXPECT_EQ(Sample().GetNumOfFrames(), kFrames - 50);
  std::vector<SInt32> expected = Join(Join(Count(1, 101), Count(20000, 20050)), Count(201, kFrames + 1));
  EXPECT_EQ(Left(), expected);

  // At a position: the range ends at the file's end.
  const UInt32 frames = Sample().GetNumOfFrames();
  UInt32 position = frames - 20;
  EXPECT_TRUE(mDoc->ObeyCommand(2034, &position));
  EXPECT_EQ(Sample().edits.back(), (SentEdit{kOpCodeReplace, frames - 20, frames, 2}));
  EXPECT_EQ(Selection(), std::make_pair(frames - 20, frames));
  EXPECT_EQ(Sample().GetNumOfFrames(), frames + 30);
  EXPECT_EQ(Left().back(), 20049);

  // The edit and playback positions.
  EditAt(10);
  EXPECT_TRUE(mDoc->ObeyCommand(2023, nullptr));
  EXPECT_EQ(Sample().edits.back(), (SentEdit{kOpCodeReplace, 10, 60, 2}));
  Select(0, 0);  // a selection would hold the playback position inside it
  PlayAt(1000);
  EXPECT_TRUE(mDoc->ObeyCommand(2024, nullptr));
  EXPECT_EQ(Sample().edits.back(), (SentEdit{kOpCodeReplace, 1000, 1050, 2}));

  // A position past the end is refused with its code; nothing changes.
  const size_t edits = Sample().edits.size();
  const UInt32 steps = Steps();
  position = Sample().GetNumOfFrames() + 1;
  const size_t alerts = Alerts();
  TBTest::Alert(1);
  EXPECT_TRUE(mDoc->ObeyCommand(2034, &position));
  EXPECT_EQ(Alerts(), alerts + 1);
  EXPECT_NE(LastAlertText().find("2397"), std::string::npos) << LastAlertText();
  EXPECT_TRUE(mDoc->ObeyCommand(2034, nullptr));
  EXPECT_EQ(Sample().edits.size(), edits);
  EXPECT_EQ(Steps(), steps);

  // A clip of another rate asks before each; the second button changes nothing.
  Clip(40, 48000);
  for (SInt32 command : {2017, 2023, 2024, 2021, 2008}) {
    SCOPED_TRACE(command);
    const size_t before = Alerts();
    TBTest::Alert(2);
    EXPECT_TRUE(mDoc->ObeyCommand(command, nullptr));
    EXPECT_EQ(Alerts(), before + 1);
    EXPECT_NE(LastAlertText().find("sampling rate"), std::string::npos) << LastAlertText();
    EXPECT_EQ(Sample().edits.size(), edits);
    EXPECT_EQ(Steps(), steps);
  }
  // Its first button goes on: the paste at the edit position and the append.
  const UInt32 length = Sample().GetNumOfFrames();
  TBTest::Alert(1);
  EXPECT_TRUE(mDoc->ObeyCommand(2008, nullptr));
  EXPECT_EQ(Sample().GetNumOfFrames(), length + 40);
  EXPECT_EQ(Selection(), std::make_pair(length, length + 40));
  EXPECT_EQ(LastUndoName(), "Append");
  TBTest::Alert(1);
  EditAt(5);
  EXPECT_TRUE(mDoc->ObeyCommand(2021, nullptr));
  EXPECT_EQ(Left()[5], 20000);
  EXPECT_EQ(LastUndoName(), "Insert");
}

TEST_F(EditorCommandsTest, SilenceIsInsertedInBlocksSelectedAndLeavesNoTemporaryFile) {
  // The files the silence came from.
  std::vector<std::string> sources;
  Sample().inspect = [&](CEditParameters* inPrms) {
    auto* paste = dynamic_cast<CEPrmsPaste*>(inPrms);
    FSRef ref{};
    if (paste != nullptr && paste->mSource != nullptr && paste->mSource->GetOrgFileSpecifier(&ref) == noErr)
      sources.push_back(tph::test::PathOf(ref));
  };
  struct Row {
    UInt32 position, frames;
  };
  UInt32 length = kFrames;
  for (const Row& row : {Row{100, 12288}, Row{0, 12289}, Row{length, 1}}) {
    SCOPED_TRACE(row.frames);
    const UInt32 at = row.position == kFrames ? length : row.position;
    CXInsertSilenceDLG::InsertMsg request{at, row.frames};
    EXPECT_TRUE(mDoc->ObeyCommand(20352, &request));
    EXPECT_EQ(Sample().GetNumOfFrames(), length + row.frames);
    length += row.frames;
    EXPECT_EQ(Selection(), std::make_pair(at, at + row.frames));
    EXPECT_EQ(LastUndoName(), "Insert Silence");
    const std::vector<SInt32> left = Left();
    for (UInt32 i = at; i < at + row.frames; ++i) {
      ASSERT_EQ(left[i], 0) << i;
    }
    if (at > 0) {
      EXPECT_NE(left[at - 1], 0);
    }
  }
  Sample().inspect = nullptr;
  ASSERT_EQ(sources.size(), 3u);

  // Refused before anything changes.
  const UInt32 steps = Steps();
  EXPECT_EQ(mDoc->DoInsertSilence(10, 0), err_AssertFailed);
  EXPECT_EQ(mDoc->DoInsertSilence(length + 1, 10), kResultBadValue);
  EXPECT_EQ(mDoc->DoInsertSilence(10, 0xFFFFFFFFu), kResultBadValue);
  EXPECT_EQ(Sample().GetNumOfFrames(), length);
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(mDoc->ObeyCommand(20352, nullptr));

  // The sheet opens on the window and locks the commands.
  EXPECT_TRUE(mDoc->ObeyCommand(20350, nullptr));
  EXPECT_TRUE(mDoc->AreCmdsLocked());

  // Once the document is gone, none of the files of silence is left.
  mDoc.reset();
  for (const std::string& source : sources) EXPECT_FALSE(std::filesystem::exists(source)) << source;
}

TEST_F(EditorCommandsTest, ResamplingRunsTheQualitysConverterOverTheWholeFile) {
  struct Row {
    SInt32 quality;
    SInt32 opCode;
    UInt8 linear;
    float attenuation;
  };
  CXAudioFileEditorWnd* window = mDoc->GetEditorWnd();
  ASSERT_NE(window, nullptr);
  UInt32 rate = 44100;
  for (const Row& row : {Row{1, kOpCodeLinearResample, 1, 0.0f}, Row{2, kOpCodeResample, 0, 50.0f},
                         Row{3, kOpCodeResample, 0, 60.0f}, Row{4, kOpCodeResample, 0, 70.0f},
                         Row{7, kOpCodeResample, 0, 90.0f}}) {
    SCOPED_TRACE(row.quality);
    rate = rate == 44100 ? 22050 : 44100;
    const UInt32 frames = Sample().GetNumOfFrames();
    CEPrmsResample seen;
    Sample().inspect = [&](CEditParameters* inPrms) {
      if (auto* resample = dynamic_cast<CEPrmsResample*>(inPrms)) {
        seen.mNewRate = resample->mNewRate;
        seen.mLinear = resample->mLinear;
        seen.mAttenuation = resample->mAttenuation;
      }
    };
    CXResamplingDLG::ResampleMsg request{rate, row.quality};
    EXPECT_TRUE(mDoc->ObeyCommand(22601, &request));
    Sample().inspect = nullptr;
    ASSERT_FALSE(Sample().edits.empty());
    EXPECT_EQ(Sample().edits.back(), (SentEdit{row.opCode, 0, frames, 2}));
    EXPECT_EQ(seen.mNewRate, float(rate));
    EXPECT_EQ(seen.mLinear, row.linear);
    EXPECT_EQ(seen.mAttenuation, row.attenuation);
    EXPECT_EQ(LastUndoName(), "Resample");
    EXPECT_EQ(Sample().GetSamplingFreq(), float(rate));
    EXPECT_NE(editor_test::TextOf(window->GetWaveEditorView()->GetCaption()).find(std::to_string(rate)), std::string::npos)
        << "the caption shows the new rate";
  }
  // The file's own rate changes nothing; rate 0 is refused.
  const size_t edits = Sample().edits.size();
  const UInt32 steps = Steps();
  EXPECT_EQ(mDoc->DoResample(rate, 3), noErr);
  EXPECT_EQ(mDoc->DoResample(0, 3), err_AssertFailed);
  EXPECT_EQ(mDoc->DoResample(1000000000, 3), kResultBadValue);
  EXPECT_EQ(mDoc->DoResample(7999, -1), kResultBadValue);
  EXPECT_EQ(Sample().edits.size(), edits);
  EXPECT_EQ(Steps(), steps);

  EXPECT_TRUE(mDoc->ObeyCommand(22600, nullptr));
  EXPECT_TRUE(mDoc->AreCmdsLocked()) << "the resampling sheet is up";
}

TEST_F(EditorCommandsTest, ATempoLoopIsPlacedByItsModeAndOneThatCannotBeIsRefused) {
  // 120 BPM at 44.1 kHz: a beat is 22050 frames. The file is 10000 frames: a beat does not fit.
  Open(100000);
  PlayAt(1000);
  EditAt(2000);
  struct Row {
    const char* name;
    UInt32 bars, beatsPerBar, beats;
    float tempo;
    UInt16 placement;
    bool fits;
    UInt32 start;
  };
  const Row rows[] = {
      {"from the playback position", 1, 2, 0, 120.0f, 1, true, 1000},
      {"ending at the end", 0, 0, 1, 120.0f, 2, true, 100000 - 22050},
      {"from the start", 1, 1, 1, 120.0f, 3, true, 0},
      {"from the edit position", 0, 4, 1, 120.0f, 4, true, 2000},
      {"longer than the file", 2, 4, 0, 120.0f, 2, false, 0},
      {"past the end", 0, 0, 5, 120.0f, 4, false, 0},
      {"tempo 0", 0, 0, 1, 0.0f, 3, false, 0},
      {"negative tempo", 0, 0, 1, -60.0f, 3, false, 0},
      {"no beats", 0, 4, 0, 120.0f, 3, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Loop(10, 20);
    CXBpmLoopDLG::LoopMsg request;
    request.mBars = row.bars;
    request.mBeatsPerBar = row.beatsPerBar;
    request.mBeats = row.beats;
    request.mTempo = row.tempo;
    request.mPlacement = row.placement;
    const size_t alerts = Alerts();
    if (!row.fits) TBTest::Alert(1);
    EXPECT_TRUE(mDoc->ObeyCommand(2245, &request));
    if (row.fits) {
      const UInt32 beats = row.bars * row.beatsPerBar + row.beats;
      EXPECT_EQ(Sample().GetAudioLoopStart(), row.start);
      EXPECT_EQ(Sample().GetAudioLoopEnd(), row.start + beats * 22050);
      EXPECT_EQ(Sample().GetBPMTempo(), row.tempo);
      EXPECT_EQ(Alerts(), alerts);
    } else {
      EXPECT_EQ(Alerts(), alerts + 1);
      EXPECT_NE(LastAlertText().find("does not fit"), std::string::npos) << LastAlertText();
      EXPECT_EQ(Sample().GetAudioLoopStart(), 10u) << "nothing changed";
      EXPECT_EQ(Sample().GetAudioLoopEnd(), 20u);
    }
  }
  float tempo = 96.5f;
  EXPECT_TRUE(mDoc->ObeyCommand(2246, &tempo));
  EXPECT_EQ(Sample().GetBPMTempo(), 96.5f);
  EXPECT_TRUE(mDoc->ObeyCommand(2246, nullptr));

  // The sheets: the tempo loop's, and the tempo sheet over the file, the loop or the selection.
  // A window holds one sheet: each row on a document of its own.
  for (SInt32 command : {2244, 2252, 2253}) {
    SCOPED_TRACE(command);
    Open(100000);
    Loop(10, 20000);
    EXPECT_TRUE(mDoc->ObeyCommand(command, nullptr));
    EXPECT_TRUE(mDoc->AreCmdsLocked());
  }
  Open(1000);
  EXPECT_TRUE(mDoc->ObeyCommand(2254, nullptr));
  EXPECT_FALSE(mDoc->AreCmdsLocked()) << "no selection, no sheet";
}

TEST_F(EditorCommandsTest, TheInformationSheetsAndToolWindows) {
  Select(0, 1000);
  EXPECT_TRUE(mDoc->ObeyCommand(2280, nullptr));
  EXPECT_TRUE(mDoc->AreCmdsLocked()) << "the Peak/RMS sheet is up";
  Open(kFrames);  // a window holds one sheet
  EXPECT_TRUE(mDoc->ObeyCommand(4019, nullptr));
  EXPECT_TRUE(mDoc->AreCmdsLocked()) << "the file information sheet is up";
  Open(kFrames);
  Select(0, 1000);

  EXPECT_FALSE(mDoc->IsMarkerManagerWndVisible());
  EXPECT_TRUE(mDoc->ObeyCommand(4010, nullptr));
  EXPECT_TRUE(mDoc->IsMarkerManagerWndVisible());
  EXPECT_TRUE(mDoc->ObeyCommand(4010, nullptr));
  EXPECT_FALSE(mDoc->IsMarkerManagerWndVisible());
  EXPECT_TRUE(mDoc->ObeyCommand(4011, nullptr));
  EXPECT_TRUE(mDoc->IsLoopWndVisible());
  EXPECT_EQ(Selection(), std::make_pair(0u, 0u)) << "showing the loop window clears the selection";
  EXPECT_TRUE(mDoc->ObeyCommand(4011, nullptr));
  EXPECT_FALSE(mDoc->IsLoopWndVisible());

  Sample().commands.clear();
  EXPECT_TRUE(mDoc->ObeyCommand(1302, nullptr));
  EXPECT_TRUE(mDoc->ObeyCommand(2038, nullptr));
  EXPECT_EQ(Sample().commands, (std::vector<SInt32>{118, kPlayerCmd_RebuildOverview}));
}

// A file the user may not write: its rows that change the audio are off, and sent anyway they are refused
// with the code; the file keeps every byte.
TEST_F(EditorCommandsTest, AReadOnlyFileRefusesEditsWithTheCode) {
  const std::string path = Path("commands0.wav");
  const auto size = std::filesystem::file_size(path);
  Sample().readOnly = true;
  ASSERT_FALSE(Sample().IsEditable());
  Boolean enabled = true, marked = false;
  Str255 text = {0};
  for (SInt32 command : {2001, 2006, 20350, 22600}) {
    enabled = false;
    EXPECT_TRUE(mDoc->AskForCommandStatus(command, enabled, marked, text));
    EXPECT_FALSE(enabled) << command;
  }
  for (SInt32 command : {2001, 2004, 2212}) {
    SCOPED_TRACE(command);
    const size_t alerts = Alerts();
    TBTest::Alert(1);
    EXPECT_TRUE(mDoc->ObeyCommand(command, nullptr));
    EXPECT_EQ(Alerts(), alerts + 1);
    EXPECT_NE(LastAlertText().find("2410"), std::string::npos) << LastAlertText();
  }
  EXPECT_EQ(mDoc->DoInsertSilence(0, 100), kEditorFileNotEditable);
  EXPECT_EQ(mDoc->DoResample(22050, 1), kEditorFileNotEditable);
  EXPECT_TRUE(Sample().edits.empty());
  EXPECT_EQ(Steps(), 0u);
  mDoc.reset();
  EXPECT_EQ(std::filesystem::file_size(path), size);
}

// The tempo loop's refusal as the user sees it, light and dark, into <build>/Screenshots.
TEST_F(EditorCommandsTest, ScreenshotsOfTheTempoLoopRefusal) {
  for (const auto& [scheme, suffix] :
       {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    TBTest::SnapshotAlerts(Path("alerts"));
    CXBpmLoopDLG::LoopMsg request;
    request.mBars = 100;
    request.mBeatsPerBar = 4;
    request.mTempo = 120.0f;
    request.mPlacement = 3;
    TBTest::Alert(1);
    EXPECT_TRUE(mDoc->ObeyCommand(2245, &request));
    TBTest::SnapshotAlerts("");
    ASSERT_FALSE(TBTest::AlertLog().empty());
    const TBTest::AlertEntry& shown = TBTest::AlertLog().back();
    ASSERT_FALSE(shown.imagePath.empty());
    EXPECT_GT(shown.imageWidth, 200);
    std::filesystem::create_directories(editor_test::ScreenshotFolder());
    std::filesystem::copy_file(shown.imagePath,
                               editor_test::ScreenshotFolder() + "/EditorTempoLoopRefused-" + suffix + ".png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

// The document manager's join: two mono files become this stereo file's channels, as one edit of the whole
// file with no undo step of its own, whether the processor is asked to write directly or not; a mono file or
// a missing record does nothing.
class EditorJoinTest : public EditorCommandsTest {
protected:
  std::unique_ptr<CAudioSample> Mono(const std::string& inName, SInt16 inValue) {
    tph::test::WriteWAVE16(Path(inName), {std::vector<SInt16>(kFrames, inValue)}, 44100);
    FSRef file = tph::test::RefOf(Path(inName));
    auto sample = std::make_unique<CAudioSample>();
    EXPECT_EQ(sample->Initialize(&file, 0, 7, 0, 8192, 0, nullptr), 0);
    return sample;
  }
  // Every frame of a file's channel, back in 16-bit values; the read must succeed.
  static std::vector<SInt32> Channel(CAudioFile* inFile, UInt16 inChannel) {
    const UInt32 frames = inFile->GetNumOfFrames();
    if (frames == 0) return {};
    const UInt16 channels = UInt16(inFile->GetNumOfChannels());
    std::vector<std::vector<float>> data(channels, std::vector<float>(frames));
    std::vector<float*> buffers;
    for (auto& channel : data) buffers.push_back(channel.data());
    UInt32 read = 0;
    EXPECT_EQ(inFile->ReadSync(buffers.data(), channels, frames, &read, 0, 0, 1), 0);
    EXPECT_EQ(read, frames);
    std::vector<SInt32> values(frames);
    for (UInt32 i = 0; i < frames; ++i) values[i] = SInt32(std::lround(data[inChannel][i] * 32768.0f));
    return values;
  }
  // The document's file with audio or new, and the way the processor is asked to write.
  struct Row {
    const char* name;
    UInt32 framesBefore;
    UInt8 writeDirect;
  };
  static constexpr Row kRows[] = {{"over audio, asked to write directly", kFrames, 1},
                                  {"over audio, into the pending edit", kFrames, 0},
                                  {"a new file, asked to write directly", 0, 1},
                                  {"a new file, into the pending edit", 0, 0}};
  // A document of the row's frames and the join of a left file of 1000s and a right file of -2000s.
  struct Sources {
    std::unique_ptr<CAudioSample> left, right;
    EditorLRToStereoParams join;
  };
  Sources Prepare(const Row& inRow) {
    Open(inRow.framesBefore);
    const std::string n = std::to_string(mOpened);
    Sources sources{Mono("left" + n + ".wav", 1000), Mono("right" + n + ".wav", -2000), {}};
    sources.join = {sources.left->GetAudioFile(), sources.right->GetAudioFile(), inRow.writeDirect};
    return sources;
  }
};

TEST_F(EditorJoinTest, TheJoinOfALeftAndARightFileFillsTheChannels) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    Sources sources = Prepare(row);
    EditorLRToStereoParams& join = sources.join;
    EXPECT_TRUE(mDoc->ObeyCommand(30201, nullptr));
    EXPECT_TRUE(Sample().edits.empty());
    EXPECT_TRUE(mDoc->ObeyCommand(30201, &join));
    ASSERT_EQ(Sample().edits.size(), 1u);
    EXPECT_EQ(Sample().edits[0], (SentEdit{kOpCodeLRToStereo, 0, row.framesBefore, 2}));
    EXPECT_EQ(Steps(), 0u);
    ASSERT_EQ(Sample().GetNumOfFrames(), kFrames);
    EXPECT_EQ(Channel(Sample().GetAudioFile(), 0), std::vector<SInt32>(kFrames, 1000));
    EXPECT_EQ(Channel(Sample().GetAudioFile(), 1), std::vector<SInt32>(kFrames, -2000));
  }

  Open(1000, 1);
  const auto left = Mono("left.wav", 1000), right = Mono("right.wav", -2000);
  EditorLRToStereoParams join{left->GetAudioFile(), right->GetAudioFile(), 1};
  EXPECT_TRUE(mDoc->ObeyCommand(30201, &join));
  EXPECT_TRUE(Sample().edits.empty()) << "a mono file takes no join";
}

// A write that fails part way through the join is shown, and the document's file and both sources keep
// every frame they had, with either way of writing.
TEST_F(EditorJoinTest, AFailedWriteLeavesTheFileAndTheSourcesAsTheyWere) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    Sources sources = Prepare(row);
    EditorLRToStereoParams& join = sources.join;
    const size_t alerts = Alerts();
    const UInt32 before = FilesTesting::FaultsTriggered();
    FilesTesting::InjectFault({"", 0, FilesTesting::Op::Write, 3, EIO});
    TBTest::Alert(1);
    EXPECT_TRUE(mDoc->ObeyCommand(30201, &join));
    const UInt32 triggered = FilesTesting::FaultsTriggered() - before;
    FilesTesting::ClearFaults();
    EXPECT_EQ(triggered, 1u);
    EXPECT_GT(Alerts(), alerts) << "the failure is shown";
    EXPECT_EQ(Steps(), 0u);
    ASSERT_EQ(Sample().GetNumOfFrames(), row.framesBefore);
    std::vector<SInt32> counted = Count(1, SInt32(row.framesBefore) + 1);
    EXPECT_EQ(Channel(Sample().GetAudioFile(), 0), counted);
    for (SInt32& value : counted) value = -value;
    EXPECT_EQ(Channel(Sample().GetAudioFile(), 1), counted);
    EXPECT_EQ(Channel(sources.left->GetAudioFile(), 0), std::vector<SInt32>(kFrames, 1000));
    EXPECT_EQ(Channel(sources.right->GetAudioFile(), 0), std::vector<SInt32>(kFrames, -2000));
  }
}

// The Peak/RMS sheet of a file without frames: list 12003 item 2, no sheet; markers asked past the end.
TEST_F(EditorCommandsTest, AnEmptyFileHasNoStatisticsAndAMarkerPastTheEndStaysInTheFile) {
  Open(0);
  const size_t alerts = Alerts();
  TBTest::Alert(1);
  EXPECT_TRUE(mDoc->ObeyCommand(2280, nullptr));
  EXPECT_EQ(Alerts(), alerts + 1);
  EXPECT_NE(LastAlertText().find("no audio"), std::string::npos) << LastAlertText();
  EXPECT_FALSE(mDoc->AreCmdsLocked());

  Open(kFrames);
  UInt32 past = kFrames + 500;
  TBTest::Alert(1);  // should the player refuse it
  EXPECT_TRUE(mDoc->ObeyCommand(21011, &past));
  for (UInt32 i = 1; i <= Sample().GetNumOfGenericMarkers(); ++i) {
    EXPECT_LE(Sample().GetGenericMarkerAtIndex(SInt32(i))->GetPosition(), kFrames);
  }
  EXPECT_EQ(Sample().GetNumOfFrames(), kFrames);
}

// A file cut short on the disk while it is open, then one deleted: the edits that read it and the play answer
// or refuse without a crash, and the document closes.
TEST_F(EditorCommandsTest, AFileCutShortOrDeletedWhileOpenIsReadWithoutACrash) {
  const std::string path = Path("commands0.wav");
  std::filesystem::resize_file(path, 44 + 4 * 1000);  // the header and 1000 of its 10000 frames
  Select(500, 8000);
  for (int i = 0; i < 4; ++i) TBTest::Alert(1);  // the refusals the reads may show
  EXPECT_TRUE(mDoc->ObeyCommand('copy', nullptr));
  EXPECT_TRUE(mDoc->ObeyCommand(2004, nullptr));
  Sample().DoCommand(kTransportCmd_PlayForward, nullptr);
  float left[512], right[512];
  float* pair[2] = {left, right};
  UInt32 delivered = 0;
  Sample().FillAudioBuffers(0, pair, 2, 512, &delivered, 0, 44100.0f);
  Sample().DoCommand(kTransportCmd_Stop, nullptr);
  std::filesystem::remove(path);
  EXPECT_TRUE(mDoc->ObeyCommand(2001, nullptr));
  mDoc.reset();
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing wrote the deleted file again";
}

}  // namespace
