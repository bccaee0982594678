// A ring of VST 2 MIDI events. A plug-in instance owns two: the input queue, written as MIDI arrives (the
// MIDI thread and the main thread may both write) and drained by the render thread into the work queue,
// whose slots are handed to the plug-in in one event block per processing cycle. Writing and reading
// allocate nothing and take no lock.
#pragma once

#include <memory>

#include "Effects/Hosting/CQueue.h"
#include "PlugIns/VST/VSTTypes.h"

class CVSTMidiEventQueue : public CQueue {
public:
  CVSTMidiEventQueue() noexcept = default;
  ~CVSTMidiEventQueue() override;

  // A fresh event: type MIDI, byte size 24, every other field 0; -10245 for a null record.
  static OSErr InitializeVstMidiEvent(VstMidiEvent* outEvent) noexcept;

  // Frees the old slots; 0 leaves the queue without slots; else makes capacity fresh events. The
  // allocation's error ("nilP") leaves no slots.
  OSErr Initialize(UInt32 inCapacity) override;
  void FlushQueue(bool inClear) override;
  // FlushQueue(false) without the busy mark, for a queue no other thread writes or reads (the render
  // thread's work queue): waiting 0, the next write on the first slot, the slots kept.
  void Rewind() noexcept;

  // 0; 3290 while the queue is being set up; -24899 without slots or for a null event. Any contents are
  // taken.
  virtual OSErr WriteMidiPacket(const VstMidiEvent* inEvent) noexcept;
  // True with the oldest waiting event copied out; false when nothing waits, for a null record or while
  // the queue is being set up.
  virtual bool ReadMidiPacket(VstMidiEvent* outEvent) noexcept;
  // Up to inMax of the oldest waiting events copied out in order; their count (0 as ReadMidiPacket's
  // false).
  UInt32 ReadMidiPackets(VstMidiEvent* outEvents, UInt32 inMax) noexcept;
  // For the work queue, on its own thread: rewound, then up to inMax of the input's waiting events (at
  // most the capacity) moved into its slots from the first on, as if written one by one; their count.
  UInt32 GatherFrom(CVSTMidiEventQueue& ioInput, UInt32 inMax) noexcept;

  // The slot written last (one before the first after set-up) and the slot the next read takes; null
  // without slots. Meant for the queue's own thread (the render thread's work queue).
  VstMidiEvent* GetCurrentMidiEvent() noexcept;
  VstMidiEvent* GetNextMidiEvent() noexcept;

private:
  void FreshSlots() noexcept;

  // A slot is copied as whole 64-bit words.
  struct alignas(8) Slot {
    VstMidiEvent event;
  };
  static_assert(sizeof(Slot) == sizeof(VstMidiEvent));
  std::unique_ptr<Slot[]> mSlots;
};
