/*
 * Sends commands to one SCSI device and keeps what must outlast a single command: the address, the
 * transfer count and, on the device-interface path, the open plug-in and device. The six-byte
 * reads and the device path's TEST UNIT READY end in SendSCSICommand, which opens the device when
 * mDevice is null and reuses it afterwards. ReleaseDevice closes the pair and nulls it, so the
 * next command on that path searches again.
 */
#include "SCSI/CSCSIMessage.h"

#include <cstring>

#include "Core/Errors/ResultCodes.h"
#include "SCSI/CSCSI.h"
#include "System/Ticks.h"

namespace {

constexpr SInt16 kNotReadyInTime = -10200;
// 5 ticks of 1/60 second, so about 83 ms between two polls.
constexpr UInt32 kReadyPollTicks = 5;

}  // namespace

CSCSIMessage::CSCSIMessage(SCSIInterface* inInterface) {
  if (inInterface != nullptr) mInterface = *inInterface;
}

CSCSIMessage::~CSCSIMessage() { ReleaseDevice(); }

// mPlugIn and mDevice are left out of the list and start null: two objects holding one pair would
// both close it in their destructors.
CSCSIMessage::CSCSIMessage(const CSCSIMessage& inOther)
    : mLastError(inOther.mLastError),
      mStatus2(inOther.mStatus2),
      mStatus3(inOther.mStatus3),
      mLastTransferCount(inOther.mLastTransferCount),
      mInterface(inOther.mInterface) {}

CSCSIMessage& CSCSIMessage::operator=(const CSCSIMessage& inOther) {
  if (this == &inOther) return *this;
  ReleaseDevice();
  mLastError = inOther.mLastError;
  mStatus2 = inOther.mStatus2;
  mStatus3 = inOther.mStatus3;
  mLastTransferCount = inOther.mLastTransferCount;
  mInterface = inOther.mInterface;
  return *this;
}

void CSCSIMessage::ReleaseDevice() {
  CSCSI::CloseDeviceInterface(mPlugIn, mDevice);
  mPlugIn = nullptr;
  mDevice = nullptr;
}

SInt16 CSCSIMessage::SetSCSIInterface(SCSIInterface* inInterface) {
  if (inInterface == nullptr) return kResultBadValue;
  // Released only after the null check, so a refused call leaves both the address and the open
  // device as they were.
  ReleaseDevice();
  mInterface = *inInterface;
  return 0;
}

SInt16 CSCSIMessage::TestUnitReady() {
  if (mInterface.useDeviceInterface == 0) {
    SCSIInterface copy = mInterface;
    return CSCSI::DoTestUnitReady(&copy);
  }
  // The conversation's device, like every other command.
  SCSI_Command command = {};
  // SendSCSICommand zeroes the count, so it is put back afterwards: a readiness poll must not wipe
  // the byte count of the data command before it. The all-zero block is itself TEST UNIT READY,
  // opcode 0.
  const UInt32 count = mLastTransferCount;
  const SInt16 result = SendSCSICommand(nullptr, 0, &command, 6, kSCSIDataTransfer_NoDataTransfer);
  mLastTransferCount = count;
  return result;
}

// INQUIRY and REQUEST SENSE: opcode, three zero bytes, the allocation length, a zero control byte.
SInt16 CSCSIMessage::SixByteRead(UInt8 inOpcode, short inLength, unsigned char* outBuffer) {
  // The allocation length has one byte in the block, hence 255 at most. An INQUIRY for 36 bytes
  // goes out as 12 00 00 00 24 00.
  if (inLength < 0 || inLength > 255) return kResultBadValue;
  SCSI_Command command = {};
  command.scsi[0] = inOpcode;
  command.scsi[4] = static_cast<UInt8>(inLength);
  return SendSCSICommand(outBuffer, static_cast<unsigned long>(inLength), &command, 6,
                         kSCSIDataTransfer_FromTargetToInitiator);
}

SInt16 CSCSIMessage::Inquiry(short inLength, unsigned char* outBuffer) { return SixByteRead(0x12, inLength, outBuffer); }

SInt16 CSCSIMessage::RequestSense(short inLength, unsigned char* outBuffer) {
  return SixByteRead(0x03, inLength, outBuffer);
}

SInt16 CSCSIMessage::GetError(short* outLastError, short* outSecond, short* outThird) {
  if (outLastError != nullptr) *outLastError = mLastError;
  if (outSecond != nullptr) *outSecond = mStatus2;
  if (outThird != nullptr) *outThird = mStatus3;
  return 0;
}

bool CSCSIMessage::SMWaitUntilReady(unsigned long inTicks) {
  // The clock is asked from the first refusal on: a ready device (the usual answer) costs one command.
  UInt32 start = 0;
  bool timing = false;
  for (;;) {
    if (TestUnitReady() == 0) return true;
    const UInt32 now = TickCount();
    if (!timing) {
      start = now;
      timing = true;
    }
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFE to 3 is 5
    // ticks. With inTicks 0 a single refusal ends the wait.
    if (now - start >= inTicks) {
      mLastError = kNotReadyInTime;
      return false;
    }
    Delay(kReadyPollTicks, nullptr);
  }
}

SInt16 CSCSIMessage::SendSCSICommand(unsigned char* ioBuffer, unsigned long inLength, SCSI_Command* inCommand,
                                     unsigned short inCommandLength, short inDirection) {
  mLastTransferCount = 0;
  if (mInterface.useDeviceInterface == 0) {
    // The legacy path sends six-byte blocks through the SCSI Manager, which this system lacks.
    ScsiCmdBlock block = {};
    block.devIdent = mInterface.devIdent;
    block.buffer = inDirection != 0 ? ioBuffer : nullptr;
    block.length = inDirection != 0 ? static_cast<UInt32>(inLength) : 0;
    block.directionFlag = inDirection == 1;
    // Six bytes are copied whatever inCommandLength says, so inCommand must have at least that
    // many.
    if (inCommand != nullptr) std::memcpy(block.cdb, inCommand->scsi, sizeof(block.cdb));
    block.cdbLength = 6;
    mLastError = CSCSI::DoSCSICommandWithSense(&block, 1);
    if (mLastError == 0) mLastTransferCount = static_cast<UInt32>(inLength);
    return mLastError;
  }
  if (mDevice == nullptr) {
    const SInt16 opened =
        CSCSI::OpenDeviceInterface(mInterface.peripheralDeviceType, mInterface.devIdent.targetID, &mPlugIn, &mDevice);
    if (opened != 0) return opened;
    if (mDevice == nullptr) return 0;  // the authoring devices' matching only
  }
  unsigned long count = inLength;
  const SInt16 result =
      CSCSI::DoSCSICommandWithSenseX(mDevice, inCommand, inCommandLength, ioBuffer, &count, inDirection);
  // Held to inLength, so a caller can use the count as a bound on its own buffer.
  mLastTransferCount = static_cast<UInt32>(count < inLength ? count : inLength);
  // Not delivered, or the device gone: the next command finds its device anew.
  if (result != 0 && result != kSCSIDeviceStatusNotGood) ReleaseDevice();
  return result;
}

long CSCSIMessage::SetBytes(unsigned long inValue, unsigned char* outBytes, long inCount) {
  if (outBytes == nullptr || inCount <= 0) return 0;
  UInt64 value = static_cast<UInt32>(inValue);
  for (long i = inCount - 1; i >= 0; --i) {
    // Filled from the last byte backwards: 0x1234 in 3 bytes gives 00 12 34. A count too small for
    // the value keeps its low bytes.
    outBytes[i] = static_cast<unsigned char>(value & 0xFF);
    value >>= 8;
  }
  return inCount;
}

unsigned long CSCSIMessage::GetBytes(const unsigned char* inBytes, long inCount) {
  if (inBytes == nullptr || inCount <= 0) return 0;
  UInt32 value = 0;
  // With more than four bytes the earlier ones are shifted out and the last four make the value.
  for (long i = 0; i < inCount; ++i) value = (value << 8) | inBytes[i];
  return value;
}
