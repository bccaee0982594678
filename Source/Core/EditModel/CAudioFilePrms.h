// The format and sample metadata of one audio file: channel count, length, sample coding, rate, file
// type, loop, MIDI mapping and tempo. Handles, physical files, format headers and the factory pass these
// around.
//
// Copies: the copy constructor copies every field, the tempo included; assignment copies every field
// except the tempo, which the target keeps (new parameters handed to a file leave its tempo alone; the
// tempo changes only through SetBPM).
#pragma once

#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/Objects/CReferenceable.h"
#include "Core/Streams/CStreamUser.h"
#include "System/MacTypes.h"

// Byte orders of the samples.
enum : SInt32 {
  kByteOrderBigEndian = 1,    // AIFF, AIFC, Sound Designer II
  kByteOrderLittleEndian = 2  // WAVE
};

class CAudioFilePrms : public CStreamUser, public CReferenceable {
public:
  static constexpr UInt32 kRecordSize = 53;

  CAudioFilePrms();
  CAudioFilePrms(const CAudioFilePrms& inOther);
  CAudioFilePrms& operator=(const CAudioFilePrms& inOther);
  ~CAudioFilePrms() override;

  void SetNumOfChannels(UInt16 inChannels) { mChannels = inChannels; }
  UInt16 GetNumOfChannels() const { return mChannels; }
  void SetNumOfFrames(UInt32 inFrames) { mFrames = inFrames; }
  UInt32 GetNumOfFrames() const { return mFrames; }
  // frames = total / channels (integer division); nothing with 0 channels.
  void SetNumOfSamples(UInt32 inTotal);
  // channels x frames, in 64 bits (two channels of 3 billion frames do not fit 32).
  UInt64 GetNumOfSamples() const { return UInt64(mChannels) * mFrames; }
  void SetSampleOffset(UInt32 inOffset) { mSampleOffset = inOffset; }
  UInt32 GetSampleOffset() const { return mSampleOffset; }
  void SetBitPerSample(UInt16 inBits) { mBitsPerSample = inBits; }
  UInt16 GetBitPerSample() const { return mBitsPerSample; }
  // (bits + 7) / 8.
  UInt32 GetNumOfBytesPerSample() const;
  void SetSamplingFreq(float inRate) { mSampleRate = inRate; }
  float GetSamplingFreq() const { return mSampleRate; }
  float GetFineTune() const { return mFineTune; }
  void SetBPM(float inTempo) { mTempo = inTempo; }
  float GetBPM() const { return mTempo; }
  void SetFileType(UInt32 inType) { mFileType = inType; }
  OSType GetAudioFileType() const { return mFileType; }
  void SetByteOrder(SInt32 inOrder) { mByteOrder = inOrder; }
  SInt32 GetByteOrder() const { return mByteOrder; }
  void Set32BitsAreFloats(UInt8 inFlag) { m32BitsAreFloats = inFlag; }
  UInt8 GetAre32BitsFloats() const { return m32BitsAreFloats; }

  // The loop and the MIDI mapping are assigned in and out; a null record is ignored.
  void SetAudioLoop(const CAudioLoop* inLoop);
  void GetAudioLoop(CAudioLoop* outLoop) const;
  void SetLoopType(SInt16 inType) { mLoop.SetLoopType(inType); }
  void SetLoopStart(UInt32 inStart) { mLoop.SetLoopStart(inStart); }
  void SetLoopEnd(UInt32 inEnd) { mLoop.SetLoopEnd(inEnd); }
  SInt16 GetLoopType() const { return mLoop.GetLoopType(); }
  UInt32 GetLoopStart() const { return mLoop.GetLoopStart(); }
  UInt32 GetLoopEnd() const { return mLoop.GetLoopEnd(); }
  void SetAudioMidiPrms(const CAudioMidiPrms* inPrms);
  void GetAudioMidiPrms(CAudioMidiPrms* outPrms) const;

  // The 53-byte record (channels 2, frames 4, bits 2, rate 4, reserved 4, fine tune 4, file type 4, byte
  // order 4, float flag 1, loop 10, MIDI 10, sample offset 4). The tempo is not part of it: reading leaves
  // it alone. Values are taken as stored; a record cut short changes nothing and throws the stream's code.
  SInt16 ReadFromStream(CXStream* inStream, UInt32* outByteCount) override;
  SInt16 WriteToStream(CXStream* inStream, UInt32* outByteCount) override;

private:
  UInt16 mChannels = 2;
  UInt32 mFrames = 0;
  UInt32 mSampleOffset = 0;  // bytes to skip before the samples (raw files)
  UInt16 mBitsPerSample = 16;
  float mSampleRate = 44100.0f;
  float mReserved = 1.0f;  // carried unchanged through copies and records; nothing reads it
  float mFineTune = 1.0f;
  float mTempo = 120.0f;   // beats per minute
  CAudioLoop mLoop;
  CAudioMidiPrms mMidi;
  OSType mFileType = '****';
  SInt32 mByteOrder = kByteOrderBigEndian;
  UInt8 m32BitsAreFloats = 0;
};
