/*
 * Builds a Roland data set in the message's own packet buffer, and reads a received one back from
 * that same buffer. Both setters let BuildRolandMidiMessage write the header and leave the length
 * at the first data byte, then append byte pairs and close with the checksum and F7. The getters
 * locate the data by the current model ID, so the model must match the sender's. IsIntact belongs
 * before them, as they read the fields without testing the checksum.
 */
#include "Samplers/MIDI/CMidiRolDAT.h"

#include <algorithm>

CMidiRolDAT::CMidiRolDAT(unsigned char inDeviceID, unsigned char inModel) {
  BuildAs(kRolandDAT, inModel, inDeviceID);
}

unsigned long CMidiRolDAT::SetSamplesPacket(unsigned long inAddress, const float* inSamples, unsigned long inCount) {
  BuildRolandMidiMessage(mDeviceID, kRolandDAT, inAddress, 0);
  const unsigned long count = inSamples == nullptr ? 0 : std::min(inCount, kSamplesPerPacket);
  // The header leaves the length just past the address: 9 with a 4-byte address, 8 with a 3-byte
  // one.
  UInt16 offset = mPacket->length;
  for (unsigned long index = 0; index < count; ++index, offset += 2) {
    const SInt16 word = SInt16(SixteenBitWord(inSamples[index]));
    PacketSample(&word, &mPacket->data[offset]);
  }
  // The sum starts at the address, offset 5. With 64 samples and a 4-byte address the offset is
  // 137 here, so 132 bytes are summed and the length becomes 139.
  mPacket->data[offset] = RolandCheckSum(5, offset - 5);
  mPacket->data[offset + 1] = 0xF7;
  mPacket->length = UInt16(offset + 2);
  return count;
}

long CMidiRolDAT::SetDataPacket(unsigned long inAddress, const unsigned char* inBytes, long inCount) {
  BuildRolandMidiMessage(mDeviceID, kRolandDAT, inAddress, 0);
  UInt16 offset = mPacket->length;
  // Two bytes stay reserved for the checksum and F7; the rest is halved because each data byte
  // takes a pair.
  const long room = (long(sizeof mPacket->data) - offset - 2) / 2;
  const long count = inBytes == nullptr ? 0 : std::clamp(inCount, 0L, room);
  for (long index = 0; index < count; ++index, offset += 2) Nibblelize(&inBytes[index], &mPacket->data[offset]);
  mPacket->data[offset] = RolandCheckSum(5, offset - 5);
  mPacket->data[offset + 1] = 0xF7;
  mPacket->length = UInt16(offset + 2);
  return mPacket->length;
}

bool CMidiRolDAT::IsIntact() const {
  const UInt16 first = DataOffset(mModelID);
  const UInt16 length = mPacket->length;
  // With a 3-byte address the shortest length accepted is 10, a set without data. An odd remainder
  // would mean a split pair.
  if (length < first + 2 || length > sizeof mPacket->data || (length - first - 2) % 2 != 0) return false;
  if (mPacket->data[length - 1] != 0xF7) return false;
  return RolandCheckSum(5, length - 2 - 5) == mPacket->data[length - 2];
}

UInt32 CMidiRolDAT::GetAddress() const {
  UInt32 address = 0;
  const UInt16 width = AddressBytes(mModelID);
  if (mPacket->length < 5 + width) return 0;
  // Groups are joined as whole bytes, so 01 02 03 reads as 0x010203.
  for (UInt16 index = 0; index < width; ++index) address = (address << 8) | mPacket->data[5 + index];
  return address;
}

UInt16 CMidiRolDAT::GetPairCount() const {
  const UInt16 first = DataOffset(mModelID);
  // Limiting the length to the buffer keeps the getters from reading past its end.
  const UInt16 length = std::min<UInt16>(mPacket->length, UInt16(sizeof mPacket->data));
  return length < first + 2 ? 0 : UInt16((length - first - 2) / 2);
}

UInt16 CMidiRolDAT::GetDataBytes(unsigned char* outBytes, UInt16 inMaxCount) const {
  const UInt16 count = std::min(GetPairCount(), inMaxCount);
  const UInt16 first = DataOffset(mModelID);
  for (UInt16 index = 0; index < count; ++index) outBytes[index] = UnNibblelize(&mPacket->data[first + 2 * index]);
  return count;
}

// The factor is 1/32768, so an unpacked 0x4000 gives 0.5.
UInt16 CMidiRolDAT::GetSamples(float* outSamples, UInt16 inMaxCount) const {
  const UInt16 count = std::min(GetPairCount(), inMaxCount);
  const UInt16 first = DataOffset(mModelID);
  for (UInt16 index = 0; index < count; ++index)
    outSamples[index] = float(UnpacketSample(&mPacket->data[first + 2 * index])) * 3.0517578e-05f;
  return count;
}
