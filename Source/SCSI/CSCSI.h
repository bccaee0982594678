// One SCSI command on a device found through the SCSITask user client: found by its peripheral type and
// index, held exclusively for the command, one command block, one data range, a time-out of 10000 ms and
// sense data. The legacy SCSI Manager path is not offered on this system (2413). Class functions only;
// main thread, synchronous.
#pragma once

#include <string>

#include "SCSI/IOKitLib.h"
#include "SCSI/SCSIInterface.h"
#include "SCSI/SCSITaskLib.h"
#include "System/MacTypes.h"

enum : SInt16 {
  kSCSINoMasterPort = -10000,      // the master I/O Kit port could not be had
  kSCSINoDevice = -9999,           // no device of the peripheral type (or none at that index)
  kSCSIDeviceStatusNotGood = -10203  // the device ended the command with a status other than GOOD
};

// The legacy path's command block.
struct ScsiCmdBlock {
  DeviceIdent devIdent;
  void* buffer;
  UInt32 length;
  UInt16 transferType;
  UInt16 status;
  UInt16 message;
  UInt8 directionFlag;
  SInt16 result;
  SInt16 senseValid;
  UInt8 cdb[6];
  UInt16 cdbLength;
  UInt8 sense[18];
};

class CSCSI {
 public:
  CSCSI() = delete;

  static SInt16 ExecSCSIDeviceInterfaceCmd(long inPeripheralType, unsigned long inDeviceIndex, SCSI_Command* inCommand,
                                           unsigned short inCommandLength, void* ioBuffer, unsigned long* ioCount,
                                           short inDirection);
  // The device interface of the device at that index among the devices of the type (the search every
  // command of ExecSCSIDeviceInterfaceCmd makes): 0 and the plug-in and device (both null for the
  // authoring devices, which are only matched), or the search's error. CloseDeviceInterface ends them.
  static SInt16 OpenDeviceInterface(long inPeripheralType, unsigned long inDeviceIndex,
                                    IOCFPlugInInterface*** outPlugIn, SCSITaskDeviceInterface*** outDevice);
  static void CloseDeviceInterface(IOCFPlugInInterface** inPlugIn, SCSITaskDeviceInterface** inDevice);
  static SInt16 DoSCSICommandWithSenseX(SCSITaskDeviceInterface** inDevice, SCSI_Command* inCommand,
                                        unsigned short inCommandLength, void* ioBuffer, unsigned long* ioCount,
                                        short inDirection);
  static bool FindDevicesUsingSTUC(long inPeripheralType, mach_port_t inMasterPort, io_iterator_t* outIterator);
  static void CreateMatchingDictionaryForSTUC(long inPeripheralType, CFDictionaryRef* outDictionary);
  static void CreateMatchingDictionaryForAuthoringDevices(CFDictionaryRef* outDictionary);
  static void CreateDeviceInterfaceUsingSTUC(io_service_t inService, IOCFPlugInInterface*** outPlugIn,
                                             SCSITaskDeviceInterface*** outDevice);
  static SInt16 DoTestUnitReady(SCSIInterface* inInterface);
  // The device index (the position among the devices of the type) of the device at a SCSI target ID:
  // 0, or kSCSINoDevice when none of the type is at that target.
  static SInt16 FindDeviceIndexOfTarget(long inPeripheralType, UInt8 inTargetID, unsigned long* outIndex);

  // The legacy path: 2413 on this system.
  static SInt16 DoSCSICommandWithSense(ScsiCmdBlock* ioBlock, UInt8 inAsynchronous);
  static SInt16 AsyncSCSI(DeviceIdent inDevice, SCSI_Command* inCommand, unsigned short inCommandLength,
                          UInt8 inDirectionFlag, char* ioBuffer, unsigned long inLength, unsigned short* inScatter,
                          SCSI_Sense_Data* outSense, unsigned long inSenseLength, unsigned long inTimeout,
                          unsigned short* outStatus, unsigned long* outResidual);
  static SInt16 OriginalSCSI();
  static bool AsyncSCSIPresent();
  static SInt16 SCSIGetHighHostBusAdaptor(unsigned short* outHighest);

  // The sense text on one line of stderr (never shown to the user).
  static void PrintSenseString(const SCSI_Sense_Data* inSense, UInt8 inWithCodes);
  // The same text without the newline.
  static std::string SenseString(const SCSI_Sense_Data* inSense, UInt8 inWithCodes);
};
