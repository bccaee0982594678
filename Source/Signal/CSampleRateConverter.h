// The polyphase sample-rate converter by a rational factor L / M with a Kaiser-windowed sinc low-pass
// (the offline resample). The prototype's N coefficients are split into L phases of T taps (T the multiple
// of 4 above N / L); each output frame is the dot product of one phase's row with the input window, after
// the window has advanced by that phase's advance. Output frame 0 lines up with input frame 0: the filter's
// delay is taken up at the start (the latency reported, start advance - 1 frames of input).
//
// Input is pushed through Process or pulled from a sample giver; the converter is a giver itself, so
// converters chain. After SetEOF the output runs on over zeros until the filter's tail is out, then -39.
// Everything is allocated by Initialize; Process, Give and GetRequiredFrames allocate nothing.
#pragma once

#include <memory>

#include "Signal/CAlgorithmNotInPlace.h"
#include "Signal/CBlockCircularBuffer.h"
#include "Signal/CSampleGiver.h"
#include "System/MacTypes.h"

// Process answers it when input was left over (GetUnprocessedFrames says how much): the caller passes it
// again.
enum : SInt32 { kResultConverterInputLeftOver = -10890 };

class CSampleRateConverter final : public CAlgorithmNotInPlace, public CSampleGiver {
public:
  CSampleRateConverter();
  ~CSampleRateConverter() override;
  CSampleRateConverter(const CSampleRateConverter&) = delete;
  CSampleRateConverter& operator=(const CSampleRateConverter&) = delete;

  // Takes in the pushed input and writes at most inOutFrames frames (added with inAdd); outFrames the count.
  // 0; -39 at the end of the stream; 2397 for a channel count other than the converter's; -10245 for null
  // buffers; -10890 when input is left over after the output was full and the window had no more room.
  SInt32 Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers, UInt32 inOutFrames,
                 UInt32* outFrames, UInt8 inAdd, void* inParameter) override;
  // A new stream: the window is silence again and the first output lines up with the next input.
  void ClearHistory() override;
  UInt32 GetIOLatency() override;

  // channels, the factors L (phases) and M, the prototype h[0 .. N - 1], and the giver (or null for pushed
  // input). 0; 2397 for a zero count, factor or length, or a null prototype; -108 when memory is short or
  // the tables would pass 256 MB. A failure leaves the converter disposed.
  virtual SInt32 Initialize(UInt16 inChannels, UInt32 inL, UInt32 inM, const float* inCoefficients, UInt32 inN,
                            CSampleGiver* inGiver);
  virtual UInt32 GetUnprocessedFrames() { return mUnprocessed; }
  virtual void SetEOF() { mWindow.SetEOF(); }
  // Pulls from the giver: writes at most inFramesWanted frames from inStartIndex on. 0, -39 at the end,
  // 2397 for another channel count or no giver, -10245 for null buffers, or the giver's error.
  SInt32 Give(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted, UInt32* outFramesGiven,
              UInt32 inStartIndex) override;
  // The input frames needed for inOutFrames more output frames, beyond those the window holds; never
  // negative.
  UInt32 GetRequiredFrames(UInt32 inOutFrames) override;
  virtual void Dispose();

  UInt32 GetTapsPerPhase() const { return mTaps; }
  UInt32 GetStartAdvance() const { return mStartAdvance; }

  // The Kaiser window at x of half length a: I0(beta sqrt(1 - (x / a)^2)) / I0(beta).
  static double KaiserWindow(double inX, double inHalfLength, double inBeta, double inI0Beta);
  // The prototype low-pass for L / M at the input rate R: stop-band attenuation A dB, transition width W
  // Hz, cut-off at half the lower of the two rates, gain L. 0; "asrt" for values out of range; -108 when
  // the filter would pass 64 M coefficients.
  static SInt32 KaiserFilter(UInt32 inL, UInt32 inM, double inAttenuation, double inTransitionWidth, double inRate,
                             std::unique_ptr<float[]>& outCoefficients, UInt32& outN);
  // A converter initialised with the prototype of KaiserFilter; null (reported to the debug trace) when a
  // count, factor, rate, attenuation or width is 0 or out of range, or initialisation fails.
  static std::unique_ptr<CSampleRateConverter> MakeSampleRateConverter(UInt16 inChannels, UInt32 inL, UInt32 inM,
                                                                       double inAttenuation, double inTransitionWidth,
                                                                       UInt32 inRate, CSampleGiver* inGiver);

private:
  struct Phase {
    const float* row;
    UInt32 advance;
    UInt32 requiredZeros;
  };
  SInt32 Produce(float** outBuffers, UInt32 inOutFrames, UInt32 inStart, UInt8 inAdd, float** inBuffers,
                 UInt32 inFrames, UInt32* ioConsumed, UInt32* outProduced);

  UInt16 mChannels = 0;
  UInt32 mN = 0;
  UInt32 mL = 0;
  UInt32 mTaps = 0;
  UInt32 mStartAdvance = 0;
  CBlockCircularBuffer mWindow;
  float* mTable = nullptr;  // L rows of T taps, aligned
  std::unique_ptr<Phase[]> mPhases;
  std::unique_ptr<UInt32[]> mCumulative;  // L + 1 sums of the advances
  UInt32 mToAdvance = 0;
  UInt32 mPhase = 0;
  UInt32 mUnprocessed = 0;
};
