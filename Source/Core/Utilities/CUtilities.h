// The application's name and signature, aligned sample buffers and per-channel buffer arrays.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/QuickDraw.h"

class CUtilities {
public:
  CUtilities() = delete;

  static void SetRGBColor(RGBColor& outColor, SInt16 inRed, SInt16 inGreen, SInt16 inBlue);
  static SInt16 GetApplicationName(unsigned char* outName);
  // The current process's signature; a failure is thrown as its error.
  static OSType GetProcessSignature();
  // A block aligned to 16 bytes and more (a cache line: 64), or null when memory is exhausted.
  static void* AlignedMalloc(UInt32 inBytes);
  static void AlignedFree(void* inBlock);
  // channels zeroed buffers of frames floats each; 0, or the failure's code with *array left null.
  static SInt32 AllocateBufferArray(float*** ioArray, UInt32 inChannels, UInt32 inFrames);
  static void DisposeBufferArray(float*** ioArray, UInt32 inChannels);
};
