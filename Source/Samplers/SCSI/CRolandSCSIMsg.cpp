/*
 * Builds the byte layouts exchanged with a Roland S-760 and moves them over SCSI. Remote-mode
 * messages are only built here, into the object's packet or a caller's buffer. Headers and wave
 * blocks travel through DataCommand, which waits for the unit, issues one six-byte command and
 * checks how many bytes moved. The static builders touch no object state, so a caller fills a
 * buffer with them first and then passes it to SMSendData. The model and version getters answer 0
 * until IsSamplerThere has succeeded once.
 */
#include "Samplers/SCSI/CRolandSCSIMsg.h"

#include <algorithm>
#include <cstring>

#include "Core/Errors/ResultCodes.h"
#include "Samplers/MIDI/CMidiMessage.h"

namespace {

constexpr short kInquiryLength = 36;
constexpr UInt8 kRead6 = 0x08, kWrite6 = 0x0A;
constexpr UInt32 kNameBytes = 16;

// Shifting instead of copying memory gives the same byte order on any host.
void PutLE32(unsigned char* outBytes, UInt32 inValue) {
  for (int i = 0; i < 4; ++i) outBytes[i] = UInt8(inValue >> (8 * i));
}

void PutBE16(unsigned char* outBytes, UInt32 inValue) {
  outBytes[0] = UInt8(inValue >> 8);
  outBytes[1] = UInt8(inValue);
}

// Bytes 5-10 of a remote-mode message: the address 01 00 00 08 and the data 00 01 (open) or 00 00 (close),
// then the checksum and F7.
long BuildRemoteModeMsg(unsigned char* outMessage, unsigned char inDevice, bool inOpen) {
  if (outMessage == nullptr) return 0;
  long length = CRolandSCSIMsg::BuildHeader(outMessage, inDevice);
  outMessage[length++] = kRolandOneWaySet;
  const unsigned char body[6] = {0x01, 0x00, 0x00, 0x08, 0x00, UInt8(inOpen ? 1 : 0)};
  UInt32 sum = 0;
  for (unsigned char byte : body) {
    outMessage[length++] = byte;
    sum += byte;
  }
  // The checksum brings the seven-bit sum of address, data and checksum to zero. Opening sums to 1
  // + 8 + 1 = 10 and gives 0x76; closing sums to 9 and gives 0x77.
  outMessage[length++] = UInt8((0u - sum) & 0x7F);
  outMessage[length++] = 0xF7;
  return length;
}

}  // namespace

CRolandSCSIMsg::CRolandSCSIMsg(SCSIInterface* inInterface) : CSCSIMessage(inInterface) {
  mModelID = kModelS760;
  mMessageID = kRolandOneWaySet;
}

CRolandSCSIMsg::~CRolandSCSIMsg() = default;

bool CRolandSCSIMsg::IsSamplerThere() {
  if (TestUnitReady() != 0) return false;
  unsigned char inquiry[kInquiryLength] = {};
  if (Inquiry(kInquiryLength, inquiry) != 0) return false;
  // Both members are written only past this test, so a failed call leaves the values of an earlier
  // success in place.
  if (std::memcmp(&inquiry[8], "Roland", 6) != 0) return false;
  mSamplerModel = std::memcmp(&inquiry[16], "S-760", 5) == 0 ? kModelS760Code : kModelUnknownCode;
  mOSVersion = UInt32(GetBytes(&inquiry[27], 3));
  return true;
}

UInt32 CRolandSCSIMsg::GetOSVersion() const { return mOSVersion; }

UInt32 CRolandSCSIMsg::GetSamplerModel() const { return mSamplerModel; }

UInt16 CRolandSCSIMsg::GetRemSegments(const unsigned char* inHeader) const {
  return inHeader == nullptr ? 0 : UInt16(GetBytes(&inHeader[4], 2));
}

// Only the packet changes here; no SCSI command goes out, and the caller still has to send the
// message.
void CRolandSCSIMsg::SetSCSIMIDIMode(unsigned char inSCSIMode, unsigned char inDevice) {
  if (inSCSIMode != 0)
    BuildAsOpenRemote(inDevice);
  else
    BuildAsCloseRemote(inDevice);
}

SInt16 CRolandSCSIMsg::BuildAsOpenRemote(unsigned char inDevice) {
  // The same seven-bit mask as in BuildHeader, so the member and the device byte inside the packet
  // agree.
  mDeviceID = inDevice & 0x7F;
  mPacket->length = UInt16(BuildOpenRemoteModeMsg(mPacket->data, inDevice));
  return 0;
}

SInt16 CRolandSCSIMsg::BuildAsCloseRemote(unsigned char inDevice) {
  mDeviceID = inDevice & 0x7F;
  mPacket->length = UInt16(BuildCloseRemoteModeMsg(mPacket->data, inDevice));
  return 0;
}

long CRolandSCSIMsg::BuildOpenRemoteModeMsg(unsigned char* outMessage, unsigned char inDevice) {
  return BuildRemoteModeMsg(outMessage, inDevice, true);
}

long CRolandSCSIMsg::BuildCloseRemoteModeMsg(unsigned char* outMessage, unsigned char inDevice) {
  return BuildRemoteModeMsg(outMessage, inDevice, false);
}

long CRolandSCSIMsg::BuildHeader(unsigned char* outMessage, unsigned char inDevice) {
  if (outMessage == nullptr) return 0;
  outMessage[0] = 0xF0;
  outMessage[1] = 0x41;
  outMessage[2] = inDevice & 0x7F;
  outMessage[3] = kModelS760;
  return 4;
}

long CRolandSCSIMsg::BuildSampleHeader(unsigned char* outHeader, long inSlot, unsigned char inFrequencyCode,
                                       unsigned short inSegments, unsigned long inLoopStart, unsigned long inLoopEnd,
                                       unsigned char inLoopMode, unsigned char inOriginalKey,
                                       const unsigned char* inName) {
  if (outHeader == nullptr) return 0;
  // Clearing first matters: the free segments at 4 and the start point at 24 are not written below
  // and must go out as zero.
  std::memset(outHeader, 0, kHeaderBytes);
  PutBE16(&outHeader[0], UInt32(inSlot));
  PutBE16(&outHeader[6], 0x0030);
  // A given name must have 16 readable bytes, since no terminator is looked for; null gives 16
  // spaces.
  for (UInt32 i = 0; i < kNameBytes; ++i) outHeader[8 + i] = inName != nullptr ? inName[i] : UInt8(' ');
  const UInt32 loopStart = UInt32(inLoopStart), loopEnd = UInt32(inLoopEnd);
  // Positions become 1/256 sample units in 32 bits: 1000 turns into 256000, stored as 00 E8 03 00.
  // The loop end must stay below 16777202, or the + 14 field wraps.
  PutLE32(&outHeader[28], loopStart * 256u);
  PutLE32(&outHeader[32], loopEnd * 256u);
  PutLE32(&outHeader[36], (loopEnd + 10u) * 256u);
  PutLE32(&outHeader[40], (loopEnd + 14u) * 256u);
  outHeader[44] = inLoopMode;
  outHeader[50] = UInt8(inSegments & 0xFF);
  outHeader[51] = UInt8(inSegments >> 8);
  outHeader[52] = inFrequencyCode;
  outHeader[53] = inOriginalKey;
  return long(kHeaderBytes);
}

long CRolandSCSIMsg::BuildWaveData(unsigned char* outBlock, unsigned long inSize, unsigned long* ioBlockCounter,
                                   unsigned long inBlockCount, const float* inSamples, unsigned long inCount) {
  // A refused call returns before the counter moves, so the block number is not used up.
  if (outBlock == nullptr || inSize < kWaveBlockBytes || ioBlockCounter == nullptr) return 0;
  std::memset(outBlock, 0, kWaveBlockBytes);
  // The block carries the counter's value from before the increment below, so the caller's
  // starting value numbers the first block.
  PutBE16(&outBlock[0], UInt32(*ioBlockCounter));
  PutBE16(&outBlock[2], UInt32(inBlockCount));
  PutBE16(&outBlock[6], 2 * kSegmentFrames);
  // With 5000 samples only the first 4608 are taken, and the caller passes the other 392 with the
  // next call. Null samples give a silent block of full size.
  const unsigned long count = inSamples == nullptr ? 0 : std::min<unsigned long>(inCount, kSegmentFrames);
  for (unsigned long i = 0; i < count; ++i) {
    const UInt16 word = UInt16(SInt16(CMidiMessage::SixteenBitWord(inSamples[i])));
    // Low byte first, unlike the big-endian fields at the front of the block: 0.5 becomes 0x4000,
    // stored as 00 40.
    outBlock[8 + 2 * i] = UInt8(word & 0xFF);
    outBlock[9 + 2 * i] = UInt8(word >> 8);
  }
  ++*ioBlockCounter;
  return long(kWaveBlockBytes);
}

SInt16 CRolandSCSIMsg::DataCommand(UInt8 inOpcode, unsigned char* ioData, long inLength, short inByte1,
                                   short inSlot) {
  if (ioData == nullptr || inLength <= 0) return kResultBadValue;
  if (!SMWaitUntilReady(kReadyTicks)) return kS760NotReady;
  SCSI_Command command = {};
  command.scsi[0] = inOpcode;
  command.scsi[1] = UInt8(inByte1);
  // The slot goes in high byte first, so slot 300 gives 01 2C.
  command.scsi[2] = UInt8(UInt16(inSlot) >> 8);
  command.scsi[3] = UInt8(inSlot);
  // The transfer length counts blocks, not bytes: one header or one wave block per command, while
  // inLength tells the transfer how many bytes that block has.
  command.scsi[4] = 1;
  const SInt16 result = SendSCSICommand(ioData, (unsigned long)inLength, &command, 6,
                                        inOpcode == kWrite6 ? kSCSIDataTransfer_FromInitiatorToTarget
                                                            : kSCSIDataTransfer_FromTargetToInitiator);
  // A command error takes precedence; the byte count is judged only after a command that
  // succeeded.
  if (result != 0) return result;
  // A header or block that did not move whole is none.
  return mLastTransferCount < UInt32(inLength) ? SInt16(kS760BadTransfer) : SInt16(0);
}

SInt16 CRolandSCSIMsg::SMSendData(unsigned char* inData, long inLength, short inByte1, short inSlot) {
  return DataCommand(kWrite6, inData, inLength, inByte1, inSlot);
}

SInt16 CRolandSCSIMsg::SMReceiveData(unsigned char* outData, long inLength, short inByte1, short inSlot) {
  return DataCommand(kRead6, outData, inLength, inByte1, inSlot);
}
