// The base of the two small reverberators of the reverb effects (CFDNReverb, CPAllPassReverb). Both run
// three lines, each a delay line followed by a one-pole low-pass (the high-frequency damping) and a
// Schroeder all-pass (the diffusion); every line's length is a prime number of frames. A reverb reads the
// first input channel and writes the first output channel (mono in, mono out).
//
// Line lengths from a range of m to M ms: hi = max(m, M), step = (hi - m) / 3; the lengths hi, hi - step
// and hi - 2 step are truncated to whole ms (a negative one counts as 0) and each becomes the first prime
// above length x rate / 1000 frames (1 for 0; 8147, the largest prime of the table, for anything at or
// above it), at most the line's length. A diffuser's delay is the first prime above its line's length / 10.
//
// Initialize (rate, m, M) makes the lines: delay lines of 200 ms at the rate, damping cut-off 0.2, diffusers
// of gain 0.6. Process handles every frame of a call (in pieces of the work buffer's 8192 frames); a
// locked reverb answers 3290 and writes nothing; null buffers, 0 frames or a reverb not initialised
// answer -10245. A setter refuses a value that is not finite (or out of its range) with 2397 and changes
// nothing; a range setter without the lines answers "nilP".
//
// Threads: Process on the render thread. The decay, the gains, the damping and the line lengths are
// atomics the render thread reads once per piece, so they are set on the main thread without a lock (a
// pane's slider never makes the render thread skip a block); Initialize, Dispose and ClearHistory replace or clear the lines under
// the reverb's lock, whose first Lock waits for the render cycle inside.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "Core/Objects/CLockable.h"
#include "Signal/CAlgorithmInPlace.h"
#include "Signal/CAllPassFilter.h"
#include "Signal/CDigitalDelay.h"
#include "Signal/CRCLowPassFilter.h"
#include "System/MacTypes.h"

class CReverb : public CAlgorithmInPlace, public CLockable {
public:
  static constexpr UInt32 kNumOfLines = 3;
  static constexpr UInt32 kNumOfPrimes = 1024;
  static constexpr UInt32 kWorkFrames = 8192;
  static constexpr double kMaxDelayMSec = 200.0;

  ~CReverb() override;

  using CAlgorithmInPlace::Process;
  SInt32 Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd,
                 void* inParameter) override;
  // Under the lock: every delay line, damping filter and diffuser cleared, the line states 0.
  void ClearHistory() override;

  // 2394 here; the networks set their feedback from the decay (0 to 1).
  virtual SInt16 SetReverbDecayTime(float inDecay);
  // The damping filters' cut-off (0 to 1, normalised).
  virtual SInt16 SetReverbHFDump(float inCutOff);
  // The diffusers' gain (0 to 1).
  virtual SInt16 SetReverbAllPassGain(float inGain);

  // The lines made anew for the rate and the range (see above). 0; "asrt" for a rate that is not above 0
  // or one too low for a line of a frame, 2397 for a value that is not finite, "nilP" when memory is
  // short: the reverb is then disposed.
  virtual SInt16 Initialize(float inSampleRate, float inMinMSec, float inMaxMSec);
  // The delay lines' lengths (and the diffusers' delays) from the range.
  virtual SInt16 SetDelayLinesRange(float inMinMSec, float inMaxMSec);
  // Under the lock: the lines and the work buffer released.
  virtual SInt16 Dispose();

  // Entry k of the prime table: 1 for 0, then 2, 3, 5 ... up to 8147 for 1023; 0 beyond.
  static UInt32 GetPrimeNumber(UInt32 inIndex);
  // The first prime of the table above the value (8147 at the most).
  static UInt32 PrimeAbove(UInt32 inValue);
  // The three line lengths in frames for a range at a rate, before they are bounded by the lines.
  static std::array<UInt32, kNumOfLines> LineLengths(float inSampleRate, float inMinMSec, float inMaxMSec);

  // The damping cut-off last set (0.2 at first).
  float GetReverbHFDump() const { return mDamping.load(std::memory_order_relaxed); }
  // The decay last set (0.5 at first).
  float GetReverbDecayTime() const { return mDecay.load(std::memory_order_relaxed); }
  float GetSampleRate() const { return mSampleRate; }
  UInt32 GetWorkFrames() const { return mWorkFrames; }
  // Line k's parts; null before Initialize.
  CDigitalDelay* GetDelayLine(UInt32 inLine) const { return inLine < kNumOfLines ? mLines[inLine].delay.get() : nullptr; }
  CRCLowPassFilter* GetDampingFilter(UInt32 inLine) const {
    return inLine < kNumOfLines ? mLines[inLine].damping.get() : nullptr;
  }
  CAllPassFilter* GetDiffuser(UInt32 inLine) const {
    return inLine < kNumOfLines ? mLines[inLine].diffuser.get() : nullptr;
  }

protected:
  CReverb() = default;

  struct Line {
    std::unique_ptr<CDigitalDelay> delay;
    std::unique_ptr<CRCLowPassFilter> damping;
    std::unique_ptr<CAllPassFilter> diffuser;
  };

  // Render thread: one piece of at most kWorkFrames frames from x (the reverb's copy of the input) into
  // y, written or added.
  virtual void ProcessPiece(const float* inX, float* ioY, UInt32 inFrames, Boolean inAdd) = 0;
  // A line as a piece runs it: the settings read once, the damping's and the diffuser's states held here
  // and given back at the end.
  class LineRun {
  public:
    explicit LineRun(const Line& inLine)
        : mDelay(*inLine.delay),
          mDamping(*inLine.damping),
          mDiffuser(*inLine.diffuser),
          mDelayFrames(inLine.delay->GetWholeDelay()),
          mDiffusion(inLine.diffuser->GetWholeDelay()),
          mGain(inLine.diffuser->GetAllPassFilterGain()),
          mDampingSettings(inLine.damping->GetStepSettings()),
          mDampingState(inLine.damping->GetFilterHist()),
          mDiffuserState(inLine.diffuser->GetFilterHist()) {}
    LineRun(const LineRun&) = delete;
    LineRun& operator=(const LineRun&) = delete;
    ~LineRun() {
      mDamping.SetFilterHist(&mDampingState);
      mDiffuser.SetFilterHist(mDiffuserState);
    }
    // One sample: delay (write, then read at the whole delay), damping, diffusion.
    float Step(float inSample) {
      const float delayed = mDelay.Delay(mDelayFrames, inSample);
      const float damped = CRCLowPassFilter::Step(delayed, mDampingState, mDampingSettings);
      return mDiffuser.Step(damped, mGain, mDiffusion, mDiffuserState);
    }

  private:
    CDigitalDelay& mDelay;
    CRCLowPassFilter& mDamping;
    CAllPassFilter& mDiffuser;
    const SInt32 mDelayFrames, mDiffusion;
    const double mGain;
    const CRCLowPassFilter::StepSettings mDampingSettings;
    float mDampingState, mDiffuserState;
  };
  // The decay stored and the diffusers' gain set to inDiffusion + 0.1 x decay; 2397 outside 0 to 1 (NaN
  // included), nothing changed.
  SInt16 StoreDecay(float inDecay, double inDiffusion);
  float Decay() const { return mDecay.load(std::memory_order_relaxed); }
  // The diffusers' delays from a range (each at most its diffuser's length).
  SInt16 SetDiffusersRange(float inMinMSec, float inMaxMSec);

  std::array<Line, kNumOfLines> mLines;
  std::array<float, kNumOfLines> mStates{};  // each line's last output (render thread)

private:
  std::atomic<float> mDecay{0.5f};
  std::atomic<float> mDamping{0.2f};
  std::unique_ptr<float[]> mWork;
  UInt32 mWorkFrames = 0;
  float mSampleRate = 0.0f;
};
