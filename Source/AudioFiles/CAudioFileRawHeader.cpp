/*
 * Works out the frame count of a file without a header from its length and the parameters held.
 * InitializeAudioFilePrms has to supply those before Load, which otherwise returns kNilResult. The
 * save calls report success without writing.
 */
#include "AudioFiles/CAudioFileRawHeader.h"

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CPhysicalFile.h"
#include "Core/EditModel/CAudioFilePrms.h"

using namespace tph::audiofiles;

CAudioFileRawHeader::CAudioFileRawHeader() = default;

CAudioFileRawHeader::~CAudioFileRawHeader() = default;

SInt16 CAudioFileRawHeader::InitializeAudioFilePrms(CAudioFilePrms* inPrms) {
  return Guarded("CAudioFileRawHeader::InitializeAudioFilePrms() failed", [&]() -> SInt16 {
    // Passing the held object itself makes no copy and just refreshes the start marker.
    if (inPrms != nullptr && inPrms != mPrms) {
      CAudioFilePrms* copy = new CAudioFilePrms(*inPrms);
      HoldAudioFilePrms(copy);
      copy->Release(nullptr);  // the header's reference is the only one
    }
    if (mPrms != nullptr) mSoundStartMarker = mPrms->GetSampleOffset();
    return noErr;
  });
}

SInt16 CAudioFileRawHeader::Load() {
  if (mPrms == nullptr || mFile == nullptr) return kNilResult;
  const UInt64 frameSize = UInt64(mPrms->GetNumOfBytesPerSample()) * mPrms->GetNumOfChannels();
  if (frameSize == 0) return noErr;
  const SInt64 length = FileLength();
  const SInt64 offset = mPrms->GetSampleOffset();
  // A file of 1006 bytes with 4 skipped and 4-byte frames has 250 frames; the 2 bytes left over
  // are dropped. An offset at or past the end gives 0.
  const UInt64 frames = offset < length ? UInt64(length - offset) / frameSize : 0;
  mPrms->SetNumOfFrames(frames > 0xFFFFFFFFu ? 0xFFFFFFFFu : UInt32(frames));
  return noErr;
}

SInt16 CAudioFileRawHeader::Save() { return noErr; }

SInt16 CAudioFileRawHeader::SaveTo(CFile*) { return noErr; }

Boolean CAudioFileRawHeader::IsSaveSupported() { return false; }
