// The Core Audio value types the hardware layer speaks in: stream formats, buffers and buffer lists,
// time stamps, value ranges and value translations.
//
// Every format the layer reports is linear PCM, 32-bit float, interleaved and packed in the machine's
// byte order (flags kAudioFormatFlagsNativeFloatPacked): bytes per packet and per frame 4 x channels, one
// frame per packet, 32 bits per channel.
#pragma once

#include <cstddef>

#include "System/MacTypes.h"

struct AudioStreamBasicDescription {
  Float64 mSampleRate;
  UInt32 mFormatID;
  UInt32 mFormatFlags;
  UInt32 mBytesPerPacket;
  UInt32 mFramesPerPacket;
  UInt32 mBytesPerFrame;
  UInt32 mChannelsPerFrame;
  UInt32 mBitsPerChannel;
  UInt32 mReserved;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40);

enum : UInt32 { kAudioFormatLinearPCM = 'lpcm' };

enum : UInt32 {
  kAudioFormatFlagIsFloat = 1u << 0,
  kAudioFormatFlagIsBigEndian = 1u << 1,
  kAudioFormatFlagIsSignedInteger = 1u << 2,
  kAudioFormatFlagIsPacked = 1u << 3,
  kAudioFormatFlagIsNonInterleaved = 1u << 5,
  kAudioFormatFlagsNativeFloatPacked = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked,
};

struct AudioBuffer {
  UInt32 mNumberChannels;  // interleaved channels in mData
  UInt32 mDataByteSize;
  void* mData;
};

// mBuffers holds mNumberBuffers entries: a list for n buffers takes
// offsetof(AudioBufferList, mBuffers) + n x sizeof(AudioBuffer) bytes.
struct AudioBufferList {
  UInt32 mNumberBuffers;
  AudioBuffer mBuffers[1];
};

inline constexpr UInt32 AudioBufferListSize(UInt32 inBuffers) {
  return static_cast<UInt32>(offsetof(AudioBufferList, mBuffers) + inBuffers * sizeof(AudioBuffer));
}

enum : UInt32 {
  kAudioTimeStampSampleTimeValid = 1u << 0,
  kAudioTimeStampHostTimeValid = 1u << 1,
};

struct AudioTimeStamp {
  Float64 mSampleTime;  // frames since the device started
  UInt64 mHostTime;     // CLOCK_MONOTONIC in nanoseconds
  Float64 mRateScalar;
  UInt64 mWordClockTime;
  UInt32 mFlags;
  UInt32 mReserved;
};

struct AudioValueRange {
  Float64 mMinimum;
  Float64 mMaximum;
};

struct AudioValueTranslation {
  void* mInputData;
  UInt32 mInputDataSize;
  void* mOutputData;
  UInt32 mOutputDataSize;
};
