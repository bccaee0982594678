/*
 * Fills the Sample Dump data packet and turns received words back into samples. IMidiSDSPacket
 * lays down the head and packet number; SetDataPacket then replaces the data and closes the
 * packet. The checksum covers the packet number too, so a new number must be set before
 * SetDataPacket runs, or the two no longer agree.
 */
#include "Samplers/MIDI/CMidiSDSPacket.h"

#include <algorithm>
#include <cmath>

#include "Core/Errors/ResultCodes.h"

CMidiSDSPacket::CMidiSDSPacket() { mMessageID = kMidiSDSPacketType; }

void CMidiSDSPacket::IMidiSDSPacket(unsigned char inPacketNumber, unsigned char inDeviceID) {
  PutHead(inDeviceID, kMidiSDSPacketType);
  mPacket->data[4] = inPacketNumber & 0x7F;
  // The extra byte is the checksum, which follows the data directly.
  std::fill_n(&mPacket->data[kDataOffset], kDataBytes + 1, Byte(0));
  mPacket->data[kPacketLength - 1] = 0xF7;
  mPacket->length = kPacketLength;
}

unsigned char CMidiSDSPacket::SDSCheckSum(long inFirst, long inCount) const {
  const long size = long(sizeof mPacket->data);
  const long first = std::clamp(inFirst, 0L, size);
  const long last = std::clamp(first + std::max(inCount, 0L), first, size);
  unsigned char sum = 0;
  for (long offset = first; offset < last; ++offset) sum ^= mPacket->data[offset];
  return sum;
}

void CMidiSDSPacket::SetRunningPacket(unsigned char inPacketNumber) { mPacket->data[4] = inPacketNumber & 0x7F; }

unsigned char CMidiSDSPacket::GetRunningPacket() const { return mPacket->data[4]; }

void CMidiSDSPacket::IncRunningPacket() { mPacket->data[4] = Byte((mPacket->data[4] + 1) % 128); }

UInt32 CMidiSDSPacket::SamplesPerPacket(unsigned char inBitsPerSample) { return inBitsPerSample < 15 ? 60 : 40; }

SInt16 CMidiSDSPacket::SetDataPacket(const float* inSamples, UInt32 inCount, unsigned char inBitsPerSample) {
  const UInt32 capacity = SamplesPerPacket(inBitsPerSample);
  const UInt32 count = inSamples == nullptr ? 0 : std::min(inCount, capacity);
  const bool threeBytes = inBitsPerSample >= 15;
  Byte* out = &mPacket->data[kDataOffset];
  // Clearing the whole field first pads a short last packet with zero bytes.
  std::fill_n(out, kDataBytes, Byte(0));
  for (UInt32 index = 0; index < count; ++index) {
    // Flipping bit 6 of the first byte offsets the word to unsigned: 0.0 goes out as 40 00 and 0.5
    // (0x4000) as 60 00. Two bytes carry the top 14 bits; the third holds the last two,
    // left-justified.
    const SInt32 word = SixteenBitWord(inSamples[index]);
    *out++ = Byte(((word >> 9) & 0x7F) ^ 0x40);
    *out++ = Byte((word >> 2) & 0x7F);
    if (threeBytes) *out++ = Byte((word & 3) << 5);
  }
  mPacket->data[kChecksumOffset] = SDSCheckSum(1, 124);
  mPacket->data[kPacketLength - 1] = 0xF7;
  mPacket->length = kPacketLength;
  // The packet is already closed here, so it is well formed even when an error is answered.
  if (inSamples == nullptr && inCount != 0) return kResultMissingObject;
  return inCount > capacity ? SInt16(kMidiSDSTooManySamples) : SInt16(0);
}

float CMidiSDSPacket::SDS2Sample(const unsigned char* inBytes, short inBitsPerSample) {
  if (inBytes == nullptr) return 0.0f;
  // The limits hold the reads to four bytes and the mask's shift below to 4 to 31.
  const int bits = std::clamp<int>(inBitsPerSample, 1, 28);
  UInt32 unsignedWord = UInt32(inBytes[0] & 0x7F) << 25;
  if (bits > 7) unsignedWord |= UInt32(inBytes[1] & 0x7F) << 18;
  if (bits > 14) unsignedWord |= UInt32(inBytes[2] & 0x7F) << 11;
  if (bits > 21) unsignedWord |= UInt32(inBytes[3] & 0x7F) << 4;
  // Clears the bits below the depth. At 16 bits, 60 00 00 gives 0xC0000000; flipping the top bit
  // leaves 0x40000000, which is 0.5.
  unsignedWord &= ~UInt32(0) << (32 - bits);
  const SInt32 word = SInt32(unsignedWord ^ 0x80000000u);
  return float(double(word) / 2147483648.0);
}
