// The test device behind AudioTestDevice: a clock device with a chosen input signal per input stream and
// an output capture per output stream.
//
// Signals and captures are objects the main side makes and hands over through atomic pointers; the
// I/O thread alone moves their positions. A replaced one is freed only after the engine says no cycle
// that may hold it is still running.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "ClockDevice.h"

namespace platform::audio {

class TestDevice final : public ClockDevice {
public:
  explicit TestDevice(const AudioTestDeviceOptions& inOptions);
  ~TestDevice() override;

  void SetInput(size_t inStream, std::vector<float> inSamples, bool inLoop);  // under the layer lock
  void SetCapture(bool inOn, UInt32 inMaxFrames);                             // under the layer lock
  std::vector<float> TakeOutput(size_t inStream);                             // under the layer lock
  UInt64 SilentCycles() const { return mSilentCycles.load(); }

protected:
  void FillInput(size_t inStream, float* outSamples, UInt32 inChannels, UInt32 inFrames) override;
  void AfterCycle(const AudioBufferList& inOutput, UInt32 inFrames) override;

private:
  struct Signal {
    std::vector<float> samples;
    bool loop = false;
    size_t position = 0;  // in samples; I/O thread only
  };
  struct Capture {
    std::vector<float> samples;  // maxFrames x channels
    size_t written = 0;          // I/O thread only
  };
  template <typename T>
  T* Exchange(std::atomic<T*>& ioSlot, T* inNew);

  std::vector<std::atomic<Signal*>> mSignals;
  std::vector<std::atomic<Capture*>> mCaptures;
  UInt32 mCaptureFrames = 0;
  std::atomic<UInt64> mSilentCycles{0};
};

}  // namespace platform::audio
