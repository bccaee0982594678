/*
 * Writes and recognises Roland exclusive messages in the packet buffer that derived messages
 * inherit. BuildAs records the command and model, then BuildRolandMidiMessage picks a form by
 * command and fills its fields through PutField. The model ID decides the field width, and so
 * where the data, the checksum and F7 fall. The static pair helpers turn data bytes and samples
 * into 7-bit wire bytes and back.
 */
#include "Samplers/MIDI/CMidiRolandMsg.h"

#include <algorithm>

namespace {

enum class Form { None, Bare, AddressSize, DataHeader };

Form FormOf(short inCommand) {
  switch (inCommand) {
    case kRolandOneWayRequest:
    case kRolandWSD:
    case kRolandRQD: return Form::AddressSize;
    case kRolandOneWaySet:
    case kRolandDAT: return Form::DataHeader;
    case kRolandACK:
    case kRolandEOD:
    case kRolandERR:
    case kRolandRJC: return Form::Bare;
    default: return Form::None;
  }
}

}  // namespace

CMidiRolandMsg::CMidiRolandMsg() = default;

unsigned char CMidiRolandMsg::GetModelID() const { return mModelID; }

void CMidiRolandMsg::SetModelID(unsigned char inModel) { mModelID = inModel; }

bool CMidiRolandMsg::CompareType(const MIDIPacket* inPacket) const {
  // Null is refused here because the two helpers would take it as the message's own buffer and
  // could match the object with itself.
  return inPacket != nullptr && IsMidiRolandSysEx(inPacket) && GetMidiRolandMsgType(inPacket) == (mMessageID & 0xFF);
}

UInt16 CMidiRolandMsg::AddressBytes(unsigned char inModel) { return inModel == 0x10 || inModel == 0x18 ? 3 : 4; }

UInt16 CMidiRolandMsg::DataOffset(unsigned char inModel) { return UInt16(5 + AddressBytes(inModel)); }

// With 3 bytes, 0x00010203 goes out as 01 02 03 and the top byte is dropped. Nothing masks the
// bytes to 7 bits, so the caller must pass groups below 0x80.
UInt16 CMidiRolandMsg::PutField(UInt16 inOffset, UInt32 inValue, UInt16 inBytes) {
  for (UInt16 index = 0; index < inBytes; ++index)
    mPacket->data[inOffset + index] = Byte((inValue >> (8 * (inBytes - 1 - index))) & 0xFF);
  return UInt16(inOffset + inBytes);
}

void CMidiRolandMsg::BuildRolandMidiMessage(unsigned char inDeviceID, short inCommand, unsigned long inAddress,
                                            unsigned long inSize) {
  const Form form = FormOf(inCommand);
  if (form == Form::None) return;
  mDeviceID = inDeviceID & 0x7F;
  Byte* data = mPacket->data;
  data[0] = 0xF0;
  data[1] = 0x41;
  data[2] = mDeviceID;
  data[3] = mModelID;
  data[4] = Byte(inCommand);
  const UInt16 width = AddressBytes(mModelID);
  switch (form) {
    case Form::Bare:
      data[5] = 0xF7;
      mPacket->length = 6;
      break;
    case Form::AddressSize: {
      UInt16 offset = PutField(5, UInt32(inAddress), width);
      offset = PutField(offset, UInt32(inSize), width);
      // Address and size lie side by side, so the sum covers both. With 4-byte fields the checksum
      // lands at 13, F7 at 14, and the length is 15.
      data[offset] = RolandCheckSum(5, 2 * width);
      data[offset + 1] = 0xF7;
      mPacket->length = UInt16(offset + 2);
      break;
    }
    // No checksum or F7 yet: the length is left at the first data byte, where CMidiRolDAT goes on
    // writing.
    case Form::DataHeader: mPacket->length = PutField(5, UInt32(inAddress), width); break;
    case Form::None: break;
  }
}

void CMidiRolandMsg::BuildAs(short inCommand, unsigned char inModel, short inDeviceID, unsigned long inAddress,
                             unsigned long inSize) {
  mMessageID = UInt16(inCommand);
  // Must be set before the build, which takes the field width and the model byte from this member.
  mModelID = inModel;
  BuildRolandMidiMessage((unsigned char)inDeviceID, inCommand, inAddress, inSize);
}

bool CMidiRolandMsg::IsMidiRolandSysEx(const MIDIPacket* inPacket) const {
  const MIDIPacket* packet = inPacket != nullptr ? inPacket : mPacket.get();
  return packet->length >= 2 && packet->data[0] == 0xF0 && packet->data[1] == 0x41;
}

unsigned char CMidiRolandMsg::GetMidiRolandMsgType(const MIDIPacket* inPacket) const {
  const MIDIPacket* packet = inPacket != nullptr ? inPacket : mPacket.get();
  return IsMidiRolandSysEx(packet) && packet->length > 4 ? packet->data[4] : 0;
}

unsigned char CMidiRolandMsg::RolandCheckSum(long inFirst, long inCount) const {
  const long size = long(sizeof mPacket->data);
  const long first = std::clamp(inFirst, 0L, size);
  // A negative count sums nothing, and a range running past the buffer is cut at its end.
  const long last = std::clamp(first + std::max(inCount, 0L), first, size);
  unsigned sum = 0;
  for (long offset = first; offset < last; ++offset) sum += mPacket->data[offset];
  // A sum of 0x90 gives 0x70; added together they make 0x100, whose low 7 bits are zero.
  return (0u - sum) & 0x7F;
}

void CMidiRolandMsg::Nibblelize(const unsigned char* inByte, unsigned char* outPair) {
  outPair[0] = (*inByte >> 4) & 0x0F;
  outPair[1] = *inByte & 0x0F;
}

unsigned char CMidiRolandMsg::UnNibblelize(const unsigned char* inPair) {
  return (unsigned char)(((inPair[0] & 0x0F) << 4) | (inPair[1] & 0x0F));
}

void CMidiRolandMsg::PacketSample(const SInt16* inSample, unsigned char* outPair) {
  // Unsigned, so that the shifts bring in no sign bits. Sample 0x1234 goes out as 09 0C and comes
  // back as 0x1230: the low four bits are lost.
  const UInt16 word = UInt16(*inSample);
  outPair[0] = (word >> 9) & 0x7F;
  outPair[1] = ((word >> 4) & 0x1F) << 2;
}

SInt16 CMidiRolandMsg::UnpacketSample(const unsigned char* inPair) {
  // The step through UInt16 lets bit 15 become the sign: 40 00 gives 0x8000, which is -32768.
  return SInt16(UInt16(((inPair[0] & 0x7F) << 9) | ((inPair[1] & 0x7F) << 2)));
}
