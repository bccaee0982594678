// The disk-streamed handle's writing: the streamed write of recording with its two write buffers (each
// write completing when the test says), the end of a take and what its header then holds, the refusals, a
// disk that fills in the middle of a take, the synchronous block write, and what the samples look like
// when they are read back (floats bit for bit, 16 bits within one step, dither at its level).
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AudioFiles/CFileBuffer.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/CaseName.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr UInt16 kRecord = CAudioFile::kSyncReading | CAudioFile::kSyncWriting | CAudioFile::kASyncWriting;
// One write buffer holds this many frames of 16-bit mono; buffer 3 a quarter of it.
constexpr UInt32 kCapacity = 98304;
constexpr UInt32 kBlock = 24576;

// Input frame i: a value a 16-bit file holds exactly.
float Sample(UInt32 inFrame) { return float(SInt16(inFrame * 37 + 11)) / 32768.0f; }

// While it lives, the disk answers every transfer held back whenever the main thread pauses in a wait.
class DiskAnswersWhileWaiting {
public:
  DiskAnswersWhileWaiting() : mHook(SystemTesting::AddDelayHook([] { FilesTesting::CompleteAll(); })) {}
  ~DiskAnswersWhileWaiting() { SystemTesting::RemoveDelayHook(mHook); }

private:
  platform::system::DelayHookID mHook;
};

class StreamedWriteTest : public PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    SystemTesting::UseManualClock();
    WriteEmptyAudioFile(Path("take.wav"), 'WAVE', SamplePrms(1, 16));
    FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  }
  void TearDown() override {
    FilesTesting::CompleteAll();
    FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
    PlatformSandbox::TearDown();
  }

  // Offers the next frames of the input to the streamed write; the frames it took are what the file must
  // hold, in order.
  SInt16 Offer(CAudioFileHD* inHandle, UInt32 inFrames, UInt32* outWritten) {
    std::vector<float> samples(inFrames);
    for (UInt32 i = 0; i < inFrames; ++i) samples[i] = Sample(mOffered + i);
    float* buffers[] = {samples.data()};
    const SInt16 result = inHandle->SaveOrigASync(buffers, 1, inFrames, outWritten, 0);
    for (UInt32 i = 0; i < *outWritten; ++i) mTaken.push_back(mOffered + i);
    mOffered += inFrames;
    return result;
  }

  // The file as a new handle reads it: its frame count and its samples.
  static std::vector<float> ReadBack(const std::string& inPath, UInt16 inChannels, UInt32* outFrames) {
    OpenAudioFile open(inPath);
    if (!open.Ready()) return {};
    *outFrames = open.handle->GetNumOfFrames();
    std::vector<float> samples(size_t(*outFrames) * inChannels);
    float* buffers[] = {samples.data(), samples.data() + (inChannels == 2 ? *outFrames : 0)};
    UInt32 read = 0;
    if (*outFrames > 0) {
      EXPECT_EQ(open.handle->ReadSync(buffers, inChannels, *outFrames, &read, 0, 0, 1), noErr);
    }
    EXPECT_EQ(read, *outFrames);
    return samples;
  }

  void ExpectFileHoldsWhatWasTaken(UInt32 inFrames) {
    UInt32 frames = 0;
    const std::vector<float> samples = ReadBack(Path("take.wav"), 1, &frames);
    ASSERT_EQ(frames, inFrames);
    ASSERT_LE(inFrames, mTaken.size());
    for (UInt32 i = 0; i < frames; ++i) ASSERT_EQ(samples[i], Sample(mTaken[i])) << i;
  }

  UInt32 mOffered = 0;
  std::vector<UInt32> mTaken;
};

struct Call {
  UInt32 frames;
  UInt32 complete;  // writes that end before the call
  SInt16 result;
  UInt32 written;
};

struct WriteCase {
  const char* name;
  std::vector<Call> calls;
  UInt32 position;    // GetCurrentWritingPosition after the calls
  UInt32 pending;     // writes in flight after the calls
  UInt32 endWrites;   // synchronous writes of the end of the take
  UInt32 frames;      // the frame count the end stores
  UInt32 dropped;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const WriteCase kWriteCases[] = {
    {"1000 frames in calls of 256: position 1000, written at the end",
     {{256, 0, noErr, 256}, {256, 0, noErr, 256}, {256, 0, noErr, 256}, {232, 0, noErr, 232}}, 1000, 0, 1, 1000, 0},
    {"a call that overflows the current buffer queues it and starts the other with the rest",
     {{kCapacity - 100, 0, noErr, kCapacity - 100}, {300, 0, noErr, 300}}, kCapacity + 200, 1, 1, kCapacity + 200, 0},
    {"while the buffer it would fill is still being written: 1, nothing taken",
     {{kCapacity, 0, noErr, kCapacity}, {kCapacity, 0, noErr, kCapacity}, {100, 0, 1, 0}}, 2 * kCapacity, 2, 0,
     2 * kCapacity, 100},
    {"once that write has ended the frames are taken again",
     {{kCapacity, 0, noErr, kCapacity}, {kCapacity, 0, noErr, kCapacity}, {100, 1, noErr, 100}}, 2 * kCapacity + 100,
     1, 1, 2 * kCapacity + 100, 0},
    {"the other buffer still being written: only what the current one has room for",
     {{kCapacity, 0, noErr, kCapacity}, {kCapacity - 50, 0, noErr, kCapacity - 50}, {100, 0, noErr, 50}},
     2 * kCapacity, 2, 0, 2 * kCapacity, 50},
    {"a take that exactly filled its last buffer ends without a further write", {{kCapacity, 0, noErr, kCapacity}},
     kCapacity, 1, 0, kCapacity, 0},
    {"an empty take: no frames", {{0, 0, noErr, 0}}, 0, 0, 0, 0, 0},
};

// A write a handle refuses.
struct WriteRefusal {
  const char* name;
  CAudioFileHD* handle;
  float** buffers;
  UInt16 channels;
  UInt8 edit;
  SInt16 result;
};

class StreamedWriteCases : public StreamedWriteTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(StreamedWriteCases, TakeAndEnd) {
  const WriteCase& c = GetParam();
  {
    OpenAudioFile open(Path("take.wav"), kRecord, nullptr, fsRdWrPerm);
    ASSERT_TRUE(open.Ready());
    for (const Call& call : c.calls) {
      FilesTesting::CompleteNext(call.complete);
      UInt32 written = 99;
      EXPECT_EQ(Offer(open.handle, call.frames, &written), call.result);
      EXPECT_EQ(written, call.written);
    }
    EXPECT_EQ(open.handle->GetCurrentWritingPosition(), c.position);
    EXPECT_EQ(FilesTesting::PendingTransfers(), c.pending);
    // the end waits for the writes in flight (the disk answers meanwhile), then writes what is left
    const UInt32 before = open.file->Transfers(kIOWriteSync);
    DiskAnswersWhileWaiting disk;
    EXPECT_EQ(open.handle->EndSaveOrigASync(), noErr);
    EXPECT_EQ(open.file->Transfers(kIOWriteSync) - before, c.endWrites);
    EXPECT_EQ(open.handle->GetNumOfFrames(), c.frames);
    EXPECT_EQ(open.handle->GetFramesDropped(), c.dropped);
    EXPECT_EQ(open.handle->GetCurrentWritingPosition(), 0u);
  }
  ExpectFileHoldsWhatWasTaken(c.frames);
}

INSTANTIATE_TEST_SUITE_P(StreamedWrite, StreamedWriteCases, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(StreamedWriteTest, Refusals) {
  OpenAudioFile open(Path("take.wav"), kRecord, nullptr, fsRdWrPerm);
  OpenAudioFile noStreamedWriting(Path("take.wav"), CAudioFile::kSyncReading | CAudioFile::kSyncWriting, nullptr,
                                  fsRdWrPerm);
  ASSERT_TRUE(open.Ready());
  ASSERT_TRUE(noStreamedWriting.Ready());
  float samples[64] = {};
  float* mono[] = {samples};
  float* stereo[] = {samples, samples};
  float* missing[] = {nullptr};
  const WriteRefusal cases[] = {
      {"no streamed writing", noStreamedWriting.handle, mono, 1, 0, CAudioFileHD::kPropertyMissingErr},
      {"two channels into a one-channel file", open.handle, stereo, 2, 0, CAudioFileHD::kChannelsMismatchErr},
      {"into the edit file", open.handle, mono, 1, 1, kResultNotImplemented},
      {"missing caller buffers", open.handle, missing, 1, 0, kResultMissingObject},
  };
  for (const WriteRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    UInt32 written = 99;
    EXPECT_EQ(c.handle->SaveASync(c.buffers, c.channels, 64, &written, c.edit, 0), c.result);
    EXPECT_EQ(written, 0u);
  }
  open.handle->Lock();
  UInt32 written = 99;
  EXPECT_EQ(open.handle->SaveASync(mono, 1, 64, &written, 0, 0), kResultLockedSkipped);
  EXPECT_EQ(written, 0u);
  open.handle->Unlock();
  // nothing was taken, and the edit file's end touches nothing
  EXPECT_EQ(open.handle->GetCurrentWritingPosition(), 0u);
  EXPECT_EQ(open.handle->EndSaveEditASync(), kResultNotImplemented);
  EXPECT_EQ(FilesTesting::PendingTransfers(), 0u);
}

TEST_F(StreamedWriteTest, ADiskThatFillsInTheMiddleOfATakeEndsIt) {
  {
    OpenAudioFile open(Path("take.wav"), kRecord, nullptr, fsRdWrPerm);
    ASSERT_TRUE(open.Ready());
    CAudioFileHD* handle = open.handle;
    // the second write of the take gets 1000 bytes (500 frames) onto the disk, then the disk is full
    FilesTesting::InjectFault({"take.wav", 0, FilesTesting::Op::Write, 2, ENOSPC, 1000});
    UInt32 written = 0;
    ASSERT_EQ(Offer(handle, kCapacity, &written), noErr);
    FilesTesting::CompleteNext();
    ASSERT_EQ(Offer(handle, kCapacity, &written), noErr);
    FilesTesting::CompleteNext();
    EXPECT_EQ(handle->GetBufferByID(5)->GetioResult(), dskFulErr);
    // every later call reports the disk full and takes nothing
    for (int call = 0; call < 3; ++call) {
      EXPECT_EQ(Offer(handle, 100, &written), dskFulErr);
      EXPECT_EQ(written, 0u);
    }
    EXPECT_EQ(handle->GetFramesDropped(), 300u);
    EXPECT_EQ(handle->EndSaveOrigASync(), dskFulErr);
    // the header claims what reached the disk in order; the rest of the second buffer is dropped
    EXPECT_EQ(handle->GetNumOfFrames(), kCapacity + 500);
    EXPECT_EQ(handle->GetFramesDropped(), 300u + kCapacity - 500);
    // a new take starts afresh
    ASSERT_EQ(Offer(handle, 100, &written), noErr);
    EXPECT_EQ(written, 100u);
    EXPECT_EQ(handle->GetFramesDropped(), 0u);
    ASSERT_EQ(handle->ResetAudioBuffers(0), noErr);
  }
  ExpectFileHoldsWhatWasTaken(kCapacity + 500);
}

TEST_F(StreamedWriteTest, AWriteStillInFlightAtTheEndIsNotClaimedNorHeldAgainstTheNextTake) {
  {
    OpenAudioFile open(Path("take.wav"), kRecord, nullptr, fsRdWrPerm);
    ASSERT_TRUE(open.Ready());
    UInt32 written = 0;
    ASSERT_EQ(Offer(open.handle, kCapacity, &written), noErr);
    FilesTesting::CompleteNext();
    // the second write will fail with the disk full
    FilesTesting::InjectFault({"take.wav", 0, FilesTesting::Op::Write, 1, ENOSPC});
    ASSERT_EQ(Offer(open.handle, kCapacity + 10, &written), noErr);
    // the disk does not answer the second write in time: the end gives up waiting with the alert
    TBTest::Alert(1);
    EXPECT_EQ(open.handle->EndSaveOrigASync(), CAudioFileHD::kASyncIOPendingErr);
    EXPECT_EQ(TBTest::AlertLog().size(), 1u);
    EXPECT_EQ(open.handle->GetNumOfFrames(), kCapacity);
    EXPECT_EQ(open.handle->GetFramesDropped(), kCapacity + 10);
    // its failure (the header's write waited for it) belongs to the take that ended: the next take records
    FilesTesting::CompleteAll();
    EXPECT_EQ(FilesTesting::FaultsTriggered(), 1u);
    mOffered = 0;
    mTaken.clear();
    ASSERT_EQ(Offer(open.handle, 300, &written), noErr);
    EXPECT_EQ(written, 300u);
    DiskAnswersWhileWaiting disk;
    ASSERT_EQ(open.handle->EndSaveOrigASync(), noErr);
    EXPECT_EQ(open.handle->GetFramesDropped(), 0u);
  }
  ExpectFileHoldsWhatWasTaken(300);
}

TEST_F(StreamedWriteTest, SaveSyncWritesBlocksOfBufferThreeThenTheRest) {
  OpenAudioFile open(Path("take.wav"), kRecord, nullptr, fsRdWrPerm);
  ASSERT_TRUE(open.Ready());
  CAudioFileHD* handle = open.handle;
  const UInt32 frames = 2 * kBlock + 1000;
  std::vector<float> samples(frames);
  for (UInt32 i = 0; i < frames; ++i) samples[i] = Sample(i);
  float* buffers[] = {samples.data()};
  UInt32 written = 0;
  ASSERT_EQ(handle->SaveOrigSync(buffers, 1, frames, &written, 0, 0), noErr);
  EXPECT_EQ(written, frames);
  EXPECT_EQ(open.file->Transfers(kIOWriteSync), 3u);
  EXPECT_EQ(handle->GetBufferByID(3)->GetioActCount(), 0);
  // the block cache does not keep what was there before: a second write over the first block reads back
  CAudioFilePrms* prms = handle->GetAudioFilePrms();
  prms->SetNumOfFrames(frames);
  ASSERT_EQ(handle->SetAudioFilePrms(prms), noErr);
  prms->Release(nullptr);
  std::vector<float> read(100);
  float* into[] = {read.data()};
  UInt32 got = 0;
  ASSERT_EQ(handle->ReadSync(into, 1, 100, &got, 500, 0, 1), noErr);
  for (UInt32 i = 0; i < 100; ++i) samples[i] = -Sample(i);
  ASSERT_EQ(handle->SaveOrigSync(buffers, 1, 100, &written, 500, 0), noErr);
  ASSERT_EQ(handle->ReadSync(into, 1, 100, &got, 500, 0, 1), noErr);
  EXPECT_EQ(read[99], -Sample(99));
  for (UInt32 i = 0; i < 100; ++i) mTaken.push_back(i);
  UInt32 back = 0;
  const std::vector<float> file = ReadBack(Path("take.wav"), 1, &back);
  ASSERT_EQ(back, frames);
  EXPECT_EQ(file[499], Sample(499));
  EXPECT_EQ(file[500], -Sample(0));
  EXPECT_EQ(file[frames - 1], Sample(frames - 1));

  // the refusals
  OpenAudioFile noSyncWriting(Path("take.wav"), CAudioFile::kSyncReading, nullptr, fsRdWrPerm);
  ASSERT_TRUE(noSyncWriting.Ready());
  float* stereo[] = {samples.data(), samples.data()};
  float* missing[] = {nullptr};
  const WriteRefusal cases[] = {
      {"no synchronous writing", noSyncWriting.handle, buffers, 1, 0, CAudioFileHD::kPropertyMissingErr},
      {"into the edit file of a direct file", handle, buffers, 1, 1, CAudioFileHD::kNoEditFileErr},
      {"missing caller buffers", handle, missing, 1, 0, kResultMissingObject},
      {"three channels", handle, stereo, 3, 0, kResultBadValue},
      {"two channels into a one-channel file", handle, stereo, 2, 0, CAudioFileHD::kChannelsMismatchErr},
  };
  for (const WriteRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    written = 99;
    EXPECT_EQ(c.handle->SaveSync(c.buffers, c.channels, 10, &written, 0, c.edit, 0), c.result);
    EXPECT_EQ(written, 0u);
  }
  handle->Lock();
  EXPECT_EQ(handle->SaveOrigSync(buffers, 1, 10, &written, 0, 0), kResultLockedSkipped);
  handle->Unlock();
}

// The samples read back: floats bit for bit, 16 bits within one step of the input, and the dither's noise
// within one step of the undithered values, present in most of them.
TEST_F(StreamedWriteTest, SamplesReadBackAsTheyWereWritten) {
  constexpr UInt32 kFrames = 20000;
  std::vector<float> left(kFrames), right(kFrames);
  for (UInt32 i = 0; i < kFrames; ++i) {
    left[i] = 1.4f * std::sin(0.013f * float(i)) + 1e-7f * float(i % 7);  // a float file may exceed full scale
    right[i] = 0.6f * std::sin(0.0021f * float(i) + 1.0f);
  }
  auto record = [&](const std::string& inName, const CAudioFilePrms& inPrms, UInt8 inDither) {
    WriteEmptyAudioFile(Path(inName), 'WAVE', inPrms);
    OpenAudioFile open(Path(inName), kRecord, nullptr, fsRdWrPerm);
    ASSERT_TRUE(open.Ready());
    DiskAnswersWhileWaiting disk;
    for (UInt32 at = 0; at < kFrames; at += 128) {
      float* from[] = {left.data() + at, right.data() + at};
      UInt32 written = 0;
      ASSERT_EQ(open.handle->SaveOrigASync(from, 2, std::min<UInt32>(128, kFrames - at), &written, inDither), noErr);
      FilesTesting::CompleteAll();
    }
    ASSERT_EQ(open.handle->EndSaveOrigASync(), noErr);
  };
  record("float.wav", SamplePrms(2, 32, true), 0);
  record("plain16.wav", SamplePrms(2, 16), 0);
  record("dithered16.wav", SamplePrms(2, 16), 1);

  UInt32 frames = 0;
  const std::vector<float> floats = ReadBack(Path("float.wav"), 2, &frames);
  ASSERT_EQ(frames, kFrames);
  EXPECT_EQ(std::memcmp(floats.data(), left.data(), kFrames * 4), 0);
  EXPECT_EQ(std::memcmp(floats.data() + kFrames, right.data(), kFrames * 4), 0);

  const std::vector<float> plain = ReadBack(Path("plain16.wav"), 2, &frames);
  ASSERT_EQ(frames, kFrames);
  const std::vector<float> dithered = ReadBack(Path("dithered16.wav"), 2, &frames);
  ASSERT_EQ(frames, kFrames);
  constexpr float kStep = 1.0f / 32768.0f;
  UInt32 changed = 0;
  for (UInt32 i = 0; i < kFrames; ++i) {
    ASSERT_LE(std::fabs(plain[kFrames + i] - right[i]), kStep) << i;
    ASSERT_LE(std::fabs(dithered[kFrames + i] - plain[kFrames + i]), kStep) << i;
    changed += dithered[kFrames + i] != plain[kFrames + i];
  }
  EXPECT_GT(changed, kFrames / 10);
}

}  // namespace
}  // namespace tph::test
