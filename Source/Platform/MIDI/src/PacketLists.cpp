/*
 * Builds packet lists in place in a caller's bytes: the first function empties the list and
 * returns where the first packet goes, and each add takes the packet last returned and returns the
 * new one. The buffer class keeps that packet and the bytes used between calls.
 */
#include "PacketLists.h"

#include "MIDI/MIDIServices.h"

MIDIPacket* MIDIPacketListInit(MIDIPacketList* pktlist) {
  if (pktlist == nullptr) return nullptr;
  pktlist->numPackets = 0;
  return &pktlist->packet[0];
}

MIDIPacket* MIDIPacketListAdd(MIDIPacketList* pktlist, ByteCount listSize, MIDIPacket* curPacket, MIDITimeStamp time,
                              ByteCount nData, const Byte* data) {
  using namespace platform::midi;
  if (pktlist == nullptr || curPacket == nullptr || nData > kMaxPacketData || (nData > 0 && data == nullptr))
    return nullptr;
  Byte* const start = reinterpret_cast<Byte*>(pktlist);
  Byte* at = reinterpret_cast<Byte*>(curPacket);
  if (at < start + kListHead || at > start + listSize) return nullptr;
  // The first Add goes at the packet Init returned; every later one after the current packet.
  if (pktlist->numPackets > 0) at = reinterpret_cast<Byte*>(MIDIPacketNext(curPacket));
  const size_t offset = static_cast<size_t>(at - start);
  // The offset is tested first so that the unsigned subtraction cannot wrap. At offset 3900 of
  // 4096, 196 bytes remain: 186 data bytes fit, 187 do not.
  if (offset > listSize || listSize - offset < kPacketHead + nData) return nullptr;
  MIDIPacket* packet = reinterpret_cast<MIDIPacket*>(at);
  packet->timeStamp = time;
  packet->length = static_cast<UInt16>(nData);
  if (nData > 0) std::memcpy(packet->data, data, nData);
  ++pktlist->numPackets;
  return packet;
}

namespace platform::midi {

void ListBuffer::Clear() {
  mCurrent = MIDIPacketListInit(reinterpret_cast<MIDIPacketList*>(mBytes));
  mUsed = kListHead;
}

bool ListBuffer::Add(MIDITimeStamp inTime, const Byte* inData, size_t inLength) {
  if (mCurrent == nullptr) Clear();
  MIDIPacket* added = MIDIPacketListAdd(reinterpret_cast<MIDIPacketList*>(mBytes), kBytes, mCurrent, inTime,
                                        static_cast<ByteCount>(inLength), inData);
  if (added == nullptr) return false;
  mCurrent = added;
  // The end of the data just written: 4 + 10 + 3 = 17 after a first packet of 3 bytes.
  mUsed = static_cast<size_t>(added->data + added->length - mBytes);
  return true;
}

}  // namespace platform::midi
