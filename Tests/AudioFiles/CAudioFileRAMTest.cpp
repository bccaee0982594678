// The memory handle: the samples loaded into the physical file's sample buffer as the factory sets a
// memory handle up (whole, cut to a buffer too small, a read that comes short), the reads of every shape
// from memory with their ends, the writes it refuses, and its streamed read on a render thread of its own
// (allocating nothing, taking no lock) while the main thread changes the cycle; written to be clean under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AudioFiles/CAudioFileRAM.h"
#include "AudioFiles/CPhDirectFile.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/AllocationCounter.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// Exercises CAudioFileRAM against ramp files, whose value at each frame is known in advance, so a
// wrong offset or order shows in the samples themselves. SetUp writes the files into the sandbox;
// MemoryHandle then opens one, sizes the buffer in the physical file and loads it, and the tests
// read back through the handle. The order matters: the physical file is initialized before the
// handle is set up on it, and the buffer exists before the load. Single reads are driven from a
// table of expected results. At 4 bytes per frame, the 20000 frames of the stereo file take 80000
// bytes.
constexpr UInt32 kFrames = 20000;

// A direct physical file whose read of the whole sample data comes short by one frame.
class ShortSampleReadFile : public CPhDirectFile {
public:
  // Only a read whose size equals the whole sample data is shortened, so smaller reads, such as
  // those that parse the file, still behave normally. For the stereo file a request for 80000
  // bytes becomes 79996, and outActual reports what the shorter call delivered.
  SInt16 IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) override {
    if (inOperation == kIOReadSync && inCount == Frames2Bytes(GetNumOfFrames()))
      return CPhDirectFile::IOSyncFunc(ioData, inCount - UInt32(Frames2Bytes(1)), outActual, inOperation);
    return CPhDirectFile::IOSyncFunc(ioData, inCount, outActual, inOperation);
  }
};

// A memory handle set up on a file as the factory sets one up: properties 15, a sample buffer of the
// samples' size (or of the size given) when the physical file has none yet, then the samples loaded.
struct MemoryHandle {
  // Takes over the caller's reference on inFile, which the destructor releases. A test must check
  // ready before using handle: when the file can't be prepared, the constructor returns early with
  // handle still null and loaded still -1.
  explicit MemoryHandle(const std::string& inPath, SInt64 inBufferSize = -1, CPhDirectFile* inFile = nullptr)
      : file(inFile != nullptr ? inFile : new CPhDirectFile) {
    FSRef ref = RefOf(inPath);
    SInt16 permission = fsRdPerm;
    ready = file->Prepare(&ref, 0, &permission, 0, nullptr) == noErr && file->Initialize(0, 0, nullptr, 0) == noErr;
    if (!ready) return;
    handle = new CAudioFileRAM;
    ready = handle->Initialize(file, CAudioFile::kPropertiesMask) == noErr;
    // Any negative size asks for the exact fit, so 0 remains usable as an explicit size.
    // Frames2Bytes needs the format, which is why the handle is initialized before the buffer is
    // sized.
    const UInt64 size = inBufferSize >= 0 ? UInt64(inBufferSize) : handle->Frames2Bytes(handle->GetNumOfFrames());
    ready = ready && file->InitializeSampleDataBuffer(size) == noErr;
    // The result is kept apart from ready because a cut or short load is an expected outcome in
    // some tests, not a failed setup.
    loaded = handle->LoadAudioSamplesIntoBuffer();
  }
  ~MemoryHandle() {
    // The handle goes first because it was set up on the file; it is null if preparing the file
    // failed.
    if (handle != nullptr) handle->Release(nullptr);
    file->Release(nullptr);
  }
  // A copy would hold the same two pointers, and both destructors would release them.
  MemoryHandle(const MemoryHandle&) = delete;
  MemoryHandle& operator=(const MemoryHandle&) = delete;

  CPhDirectFile* file;
  CAudioFileRAM* handle = nullptr;
  bool ready = false;
  SInt16 loaded = -1;
};

class MemoryHandleTest : public PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    WriteRampWAVEs(Path(""), kFrames);
  }
};

TEST_F(MemoryHandleTest, LoadingTheSamples) {
  MemoryHandle whole(Path("stereo.wav"));
  ASSERT_TRUE(whole.ready);
  EXPECT_EQ(whole.loaded, noErr);
  // The sample data of this WAVE file starts at byte 44, so the buffer must equal the file's bytes
  // from there on.
  const std::string file = SandboxHome::ReadFile(Path("stereo.wav"));
  EXPECT_EQ(std::string(static_cast<const char*>(whole.file->GetBuffer()), 4 * kFrames), file.substr(44));
  // a second memory handle reads the buffer already there
  CAudioFileRAM* second = new CAudioFileRAM;
  ASSERT_EQ(second->Initialize(whole.file, CAudioFile::kPropertiesMask), noErr);
  float left[4], right[4];
  float* buffers[] = {left, right};
  UInt32 read = 0;
  // This handle never calls LoadAudioSamplesIntoBuffer itself, so correct samples can only come
  // from the buffer the first handle filled. Four frames from 15000 put frame 15003 in the last
  // slot.
  EXPECT_EQ(second->ReadSync(buffers, 2, 4, &read, 15000, 0, 1), noErr);
  EXPECT_EQ(right[3], RampRight(15003));
  second->Release(nullptr);

  MemoryHandle cut(Path("stereo.wav"), 4 * 10000);
  ASSERT_TRUE(cut.ready);
  // A buffer of 40000 bytes holds 10000 of the 20000 frames. The load fills what fits and reports
  // the cut with a code of its own, so the caller can tell a partial load from a failed one.
  EXPECT_EQ(cut.loaded, CAudioFileRAM::kSamplesCutErr);
  EXPECT_EQ(std::string(static_cast<const char*>(cut.file->GetBuffer()), 4 * 10000), file.substr(44, 4 * 10000));

  MemoryHandle shortRead(Path("stereo.wav"), -1, new ShortSampleReadFile);
  ASSERT_TRUE(shortRead.ready);
  EXPECT_EQ(shortRead.loaded, CAudioFileRAM::kSamplesLoadErr);

  // without a sample buffer nothing is loaded
  CPhDirectFile* bare = new CPhDirectFile;
  FSRef ref = RefOf(Path("stereo.wav"));
  SInt16 permission = fsRdPerm;
  ASSERT_EQ(bare->Prepare(&ref, 0, &permission, 0, nullptr), noErr);
  ASSERT_EQ(bare->Initialize(0, 0, nullptr, 0), noErr);
  CAudioFileRAM* unbuffered = new CAudioFileRAM;
  ASSERT_EQ(unbuffered->Initialize(bare, CAudioFile::kPropertiesMask), noErr);
  // The setup is spelled out here because MemoryHandle would create the buffer whose absence is
  // under test.
  EXPECT_EQ(unbuffered->LoadAudioSamplesIntoBuffer(), kResultMissingObject);
  unbuffered->Release(nullptr);
  bare->Release(nullptr);
}

// One read and its expected outcome. The first fields shape the handle, the middle ones are the
// arguments of the read, and the last three are what must come back.
struct MemoryReadCase {
  const char* name;
  const char* file;
  SInt64 bufferSize;  // -1: the samples' size
  UInt32 cycleEnd;    // 0: no cycle (the cycle starts at frame 0)
  bool async;
  UInt32 position;
  UInt32 frames;
  SInt16 direction;
  UInt16 channels;
  // Nonzero mixes the frames into what the caller's buffers already hold; 0 overwrites them.
  UInt8 add;
  SInt16 result;
  UInt32 framesRead;
  UInt32 firstFrame;  // backward the frames come down from it
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const MemoryReadCase& c, std::ostream* os) { *os << c.name; }

// Two different ends appear here. Running into the file's or cycle's end gives
// kResultEndOfReading, while running past the loaded part gives eofErr: with 40000 bytes loaded,
// 200 frames from 9900 deliver frames 9900 to 9999, thus 100. Backward reads exclude the position
// itself: from 9000 the first frame is 8999, and from 40 a request for 100 delivers frames 39 down
// to 0 and still returns noErr.
const MemoryReadCase kMemoryReads[] = {
    {"forward from memory", "stereo", -1, 0, false, 1000, 5000, 1, 2, 0, noErr, 5000, 1000},
    {"the streamed read is the same", "stereo", -1, 0, true, 1000, 5000, 1, 2, 0, noErr, 5000, 1000},
    {"mixed into the caller's samples", "stereo", -1, 0, false, 1000, 300, 1, 2, 1, noErr, 300, 1000},
    {"up to the end: the frames there and the end", "stereo", -1, 0, false, kFrames - 50, 100, 1, 2, 0,
     kResultEndOfReading, 50, kFrames - 50},
    {"at the end: an empty range", "stereo", -1, 0, false, kFrames, 100, 1, 2, 0, kResultEmptyRange, 0, 0},
    {"beyond the end: the end", "stereo", -1, 0, false, kFrames + 1, 100, 1, 2, 0, kResultEndOfReading, 0, 0},
    {"up to the cycle's end", "stereo", -1, 5000, false, 4900, 200, 1, 2, 0, kResultEndOfReading, 100, 4900},
    {"a cycle past the end of the file ends there", "stereo", -1, kFrames + 500, false, kFrames - 50, 100, 1, 2, 0,
     kResultEndOfReading, 50, kFrames - 50},
    {"backward: the frames before the position, last first", "stereo", -1, 0, false, 9000, 300, -1, 2, 0, noErr, 300,
     8999},
    {"backward from near the start: no frame after the position", "stereo", -1, 0, false, 40, 100, -1, 2, 0, noErr,
     40, 39},
    {"backward, mixed into the caller's samples", "stereo", -1, 0, false, 9000, 300, -1, 2, 1, noErr, 300, 8999},
    {"one channel of a two-channel file: its first", "stereo", -1, 0, false, 1000, 500, 1, 1, 0, noErr, 500, 1000},
    {"one channel of a one-channel file", "mono", -1, 0, false, 1000, 500, 1, 1, 0, noErr, 500, 1000},
    {"two channels of a one-channel file: nothing", "mono", -1, 0, false, 1000, 500, 1, 2, 0, eofErr, 0, 0},
    {"past the part loaded: the frames there and -39", "stereo", 4 * 10000, 0, false, 9900, 200, 1, 2, 0, eofErr, 100,
     9900},
    {"backward from past the part loaded: nothing", "stereo", 4 * 10000, 0, false, 10100, 200, -1, 2, 0, eofErr, 0, 0},
    {"three channels", "stereo", -1, 0, false, 0, 10, 1, 3, 0, kResultBadValue, 0, 0},
};

class MemoryReads : public MemoryHandleTest, public ::testing::WithParamInterface<MemoryReadCase> {};

TEST_P(MemoryReads, Deliver) {
  const MemoryReadCase& c = GetParam();
  MemoryHandle memory(Path(std::string(c.file) + ".wav"), c.bufferSize);
  ASSERT_TRUE(memory.ready);
  if (c.cycleEnd > 0) {
    ASSERT_EQ(memory.handle->SetCycle(0, c.cycleEnd), noErr);
  }
  // A nonzero start value makes mixing visible: after an overwrite the 0.25 would be gone.
  const float start = c.add ? 0.25f : 0.0f;
  std::vector<float> left(c.frames, start), right(c.frames, start);
  float* buffers[] = {left.data(), right.data()};
  // Starts at a value no case expects, so a read that leaves the count untouched fails even where
  // 0 frames are due.
  UInt32 read = 99;
  const SInt16 result =
      c.async ? memory.handle->ReadASync(buffers, c.channels, c.frames, &read, c.position, c.add, c.direction)
              : memory.handle->ReadSync(buffers, c.channels, c.frames, &read, c.position, c.add, c.direction);
  EXPECT_EQ(result, c.result);
  ASSERT_EQ(read, c.framesRead);
  // A fatal failure inside the helper returns only from the helper; the wrapper makes it end this
  // test too.
  ASSERT_NO_FATAL_FAILURE(
      ExpectRampDelivered(left, right, read, c.frames, c.firstFrame, c.direction < 0, c.channels, start, false));
}

INSTANTIATE_TEST_SUITE_P(MemoryHandle, MemoryReads, ::testing::ValuesIn(kMemoryReads),
                         [](const ::testing::TestParamInfo<MemoryReadCase>& inInfo) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so the sentence naming the case is passed through
                           // CaseName.
                           return CaseName(inInfo.param.name);
                         });

TEST_F(MemoryHandleTest, EveryWriteIsRefused) {
  MemoryHandle memory(Path("stereo.wav"));
  ASSERT_TRUE(memory.ready);
  CAudioFileRAM* h = memory.handle;
  float samples[16] = {};
  float* buffers[] = {samples, samples};
  char bytes[64];
  UInt32 count = 99;
  EXPECT_EQ(h->SaveASync(buffers, 2, 16, &count, 0, 0), kResultNotImplemented);
  EXPECT_EQ(h->SaveSync(buffers, 2, 16, &count, 0, 0, 0), kResultNotImplemented);
  EXPECT_EQ(h->SaveSync(buffers, 2, 16, &count, 0), kResultNotImplemented);
  EXPECT_EQ(h->SaveOrigSync(buffers, 2, 16, &count, 0, 0), kResultNotImplemented);
  // The refusal isn't limited to saving: this read and the raw sample read below give the same
  // code, so callers must use ReadSync or ReadASync.
  EXPECT_EQ(h->ReadEditSync(buffers, 2, 16, &count, 0, 0, 1), kResultNotImplemented);
  EXPECT_EQ(h->GetSampleDataSync(bytes, 16, &count, 0), kResultNotImplemented);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(h->EndSaveOrigASync(), kResultNotImplemented);
  EXPECT_EQ(h->EndSaveEditASync(), kResultNotImplemented);
  // and there is nothing to buffer, preload or wait for
  EXPECT_EQ(h->ResetAudioBuffers(1), noErr);
  EXPECT_EQ(h->ResetSyncAudioBuffers(1), noErr);
  EXPECT_EQ(h->PreLoadSync(0), noErr);
  EXPECT_EQ(h->PreLoadASync(0, 0), noErr);
  EXPECT_EQ(h->WaitForIOASyncCompletition(0), noErr);
  EXPECT_EQ(h->GetCurrentWritingPosition(), 0u);
  EXPECT_FALSE(h->IsEditable());
  // the file is as it was
  UInt32 frames = 0;
  float left[4], right[4];
  float* into[] = {left, right};
  // A plain read after the refused calls shows the handle still works and the loaded samples are
  // unchanged.
  EXPECT_EQ(h->ReadSync(into, 2, 4, &frames, 7, 0, 1), noErr);
  EXPECT_EQ(left[0], RampLeft(7));
}

TEST_F(MemoryHandleTest, ARenderThreadReadsWhileTheCycleChanges) {
  MemoryHandle memory(Path("stereo.wav"));
  ASSERT_TRUE(memory.ready);
  CAudioFileRAM* h = memory.handle;
  std::atomic<bool> stop{false};
  // Plain integers suffice: only the render thread touches them while it runs, and the main thread
  // looks at them after join.
  UInt32 wrong = 0, delivered = 0, reads = 0;
  ResetCountedAllocations();
  std::thread render([&] {
    // Built inside the thread's function, so the counting is armed on the render thread and not
    // around the creation of the thread.
    CountAllocationsHere armed;
    float left[128], right[128];
    float* buffers[] = {left, right};
    UInt32 position = 0;
    // Both conditions must be met to leave: the main thread has finished its changes and at least
    // 2000 reads were made. Otherwise a render thread that started late could stop after hardly
    // any reads.
    while (!stop.load(std::memory_order_acquire) || reads < 2000) {
      UInt32 got = 0;
      const SInt16 result = h->ReadASync(buffers, 2, 128, &got, position, 0, 1);
      for (UInt32 i = 0; i < got; ++i) wrong += left[i] != RampLeft(position + i) || right[i] != RampRight(position + i);
      delivered += got;
      // Anything but noErr, such as reaching the cycle's end, sends the reader back to frame 0.
      // The samples of a partial read were already checked above.
      position = result == noErr ? position + got : 0;
      ++reads;
    }
  });
  for (UInt32 step = 0; step < 400; ++step) {
    // The cycle ends jump about between 1000 and 20999: step 1 gives 8919, step 2 gives 16838,
    // step 3 wraps to 4757. Step 5 gives 20595, which lies past the end of the file.
    ASSERT_EQ(h->SetCycle(0, 1000 + (step * 7919) % kFrames), noErr);
    std::this_thread::yield();
  }
  stop.store(true, std::memory_order_release);
  render.join();
  EXPECT_EQ(CountedAllocations(), 0);
  EXPECT_EQ(CountedLocks(), 0);
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(delivered, 0u);
}

}  // namespace
}  // namespace tph::test
