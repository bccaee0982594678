/*
 * Sorts arriving packets on the MIDI thread and hands them out to pollers on another.
 * ReadPacketList walks a list and FilePacket puts each packet in the channel queue or adds it to
 * the system-exclusive message being gathered, then tells the listener. Changing the listener and
 * flushing take the port lock, during which arriving lists are dropped.
 */
#include "Samplers/MIDI/CMIDIInPort.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Core/Objects/CController.h"
#include "Samplers/MIDI/CMIDIClient.h"
#include "Samplers/MIDI/CMidiChannelVoicesMsg.h"
#include "Samplers/MIDI/CMidiMessage.h"
#include "Samplers/MIDI/CMidiSystemRealTimeMsg.h"
#include "System/Ticks.h"

CMIDIInPort::CMIDIInPort() : CMIDIPort(kMIDIPortTypeInput) {}

bool CMIDIInPort::RxMessage(MIDIPacket* outPacket) {
  return mChannelQueue && outPacket != nullptr && mChannelQueue->ReadMidiPacket(outPacket);
}

bool CMIDIInPort::RxSysExMessage(MIDIPacket* outPacket) {
  return mSysExQueue && outPacket != nullptr && mSysExQueue->ReadMidiPacket(outPacket);
}

// The queue is tried before the clock, so 0 ticks still takes a waiting message. The deadline is
// also checked after a rejected message, so a steady stream of unwanted ones cannot prolong the
// wait.
bool CMIDIInPort::WaitForMIDIMessage(CMidiMessage* ioMessage, Boolean inCheckType, Boolean inSysEx, UInt32 inTicks) {
  if (ioMessage == nullptr) return false;
  const UInt32 deadline = TickCount() + inTicks;
  MIDIPacket packet;
  for (;;) {
    const bool taken = inSysEx ? RxSysExMessage(&packet) : RxMessage(&packet);
    if (taken && (!inCheckType || ioMessage->CompareType(&packet))) {
      ioMessage->AssignMidiDataPacket(&packet);
      return true;
    }
    if (SInt32(TickCount() - deadline) > 0) return false;
    if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void CMIDIInPort::SetMIDI_IRQController(CController* inListener) {
  LockGuard lock(*this);
  // The release store pairs with the acquire load in FilePacket, so the MIDI thread sees a fully
  // built listener.
  mListener.store(inListener, std::memory_order_release);
}

void CMIDIInPort::MidiFlush() {
  LockGuard lock(*this);
  mGatherIndex = 0;
  CMIDIPort::MidiFlush();
}

// Relaxed order is enough, since no other data is published through the channel number.
UInt16 CMIDIInPort::GetMidiInputChannel() const { return mInputChannel.load(std::memory_order_relaxed); }

OSStatus CMIDIInPort::DoSetMidiInputChannel(UInt16 inChannel) {
  mInputChannel.store(inChannel, std::memory_order_relaxed);
  return noErr;
}

void CMIDIInPort::ReadPacketList(const MIDIPacketList* inList) noexcept {
  if (inList == nullptr) return;
  const RenderCycleGuard inside(*this);
  if (!inside.Entered()) return;
  const MIDIPacket* packet = &inList->packet[0];
  for (UInt32 index = 0; index < inList->numPackets; ++index) {
    FilePacket(*packet);
    packet = reinterpret_cast<const MIDIPacket*>(&packet->data[packet->length]);
  }
}

void CMIDIInPort::FilePacket(const MIDIPacket& inPacket) noexcept {
  if (inPacket.length == 0) return;
  const UInt16 usable = std::min<UInt16>(UInt16(inPacket.length), UInt16(sizeof inPacket.data));
  CController* listener = mListener.load(std::memory_order_acquire);
  const bool voice = CMidiChannelVoicesMsg::IsMidiChannelVoicesMsg(&inPacket);
  if (voice || CMidiSystemRealTimeMsg::IsMidiSystemRealTimeMsg(&inPacket)) {
    // Without a channel queue the listener is not told either, unlike for system-exclusive
    // messages below.
    if (!mChannelQueue) return;
    const UInt16 channel = GetMidiInputChannel();
    // The low four bits of a voice status are the channel: 0x93 is on channel 3, so it passes with
    // the input channel at 3 or 16 and is dropped at 5. Real-time messages carry no channel and
    // skip this test.
    if (voice && channel <= 15 && channel != (inPacket.data[0] & 0x0F)) return;
    mLastMessage.timeStamp = inPacket.timeStamp;
    mLastMessage.length = usable;
    std::copy_n(inPacket.data, usable, mLastMessage.data);
    mChannelQueue->WriteMidiPacket(&mLastMessage);
    if (listener != nullptr) listener->BroadcastIRQMessageToReceivers(kMIDIInPortMsgPacket, &mLastMessage);
    return;
  }
  // F0 starts a new message and discards an unfinished one.
  if (inPacket.data[0] == 0xF0) {
    mGather.timeStamp = 0;
    mGather.length = 0;
    mGatherIndex = 0;
  }
  // Only the room left is filled: with 250 bytes gathered, a packet of 10 adds 6, and later ones
  // add 0.
  const UInt32 stored = std::min<UInt32>(usable, sizeof mGather.data - mGatherIndex);
  std::copy_n(inPacket.data, stored, &mGather.data[mGatherIndex]);
  mGatherIndex += stored;
  mGather.length = UInt16(mGather.length + stored);
  // The end is looked for in the arriving bytes, not in the record, so a message cut at 256 bytes
  // is still delivered, without its F7.
  if (inPacket.data[usable - 1] == 0xF7) {
    if (mSysExQueue) mSysExQueue->WriteMidiPacket(&mGather);
    if (listener != nullptr) listener->BroadcastIRQMessageToReceivers(kMIDIInPortMsgPacket, &mGather);
  }
}
