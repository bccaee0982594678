// The parameter records of one transfer between a sampler and the program: the dialog fills one, the
// transfer manager and the driver read it. Each starts from the stored defaults of its class, which the
// network preferences read and write and a confirmed receive dialog updates (SaveDefaultValues).
#pragma once

#include <vector>

#include "Samplers/Drivers/CRolandSampler.h"
#include "System/MacTypes.h"

class CMIDIInPort;
class CMIDIOutPort;

class CNetworkTxRxPrms {
public:
  CNetworkTxRxPrms() = default;
  virtual ~CNetworkTxRxPrms();
  virtual void SaveDefaultValues();
};

// A MIDI transfer: the ports (null until the caller sets them), the device ID and the sample number.
class CMidiRxTxPrms : public CNetworkTxRxPrms {
public:
  CMidiRxTxPrms();
  ~CMidiRxTxPrms() override;
  // The device ID and the sample number (16 bits) become the stored MIDI defaults.
  void SaveDefaultValues() override;

  static void SetDefaultValues(UInt8 inDeviceID, UInt16 inSampleNumber);
  static void GetDefaultValues(UInt8* outDeviceID, UInt16* outSampleNumber);

  CMIDIInPort* mMidiInPort = nullptr;
  CMIDIOutPort* mMidiOutPort = nullptr;
  UInt8 mDeviceID = 0;
  UInt32 mSampleNumber = 0;
};

// A Sample Dump transfer: also the bits per sample and the handshaking, from defaults of its own.
class CMidiSDSRxTxPrms : public CMidiRxTxPrms {
public:
  CMidiSDSRxTxPrms();
  ~CMidiSDSRxTxPrms() override;
  // Device ID, sample number (16 bits), bits and handshaking become the stored Sample Dump defaults.
  void SaveDefaultValues() override;

  static void SetDefaultSDSUseHandshaking(UInt8 inFlag);
  static UInt8 GetDefaultSDSUseHandshaking();
  static void SetDefaultSDSValues(UInt8 inDeviceID, UInt16 inSampleNumber, UInt8 inBitsPerSample);
  static void GetDefaultSDSValues(UInt8* outDeviceID, UInt16* outSampleNumber, UInt8* outBitsPerSample);

  UInt8 mBitsPerSample = 16;
  UInt8 mUseHandshaking = 1;
};

// A Roland transfer over MIDI: the sampler's 32-record directory, whether it has been read, the model
// code (10: model byte 0x18; 11 and 12: 0x1E) and the record to transfer.
class CMidiRolandRxTxPrms : public CMidiRxTxPrms {
public:
  explicit CMidiRolandRxTxPrms(UInt16 inModel = 10);
  ~CMidiRolandRxTxPrms() override;

  std::vector<RolSamplerDirPrm> mDirectory;
  UInt8 mDirectoryRead = 0;
  UInt16 mModel;
  UInt16 mRecordIndex = 0;
};
