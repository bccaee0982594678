// Linear interpolation between neighbouring samples for any ratio of input to output frames, the
// fractional read position carried from one block to the next (pitch and speed changes of the players,
// the pitch changer, the offline linear resample). Channel 0, or channels 0 and 1 when there are two or
// more, are resampled.
//
// The position is relative to the first frame of the next input block; from -1 up to 0 it lies between the
// previous block's last frame (kept per channel) and the next block's first frame.
#pragma once

#include "Signal/CAlgorithmNotInPlace.h"
#include "System/MacTypes.h"

class CLinearResampler final : public CAlgorithmNotInPlace {
public:
  CLinearResampler();
  ~CLinearResampler() override;

  // The plain Process below, its count stored in outFrames (when given). 0; 2397 for no channels; -10245
  // for null buffers (0 frames produced).
  SInt32 Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers, UInt32 inOutFrames,
                 UInt32* outFrames, UInt8 inAdd, void* inParameter) override;
  void ClearHistory() override;

  // Zeroes the position and the last samples; 0.
  virtual SInt16 Initialize();
  // inFrames into at most inOutFrames frames (step inFrames / inOutFrames); the frames written. Equal counts
  // copy the input and reset the position; a count of 0 produces nothing.
  virtual UInt32 Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                         UInt32 inOutFrames, UInt8 inAdd);

  // Process writing the outputs (not adding them), with each channel's largest absolute value of the
  // frames written (what CNumericalUtilities::GetMaxAbsFVett gives over them: NaNs passed over, 0 for no
  // frames and for a second channel there is not) in outPeaks[0] and [1], measured as they are written.
  UInt32 ProcessWithPeaks(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                          UInt32 inOutFrames, float* outPeaks);

  double GetPosition() const { return mPosition; }

private:
  // Process, and the peaks of the outputs written where outPeaks is given (inAdd then 0).
  UInt32 Convert(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers, UInt32 inOutFrames,
                 UInt8 inAdd, float* outPeaks);

  double mPosition = 0.0;
  float mLast[2] = {0.0f, 0.0f};
};
