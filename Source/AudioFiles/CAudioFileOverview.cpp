/*
 * Keeps one counted reference on an audio file and turns each cut or replacement into a repair of
 * the overview. The two entry points refuse with kResultMissingObject while no audio file is
 * attached, then a process-wide flag leads them to the virtual fast form or straight to the
 * rebuild. The fast forms here rebuild too, so either way the work runs from the edit's start to
 * the current frame count: the samples must already be edited when they are called.
 */
#include "AudioFiles/CAudioFileOverview.h"

#include <utility>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFile.h"
#include "Core/Errors/ResultCodes.h"

UInt8 gUseFastRebuildForGraphicOvrw = 1;
UInt8 gUseAltivecForGraphicOvrw = 1;

UInt8 CAudioFileOverview::GetUseFastRebuildForGraphicOvrw() { return gUseFastRebuildForGraphicOvrw; }
void CAudioFileOverview::SetUseFastRebuildForGraphicOvrw(UInt8 inValue) { gUseFastRebuildForGraphicOvrw = inValue; }
UInt8 CAudioFileOverview::GetUseAltivecForGraphicOvrw() { return gUseAltivecForGraphicOvrw; }

CAudioFileOverview::CAudioFileOverview() = default;

CAudioFileOverview::~CAudioFileOverview() {
  if (mAudioFile != nullptr) mAudioFile->Release(this);
}

SInt16 CAudioFileOverview::Initialize(CAudioFile* inFile) {
  if (inFile == nullptr) return tph::audiofiles::kNilResult;
  if (inFile == mAudioFile) return noErr;
  // The new reference is taken before the old one is dropped, and the field already names the new
  // file when Release runs.
  inFile->AddRef(this);
  CAudioFile* old = mAudioFile;
  mAudioFile = inFile;
  if (old != nullptr) old->Release(this);
  return noErr;
}

void CAudioFileOverview::DetachAudioFile() {
  if (CAudioFile* old = std::exchange(mAudioFile, nullptr); old != nullptr) old->Release(this);
}

SInt16 CAudioFileOverview::DoSave() { return noErr; }

SInt16 CAudioFileOverview::CutGraphicOverview(UInt32 inStart, UInt32 inEnd) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  if (gUseFastRebuildForGraphicOvrw) return CutGraphicOverviewFast(inStart, inEnd);
  return RebuildGraphicOverview(inStart, mAudioFile->GetNumOfFrames());
}

SInt16 CAudioFileOverview::ReplaceGraphicOverview(UInt32 inStart, UInt32 inEnd, UInt32 inLength) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  if (gUseFastRebuildForGraphicOvrw) return ReplaceGraphicOverviewFast(inStart, inEnd, inLength);
  return RebuildGraphicOverview(inStart, mAudioFile->GetNumOfFrames());
}

SInt16 CAudioFileOverview::CutGraphicOverviewFast(UInt32 inStart, UInt32) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  return RebuildGraphicOverview(inStart, mAudioFile->GetNumOfFrames());
}

SInt16 CAudioFileOverview::ReplaceGraphicOverviewFast(UInt32 inStart, UInt32, UInt32) {
  if (mAudioFile == nullptr) return kResultMissingObject;
  return RebuildGraphicOverview(inStart, mAudioFile->GetNumOfFrames());
}
