// The parameter records of the SCSI transfers: the sampler kind, the sampler's address, the sample number
// and name, and the driver the transfer manager made for the kind; the S-760's record adds the MIDI ports
// and the device ID of its remote-mode messages. The stored defaults (SCSI bus, target ID, the highest
// SMDI sample number listed) are the program's settings, which the network preferences push and collect.
#pragma once

#include "SCSI/SCSIInterface.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"

class CSCSISampler;

// The SCSI sampler kinds.
enum : SInt16 {
  kSCSIKindAkai = 1,
  kSCSIKindSMDIFirst = 2,
  kSCSIKindSMDILast = 5,
  kSCSIKindS760 = 6
};

class CSCSIRxTxPrms : public CNetworkTxRxPrms {
public:
  explicit CSCSIRxTxPrms(SInt16 inKind = 0);
  ~CSCSIRxTxPrms() override;
  CSCSIRxTxPrms(const CSCSIRxTxPrms&) = delete;
  CSCSIRxTxPrms& operator=(const CSCSIRxTxPrms&) = delete;

  virtual SInt16 GetSamplerKind() const;
  // The device-interface path: the position, among the processor devices, of the one at the record's
  // target ID; -10200 when no processor device has that target ID.
  virtual SInt16 GetSCSIInterface(SCSIInterface* outAddress);
  virtual UInt16 GetSampleNumber() const;
  // A length-prefixed name (at most 255 bytes).
  virtual const unsigned char* GetSampleName() const;
  virtual void SetSampleName(const unsigned char* inName);
  // The driver of the transfer (held by the record, released with it); null until the manager makes one.
  virtual CSCSISampler* GetSampler() const;
  virtual void SetSampler(CSCSISampler* inSampler);

  static void SetSMDISamplerMaxSampleID(UInt32 inNumber);
  static UInt32 GetSMDISamplerMaxSampleID();
  static void SetDefaultScsiBusID(UInt32 inBus);
  static UInt32 GetDefaultScsiBusID();
  static void SetDefaultScsiID(UInt8 inTargetID);
  static UInt8 GetDefaultScsiID();
  // The highest host adapter number + 1, or 0 when the query fails.
  static UInt32 GetNumOfScsiBusses();

  SInt16 mSamplerKind;
  UInt32 mScsiBusID;
  UInt8 mScsiID;
  UInt16 mSampleNumber = 0;

protected:
  unsigned char mSampleName[256] = {};
  CSCSISampler* mSampler = nullptr;
};

// An S-760 transfer: the SCSI record and the MIDI side of its remote mode.
class CS760RxTxPrms : public CSCSIRxTxPrms {
public:
  CS760RxTxPrms();
  ~CS760RxTxPrms() override;

  CMIDIInPort* mMidiInPort = nullptr;
  CMIDIOutPort* mMidiOutPort = nullptr;
  UInt8 mDeviceID = 0x10;
};
