// The audio-file handle: what it keeps of its properties, its answers without a physical file, the one
// reference it holds on the file, its names, its cycle and MIDI values, the undo block that restores its
// cycle, and the zero-crossing searches with the edge cases of their blocks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoActionPrms.h"
#include "CoreFoundation/CFString.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

using tph::audiofiles::kNilResult;

class AudioFileHandleTest : public RampFileSandbox {};

TEST_F(AudioFileHandleTest, WithoutAPhysicalFileEveryForwardingAnswersItsDefault) {
  // The handle is reference-counted, so it is created with new and given back with Release at the
  // end, not deleted.
  CAudioFileHD* handle = new CAudioFileHD;
  EXPECT_EQ(handle->GetPhysicalFile(), nullptr);
  EXPECT_EQ(handle->GetAudioFileType(), OSType('****'));
  EXPECT_EQ(handle->GetNumOfFrames(), 0u);
  EXPECT_EQ(handle->GetNumOfChannels(), 0);
  EXPECT_EQ(handle->GetNumOfBitsPerSample(), 0);
  EXPECT_EQ(handle->GetSampleDataFileOffset(), 0u);
  EXPECT_EQ(handle->GetSamplingFreq(), 0.0f);
  EXPECT_EQ(handle->GetBPMTempo(), 0.0f);
  EXPECT_FALSE(handle->GetAre32BitsFloats());
  EXPECT_FALSE(handle->IsDirty());
  EXPECT_FALSE(handle->CanSave());
  EXPECT_FALSE(handle->HasGraphicOverview());
  // Getters answer zero, false or null without a file, while calls that would change or load
  // something report the missing object.
  EXPECT_EQ(handle->SetBPMTempo(100.0f), kResultMissingObject);
  CAudioLoop loop;
  EXPECT_EQ(handle->SetAudioLoop(&loop), kResultMissingObject);
  EXPECT_EQ(handle->LoadAudioFileHeader(), kResultMissingObject);
  EXPECT_EQ(handle->SaveAppChunk(nullptr), kResultMissingObject);
  EXPECT_EQ(handle->GetOverviews(nullptr, 128), kResultMissingObject);
  EXPECT_EQ(handle->GetAudioFilePrms(), nullptr);
  EXPECT_EQ(handle->LoadAppChunk(), nullptr);
  EXPECT_EQ(handle->GetName(), nullptr);
  // The error code leaves through an unsigned result. It is widened to 32 bits with its sign and
  // then to 64 bits without it, so a code of -1 would arrive as 0xFFFFFFFF and not as 64 set bits.
  // A caller cannot tell it from a large count by type alone.
  EXPECT_EQ(handle->Frames2Bytes(10), UInt64(UInt32(SInt32(kResultMissingObject))));
  EXPECT_EQ(handle->Bytes2Frames(10), UInt32(SInt32(kResultMissingObject)));
  // Unlike the two conversions above, the offset answers 0 and carries no error code.
  EXPECT_EQ(handle->Frames2BytesOffset(10), 0u);
  FSRef ref;
  EXPECT_EQ(handle->GetSpecifier(&ref), kResultMissingObject);
  // The null argument is noticed before the missing file, so it gives the bad-value code.
  EXPECT_EQ(handle->GetSpecifier(static_cast<FSRef*>(nullptr)), kResultBadValue);
  FSSpec spec;
  EXPECT_EQ(handle->GetSpecifier(spec), kResultMissingObject);
  CAudioMidiPrms midi;
  EXPECT_EQ(handle->GetAudioMidiPrms(&midi), kResultMissingObject);
  EXPECT_EQ(handle->AddRefToPhysicalFile(), kResultMissingObject);
  EXPECT_EQ(handle->ReleasePhysicalFile(), kResultMissingObject);
  // A refused Initialize leaves the handle as it was, and the calls below still report a missing
  // object.
  EXPECT_EQ(handle->Initialize(nullptr, 3), kNilResult);
  // The values 7 and 8 mark the outputs, so that a failing GetCycle can be seen to leave them
  // alone.
  UInt32 start = 7, end = 8;
  EXPECT_EQ(handle->SetCycle(1, 2), kResultMissingObject);  // the cycle comes with Initialize
  EXPECT_EQ(handle->GetCycle(&start, &end), kResultMissingObject);
  EXPECT_EQ(start, 7u);
  EXPECT_TRUE(handle->IsEditable());
  handle->Release(nullptr);
}

TEST_F(AudioFileHandleTest, TheHandleHoldsOneReferenceOnItsFileAndKeepsFourPropertyBits) {
  OpenAudioFile open(StereoWAVE("take.wav"));
  ASSERT_TRUE(open.Ready());
  // One reference belongs to the handle, the other is held outside it. A second handle therefore
  // brings the count to 3.
  EXPECT_EQ(open.file->GetNumOfReferences(), 2);
  CAudioFileHD* second = new CAudioFileHD;
  // Of 0x37 (binary 11 0111) the low four bits are kept, and 0x37 & 0x0F is 7.
  ASSERT_EQ(second->Initialize(open.file, 0x37), noErr);
  EXPECT_EQ(second->GetProperties(), 7);
  EXPECT_EQ(open.file->GetNumOfReferences(), 3);
  // Initialize also enters the handle as a receiver of the file's messages. Release has to undo
  // that, or the file would keep a pointer to a handle that may be gone.
  EXPECT_TRUE(open.file->HasReceiver(second, false));
  // the buffers the properties ask for
  EXPECT_NE(second->GetBufferByID(0), nullptr);
  EXPECT_NE(second->GetBufferByID(2), nullptr);
  EXPECT_NE(second->GetBufferByID(3), nullptr);
  EXPECT_EQ(second->GetBufferByID(4), nullptr);
  // Looking up a buffer by ID and the ID by buffer must agree. IDs are not contiguous here: 0, 2,
  // 3 and 6 have buffers, 4 and 7 have none.
  EXPECT_EQ(second->GetIDByBuffer(second->GetBufferByID(6)), 6);
  EXPECT_EQ(second->GetBufferByID(7), nullptr);
  // The handle opened without these properties has no buffer 0, so the buffers follow from the
  // properties and not from the file.
  EXPECT_EQ(open.handle->GetBufferByID(0), nullptr);
  second->Release(nullptr);
  EXPECT_EQ(open.file->GetNumOfReferences(), 2);
  EXPECT_FALSE(open.file->HasReceiver(second, false));
  // the file lives as long as a handle holds it
  CPhysicalFile* file = open.file;
  // The extra reference keeps the file alive, so its count can still be read after the handle has
  // let go: 2 + 1 - 1 = 2.
  file->AddRef(nullptr);
  open.handle->Release(nullptr);
  // The handle was given back by hand, so the pointer is cleared to keep it from being released a
  // second time.
  open.handle = nullptr;
  EXPECT_EQ(file->GetNumOfReferences(), 2);
  file->Release(nullptr);
}

TEST_F(AudioFileHandleTest, ItForwardsToTheFileItViews) {
  OpenAudioFile open(StereoWAVE("Take One.wav"), CAudioFile::kSyncReading, nullptr, fsRdWrPerm);
  ASSERT_TRUE(open.Ready());
  CAudioFileHD* handle = open.handle;
  EXPECT_EQ(handle->GetAudioFileType(), OSType('WAVE'));
  EXPECT_EQ(handle->GetNumOfFrames(), 100u);
  EXPECT_EQ(handle->GetNumOfBytesPerSample(), 2u);
  EXPECT_EQ(handle->GetByteOrder(), kByteOrderLittleEndian);
  // A frame is 2 channels of 2 bytes, so 10 frames are 40 bytes.
  EXPECT_EQ(handle->Frames2Bytes(10), 40u);
  // The samples start at byte 44: 12 bytes of RIFF header, 24 of 'fmt ' chunk and 8 of 'data'
  // chunk header.
  EXPECT_EQ(handle->Frames2BytesOffset(10), 44u + 40);
  // Incomplete frames are dropped: 41 / 4 gives 10.
  EXPECT_EQ(handle->Bytes2Frames(41), 10u);
  EXPECT_TRUE(handle->CanSave());
  FSRef ref;
  ASSERT_EQ(handle->GetSpecifier(&ref), noErr);
  EXPECT_EQ(PathOf(ref), Path("Take One.wav"));
  EXPECT_EQ(TakeText(handle->GetName()), "Take One.wav");
  EXPECT_EQ(TakeText(handle->GetFullPathName()), Path("Take One.wav"));
  // A Str255 is a Pascal string: byte 0 holds the length, the text starts at byte 1 and has no
  // closing zero.
  Str255 path;
  ASSERT_EQ(handle->GetFullPathName(path), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(path + 1), path[0]), Path("Take One.wav"));
  // MIDI values go through a copy of the parameters; this file's header is not the program's, so they
  // wait for the save
  CAudioMidiPrms midi;
  ASSERT_EQ(handle->GetAudioMidiPrms(&midi), noErr);
  // This changes the copy alone; the file's parameters follow with SetAudioMidiPrms.
  midi.SetBaseNote(72);
  ASSERT_EQ(handle->SetAudioMidiPrms(&midi), noErr);
  CAudioMidiPrms back;
  ASSERT_EQ(handle->GetAudioMidiPrms(&back), noErr);
  EXPECT_EQ(back.GetBaseNote(), 72);
  EXPECT_TRUE(handle->AreAudioFilePrmsDirty());
  EXPECT_EQ(handle->GetAudioMidiPrms(nullptr), kNilResult);
  UInt32 start = 0, end = 0;
  ASSERT_EQ(handle->SetCycle(5, 50), noErr);
  ASSERT_EQ(handle->GetCycle(&start, &end), noErr);
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 50u);
  EXPECT_EQ(handle->ListenToMessageFromController(5724, nullptr), noErr);
}

TEST_F(AudioFileHandleTest, AnUndoBlockRestoresTheCycleChangedInBetween) {
  // The undo data go to a stream in memory. The factory is static and shared by all actions, so
  // the one it replaces is kept and put back at the end, after the inner block has destroyed the
  // action and the handle.
  auto previous = CUndoRedoAction::SetDataStreamSource([](CXStream** outStream) -> SInt16 {
    *outStream = new TestMemoryStream;
    return noErr;
  });
  {
    OpenAudioFile open(StereoWAVE("take.wav"));
    ASSERT_TRUE(open.Ready());
    CAudioFileHD* handle = open.handle;
    CUndoRedoAction action;
    CUndoRedoActionPrms prms;
    action.Initialize(&prms);
    ASSERT_EQ(handle->SetCycle(10, 20), noErr);
    // The cycle is recorded as it stands at this moment. The expected stream has 18 bytes for the
    // handle (4 + 4 + 10) and 8 for the file, 26 in all.
    ASSERT_EQ(handle->PrepareUndo(&action), noErr);
    // the handle's block (its ID, a length of 10, the cycle), then the physical file's (an ID, length 0)
    EXPECT_EQ(action.GetDataStream()->GetLength(), 4 + 4 + 10 + 4 + 4);
    // The change comes after the recording, so the undo has something to reverse: 300 to 400 must
    // turn back into 10 to 20.
    ASSERT_EQ(handle->SetCycle(300, 400), noErr);
    ASSERT_EQ(handle->DoUndo(&action), noErr);
    UInt32 start = 0, end = 0;
    ASSERT_EQ(handle->GetCycle(&start, &end), noErr);
    EXPECT_EQ(start, 10u);
    EXPECT_EQ(end, 20u);
    // The handle must not stay locked once the undo is done.
    EXPECT_FALSE(handle->IsLocked());
    EXPECT_EQ(handle->DisposeUndoRedoAction(&action), noErr);
    EXPECT_EQ(handle->PrepareUndoSelf(nullptr), kNilResult);
  }
  CUndoRedoAction::SetDataStreamSource(std::move(previous));
}

// --- Zero crossings ---------------------------------------------------------------------------------

using Signal = std::vector<std::vector<float>>;

// Builds one channel from pairs of length and value: {700, 0.5} and {1300, -0.5} give 2000 samples
// whose sign changes at frame 700.
Signal Runs(std::initializer_list<std::pair<size_t, float>> inRuns) {
  Signal signal(1);
  for (const auto& [length, value] : inRuns) signal[0].insert(signal[0].end(), length, value);
  return signal;
}

struct CrossingCase {
  const char* name;
  Signal signal;
  UInt32 from;
  // A value of -1 sets no limit to the distance.
  SInt32 maxDistance;
  SInt16 direction;
  bool found;
  // This is checked for failed searches too: the answer is then the frame the search started from.
  UInt32 position;
  UInt32 reads;  // transfers of the block cache; 0: not counted
};

TEST_F(AudioFileHandleTest, ZeroCrossingsAreSearchedInBlocks) {
  // The channels change sign at 900 and at 400. Forward from 0 the nearer change is 400, backward
  // from 1500 it is 900.
  Signal twoChannels(2, std::vector<float>(2000, 0.5f));
  std::fill(twoChannels[0].begin() + 900, twoChannels[0].end(), -0.5f);
  std::fill(twoChannels[1].begin() + 400, twoChannels[1].end(), -0.5f);
  // The read counts follow from blocks of 12288 frames: 30000 frames take two full blocks and one
  // of 5424, so 3 reads, and 24576 frames take exactly 2. In the boundary case the change at 12288
  // falls between two blocks and is passed over, so the next one, at 12288 + 7712 = 20000, is the
  // answer.
  const CrossingCase cases[] = {
      {"30000 frames without a change: the end counts", Runs({{30000, 0.5f}}), 0, -1, 1, true, 30000, 3},
      {"10000 frames without a change: one block, nothing", Runs({{10000, 0.5f}}), 0, -1, 1, false, 0, 1},
      {"exactly two blocks without a change: nothing", Runs({{24576, 0.5f}}), 0, -1, 1, false, 0, 2},
      {"backward from the end of 30000 frames: the start counts", Runs({{30000, 0.5f}}), 30000, -1, -1, true, 0, 3},
      {"backward from frame 10000: one block, nothing", Runs({{30000, 0.5f}}), 10000, -1, -1, false, 10000, 1},
      {"forward from the last position", Runs({{1000, 0.5f}}), 1000, -1, 1, false, 1000, 0},
      {"backward from frame 0", Runs({{1000, 0.5f}}), 0, -1, -1, false, 0, 0},
      {"from inside a non-negative run: the first negative sample", Runs({{700, 0.5f}, {1300, -0.5f}}), 100, -1, 1,
       true, 700, 0},
      {"0.0 after negative samples", Runs({{300, -0.5f}, {1, 0.0f}, {700, -0.5f}}), 0, -1, 1, true, 300, 0},
      {"the nearer of two channels", twoChannels, 0, -1, 1, true, 400, 0},
      {"maxDistance 1 still examines a whole block", Runs({{5000, 0.5f}, {1000, -0.5f}}), 0, 1, 1, true, 5000, 0},
      {"a change exactly at a block boundary is not seen there",
       Runs({{12288, 0.5f}, {7712, -0.5f}, {10000, 0.5f}}), 0, -1, 1, true, 20000, 0},
      {"backward: the frame after the last one of the other sign", Runs({{5000, -0.5f}, {5000, 0.5f}}), 9000, -1, -1,
       true, 5000, 0},
      {"backward on two channels", twoChannels, 1500, -1, -1, true, 900, 0},
  };
  int n = 0;
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("signal" + std::to_string(n++) + ".raw");
    WriteRawFloats(path, c.signal);
    // A raw file has no header to describe it, so the channel count and sample format must come
    // from the caller.
    const CAudioFilePrms prms = RawFloatPrms(UInt16(c.signal.size()));
    OpenAudioFile open(path, CAudioFile::kSyncReading, &prms);
    ASSERT_TRUE(open.Ready());
    // The odd start value shows that the position is written in every case, also when nothing is
    // found.
    UInt32 found = 12345;
    const Boolean answer = c.direction > 0 ? open.handle->GetNextZeroCrossing(c.from, &found, c.maxDistance)
                                           : open.handle->GetPrevZeroCrossing(c.from, &found, c.maxDistance);
    EXPECT_EQ(answer, c.found);
    EXPECT_EQ(found, c.position);
    if (c.reads > 0) {
      EXPECT_EQ(open.file->Transfers(kIOReadSync), c.reads);
    }
  }
}

TEST_F(AudioFileHandleTest, ZeroCrossingsAreNotSearchedInThreeChannelsNorOnAFailedRead) {
  WriteRawFloats(Path("three.raw"), Signal(3, std::vector<float>(1000, 0.5f)));
  const CAudioFilePrms three = RawFloatPrms(3);
  OpenAudioFile open(Path("three.raw"), CAudioFile::kSyncReading, &three);
  ASSERT_TRUE(open.Ready());
  UInt32 found = 0;
  EXPECT_FALSE(open.handle->GetNextZeroCrossing(10, &found, -1));
  EXPECT_FALSE(open.handle->GetPrevZeroCrossing(500, &found, -1));
  // The backward search was the last to write here: it fails and answers its own starting frame.
  EXPECT_EQ(found, 500u);
  // The channel count is refused before any read is started.
  EXPECT_EQ(open.file->AllTransfers(), 0u);
  // nor are such samples read into one or two channels
  float left[10], right[10];
  float* buffers[] = {left, right};
  UInt32 read = 99;
  EXPECT_EQ(open.handle->ReadSync(buffers, 2, 10, &read, 0, 0, 1), kAudioFileChannelsErr);
  // A refused read sets the count to 0 and does not leave the caller's 99.
  EXPECT_EQ(read, 0u);

  // a file cut short by another program after it was opened: the search gives up with what it had
  WriteRawFloats(Path("cut.raw"), Runs({{20000, 0.5f}}));
  const CAudioFilePrms mono = RawFloatPrms(1);
  OpenAudioFile cut(Path("cut.raw"), CAudioFile::kSyncReading, &mono);
  ASSERT_TRUE(cut.Ready());
  // The open file still counts 20000 frames, but 15000 remain. The first block of 12288 can be
  // read, the second runs past the new end and fails.
  ASSERT_EQ(::truncate(Path("cut.raw").c_str(), 4 * 15000), 0);
  EXPECT_FALSE(cut.handle->GetNextZeroCrossing(0, &found, -1));
  // The failed read must not pass for the end of the signal, so the answer is the starting frame 0
  // and not a crossing at the end.
  EXPECT_EQ(found, 0u);
}

}  // namespace
}  // namespace tph::test
