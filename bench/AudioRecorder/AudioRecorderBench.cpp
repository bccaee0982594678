// The recorders on the render thread and on the disk. Goals: the render thread's time in
// FillAudioBuffToWrite with the streamed write at 128-frame cycles, p99.9 at most 0.02 of the cycle's
// period, and nothing allocated in the device's cycles; the recorded write rate at least 0.8 of
// libsndfile's sf_writef_float to the same disk; and ten minutes of 96 kHz stereo float recorded at the
// real rate without a dropped frame.
// Measures:
//   1. The master-output recorder on the master bus, which plays a generator of the test signal (a bus hands
//      its recorder only the frames its generators delivered: a bus with none records nothing), through
//      the system driver on a free-running test device of the Audio layer at the real rate, 44.1 kHz, 128
//      frames, for --seconds=N (60): every FillAudioBuffToWrite timed on the device's I/O thread (p50, p99, p99.9
//      and the longest, as fractions of the period), the allocations made while a device cycle runs,
//      and the take's frames and dropped frames, the take read back and compared with the signal.
//   2. The write rate: --rate-seconds=N (120) of 96 kHz stereo float handed to a recorder's
//      FillAudioBuffToWrite in 128-frame blocks as fast as it takes them (what a block's call did not
//      take is offered again: the writer counts it as dropped, so the take closes with -36 although the
//      file holds every frame, which is read back), from the first block to the closed take, beside
//      sf_writef_float of the same frames into a float WAVE in the same folder.
//   3. --record-seconds=N (600; 0 skips it) of 96 kHz stereo float on a device's input recorded by an
//      input recorder on the master bus at the real rate, the take closed and read back: the goal is no
//      dropped frame and every frame the input's.
// Everything is written into a folder of its own under TMPDIR (or /tmp) and removed at the end.
// Usage: AudioRecorderBench [--seconds=60] [--rate-seconds=120] [--record-seconds=600]
#include <sndfile.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioMasterOutRec.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "AudioFiles/CAudioFileHD.h"
#include "Support/LongAudioFile.h"

// ---- Allocations made while a device cycle runs ----

namespace {
std::atomic<UInt64> gCycleAllocations{0};
void* Allocate(std::size_t inSize) {
  if (AudioTest::InIOCycle()) gCycleAllocations.fetch_add(1, std::memory_order_relaxed);
  void* p = std::malloc(inSize == 0 ? 1 : inSize);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t inSize) { return Allocate(inSize); }
void* operator new[](std::size_t inSize) { return Allocate(inSize); }
void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept {
  try {
    return Allocate(inSize);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t inSize, const std::nothrow_t&) noexcept {
  try {
    return Allocate(inSize);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* inPointer) noexcept { std::free(inPointer); }
void operator delete[](void* inPointer) noexcept { std::free(inPointer); }
void operator delete(void* inPointer, std::size_t) noexcept { std::free(inPointer); }
void operator delete[](void* inPointer, std::size_t) noexcept { std::free(inPointer); }

namespace {

constexpr UInt32 kCycle = 128;

UInt64 Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return UInt64(t.tv_sec) * 1000000000ull + UInt64(t.tv_nsec);
}

double Argument(int argc, char** argv, const char* inName, double inDefault) {
  const size_t length = std::strlen(inName);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], inName, length) == 0 && argv[i][length] == '=') return std::atof(argv[i] + length + 1);
  return inDefault;
}

void TurnOn(CAudioGenerator& ioGenerator) {
  UInt8 on = 1;
  ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &on);
}

// The recorded signal: frame i of a channel, floats that no integer format holds.
float Signal(UInt32 inChannel, UInt64 inFrame) {
  return float(0.8 * std::sin(0.000731 * double(inFrame) + inChannel) + 1e-6 * double(inFrame % 97));
}

// The test signal added into the bus's mix, one period of it made before the run and repeated.
class SignalGenerator : public CAudioGenerator {
public:
  explicit SignalGenerator(UInt32 inPeriod) : mLeft(inPeriod), mRight(inPeriod) {
    for (UInt32 i = 0; i < inPeriod; ++i) {
      mLeft[i] = Signal(0, i);
      mRight[i] = Signal(1, i);
    }
  }
  ~SignalGenerator() override { Lock(); }

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    const float* from[2] = {mLeft.data(), mRight.data()};
    for (UInt32 i = 0; i < inFrames; ++i) {
      const size_t at = (mPosition + i) % mLeft.size();
      for (UInt16 c = 0; c < std::min<UInt16>(inChannels, 2); ++c)
        ioBuffers[c][i] = inMix != 0 ? ioBuffers[c][i] + from[c][at] : from[c][at];
    }
    mPosition = (mPosition + inFrames) % mLeft.size();
    *outDelivered = inFrames;
    return 0;
  }

private:
  std::vector<float> mLeft, mRight;
  size_t mPosition = 0;
};

// The master-output recorder with each block's write timed into room made before the run.
class TimedMasterOutRec : public CAudioMasterOutRec {
public:
  explicit TimedMasterOutRec(size_t inBlocks) : mTimes(inBlocks) {}
  SInt16 FillAudioBuffToWrite(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesWritten,
                              float inSampleRate) override {
    const UInt64 began = Now();
    const SInt16 result =
        CAudioMasterOutRec::FillAudioBuffToWrite(inBuffers, inChannels, inFrames, outFramesWritten, inSampleRate);
    const size_t at = mCount.load(std::memory_order_relaxed);
    if (at < mTimes.size() && outFramesWritten != nullptr && *outFramesWritten != 0) {
      mTimes[at] = Now() - began;
      mCount.store(at + 1, std::memory_order_release);
    }
    return result;
  }
  std::vector<UInt64> Times() const {
    return std::vector<UInt64>(mTimes.begin(), mTimes.begin() + std::ptrdiff_t(mCount.load()));
  }

private:
  std::vector<UInt64> mTimes;
  std::atomic<size_t> mCount{0};
};

// The router on the system driver, running on a free-running test device (two inputs and two outputs
// at the rate, real time), and the master bus on its output.
class Rig {
public:
  explicit Rig(double inRate) {
    AudioTest::ResetForTests();
    AudioLayer::Configure({.portAudio = false, .listNullDevice = false});
    gUseDefaultIODevices = 1;
    mDevice = AudioTestDevice::Create({.name = "Bench", .inputStreams = {2}, .outputStreams = {2}, .rates = {inRate},
                                       .frameSize = kCycle, .clock = AudioClock::FreeRun, .speed = 1.0});
    AudioTest::SetDefaultDevices(mDevice->ID(), mDevice->ID());
    AudioTest::DrainNotifications();
    CCoreAudioDriverManager::InstallInRouter();
    if (CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() != 0) return;
    CAudioDriverRouter& router = *CAudioDriverRouter::GetAudioDriverRouter();
    if (router.PreInitialize() != 0 || mBus.Initialize(8192, 0, nullptr) != 0) return;
    TurnOn(mBus);
    mOutput = std::make_unique<CAudioOutputManager>();
    mOutput->SetAudioManager(&mBus);
    mReady = mOutput->SignToAudioDriverRouter() == 0 && router.Initialize(mOutput.get()) == 0 &&
             router.GetCurrentAudioDriver() != nullptr &&
             router.GetCurrentAudioDriver()->GetCurrentState() == kAudioDriverStateRunning;
  }
  ~Rig() {
    mOutput.reset();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    mDevice.reset();
    AudioTest::ResetForTests();
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  bool Ready() const { return mReady; }
  AudioTestDevice& Device() { return *mDevice; }
  CAudioManager& Bus() { return mBus; }

private:
  std::shared_ptr<AudioTestDevice> mDevice;
  CAudioManager mBus;
  std::unique_ptr<CAudioOutputManager> mOutput;
  bool mReady = false;
};

UInt32 DroppedOf(CAudioRecorder& ioRecorder) {
  auto* file = dynamic_cast<CAudioFileHD*>(ioRecorder.GetAudioFile());
  return file != nullptr ? file->GetFramesDropped() : 0;
}

// The take closed on the main thread as the poll after a stop closes it; the take's answer.
SInt16 CloseTake(CAudioRecorder& ioRecorder) {
  ioRecorder.DoCommand(kTransportCmd_Stop, nullptr);
  return ioRecorder.DoEndRecording();
}

double Percentile(std::vector<UInt64> ioTimes, double inFraction) {
  if (ioTimes.empty()) return 0.0;
  const size_t at = std::min(ioTimes.size() - 1, size_t(inFraction * double(ioTimes.size())));
  std::nth_element(ioTimes.begin(), ioTimes.begin() + std::ptrdiff_t(at), ioTimes.end());
  return double(ioTimes[at]);
}

// The take read back in blocks: every frame the signal's, frame i of the signal being frame i % period.
bool TakeIsSignal(CAudioRecorder& ioRecorder, UInt64 inFrames, UInt64 inPeriod) {
  bool equal = ioRecorder.GetNumOfFrames() == inFrames;
  std::vector<float> left(65536), right(65536);
  float* buffers[] = {left.data(), right.data()};
  for (UInt64 at = 0; equal && at < inFrames; at += left.size()) {
    const UInt32 count = UInt32(std::min<UInt64>(left.size(), inFrames - at));
    UInt32 read = 0;
    equal = ioRecorder.ReadSync(buffers, 2, count, &read, UInt32(at), 0, 1) == noErr && read == count;
    for (UInt32 i = 0; equal && i < count; ++i)
      equal = left[i] == Signal(0, (at + i) % inPeriod) && right[i] == Signal(1, (at + i) % inPeriod);
  }
  return equal;
}

// Measure 1.
bool MeasureCycle(double inSeconds) {
  constexpr double kRate = 44100.0;
  constexpr UInt32 kPeriod = 65536;  // the generator's signal repeats every kPeriod frames
  const UInt64 frames = UInt64(inSeconds * kRate) / kCycle * kCycle;
  Rig rig(kRate);
  if (!rig.Ready()) {
    std::printf("1. the driver did not open on the test device\n");
    return false;
  }
  SignalGenerator source(kPeriod);
  TurnOn(source);
  if (source.SetAudioManager(&rig.Bus(), 0) != 0) {
    std::printf("1. the signal's generator did not attach to the bus\n");
    return false;
  }
  auto* recorder = new TimedMasterOutRec(size_t(frames / kCycle) + 16);
  bool ok = recorder->Initialize(&rig.Bus(), 0, 8192) == 0;
  TurnOn(*recorder);
  ok = ok && recorder->DoCommand(kTransportCmd_Record, nullptr) == 0;
  gCycleAllocations.store(0);
  if (ok) rig.Device().RunFrames(frames);
  const UInt64 allocations = gCycleAllocations.load();
  const SInt16 closed = CloseTake(*recorder);
  source.SetAudioManager(nullptr, 0);
  const UInt32 taken = recorder->GetNumOfFrames();
  const UInt32 dropped = DroppedOf(*recorder);
  const bool equal = ok && TakeIsSignal(*recorder, frames, kPeriod);
  const std::vector<UInt64> times = recorder->Times();
  recorder->Release(nullptr);
  const double period = kCycle / kRate * 1e9;
  const double p999 = Percentile(times, 0.999) / period;
  std::printf("1. FillAudioBuffToWrite of the master-output recorder, %u frames at %.0f Hz, %.0f s at the real rate\n",
              kCycle, kRate, inSeconds);
  std::printf("   blocks %zu; fraction of the period (%.1f us): p50 %.5f  p99 %.5f  p99.9 %.5f  longest %.5f\n",
              times.size(), period / 1000.0, Percentile(times, 0.5) / period, Percentile(times, 0.99) / period, p999,
              times.empty() ? 0.0 : double(*std::max_element(times.begin(), times.end())) / period);
  std::printf("   allocations in the device's cycles %llu; take %u frames of %llu, dropped %u, closed with %d, "
              "equal to the signal: %s\n",
              static_cast<unsigned long long>(allocations), taken, static_cast<unsigned long long>(frames), dropped,
              closed, equal ? "yes" : "NO");
  const bool met = ok && p999 <= 0.02 && allocations == 0 && dropped == 0 && taken == frames && closed == 0 && equal;
  std::printf("   goal: p99.9 <= 0.02, no allocation, every frame: %s\n", met ? "met" : "NOT MET");
  return ok;
}

// Measure 2: our recorder flat out, then libsndfile; seconds each.
bool MeasureWriteRate(const std::string& inFolder, double inSeconds) {
  constexpr UInt32 kRate = 96000;
  const UInt64 frames = UInt64(inSeconds * kRate);
  std::vector<float> left(kRate), right(kRate), interleaved(size_t(kRate) * 2);
  for (UInt32 i = 0; i < kRate; ++i) {
    left[i] = interleaved[size_t(i) * 2] = Signal(0, i);
    right[i] = interleaved[size_t(i) * 2 + 1] = Signal(1, i);
  }
  double ours = 0.0, theirs = 0.0;
  UInt32 taken = 0;
  UInt64 offeredAgain = 0;
  SInt16 closed = -1;
  bool equal = false;
  {
    Rig rig(kRate);  // the recording rate comes from the driver
    if (!rig.Ready()) {
      std::printf("2. the driver did not open on the test device\n");
      return false;
    }
    auto* recorder = new CAudioRecorder;
    bool ok = recorder->Initialize(0, 8192, 0) == 0;
    TurnOn(*recorder);
    ok = ok && recorder->DoCommand(kTransportCmd_Record, nullptr) == 0;
    const UInt64 began = Now();
    for (UInt64 at = 0; ok && at < frames;) {
      const UInt32 in = UInt32(at % kRate);
      const UInt32 count = UInt32(std::min<UInt64>({kCycle, frames - at, UInt64(kRate - in)}));
      float* buffers[] = {left.data() + in, right.data() + in};
      UInt32 written = 0;
      recorder->FillAudioBuffToWrite(buffers, 2, count, &written, float(kRate));
      if (written < count) {
        offeredAgain += count - written;
        if (written == 0) std::this_thread::yield();
      }
      at += written;
    }
    closed = CloseTake(*recorder);
    ours = double(Now() - began) / 1e9;
    taken = recorder->GetNumOfFrames();
    equal = ok && TakeIsSignal(*recorder, frames, kRate);
    recorder->Release(nullptr);
  }
  {
    const std::string path = inFolder + "/sndfile.wav";
    SF_INFO info{};
    info.samplerate = int(kRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const UInt64 began = Now();
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (sf == nullptr) return false;
    for (UInt64 at = 0; at < frames;) {
      const UInt32 in = UInt32(at % kRate);
      const UInt32 count = UInt32(std::min<UInt64>({kCycle, frames - at, UInt64(kRate - in)}));
      if (sf_writef_float(sf, interleaved.data() + size_t(in) * 2, count) != count) break;
      at += count;
    }
    sf_close(sf);
    theirs = double(Now() - began) / 1e9;
    std::filesystem::remove(path);
  }
  const double ratio = ours > 0 ? theirs / ours : 0.0;
  std::printf("2. %.0f s of 96 kHz stereo float in %u-frame blocks, as fast as they are taken\n", inSeconds, kCycle);
  std::printf("   %-28s %10s %12s\n", "", "time (s)", "MB/s");
  const double megabytes = double(frames) * 8.0 / 1e6;
  std::printf("   %-28s %10.3f %12.1f\n", "the recorder", ours, ours > 0 ? megabytes / ours : 0.0);
  std::printf("   %-28s %10.3f %12.1f\n", "libsndfile sf_writef_float", theirs, theirs > 0 ? megabytes / theirs : 0.0);
  std::printf("   the take: %u frames of %llu, equal to the signal: %s; frames offered again %llu (closed with %d)\n",
              taken, static_cast<unsigned long long>(frames), equal ? "yes" : "NO",
              static_cast<unsigned long long>(offeredAgain), closed);
  std::printf("   our rate / libsndfile's %.2f; goal: at least 0.8: %s\n", ratio, ratio >= 0.8 && equal ? "met" : "NOT MET");
  return true;
}

// Measure 3.
bool MeasureLongRecording(double inSeconds) {
  constexpr UInt32 kRate = 96000;
  constexpr UInt32 kLoop = kRate * 10;  // the device's input repeats every ten seconds
  const UInt64 frames = UInt64(inSeconds * kRate) / kCycle * kCycle;
  Rig rig(kRate);
  if (!rig.Ready()) {
    std::printf("3. the driver did not open on the test device\n");
    return false;
  }
  std::vector<float> input(size_t(kLoop) * 2);
  for (UInt32 i = 0; i < kLoop; ++i)
    for (UInt32 c = 0; c < 2; ++c) input[size_t(i) * 2 + c] = Signal(c, i);
  rig.Device().SetInputSamples(0, input, true);
  auto* recorder = new CAudioInputRecorder;
  bool ok = recorder->Initialize(0, 8192) == 0;
  TurnOn(*recorder);
  ok = ok && recorder->SetAudioManager(&rig.Bus(), 0) == 0 &&
       recorder->DoCommand(kTransportCmd_Record, nullptr) == 0;
  const UInt64 began = Now();
  if (ok) rig.Device().RunFrames(frames);
  const double seconds = double(Now() - began) / 1e9;
  const SInt16 closed = CloseTake(*recorder);
  const UInt32 taken = recorder->GetNumOfFrames();
  const UInt32 dropped = DroppedOf(*recorder);
  const bool equal = ok && dropped == 0 && TakeIsSignal(*recorder, frames, kLoop);
  recorder->SetAudioManager(nullptr, 0);
  recorder->Release(nullptr);
  std::printf("3. %.0f s of 96 kHz stereo float from a device's input through an input recorder (%.1f s taken)\n",
              inSeconds, seconds);
  std::printf("   take %u frames of %llu, dropped %u, closed with %d, equal to the input: %s\n", taken,
              static_cast<unsigned long long>(frames), dropped, closed, equal ? "yes" : "NO");
  std::printf("   goal: no dropped frame, every frame the input's: %s\n", equal && closed == 0 ? "met" : "NOT MET");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = Argument(argc, argv, "--seconds", 60);
  const double rateSeconds = Argument(argc, argv, "--rate-seconds", 120);
  const double recordSeconds = Argument(argc, argv, "--record-seconds", 600);
  const std::string folder = tph::bench::MakeBenchFolder("tph-audio-recorder-bench");
  if (folder.empty() || !tph::bench::MakeFactoryIn(folder)) return 1;
  // The recordings: float WAVE, two channels.
  CAudioRecorder::SetNewRecAudioFileFormat(2);
  CAudioRecorder::SetNewRecSampleResolution(5);
  CAudioRecorder::SetNewRecStereoMonoID(1);
  bool ok = true;
  if (seconds > 0) ok = MeasureCycle(seconds) && ok;
  if (rateSeconds > 0) ok = MeasureWriteRate(folder, rateSeconds) && ok;
  if (recordSeconds > 0) ok = MeasureLongRecording(recordSeconds) && ok;
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return ok ? 0 : 1;
}
