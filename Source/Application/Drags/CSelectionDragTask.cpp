/*
 * Carries a sample over a drag by token, together with the ID of the document that owns it.
 * AddFlavors records the owner, and GetDraggedSample gives the sample out if a document with that
 * ID is still open and still holds it.
 */
#include "Application/Drags/CSelectionDragTask.h"

#include <algorithm>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "AudioEngine/CAudioSample.h"

namespace {

constexpr DragItemRef kItem = 1;
constexpr SInt32 kNoOwner = static_cast<SInt32>(0x80000000u);

}  // namespace

CSelectionDragTask::CSelectionDragTask(const EventRecord& inEvent, Rect inRect, CAudioSample* inSample)
    : CDragTask(inEvent, nullptr), mSample(inSample) {
  mDragRect = inRect;
}

CSelectionDragTask::~CSelectionDragTask() { CDragTokens::Revoke(mToken); }

void CSelectionDragTask::AddFlavors(DragRef inDrag) {
  if (mSample == nullptr) return;
  CDragTokens::Revoke(mToken);
  std::vector<UInt32> owner;
  if (mSample->GetOwnerUniqueID() != kNoOwner) owner.push_back(static_cast<UInt32>(mSample->GetOwnerUniqueID()));
  mToken = CDragTokens::Register(kSelectionDragFlavor, mSample, std::move(owner));
  CDragTokens::AddToDrag(inDrag, kItem, kSelectionDragFlavor, mToken);
  CDragTokens::AddFilePromise(inDrag, kItem, mSample->GetAudioFileType(), kSelectionPromisedFlavor);
}

CAudioSample* CSelectionDragTask::GetDraggedSample(DragRef inDrag, DragItemRef inItem) {
  const CDragTokens::Entry* entry = CDragTokens::Find(inDrag, inItem, kSelectionDragFlavor);
  if (entry == nullptr) return nullptr;
  // A sample without an owner has no document to check, so a live token is enough; whoever starts
  // such a drag must keep the sample alive until it ends.
  if (entry->ids.empty()) return static_cast<CAudioSample*>(entry->object);
  // The owner must still be open and still hold this sample; the sample is compared, never touched.
  const auto& open = CAudioGeneratorDoc::GetAudioGeneratorDocList();
  const bool owned = std::any_of(open.begin(), open.end(), [entry](CAudioGeneratorDoc* inDoc) {
    // The cast gives the pointer type that AddFlavors registered, so the addresses can be
    // compared. A document without a sample gives null, which matches no entry.
    return inDoc->GetUniqueID() == entry->ids.front() &&
           dynamic_cast<CAudioSample*>(inDoc->GetAudioGeneratorRef()) == entry->object;
  });
  return owned ? static_cast<CAudioSample*>(entry->object) : nullptr;
}
