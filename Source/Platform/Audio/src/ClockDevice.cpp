/*
 * Stands in for sound hardware with a thread that runs the device's engine one cycle at a time on
 * float buffers. OpenBackend sizes the buffers and starts the thread; CloseBackend stops and joins
 * it. The clock decides the pace: the time of day in RealTime, calls to Step in Manual, calls to
 * RunFrames in FreeRun. Those two add to counters under mControl, then wait on mChanged until the
 * thread has worked them off or the backend has closed.
 */
#include "ClockDevice.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio {

namespace {

constexpr UInt32 kLargestBuffer = 4096;  // frames every buffer holds at least

SInt64 Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<SInt64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SleepUntil(SInt64 inDeadline) {
  timespec deadline{static_cast<time_t>(inDeadline / 1000000000), static_cast<long>(inDeadline % 1000000000)};
  // The deadline is absolute, so a sleep cut short by a signal is taken up again without growing
  // longer. A deadline in the past returns at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
  }
}

// The list is built in raw bytes because its length depends on the number of streams. It points
// into ioBuffers, which must not be resized while the list is in use.
std::vector<unsigned char> BufferListStorage(std::vector<std::vector<float>>& ioBuffers,
                                             const std::vector<Device::Stream>& inStreams) {
  std::vector<unsigned char> storage(AudioBufferListSize(static_cast<UInt32>(inStreams.size())));
  auto* list = reinterpret_cast<AudioBufferList*>(storage.data());
  list->mNumberBuffers = static_cast<UInt32>(inStreams.size());
  for (size_t i = 0; i < inStreams.size(); ++i) {
    list->mBuffers[i] = {inStreams[i].channels, 0, ioBuffers[i].data()};
  }
  return storage;
}

// A clock that stands for a sound card runs its cycles with real-time priority where the system lets this
// process have it, as the sound servers' own threads do; elsewhere it stays an ordinary thread.
void TryRealTimePriority() {
  sched_param param{};
  // On Linux, where the range is 1 to 99, this gives 10.
  param.sched_priority = std::min(sched_get_priority_min(SCHED_FIFO) + 9, sched_get_priority_max(SCHED_FIFO));
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

}  // namespace

ClockDevice::ClockDevice(Kind inKind, AudioClock inClock, double inSpeed)
    : Device(inKind), mClock(inClock), mSpeed(inSpeed > 0 ? inSpeed : 0) {}

ClockDevice::~ClockDevice() {
  // Destroying a std::thread that is still joinable ends the process, so it is joined first.
  if (mThread.joinable()) CloseBackend();
}

OSStatus ClockDevice::OpenBackend() {
  try {
    // Covers every size known at this point. A larger delivery asked for later is cut to mCapacity
    // by CycleFrames, so a cycle cannot run past the buffers.
    mCapacity = std::max<UInt32>({kLargestBuffer, static_cast<UInt32>(frameRange.mMaximum), frameSize,
                                  mDeliver.load()});
    mInput.clear();
    mOutput.clear();
    for (const Stream& stream : streams[1]) mInput.emplace_back(size_t{mCapacity} * stream.channels, 0.0f);
    for (const Stream& stream : streams[0]) mOutput.emplace_back(size_t{mCapacity} * stream.channels, 0.0f);
    mInputList = BufferListStorage(mInput, streams[1]);
    mOutputList = BufferListStorage(mOutput, streams[0]);
  } catch (const std::bad_alloc&) {
    return kAudioHardwareUnspecifiedError;
  }
  // The thread works from these copies, so a new frame size or rate takes effect when the backend
  // is opened again.
  mOpenFrames = frameSize;
  mOpenRate = rate;
  {
    std::lock_guard<std::mutex> lock(mControl);
    mRunning = true;
    mPendingCycles = 0;
    mPendingFrames = 0;
  }
  mStop.store(false);
  mThread = std::thread([this] { ThreadMain(); });
  return kAudioHardwareNoError;
}

void ClockDevice::CloseBackend() {
  {
    std::lock_guard<std::mutex> lock(mControl);
    // Set under the mutex although it is atomic. Otherwise the thread could test it, miss the
    // notify that follows and then sleep on, and the join would never return.
    mStop.store(true);
  }
  mChanged.notify_all();
  if (mThread.joinable()) mThread.join();
  {
    std::lock_guard<std::mutex> lock(mControl);
    // Lets callers still waiting in Step or RunFrames return, as their cycles will not run any
    // more.
    mRunning = false;
    mPendingCycles = 0;
    mPendingFrames = 0;
  }
  mChanged.notify_all();
}

void ClockDevice::Step(UInt32 inCycles) {
  if (mClock != AudioClock::Manual || inCycles == 0) return;
  std::unique_lock<std::mutex> lock(mControl);
  if (!mRunning) return;
  // Counts cycles already asked for by others: 10 completed, 2 pending and 3 new give a target of
  // 15.
  const UInt64 target = mCompleted + mPendingCycles + inCycles;
  mPendingCycles += inCycles;
  mChanged.notify_all();
  mChanged.wait(lock, [&] { return mCompleted >= target || !mRunning; });
}

void ClockDevice::RunFrames(UInt64 inFrames) {
  if (mClock != AudioClock::FreeRun || inFrames == 0) return;
  std::unique_lock<std::mutex> lock(mControl);
  if (!mRunning) return;
  mPendingFrames += inFrames;
  mChanged.notify_all();
  // Waits until the shared counter is empty, including frames that other callers added.
  mChanged.wait(lock, [&] { return mPendingFrames == 0 || !mRunning; });
}

UInt32 ClockDevice::CycleFrames() const {
  const UInt32 asked = mDeliver.load();
  return std::min(asked != 0 ? asked : mOpenFrames, mCapacity);
}

void ClockDevice::FillInput(size_t, float* outSamples, UInt32 inChannels, UInt32 inFrames) {
  std::memset(outSamples, 0, sizeof(float) * inChannels * inFrames);
}

void ClockDevice::AfterCycle(const AudioBufferList&, UInt32) {}

void ClockDevice::RunOneCycle(UInt32 inFrames) {
  const UInt64 hostTime = engine.EnterCycle();
  auto* input = reinterpret_cast<AudioBufferList*>(mInputList.data());
  auto* output = reinterpret_cast<AudioBufferList*>(mOutputList.data());
  for (UInt32 i = 0; i < input->mNumberBuffers; ++i) {
    AudioBuffer& buffer = input->mBuffers[i];
    // Set anew each cycle because the frame count can change; 512 frames of 2 channels are 4096
    // bytes.
    buffer.mDataByteSize = inFrames * 4 * buffer.mNumberChannels;
    FillInput(i, static_cast<float*>(buffer.mData), buffer.mNumberChannels, inFrames);
  }
  for (UInt32 i = 0; i < output->mNumberBuffers; ++i) {
    output->mBuffers[i].mDataByteSize = inFrames * 4 * output->mBuffers[i].mNumberChannels;
  }
  engine.RunCycle(input, output, inFrames, hostTime);
  AfterCycle(*output, inFrames);
  // The time passed on covers the whole cycle, including FillInput and AfterCycle.
  engine.LeaveCycle(inFrames, MonotonicNanoseconds() - hostTime);
}

void ClockDevice::ThreadMain() {
  switch (mClock) {
    case AudioClock::RealTime:
      TryRealTimePriority();
      RunRealTime();
      break;
    case AudioClock::Manual:
      RunManual();
      break;
    case AudioClock::FreeRun:
      RunFree();
      break;
  }
}

void ClockDevice::RunRealTime() {
  double deadline = static_cast<double>(Now());
  while (!mStop.load()) {
    SleepUntil(static_cast<SInt64>(deadline));
    // Tested again because the backend may have been closed during the sleep.
    if (mStop.load()) break;
    const UInt32 frames = CycleFrames();
    RunOneCycle(frames);
    const double period = 1.0e9 * frames / mOpenRate;
    // Counts on from the last deadline and not from now, so small delays do not add up to drift.
    deadline += period;
    const double late = static_cast<double>(Now()) - deadline;
    // Up to two periods late, the cycles catch up back to back. Beyond that, whole periods are
    // skipped: with a period of 10 ms and 35 ms late, 3 are skipped and the deadline moves 30 ms.
    // This counts as one overload.
    if (late > 2.0 * period) {
      const double skipped = std::floor(late / period);
      deadline += skipped * period;
      engine.SkipFrames(static_cast<UInt64>(skipped) * frames);
      mOverloads.fetch_add(1);
    }
  }
}

void ClockDevice::RunManual() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mControl);
      mChanged.wait(lock, [&] { return mStop.load() || mPendingCycles > 0; });
      if (mStop.load()) return;
    }
    // Runs without mControl, so Step can add cycles meanwhile.
    RunOneCycle(CycleFrames());
    {
      std::lock_guard<std::mutex> lock(mControl);
      // Both counters change under one lock, so their sum stays the same and the targets in Step
      // hold.
      --mPendingCycles;
      ++mCompleted;
    }
    mChanged.notify_all();
  }
}

void ClockDevice::RunFree() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mControl);
      mChanged.wait(lock, [&] { return mStop.load() || mPendingFrames > 0; });
      if (mStop.load()) return;
    }
    const double start = static_cast<double>(Now());
    double done = 0;
    for (bool more = true; more;) {
      const UInt32 frames = CycleFrames();
      // Paced from the start of the batch: at 48000 Hz and speed 2, the cycle after 48000 frames
      // begins at 0.5 s.
      if (mSpeed > 0) SleepUntil(static_cast<SInt64>(start + 1.0e9 * done / (mOpenRate * mSpeed)));
      RunOneCycle(frames);
      done += frames;
      {
        std::lock_guard<std::mutex> lock(mControl);
        // Cycles are never cut short, so 1000 frames asked with cycles of 512 run 1024. The test
        // keeps the unsigned count from wrapping.
        mPendingFrames = mPendingFrames > frames ? mPendingFrames - frames : 0;
        more = mPendingFrames > 0 && !mStop.load();
      }
      if (!more) mChanged.notify_all();
    }
  }
}

std::shared_ptr<Device> MakeNullDevice() {
  // A plain ClockDevice keeps the base FillInput and AfterCycle, so input is silence and output is
  // dropped. At 44100 Hz and 512 frames a cycle comes about every 11.6 ms.
  auto device = std::make_shared<ClockDevice>(Device::Kind::Null, AudioClock::RealTime, 0);
  device->uid = "null";
  device->name = "Null Audio Device";
  device->streams[0] = {{0, 2}};
  device->streams[1] = {{0, 2}};
  device->rates = {44100.0, 48000.0, 88200.0, 96000.0};
  device->rate = 44100.0;
  device->frameSize = 512;
  return device;
}

}  // namespace platform::audio
