/*
 * Builds a list item over one audio file and keeps its range inside that file. Initialize and
 * ResyncWFileOwner both work out a start and end, then hand the track item a start and length
 * through kItemCmd_SetLocation. References to the owner are taken and dropped in SetFileOwner
 * alone, which the destructor calls with null.
 */
#include "BatchProcessor/CBatchProcessorItem.h"

#include <algorithm>

#include "AudioEngine/CAudioFilePlayer.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"

namespace {
constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);
}

CBatchProcessorItem::~CBatchProcessorItem() { SetFileOwner(nullptr); }

SInt16 CBatchProcessorItem::Initialize(FSRef* inFile, CAudioSelection* inSelection, CAudioFilePlayer* inOwner,
                                       UInt32 inEffectSlots, UInt32 inBufferFrames) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inFile);
    ThrowIfOSErr_(CAudioTrackItem::Initialize(inFile, inEffectSlots, inBufferFrames));
    ThrowIfNil_(GetAudioFile());
    UInt32 start = 0;
    UInt32 end = GetNumOfFrames();
    if (inSelection == nullptr) {
      mChannelCode = 2;
      mUseAllTheFile = 1;
    } else {
      // With 1000 frames, a selection of 900 to 1200 becomes start 900, length 100; one wholly
      // past the end becomes an empty range at 1000.
      start = std::min(inSelection->GetStart(), end);
      end = std::clamp(inSelection->GetEnd(), start, end);
      mChannelCode = inSelection->GetChannel() <= 2 ? inSelection->GetChannel() : 2;
      mUseAllTheFile = 0;
    }
    SetFileOwner(inOwner);
    UInt32 location[2] = {start, end - start};
    ThrowIfOSErr_(DoCommand(kItemCmd_SetLocation, location));
    return 0;
  });
}

SInt16 CBatchProcessorItem::Initialize(FSRef* inFile, CAudioFilePlayer* inOwner, UInt32 inEffectSlots,
                                       UInt32 inBufferFrames) {
  return Initialize(inFile, nullptr, inOwner, inEffectSlots, inBufferFrames);
}

SInt16 CBatchProcessorItem::SetFileOwner(CAudioFilePlayer* inOwner) {
  if (inOwner == mFileOwner) return 0;
  if (inOwner != nullptr) inOwner->AddRef(nullptr);
  CAudioFilePlayer* old = mFileOwner;
  // The member already holds the new owner when the old one is released.
  mFileOwner = inOwner;
  if (old != nullptr) old->Release(nullptr);
  return 0;
}

SInt16 CBatchProcessorItem::ResyncWFileOwner() {
  if (mFileOwner == nullptr) return kNil;
  const UInt32 frames = mFileOwner->GetNumOfFrames();
  UInt32 start = 0;
  UInt32 end = frames;
  if (!IsUsingAllTheFile()) {
    start = std::min(GetAudioTrackItemStartFrame(), frames);
    // Added in 64 bits: 4000000000 + 500000000 would wrap in 32 bits to 205032704, below start,
    // and the length would underflow.
    end = UInt32(std::min<UInt64>(UInt64(start) + GetAudioTrackItemLength(), frames));
  }
  UInt32 location[2] = {start, end - start};
  return DoCommand(kItemCmd_SetLocation, location);
}
