/*
 * Carries one track over a drag as a token, while the task's own reference keeps the track alive.
 * AddFlavors registers the track as a CAudioFilePlayer pointer, the type to which GetDraggedTrack
 * casts it back.
 */
#include "Application/Drags/CPLTrackDragTask.h"

#include "AudioEngine/CAudioFilePlayer.h"

namespace {

constexpr DragItemRef kItem = 1;

}  // namespace

CPLTrackDragTask::CPLTrackDragTask(const EventRecord& inEvent, Rect inRect, CAudioFilePlayer* inTrack)
    : CDragTask(inEvent, nullptr), mTrack(inTrack) {
  mDragRect = inRect;
  if (mTrack != nullptr) mTrack->AddRef(nullptr);
}

CPLTrackDragTask::~CPLTrackDragTask() {
  // Revoking first means that no drop target can find the track once its reference may be gone.
  CDragTokens::Revoke(mToken);
  if (mTrack != nullptr) mTrack->Release(nullptr);
  mTrack = nullptr;
}

void CPLTrackDragTask::AddFlavors(DragRef inDrag) {
  if (mTrack == nullptr) return;
  CDragTokens::Revoke(mToken);
  mToken = CDragTokens::Register(kTrackDragFlavor, mTrack);
  CDragTokens::AddToDrag(inDrag, kItem, kTrackDragFlavor, mToken);
}

CAudioFilePlayer* CPLTrackDragTask::GetDraggedTrack(DragRef inDrag, DragItemRef inItem) {
  const CDragTokens::Entry* entry = CDragTokens::Find(inDrag, inItem, kTrackDragFlavor);
  return entry != nullptr ? static_cast<CAudioFilePlayer*>(entry->object) : nullptr;
}
