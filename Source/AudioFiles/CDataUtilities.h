// A second set of sample readers, writers and peak functions that take a swap flag in place of a byte
// order: swap is set when the data's byte order is the reverse of the host's. 8-bit data are always
// signed, and the 8-bit functions take no swap flag. Otherwise they code exactly as CXDataUtilities.
#pragma once

#include "System/MacTypes.h"

// A scope for static functions that take the format as a run-time sample code; it has no state,
// and the deleted constructor keeps instances from being made. The free functions below serve
// callers that already know the format and whether the data are mono or two interleaved channels.
class CDataUtilities {
public:
  CDataUtilities() = delete;

  // The last flag of each is not used.
  static void GetData(const char* inData, UInt32 inChannels, UInt32 inFrames, float* const* ioBuffers,
                      UInt32 inBufferOffset, SInt32 inSampleCode, bool inSwap, bool inAdd, bool inUnused);
  // The roles are reversed against GetData: the float buffers are the input and come first, and
  // the sample bytes are the output. There is no add flag.
  static void PutData(const float* const* inBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                      char* outData, SInt32 inSampleCode, bool inSwap, bool inUnused);
  // Frames come before channels here, the other way round from GetData and PutData. Both are
  // UInt32, so a call with the two exchanged still compiles.
  static void GetMinMaxData(const char* inData, UInt32 inFrames, UInt32 inChannels, SInt16* outPeaks,
                            SInt32 inSampleCode, bool inSwap, bool inUnused);
};

// Readers.
void Int8ToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, bool inAdd);
// The data hold the two channels alternating in one stream; the floats go to two separate buffers.
void Int8Interleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight, bool inAdd);
// Swap stands before add, and both are bool: (true, false) asks for swapped data without adding,
// (false, true) for data in the host's order with adding.
void Int16ToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, bool inSwap, bool inAdd);
void Int16Interleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight, bool inSwap,
                              bool inAdd);
void Int24ToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, bool inSwap, bool inAdd);
void Int24Interleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight, bool inSwap,
                              bool inAdd);
void Int32ToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, bool inSwap, bool inAdd);
void Int32Interleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight, bool inSwap,
                              bool inAdd);
// The data are float bytes that may be in the reverse of the host's order, so this is not simply a
// memory copy.
void FloatToFloat(const char* inData, UInt32 inFrames, float* ioBuffer, bool inSwap, bool inAdd);
void FloatInterleaved2ToFloat(const char* inData, UInt32 inFrames, float* ioLeft, float* ioRight, bool inSwap,
                              bool inAdd);

// Writers.
void Int8FromFloat(const float* inBuffer, UInt32 inFrames, char* outData);
void Int8Interleaved2FromFloat(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData);
// The last flag of a writer is swap, while the last flag of a reader is add; keep this in mind
// when turning a read call into a write call.
void Int16FromFloat(const float* inBuffer, UInt32 inFrames, char* outData, bool inSwap);
void Int16Interleaved2FromFloat(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                bool inSwap);
void Int24FromFloat(const float* inBuffer, UInt32 inFrames, char* outData, bool inSwap);
void Int24Interleaved2FromFloat(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                bool inSwap);
void Int32FromFloat(const float* inBuffer, UInt32 inFrames, char* outData, bool inSwap);
void Int32Interleaved2FromFloat(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                bool inSwap);
void FloatFromFloat(const float* inBuffer, UInt32 inFrames, char* outData, bool inSwap);
void FloatInterleaved2FromFloat(const float* inLeft, const float* inRight, UInt32 inFrames, char* outData,
                                bool inSwap);

// Peak points (see CXDataUtilities::GetMinMaxData).
void Int8ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks);
// Both channels' peaks go through one pointer, unlike the readers, which take a left and a right
// buffer.
void Int8Interleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks);
void Int16ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, bool inSwap);
void Int16Interleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, bool inSwap);
void Int24ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, bool inSwap);
void Int24Interleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, bool inSwap);
void Int32ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, bool inSwap);
void Int32Interleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, bool inSwap);
void FloatToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, bool inSwap);
void FloatInterleaved2ToInt16MinMax(const char* inData, UInt32 inFrames, SInt16* outPeaks, bool inSwap);
