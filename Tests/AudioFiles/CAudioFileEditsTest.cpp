// The handle's edits through DoEdit on a file opened for editing in place: the routing of each opcode
// (the one-channel rule of two-channel files), the selection afterwards, the samples read back, the
// clipboard reached, the low-space warning, the export's space check, the conversion of paste material,
// and what a failing operation leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/EditOpCodes.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Testing/FilesTesting.h"
#include "ProcessorTestSupport.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

using tph::audiofiles::kNilResult;

// A clipboard that notes what it was given and answers a chosen code.
class ClipboardLog : public CAudioClipFiller {
public:
  // Notes the call before it answers, so a copy that is made to fail is logged too. The range is
  // stored as a copy because DoEdit changes the selection object afterwards, and the tests want
  // the range as it was at the time of the copy.
  SInt16 FillClipboardWith(CAudioFile* inFile, CAudioSelection* inRange, CMarkerManager*) override {
    files.push_back(inFile);
    ranges.push_back(*inRange);
    return answer;
  }
  CPhysicalFile* GetClipPhysicalFile() override { return nullptr; }
  CMarkerManager* GetClipMarkers() override { return nullptr; }
  // The pointers are only noted; the log does not own the handles and must not release them.
  std::vector<CAudioFile*> files;
  std::vector<CAudioSelection> ranges;
  SInt16 answer = noErr;
};

// Puts a ClipboardLog in the place of the program's clipboard for the length of a test, so that
// cut and copy can be observed without a real clipboard file.
class AudioFileEditTest : public ProcessorSandbox {
protected:
  void SetUp() override {
    ProcessorSandbox::SetUp();
    // The call returns the filler that was set before, which TearDown needs to put back.
    mBefore = tph::SetAudioFileClipboard(&mClipboard);
  }
  void TearDown() override {
    // The log is a member of the fixture and goes away with it, so the global pointer has to be
    // set back here or the next edit would call a destroyed object.
    tph::SetAudioFileClipboard(mBefore);
    ProcessorSandbox::TearDown();
  }
  // A physical file of the channels to paste (a WAVE of the file's own layout), kept to the end.
  CPhysicalFile* Material(const std::string& inName, const Channels& inChannels) {
    return Source(inName, inChannels)->GetPhysicalFile();
  }

  ClipboardLog mClipboard;
  CAudioClipFiller* mBefore = nullptr;
};

// The samples expected after the edit of a row: each channel as a function of the frame.
using Expect = float (*)(const Channels& inFile, const Channels& inClip, UInt32 inChannel, UInt32 inFrame);

// Editing both channels changes the length of the file. Editing one channel must keep both equally
// long: the edited one is moved and filled with silence, or the other is lengthened. Trim and copy
// are not subject to that rule. Each row builds its own file, runs the opcode and compares the
// selection, the clipboard and each sample.
TEST_F(AudioFileEditTest, EachOpcodeEditsTheFileAndLeavesTheSelection) {
  struct Row {
    const char* name;
    SInt32 opcode;
    // 0 is the left channel, 1 the right and 2 both.
    UInt16 channel;
    UInt32 start, end;
    UInt32 clipFrames;  // 0: no material
    // Counts only for a paste into both channels. The one-channel paste row leaves it at 0 and
    // still inserts at 100, the start of its selection.
    UInt32 pastePosition;
    UInt32 frames;                     // the file's length afterwards
    UInt32 selectionStart, selectionEnd;
    size_t copies;                     // clipboard fills
    Expect expect;
  };
  // After a one-channel edit the selection reaches from its start to the end of the file, because
  // everything from there on has moved in one channel. After a clear or cut of both channels it is
  // empty at its start. After a paste or replace in both it covers the new material, as in
  // 500..1500.
  const Row rows[] = {
      {"clear of the right channel moves its rest up", kOpCodeClear, 1, 200, 300, 0, 0, 1000, 200, 1000, 0,
       [](const Channels& f, const Channels&, UInt32 c, UInt32 x) {
         // Frame 200 takes old frame 300, and frame 899 takes old frame 999. The last 100 frames
         // have nothing to take and become silence, so the channel keeps its 1000 frames.
         return c == 1 && x >= 200 ? (x + 100 < 1000 ? f[1][x + 100] : 0.0f) : f[c][x];
       }},
      {"cut of the left channel copies it first", kOpCodeCut, 0, 200, 300, 0, 0, 1000, 200, 1000, 1,
       [](const Channels& f, const Channels&, UInt32 c, UInt32 x) {
         return c == 0 && x >= 200 ? (x + 100 < 1000 ? f[0][x + 100] : 0.0f) : f[c][x];
       }},
      {"clear of both channels removes frames", kOpCodeClear, 2, 200, 300, 0, 0, 900, 200, 200, 0,
       [](const Channels& f, const Channels&, UInt32 c, UInt32 x) { return x >= 200 ? f[c][x + 100] : f[c][x]; }},
      {"cut of both channels", kOpCodeCut, 2, 200, 300, 0, 0, 900, 200, 200, 1,
       [](const Channels& f, const Channels&, UInt32 c, UInt32 x) { return x >= 200 ? f[c][x + 100] : f[c][x]; }},
      {"trim of one channel trims both", kOpCodeTrim, 1, 200, 300, 0, 0, 100, 200, 300, 0,
       [](const Channels& f, const Channels&, UInt32 c, UInt32 x) { return f[c][x + 200]; }},
      {"copy changes nothing", kOpCodeCopy, 1, 200, 300, 0, 0, 1000, 200, 300, 1,
       [](const Channels& f, const Channels&, UInt32 c, UInt32 x) { return f[c][x]; }},
      {"paste of 1000 frames at 500", kOpCodePaste, 2, 0, 0, 1000, 500, 2000, 500, 1500, 0,
       [](const Channels& f, const Channels& m, UInt32 c, UInt32 x) {
         // The old frames from 500 on come after the inserted 1000, so frame 1500 holds old frame
         // 500.
         return x < 500 ? f[c][x] : x < 1500 ? m[c][x - 500] : f[c][x - 1000];
       }},
      {"replace of [100, 300) by 50 frames", kOpCodeReplace, 2, 100, 300, 50, 0, 850, 100, 150, 0,
       [](const Channels& f, const Channels& m, UInt32 c, UInt32 x) {
         // 200 frames leave and 50 arrive, so the rest moves up by 150: frame 150 holds old frame
         // 300, and the length is 1000 - 200 + 50 = 850.
         return x < 100 ? f[c][x] : x < 150 ? m[c][x - 100] : f[c][x + 150];
       }},
      {"paste into one channel inserts at the selection's start", kOpCodePaste, 1, 100, 200, 10, 0, 1010, 100, 1010,
       0,
       [](const Channels& f, const Channels& m, UInt32 c, UInt32 x) {
         // The left channel is not pasted into, but the file grew by 10 frames, so its frames 1000
         // to 1009 are silence.
         if (c == 0) return x < 1000 ? f[0][x] : 0.0f;
         // Two-channel material going into one channel is mixed as the mean of its channels.
         // Behind it, frame 110 holds old frame 100.
         return x < 100 ? f[1][x] : x < 110 ? (m[0][x - 100] + m[1][x - 100]) / 2 : f[1][x - 10];
       }},
      {"replace in one channel", kOpCodeReplace, 0, 100, 200, 50, 0, 1000, 100, 1000, 0,
       [](const Channels& f, const Channels& m, UInt32 c, UInt32 x) {
         if (c == 1) return f[1][x];
         // 50 frames replace 100, so the rest moves up by 50: frame 150 takes old frame 200 and
         // frame 949 old frame 999. The last 50 frames are silence.
         return x < 100 ? f[0][x] : x < 150 ? (m[0][x - 100] + m[1][x - 100]) / 2 : x < 950 ? f[0][x + 50] : 0.0f;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The log lives as long as the test, not the row; without this the count of copies would
    // include earlier rows.
    mClipboard.ranges.clear();
    const Channels in = MakeChannels(2, 1000, Distinct);
    Edited edited = Editable(std::string(row.name) + ".wav", in);
    // Other values than the file's own, and different in the two channels, so that a sample taken
    // from the wrong source or channel is seen.
    const Channels clip = MakeChannels(2, row.clipFrames, [](UInt32 c, UInt32 f) { return SInt32(f * 3 + c * 900) - 5000; });
    CAudioSelection selection(row.channel, row.start, row.end);
    CEPrmsPaste prms;
    prms.mAudioSelection = &selection;
    prms.mPastePosition = row.pastePosition;
    if (row.clipFrames > 0) prms.mSource = Material(std::string(row.name) + " clip.wav", clip);

    ASSERT_EQ(edited.handle->DoEdit(row.opcode, &prms), noErr);
    // Repeats the rule the edit follows: a single channel of a stereo file is handled apart for
    // the opcodes that would otherwise leave channels of unequal length.
    const bool oneChannel = row.channel < 2 && row.opcode != kOpCodeTrim && row.opcode != kOpCodeCopy;
    // The flag must be set where positions in the whole file shift, and clear where only one
    // channel moved, since markers and the other channel then still belong together at their old
    // places.
    EXPECT_EQ(prms.mScalePositions != 0, !oneChannel);
    EXPECT_FALSE(edited.file->HasEditFile());
    EXPECT_EQ(selection.GetChannel(), row.channel);
    EXPECT_EQ(selection.GetStart(), row.selectionStart);
    EXPECT_EQ(selection.GetEnd(), row.selectionEnd);
    ASSERT_EQ(mClipboard.ranges.size(), row.copies);
    if (row.copies > 0) {
      // The copy has to carry the range from before the edit, although the selection was changed
      // by the time DoEdit returned.
      EXPECT_EQ(mClipboard.ranges[0], CAudioSelection(row.channel, row.start, row.end));
    }
    // An ASSERT, as the loop below indexes the read channels up to this length.
    ASSERT_EQ(edited.handle->GetNumOfFrames(), row.frames);
    const Channels out = ReadAll(edited.handle);
    for (UInt32 c = 0; c < 2; ++c)
      for (UInt32 x = 0; x < row.frames; ++x) ASSERT_FLOAT_EQ(out[c][x], row.expect(in, clip, c, x)) << c << " " << x;
  }
}

// A refusal or a failing copy has to come before the first change: no edit file remains, and
// length, samples and selection are as before. The clipboard's own code, 11242 or -108, is passed
// on unchanged. A cut must not remove what it could not copy.
TEST_F(AudioFileEditTest, RefusalsAndFailuresLeaveTheFileAsItWas) {
  struct Row {
    const char* name;
    SInt32 opcode;
    bool selection;
    SInt16 clipboardAnswer;
    SInt16 expected;
  };
  for (const Row& row : {Row{"opcode 26", 26, true, noErr, -1}, Row{"opcode 34", 34, true, noErr, -1},
                         Row{"opcode 0", 0, false, noErr, -1},
                         Row{"a processing the plain engine lacks", kOpCodeTStretchWPSOLA, true, noErr, -1},
                         Row{"a one-channel insert without selection", kOpCodeSingleChannelInsert, false, noErr, kNilResult},
                         Row{"a cut whose copy fails", kOpCodeCut, true, 11242, 11242},
                         Row{"a one-channel cut whose copy fails", kOpCodeCut, true, -108, -108},
                         Row{"a paste without material", kOpCodePaste, true, noErr, kNilResult}}) {
    SCOPED_TRACE(row.name);
    mClipboard.answer = row.clipboardAnswer;
    const Channels in = MakeChannels(2, 1000, Distinct);
    Edited edited = Editable(std::string(row.name) + ".wav", in);
    // The channel follows from the text of the row's name: a name with "one-channel" in it selects
    // the right channel, the others both. Rewording a name can therefore change what its row
    // tests.
    CAudioSelection selection(std::string(row.name).find("one-channel") != std::string::npos ? 1 : 2, 100, 200);
    CEPrmsPaste prms;
    if (row.selection) prms.mAudioSelection = &selection;
    EXPECT_EQ(edited.handle->DoEdit(row.opcode, &prms), row.expected);
    EXPECT_FALSE(edited.file->HasEditFile());
    EXPECT_EQ(edited.handle->GetNumOfFrames(), 1000u);
    EXPECT_EQ(ReadAll(edited.handle), in);
    EXPECT_EQ(selection.GetEnd(), 200u);
  }
  // The last row used the default answer already, but the checks below should not depend on the
  // order of the rows.
  mClipboard.answer = noErr;

  // no record; a handle on no file clears nothing and succeeds, and has no clipboard copy
  Edited edited = Editable("plain.wav", MakeChannels(2, 10, Distinct));
  EXPECT_EQ(edited.handle->DoEdit(kOpCodeClear, nullptr), kNilResult);
  // A handle that was not initialized has no physical file. Clearing on it is a success with
  // nothing to do, while copying, beginning and ending an edit report the missing object, and the
  // clipboard is not called.
  CAudioFileHD orphan;
  CAudioSelection selection(2, 1, 5);
  CEditParameters prms;
  prms.mAudioSelection = &selection;
  mClipboard.ranges.clear();
  EXPECT_EQ(orphan.DoEdit(kOpCodeClear, &prms), noErr);
  EXPECT_EQ(orphan.DoEdit(kOpCodeCopy, &prms), kNilResult);
  EXPECT_EQ(orphan.DoBeginEditing(), kNilResult);
  EXPECT_EQ(orphan.DoEndEditing(0, 0, 0, 0), kNilResult);
  EXPECT_TRUE(mClipboard.ranges.empty());
}

TEST_F(AudioFileEditTest, LowSpaceWarnsBeforeTheEditAndACancelEditsNothing) {
  const Channels in = MakeChannels(2, 1000, Distinct);
  // The folders have to be known before their volume can be asked for below.
  ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);
  Edited edited = Editable("low.wav", in);
  const SInt16 volume = CAudioFileFactory::GetTempFoldervRefNum();
  // The temporary and the overwrite folder must be on one volume here, as the free space is set
  // for that volume only.
  ASSERT_EQ(CAudioFileFactory::GetOvrwFoldervRefNum(), volume);
  // 10485760 is 10 * 1024 * 1024. With exactly that much free the warning still comes; one byte
  // more, set further down, and it does not.
  FilesTesting::SetFreeSpace(volume, 10485760, 1ull << 40);
  CAudioSelection selection(2, 100, 200);
  CEditParameters prms;
  prms.mAudioSelection = &selection;
  // Sets the button the next alert is answered with: 2 cancels the edit and 1 lets it go on. The
  // alert log shows that the question was asked in both cases.
  TBTest::Alert(2);
  EXPECT_EQ(edited.handle->DoEdit(kOpCodeClear, &prms), userCanceledErr);
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(edited.handle->GetNumOfFrames(), 1000u);
  TBTest::Alert(1);
  EXPECT_EQ(edited.handle->DoEdit(kOpCodeClear, &prms), noErr);
  EXPECT_EQ(TBTest::AlertLog().size(), 2u);
  EXPECT_EQ(edited.handle->GetNumOfFrames(), 900u);
  FilesTesting::SetFreeSpace(volume, 10485761, 1ull << 40);
  // The clear before has left an empty selection at 100, so this one has no frames to remove. What
  // counts is that the number of alerts stays at 2.
  EXPECT_EQ(edited.handle->DoEdit(kOpCodeClear, &prms), noErr);
  EXPECT_EQ(TBTest::AlertLog().size(), 2u);
}

TEST_F(AudioFileEditTest, AnExportNeedsTwoMegabytesBeyondItsSamples) {
  CAudioFile* source = Source("source.wav", MakeChannels(2, 1000, Distinct));
  CAudioFile* destination = Destination("destination.wav", 2);
  FSSpec spec{};
  ASSERT_EQ(destination->GetSpecifier(spec), noErr);
  // The space is checked where the samples will be written, so the volume is taken from the
  // destination and not from the source.
  const SInt16 volume = spec.vRefNum;
  // 4 million frames of two 32-bit channels: 32 MB of samples; 2 MB more are needed beyond them (past
  // the check, the selection beyond the source's end gives a short read)
  const UInt64 samples = 4000000ull * 2 * 4;
  const struct {
    // The samples need 32000000 bytes and the reserve is 2097152. Exactly the sum is still
    // refused, and one byte more passes, so the comparison asks for more than the sum. The short
    // read of the third row proves that the check was passed.
    UInt64 free;
    SInt16 expected;
  } rows[] = {{samples + 1048576, dskFulErr},
              {samples + 2097152, dskFulErr},
              {samples + 2097153, CAudioFileProcessor::kShortReadErr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.free);
    FilesTesting::SetFreeSpace(volume, row.free, 1ull << 40);
    CAudioSelection selection(2, 0, 4000000);
    CEPrmsExport prms;
    prms.mAudioSelection = &selection;
    prms.mDestination = destination;
    prms.mMixChannels = 1;
    prms.mWriteDirect = 1;
    EXPECT_EQ(source->DoEdit(kOpCodeExport, &prms), row.expected);
  }
  // Ample space and a selection within the source: the same export now runs through and has to
  // give equal samples.
  FilesTesting::SetFreeSpace(volume, 1ull << 30, 1ull << 40);
  CAudioSelection selection(2, 0, 1000);
  CEPrmsExport prms;
  prms.mAudioSelection = &selection;
  prms.mDestination = destination;
  prms.mWriteDirect = 1;
  ASSERT_EQ(source->DoEdit(kOpCodeExport, &prms), noErr);
  EXPECT_EQ(ReadAll(destination), ReadAll(source));
}

TEST_F(AudioFileEditTest, TwoFilesBecomeTheChannelsOfAStereoFileAndRecordsAreChecked) {
  const Channels left = MakeChannels(1, 300, Distinct);
  const Channels right = MakeChannels(1, 300, [](UInt32, UInt32 f) { return SInt32(f) - 150; });
  CAudioFile* leftFile = Source("left.wav", left);
  CAudioFile* rightFile = Source("right.wav", right);
  CAudioFile* stereo = Destination("stereo.wav", 2);
  CAudioSelection selection(2, 0, 300);
  CEPrmsLRToStereo prms;
  prms.mAudioSelection = &selection;
  prms.mLeftFile = leftFile;
  prms.mRightFile = rightFile;
  prms.mLRWriteDirect = 1;
  // Called on the handle of the stereo file, which is the destination, with the sources in the
  // record. Export works the other way round and is called on the source.
  ASSERT_EQ(stereo->DoEdit(kOpCodeLRToStereo, &prms), noErr);
  EXPECT_EQ(ReadAll(stereo), (Channels{left[0], right[0]}));

  // records of the wrong kind or without their files
  prms.mRightFile = nullptr;
  EXPECT_EQ(stereo->DoEdit(kOpCodeLRToStereo, &prms), kNilResult);
  // A record of the base class has none of the fields these opcodes need, such as mSource or
  // mDestination. The kind of the record must be checked before they are read, or memory past the
  // object would be taken for pointers.
  CEditParameters plain;
  plain.mAudioSelection = &selection;
  for (const SInt32 opcode : {kOpCodeLRToStereo, kOpCodeExport, kOpCodeProcessIntoNewFile, kOpCodeReplace,
                              kOpCodeSingleChannelReplace})
    EXPECT_EQ(stereo->DoEdit(opcode, &plain), kNilResult) << opcode;
}

TEST_F(AudioFileEditTest, MaterialOfAnotherLayoutIsConvertedOnceAndTheSameLayoutIsSplicedAsItIs) {
  const Channels in = MakeChannels(2, 1000, Distinct);
  Edited edited = Editable("target.wav", in);
  CPhysicalFile* same = Material("same.wav", MakeChannels(2, 40, Distinct));
  CPhysicalFile* ready = nullptr;
  ASSERT_EQ(edited.handle->PreparePhFileToPaste(same, &ready), noErr);
  // With equal layout no copy is made and the same object comes back. It still carries a reference
  // for the caller, so it is released just like a converted one and the caller need not tell the
  // cases apart.
  EXPECT_EQ(ready, same);
  ready->Release(nullptr);

  const Channels mono = MakeChannels(1, 40, Distinct);
  CPhysicalFile* other = Material("mono.wav", mono);
  ASSERT_EQ(edited.handle->PreparePhFileToPaste(other, &ready), noErr);
  ASSERT_NE(ready, nullptr);
  // Channels, sample size and file type have to be those of the target, because the paste splices
  // sample bytes as they are and does not convert them again.
  ASSERT_NE(ready, other);
  EXPECT_EQ(ready->GetNumOfChannels(), 2);
  EXPECT_EQ(ready->GetNumOfBitsPerSample(), 16);
  EXPECT_EQ(ready->GetAudioFileType(), OSType('WAVE'));
  EXPECT_EQ(ready->GetNumOfFrames(), 40u);
  ready->Release(nullptr);

  // the paste splices the converted copy: the mono material in both channels
  CAudioSelection selection(2, 0, 0);
  CEPrmsPaste prms;
  prms.mAudioSelection = &selection;
  prms.mPastePosition = 10;
  // The unconverted material is given here, so the edit has to do the conversion itself. The 40
  // frames take places 10 to 49 and the length grows to 1040.
  prms.mSource = other;
  ASSERT_EQ(edited.handle->DoEdit(kOpCodePaste, &prms), noErr);
  ASSERT_EQ(edited.handle->GetNumOfFrames(), 1040u);
  const Channels out = ReadAll(edited.handle);
  for (UInt32 c = 0; c < 2; ++c)
    for (UInt32 x = 10; x < 50; ++x) ASSERT_FLOAT_EQ(out[c][x], mono[0][x - 10]) << c << " " << x;
}

// An 8-bit mono WAVE pasted into a 16-bit stereo AIFF goes through a temporary 16-bit stereo AIFF.
TEST_F(AudioFileEditTest, EightBitMonoMaterialIsConvertedForASixteenBitStereoAIFF) {
  // Both files written by exports of 16-bit WAVE sources into empty files of their layout.
  const auto written = [&](const std::string& inName, OSType inType, UInt16 inBits, const Channels& inChannels) {
    // The source gets a further ".wav" after the full name, so it does not collide with the file
    // that is to be written, even when that is a WAVE itself.
    CAudioFile* source = Source(inName + ".wav", inChannels);
    CAudioFilePrms layout = SamplePrms(UInt16(inChannels.size()), inBits);
    // AIFF samples are big-endian, so the layout must say so before the empty file is written.
    if (inType == 'AIFF') layout.SetByteOrder(kByteOrderBigEndian);
    WriteEmptyAudioFile(Path(inName), inType, layout);
    OpenAudioFile destination(Path(inName), CAudioFile::kSyncReading | CAudioFile::kSyncWriting, nullptr, fsRdWrPerm);
    // A fatal assertion leaves only this lambda. The test is marked as failed but goes on after
    // the call.
    ASSERT_TRUE(destination.Ready());
    CAudioSelection whole(2, 0, UInt32(inChannels[0].size()));
    CEPrmsExport prms;
    prms.mAudioSelection = &whole;
    prms.mDestination = destination.handle;
    prms.mWriteDirect = 1;
    ASSERT_EQ(source->DoEdit(kOpCodeExport, &prms), noErr);
  };
  const Channels in = MakeChannels(2, 500, Distinct);
  written("target.aif", 'AIFF', 16, in);
  // Steps of 512 are two steps of an 8-bit sample, so neighbouring frames remain different after
  // the reduction to 8 bits.
  written("material.wav", 'WAVE', 8, MakeChannels(1, 30, [](UInt32, UInt32 f) { return SInt32(f * 512) - 8000; }));

  OpenAudioFile material(Path("material.wav"));
  ASSERT_TRUE(material.Ready());
  ASSERT_EQ(material.handle->GetNumOfBitsPerSample(), 8);
  // The expected material is read back from the 8-bit file and not taken from the formula, so the
  // loss of the reduction is already in it and the final comparison can ask for equality.
  const Channels clip = ReadAll(material.handle);
  auto* file = new CPhEditableFile;
  FSRef ref = RefOf(Path("target.aif"));
  SInt16 permission = fsRdPerm;
  // Prepare comes before Initialize, and the file must be initialized before a handle is put on
  // it, since the handle takes its layout from the file.
  ASSERT_EQ(file->Prepare(&ref, 0, &permission, 0, nullptr), noErr);
  ASSERT_EQ(file->Initialize(0, 0, nullptr, 0), noErr);
  auto* handle = new CAudioFileHD;
  ASSERT_EQ(handle->Initialize(file, CAudioFile::kSyncReading | CAudioFile::kSyncWriting), noErr);
  ASSERT_EQ(handle->GetNumOfFrames(), 500u);

  CPhysicalFile* ready = nullptr;
  ASSERT_EQ(handle->PreparePhFileToPaste(material.file, &ready), noErr);
  ASSERT_NE(ready, material.file);
  EXPECT_EQ(ready->GetAudioFileType(), OSType('AIFF'));
  EXPECT_EQ(ready->GetNumOfChannels(), 2);
  EXPECT_EQ(ready->GetNumOfBitsPerSample(), 16);
  EXPECT_EQ(ready->GetNumOfFrames(), 30u);
  ready->Release(nullptr);

  CAudioSelection selection(2, 0, 0);
  CEPrmsPaste prms;
  prms.mAudioSelection = &selection;
  prms.mPastePosition = 100;
  prms.mSource = material.file;
  ASSERT_EQ(handle->DoEdit(kOpCodePaste, &prms), noErr);
  ASSERT_EQ(handle->GetNumOfFrames(), 530u);
  const Channels out = ReadAll(handle);
  for (UInt32 c = 0; c < 2; ++c)
    for (UInt32 x = 0; x < 530; ++x) {
      // The material lies at 100 to 129; from 130 on the old frames follow, so frame 130 holds old
      // frame 100. Both channels get the same mono sample.
      const float expected = x < 100 ? in[c][x] : x < 130 ? clip[0][x - 100] : in[c][x - 30];
      ASSERT_EQ(out[c][x], expected) << c << " " << x;
    }
  // The handle works on the file, so it is released first. Both were made with new and go away
  // through Release, not delete.
  handle->Release(nullptr);
  file->Release(nullptr);
}

TEST_F(AudioFileEditTest, EveryHandleOnTheFileReadsTheEditedSamples) {
  const Channels in = MakeChannels(2, 1000, Distinct);
  Edited edited = Editable("shared.wav", in);
  auto* other = new CAudioFileHD;
  ASSERT_EQ(other->Initialize(edited.file, CAudioFile::kSyncReading), noErr);
  // This read is more than a check: it fills the buffers of the second handle with the old
  // samples. Without it the handle would read from the file for the first time after the edit, and
  // buffers left stale would go unnoticed.
  EXPECT_EQ(ReadAll(other), in);
  CAudioSelection selection(2, 0, 100);
  CEditParameters prms;
  prms.mAudioSelection = &selection;
  ASSERT_EQ(edited.handle->DoEdit(kOpCodeClear, &prms), noErr);
  const Channels after = ReadAll(other);
  for (UInt32 c = 0; c < 2; ++c) {
    ASSERT_EQ(after[c].size(), 900u);
    // 100 frames were cleared at the beginning through the other handle, so frame 0 must now be
    // old frame 100.
    for (UInt32 x = 0; x < 900; ++x) ASSERT_EQ(after[c][x], in[c][x + 100]) << c << " " << x;
  }
  other->Release(nullptr);
}

}  // namespace
}  // namespace tph::test

namespace tph::test {
namespace {

// After an edit whose wait for a streamed load runs out, the synchronous buffers are emptied at once and
// the streamed ones as soon as the load has landed: nothing the handle reads afterwards holds bytes of
// before the edit. (The load in flight is the state the completion routine leaves, set by hand.)
TEST_F(AudioFileEditTest, StreamedBuffersInFlightAtAnEditAreEmptiedOnceTheirLoadHasLanded) {
  const Channels in = MakeChannels(2, 4000, Distinct);
  const Edited edited = Editable("take.wav", in);
  auto* streamed = new CAudioFileHD;
  ASSERT_EQ(streamed->Initialize(edited.file, 7), noErr);
  ASSERT_EQ(ReadAll(streamed), in);  // the block cache holds the old samples
  CFileBuffer* load = streamed->GetBufferByID(0);
  load->SetioActCount(0);
  load->SetioResult(1);  // in flight
  CAudioSelection range(2, 0, 1000);
  CEditParameters prms;
  prms.mAudioSelection = &range;
  // The edit does not fail because a load is still running. It succeeds and leaves the reset of
  // the streamed buffers pending.
  ASSERT_EQ(streamed->DoEdit(kOpCodeClear, &prms), noErr);
  EXPECT_TRUE(streamed->IsAudioBuffersResetPending());
  // Frames 0 to 999 were cleared, so the first sample is now old frame 1000. It has to be right
  // even while the reset is pending, because this read uses the synchronous buffers.
  EXPECT_EQ(ReadAll(streamed)[0][0], in[0][1000]);
  TBTest::AdvanceTicks(10);  // still in flight: the reset waits
  EXPECT_TRUE(streamed->IsAudioBuffersResetPending());
  // The count is set before the result, so the buffer passes for one in flight until both values
  // are in place.
  load->SetioActCount(4096);
  load->SetioResult(noErr);  // the old bytes landed
  TBTest::AdvanceTicks(10);
  EXPECT_FALSE(streamed->IsAudioBuffersResetPending());
  // The 4096 bytes that landed belong to the time before the edit. A count of 0 shows that they
  // were thrown away and the buffer has to be loaded again before use.
  EXPECT_EQ(load->GetioActCount(), 0);
  streamed->Release(nullptr);
}

}  // namespace
}  // namespace tph::test
