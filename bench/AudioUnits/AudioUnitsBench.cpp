// The Audio Unit instance's speed: 10 minutes of stereo 44.1 kHz float audio in 512-frame blocks through the
// Gain test unit at -6 dB, three ways in the same run:
//   instance  CAUPlugIn::ProcessAudioBuffersASync, as an effect slot runs it (input copied in, the unit
//             rendered with its input pulled through the render callback, output copied out and mixed)
//   direct    AudioUnitRender on a unit set up the same way, its callback copying the block in, and the
//             unit's buffers copied out: the least a host of the unit does
//   sox       sox -t raw -e floating-point -b 32 -r 44100 -c 2 in.raw -n vol -6dB, over the same audio as raw
//             floats in a folder of $TMPDIR (removed at the end); sox's time takes in its reading of the file
// The goals: the instance at least sox's rate (sox / instance at least 1.0) and its overhead over the direct
// render within 1.1 (instance / direct). --runs=N (3 by default) keeps the fastest run of each.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Effects/Hosting/CAUPlugIn.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"
#include "Support/SoxRuns.h"

namespace {

using tph::bench::RunSox;

constexpr UInt32 kRate = 44100;
constexpr UInt32 kBlock = 512;
constexpr size_t kFrames = size_t(600) * kRate;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration inDuration) { return std::chrono::duration<double>(inDuration).count(); }

double RunInstance(CAUPlugIn& ioInstance, const std::vector<float>& inLeft, const std::vector<float>& inRight,
                   double* outChecksum) {
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  double sum = 0.0;
  const Clock::time_point begin = Clock::now();
  for (size_t start = 0; start + kBlock <= kFrames; start += kBlock) {
    float* in[] = {const_cast<float*>(inLeft.data()) + start, const_cast<float*>(inRight.data()) + start};
    float* out[] = {outLeft.data(), outRight.data()};
    UInt32 delivered = 0;
    ioInstance.ProcessAudioBuffersASync(0, in, out, 2, kBlock, kBlock, &delivered, 0, float(kRate));
    sum += double(outLeft[7]) + double(outRight[kBlock - 1]);
  }
  const double seconds = Seconds(Clock::now() - begin);
  *outChecksum = sum;
  return seconds;
}

// The block the direct render's callback hands the unit.
struct DirectInput {
  const float* left = nullptr;
  const float* right = nullptr;
  static OSStatus Pull(void* inRefCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 inFrames,
                       AudioBufferList* ioData) {
    const auto* self = static_cast<const DirectInput*>(inRefCon);
    std::memcpy(ioData->mBuffers[0].mData, self->left, inFrames * sizeof(float));
    std::memcpy(ioData->mBuffers[1].mData, self->right, inFrames * sizeof(float));
    return 0;
  }
};

double RunDirect(AudioUnit inUnit, DirectInput& ioInput, const std::vector<float>& inLeft,
                 const std::vector<float>& inRight, double* outChecksum) {
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  alignas(AudioBufferList) UInt8 listBytes[AudioBufferListSize(2)] = {};
  auto* list = reinterpret_cast<AudioBufferList*>(listBytes);
  AudioTimeStamp stamp{};
  stamp.mFlags = kAudioTimeStampSampleTimeValid;
  double sum = 0.0;
  const Clock::time_point begin = Clock::now();
  for (size_t start = 0; start + kBlock <= kFrames; start += kBlock) {
    ioInput.left = inLeft.data() + start;
    ioInput.right = inRight.data() + start;
    list->mNumberBuffers = 2;
    for (UInt32 b = 0; b < 2; ++b) list->mBuffers[b] = AudioBuffer{1, kBlock * 4, nullptr};
    AudioUnitRenderActionFlags flags = 0;
    stamp.mSampleTime = double(start);
    AudioUnitRender(inUnit, &flags, &stamp, 0, kBlock, list);
    std::memcpy(outLeft.data(), list->mBuffers[0].mData, kBlock * sizeof(float));
    std::memcpy(outRight.data(), list->mBuffers[1].mData, kBlock * sizeof(float));
    sum += double(outLeft[7]) + double(outRight[kBlock - 1]);
  }
  const double seconds = Seconds(Clock::now() - begin);
  *outChecksum = sum;
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = tph::bench::RunsArgument(argc, argv);
  const bool haveSox = tph::bench::HaveSox();
  platform::au::RegisterBuiltInUnits("test");
  const std::string folder = tph::bench::MakeBenchFolder("tph-au-bench");
  if (folder.empty()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  std::vector<float> left, right;
  tph::bench::MakeStereoTestSignal(kFrames, kRate, left, right);
  const std::string raw = folder + "/in.raw";
  std::ofstream rawFile(raw, std::ios::binary);
  if (haveSox && !tph::bench::WriteInterleavedFloats(rawFile, left, right)) {
    std::fprintf(stderr, "the audio file could not be written\n");
    return 1;
  }
  rawFile.close();

  const ComponentDescription gain{kAudioUnitType_Effect, platform::au::kTestGainSubType,
                                  platform::au::kTestUnitsManufacturer, 0, 0};
  auto* instance = new CAUPlugIn;
  if (instance->Load(&gain, float(kRate), kEffectTypeEffect) != 0) {
    std::fprintf(stderr, "the Gain unit could not be loaded\n");
    return 1;
  }
  UInt8 on = 1;
  instance->DoCommand(kAudioGenCmd_TurnOn, &on);
  AudioUnitSetParameter(instance->GetAudioUnit(), 0, kAudioUnitScope_Global, 0, -6.0f, 0);

  // the direct unit, set up as the instance sets up its own
  AudioUnit direct = nullptr;
  OpenAComponent(FindNextComponent(nullptr, &gain), &direct);
  const Float64 rate = kRate;
  const UInt32 slice = kAUPlugInMaxFramesPerSlice;
  const AudioStreamBasicDescription format{rate, kAudioFormatLinearPCM,
                                           kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked |
                                               kAudioFormatFlagIsNonInterleaved,
                                           4, 1, 4, 2, 32, 0};
  DirectInput input;
  const AURenderCallbackStruct callback{&DirectInput::Pull, &input};
  AudioUnitSetProperty(direct, kAudioUnitProperty_SampleRate, kAudioUnitScope_Global, 0, &rate, sizeof rate);
  AudioUnitSetProperty(direct, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &slice, sizeof slice);
  AudioUnitSetProperty(direct, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Global, 0, &format, sizeof format);
  AudioUnitSetProperty(direct, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback, sizeof callback);
  if (AudioUnitInitialize(direct) != 0) {
    std::fprintf(stderr, "the direct unit could not be initialised\n");
    return 1;
  }
  AudioUnitSetParameter(direct, 0, kAudioUnitScope_Global, 0, -6.0f, 0);

  double ours = 1e30, bare = 1e30, oursSum = 0.0, bareSum = 0.0;
  for (int run = 0; run < runs; ++run) {
    ours = std::min(ours, RunInstance(*instance, left, right, &oursSum));
    bare = std::min(bare, RunDirect(direct, input, left, right, &bareSum));
  }
  const double sox = haveSox ? RunSox("-t raw -e floating-point -b 32 -r 44100 -c 2 '" + raw + "' -n vol -6dB", runs) : -1.0;
  const double reading = haveSox ? RunSox("-t raw -e floating-point -b 32 -r 44100 -c 2 '" + raw + "' -n", runs) : -1.0;

  std::printf("10 min of stereo %u Hz float in %u-frame blocks through the Gain unit at -6 dB, fastest of %d runs\n",
              kRate, kBlock, runs);
  std::printf("%-10s %10s %14s\n", "way", "seconds", "x real time");
  std::printf("%-10s %10.3f %14.0f\n", "instance", ours, 600.0 / ours);
  std::printf("%-10s %10.3f %14.0f\n", "direct", bare, 600.0 / bare);
  if (haveSox) {
    std::printf("%-10s %10.3f %14.0f\n", "sox", sox, sox > 0.0 ? 600.0 / sox : 0.0);
    std::printf("sox reading the file alone: %.3f s\n", reading);
    std::printf("sox / instance: %.2f (goal: at least 1.0)\n", sox > 0.0 ? sox / ours : 0.0);
  } else {
    std::printf("sox is not installed: only our times are given\n");
  }
  std::printf("instance / direct: %.3f (goal: within 1.1)\n", ours / bare);
  if (std::fabs(oursSum - bareSum) > 1e-3 * (1.0 + std::fabs(bareSum)))
    std::printf("  (the two renders differ: %.6f against %.6f)\n", oursSum, bareSum);

  CloseComponent(direct);
  instance->Release(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
