// What the two sources of the waveform overview share (CAudioFileOverviewHD.cpp: the file, the readers
// and the build; CAudioFileOverviewHDEdits.cpp: the patches after edits, saving and undo): the samples as
// the points see them, the points' byte order in the file, whole writes, the progress of a scope, the
// boundary of an operation, a file reference held for a scope and the scope of a change of the files that
// forgets the kept answers. Not for other classes.
#pragma once

#include <algorithm>
#include <bit>
#include <utility>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "AudioFiles/CXDataUtilities.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Progress/CProgressBarUser.h"
#include "System/ByteOrder.h"

namespace tph::audiofiles::overview {

// The progress window's texts: items of string list 6009.
inline constexpr SInt16 kProgressTextItem = 1;
inline constexpr SInt16 kBuildTitleItem = 3;
inline constexpr SInt16 kReadTitleItem = 4;
inline constexpr SInt32 kProgressDelayTicks = 20;

// Whole files are copied in pieces of this many bytes; the points of the file are read in windows of
// this many points.
inline constexpr UInt32 kCopyPiece = 16384;
inline constexpr UInt32 kReadWindowPoints = 32768;

// The boundary of an operation: a thrown code (a failed allocation: "nilP") becomes the result and goes
// to the debug trace with the operation's name.
template <class Steps>
SInt16 RunOverviewStep(const char* inNote, Steps&& inSteps) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 { return inSteps(); });
  if (result != noErr) DoErrorDebug(inNote, result);
  return result;
}

// Points travel as little-endian 16-bit values in the file and in host order in memory: the same swap
// both ways, nothing on a little-endian host.
inline void SwapPointsForFile(SInt16* ioValues, size_t inCount) {
  if constexpr (std::endian::native != std::endian::little) {
    for (size_t i = 0; i < inCount; ++i) ioValues[i] = SInt16(platform::byteorder::ByteSwap16(UInt16(ioValues[i])));
  } else {
    (void)ioValues;
    (void)inCount;
  }
}

// Exactly inCount bytes at the file's marker, or the write's failure.
inline SInt16 WriteAll(CFile* ioFile, const void* inData, UInt64 inCount) {
  const char* at = static_cast<const char*>(inData);
  while (inCount > 0) {
    SInt32 n = SInt32(std::min<UInt64>(inCount, 0x40000000));
    const SInt32 asked = n;
    const SInt16 err = ioFile->PutBytes(at, n);
    if (err != noErr) return err;
    if (n != asked) return kStreamWriteError;
    at += n;
    inCount -= UInt64(n);
  }
  return noErr;
}

// A progress report for the length of a scope: initialised and started when on, ended on every exit.
class ProgressScope {
public:
  ProgressScope(CProgressBarUser& inUser, bool inOn, UInt64 inTotal, SInt16 inTitleItem)
      : mUser(inUser), mOn(inOn) {
    if (!mOn) return;
    mUser.ProgressInitialize(SInt32(std::min<UInt64>(inTotal, 0x7FFFFFFF)), kProgressDelayTicks, inTitleItem,
                             kProgressTextItem, 0, 1);
    mUser.ProgressStart(0);
  }
  ~ProgressScope() {
    if (mOn) mUser.ProgressEnd();
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  // Not abortable: the answer is not asked for.
  void Update(UInt64 inDone) {
    if (mOn) mUser.ProgressUpdate(SInt32(std::min<UInt64>(inDone, 0x7FFFFFFF)));
  }

private:
  CProgressBarUser& mUser;
  bool mOn;
};

// A file reference that goes with the scope unless it is kept.
class FileHolder {
public:
  explicit FileHolder(void* inCaller) : mCaller(inCaller) {}
  ~FileHolder() {
    if (mFile != nullptr) mFile->Release(mCaller);
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  CFile** Out() { return &mFile; }
  CFile* Get() const { return mFile; }
  CFile* Keep() { return std::exchange(mFile, nullptr); }

private:
  void* mCaller;
  CFile* mFile = nullptr;
};

// The smallest minimum and largest maximum of two points, per channel, into the first.
inline void MergePoint(SInt16* ioPoint, const SInt16* inOther, UInt32 inChannels) {
  for (UInt32 c = 0; c < inChannels; ++c) {
    ioPoint[2 * c] = std::min(ioPoint[2 * c], inOther[2 * c]);
    ioPoint[2 * c + 1] = std::max(ioPoint[2 * c + 1], inOther[2 * c + 1]);
  }
}

// The samples as the points see them: the file's channels, frame size, sample code and order argument of
// GetMinMaxData, and the bytes of a point.
struct Format {
  UInt32 channels = 0;
  UInt32 frameBytes = 0;
  SInt32 code = 2;
  SInt32 order = 2;
  UInt32 pointBytes = 0;

  // "nilP" without file; -5361 without channels; 2397 for more than two (the points hold one or two).
  static SInt16 Of(CAudioFile* inFile, Format* outFormat) {
    if (inFile == nullptr) return tph::audiofiles::kNilResult;
    const UInt32 channels = inFile->GetNumOfChannels();
    if (channels == 0) return CAudioFileOverviewHD::kOverviewNoChannelsErr;
    if (channels > 2) return kResultBadValue;
    const UInt32 bytes = inFile->GetNumOfBytesPerSample();
    outFormat->channels = channels;
    outFormat->frameBytes = bytes * channels;
    outFormat->code = bytes == 1 ? 1 : bytes == 3 ? 3 : bytes == 4 ? (inFile->GetAre32BitsFloats() ? 5 : 4) : 2;
    outFormat->order = inFile->GetByteOrder() == kByteOrderLittleEndian ? 1 : 2;
    outFormat->pointBytes = 4 * channels;
    return outFormat->frameBytes == 0 ? SInt16(kResultBadValue) : SInt16(noErr);
  }

  // One point per 128 frames of coded data, the last of the frames left; the number of points.
  UInt32 MakePoints(const char* inData, UInt32 inFrames, SInt16* outPoints) const {
    UInt32 n = 0;
    for (UInt32 at = 0; at < inFrames; at += CAudioFileOverviewHD::kPointFrames, ++n)
      CXDataUtilities::GetMinMaxData(inData + size_t(at) * frameBytes, std::min<UInt32>(CAudioFileOverviewHD::kPointFrames, inFrames - at),
                                     channels, outPoints + size_t(n) * 2 * channels, code, order);
    return n;
  }
};

}  // namespace tph::audiofiles::overview

// The kept answers forgotten at the start and at the end of a change of the files: a repaint while a
// build shows its progress may read the half-made file.
class CAudioFileOverviewHD::ReadsForgotten {
public:
  explicit ReadsForgotten(CAudioFileOverviewHD& inOverview) : mOverview(inOverview) { mOverview.ForgetReads(); }
  ~ReadsForgotten() { mOverview.ForgetReads(); }
  ReadsForgotten(const ReadsForgotten&) = delete;
  ReadsForgotten& operator=(const ReadsForgotten&) = delete;

private:
  CAudioFileOverviewHD& mOverview;
};
