// Devices whose cycles a clock thread of the layer drives: the null device and the test devices.
//
// Opening allocates every stream's buffer for the largest frame count and starts the clock thread;
// closing stops and joins it, so the last cycle has returned. The clock:
//   RealTime  wakes at absolute deadlines t0 + k x frames / rate (clock_nanosleep, TIMER_ABSTIME); more
//             than two periods late it skips ahead (the sample time too) and counts an overload;
//   Manual    runs the cycles a test steps;
//   FreeRun   runs the frames a test asks for, at speed x real time or as fast as it goes.
// The control mutex is shared only between the clock thread between its cycles and the test's steps;
// a cycle itself takes no lock and allocates nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Audio/Testing/AudioTestDevice.h"
#include "ObjectTable.h"

namespace platform::audio {

class ClockDevice : public Device {
public:
  ClockDevice(Kind inKind, AudioClock inClock, double inSpeed);
  ~ClockDevice() override;

  OSStatus OpenBackend() override;
  void CloseBackend() override;

  // Called without the layer lock (they wait for the clock thread).
  void Step(UInt32 inCycles);
  void RunFrames(UInt64 inFrames);
  void DeliverFrames(UInt32 inFrames) { mDeliver.store(inFrames); }
  UInt64 Overloads() const { return mOverloads.load(); }
  AudioClock Clock() const { return mClock; }

protected:
  // I/O thread, inside the cycle: the input of one stream (silence unless overridden), and a look at the
  // output after the procedures ran.
  virtual void FillInput(size_t inStream, float* outSamples, UInt32 inChannels, UInt32 inFrames);
  virtual void AfterCycle(const AudioBufferList& inOutput, UInt32 inFrames);

private:
  void ThreadMain();
  void RunRealTime();
  void RunManual();
  void RunFree();
  void RunOneCycle(UInt32 inFrames);
  UInt32 CycleFrames() const;

  const AudioClock mClock;
  const double mSpeed;

  // Set up before the clock thread starts, read by it.
  std::vector<std::vector<float>> mInput;
  std::vector<std::vector<float>> mOutput;
  std::vector<unsigned char> mInputList;
  std::vector<unsigned char> mOutputList;
  UInt32 mCapacity = 0;
  UInt32 mOpenFrames = 0;
  Float64 mOpenRate = 0;

  std::thread mThread;
  std::mutex mControl;
  std::condition_variable mChanged;
  bool mRunning = false;
  UInt64 mPendingCycles = 0;
  UInt64 mPendingFrames = 0;
  UInt64 mCompleted = 0;
  std::atomic<bool> mStop{false};
  std::atomic<UInt32> mDeliver{0};
  std::atomic<UInt64> mOverloads{0};
};

// The null device: 2 inputs and 2 outputs, silent input, output discarded, real-time clock.
std::shared_ptr<Device> MakeNullDevice();

}  // namespace platform::audio
