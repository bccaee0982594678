// What the offline processor's sources share: the buffer arrays an operation frees however it ends, the
// progress it ends, the guard that turns a thrown failure into the operation's result, and the file
// steps every operation takes (reads that must deliver, writes, the destination's frame count).
#pragma once

#include <algorithm>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Core/Utilities/CUtilities.h"

namespace tph::audiofiles {

inline constexpr SInt16 kProcessorShortRead = CAudioFileProcessor::kShortReadErr;

// A per-channel float buffer array, freed with the owner.
class BufferArray {
public:
  BufferArray() = default;
  ~BufferArray() { Free(); }
  BufferArray(const BufferArray&) = delete;
  BufferArray& operator=(const BufferArray&) = delete;

  // Takes over an array of channels buffers.
  void Adopt(float** inArray, UInt32 inChannels) {
    Free();
    mArray = inArray;
    mChannels = inChannels;
  }
  // Channels zeroed buffers of frames floats; a failure is thrown.
  void Allocate(UInt32 inChannels, UInt32 inFrames) {
    Free();
    float** array = nullptr;
    const SInt32 err = CUtilities::AllocateBufferArray(&array, inChannels, inFrames);
    if (err != 0 || array == nullptr) Throw_(err != 0 ? err : SInt32(err_NilPointer));
    Adopt(array, inChannels);
  }
  void Free() {
    if (mArray != nullptr) CUtilities::DisposeBufferArray(&mArray, mChannels);
    mArray = nullptr;
    mChannels = 0;
  }
  float** Get() const { return mArray; }
  float* operator[](UInt32 inChannel) const { return mArray[inChannel]; }

private:
  float** mArray = nullptr;
  UInt32 mChannels = 0;
};

// The progress of one operation: ended with the scope once begun.
class ProgressScope {
public:
  explicit ProgressScope(CProgressBarUser& inUser) : mUser(inUser) {}
  ~ProgressScope() {
    if (mBegun) mUser.ProgressEnd();
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  void Begin(UInt32 inTotal, SInt16 inTitle, SInt16 inText, UInt8 inAbortable, UInt8 inShowNow = 0) {
    mUser.ProgressInitialize(SInt32(inTotal), 20, inTitle, inText, inAbortable, 1);
    mUser.ProgressStart(inShowNow);
    mBegun = true;
  }
  // A cancel (-128) or another failure of the display is thrown.
  void Update(UInt32 inDone) { ThrowIfOSErr_(mUser.ProgressUpdate(SInt32(inDone))); }

private:
  CProgressBarUser& mUser;
  bool mBegun = false;
};

// Runs an operation's steps: a thrown failure is traced with the note and returned; the out-count is 0
// after a failure.
template <typename Steps>
SInt16 RunOperation(const char* inNote, UInt32* outFrames, Steps inSteps) {
  const SInt16 err = CatchAsResult(inSteps);
  if (err != noErr) {
    if (outFrames != nullptr) *outFrames = 0;
    DoErrorDebug(inNote, err);
  }
  return err;
}

// Reads frames that must all come: a failure or fewer frames is thrown as -9380.
inline void ReadExactly(CAudioFile* inFile, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inPosition) {
  UInt32 read = 0;
  const SInt16 err = inFile->ReadSync(ioBuffers, inChannels, inFrames, &read, inPosition, 0, 1);
  if (err != noErr || read < inFrames) Throw_(kProcessorShortRead);
}

// Reads up to frames; reaching the end of the file is no failure. The frames read; other failures are
// thrown.
inline UInt32 ReadUpTo(CAudioFile* inFile, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inPosition) {
  UInt32 read = 0;
  if (inFrames == 0) return 0;
  if (inPosition >= inFile->GetNumOfFrames()) return 0;
  const SInt16 err = inFile->ReadSync(ioBuffers, inChannels, inFrames, &read, inPosition, 0, 1);
  if (err != noErr && err != eofErr) Throw_(err);
  return read;
}

// Writes frames at a position; ioWritten grows by the frames that reached the file, also when the write
// fails (thrown).
inline void WriteFrames(CAudioFile* inFile, float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inPosition,
                        UInt8 inWriteFlag, UInt8 inDither, UInt32* ioWritten) {
  UInt32 written = 0;
  const SInt16 err = inFile->SaveSync(inBuffers, inChannels, inFrames, &written, inPosition, inWriteFlag, inDither);
  *ioWritten += written;
  ThrowIfOSErr_(err);
  if (written < inFrames) Throw_(dskFulErr);
}

// The file's parameters with a new frame count.
inline SInt16 SetFrameCount(CAudioFile* inFile, UInt32 inFrames) {
  CAudioFilePrms* prms = inFile->GetAudioFilePrms();
  if (prms == nullptr) return kNilResult;
  prms->SetNumOfFrames(inFrames);
  const SInt16 err = inFile->SetAudioFilePrms(prms);
  prms->Release(nullptr);
  return err;
}

// 2397 for a channel code naming a channel the file does not have (2: all channels).
inline void CheckChannelCode(UInt16 inChannelCode, UInt32 inChannels) {
  if (inChannelCode != 2 && inChannelCode >= inChannels) Throw_(kResultBadValue);
}

// The span of a selection operation and its buffers of a block (12288 samples across the channels,
// times the scale, at least 1 frame): 'nilP' for a missing file, selection or out-count (set to 0),
// -9379 for different channel counts and 2397 for a channel code naming a missing channel are thrown
// before anything is allocated, -9381 for an empty selection.
struct SelectionSpan {
  SelectionSpan(CAudioFileProcessor& inEngine, CAudioFile* inSource, CAudioFile* inDestination,
                CAudioSelection* inSelection, UInt32* outFrames, BufferArray& outBuffers, double inBlockScale = 1.0) {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(inSelection);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    channels = inSource->GetNumOfChannels();
    if (channels != inDestination->GetNumOfChannels()) Throw_(CAudioFileProcessor::kChannelsMismatchErr);
    code = inSelection->GetChannel();
    tph::audiofiles::CheckChannelCode(code, channels);
    start = inSelection->GetStart();
    length = inSelection->GetEnd() > start ? inSelection->GetSelectionLength() : 0;
    block = channels != 0 ? std::max<UInt32>(UInt32(double(CAudioFileProcessor::kBlockSamples / channels) * inBlockScale), 1)
                          : 0;
    float** array = nullptr;
    UInt32 last = 0;
    ThrowIfOSErr_(inEngine.PrepareProcessorPrms(channels, length, block, &array, &full, &last));
    outBuffers.Adopt(array, channels);
  }
  bool Selected(UInt32 inChannel) const { return code == 2 || code == inChannel; }
  // Runs the step over the blocks: index, frames before the block, frames of the block.
  template <typename Step>
  void ForEachBlock(Step inStep) const {
    UInt32 i = 0;
    for (UInt32 done = 0; done < length; ++i) {
      const UInt32 frames = std::min(block, length - done);
      inStep(i, done, frames);
      done += frames;
    }
  }

  UInt32 channels = 0;
  UInt16 code = 2;
  UInt32 start = 0;
  UInt32 length = 0;
  UInt32 block = 0;
  UInt32 full = 0;
};

// A second reading handle on the file's physical file (no overview, synchronous reading; its own block
// cache), released with the scope.
class SecondView {
public:
  explicit SecondView(CAudioFile* inFile) : mView(new CAudioFileHD) {
    const SInt16 err = mView->Initialize(inFile->GetPhysicalFile(), CAudioFile::kSyncReading);
    if (err != noErr) {
      mView->Release(nullptr);
      mView = nullptr;
      Throw_(err);
    }
  }
  ~SecondView() {
    if (mView != nullptr) mView->Release(nullptr);
  }
  SecondView(const SecondView&) = delete;
  SecondView& operator=(const SecondView&) = delete;
  CAudioFile* Get() const { return mView; }

private:
  CAudioFileHD* mView;
};

}  // namespace tph::audiofiles
