/*
 * Plays caller-given samples as input and records output on a clock-driven device. The main side
 * builds a whole new Signal or Capture and publishes it through its slot with Exchange; the I/O
 * side loads the slot in FillInput and AfterCycle and moves the position or fill mark. Stream
 * index 0 holds output and 1 input, so mCaptures runs parallel to streams[0] and mSignals to
 * streams[1].
 */
#include "TestDevice.h"

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

std::vector<Device::Stream> StreamsOf(const std::vector<UInt32>& inChannels) {
  std::vector<Device::Stream> streams;
  // At least one channel per stream keeps SetInput from dividing by zero.
  for (UInt32 channels : inChannels) streams.push_back({0, std::max<UInt32>(channels, 1)});
  return streams;
}

}  // namespace

TestDevice::TestDevice(const AudioTestDeviceOptions& inOptions)
    : ClockDevice(Kind::Test, inOptions.clock, inOptions.speed),
      mSignals(inOptions.inputStreams.size()),
      mCaptures(inOptions.outputStreams.size()) {
  name = inOptions.name;
  uid = inOptions.uid.empty() ? "test:" + inOptions.name : inOptions.uid;
  streams[0] = StreamsOf(inOptions.outputStreams);
  streams[1] = StreamsOf(inOptions.inputStreams);
  for (Float64 listed : inOptions.rates) {
    if (listed > 0 && std::find(rates.begin(), rates.end(), listed) == rates.end()) rates.push_back(listed);
  }
  if (rates.empty()) rates.push_back(44100.0);
  auto listedRate = [&](Float64 r) { return std::find(rates.begin(), rates.end(), r) != rates.end(); };
  // A requested rate outside the list falls back to 44100 if that is listed, else to the first
  // entry: rates {48000, 96000} with 44100 asked give 48000.
  rate = listedRate(inOptions.rate) ? inOptions.rate : listedRate(44100.0) ? 44100.0 : rates.front();
  frameSize = std::clamp<UInt32>(inOptions.frameSize, 16, 4096);
  for (auto& slot : mSignals) slot.store(nullptr);
  for (auto& slot : mCaptures) slot.store(nullptr);
}

TestDevice::~TestDevice() {
  // Cycles have to end before the slots are emptied, because FillInput and AfterCycle use the
  // objects freed here.
  CloseBackend();
  for (auto& slot : mSignals) delete slot.exchange(nullptr);
  for (auto& slot : mCaptures) delete slot.exchange(nullptr);
}

template <typename T>
T* TestDevice::Exchange(std::atomic<T*>& ioSlot, T* inNew) {
  // Swap first, then wait: cycles that start later load the new pointer, so after Quiesce the old
  // object belongs to the caller alone.
  T* old = ioSlot.exchange(inNew);
  engine.Quiesce();
  return old;
}

void TestDevice::SetInput(size_t inStream, std::vector<float> inSamples, bool inLoop) {
  if (inStream >= mSignals.size()) return;
  const UInt32 channels = streams[1][inStream].channels;
  // Seven samples on a two-channel stream are cut to six, so a looping signal does not shift its
  // channels at the wrap.
  inSamples.resize(inSamples.size() / channels * channels);  // whole frames only
  auto* signal = new Signal{std::move(inSamples), inLoop, 0};
  delete Exchange(mSignals[inStream], signal);
}

void TestDevice::SetCapture(bool inOn, UInt32 inMaxFrames) {
  mCaptureFrames = inOn ? inMaxFrames : 0;
  for (size_t i = 0; i < mCaptures.size(); ++i) {
    Capture* fresh = nullptr;
    if (inOn) fresh = new Capture{std::vector<float>(size_t{inMaxFrames} * streams[0][i].channels), 0};
    delete Exchange(mCaptures[i], fresh);
  }
}

std::vector<float> TestDevice::TakeOutput(size_t inStream) {
  if (inStream >= mCaptures.size() || mCaptures[inStream].load() == nullptr) return {};
  // The replacement has the same capacity, so capture goes on from zero while the old buffer is
  // trimmed to what was written.
  auto* fresh = new Capture{std::vector<float>(size_t{mCaptureFrames} * streams[0][inStream].channels), 0};
  std::unique_ptr<Capture> taken(Exchange(mCaptures[inStream], fresh));
  taken->samples.resize(taken->written);
  return std::move(taken->samples);
}

void TestDevice::FillInput(size_t inStream, float* outSamples, UInt32 inChannels, UInt32 inFrames) {
  Signal* signal = inStream < mSignals.size() ? mSignals[inStream].load() : nullptr;
  size_t wanted = size_t{inChannels} * inFrames;
  // An empty looping signal must not get past this test, or the loop would copy 0 samples forever.
  if (signal != nullptr && !signal->samples.empty()) {
    const size_t total = signal->samples.size();
    while (wanted > 0 && (signal->loop || signal->position < total)) {
      // With 6 looping samples, position 4 and 8 wanted, the loop copies 2, wraps here, then
      // copies 6.
      if (signal->position >= total) signal->position = 0;
      const size_t n = std::min(wanted, total - signal->position);
      std::memcpy(outSamples, signal->samples.data() + signal->position, n * sizeof(float));
      signal->position += n;
      outSamples += n;
      wanted -= n;
    }
  }
  if (wanted > 0) std::memset(outSamples, 0, wanted * sizeof(float));
}

void TestDevice::AfterCycle(const AudioBufferList& inOutput, UInt32 inFrames) {
  bool silent = true;
  for (UInt32 i = 0; i < inOutput.mNumberBuffers; ++i) {
    const AudioBuffer& buffer = inOutput.mBuffers[i];
    const auto* samples = static_cast<const float*>(buffer.mData);
    const size_t count = size_t{inFrames} * buffer.mNumberChannels;
    silent = silent && std::all_of(samples, samples + count, [](float s) { return s == 0.0f; });
    Capture* capture = i < mCaptures.size() ? mCaptures[i].load() : nullptr;
    if (capture == nullptr) continue;
    // A full capture yields 0 here, so later samples are dropped and the buffer does not grow on
    // the I/O thread.
    const size_t n = std::min(count, capture->samples.size() - capture->written);
    std::memcpy(capture->samples.data() + capture->written, samples, n * sizeof(float));
    capture->written += n;
  }
  if (silent) mSilentCycles.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::audio
