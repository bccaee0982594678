/*
 * Writes a Sample Dump header into the packet buffer at fixed offsets and reads the same fields
 * back. The rate travels as a period, so it is converted on the way out and again on the way in.
 * The getters read the buffer as it stands, so a header must already be in it.
 */
#include "Samplers/MIDI/CMidiSDSHeader.h"

#include <algorithm>

#include "Core/Text/CNumericalUtilities.h"

namespace {

constexpr double kMaxUInt32 = 4294967295.0;

// Truncated toward zero and limited to 0 .. 2^32 - 1 (NaN reads as 0).
UInt32 LimitedUInt32(double inValue) {
  // The negated test also catches NaN, for which every comparison is false; converting NaN to an
  // integer is undefined.
  if (!(inValue > 0.0)) return 0;
  return UInt32(std::min(inValue, kMaxUInt32));
}

}  // namespace

CMidiSDSHeader::CMidiSDSHeader() { mMessageID = kMidiSDSHeaderType; }

void CMidiSDSHeader::IMidiSDSHeader(UInt16 inSampleNumber, unsigned char inBitsPerSample, UInt32 inSampleRate,
                                    UInt32 inLength, UInt32 inLoopStart, UInt32 inLoopEnd, unsigned char inLoopType,
                                    unsigned char inDeviceID) {
  PutHead(inDeviceID, kMidiSDSHeaderType);
  PutSData(4, inSampleNumber);
  mPacket->data[6] = inBitsPerSample;
  PutLData(7, LimitedUInt32(CNumericalUtilities::Hz2nsec(double(inSampleRate))));
  PutLData(10, inLength);
  PutLData(13, inLoopStart);
  PutLData(16, inLoopEnd);
  mPacket->data[19] = inLoopType;
  mPacket->data[20] = 0xF7;
  mPacket->length = 21;
}

unsigned char CMidiSDSHeader::GetBitPerSample() const { return mPacket->data[6]; }

UInt32 CMidiSDSHeader::GetSampleFrequency() const {
  const UInt32 rate = LimitedUInt32(CNumericalUtilities::nsec2Hz(double(Data2Long(&mPacket->data[7]))));
  // The period of 44100 Hz is about 22675.7 ns. Truncated to 22675 it reads back as 44101, rounded
  // up to 22676 as 44099.
  return rate == 44099 || rate == 44101 ? 44100 : rate;
}

UInt32 CMidiSDSHeader::GetSampleLength() const { return Data2Long(&mPacket->data[10]); }

void CMidiSDSHeader::GetLoop(UInt32* outStart, UInt32* outEnd, unsigned char* outType) const {
  if (outStart != nullptr) *outStart = Data2Long(&mPacket->data[13]);
  if (outEnd != nullptr) *outEnd = Data2Long(&mPacket->data[16]);
  if (outType != nullptr) *outType = mPacket->data[19];
}
