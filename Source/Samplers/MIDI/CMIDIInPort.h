// An input port: what arrives is filed by the read hook (on the MIDI thread) into the channel queue
// (channel messages of the input channel, or of every channel above 15, and real-time messages) or, gathered
// from F0 to F7 into one record of at most 256 bytes, into the system-exclusive queue; the listener, when
// one is set, is told of each message at once (37870 with the message's packet, valid during the call).
// The main thread takes messages out of the queues by polling.
#pragma once

#include <atomic>

#include "Samplers/MIDI/CMIDIPort.h"

class CController;
class CMidiMessage;

enum : SInt32 { kMIDIInPortMsgPacket = 37870 };  // a MIDIPacket* the listener copies what it needs from

class CMIDIInPort : public CMIDIPort {
public:
  CMIDIInPort();

  // The oldest message of the channel queue / the system-exclusive queue; false when none or no queue.
  virtual bool RxMessage(MIDIPacket* outPacket);
  virtual bool RxSysExMessage(MIDIPacket* outPacket);
  // Takes messages from the system-exclusive queue (or the channel queue) until one is taken that the
  // message accepts (any, without the type check; others are dropped), which it then receives: true. False
  // once the tick clock is past now + ticks, and for a null message. Sleeps about 1 ms a turn while
  // nothing waits; does not yield to the event loop.
  virtual bool WaitForMIDIMessage(CMidiMessage* ioMessage, Boolean inCheckType, Boolean inSysEx, UInt32 inTicks);
  // With the port locked, so that the hook no longer uses the previous listener once it returns.
  virtual void SetMIDI_IRQController(CController* inListener);
  void MidiFlush() override;
  UInt16 GetMidiInputChannel() const override;
  OSStatus DoSetMidiInputChannel(UInt16 inChannel) override;

  // Files one packet list (the MIDI thread; allocates nothing, never waits): the whole list is dropped
  // while the port is locked.
  void ReadPacketList(const MIDIPacketList* inList) noexcept;

protected:
  void FilePacket(const MIDIPacket& inPacket) noexcept;

  std::atomic<CController*> mListener{nullptr};
  std::atomic<UInt16> mInputChannel{16};
  MIDIPacket mLastMessage{};
  MIDIPacket mGather{};
  UInt32 mGatherIndex = 0;
};
