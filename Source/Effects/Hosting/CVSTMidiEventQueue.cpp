#include "Effects/Hosting/CVSTMidiEventQueue.h"

#include <atomic>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"

namespace {

template <class T>
void CopyField(const T& inFrom, T& outTo) noexcept {
  std::atomic_ref<T>(outTo).store(std::atomic_ref<T>(const_cast<T&>(inFrom)).load(std::memory_order_relaxed),
                                  std::memory_order_relaxed);
}

// Field by field, each an atomic access: a slot may be written while a reader copies it (the reader then
// discards its copy).
void CopyEvent(const VstMidiEvent& inFrom, VstMidiEvent& outTo) noexcept {
  CopyField(inFrom.type, outTo.type);
  CopyField(inFrom.byteSize, outTo.byteSize);
  CopyField(inFrom.deltaFrames, outTo.deltaFrames);
  CopyField(inFrom.flags, outTo.flags);
  CopyField(inFrom.noteLength, outTo.noteLength);
  CopyField(inFrom.noteOffset, outTo.noteOffset);
  for (int index = 0; index < 4; ++index) CopyField(inFrom.midiData[index], outTo.midiData[index]);
  CopyField(inFrom.detune, outTo.detune);
  CopyField(inFrom.noteOffVelocity, outTo.noteOffVelocity);
  CopyField(inFrom.reserved1, outTo.reserved1);
  CopyField(inFrom.reserved2, outTo.reserved2);
}

}  // namespace

CVSTMidiEventQueue::~CVSTMidiEventQueue() {
  LockGuard lock(*this);
  mSlots.reset();
  ResetPositions(0);
}

OSErr CVSTMidiEventQueue::InitializeVstMidiEvent(VstMidiEvent* outEvent) noexcept {
  if (outEvent == nullptr) return kResultMissingObject;
  *outEvent = VstMidiEvent{};
  outEvent->type = kVstMidiType;
  outEvent->byteSize = sizeof(VstMidiEvent) - 8;
  return noErr;
}

void CVSTMidiEventQueue::FreshSlots() noexcept {
  VstMidiEvent fresh;
  InitializeVstMidiEvent(&fresh);
  for (UInt32 index = 0; index < GetCapacity(); ++index) CopyEvent(fresh, mSlots[index]);
}

OSErr CVSTMidiEventQueue::Initialize(UInt32 inCapacity) {
  LockGuard lock(*this);
  mSlots.reset();
  ResetPositions(0);
  if (inCapacity == 0) return noErr;
  return CatchAsResult([&]() -> OSErr {
    mSlots = std::make_unique<VstMidiEvent[]>(inCapacity);
    ResetPositions(inCapacity);
    FreshSlots();
    return noErr;
  });
}

void CVSTMidiEventQueue::FlushQueue(bool inClear) {
  if (mSlots == nullptr) return;
  LockGuard lock(*this);
  if (inClear) FreshSlots();
  ResetPositions(GetCapacity());
}

void CVSTMidiEventQueue::Rewind() noexcept {
  if (mSlots != nullptr) ResetPositions(GetCapacity());
}

OSErr CVSTMidiEventQueue::WriteMidiPacket(const VstMidiEvent* inEvent) noexcept {
  if (IsLocked()) return kResultLockedSkipped;
  if (mSlots == nullptr || inEvent == nullptr) return kResultQueueNoSlotOrMessage;
  WriterEnter();
  CopyEvent(*inEvent, mSlots[BeginWrite()]);
  EndWrite();
  WriterLeave();
  return noErr;
}

bool CVSTMidiEventQueue::ReadMidiPacket(VstMidiEvent* outEvent) noexcept {
  if (outEvent == nullptr || mSlots == nullptr || IsLocked()) return false;
  UInt32 index = 0;
  UInt64 ticket = 0;
  VstMidiEvent copy;
  while (BeginRead(index, ticket)) {
    CopyEvent(mSlots[index], copy);
    if (EndRead(ticket)) {
      *outEvent = copy;
      return true;
    }
  }
  return false;
}

VstMidiEvent* CVSTMidiEventQueue::GetCurrentMidiEvent() noexcept {
  return mSlots != nullptr ? &mSlots[CurrentSlot()] : nullptr;
}

VstMidiEvent* CVSTMidiEventQueue::GetNextMidiEvent() noexcept {
  return mSlots != nullptr ? &mSlots[NextSlot()] : nullptr;
}
