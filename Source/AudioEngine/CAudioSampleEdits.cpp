// The sample's edits and trims: the file's edit under the sample's lock, with the undo client off, then
// the markers, regions, selection and loop brought to the changed samples and the GUIs told.
#include <memory>

#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

// The list whose item 3 shows a failed edit that has no text of its own; item 8 a loop with nothing to
// repeat.
constexpr SInt32 kEditErrorsList = 12016;
constexpr SInt32 kEditFailedItem = 3;
constexpr SInt32 kNothingToRepeatItem = 8;

bool IsLoopRepeat(SInt32 inOpCode, const CEditParameters* inPrms) {
  const auto* prms = dynamic_cast<const CEPrmsProcessEffx*>(inPrms);
  return inOpCode == kOpCodeProcessEffxByMode && prms != nullptr &&
         prms->mProcessCode == CEPrmsProcessEffx::kProcessXFadeLoop;
}
// No layer handles this command: every GUI hears it as "the samples changed".
constexpr SInt32 kCmdSamplesChanged = 117;

// For the length of an edit: the sample locked and its undo client off, both given back on every exit.
class EditScope {
public:
  explicit EditScope(CAudioSample& inSample) : mSample(inSample) {
    mSample.DisableUndoRedo();
    mSample.Lock();
  }
  ~EditScope() {
    mSample.Unlock();
    mSample.EnableUndoRedo();
  }
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

private:
  CAudioSample& mSample;
};

struct SelectionRelease {
  void operator()(CAudioSelection* inSelection) const { inSelection->Release(nullptr); }
};
using HeldSelection = std::unique_ptr<CAudioSelection, SelectionRelease>;

}  // namespace

void CAudioSample::AnnounceEditedLength(UInt32 inFramesBefore) {
  UInt32 frames = GetNumOfFrames();
  if (frames == inFramesBefore)
    DoCommand(kCmdSamplesChanged, nullptr);
  else
    DoCommand(kPlayerCmd_UpdateNumOfFrames, &frames);
  DoCommand(kTransportCmd_UpdateCycleMode, nullptr);
}

SInt16 CAudioSample::DoEdit(SInt32 inOpCode, CEditParameters* inPrms) {
  if (inOpCode == kOpCodeTrim) return DoTrim(inPrms);
  CAudioFile* file = GetAudioFile();
  if (file == nullptr) return static_cast<SInt16>(err_NilPointer);
  const EditScope scope(*this);
  const bool hadSelection = IsThereAudioSelection();
  HeldSelection before;
  if (inPrms != nullptr && inPrms->mAudioSelection != nullptr)
    before.reset(new (std::nothrow) CAudioSelection(*inPrms->mAudioSelection));
  const UInt32 framesBefore = GetNumOfFrames();

  SInt16 result = CatchAsResult([&]() -> SInt16 {
    file->ResetSyncAudioBuffers(1);
    return file->DoEdit(inOpCode, inPrms);
  });
  if (result == 0) {
    result = CatchAsResult([&]() -> SInt16 {
      AudioLoop2LoopMarkers();
      if (CAudioSelection* after = inPrms->mAudioSelection; after != nullptr) {
        if (inPrms->mScalePositions != 0 && before != nullptr) {
          const UInt32 length = after->GetSelectionLength();
          AdjustGenericMarkers(length, before->GetStart(), before->GetEnd(), 1);
          AdjustEditMarker(length, before->GetStart(), before->GetEnd(), 1);
          AdjustRegions(length, before->GetStart(), before->GetEnd(), 1);
        }
        if (hadSelection) {
          CAudioSelection selection(*after);
          PlayerSelectionParams params{&selection, 0};
          DoCommand(kPlayerCmd_SetSelection, &params);
        }
      }
      for (UInt32 i = 0; i < inPrms->GetNumOfNewMarkers(); ++i) {
        MarkerPositionParams marker = *inPrms->GetNewMarkerAt(i);
        DoCommand(kCmdAddGenericMarker, &marker);
      }
      return 0;
    });
    BroadcastMessage(kSampleMsg_EditDone, this);
  } else if (result == kResultUnchanged) {
    // Nothing to do: the edit was dropped. A loop with nothing to repeat says so; the user asked for it.
    if (IsLoopRepeat(inOpCode, inPrms)) DoErrorByID(kEditErrorsList, kNothingToRepeatItem, 0, false);
  } else if (!DoErrorByCode(result, false)) {
    DoErrorByID(kEditErrorsList, kEditFailedItem, result, false);
  }
  AnnounceEditedLength(framesBefore);
  return result;
}

SInt16 CAudioSample::DoTrim(CEditParameters* inPrms) {
  CAudioFile* file = GetAudioFile();
  if (file == nullptr) return static_cast<SInt16>(err_NilPointer);
  const EditScope scope(*this);
  const UInt32 framesBefore = GetNumOfFrames();
  const bool hadSelection = IsThereAudioSelection();
  const CAudioSelection* kept = inPrms != nullptr ? inPrms->mAudioSelection : nullptr;
  const UInt32 keptStart = kept != nullptr ? kept->GetStart() : 0;
  const UInt32 keptEnd = kept != nullptr ? kept->GetEnd() : 0;
  const bool framesFollow = kept != nullptr && keptEnd < framesBefore;

  SInt16 result = CatchAsResult([&]() -> SInt16 { return file->DoEdit(kOpCodeTrim, inPrms); });
  UInt32 framesAfter = GetNumOfFrames();
  if (result == 0) {
    result = CatchAsResult([&]() -> SInt16 {
      AudioLoop2LoopMarkers();
      if (kept == nullptr) return 0;
      if (framesFollow) RemoveMarkersInRange(keptEnd + 1, framesBefore);
      const UInt32 keptLength = keptEnd > keptStart ? keptEnd - keptStart : 0;
      AdjustGenericMarkers(0, 0, keptStart, 1);
      AdjustRegions(0, 0, keptStart, 1);
      AdjustGenericMarkers(0, keptLength, framesAfter, 1);
      AdjustRegions(0, keptLength, framesAfter, 1);
      CAudioSelection selection(kChannelBoth, 0, hadSelection ? framesAfter : 0);
      PlayerSelectionParams params{&selection, 0};
      DoCommand(kPlayerCmd_SetSelection, &params);
      return 0;
    });
  }
  DoCommand(kPlayerCmd_UpdateNumOfFrames, &framesAfter);
  UInt32 start = 0;
  DoCommand(kTransportCmd_GoTo, &start);
  DoCommand(kTransportCmd_UpdateCycleMode, nullptr);
  return result;
}
