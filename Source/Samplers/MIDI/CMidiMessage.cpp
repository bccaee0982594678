/*
 * Owns one packet buffer, zeroed on construction, and converts numbers to and from 7-bit groups.
 * AssignMidiDataPacket copies a packet in; PutLData and PutSData write the groups made by SetLData
 * and SetSData, leaving the packet's length to be set separately. The tests without an argument
 * pass the own packet to those that take one.
 */
#include "Samplers/MIDI/CMidiMessage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Effects/Hosting/MIDIPacketKinds.h"
#include "System/MacErrors.h"

CMidiMessage::CMidiMessage() : mPacket(new (std::nothrow) MIDIPacket) {
  if (!mPacket) Throw_(memFullErr);
  mPacket->timeStamp = 0;
  mPacket->length = 0;
  std::fill(std::begin(mPacket->data), std::end(mPacket->data), Byte(0));
}

CMidiMessage::~CMidiMessage() = default;

MIDIPacket* CMidiMessage::GetMidiDataPacket() { return mPacket.get(); }

bool CMidiMessage::IsMidiSystemCommonMsg() const { return IsMidiSystemCommonMsg(mPacket.get()); }

bool CMidiMessage::CompareType() const { return CompareType(mPacket.get()); }

UInt16 CMidiMessage::GetMidiMessageID() const { return mMessageID; }

void CMidiMessage::AssignMidiDataPacket(const MIDIPacket* inPacket) {
  if (inPacket == nullptr) return;
  // A longer packet is cut to the buffer's size; after a shorter one, old bytes remain beyond the
  // new length.
  const UInt16 length = std::min<UInt16>(UInt16(inPacket->length), UInt16(sizeof mPacket->data));
  mPacket->timeStamp = inPacket->timeStamp;
  mPacket->length = length;
  std::copy_n(inPacket->data, length, mPacket->data);
}

bool CMidiMessage::IsMidiSystemCommonMsg(const MIDIPacket* inPacket) { return MIDIPacketIsSystemCommon(inPacket); }

// 200 becomes 0x0148: 0x48 in the low byte, 1 in the high one.
UInt16 CMidiMessage::SetSData(UInt16 inValue) { return UInt16((inValue & 0x7F) | (((inValue >> 7) & 0x7F) << 8)); }

UInt32 CMidiMessage::SetLData(UInt32 inValue) {
  UInt32 groups = 0;
  for (int group = 0; group < 4; ++group) groups |= ((inValue >> (7 * group)) & 0x7F) << (8 * group);
  return groups;
}

UInt32 CMidiMessage::Data2Long(const unsigned char* inBytes) {
  return UInt32(inBytes[0]) + UInt32(inBytes[1]) * 128 + UInt32(inBytes[2]) * 16384;
}

SInt32 CMidiMessage::SixteenBitWord(float inSample) {
  // Clamping would let NaN through, and converting it to an integer is undefined.
  if (std::isnan(inSample)) return 0;
  const double scaled = std::trunc(double(inSample) * 32768.0);
  return SInt32(std::clamp(scaled, -32768.0, 32767.0));
}

// Bits above the lowest 21 are dropped; inOffset + 2 must lie inside the data.
void CMidiMessage::PutLData(UInt16 inOffset, UInt32 inValue) {
  const UInt32 groups = SetLData(inValue);
  for (int group = 0; group < 3; ++group) mPacket->data[inOffset + group] = Byte(groups >> (8 * group));
}

void CMidiMessage::PutSData(UInt16 inOffset, UInt16 inValue) {
  const UInt16 groups = SetSData(inValue);
  mPacket->data[inOffset] = Byte(groups);
  mPacket->data[inOffset + 1] = Byte(groups >> 8);
}
