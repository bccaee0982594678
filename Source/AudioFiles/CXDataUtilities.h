// The static routines that code audio-file samples to and from the engine's 32-bit floats, and that
// extract overview peak points straight from coded samples.
//
// Sample codes: 1 8-bit, 2 16-bit, 3 24-bit, 4 32-bit integer, 5 32-bit float; any other code reads and
// writes nothing. The order argument is 1 for little-endian data and any other value for big-endian data;
// 8-bit little-endian data are unsigned with 128 as zero, 8-bit big-endian data signed. One channel is
// mono; any other count is two channels interleaved frame by frame, left sample first.
//
// Reads store each sample into the float buffer, or with add add it to what the buffer holds. Writes clip
// samples beyond full scale, truncate toward zero and write a NaN sample as 0. Everything here runs on the
// audio render thread as well: no allocation, no lock.
#pragma once

#include "System/MacTypes.h"

class CXDataUtilities {
public:
  CXDataUtilities() = delete;

  static void GetData(const char* inData, UInt32 inChannels, UInt32 inFrames, float* const* ioBuffers,
                      UInt32 inBufferOffset, SInt32 inSampleCode, SInt32 inOrder, bool inAdd);
  // Two channels decoded and faded in one pass: each sample times its frame's gain, the products kept in
  // faded, added into mix (written there with write), and the largest magnitude of each channel's products
  // raised into peaks[0] and peaks[1]; the same floats as GetData followed by the multiply and the add.
  // Without faded (null) the products only go into the mix; without mix they are only kept in faded.
  // With mixPeaks, the largest magnitude of each channel's frames as stored into the mix is raised there
  // (those GetMaxAbsFVett gives over them: a NaN never counts).
  // 16-bit samples (code 2) only: false, and nothing touched, for any other code (or with neither).
  static bool GetFadedData(const char* inData, UInt32 inFrames, const float* inGains, float* const* ioFaded,
                           float* const* ioMix, SInt32 inSampleCode, SInt32 inOrder, bool inWrite, float* ioPeaks,
                           float* ioMixPeaks = nullptr);
  static void PutData(const float* const* inBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                      char* outData, SInt32 inSampleCode, SInt32 inOrder);

  // Readers: (data, frames, left[, right], order, add).
  static void Int8ToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, SInt32 inOrder, bool inAdd);
  static void Int8Interleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight,
                                      SInt32 inOrder, bool inAdd);
  static void Int16ToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, SInt32 inOrder, bool inAdd);
  static void Int16Interleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight,
                                       SInt32 inOrder, bool inAdd);
  static void Int24ToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, SInt32 inOrder, bool inAdd);
  static void Int24Interleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight,
                                       SInt32 inOrder, bool inAdd);
  static void Int32ToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, SInt32 inOrder, bool inAdd);
  static void Int32Interleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight,
                                       SInt32 inOrder, bool inAdd);
  static void FloatToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, SInt32 inOrder, bool inAdd);
  static void FloatInterleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight,
                                       SInt32 inOrder, bool inAdd);

  // Writers: (left[, right], frames, data, order).
  static void FloatToInt8(const float* inBuffer, UInt32 inFrames, char* outData, SInt32 inOrder);
  static void FloatToInt8Interleaved2(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                      SInt32 inOrder);
  static void FloatToInt16(const float* inBuffer, UInt32 inFrames, char* outData, SInt32 inOrder);
  static void FloatToInt16Interleaved2(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                       SInt32 inOrder);
  static void FloatToInt24(const float* inBuffer, UInt32 inFrames, char* outData, SInt32 inOrder);
  static void FloatToInt24Interleaved2(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                       SInt32 inOrder);
  static void FloatToInt32(const float* inBuffer, UInt32 inFrames, char* outData, SInt32 inOrder);
  static void FloatToInt32Interleaved2(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                       SInt32 inOrder);
  static void FloatFromFloat(const float* inBuffer, UInt32 inFrames, char* outData, SInt32 inOrder);
  static void FloatInterleaved2FromFloat(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                         SInt32 inOrder);

  // 24-bit packing: the three bytes as the upper three bytes of a signed 32-bit value (lowest byte 0),
  // that value times 2^-31, and the low three bytes of a value stored in the named order.
  static SInt32 Int24BigEndianToInt32(const char* inData);
  static SInt32 Int24LittleEndianToInt32(const char* inData);
  static float Int24BigEndianToFloat(const char* inData);
  static float Int24LittleEndianToFloat(const char* inData);
  static void Int32ToInt24BigEndian(SInt32 inValue, char* outData);
  static void Int32ToInt24LittleEndian(SInt32 inValue, char* outData);

  // Peak points on the signed 16-bit scale: mono (minimum, maximum), two channels (left minimum, left
  // maximum, right minimum, right maximum). One point from frames frames of coded data; nothing is written
  // for 0 frames or a code outside 1 to 5.
  static void GetMinMaxData(const char* inData, UInt32 inFrames, UInt32 inChannels, SInt16* outPeaks,
                            SInt32 inSampleCode, SInt32 inOrder);
  // count points laid one after another reduced to one; nothing is written for 0 points.
  static void GetMinMaxData(const SInt16* inPoints, UInt32 inCount, UInt32 inChannels, SInt16* outPeaks);

  static void Int8ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void Int8Interleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void Int16ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void Int16Interleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void Int24ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void Int24Interleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void Int32ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void Int32Interleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void FloatToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);
  static void FloatInterleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, SInt32 inOrder);

  static void Int16MinMax(const SInt16* inPoints, UInt32 inCount, SInt16* outPeaks);
  static void Int16MinMaxInterleaved2(const SInt16* inPoints, UInt32 inCount, SInt16* outPeaks);

  // A value below min replaces min; otherwise a value above max replaces max.
  static void SetMinMax(SInt32 inValue, SInt32& ioMin, SInt32& ioMax);
  static void SetMinMax(float inValue, float& ioMin, float& ioMax);
  static void SetMinMax(SInt8 inValue, SInt8& ioMin, SInt8& ioMax);
  static void SetMinMax(SInt16 inValue, SInt16& ioMin, SInt16& ioMax);
};
