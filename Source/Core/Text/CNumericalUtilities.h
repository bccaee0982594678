// The program's numeric routines: sample conversions between integers and 32-bit floats, copying,
// mixing and gains of per-channel float buffers, level analysis, unit conversions, small mathematical
// functions, byte-order swapping of stored records, the position arithmetic of edits, unique IDs and the
// autoregressive modelling that rebuilds damaged samples.
//
// Samples are 32-bit floats with full scale 1.0. A buffer array is one float buffer per channel; an
// interleaved block holds frame after frame, channel c of frame f at element f * channels + c.
//
// The conversion, copy, mix, gain and peak routines run on the audio render thread: they allocate nothing,
// take no lock and never throw. Non-finite samples never reach an integer conversion: NaN becomes 0 and
// infinities are clipped.
#pragma once

#include "System/MacTypes.h"

struct RGBColor;
struct FSSpec;

class CNumericalUtilities {
public:
  CNumericalUtilities() = delete;

  // Limits of the autoregressive routines, whose working rows live on the stack.
  static constexpr UInt32 kMaxLPCSamples = 4096;
  static constexpr UInt32 kMaxLPCOrder = 512;
  static constexpr UInt32 kMaxLSARMissing = 3072;

  // --- Integer samples to floats (factors 1/128, 1/32768, 2^-23 and 2^-31) ---
  static void Int8ToFloat32(const SInt8* inSrc, float* outDst, SInt32 inCount);
  static void Int16ToFloat32(const SInt16* inSrc, float* outDst, SInt32 inCount);
  // Signed 24-bit samples in three bytes, most significant byte first.
  static void Int24ToFloat32(const UInt8* inSrc, float* outDst, SInt32 inCount);
  static void Int32ToFloat32(const SInt32* inSrc, float* outDst, SInt32 inCount);

  // Interleaved blocks into per-channel buffers; 0. The 24-bit form handles one or two channels only and
  // answers 2394, writing nothing, for any other count.
  static SInt32 Interleaved8ToFloat32(const SInt8* inSrc, float** outDst, UInt32 inChannels, SInt32 inFrames);
  static SInt32 Interleaved16ToFloat32(const SInt16* inSrc, float** outDst, UInt32 inChannels, SInt32 inFrames);
  static SInt32 Interleaved24ToFloat32(const UInt8* inSrc, float** outDst, UInt32 inChannels, SInt32 inFrames);
  static SInt32 Interleaved32ToFloat32(const SInt32* inSrc, float** outDst, UInt32 inChannels, SInt32 inFrames);

  // Floats to 16 bits: times 32767, truncated toward zero, clipped to -32767 ... 32767.
  static void Float32ToInt16(const float* inSrc, SInt16* outDst, SInt32 inCount);
  static SInt32 Float32ToInterleaved16(float* const* inSrc, SInt16* outDst, UInt32 inChannels, SInt32 inFrames);

  // Float samples unchanged between an interleaved block and per-channel buffers; 0.
  static SInt32 InterleavedFloat32ToFloat32(const float* inSrc, float** outDst, UInt32 inChannels, SInt32 inFrames);
  static SInt32 Float32ToFloat32Interleaved(float* const* inSrc, float* outDst, UInt32 inChannels, SInt32 inFrames);

  // --- Buffers and gains ---
  static void CopyBufferArray(float* const* inSrc, float** outDst, UInt32 inChannels, UInt32 inFrames, bool inAdd);
  // The samples added into the destination (which they must not overlap); their largest absolute value, as
  // GetMaxAbsFVett gives it, measured in the same pass.
  static float AddSamplesGetMaxAbs(const float* inSrc, float* ioDst, SInt32 inCount);
  // The samples times the gains (each product float times float, kept in the samples), added into the
  // destination (which neither may overlap); the products' largest absolute value, in the same pass.
  static float MultiplyAddSamplesGetMaxAbs(const float* inGains, float* ioSrc, float* ioDst, SInt32 inCount);
  // The same products kept in the samples and written to the destination in its place.
  static float MultiplyCopySamplesGetMaxAbs(const float* inGains, float* ioSrc, float* outDst, SInt32 inCount);
  // channelCode 0 first channel, 1 second channel, 2 all channels. 0, or "nilP" / 2397 (reported to the
  // debug trace) for missing buffers or an impossible channel combination.
  static SInt16 MixBufferArray(float* const* inSrc, float** outDst, UInt32 inFrames, UInt32 inSrcChannels,
                               UInt32 inDstChannels, SInt32 inChannelCode, bool inNormalize);
  static void ApplyGainToMonoBuffer(float* ioBuffer, UInt32 inFrames, float inGain);
  static void ApplyGainToStereoBuffer(float* ioLeft, float* ioRight, UInt32 inFrames, float inLeftGain,
                                      float inRightGain);
  static void ReverseArray(float* ioBuffer, SInt32 inCount);

  // --- Levels and analysis ---
  static SInt16 GetMaxSVett(const SInt16* inValues, SInt32 inCount);
  static SInt16 GetMinSVett(const SInt16* inValues, SInt32 inCount);
  static float CalcMax(const SInt16* inValues, UInt32 inCount);
  static float CalcMin(const SInt16* inValues, UInt32 inCount);
  static void CalcMaxMin(const float* inValues, UInt32 inCount, float* outMax, float* outMin);
  static float GetMaxAbsFVett(const float* inValues, SInt32 inCount);
  // Both channels' largest absolute values in one pass over the two blocks (the meters' scan).
  static void GetMaxAbsFVett(const float* inLeft, const float* inRight, SInt32 inCount, float* outLeft,
                             float* outRight);
  // Length of the longest run of samples at or beyond the thresholds (strictly beyond them when not
  // inclusive).
  static SInt32 GetNumOfContiguePeaks(const float* inValues, SInt32 inCount, float inHigh, float inLow,
                                      bool inInclusive);
  // The index of the first sample whose sign differs from the first sample's (0.0 counts as positive), or
  // count when there is none; true when one was found.
  static bool GetZeroCrossing(const float* inValues, UInt32 inCount, UInt32* outIndex);
  static bool IsValueInsideRange(float inValue, float inLow, float inHigh);
  static float ClipSignal(float inValue, float inLow, float inHigh);
  static float GetMax(float inA, float inB);
  static float GetMin(float inA, float inB);
  static double Abs(double inValue);
  static float Abs(float inValue);
  static SInt32 Abs(SInt32 inValue);
  static float Sqr(float inValue);

  // --- Units ---
  // 20 log10(a) for a above 0 (NaN included in "not above"), else -400.0.
  static float AmpTodB(float inAmplitude);
  // 10^(d / 20); NaN gives 0.0.
  static float dBToAmp(float indB);
  static double Hz2nsec(double inFrequency);
  static double nsec2Hz(double inPeriod);
  static double BpmToFrames(UInt32 inSampleRate, UInt32 inBeats, double inBpm);
  static double FramesToBpm(UInt32 inSampleRate, UInt32 inBeats, UInt32 inFrames);
  static double FramesToMSec(double inFrames, double inSampleRate);
  static double FramesToMSec(double inFrames, double inSampleRate, bool inToNearest);
  static double MSecToFrames(double inMSec, double inSampleRate);
  static double MSecToFrames(double inMSec, double inSampleRate, bool inToNearest);
  static double RatioToSemitones(double inRatio);
  static double SemitonesToRatio(double inSemitones);
  // Nearest integer, halves away from zero; NaN gives 0, values beyond 32 bits saturate.
  static SInt32 Round(double inValue);
  static UInt32 Bits2Bytes(UInt32 inBits);

  // --- Mathematics ---
  static float Sinc(float inX);
  static float BesselI0(float inX);
  // Greatest common divisor of the magnitudes.
  static int GCD(int inA, int inB);
  // Entry 0 is 1, entry k the k-th prime; answers n.
  static UInt32 FillPrimeNumberArray(UInt32* outTable, UInt32 inCount);
  // The first entry above value, or the last entry; 0 for an empty table.
  static UInt32 SearchForPrimeNumber(const UInt32* inTable, UInt32 inCount, UInt32 inValue);

  // --- Byte order ---
  static void SwapWord(UInt16* ioValue);
  static void SwapLongWord(UInt32* ioValue);
  static void SwapFromMSBToLSB(UInt32* ioValue);
  // The record written (dst, or src swapped in place when dst is null); null for a null src.
  static RGBColor* SwapRGBColorBigToHost(RGBColor* inSrc, RGBColor* outDst);
  static RGBColor* SwapRGBColorHostToBig(RGBColor* inSrc, RGBColor* outDst);
  static FSSpec* SwapFSSpecBigToHost(FSSpec* inSrc, FSSpec* outDst);
  static FSSpec* SwapFSSpecHostToBig(FSSpec* inSrc, FSSpec* outDst);

  // --- Positions, IDs and flags ---
  // Where a position lands after the span [editStart, editEnd] was replaced by newLength frames.
  static UInt32 GetNewPosition(UInt32 inPos, UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd,
                               bool inScaleInside, bool inMoveAtInsertPoint);
  static UInt32 GetUniqueID();
  static UInt8 GetMixUseNormalization();
  // Whether mixing several channels into one divides by their count (on by default).
  static void SetMixUseNormalization(UInt8 inFlag);

  // --- Autoregressive modelling ---
  // Burg's method: coefficients a[0 .. order-1] predict x[t] from a[0] x[t-1] + a[1] x[t-2] + ...
  // 0, or -1 for a zero order, a degenerate signal or a block beyond the limits above.
  static SInt16 LPCEstimate(const float* inX, UInt32 inCount, UInt32 inMinOrder, UInt32 inMaxOrder,
                            UInt32* outOrder, float* outError, float* outCoefficients, float inNoise);
  static SInt16 CholeskyDecompose(float** ioMatrix, UInt32 inSize, float* outDiagonal);
  static void CholeskySolve(float* const* inMatrix, UInt32 inSize, const float* inDiagonal, const float* inRhs,
                            float* outSolution);
  // Rebuilds the samples of x listed in missing from the model; matrix: m rows of at least m floats.
  static SInt16 LSARInterpolate(float* ioX, UInt32 inCount, const UInt32* inMissing, UInt32 inMissingCount,
                                UInt32 inOrder, const float* inCoefficients, float** ioMatrix, bool inRangeCheck);

private:
  static UInt32 sUniqueIDSeed;
  static UInt8 sMixUseNormalization;
};
