// The coder between the samples an audio file stores and the engine's 32-bit float samples. A physical
// file owns one, set up from the file's parameters (channel count, bits per sample, float flag, byte
// order), and calls GetData and PutData for every block it reads or writes. It handles one channel or two
// channels interleaved.
//
// Writes may be dithered with the object's own dither processor. The noise is added to the values being
// coded, never to the caller's buffers, so a block written twice (a retried or overlapping write, or one
// buffer passed for both channels) is never dithered twice.
#pragma once

#include <memory>

#include "System/MacTypes.h"

class CDither;

class CAudioFileSampleData {
public:
  // Byte order of the file parameters.
  static constexpr SInt16 kBigEndianFile = 1;
  static constexpr SInt16 kLittleEndianFile = 2;
  // Frames dithered and coded at a time.
  static constexpr UInt32 kDitherBlockFrames = 512;

  CAudioFileSampleData();
  virtual ~CAudioFileSampleData();
  CAudioFileSampleData(const CAudioFileSampleData&) = delete;
  CAudioFileSampleData& operator=(const CAudioFileSampleData&) = delete;

  // Takes the coding from the file parameters (GetNumOfChannels, GetByteOrder, GetBitPerSample,
  // GetAre32BitsFloats) and makes a new dither processor (type 1, the bits per sample). 0, "nilP" for a
  // null record or a failed allocation, or the dither processor's error (then there is no dither
  // processor); a failure is reported to the debug trace.
  template <class Prms>
  SInt16 Initialize(Prms* inPrms) {
    if (inPrms == nullptr) return InitializeCoding(nullptr);
    const Coding coding{UInt16(inPrms->GetNumOfChannels()), SInt16(inPrms->GetByteOrder()),
                        UInt16(inPrms->GetBitPerSample()), bool(inPrms->GetAre32BitsFloats())};
    return InitializeCoding(&coding);
  }

  // Decodes frames from data + dataOffset into the buffers from index bufferOffset, as many as the data
  // hold; framesRead is 0 when nothing could be read.
  virtual void GetData(float* const* ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                       const char* inData, UInt32 inDataLength, UInt32 inDataOffset, UInt32* outFramesRead,
                       bool inAdd);
  // Two channels of a two-channel file decoded and faded in one pass (CXDataUtilities::GetFadedData), from
  // index bufferOffset of faded, mix and gains; false, nothing touched, for samples it cannot take (then
  // GetData decodes them). framesRead as GetData's. With kept, one of the calls of a read that starts at
  // index 0 with kept false: the products go into faded only from the first call whose products reach
  // keepLevel (above 0) in magnitude in either channel on, that call setting faded's frames before its own
  // to 0; while none does, faded is left alone (what reads it only where a peak reaches the level needs no
  // copy). A level of 0 or below keeps every product. With mixPeaks, each channel's largest magnitude of
  // the frames stored into the mix is raised there (GetMaxAbsFVett's over them) and the frames read are
  // added to mixMeasured.
  bool GetFadedData(float* const* ioFaded, float* const* ioMix, const float* inGains, bool inWrite, float* ioPeaks,
                    UInt32 inFrames, UInt32 inBufferOffset, const char* inData, UInt32 inDataLength,
                    UInt32 inDataOffset, UInt32* outFramesRead, float inKeepLevel = 0.0f, bool* ioKept = nullptr,
                    float* ioMixPeaks = nullptr, UInt32* ioMixMeasured = nullptr);
  // Codes frames of the buffers (from index bufferOffset) into data + dataOffset, which must have room for
  // frames * channels * bytes per sample. With dither, noise is added unless the file has 24 bits or more
  // and the audio files' 24-bit exemption is on.
  virtual void PutData(const float* const* inBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                       char* outData, UInt32 inDataOffset, bool inDither);
  // Decodes one channel (1 the second, any other value the first of a two-channel file) into one buffer.
  virtual void GetData(float* ioBuffer, UInt32 inFrames, const char* inData, UInt32 inDataLength,
                       UInt32* outFramesRead, UInt32 inDataOffset, SInt16 inChannel, bool inAdd);
  virtual UInt32 GetNumOfBytesPerSample();
  virtual bool Are32BitsFloats();
  virtual SInt16 GetByteOrder();

  // Stores both and derives the sample code: 1 8-bit, 2 16-bit, 3 24-bit, 4 32-bit integer, 5 32-bit
  // float, 0 anything else (no coding). 0.
  SInt16 SetBitPerSample(UInt16 inBits, bool inFloats);
  SInt32 GetSampleCode() const { return mSampleCode; }
  UInt16 GetNumOfChannels() const { return mChannels; }
  UInt16 GetBitPerSample() const { return mBitsPerSample; }
  CDither* GetDither() const { return mDither.get(); }

protected:
  struct Coding {
    UInt16 channels;
    SInt16 byteOrder;
    UInt16 bitsPerSample;
    bool floats;
  };
  SInt16 InitializeCoding(const Coding* inCoding);
  // The order argument of the conversion routines: 1 little-endian data, 2 (or 0) big-endian data.
  SInt32 GetOrderArgument() const;

  UInt16 mChannels = 1;
  SInt16 mByteOrder = kBigEndianFile;
  std::unique_ptr<CDither> mDither;
  UInt16 mBitsPerSample = 1;
  bool mFloats = false;
  SInt32 mSampleCode = 0;

private:
  // Working room for the dithered copy of a block: no allocation on the render thread.
  float mDitherBlock[2][kDitherBlockFrames];
};
