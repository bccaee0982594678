// The disk-streamed handle's streamed read, its read-ahead, preloads and loop buffer, with every transfer
// completing when the test says (the Files layer's manual mode) and the waits on the manual clock: the
// cases of the streamed read as a table, then a failed transfer, a file cut short during playback and the
// wait for transfers in flight.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AudioFiles/CFileBuffer.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Testing/FilesTesting.h"
#include "StreamingPlayer.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/CaseName.h"
#include "System/Testing/SystemTesting.h"

namespace tph::test {
namespace {

// Frame i holds i on the left and -i on the right (16 bits), for 40000 frames; a read-ahead block holds
// 12288 of them (24576 of the one-channel file).
constexpr UInt32 kFrames = 40000;
constexpr UInt32 kBlock = 12288;

// A streamed handle whose properties a test can take a bit from.
class StrippableHandle : public CAudioFileHD {
public:
  void DropProperty(UInt16 inBit) { mProperties = UInt16(mProperties & ~inBit); }
};

// Lets every transfer still held back end before the handles go (their release waits for them).
struct CompleteOnExit {
  ~CompleteOnExit() { FilesTesting::CompleteAll(); }
};

class StreamedReadTest : public PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    SystemTesting::UseManualClock();
    WriteRampWAVEs(Path(""), kFrames);
    WriteWAVE16(Path("empty.wav"), {{}, {}});
    FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  }
  void TearDown() override {
    FilesTesting::CompleteAll();
    FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
    PlatformSandbox::TearDown();
  }

public:
  struct Read {
    SInt16 result;
    UInt32 frames;
    std::vector<float> left, right;
  };
  static Read Stream(CAudioFileHD* inHandle, UInt32 inPosition, UInt32 inFrames, SInt16 inDirection = 1,
                     UInt16 inChannels = 2, UInt8 inAdd = 0, float inStart = 0.0f) {
    Read read{0, 0, std::vector<float>(inFrames, inStart), std::vector<float>(inFrames, inStart)};
    float* buffers[] = {read.left.data(), read.right.data()};
    read.result = inHandle->ReadASync(buffers, inChannels, inFrames, &read.frames, inPosition, inAdd, inDirection);
    return read;
  }
  // The buffer's start frame, with its transfer in flight or not.
  static UInt32 StartOf(CAudioFileHD* inHandle, SInt16 inBuffer) {
    return inHandle->AudioBufferMarker2Frames(inHandle->GetBufferByID(inBuffer));
  }
};

using Steps = std::function<void(CAudioFileHD*)>;

struct ReadCase {
  const char* name;
  const char* file;
  UInt16 properties;
  Steps before;
  UInt32 position;
  UInt32 frames;
  SInt16 direction;
  UInt16 channels;
  UInt8 add;
  SInt16 result;
  UInt32 framesRead;
  UInt32 firstFrame;  // the frame delivered first; backward the frames come down from it
  Steps after;        // what is queued afterwards
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

void Nothing(CAudioFileHD*) {}
void Complete(CAudioFileHD*) { FilesTesting::CompleteAll(); }
Steps Then(Steps inFirst, Steps inSecond) {
  return [=](CAudioFileHD* h) {
    inFirst(h);
    inSecond(h);
  };
}
Steps PreLoad(UInt32 inPosition) {
  return [=](CAudioFileHD* h) { ASSERT_EQ(h->PreLoadSync(inPosition), noErr); };
}
Steps PreLoadQueued(UInt32 inPosition) {
  return [=](CAudioFileHD* h) {
    ASSERT_EQ(h->PreLoadASync(inPosition, 0), noErr);
    FilesTesting::CompleteAll();
  };
}
Steps Cycle(UInt32 inStart, UInt32 inEnd) {
  return [=](CAudioFileHD* h) { ASSERT_EQ(h->SetCycle(inStart, inEnd), noErr); };
}
Steps ReadAt(UInt32 inPosition, UInt32 inFrames, SInt16 inDirection = 1) {
  return [=](CAudioFileHD* h) { StreamedReadTest::Stream(h, inPosition, inFrames, inDirection); };
}
// Nothing is queued afterwards; or the one transfer queued is buffer's load from frame.
void NothingQueued(CAudioFileHD*) { EXPECT_EQ(FilesTesting::PendingTransfers(), 0u); }
Steps Queued(SInt16 inBuffer, UInt32 inFrame) {
  return [=](CAudioFileHD* h) {
    EXPECT_EQ(FilesTesting::PendingTransfers(), 1u);
    EXPECT_TRUE(h->GetBufferByID(inBuffer)->IsInFlight());
    EXPECT_EQ(StreamedReadTest::StartOf(h, inBuffer), inFrame);
  };
}

constexpr UInt16 kPlay = CAudioFile::kSyncReading | CAudioFile::kASyncReading;
constexpr UInt16 kSync = CAudioFile::kSyncReading;

const ReadCase kReadCases[] = {
    {"at the frame count without cycle: the end and no frames", "stereo", kPlay, Nothing, kFrames, 100, 1, 2, 0,
     kResultEndOfReading, 0, 0, NothingQueued},
    {"at frame 0 of an empty file: an empty range", "empty", kPlay, Nothing, 0, 100, 1, 2, 0, kResultEmptyRange, 0, 0,
     NothingQueued},
    {"right after a reset: nothing loaded, the load of the position queued", "stereo", kPlay, Nothing, 5000, 100, 1,
     2, 0, CAudioFileHD::kBufferNotLoadedErr, 0, 0, Queued(0, 5000)},
    {"right after a reset inside the loop buffer: served from it", "stereo", kPlay, Cycle(4000, 30000), 5000, 100, 1,
     2, 0, noErr, 100, 5000, Queued(0, 5000)},
    {"once the load has completed: the frames, the next block queued", "stereo", kPlay,
     Then(ReadAt(5000, 100), Complete), 5000, 100, 1, 2, 0, noErr, 100, 5000, Queued(1, 5000 + kBlock)},
    {"a transfer held back: the read answers at once", "stereo", kPlay, ReadAt(5000, 100), 5000, 100, 1, 2, 0, 1, 0,
     0, Queued(0, 5000)},
    {"across the current buffer's end: frames from both, the refill queued", "stereo", kPlay, PreLoad(0), 12200, 200,
     1, 2, 0, noErr, 200, 12200, Queued(0, 2 * kBlock)},
    {"a preload near the end: one block up to it, the next read from the start", "stereo", kPlay, PreLoad(35000),
     39000, 500, 1, 2, 0, noErr, 500, 39000, Queued(1, 0)},
    {"up to the end of the file: the frames up to it and the end", "stereo", kPlay, PreLoad(35000), 39900, 200, 1, 2, 0,
     kResultEndOfReading, 100, 39900, Queued(1, 0)},
    {"up to the cycle's end: the frames up to it and the end", "stereo", kPlay,
     Then(Cycle(1000, 20000), PreLoad(15000)), 19900, 200, 1, 2, 0, kResultEndOfReading, 100, 19900, NothingQueued},
    {"from the cycle's start after its end: the read-ahead wrapped there", "stereo", kPlay,
     Then(Then(Cycle(1000, 20000), PreLoadQueued(15000)), Then(Then(ReadAt(19000, 10), Complete), ReadAt(19900, 200))),
     1000, 200, 1, 2, 0, noErr, 200, 1000, Queued(0, 1000 + kBlock)},
    {"from the cycle's start with the read-ahead elsewhere: the loop buffer", "stereo", kPlay,
     Then(Then(Cycle(1000, 20000), PreLoad(15000)), ReadAt(19900, 200)), 1000, 200, 1, 2, 0, noErr, 200, 1000,
     Queued(0, 1000)},
    {"a cycle beyond the end of the file: read up to the end of the file", "stereo", kPlay,
     Then(Cycle(30000, 50000), PreLoad(35000)), 39900, 200, 1, 2, 0, kResultEndOfReading, 100, 39900, Queued(1, 30000)},
    {"a cycle beyond the end of the file: its start follows the end of the file", "stereo", kPlay,
     Then(Then(Cycle(30000, 50000), PreLoad(35000)), Then(ReadAt(39900, 200), Complete)), 30000, 200, 1, 2, 0, noErr,
     200, 30000, Queued(0, 30000)},
    {"a cycle starting past the end of the file leaves the loop buffer as it was", "stereo", kPlay,
     Then(Cycle(1000, 30000), Cycle(45000, 50000)), 2000, 100, 1, 2, 0, noErr, 100, 2000, Queued(0, 2000)},
    {"the loop buffer loaded asynchronously from the cycle's start", "stereo", CAudioFile::kASyncReading,
     [](CAudioFileHD* h) {
       ASSERT_EQ(h->SetCycle(3000, 9000), noErr);  // no synchronous reading: nothing reloaded
       ASSERT_EQ(h->LoadLoopBufferASync(), noErr);
       EXPECT_TRUE(h->GetBufferByID(6)->IsInFlight());
       FilesTesting::CompleteAll();
     },
     3500, 100, 1, 2, 0, noErr, 100, 3500, Queued(0, 3500)},
    {"backward: the frames before the position, last first; the other buffer refilled before", "stereo", kPlay,
     PreLoad(kBlock), 20000, 300, -1, 2, 0, noErr, 300, 19999, Queued(1, 0)},
    {"backward across the buffer's start: both buffers, the refill queued before them", "stereo", kPlay,
     Then(Then(PreLoad(kBlock), ReadAt(20000, 10, -1)), Complete), kBlock + 100, 200, -1, 2, 0, noErr, 200,
     kBlock + 99, Queued(0, 0)},
    {"backward, mixed into the caller's samples", "stereo", kPlay, PreLoad(kBlock), 20000, 300, -1, 2, 1, noErr, 300,
     19999, Queued(1, 0)},
    {"backward at frame 0: the end of reading", "stereo", kPlay, PreLoad(0), 0, 100, -1, 2, 0, kResultEndOfReading, 0,
     0, Queued(1, 0)},
    {"a one-channel file read as two: the same samples in both", "mono", kPlay, PreLoad(0), 100, 500, 1, 2, 0, noErr,
     500, 100, NothingQueued},
    {"one channel of a two-channel file: its first", "stereo", kPlay, PreLoad(0), 100, 500, 1, 1, 0, noErr, 500, 100,
     NothingQueued},
    {"refused in order: locked before three channels", "stereo", kPlay, [](CAudioFileHD* h) { h->Lock(); },
     kFrames + 1, 10, 1, 3, 0, kResultLockedSkipped, 0, 0, NothingQueued},
    {"three channels before a missing read-ahead pair", "stereo", kSync, Nothing, kFrames + 1, 10, 1, 3, 0,
     kResultBadValue, 0, 0, NothingQueued},
    {"a missing read-ahead pair before a position beyond the end", "stereo", kSync, Nothing, kFrames + 1, 10, 1, 2, 0,
     CAudioFileHD::kBufferMissingErr, 0, 0, NothingQueued},
    {"no asynchronous reading before a position beyond the end", "stereo", kPlay,
     [](CAudioFileHD* h) { static_cast<StrippableHandle*>(h)->DropProperty(CAudioFile::kASyncReading); }, kFrames + 1,
     10, 1, 2, 0, CAudioFileHD::kPropertyMissingErr, 0, 0, NothingQueued},
    {"a position beyond the end", "stereo", kPlay, Nothing, kFrames + 1, 10, 1, 2, 0, eofErr, 0, 0, NothingQueued},
};

class StreamedReadCases : public StreamedReadTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(StreamedReadCases, Deliver) {
  const ReadCase& c = GetParam();
  OpenAudioFile open(Path(std::string(c.file) + ".wav"), c.properties, nullptr, fsRdPerm, new StrippableHandle);
  ASSERT_TRUE(open.Ready());
  CompleteOnExit complete;
  c.before(open.handle);
  const float start = c.add ? 0.25f : 0.0f;
  Read read = Stream(open.handle, c.position, c.frames, c.direction, c.channels, c.add, start);
  EXPECT_EQ(read.result, c.result);
  ASSERT_EQ(read.frames, c.framesRead);
  ASSERT_NO_FATAL_FAILURE(ExpectRampDelivered(read.left, read.right, read.frames, c.frames, c.firstFrame,
                                              c.direction < 0, c.channels, start, std::string(c.file) == "mono"));
  c.after(open.handle);
  open.handle->Unlock();
}

// The same reads of two channels forward faded into a mix as they are decoded: the same answer and frames,
// every frame delivered times its gain in the caller's buffers and added into the mix (of the one-channel
// file too, decoded and then faded), nothing past them touched in either, the products' peaks raised.
TEST_P(StreamedReadCases, DeliverFadedIntoAMix) {
  const ReadCase& c = GetParam();
  if (c.direction < 0 || c.channels != 2 || c.add != 0) GTEST_SKIP() << "faded reads are forward, of two channels";
  OpenAudioFile open(Path(std::string(c.file) + ".wav"), c.properties, nullptr, fsRdPerm, new StrippableHandle);
  ASSERT_TRUE(open.Ready());
  CompleteOnExit complete;
  c.before(open.handle);
  std::vector<float> gains(c.frames), left(c.frames, 0.0f), right(c.frames, 0.0f);
  std::vector<float> mixLeft(c.frames, 0.5f), mixRight(c.frames, -0.5f);
  for (UInt32 i = 0; i < c.frames; ++i) gains[i] = float(i % 5 + 1) / 8.0f;
  float* buffers[] = {left.data(), right.data()};
  float* mix[] = {mixLeft.data(), mixRight.data()};
  CAudioFile::FadedRead fade{gains.data(), mix, false, {0.0f, 0.0f}};
  UInt32 frames = 0;
  EXPECT_EQ(open.handle->ReadASyncFadedInto(buffers, c.frames, &frames, c.position, fade), c.result);
  ASSERT_EQ(frames, c.framesRead);
  const bool mono = std::string(c.file) == "mono";
  float peaks[2] = {0.0f, 0.0f};
  for (UInt32 i = 0; i < c.frames; ++i) {
    const float l = i < frames ? RampLeft(c.firstFrame + i) * gains[i] : 0.0f;
    const float r = i < frames ? (mono ? RampLeft(c.firstFrame + i) : RampRight(c.firstFrame + i)) * gains[i] : 0.0f;
    ASSERT_EQ(left[i], l) << i;
    ASSERT_EQ(right[i], r) << i;
    ASSERT_EQ(mixLeft[i], i < frames ? 0.5f + l : 0.5f) << i;
    ASSERT_EQ(mixRight[i], i < frames ? -0.5f + r : -0.5f) << i;
    peaks[0] = std::max(peaks[0], std::fabs(l));
    peaks[1] = std::max(peaks[1], std::fabs(r));
  }
  EXPECT_EQ(fade.peaks[0], peaks[0]);
  EXPECT_EQ(fade.peaks[1], peaks[1]);
  c.after(open.handle);
  open.handle->Unlock();
}

INSTANTIATE_TEST_SUITE_P(StreamedRead, StreamedReadCases, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(StreamedReadTest, AFailedTransferAnswersItsCodeAndTheNextLoadRecovers) {
  OpenAudioFile open(Path("stereo.wav"), kPlay);
  ASSERT_TRUE(open.Ready());
  CompleteOnExit complete;
  CAudioFileHD* handle = open.handle;
  FilesTesting::InjectFault({"stereo.wav", 0, FilesTesting::Op::Read, 1, EIO});
  ASSERT_EQ(handle->PreLoadASync(5000, 0), noErr);
  EXPECT_EQ(FilesTesting::CompleteAll(), 1u);
  // the buffer answers its code at once, and its load is queued again
  Read failed = Stream(handle, 5000, 100);
  EXPECT_EQ(failed.result, ioErr);
  EXPECT_EQ(failed.frames, 0u);
  EXPECT_EQ(FilesTesting::PendingTransfers(), 1u);
  EXPECT_EQ(FilesTesting::CompleteAll(), 1u);
  Read recovered = Stream(handle, 5000, 100);
  EXPECT_EQ(recovered.result, noErr);
  ASSERT_EQ(recovered.frames, 100u);
  EXPECT_EQ(recovered.left[99], RampLeft(5099));
}

TEST_F(StreamedReadTest, AFileCutShortDuringPlaybackEndsReadingWithMinus39) {
  OpenAudioFile open(Path("stereo.wav"), kPlay);
  ASSERT_TRUE(open.Ready());
  CompleteOnExit complete;
  CAudioFileHD* handle = open.handle;
  ASSERT_EQ(handle->PreLoadSync(0), noErr);
  // another program cuts the samples to 30000 frames and half of one
  ASSERT_EQ(::truncate(Path("stereo.wav").c_str(), 44 + 4 * 30000 + 2), 0);
  UInt32 position = 0;
  SInt16 result = noErr;
  for (int call = 0; call < 200 && result != eofErr; ++call) {
    Read read = Stream(handle, position, 1000);
    for (UInt32 i = 0; i < read.frames; ++i) ASSERT_EQ(read.left[i], RampLeft(position + i)) << position + i;
    position += read.frames;
    result = read.result;
    FilesTesting::CompleteAll();
  }
  EXPECT_EQ(result, eofErr);
  EXPECT_EQ(position, 30000u);
  // and it stays there
  Read again = Stream(handle, position, 1000);
  EXPECT_EQ(again.result, eofErr);
  EXPECT_EQ(again.frames, 0u);
}

TEST_F(StreamedReadTest, PlaybackThroughTheCycleWrapsWithoutAMissingFrame) {
  // as a player reads: on the end of reading it goes on from the cycle's start in the same cycle
  OpenAudioFile open(Path("stereo.wav"), kPlay);
  ASSERT_TRUE(open.Ready());
  CompleteOnExit complete;
  CAudioFileHD* handle = open.handle;
  ASSERT_EQ(handle->SetCycle(2000, 31000), noErr);
  ASSERT_EQ(handle->PreLoadSync(2000), noErr);
  StreamingPlayer play;
  play.position = 2000;
  for (int cycle = 0; cycle < 1600; ++cycle) {
    ASSERT_EQ(play.Cycle(handle, 2000), noErr) << cycle;
    ASSERT_EQ(play.lastCycle, StreamingPlayer::kCycle) << cycle;
    // the disk answers between two cycles
    FilesTesting::CompleteAll();
  }
  EXPECT_EQ(play.wrong, 0u);
  EXPECT_GT(play.position, 0u);
}

TEST_F(StreamedReadTest, AResetWaitsForTransfersAndEmptiesEveryBuffer) {
  OpenAudioFile open(Path("stereo.wav"), kPlay);
  ASSERT_TRUE(open.Ready());
  CompleteOnExit complete;
  CAudioFileHD* handle = open.handle;
  ASSERT_EQ(handle->SetCycle(1000, 20000), noErr);
  ASSERT_EQ(handle->PreLoadSync(1000), noErr);
  ASSERT_EQ(Stream(handle, 1000, 100).result, noErr);
  // nothing in flight: the wait ends at once; the reset empties the pair and the loop buffer
  ASSERT_EQ(handle->WaitForIOASyncCompletition(0), noErr);
  ASSERT_EQ(handle->ResetAudioBuffers(0), noErr);
  for (SInt16 n : {0, 1, 6}) EXPECT_EQ(handle->GetBufferByID(n)->GetioActCount(), 0) << n;
  EXPECT_EQ(Stream(handle, 1000, 100).result, CAudioFileHD::kBufferNotLoadedErr);
  // a preload while the streamed read's load is in flight waits for it first (the disk answers meanwhile)
  const auto hook = SystemTesting::AddDelayHook([] { FilesTesting::CompleteAll(); });
  const SInt16 preloaded = handle->PreLoadSync(3000);
  SystemTesting::RemoveDelayHook(hook);
  ASSERT_EQ(preloaded, noErr);
  Read read = Stream(handle, 3000, 100);
  EXPECT_EQ(read.result, noErr);
  EXPECT_EQ(read.frames, 100u);
}

}  // namespace
}  // namespace tph::test
