#include "Effects/Hosting/CVSTMidiEventQueue.h"

#include <algorithm>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"

namespace {

// A slot is copied as four 64-bit words, each an atomic access: a slot may be written while a reader
// copies it (the reader then discards its copy). The caller's side is plain memory.
using SlotWord = UInt64 __attribute__((may_alias));
constexpr int kSlotWords = sizeof(VstMidiEvent) / sizeof(UInt64);

void StoreSlot(const VstMidiEvent& inFrom, VstMidiEvent& outSlot) noexcept {
  UInt64 words[kSlotWords];
  std::memcpy(words, &inFrom, sizeof words);
  auto* slot = reinterpret_cast<SlotWord*>(&outSlot);
  for (int index = 0; index < kSlotWords; ++index) __atomic_store_n(&slot[index], words[index], __ATOMIC_RELAXED);
}

void LoadSlot(const VstMidiEvent& inSlot, VstMidiEvent& outTo) noexcept {
  UInt64 words[kSlotWords];
  const auto* slot = reinterpret_cast<const SlotWord*>(&inSlot);
  for (int index = 0; index < kSlotWords; ++index) words[index] = __atomic_load_n(&slot[index], __ATOMIC_RELAXED);
  std::memcpy(&outTo, words, sizeof words);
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
  for (UInt32 index = 0; index < GetCapacity(); ++index) StoreSlot(fresh, mSlots[index].event);
}

OSErr CVSTMidiEventQueue::Initialize(UInt32 inCapacity) {
  LockGuard lock(*this);
  mSlots.reset();
  ResetPositions(0);
  if (inCapacity == 0) return noErr;
  return CatchAsResult([&]() -> OSErr {
    mSlots = std::make_unique<Slot[]>(inCapacity);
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
  if (CLockable::IsLocked()) return kResultLockedSkipped;
  if (mSlots == nullptr || inEvent == nullptr) return kResultQueueNoSlotOrMessage;
  WriterEnter();
  StoreSlot(*inEvent, mSlots[BeginWrite()].event);
  EndWrite();
  WriterLeave();
  return noErr;
}

bool CVSTMidiEventQueue::ReadMidiPacket(VstMidiEvent* outEvent) noexcept {
  if (outEvent == nullptr || mSlots == nullptr || CLockable::IsLocked()) return false;
  UInt32 index = 0;
  UInt64 ticket = 0;
  VstMidiEvent copy;
  while (BeginRead(index, ticket)) {
    LoadSlot(mSlots[index].event, copy);
    if (EndRead(ticket)) {
      *outEvent = copy;
      return true;
    }
  }
  return false;
}

UInt32 CVSTMidiEventQueue::ReadMidiPackets(VstMidiEvent* outEvents, UInt32 inMax) noexcept {
  if (outEvents == nullptr || inMax == 0 || mSlots == nullptr || CLockable::IsLocked()) return 0;
  // All at once, with one exchange of the read count; when a writer dropped the oldest meanwhile, one
  // by one (a writer that keeps the ring full would spoil every copy of the whole run).
  UInt32 index = 0;
  UInt64 ticket = 0;
  UInt32 waiting = 0;
  if (BeginRead(index, ticket, &waiting)) {
    const UInt32 count = std::min(waiting, inMax);
    for (UInt32 n = 0; n < count; ++n) {
      LoadSlot(mSlots[index].event, outEvents[n]);
      if (++index == GetCapacity()) index = 0;
    }
    if (EndRead(ticket, count)) return count;
  }
  UInt32 count = 0;
  while (count < inMax && ReadMidiPacket(&outEvents[count])) ++count;
  return count;
}

UInt32 CVSTMidiEventQueue::GatherFrom(CVSTMidiEventQueue& ioInput, UInt32 inMax) noexcept {
  if (mSlots == nullptr) return 0;
  Rewind();
  // The slots are plain events laid end to end (Slot adds only the alignment).
  const UInt32 count = ioInput.ReadMidiPackets(&mSlots[0].event, std::min(inMax, GetCapacity()));
  AddWrittenInPlace(count);
  return count;
}

VstMidiEvent* CVSTMidiEventQueue::GetCurrentMidiEvent() noexcept {
  return mSlots != nullptr ? &mSlots[CurrentSlot()].event : nullptr;
}

VstMidiEvent* CVSTMidiEventQueue::GetNextMidiEvent() noexcept {
  return mSlots != nullptr ? &mSlots[NextSlot()].event : nullptr;
}
