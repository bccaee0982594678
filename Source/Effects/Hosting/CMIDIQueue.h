// A ring of MIDI packets: written by the MIDI services' read callback (or a plug-in instance's MIDI entry),
// read by the thread that consumes them. A slot holds one packet's time stamp, length and up to 256 data
// bytes; a longer packet is cut to the slot. Writing and reading allocate nothing and take no lock.
#pragma once

#include <memory>

#include "Effects/Hosting/CQueue.h"
#include "MIDI/MIDITypes.h"

class CMIDIQueue : public CQueue {
public:
  CMIDIQueue() noexcept = default;
  ~CMIDIQueue() override;

  // Frees the old slots and makes capacity empty ones, both positions at the first; the allocation's
  // error ("nilP") leaves no slots.
  OSErr Initialize(UInt32 inCapacity) override;
  void FlushQueue(bool inClear) override;

  // 0; -24900 while the queue is being set up; -24899 without slots or for a null or empty packet.
  virtual OSErr WriteMidiPacket(const MIDIPacket* inPacket) noexcept;
  // True with the oldest waiting packet copied out; false with the caller's length set
  // to 0 when nothing waits, the queue has no slots or is being set up.
  virtual bool ReadMidiPacket(MIDIPacket* outPacket) noexcept;

private:
  static constexpr UInt32 kDataWords = sizeof(MIDIPacket::data) / 4;
  struct Slot {
    UInt64 timeStamp = 0;
    UInt32 length = 0;  // 0: empty
    UInt32 data[kDataWords] = {};
  };
  static void ClearSlot(Slot& ioSlot) noexcept;

  std::unique_ptr<Slot[]> mSlots;
};
