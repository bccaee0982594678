/*
 * Supplies the start values of the transfer records and takes them back. Device ID and sample
 * number live in static variables, one set for plain MIDI and another for Sample Dump, and begin
 * each run at 0; the Sample Dump handshaking goes through the program's settings instead.
 * Constructors copy the defaults in, so a later change does not reach a record that already
 * exists.
 */
#include "Samplers/Drivers/CNetworkTxRxPrms.h"

#include "Application/Shell/CAppSeams.h"

namespace {
struct MIDIDefaults {
  UInt8 deviceID = 0;
  UInt16 sampleNumber = 0;
};
MIDIDefaults sMIDIDefaults;
MIDIDefaults sSDSDefaults;
UInt8 sSDSBits = 16;
}  // namespace

CNetworkTxRxPrms::~CNetworkTxRxPrms() = default;
void CNetworkTxRxPrms::SaveDefaultValues() {}

CMidiRxTxPrms::CMidiRxTxPrms() : mDeviceID(sMIDIDefaults.deviceID), mSampleNumber(sMIDIDefaults.sampleNumber) {}
CMidiRxTxPrms::~CMidiRxTxPrms() = default;

// The number is cut to its low 16 bits: 65537 is stored as 1.
void CMidiRxTxPrms::SaveDefaultValues() { SetDefaultValues(mDeviceID, UInt16(mSampleNumber)); }

void CMidiRxTxPrms::SetDefaultValues(UInt8 inDeviceID, UInt16 inSampleNumber) {
  sMIDIDefaults = {inDeviceID, inSampleNumber};
}

void CMidiRxTxPrms::GetDefaultValues(UInt8* outDeviceID, UInt16* outSampleNumber) {
  if (outDeviceID != nullptr) *outDeviceID = sMIDIDefaults.deviceID;
  if (outSampleNumber != nullptr) *outSampleNumber = sMIDIDefaults.sampleNumber;
}

// The base constructor has already filled in the plain MIDI defaults, so the body must replace
// both with the Sample Dump ones.
CMidiSDSRxTxPrms::CMidiSDSRxTxPrms() : mBitsPerSample(sSDSBits), mUseHandshaking(GetDefaultSDSUseHandshaking()) {
  mDeviceID = sSDSDefaults.deviceID;
  mSampleNumber = sSDSDefaults.sampleNumber;
}
CMidiSDSRxTxPrms::~CMidiSDSRxTxPrms() = default;

void CMidiSDSRxTxPrms::SaveDefaultValues() {
  SetDefaultSDSValues(mDeviceID, UInt16(mSampleNumber), mBitsPerSample);
  SetDefaultSDSUseHandshaking(mUseHandshaking);
}

// The handshaking default is the program's setting that the network preferences push and collect.
void CMidiSDSRxTxPrms::SetDefaultSDSUseHandshaking(UInt8 inFlag) {
  CAppSeams::SetSetting(EAppSetting::SamplerSDSUseHandshaking, inFlag);
}
UInt8 CMidiSDSRxTxPrms::GetDefaultSDSUseHandshaking() {
  return UInt8(CAppSeams::GetSetting(EAppSetting::SamplerSDSUseHandshaking));
}

void CMidiSDSRxTxPrms::SetDefaultSDSValues(UInt8 inDeviceID, UInt16 inSampleNumber, UInt8 inBitsPerSample) {
  sSDSDefaults = {inDeviceID, inSampleNumber};
  sSDSBits = inBitsPerSample;
}

void CMidiSDSRxTxPrms::GetDefaultSDSValues(UInt8* outDeviceID, UInt16* outSampleNumber, UInt8* outBitsPerSample) {
  if (outDeviceID != nullptr) *outDeviceID = sSDSDefaults.deviceID;
  if (outSampleNumber != nullptr) *outSampleNumber = sSDSDefaults.sampleNumber;
  if (outBitsPerSample != nullptr) *outBitsPerSample = sSDSBits;
}

// All 32 records exist from the start because GetSampleList writes by index and never grows the
// array.
CMidiRolandRxTxPrms::CMidiRolandRxTxPrms(UInt16 inModel)
    : mDirectory(CRolandSampler::kDirectoryRecords, RolSamplerDirPrm{}), mModel(inModel) {}
CMidiRolandRxTxPrms::~CMidiRolandRxTxPrms() = default;
