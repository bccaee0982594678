// What the built-in effects' tests share: a sandboxed home with the bank folder forgotten and the bundle's
// string lists back after each test, effects made as a slot makes them (initialised at a rate, switched
// on), a pane that records what its effect tells it, signals and a call through the processing entry.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Core/Objects/CManagerGUI.h"
#include "Effects/DSP/CEfxDelay.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CTphEffect.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/FilesTestSupport.h"

namespace tph::test {

// A sandboxed home in which no bank folder is known yet; string lists written by the test replace the
// bundle's until its end.
class BuiltInEffectTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    gTphEffectFolder = FSRef{};
  }
  void TearDown() override {
    gTphEffectFolder = FSRef{};
    ResourcesTesting::Reset();
    FilesSandbox::TearDown();
  }
  // String lists of the test's own in place of the bundle's (the text of one list file).
  void UseStringLists(const std::string& inText) {
    const std::string dir = Path("lists");
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/Lists.txt") << inText;
    ResourcesTesting::SetAppResourceDir(dir);
  }
};

// An effect as an effect slot makes it: initialised at the rate with the default maximum delay, on.
template <class Effect>
std::unique_ptr<Effect> MakeEffect(UInt32 inRate = 44100) {
  auto effect = std::make_unique<Effect>();
  EXPECT_EQ(effect->Initialize(inRate, -1), 0);
  UInt8 on = 1;
  effect->DoCommand(kAudioGenCmd_TurnOn, &on);
  return effect;
}

// Sends a float command; its result.
inline SInt16 Send(CManager& ioEffect, SInt32 inCommand, float inValue) { return ioEffect.DoCommand(inCommand, &inValue); }
inline SInt16 SendGain(CManager& ioEffect, SInt32 inCommand, float inGain) {
  CAudioGenerator::SetGainMsg message{inGain};
  return ioEffect.DoCommand(inCommand, &message);
}
inline SInt16 SendTap(CManager& ioEffect, SInt32 inCommand, float inValue, UInt32 inTap) {
  CEfxMultiTapDelayWFbk::TapValueMsg message{inValue, inTap};
  return ioEffect.DoCommand(inCommand, &message);
}
inline SInt16 SetDryWet(CManager& ioEffect, double inBalance) {
  return ioEffect.DoCommand(kAudioProcCmd_SetBalance, &inBalance);
}

// What one message told the pane: its number and the value it carried (a float, a gain, a tap's value;
// NaN for the others).
struct Heard {
  SInt32 message;
  float value;
  UInt32 tap;
};

// A pane of an effect: hears every message its effect sends in order.
class FakePane : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    Heard heard{inMessage, NAN, 0};
    const bool floats = (inMessage >= 142 && inMessage <= 154 && inMessage != 143) || inMessage == 104 ||
                        inMessage == 105;
    if (inParam != nullptr && floats) std::memcpy(&heard.value, inParam, sizeof(float));
    if (inParam != nullptr && mTaps && inMessage >= 149 && inMessage <= 153)
      std::memcpy(&heard.tap, static_cast<const UInt8*>(inParam) + sizeof(float), sizeof(UInt32));
    mHeard.push_back(heard);
    return 0;
  }
  std::vector<SInt32> Messages() const {
    std::vector<SInt32> out;
    for (const Heard& h : mHeard) out.push_back(h.message);
    return out;
  }
  bool mTaps = false;  // its effect's commands 149 to 153 carry a tap
  std::vector<Heard> mHeard;
};

// A stereo signal, one vector per channel.
struct Stereo {
  explicit Stereo(size_t inFrames, float inLeft = 0.0f, float inRight = 0.0f)
      : left(inFrames, inLeft), right(inFrames, inRight) {}
  float** Buffers() {
    mPointers[0] = left.data();
    mPointers[1] = right.data();
    return mPointers;
  }
  size_t Frames() const { return left.size(); }
  std::vector<float> left, right;

private:
  float* mPointers[2] = {};
};

// One call through the effect's processing entry (the render thread's), frames as the signal holds.
inline SInt16 Process(CAudioIOProcessor& ioEffect, Stereo& inInput, Stereo& outOutput, UInt16 inChannels = 2,
                      UInt8 inMix = 0, UInt32* outDelivered = nullptr) {
  UInt32 delivered = 0;
  const UInt32 frames = UInt32(inInput.Frames());
  const SInt16 result = ioEffect.ProcessAudioBuffersASync(0, inInput.Buffers(), outOutput.Buffers(), inChannels,
                                                          frames, frames, &delivered, inMix, 44100.0f);
  if (outDelivered != nullptr) *outDelivered = delivered;
  return result;
}

// The signal run through in blocks of inBlock frames, as a slot runs it.
inline void ProcessInBlocks(CAudioIOProcessor& ioEffect, Stereo& inInput, Stereo& outOutput, UInt32 inBlock) {
  for (size_t start = 0; start < inInput.Frames(); start += inBlock) {
    const UInt32 frames = UInt32(std::min<size_t>(inBlock, inInput.Frames() - start));
    float* in[] = {inInput.left.data() + start, inInput.right.data() + start};
    float* out[] = {outOutput.left.data() + start, outOutput.right.data() + start};
    UInt32 delivered = 0;
    ASSERT_EQ(ioEffect.ProcessAudioBuffersASync(0, in, out, 2, frames, frames, &delivered, 0, 44100.0f), 0);
  }
}

// Uniform noise of -0.5 to 0.5, the channels independent, the same for a seed on every run.
inline Stereo StereoNoise(size_t inFrames, unsigned inSeed) {
  std::mt19937 generator(inSeed);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  Stereo x(inFrames);
  for (size_t n = 0; n < inFrames; ++n) {
    x.left[n] = uniform(generator);
    x.right[n] = uniform(generator);
  }
  return x;
}

// x[n] = n / 1000: a ramp, which a linear interpolation reads back exactly, so that the read position of
// a delay is the input's position less the output.
inline Stereo Ramp(size_t inFrames) {
  Stereo ramp(inFrames);
  for (size_t n = 0; n < inFrames; ++n) ramp.left[n] = ramp.right[n] = float(double(n) / 1000.0);
  return ramp;
}

inline Stereo Impulse(size_t inFrames, float inLeft = 1.0f, float inRight = 1.0f) {
  Stereo impulse(inFrames);
  impulse.left[0] = inLeft;
  impulse.right[0] = inRight;
  return impulse;
}

// The frames of a channel whose magnitude passes the threshold.
inline std::vector<size_t> NonZero(const std::vector<float>& inChannel, float inThreshold = 1e-6f) {
  std::vector<size_t> out;
  for (size_t n = 0; n < inChannel.size(); ++n)
    if (std::fabs(inChannel[n]) > inThreshold) out.push_back(n);
  return out;
}

inline std::string PathOfURL(CFURLRef inURL) {
  UInt8 path[4096];
  return CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path) ? reinterpret_cast<const char*>(path) : "";
}

inline CFURLRef URLOfPath(const std::string& inPath) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(inPath.c_str()),
                                                 CFIndex(inPath.size()), false);
}

}  // namespace tph::test
