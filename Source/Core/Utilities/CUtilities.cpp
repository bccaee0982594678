/*
 * Supplies small application-wide helpers, chiefly aligned memory and arrays of per-channel sample
 * buffers. AllocateBufferArray builds on AlignedMalloc and falls back on DisposeBufferArray when a
 * step fails, so a partly built array never reaches the caller.
 */
#include "Core/Utilities/CUtilities.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "System/MacErrors.h"
#include "System/Processes.h"

void CUtilities::SetRGBColor(RGBColor& outColor, SInt16 inRed, SInt16 inGreen, SInt16 inBlue) {
  // The cast keeps the bits, so -1 becomes 65535, full intensity.
  outColor.red = static_cast<UInt16>(inRed);
  outColor.green = static_cast<UInt16>(inGreen);
  outColor.blue = static_cast<UInt16>(inBlue);
}

SInt16 CUtilities::GetApplicationName(unsigned char* outName) {
  CStrUtilities::C2PStrCpy("Tessaphon", outName, 255);
  return 0;
}

OSType CUtilities::GetProcessSignature() {
  ProcessSerialNumber psn;
  OSErr err = GetCurrentProcess(&psn);
  ThrowIfOSErr_(err);
  ProcessInfoRec info;
  // Zeroing also makes the record's name and file pointers null, so the Process Manager does not
  // write through them.
  std::memset(&info, 0, sizeof(info));
  info.processInfoLength = 60;
  err = GetProcessInformation(&psn, &info);
  ThrowIfOSErr_(err);
  return info.processSignature;
}

void* CUtilities::AlignedMalloc(UInt32 inBytes) {
  // Aligned to a cache line (and so for every vector load): a vector of the widest units then never
  // straddles two lines, as a block only malloc's 16 bytes aligned makes every other or every one do.
  const size_t rounded = (static_cast<size_t>(inBytes) + 63) & ~static_cast<size_t>(63);
  // The size is rounded up to a multiple of the alignment: 100 bytes become 128. A request for 0
  // still gets a block of 64, so null means only exhausted memory.
  return std::aligned_alloc(64, rounded == 0 ? 64 : rounded);
}

void CUtilities::AlignedFree(void* inBlock) {
  if (inBlock) std::free(inBlock);
}

SInt32 CUtilities::AllocateBufferArray(float*** ioArray, UInt32 inChannels, UInt32 inFrames) {
  if (ioArray == nullptr) return err_NilPointer;
  if (*ioArray != nullptr) {
    DoErrorDebug("WARNING: outBufferArray is not nil into CUtilities::AllocateBufferArray", kResultRefused);
    *ioArray = nullptr;
  }
  try {
    ThrowIfNot_(inChannels != 0 && inFrames != 0, err_AssertFailed);
    *ioArray = new (std::nothrow) float*[inChannels]();
    ThrowIfNil_(*ioArray);
    // Computed in 64 bits: 0x40000000 frames need 2^32 bytes, which would wrap to 0 in 32 bits and
    // pass the limit below.
    const UInt64 bytes = static_cast<UInt64>(inFrames) * sizeof(float);
    ThrowIfNot_(bytes <= 0xFFFFFFF0u, err_NilPointer);
    // The pointer array starts zeroed, so if channel 2 of 4 fails, disposal frees the first two
    // blocks and skips the null entries.
    for (UInt32 channel = 0; channel < inChannels; ++channel) {
      void* block = AlignedMalloc(static_cast<UInt32>(bytes));
      ThrowIfNil_(block);
      std::memset(block, 0, static_cast<size_t>(bytes));
      (*ioArray)[channel] = static_cast<float*>(block);
    }
    return 0;
  } catch (const LException& e) {
    DisposeBufferArray(ioArray, inChannels);
    // A thrown code of 0 is replaced, since 0 would tell the caller that the buffers exist.
    return e.GetErrorCode() != 0 ? e.GetErrorCode() : memFullErr;
  } catch (...) {
    DisposeBufferArray(ioArray, inChannels);
    return memFullErr;
  }
}

void CUtilities::DisposeBufferArray(float*** ioArray, UInt32 inChannels) {
  if (ioArray == nullptr || *ioArray == nullptr) return;
  // inChannels must be the count used for the allocation: a larger one reads past the array, a
  // smaller one leaves blocks unfreed. The pointer is nulled at the end, so a second call does
  // nothing.
  for (UInt32 channel = 0; channel < inChannels; ++channel) AlignedFree((*ioArray)[channel]);
  delete[] *ioArray;
  *ioArray = nullptr;
}
