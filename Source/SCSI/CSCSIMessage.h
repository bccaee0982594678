// One conversation with one SCSI device: its address, the last error and two further status values,
// TEST UNIT READY, INQUIRY, REQUEST SENSE, any command and a wait until the device is ready. The
// samplers' message classes derive from it. On the device-interface path the conversation finds its
// device once and keeps the device interface for its later commands (each still held exclusively for
// the command alone); a command that fails other than by the device's status lets it go, so the next
// one searches afresh, as does a new address.
#pragma once

#include "SCSI/SCSIInterface.h"
#include "SCSI/SCSITaskLib.h"
#include "System/MacTypes.h"

class CSCSIMessage {
 public:
  explicit CSCSIMessage(SCSIInterface* inInterface);
  virtual ~CSCSIMessage();
  // A copy has the address and errors; it finds the device for itself.
  CSCSIMessage(const CSCSIMessage& inOther);
  CSCSIMessage& operator=(const CSCSIMessage& inOther);

  virtual SInt16 SetSCSIInterface(SCSIInterface* inInterface);
  virtual SInt16 TestUnitReady();
  virtual SInt16 Inquiry(short inLength, unsigned char* outBuffer);
  virtual SInt16 RequestSense(short inLength, unsigned char* outBuffer);
  virtual SInt16 GetError(short* outLastError, short* outSecond, short* outThird);
  virtual bool SMWaitUntilReady(unsigned long inTicks);
  virtual SInt16 SendSCSICommand(unsigned char* ioBuffer, unsigned long inLength, SCSI_Command* inCommand,
                                 unsigned short inCommandLength, short inDirection);
  // The bytes the last command moved (on the legacy path: what was asked, when it succeeded).
  UInt32 LastTransferCount() const { return mLastTransferCount; }

  // Big-endian values of `count` bytes (the last byte the least significant).
  static long SetBytes(unsigned long inValue, unsigned char* outBytes, long inCount);
  static unsigned long GetBytes(const unsigned char* inBytes, long inCount);

 protected:
  SInt16 SixByteRead(UInt8 inOpcode, short inLength, unsigned char* outBuffer);

  SInt16 mLastError = 0;
  SInt16 mStatus2 = 0;
  SInt16 mStatus3 = 0;
  UInt32 mLastTransferCount = 0;
  SCSIInterface mInterface = {};

 private:
  void ReleaseDevice();

  IOCFPlugInInterface** mPlugIn = nullptr;
  SCSITaskDeviceInterface** mDevice = nullptr;
};
