// The sample's edits, trims and saves: the permission and the announcements around an edit, the markers,
// regions and selection after it, a failed edit's alert, the trims as a table, and what a save does
// around the file's own save, the real saves reopened and failing, and the disk file left as it was by
// every edit and write until a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/CPhDirectFile.h"
#include "AudioFiles/EditOpCodes.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Errors/ResultCodes.h"
#include "SampleTestSupport.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/CFTestSupport.h"
#include "Support/CaseName.h"
#include "Support/PascalString.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Hears the sample's edit messages and refuses 199 with its refusal.
class EditReceiver : public CReceiver {
public:
  // Every message is logged in the order it arrives, so a test can compare the whole sequence of
  // an edit and not just the presence of one message.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    heard.push_back(inMessage);
    // ioParam is read as a SampleEditMsg for these two messages only; for the others its type
    // isn't assumed and just the message number is kept.
    if (inMessage == kSampleMsg_AskPermissionToEdit || inMessage == kSampleMsg_WillEdit)
      commands.push_back(static_cast<CAudioSample::SampleEditMsg*>(ioParam)->command);
    // Only the permission question can be refused. The other messages are answered with 0,
    // whatever refusal holds.
    return inMessage == kSampleMsg_AskPermissionToEdit ? refusal : 0;
  }
  // Kept apart from commands: heard has an entry for each message, commands only for the two that
  // carry an edit record, so equal indexes needn't belong together.
  std::vector<SInt32> heard;
  std::vector<SInt32> commands;
  // 0 permits the edit; another value refuses it and is expected back as the result of the edit
  // command.
  SInt16 refusal = 0;
};

// Fixture for edits on one loaded sample: Marked prepares the sample and attaches the receiver,
// Edit sends the command, and Markers reads back where the markers ended up.
class SampleEdit : public SampleSandbox {
protected:
  // Loads a ramp file and places the given markers and at most one region. The region is added
  // only when its end lies past its start, so the default 0, 0 means none.
  CAudioSample& Marked(UInt32 inFrames, const std::vector<UInt32>& inMarkers, UInt32 inRegionStart = 0,
                       UInt32 inRegionEnd = 0) {
    CAudioSample& sample = Load(Wave("edit.wav", Ramps(inFrames)));
    for (UInt32 frame : inMarkers) {
      MarkerPositionParams marker{0, kChannelBoth, frame, nullptr, nullptr};
      EXPECT_EQ(sample.DoCommand(kCmdAddGenericMarker, &marker), 0);
    }
    if (inRegionEnd > inRegionStart) {
      AudioRegionParams region{0, inRegionStart, inRegionEnd, nullptr, nullptr};
      EXPECT_EQ(sample.DoCommand(kCmdAddRegion, &region), 0);
    }
    // The receiver joins after the setup and the GUI log is emptied, so what both hold later comes
    // from the test's own steps and not from placing markers or regions.
    sample.AddReceiver(&mEdits);
    mGUI.heard.clear();
    return sample;
  }
  // Marker indexes run from 1 to the count inclusive. The positions are sorted, so the expected
  // lists don't depend on the order in which the sample keeps its markers.
  static std::vector<UInt32> Markers(CAudioSample& inSample) {
    std::vector<UInt32> at;
    for (UInt32 i = 1; i <= inSample.GetNumOfGenericMarkers(); ++i)
      at.push_back(inSample.GetGenericMarkerAtIndex(SInt32(i))->GetPosition());
    std::sort(at.begin(), at.end());
    return at;
  }
  // Goes through DoCommand, the way that asks for permission first. Sample() is the one Marked
  // loaded, so Marked has to be called before.
  SInt16 Edit(SInt32 inOpCode, CEditParameters* inPrms) {
    CAudioSample::EditCmdStruct edit{inOpCode, inPrms};
    return Sample().DoCommand(kSampleCmd_Edit, &edit);
  }
  EditReceiver mEdits;
};

TEST_F(SampleEdit, ARefusedEditLeavesTheFileAndAnnouncesNothing) {
  CAudioSample& sample = Marked(1000, {500});
  // 1 is an arbitrary refusal: the same value must come out of Edit below, which shows that the
  // receiver's answer is passed on and not replaced by a code of the sample.
  mEdits.refusal = 1;
  CEditParameters cut;
  CAudioSelection range(kChannelBoth, 100, 200);
  cut.mAudioSelection = &range;
  EXPECT_EQ(Edit(kOpCodeClear, &cut), 1);
  EXPECT_EQ(sample.GetNumOfFrames(), 1000u);
  EXPECT_EQ(mEdits.heard, (std::vector<SInt32>{kSampleMsg_AskPermissionToEdit}));
  // The message carries the sample command, kSampleCmd_Edit, and not the opcode of the edit.
  EXPECT_EQ(mEdits.commands, (std::vector<SInt32>{kSampleCmd_Edit}));
  EXPECT_EQ(Markers(sample), (std::vector<UInt32>{500}));
}

// Clearing 100 to 200 takes out 100 frames. The marker at 50 stays, 150 falls inside and goes, 300
// becomes 200, and the region 250 to 400 becomes 150 to 300.
TEST_F(SampleEdit, AnEditMovesMarkersRegionsAndTheSelectionAndSaysItIsDone) {
  CAudioSample& sample = Marked(1000, {50, 150, 300}, 250, 400);
  CAudioSelection selected(kChannelBoth, 100, 200);
  PlayerSelectionParams select{&selected, 0};
  ASSERT_EQ(sample.DoCommand(kPlayerCmd_SetSelection, &select), 0);
  // Emptied again after the selection was set, so that the counts below cover the edit alone.
  mGUI.heard.clear();
  CEditParameters clear;
  CAudioSelection range(kChannelBoth, 100, 200);
  clear.mAudioSelection = &range;
  // The new marker travels in the edit's own record. Frame 20 lies before the cleared range, so
  // its position is the same counted before or after the cut.
  clear.AddNewMarkerData(kChannelBoth, 20, nullptr);
  ASSERT_EQ(Edit(kOpCodeClear, &clear), 0);
  EXPECT_EQ(sample.GetNumOfFrames(), 900u);
  // The order matters here: permission first, then the notice that the edit will happen, and done
  // only at the end.
  EXPECT_EQ(mEdits.heard, (std::vector<SInt32>{kSampleMsg_AskPermissionToEdit, kSampleMsg_WillEdit, kSampleMsg_EditDone}));
  EXPECT_EQ(Markers(sample), (std::vector<UInt32>{20, 50, 200})) << "150 went with the frames; the new one came";
  EXPECT_EQ(sample.GetAudioRegionAtIndex(1)->GetRegionStart(), 150u);
  EXPECT_EQ(sample.GetAudioRegionAtIndex(1)->GetRegionEnd(), 300u);
  // The selected frames are gone, so the selection shrinks to an empty one at the frame where the
  // cut was made.
  EXPECT_EQ(sample.GetAudioSelectionStart(), 100u);
  EXPECT_EQ(sample.GetAudioSelectionEnd(), 100u);
  // The new length is announced exactly once, while the cycle mode may be updated more than once.
  EXPECT_EQ(mGUI.Count(kPlayerMsg_NumOfFrames), 1u);
  EXPECT_GE(mGUI.Count(kTransportCmd_UpdateCycleMode), 1u);
  EXPECT_TRUE(sample.IsUndoRedoEnabled());
  // The sample must not stay locked after the edit; the tests of failing edits check the same on
  // their paths.
  EXPECT_FALSE(sample.IsLocked());
}

TEST_F(SampleEdit, AFailedEditIsShownAndTheGUIsStillHearOfTheSamples) {
  CAudioSample& sample = Marked(1000, {});
  // A paste without material and without a clip.
  CEPrmsPaste paste;
  CAudioSelection at(kChannelBoth, 10, 10);
  paste.mAudioSelection = &at;
  // The log may already hold alerts, so the test compares with its size before the edit and not
  // with a fixed number.
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  // The code is narrowed to SInt16 because that is the width in which DoCommand answers.
  EXPECT_EQ(Edit(kOpCodePaste, &paste), SInt16(err_NilPointer));
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_NE(TBTest::AlertLog().back().message.find("The edit of the audio file could not be completed."),
            std::string::npos);
  EXPECT_EQ(mGUI.Count(kPlayerMsg_OverviewChanged), 1u) << "117: the length did not change";
  EXPECT_GE(mGUI.Count(kTransportCmd_UpdateCycleMode), 1u);
  // std::count looks at the done message only; the messages before the edit are left open by this
  // test.
  EXPECT_EQ(std::count(mEdits.heard.begin(), mEdits.heard.end(), kSampleMsg_EditDone), 0);
  EXPECT_EQ(sample.GetNumOfFrames(), 1000u);
  EXPECT_FALSE(sample.IsLocked());
}

// An engine whose loop has nothing to repeat (2399): the frame drops the edit and says so.
class NothingToRepeat : public CAudioFileProcessor {
public:
  // Reports zero frames and answers kResultUnchanged, the result that the sample has to treat as a
  // dropped edit and not as an ordinary failure.
  SInt16 DoXFadeLoop(CAudioFile*, CAudioFile*, CEditParameters*, UInt32* outFrames, UInt8) override {
    *outFrames = 0;
    return kResultUnchanged;
  }
};

// The code from the processor must reach the caller as it is, with an alert text of its own in
// place of the general one for failed edits.
TEST_F(SampleEdit, ALoopWithNothingToRepeatIsDroppedAndSaysSo) {
  // The maker is replaced before the sample is loaded and edited, and the previous one is kept
  // because the setting outlasts this test's locals.
  const AudioFileProcessorMaker previous =
      SetAudioFileProcessorMaker([]() -> CAudioFileProcessor* { return new NothingToRepeat; });
  CAudioSample& sample = Marked(1000, {});
  CEPrmsFaderEffx loop;
  CAudioSelection range(kChannelBoth, 100, 600);
  loop.mAudioSelection = &range;
  // The opcode covers several processes and this code picks the one to run; here it has to lead to
  // DoXFadeLoop, the one method NothingToRepeat overrides.
  loop.mProcessCode = CEPrmsProcessEffx::kProcessXFadeLoop;
  loop.mNumOfCycles = 0;
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  EXPECT_EQ(Edit(kOpCodeProcessEffxByMode, &loop), kResultUnchanged);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_NE(TBTest::AlertLog().back().message.find("The loop has nothing to repeat"), std::string::npos);
  // Exactly one alert with the special text isn't enough: it must not contain the general wording
  // as well.
  EXPECT_EQ(TBTest::AlertLog().back().message.find("could not be completed"), std::string::npos);
  EXPECT_EQ(sample.GetNumOfFrames(), 1000u);
  EXPECT_EQ(std::count(mEdits.heard.begin(), mEdits.heard.end(), kSampleMsg_EditDone), 0);
  EXPECT_FALSE(sample.IsLocked());
  // range is declared after loop and is destroyed before it, so the pointer is cleared while both
  // still exist.
  loop.mAudioSelection = nullptr;
  SetAudioFileProcessorMaker(previous);
}

// ---- Trims ----

struct TrimRow {
  const char* name;
  // Used twice: as the selection made beforehand, if there is one, and as the range the trim
  // keeps. The end is exclusive, so the trimmed file has end - start frames.
  UInt32 start, end;
  bool selected;  // a selection is set before the trim
  // Positions before the trim count from the start of the old file, those after it from the start
  // of the kept part. Both lists are ascending, as Markers returns them.
  std::vector<UInt32> markersBefore, markersAfter;
  // Expected end of the selection after the trim; its start is expected at 0 in each row.
  UInt32 selectionEnd;
};
// GoogleTest finds this by argument lookup and prints the row's name in failure messages; without
// it a struct is shown as raw bytes.
void PrintTo(const TrimRow& inRow, std::ostream* os) { *os << inRow.name; }


class SampleTrim : public SampleEdit, public ::testing::WithParamInterface<TrimRow> {};

// Calls DoEdit directly and not the edit command, so it checks the work of the trim and not the
// question for permission.
TEST_P(SampleTrim, KeepsTheSelectionAndItsMarkers) {
  const TrimRow& row = GetParam();
  CAudioSample& sample = Marked(1000, row.markersBefore);
  if (row.selected) {
    CAudioSelection selected(kChannelBoth, row.start, row.end);
    PlayerSelectionParams select{&selected, 0};
    ASSERT_EQ(sample.DoCommand(kPlayerCmd_SetSelection, &select), 0);
  }
  mGUI.heard.clear();
  CEditParameters trim;
  // The range names just the first channel, yet the selection afterwards is expected on both, so
  // its channel must not simply be taken from the edit's range.
  CAudioSelection kept(kChannelFirst, row.start, row.end);
  trim.mAudioSelection = &kept;
  ASSERT_EQ(sample.DoEdit(kOpCodeTrim, &trim), 0);
  EXPECT_EQ(sample.GetNumOfFrames(), row.end - row.start);
  EXPECT_EQ(Markers(sample), row.markersAfter);
  EXPECT_EQ(sample.GetAudioSelectionStart(), 0u);
  EXPECT_EQ(sample.GetAudioSelectionEnd(), row.selectionEnd);
  EXPECT_EQ(sample.GetAudioSelectionChannel(), kChannelBoth);
  // The play position goes back to the start, since a position from the longer file could lie
  // beyond the new end.
  EXPECT_EQ(sample.GetCurrentRelativePosition(), 0u);
  EXPECT_EQ(mGUI.Count(kPlayerMsg_NumOfFrames), 1u);
  EXPECT_GE(mGUI.Count(kTransportCmd_UpdateCycleMode), 1u);
}

// For the range 200 to 600, marker 100 lies before it and goes, 250 becomes 50, 600 sits on the
// end and stays as 400, and 700 goes. In the second row 1000 becomes 600 in the same way, at the
// end of the file. In the third nothing shifts, and 301 goes as it lies past 300.
const TrimRow kTrimRows[] = {
    {"frames after the kept part take their markers along", 200, 600, true, {100, 250, 600, 700}, {50, 400}, 400},
    {"a kept part that reaches the end removes no markers by range", 400, 1000, true, {100, 500, 1000}, {100, 600}, 600},
    {"without a selection the new one is empty", 0, 300, false, {10, 299, 301}, {10, 299}, 0},
};

// GoogleTest needs unique test names of letters, digits and underscores, so CaseName converts the
// row's text and a new row needs a name that stays distinct after that.
INSTANTIATE_TEST_SUITE_P(Rows, SampleTrim, ::testing::ValuesIn(kTrimRows),
                         [](const auto& inInfo) { return CaseName(inInfo.param.name); });

// ---- Saves ----

struct PrmsReleaser {
  // The record is given back through Release and not deleted, so unique_ptr needs this deleter; it
  // isn't called for a null pointer.
  void operator()(CAudioFilePrms* inPrms) const { inPrms->Release(nullptr); }
};

// A direct physical file whose saves answer a chosen code and keep the chunk they were given.
class SavingFile : public CPhDirectFile {
public:
  // Each save ends in Keep and writes nothing, so the test sees what the sample hands over without
  // a file being produced.
  SInt16 DoSave(CAppSpecificChunk* inChunk) override { return Keep(inChunk); }
  SInt16 DoSaveAs(CFURLRef, CAudioFilePrms*, CAppSpecificChunk* inChunk) override { return Keep(inChunk); }
  SInt16 DoSaveACopyAs(CFURLRef, CAudioFilePrms*, UInt8, CAppSpecificChunk* inChunk) override { return Keep(inChunk); }
  SInt16 DoSaveAudioSelectionAs(CFURLRef, CAudioFilePrms* inPrms, CAudioSelection*, UInt8 inMix,
                                CAppSpecificChunk* inChunk) override {
    mix = inMix;
    // 0 stands for a missing parameter record, which can't be confused with a real channel count.
    channels = inPrms != nullptr ? inPrms->GetNumOfChannels() : 0;
    return Keep(inChunk);
  }
  SInt16 Keep(CAppSpecificChunk* inChunk) {
    // -1 means that no chunk was given at all, as against 0 for a chunk without markers or
    // regions.
    markers = inChunk != nullptr ? inChunk->GetMarkersCount() : -1;
    regions = inChunk != nullptr ? inChunk->GetRegionsCount() : -1;
    ++saves;
    return answer;
  }
  SInt16 answer = 0;
  SInt32 markers = -1, regions = -1;
  int saves = 0;
  UInt8 mix = 0;
  UInt16 channels = 0;
};

struct SaveRow {
  const char* name;
  SInt32 command;
  SInt16 answer;
  // Whether the markers and regions count as saved afterwards. It is false for a successful copy
  // too, since the open file itself didn't receive them.
  bool cleanAfter;
};
void PrintTo(const SaveRow& inRow, std::ostream* os) { *os << inRow.name; }


class SampleSave : public SampleSandbox, public ::testing::WithParamInterface<SaveRow> {};

TEST_P(SampleSave, CarriesTheMarkersAndRegionsAndCleansOnlyASaveIntoTheFileOrAs) {
  const SaveRow& row = GetParam();
  const std::string path = Wave("save.wav", Ramps(500));
  // The test holds its own references to the file and the handle and gives them back at the end,
  // after the sample is gone.
  auto* file = new SavingFile;
  FSRef ref = RefOf(path);
  SInt16 permission = fsRdPerm;
  ASSERT_EQ(file->Prepare(&ref, 0, &permission, false, nullptr), 0);
  ASSERT_EQ(file->Initialize(0, 0, nullptr, 0), 0);
  auto* handle = new CAudioFileHD;
  // The handle is built on the physical file, which therefore has to be prepared and initialized
  // first.
  ASSERT_EQ(handle->Initialize(file, CAudioFile::kSyncReading), 0);
  file->answer = row.answer;
  {
    // The inner scope destroys the sample before the handle and the file are released below.
    CAudioSample sample;
    sample.SetAudioFile(handle);
    // The qualified name calls the player's Initialize itself, without virtual dispatch to an
    // override.
    ASSERT_EQ(sample.CAudioFilePlayer::Initialize(0, 8192, 0), 0);
    MarkerPositionParams marker{0, kChannelBoth, 40, nullptr, nullptr};
    ASSERT_EQ(sample.DoCommand(kCmdAddGenericMarker, &marker), 0);
    AudioRegionParams region{0, 10, 90, nullptr, nullptr};
    ASSERT_EQ(sample.DoCommand(kCmdAddRegion, &region), 0);
    // Checked before the save, because a sample that was never dirty would pass the clean rows
    // without any save having cleaned it.
    ASSERT_TRUE(sample.IsMarkerManagerDirty());
    // Only a name to pass along: SavingFile's overrides don't open it. The URL comes from a Create
    // function, so the test has to release it.
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp/elsewhere.wav"), kCFURLPOSIXPathStyle, false);
    const std::unique_ptr<CAudioFilePrms, PrmsReleaser> prms(handle->GetAudioFilePrms());
    CAudioSample::SaveAsCmdStruct as{url, prms.get()};
    CAudioSample::SaveCopyCmdStruct copy{url};
    CAudioSelection part(kChannelFirst, 0, 100);  // of a stereo file
    // No parameter record is given here, and yet the file must be told one channel, so the sample
    // has to supply a record of its own.
    CAudioSample::SaveSelectionCmdStruct selection{url, nullptr, &part, 3};
    // Indexed by the distance of the command from kSampleCmd_SaveAs, so the entries have to follow
    // the order of the command codes. The null entry is the plain save, which takes no parameters.
    void* params[] = {&as, &copy, nullptr, &selection};
    // The file's answer must come back unchanged, both the 0 and the error.
    EXPECT_EQ(sample.DoCommand(row.command, params[row.command - kSampleCmd_SaveAs]), row.answer);
    CFRelease(url);
    EXPECT_EQ(file->saves, 1);
    EXPECT_EQ(file->markers, 1);
    EXPECT_EQ(file->regions, 1);
    // True only if both managers are clean, so a row expecting false is met as soon as one of them
    // is still dirty.
    EXPECT_EQ(!sample.IsMarkerManagerDirty() && !sample.IsRegionManagerDirty(), row.cleanAfter);
    if (row.command == kSampleCmd_SaveAudioSelectionAs) {
      // Mode 3 on one channel of a stereo file: a mono file of that channel, not mixed.
      EXPECT_EQ(file->channels, 1);
      EXPECT_EQ(file->mix, 0);
    }
    // The file is detached while the sample still exists, because the test itself releases the
    // handle afterwards.
    sample.SetAudioFile(nullptr);
  }
  handle->Release(nullptr);
  file->Release(nullptr);
}

// The commands alone don't decide: the same save and save as appear with 0 and with an error, and
// only the successful ones may clean the sample.
const SaveRow kSaveRows[] = {
    {"a save into the file", kSampleCmd_Save, 0, true},
    {"a save as", kSampleCmd_SaveAs, 0, true},
    {"a copy saved elsewhere", kSampleCmd_SaveACopyAs, 0, false},
    {"a selection saved elsewhere", kSampleCmd_SaveAudioSelectionAs, 0, false},
    {"a save that fails", kSampleCmd_Save, kResultNotImplemented, false},
    {"a save as that fails", kSampleCmd_SaveAs, kResultNotImplemented, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, SampleSave, ::testing::ValuesIn(kSaveRows),
                         [](const auto& inInfo) { return CaseName(inInfo.param.name); });

// The real saves: what a sample saves, in place or as another file, a sample opened on that file shows;
// a save that fails leaves every disk file as it was and the markers and regions still to be saved.
struct RoundTripRow {
  const char* name;
  bool saveAs;
  // Writes are made to fail with ENOSPC during the save.
  bool fails;
};
void PrintTo(const RoundTripRow& inRow, std::ostream* os) { *os << inRow.name; }

class SampleSaveRoundTrip : public SampleSandbox, public ::testing::WithParamInterface<RoundTripRow> {
protected:
  // These names are Pascal strings: the first byte holds the length and the characters follow
  // without a terminator. For "Verse" the byte is 5 and the text starts at inName + 1. A missing
  // name gives an empty text.
  static std::string Text(const unsigned char* inName) {
    return inName != nullptr ? std::string(reinterpret_cast<const char*>(inName + 1), inName[0]) : std::string();
  }
  // The generic markers (frame, channel, name) and regions (start, end, name) of the sample, in order.
  static std::vector<std::string> Shown(CAudioSample& inSample) {
    // Each item becomes one line of text, such as "region 10-90 Chorus", so two samples can be
    // compared as lists and a failure shows the differing entries in readable form.
    std::vector<std::string> shown;
    for (UInt32 i = 1; i <= inSample.GetNumOfGenericMarkers(); ++i) {
      const CAudioMarker* marker = inSample.GetGenericMarkerAtIndex(SInt32(i));
      shown.push_back("marker " + std::to_string(marker->GetPosition()) + " " +
                      std::to_string(marker->GetChannelCode()) + " " + Text(marker->GetMarkerName()));
    }
    for (UInt32 i = 1; i <= inSample.GetNumOfRegions(); ++i) {
      const CAudioRegion* region = inSample.GetAudioRegionAtIndex(SInt32(i));
      shown.push_back("region " + std::to_string(region->GetRegionStart()) + "-" +
                      std::to_string(region->GetRegionEnd()) + " " + Text(region->GetRegionName()));
    }
    return shown;
  }
};

TEST_P(SampleSaveRoundTrip, ASampleOpenedOnTheSavedFileShowsTheSameMarkersAndRegions) {
  const RoundTripRow& row = GetParam();
  const std::string path = Wave("take.wav", Ramps(600));
  // A shorter file with one channel already stands at the target, so the save as has to replace
  // its contents, and the 600 frames checked at the end can't be those of the old file.
  const std::string other = Wave("other.wav", {Ramps(50)[0]});
  // Read before the sample opens the file, so a change made by opening or marking it would be
  // noticed too.
  const std::string pathBefore = SandboxHome::ReadFile(path), otherBefore = SandboxHome::ReadFile(other);
  CAudioSample& sample = Load(path);
  const PascalString verse("Verse"), chorus("Chorus");
  // A WAVE file's cue points are markers of both channels.
  MarkerPositionParams markers[] = {{0, kChannelBoth, 40, verse, nullptr}, {0, kChannelBoth, 300, nullptr, nullptr},
                                    {0, kChannelBoth, 599, chorus, nullptr}};
  // 599 is the last frame of the 600, the edge of the valid positions. The entry at 300 has no
  // name, so a marker without one must survive the save as well.
  for (MarkerPositionParams& marker : markers) ASSERT_EQ(sample.DoCommand(kCmdAddGenericMarker, &marker), 0);
  AudioRegionParams regions[] = {{0, 10, 90, chorus, nullptr}, {0, 200, 580, nullptr, nullptr}};
  for (AudioRegionParams& region : regions) ASSERT_EQ(sample.DoCommand(kCmdAddRegion, &region), 0);
  // A copy of the texts, so the comparison after reopening doesn't need the first sample any more.
  const std::vector<std::string> before = Shown(sample);
  ASSERT_EQ(before.size(), 5u);

  const cftest::Owned<CFURLRef> url = cftest::Own(CFURLCreateFromFileSystemRepresentation(
      nullptr, reinterpret_cast<const UInt8*>(other.c_str()), CFIndex(other.size()), false));
  // The save as receives the parameters of the open file, so the new file is asked for in the same
  // form.
  const std::unique_ptr<CAudioFilePrms, PrmsReleaser> prms(sample.GetAudioFile()->GetAudioFilePrms());
  ASSERT_TRUE(prms);
  CAudioSample::SaveAsCmdStruct as{url.get(), prms.get()};
  // The fault is set only after loading and marking, so that the save is what meets it.
  if (row.fails) {
    FilesTesting::Fault fault;
    fault.op = FilesTesting::Op::Write;
    fault.error = ENOSPC;
    FilesTesting::InjectFault(fault);
  }
  const SInt16 answer = row.saveAs ? sample.DoCommand(kSampleCmd_SaveAs, &as) : sample.DoCommand(kSampleCmd_Save, nullptr);
  // Cleared directly after the save and before any check, so the fault can't disturb what follows.
  FilesTesting::ClearFaults();

  if (row.fails) {
    EXPECT_NE(answer, 0);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the bytes of whole files when they
    // differ.
    EXPECT_TRUE(SandboxHome::ReadFile(path) == pathBefore);
    EXPECT_TRUE(SandboxHome::ReadFile(other) == otherBefore);
    EXPECT_TRUE(sample.IsMarkerManagerDirty());
    EXPECT_TRUE(sample.IsRegionManagerDirty());
    // The failure must not cost the user anything in memory either: the markers and regions are
    // still shown and still marked as unsaved.
    EXPECT_EQ(Shown(sample), before);
    return;
  }
  ASSERT_EQ(answer, 0);
  EXPECT_FALSE(sample.IsMarkerManagerDirty());
  EXPECT_FALSE(sample.IsRegionManagerDirty());
  if (row.saveAs) {
    // A save as writes to the other file only; the one the sample was opened from keeps its bytes.
    EXPECT_TRUE(SandboxHome::ReadFile(path) == pathBefore);
  }
  CAudioSample& reopened = Load(row.saveAs ? other : path);
  EXPECT_EQ(Shown(reopened), before);
  // Reading markers and regions from a file must not count as changing them.
  EXPECT_FALSE(reopened.IsMarkerManagerDirty());
  EXPECT_FALSE(reopened.IsRegionManagerDirty());
  EXPECT_EQ(reopened.GetNumOfFrames(), 600u);
}

const RoundTripRow kRoundTripRows[] = {
    {"a save into the file", false, false},
    {"a save as over another file", true, false},
    {"a save into the file on a full disk", false, true},
    {"a save as on a full disk", true, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, SampleSaveRoundTrip, ::testing::ValuesIn(kRoundTripRows),
                         [](const auto& inInfo) { return CaseName(inInfo.param.name); });

// ---- The disk file until a save ----

// What an open file's edits and writers may reach: other files' handles on material, and the sample's own.
struct UnsavedSources {
  // The fixture opens these handles and releases them in TearDown; a row only borrows them.
  CAudioFile* material = nullptr;  // 300 frames of stereo
  CAudioFile* left = nullptr;      // 800 frames of mono
  CAudioFile* right = nullptr;
};

// One way of changing the frames of a file that the editor holds open, or of writing into it as a take
// or a processing pass writes: the edit changes what the sample reads (its frames), a write is refused.
struct UnsavedRow {
  const char* name;
  // Performs the change and returns its answer, 0 for success.
  std::function<SInt16(CAudioSample&, UnsavedSources&)> act;
  bool refused;  // a write into the file itself: refused, the frames as they were
};
void PrintTo(const UnsavedRow& inRow, std::ostream* os) { *os << inRow.name; }

SInt16 EditSample(CAudioSample& ioSample, SInt32 inOpCode, CEditParameters* inPrms, UInt32 inStart, UInt32 inEnd) {
  // The range lives only during this call while the record belongs to the caller, so the pointer
  // is taken out again before returning.
  CAudioSelection range(kChannelBoth, inStart, inEnd);
  inPrms->mAudioSelection = &range;
  CAudioSample::EditCmdStruct edit{inOpCode, inPrms};
  const SInt16 answer = ioSample.DoCommand(kSampleCmd_Edit, &edit);
  inPrms->mAudioSelection = nullptr;
  return answer;
}

// A row's edit of the opcode over the frames, of a record without parameters of its own.
std::function<SInt16(CAudioSample&, UnsavedSources&)> PlainEdit(SInt32 inOpCode, UInt32 inStart, UInt32 inEnd) {
  // The opcode and the range are captured by value, because the function is kept in the table of
  // rows long after PlainEdit has returned.
  return [=](CAudioSample& ioSample, UnsavedSources&) {
    CEditParameters prms;
    return EditSample(ioSample, inOpCode, &prms, inStart, inEnd);
  };
}

class SampleUnsaved : public SampleSandbox, public ::testing::WithParamInterface<UnsavedRow> {
protected:
  // Opens a further handle and remembers it for TearDown. A failed opening is reported by EXPECT,
  // as ASSERT can't be used in a function that returns a value; the test then checks for null.
  CAudioFile* Handle(const std::string& inPath) {
    FSRef ref = RefOf(inPath);
    CAudioFile* file = nullptr;
    EXPECT_EQ(CAudioFileFactory::GetAudioFileFactory()->GetAudioFileFromFile(&file, &ref, 0, CAudioFile::kSyncReading,
                                                                              0, 0, 0, nullptr),
              0);
    if (file != nullptr) mHandles.push_back(file);
    return file;
  }
  // The handles are released before the base class takes its own part down.
  void TearDown() override {
    for (CAudioFile* file : mHandles) file->Release(nullptr);
    SampleSandbox::TearDown();
  }
  // Every file of the folder and its bytes.
  static std::map<std::string, std::string> Folder(const std::string& inFolder) {
    // The order of a directory listing isn't defined, so the map sorts by name. Comparing two maps
    // also reveals a file that was added or removed beside the document.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
      files[entry.path().filename()] = SandboxHome::ReadFile(entry.path().string());
    return files;
  }
  // The frames the sample reads, channel after channel.
  static std::vector<float> Frames(CAudioFile* inFile) {
    // Reads two channels from frame 0 in one go and appends the right to the left, so 800 frames
    // give 1600 values.
    const UInt32 count = inFile->GetNumOfFrames();
    std::vector<float> left(count), right(count);
    float* pair[] = {left.data(), right.data()};
    UInt32 read = 0;
    EXPECT_EQ(inFile->ReadSync(pair, 2, count, &read, 0, 0, 1), 0);
    EXPECT_EQ(read, count);
    left.insert(left.end(), right.begin(), right.end());
    return left;
  }
  std::vector<CAudioFile*> mHandles;
};

TEST_P(SampleUnsaved, ClosedWithoutASaveTheFileIsAsItWasByteForByte) {
  const UnsavedRow& row = GetParam();
  // The document gets a folder of its own, so the material and other files the test writes
  // elsewhere don't enter the comparison.
  const std::string folder = Path("documents");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/take.wav";
  WriteWAVE16(path, Ramps(800));
  UnsavedSources sources;
  sources.material = Handle(Wave("material.wav", {Sine(300, 441.0, 44100), Sine(300, 882.0, 44100)}));
  sources.left = Handle(Wave("left.wav", {Sine(800, 441.0, 44100)}));
  sources.right = Handle(Wave("right.wav", {Sine(800, 1323.0, 44100)}));
  ASSERT_TRUE(sources.material != nullptr && sources.left != nullptr && sources.right != nullptr);
  const std::map<std::string, std::string> before = Folder(folder);

  CAudioSample& sample = Load(path);
  ASSERT_NE(sample.GetAudioFile(), nullptr);
  // Needed for the refused rows to mean something: the write is turned down although the sample
  // can be edited.
  ASSERT_TRUE(sample.IsEditable());
  const std::vector<float> frames = Frames(sample.GetAudioFile());
  const SInt16 answer = row.act(sample, sources);
  if (row.refused) {
    EXPECT_NE(answer, 0);
    // Both halves count: the write must answer an error and must also leave what the sample reads
    // as it was.
    EXPECT_EQ(Frames(sample.GetAudioFile()), frames);
  } else {
    EXPECT_EQ(answer, 0);
    EXPECT_NE(Frames(sample.GetAudioFile()), frames) << "the edit changed what the sample reads";
  }
  // Compared once while the sample is open and once after it is gone, as a change could also be
  // written on closing.
  EXPECT_TRUE(Folder(folder) == before) << "while the file is open";
  // The sample is taken off the audio manager before it is dropped. The reference sample must not
  // be used after the reset.
  mSample->SetAudioManager(nullptr, 0);
  mSample.reset();
  EXPECT_TRUE(Folder(folder) == before) << "closed without a save";
}

const UnsavedRow kUnsavedRows[] = {
    {"a clear", PlainEdit(kOpCodeClear, 100, 300), false},
    {"a paste of other material",
     [](CAudioSample& s, UnsavedSources& inSources) {
       CEPrmsPaste paste;
       paste.mSource = inSources.material->GetPhysicalFile();
       // The selection passed below is empty, 500 to 500, so the paste inserts at that frame
       // without covering any.
       paste.mPastePosition = 500;
       return EditSample(s, kOpCodePaste, &paste, 500, 500);
     },
     false},
    {"a replace by other material",
     [](CAudioSample& s, UnsavedSources& inSources) {
       CEPrmsReplace replace;
       replace.mSource = inSources.material->GetPhysicalFile();
       // The 300 frames of material meet a range of 400, so source and target differ in length.
       return EditSample(s, kOpCodeReplace, &replace, 0, 400);
     },
     false},
    {"a gain over a selection",
     [](CAudioSample& s, UnsavedSources&) {
       CEPrmsGain gain;
       gain.mGain = 0.5;
       return EditSample(s, kOpCodeGain, &gain, 0, 800);
     },
     false},
    {"a reverse", PlainEdit(kOpCodeReverse, 200, 700), false},
    {"a silence", PlainEdit(kOpCodeSilence, 10, 790), false},
    {"a join of a left and a right file asked to write directly",
     [](CAudioSample& s, UnsavedSources& inSources) {
       CEPrmsLRToStereo join;
       join.mLeftFile = inSources.left;
       join.mRightFile = inSources.right;
       // Even with direct writing asked for, the join has to succeed without touching the disk
       // file, like the other edits.
       join.mLRWriteDirect = 1;
       return EditSample(s, kOpCodeLRToStereo, &join, 0, 800);
     },
     false},
    {"a take's streamed writes into the file",
     [](CAudioSample& s, UnsavedSources&) {
       std::vector<float> left(512, 0.25f), right(512, -0.25f);
       float* pair[] = {left.data(), right.data()};
       UInt32 written = 0;
       const SInt16 queued = s.GetAudioFile()->SaveOrigASync(pair, 2, 512, &written, 0);
       // Ended even if the queueing was refused, so the stream is always closed. The first error
       // is the one returned, and the row passes whichever of the two steps refuses.
       const SInt16 ended = s.GetAudioFile()->EndSaveOrigASync();
       return queued != 0 ? queued : ended;
     },
     true},
    {"a block written into the file at a frame",
     [](CAudioSample& s, UnsavedSources&) {
       std::vector<float> left(64, 0.5f), right(64, 0.5f);
       float* pair[] = {left.data(), right.data()};
       UInt32 written = 0;
       // The 64 frames fit well inside the 800 of the file, so the refusal isn't caused by a write
       // past the end.
       return s.GetAudioFile()->SaveOrigSync(pair, 2, 64, &written, 100, 0);
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Rows, SampleUnsaved, ::testing::ValuesIn(kUnsavedRows),
                         [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(SampleEdit, SamplerTransfersGoToTheirManagerAndNullParametersAnswerNothing) {
  CAudioSample& sample = Marked(100, {});
  // Serves only as an address that isn't null; the four commands get it first and then a null
  // pointer, which must be answered with 0.
  int dummy = 0;
  for (SInt32 command : {kSampleCmd_MidiSDSTx, kSampleCmd_MidiSDSRx, kSampleCmd_ScsiTx, kSampleCmd_MidiRolandTx}) {
    EXPECT_EQ(sample.DoCommand(command, &dummy), kResultNotImplemented) << command;
    EXPECT_EQ(sample.DoCommand(command, nullptr), 0) << command;
  }
  EXPECT_EQ(sample.GetNumOfFrames(), 100u);
  // A sample without a file: the direct call and the save answer errors of their own, while the
  // export of the region list answers 0.
  CAudioSample empty;
  EXPECT_EQ(empty.DoMidiSDSRx(reinterpret_cast<CMidiSDSRxTxPrms*>(&dummy)), SInt16(err_NilPointer));
  EXPECT_EQ(empty.DoCommand(kSampleCmd_ExportRegionList, nullptr), 0);
  // The region list is the file's to export: the sample writes no file of its own.
  EXPECT_EQ(sample.DoCommand(kSampleCmd_ExportRegionList, nullptr), 0);
  EXPECT_FALSE(SandboxHome::Exists("New CD"));
  EXPECT_EQ(empty.DoCommand(kSampleCmd_Save, nullptr), kResultMissingObject);
}

}  // namespace
}  // namespace tph::test
