// The base of every sampler driver that reaches its sampler over SCSI: the sampler's address on the bus,
// whether that address is usable, the last error recorded for the unit, and the probe each driver makes.
// It sends nothing itself: a driver builds one message object from the address for each exchange.
#pragma once

#include "SCSI/SCSIInterface.h"
#include "Samplers/Drivers/CSampler.h"

enum : SInt16 {
  kSCSISamplerBadTargetID = -10101,  // the target ID cannot be used (0 to 7 unless the device interface is)
  kSCSISamplerNotThere = -10200,     // no sampler answers at the address, or it did not become ready in time
  kSCSISamplerNoSuchSample = -10201, // the sampler rejected a sample header request
  kSCSISamplerRejected = -10202      // the sampler rejected a request
};

class CSCSISampler : public CSampler {
public:
  // A null address leaves the defaults (bus 0, target 0, LUN 0, type 3, the legacy path).
  explicit CSCSISampler(SCSIInterface* inAddress);
  ~CSCSISampler() override;

  // 2397 for a null address (nothing changes), else every field copied; 0.
  virtual SInt16 SetSCSIInterface(SCSIInterface* inAddress);
  virtual SInt16 GetSCSIInterface(SCSIInterface* outAddress);
  virtual UInt8 GetUseSCSITaskDeviceInterface();
  virtual void SetUseSCSITaskDeviceInterface(UInt8 inFlag);
  // Takes the address when given, then probes.
  virtual bool IsSamplerThere(SCSIInterface* inAddress);
  virtual bool IsSamplerThere() = 0;
  virtual SInt16 GetUnitSCSIError();
  // With the device interface the target ID is an index and any value goes; otherwise 0 to 7.
  virtual bool IsScsiIDValid();
  virtual SInt16 InitSCSIInterface();

  // Fills an address: the target ID, bus and flag given, LUN 0, peripheral type 3 (the reserved byte
  // stays); 2397 for a null address.
  static SInt16 InitSCSIInterface(SCSIInterface* outAddress, UInt8 inTargetID, UInt8 inBus, UInt8 inUseDeviceInterface);

protected:
  // The check every exchange starts with: 0, or -10101 recorded as the unit's error.
  SInt16 CheckScsiID();

  SCSIInterface mSCSIInterface = {};
  SInt16 mUnitSCSIError = 0;
};
