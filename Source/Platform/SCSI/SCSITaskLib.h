// The SCSITask user client: a device interface held exclusively, tasks of one command block, scatter-gather
// ranges of the caller's memory, a time-out, the SCSI status and 18 bytes of fixed-format sense data.
// Reached through IOKitLib.h: match services, create the plug-in interface with the user-client type and
// the plug-in interface ID, query it for the device interface. Calls are made as `(*dev)->Call(dev, ...)`.
#pragma once

#include "CoreFoundation/CFString.h"
#include "SCSI/IOKitLib.h"
#include "System/MacTypes.h"

// The matching dictionary's keys and values.
#define kIOPropertyMatchKey "IOPropertyMatch"
#define kIOPropertySCSITaskDeviceCategory "SCSITaskDeviceCategory"
#define kIOPropertySCSITaskUserClientDevice "SCSITaskUserClientDevice"
#define kIOPropertySCSITaskAuthoringDevice "SCSITaskAuthoringDevice"
#define kIOPropertySCSIPeripheralDeviceType "Peripheral Device Type"
#define kIOPropertySCSITargetIdentifier "SCSI Target Identifier"

// The plug-in type of the user client, the plug-in interface and the SCSITask device interface.
CFUUIDRef SCSITaskDeviceUserClientTypeID();
CFUUIDRef SCSITaskCFPlugInInterfaceID();
CFUUIDRef SCSITaskDeviceInterfaceID();
#define kIOSCSITaskDeviceUserClientTypeID SCSITaskDeviceUserClientTypeID()
#define kIOCFPlugInInterfaceID SCSITaskCFPlugInInterfaceID()
#define kIOSCSITaskDeviceInterfaceID SCSITaskDeviceInterfaceID()

// The SCSI status of a delivered command, or how its delivery failed.
typedef UInt32 SCSITaskStatus;
enum : SCSITaskStatus {
  kSCSITaskStatus_GOOD = 0x00,
  kSCSITaskStatus_CHECK_CONDITION = 0x02,
  kSCSITaskStatus_CONDITION_MET = 0x04,
  kSCSITaskStatus_BUSY = 0x08,
  kSCSITaskStatus_INTERMEDIATE = 0x10,
  kSCSITaskStatus_INTERMEDIATE_CONDITION_MET = 0x14,
  kSCSITaskStatus_RESERVATION_CONFLICT = 0x18,
  kSCSITaskStatus_TASK_SET_FULL = 0x28,
  kSCSITaskStatus_ACA_ACTIVE = 0x30,
  kSCSITaskStatus_TASK_ABORTED = 0x40,
  kSCSITaskStatus_TaskTimeoutOccurred = 1,
  kSCSITaskStatus_ProtocolTimeoutOccurred = 2,
  kSCSITaskStatus_DeviceNotResponding = 3,
  kSCSITaskStatus_DeviceNotPresent = 4,
  kSCSITaskStatus_DeliveryFailure = 5,
  kSCSITaskStatus_No_Status = 0xFF
};

typedef UInt32 SCSIServiceResponse;
enum : SCSIServiceResponse {
  kSCSIServiceResponse_Request_In_Process = 0,
  kSCSIServiceResponse_SERVICE_DELIVERY_OR_TARGET_FAILURE = 1,
  kSCSIServiceResponse_TASK_COMPLETE = 2
};

enum : UInt8 {
  kSCSIDataTransfer_NoDataTransfer = 0,
  kSCSIDataTransfer_FromInitiatorToTarget = 1,
  kSCSIDataTransfer_FromTargetToInitiator = 2
};

enum : UInt8 {
  kSCSICDBSize_6Byte = 6,
  kSCSICDBSize_10Byte = 10,
  kSCSICDBSize_12Byte = 12,
  kSCSICDBSize_16Byte = 16,
  kSCSICDBSize_Maximum = 16
};

struct SCSI_Command {
  UInt8 scsi[16];
};

// One range of the caller's memory.
struct IOVirtualRange {
  UInt64 address;
  UInt64 length;
};

// Fixed-format sense data (response code 0x70 or 0x71).
struct SCSI_Sense_Data {
  UInt8 VALID_RESPONSE_CODE;            // 0
  UInt8 SEGMENT_NUMBER;                 // 1
  UInt8 SENSE_KEY;                      // 2: the key in the low four bits
  UInt8 INFORMATION_1;                  // 3-6
  UInt8 INFORMATION_2;
  UInt8 INFORMATION_3;
  UInt8 INFORMATION_4;
  UInt8 ADDITIONAL_SENSE_LENGTH;        // 7
  UInt8 COMMAND_SPECIFIC_INFORMATION_1; // 8-11
  UInt8 COMMAND_SPECIFIC_INFORMATION_2;
  UInt8 COMMAND_SPECIFIC_INFORMATION_3;
  UInt8 COMMAND_SPECIFIC_INFORMATION_4;
  UInt8 ADDITIONAL_SENSE_CODE;          // 12
  UInt8 ADDITIONAL_SENSE_CODE_QUALIFIER;  // 13
  UInt8 FIELD_REPLACEABLE_UNIT_CODE;    // 14
  UInt8 SKSV_SENSE_KEY_SPECIFIC_MSB;    // 15-17
  UInt8 SENSE_KEY_SPECIFIC_MID;
  UInt8 SENSE_KEY_SPECIFIC_LSB;
};
static_assert(sizeof(SCSI_Sense_Data) == 18);

struct SCSITaskInterface {
  IUNKNOWN_C_GUTS;
  // Sizes 6, 10, 12 and 16 (else kIOReturnBadArgument); the block is copied.
  IOReturn (*SetCommandDescriptorBlock)(void* self, UInt8* cdb, UInt8 cdbSize);
  // Direction 0: no data; 1, 2: at most 16 ranges that together cover transferCount.
  IOReturn (*SetScatterGatherEntries)(void* self, IOVirtualRange* ranges, UInt8 rangeCount, UInt64 transferCount,
                                      UInt8 transferDirection);
  // Milliseconds; 0 is 60000.
  IOReturn (*SetTimeoutDuration)(void* self, UInt32 timeoutDurationMS);
  // Needs the device's exclusive access (else kIOReturnNotOpen); blocks until the command ends.
  IOReturn (*ExecuteTaskSync)(void* self, SCSI_Sense_Data* senseDataBuffer, SCSITaskStatus* taskStatus,
                              UInt64* realizedTransferCount);
  IOReturn (*GetServiceResponse)(void* self, SCSIServiceResponse* serviceResponse);
};

struct SCSITaskDeviceInterface {
  IUNKNOWN_C_GUTS;
  IOReturn (*ObtainExclusiveAccess)(void* self);
  IOReturn (*ReleaseExclusiveAccess)(void* self);
  // A new task (released with its Release), or null when memory fails.
  SCSITaskInterface** (*CreateSCSITask)(void* self);
};
