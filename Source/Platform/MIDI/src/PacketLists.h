// Packet lists: the walk of a list that came from outside (checked against its bytes), the framer that
// turns a byte stream into one packet per message, and the fixed buffer delivered lists are built in.
// Nothing here allocates.
#pragma once

#include <cstddef>
#include <cstring>

#include "MIDI/MIDITypes.h"

namespace platform::midi {

inline constexpr size_t kPacketHead = sizeof(MIDITimeStamp) + sizeof(UInt16);  // 10
inline constexpr size_t kListHead = sizeof(UInt32);                            // 4
inline constexpr size_t kMaxPacketData = 256;

// Calls inPacket(data, length) for each packet of the list held in inSize bytes, in order, while it
// answers true. Stops at the first packet that does not lie whole inside the bytes or is longer than 256;
// false then (and for a list shorter than its head).
template <typename F>
bool WalkPacketList(const Byte* inBytes, size_t inSize, F&& inPacket) {
  if (inBytes == nullptr || inSize < kListHead) return false;
  UInt32 count;
  std::memcpy(&count, inBytes, sizeof(count));
  size_t at = kListHead;
  for (UInt32 i = 0; i < count; ++i) {
    if (inSize - at < kPacketHead) return false;
    UInt16 length;
    std::memcpy(&length, inBytes + at + sizeof(MIDITimeStamp), sizeof(length));
    if (length > kMaxPacketData || inSize - at - kPacketHead < length) return false;
    if (!inPacket(inBytes + at + kPacketHead, static_cast<size_t>(length))) return true;
    at += kPacketHead + length;
  }
  return true;
}

// One byte stream (a source as one input port hears it) cut into messages: a channel-voice or
// system-common message per packet (running status written out), real-time bytes each alone at once,
// SysEx bytes in packets of at most 256 as they come (Flush ends a packet of a SysEx still open).
// Stray data bytes and undefined status bytes are dropped.
class MessageFramer {
public:
  template <typename Emit>
  void Feed(const Byte* inBytes, size_t inCount, Emit&& inEmit) {
    for (size_t i = 0; i < inCount; ++i) FeedByte(inBytes[i], inEmit);
  }
  template <typename Emit>
  void Flush(Emit&& inEmit) {
    if (mSysExLength > 0) {
      inEmit(mSysEx, mSysExLength);
      mSysExLength = 0;
    }
  }
  void Reset() { *this = MessageFramer(); }

private:
  template <typename Emit>
  void EndSysEx(Emit& inEmit) {
    Flush(inEmit);
    mInSysEx = false;
  }
  template <typename Emit>
  void FeedByte(Byte inByte, Emit& inEmit) {
    if (inByte >= 0xF8) {  // real time, even inside another message
      if (inByte != 0xF9 && inByte != 0xFD) inEmit(&inByte, 1);
      return;
    }
    if (inByte == 0xF0) {
      EndSysEx(inEmit);
      mHave = 0;
      mRunning = 0;
      mInSysEx = true;
      mSysEx[mSysExLength++] = inByte;
      return;
    }
    if (inByte == 0xF7) {
      if (mInSysEx) {
        mSysEx[mSysExLength++] = inByte;
        EndSysEx(inEmit);
      }
      return;
    }
    if (inByte >= 0x80) {
      EndSysEx(inEmit);
      mHave = 0;
      if (inByte < 0xF0) {
        mRunning = inByte;
        Start(inByte, (inByte & 0xF0) == 0xC0 || (inByte & 0xF0) == 0xD0 ? 2 : 3);
        return;
      }
      mRunning = 0;
      switch (inByte) {
        case 0xF1: case 0xF3: Start(inByte, 2); return;
        case 0xF2: Start(inByte, 3); return;
        case 0xF6: inEmit(&inByte, 1); return;
        default: return;  // F4, F5: undefined
      }
    }
    if (mInSysEx) {
      mSysEx[mSysExLength++] = inByte;
      if (mSysExLength == kMaxPacketData) Flush(inEmit);
      return;
    }
    if (mHave == 0) {
      if (mRunning == 0) return;  // a data byte with no status
      Start(mRunning, (mRunning & 0xF0) == 0xC0 || (mRunning & 0xF0) == 0xD0 ? 2 : 3);
    }
    mMessage[mHave++] = inByte;
    if (mHave == mNeed) {
      inEmit(mMessage, mNeed);
      mHave = 0;
    }
  }
  void Start(Byte inStatus, size_t inNeed) {
    mMessage[0] = inStatus;
    mHave = 1;
    mNeed = inNeed;
  }

  Byte mMessage[3] = {};
  size_t mHave = 0;
  size_t mNeed = 0;
  Byte mRunning = 0;
  bool mInSysEx = false;
  Byte mSysEx[kMaxPacketData] = {};
  size_t mSysExLength = 0;
};

// A delivered list, built in a fixed 4 KiB buffer.
class ListBuffer {
public:
  static constexpr size_t kBytes = 4096;
  // What framing one incoming packet of inLength bytes can add at most: a packet head per byte plus a
  // whole message (13), and a SysEx packet still open before it.
  static constexpr size_t Bound(size_t inLength) { return inLength * 13 + kPacketHead + kMaxPacketData; }

  void Clear();
  bool Empty() const { return List()->numPackets == 0; }
  size_t Room() const { return kBytes - mUsed; }
  // False when the packet does not fit (the list is unchanged).
  bool Add(MIDITimeStamp inTime, const Byte* inData, size_t inLength);
  const MIDIPacketList* List() const { return reinterpret_cast<const MIDIPacketList*>(mBytes); }

private:
  alignas(8) Byte mBytes[kBytes] = {};
  size_t mUsed = kListHead;
  MIDIPacket* mCurrent = nullptr;
};

}  // namespace platform::midi
