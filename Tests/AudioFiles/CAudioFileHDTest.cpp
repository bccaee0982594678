// The disk-streamed handle's synchronous reads through its one-block cache: what a read inside the block
// read last costs, backward and mixed reads, one channel read as two and two as one, the refusals, the
// coded bytes; a file cut short while open; and the waits and resets around asynchronous transfers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CFileBuffer.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Resources/Resources.h"
#include "Support/AudioFileHandleSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Frame i holds i on the left and -i on the right (16 bits), for 40000 frames.
constexpr UInt32 kFrames = 40000;

// Gives each test here its own pair of 40000-frame ramp files and one helper for reading them. A
// sample's value tells which frame and channel it came from, so a read from the wrong place shows
// up as a wrong number.
class AudioFileHDTest : public PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    WriteRampWAVEs(Path(""), kFrames);
  }

  // What one ReadSync call answered. Both channels have room for the frames asked for, not just
  // those delivered, so a test can also look at what lies past a short read.
  struct Read {
    SInt16 result;
    UInt32 frames;
    std::vector<float> left, right;
  };
  // Fills both channels with inStart before the call. Samples the read leaves alone therefore keep
  // that value, and a mixing read (inAdd 1) has something known to add to.
  static Read ReadFrom(CAudioFileHD* inHandle, UInt16 inChannels, UInt32 inFrames, UInt32 inPosition,
                       SInt16 inDirection = 1, UInt8 inAdd = 0, float inStart = 0.0f) {
    Read read{0, 0, std::vector<float>(inFrames, inStart), std::vector<float>(inFrames, inStart)};
    float* buffers[] = {read.left.data(), read.right.data()};
    read.result = inHandle->ReadSync(buffers, inChannels, inFrames, &read.frames, inPosition, inAdd, inDirection);
    return read;
  }
};

// Counts the synchronous transfers of the file under the handle: the count stays at 1 while reads
// fall inside the block, and a higher count means the cache was missed.
TEST_F(AudioFileHDTest, ASecondReadInsideTheCachedBlockReadsNothingFromTheDisk) {
  OpenAudioFile open(Path("stereo.wav"));
  ASSERT_TRUE(open.Ready());
  // Only 100 frames are asked for, but the one transfer loads a whole block, frames 1000 to 13287.
  // The next read, 12000 to 12499, lies inside it.
  Read first = ReadFrom(open.handle, 2, 100, 1000);
  ASSERT_EQ(first.result, noErr);
  EXPECT_EQ(open.file->Transfers(kIOReadSync), 1u);
  // the block holds 12288 frames from 1000 on
  Read second = ReadFrom(open.handle, 2, 500, 12000);
  ASSERT_EQ(second.result, noErr);
  EXPECT_EQ(second.frames, 500u);
  EXPECT_EQ(open.file->Transfers(kIOReadSync), 1u);
  EXPECT_EQ(second.left[0], RampLeft(12000));
  EXPECT_EQ(second.right[499], RampRight(12499));
  // a read that runs past the block takes the rest from the next one
  Read across = ReadFrom(open.handle, 2, 1000, 13000);
  ASSERT_EQ(across.result, noErr);
  EXPECT_EQ(open.file->Transfers(kIOReadSync), 2u);
  for (UInt32 i = 0; i < 1000; ++i) ASSERT_EQ(across.left[i], RampLeft(13000 + i)) << i;
  // a reset empties the cache
  ASSERT_EQ(open.handle->ResetAudioBuffers(0), noErr);
  // Frame 13500 was delivered by the read just before, so without the reset this would cost no
  // transfer. The third transfer is what shows that the cache was emptied.
  ASSERT_EQ(ReadFrom(open.handle, 2, 10, 13500).result, noErr);
  EXPECT_EQ(open.file->Transfers(kIOReadSync), 3u);
}

TEST_F(AudioFileHDTest, ReadsOfEveryShape) {
  OpenAudioFile stereo(Path("stereo.wav"));
  OpenAudioFile mono(Path("mono.wav"));
  ASSERT_TRUE(stereo.Ready());
  ASSERT_TRUE(mono.Ready());
  struct Case {
    const char* name;
    CAudioFileHD* handle;
    UInt16 channels;
    UInt32 frames;
    UInt32 position;
    SInt16 direction;
    UInt8 add;
    UInt32 framesRead;
    // Backward the position itself is not delivered: from 30000 the first frame is 29999, and from
    // 40 it is 39.
    UInt32 firstFrame;  // the frame delivered first
    bool reversed;
    bool rightIsRight;  // the right output holds the file's right channel (else the left's samples)
  };
  const Case cases[] = {
      {"forward over several blocks", stereo.handle, 2, 30000, 5000, 1, 0, 30000, 5000, false, true},
      {"backward: the frames before the position, last first", stereo.handle, 2, 20000, 30000, -1, 0, 20000, 29999,
       true, true},
      {"backward from near the start: no frame after the position", stereo.handle, 2, 100, 40, -1, 0, 40, 39, true,
       true},
      {"mixed into the caller's samples", stereo.handle, 2, 300, 100, 1, 1, 300, 100, false, true},
      {"mixed, backward", stereo.handle, 2, 300, 1000, -1, 1, 300, 999, true, true},
      {"a one-channel file read as two gives equal channels", mono.handle, 2, 15000, 100, 1, 0, 15000, 100, false,
       false},
      {"the same mixed", mono.handle, 2, 15000, 100, 1, 1, 15000, 100, false, false},
      {"one channel of a two-channel file: its first", stereo.handle, 1, 15000, 100, 1, 0, 15000, 100, false, false},
      {"up to the end", stereo.handle, 2, 500, kFrames - 200, 1, 0, 200, kFrames - 200, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Mixing cases start from 0.25 rather than silence, so a read that overwrites instead of
    // adding gives a different sum.
    const float start = c.add ? 0.25f : 0.0f;
    Read read = ReadFrom(c.handle, c.channels, c.frames, c.position, c.direction, c.add, start);
    // Only a forward read that comes up short answers eofErr: 200 of 500 frames at the end.
    // Backward from frame 40, 40 of 100 frames are delivered and the result is still noErr.
    EXPECT_EQ(read.result, c.framesRead < c.frames && c.direction > 0 ? SInt16(eofErr) : SInt16(noErr));
    ASSERT_EQ(read.frames, c.framesRead);
    ASSERT_NO_FATAL_FAILURE(ExpectRampDelivered(read.left, read.right, read.frames, c.frames, c.firstFrame, c.reversed,
                                                c.channels, start, !c.rightIsRight));
  }
}

TEST_F(AudioFileHDTest, RefusalsAndTheEndOfTheFile) {
  OpenAudioFile open(Path("stereo.wav"), CAudioFile::kSyncReading);
  OpenAudioFile writer(Path("mono.wav"), CAudioFile::kSyncWriting);
  ASSERT_TRUE(open.Ready());
  ASSERT_TRUE(writer.Ready());
  float left[8], right[8];
  float* buffers[] = {left, right};
  // Two channels are asked for with only the left buffer given, which has to be refused before
  // anything is delivered.
  float* missing[] = {left, nullptr};
  UInt32 read = 99;
  struct Case {
    const char* name;
    CAudioFileHD* handle;
    UInt16 channels;
    UInt32 position;
    UInt8 edit;
    float** buffers;
    SInt16 result;
  };
  const Case cases[] = {
      {"a position past the end", open.handle, 2, kFrames + 1, 0, buffers, eofErr},
      {"the end itself: nothing and -39", open.handle, 2, kFrames, 0, buffers, eofErr},
      {"three channels", open.handle, 3, 0, 0, buffers, kResultBadValue},
      {"no synchronous reading", writer.handle, 2, 0, 0, buffers, CAudioFileHD::kPropertyMissingErr},
      {"an edit read on a direct file", open.handle, 2, 0, 1, buffers, CAudioFileHD::kNoEditFileErr},
      {"a missing caller buffer", open.handle, 2, 0, 0, missing, kResultMissingObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set to 99 again for each case, so the zero expected below must have been written by the
    // refused call itself and is not left over from the case before.
    read = 99;
    const SInt16 result = c.edit ? c.handle->ReadEditSync(c.buffers, c.channels, 8, &read, c.position, 0, 1)
                                 : c.handle->ReadSync(c.buffers, c.channels, 8, &read, c.position, 0, 1);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(read, 0u);
  }
  open.handle->Lock();
  // Position, channels and buffers are all valid here, so the lock alone accounts for the refusal.
  EXPECT_EQ(open.handle->ReadSync(buffers, 2, 8, &read, 0, 0, 1), kResultLockedSkipped);
  char bytes[32];
  EXPECT_EQ(open.handle->GetSampleDataSync(bytes, 8, &read, 0), kResultLockedSkipped);
  open.handle->Unlock();
  EXPECT_EQ(writer.handle->GetSampleDataSync(bytes, 8, &read, 0), CAudioFileHD::kPropertyMissingErr);
}

// The bytes are compared with the file itself: 44 header bytes, then 4 bytes a frame, so frame
// 3000 starts at byte 12044. 20000 frames are more than one block of 12288, so the copy has to
// join blocks.
TEST_F(AudioFileHDTest, GetSampleDataSyncGivesTheCodedBytes) {
  OpenAudioFile open(Path("stereo.wav"));
  ASSERT_TRUE(open.Ready());
  const std::string file = SandboxHome::ReadFile(Path("stereo.wav"));
  std::vector<char> bytes(4 * 20000);
  UInt32 read = 0;
  ASSERT_EQ(open.handle->GetSampleDataSync(bytes.data(), 20000, &read, 3000), noErr);
  EXPECT_EQ(read, 20000u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file.substr(44 + 4 * 3000, 4 * 20000));
  // Ten frames are left before the end. They are delivered and counted even though the result is
  // eofErr, so a caller has to look at the count as well as the result.
  EXPECT_EQ(open.handle->GetSampleDataSync(bytes.data(), 100, &read, kFrames - 10), eofErr);
  EXPECT_EQ(read, 10u);
  EXPECT_EQ(open.handle->GetSampleDataSync(nullptr, 100, &read, 0), tph::audiofiles::kNilResult);
}

TEST_F(AudioFileHDTest, AFileCutShortWhileOpenGivesWhatItHoldsAndMinus39) {
  OpenAudioFile open(Path("stereo.wav"));
  ASSERT_TRUE(open.Ready());
  // another program cuts the samples to 30000 frames and half of one
  ASSERT_EQ(::truncate(Path("stereo.wav").c_str(), 44 + 4 * 30000 + 2), 0);
  // Asks for frames 27000 to 31999, of which 3000 remain. The half frame left at the cut must not
  // be counted, and the output past frame 2999 keeps its initial zero.
  Read read = ReadFrom(open.handle, 2, 5000, 27000);
  EXPECT_EQ(read.result, eofErr);
  ASSERT_EQ(read.frames, 3000u);
  EXPECT_EQ(read.left[2999], RampLeft(29999));
  EXPECT_EQ(read.left[3000], 0.0f);
  // Frame 35000 existed when the file was opened but lies wholly past the cut, so nothing is
  // delivered.
  Read beyond = ReadFrom(open.handle, 2, 100, 35000);
  EXPECT_EQ(beyond.result, eofErr);
  EXPECT_EQ(beyond.frames, 0u);
}

TEST_F(AudioFileHDTest, WaitsAndResetsAroundATransferInFlight) {
  OpenAudioFile open(Path("stereo.wav"), CAudioFile::kSyncReading | CAudioFile::kASyncReading);
  ASSERT_TRUE(open.Ready());
  CAudioFileHD* handle = open.handle;
  EXPECT_FALSE(handle->IsASyncInProgress());
  EXPECT_EQ(handle->WaitForIOASyncCompletition(0), noErr);
  // In manual mode a transfer stays in flight until CompleteAll, so the checks between the two
  // don't depend on timing.
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  // The -1 asks for a full block, which the 12288 frames found after completion confirm. Preparing
  // only sets up the request; the ReadASync on the next line starts the transfer.
  ASSERT_EQ(handle->PrepareDataBufferToLoad(0, 100, -1), noErr);
  ASSERT_EQ(open.file->ReadASync(handle->GetBufferByID(0)), noErr);
  EXPECT_TRUE(handle->IsASyncInProgress());
  EXPECT_EQ(handle->WaitForIOASyncCompletition(0), CAudioFileHD::kASyncIOPendingErr);
  // a reset gives up waiting, shows the alert, and leaves the buffer in flight alone
  TBTest::Alert(1);
  EXPECT_EQ(handle->ResetAudioBuffers(1), 1);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  Str255 text;
  // The length byte is cleared first so that a string that could not be fetched is caught by the
  // check for a non-empty one. The text is a Pascal string: its length is in text[0] and its
  // characters start at text + 1.
  text[0] = 0;
  GetIndString(text, 12001, 11);
  ASSERT_NE(text[0], 0);
  EXPECT_EQ(TBTest::AlertLog()[0].message, std::string(reinterpret_cast<char*>(text + 1), text[0]));
  EXPECT_NE(TBTest::AlertLog()[0].explanation.find("[ Error ID =11247 ]"), std::string::npos);
  // Giving up must still release the handle's lock, or later reads would be refused as locked.
  EXPECT_FALSE(handle->IsLocked());
  EXPECT_TRUE(handle->GetBufferByID(0)->IsInFlight());
  // The transfer has to end before the buffer's result and count can be checked. They then show
  // that the abandoned reset disturbed nothing: the load still starts at frame 100 and is a full
  // block long.
  EXPECT_EQ(FilesTesting::CompleteAll(), 1u);
  EXPECT_EQ(handle->WaitForIOASyncCompletition(0), noErr);
  CFileBuffer* buffer = handle->GetBufferByID(0);
  EXPECT_EQ(buffer->GetioResult(), noErr);
  EXPECT_EQ(handle->AudioBufferMarker2Frames(buffer), 100u);
  EXPECT_EQ(handle->Bytes2Frames(UInt64(buffer->GetioActCount())), 12288u);
  // The same call that gave up above now succeeds and empties the buffer, because nothing is in
  // flight any more.
  EXPECT_EQ(handle->ResetAudioBuffers(1), noErr);
  EXPECT_EQ(buffer->GetioActCount(), 0);
  // The mode is set on FilesTesting, not on this handle, so it is put back for whatever runs next.
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
}

TEST_F(AudioFileHDTest, LoadsAreCutAtTheEndOfTheFile) {
  OpenAudioFile open(Path("stereo.wav"), CAudioFile::kSyncReading | CAudioFile::kASyncReading);
  ASSERT_TRUE(open.Ready());
  CAudioFileHD* handle = open.handle;
  ASSERT_EQ(handle->PrepareDataBufferToLoad(1, kFrames - 50, -1), noErr);
  // 50 frames remain, at 4 bytes each: 200 bytes are requested instead of a whole block.
  EXPECT_EQ(handle->GetBufferByID(1)->GetioReqCount(), 200u);
  // The start lies 50 frames past the end, where an unsigned "frames left" would wrap to a huge
  // number. The request must come out as zero bytes, and preparing it is not an error.
  ASSERT_EQ(handle->PrepareDataBufferToLoad(1, kFrames + 50, 10), noErr);
  EXPECT_EQ(handle->GetBufferByID(1)->GetioReqCount(), 0u);
  EXPECT_EQ(handle->PrepareDataBufferToLoad(4, 0, -1), CAudioFileHD::kBufferMissingErr);
  // without a cycle reading continues at frame 0 after the end; with one, at its start after its end
  EXPECT_EQ(handle->AdjustNextBufferFramePosition(kFrames), 0u);
  EXPECT_EQ(handle->AdjustNextBufferFramePosition(kFrames - 1), kFrames - 1);
  ASSERT_EQ(handle->SetCycle(1000, 2000), noErr);
  // The cycle's end is exclusive: 2000 goes back to 1000, while 1999 is still inside and stays as
  // it is.
  EXPECT_EQ(handle->AdjustNextBufferFramePosition(2000), 1000u);
  EXPECT_EQ(handle->AdjustNextBufferFramePosition(1999), 1999u);
}

}  // namespace
}  // namespace tph::test
