#include "Samplers/Drivers/CSCSIRxTxPrms.h"

#include <cstring>

#include "Application/Shell/CAppSeams.h"
#include "Core/Errors/ResultCodes.h"
#include "SCSI/CSCSI.h"
#include "Samplers/Drivers/CSCSISampler.h"

namespace {
constexpr SInt32 kProcessorDeviceType = 3;
}

CSCSIRxTxPrms::CSCSIRxTxPrms(SInt16 inKind)
    : mSamplerKind(inKind), mScsiBusID(GetDefaultScsiBusID()), mScsiID(GetDefaultScsiID()) {}

CSCSIRxTxPrms::~CSCSIRxTxPrms() { SetSampler(nullptr); }

SInt16 CSCSIRxTxPrms::GetSamplerKind() const { return mSamplerKind; }

SInt16 CSCSIRxTxPrms::GetSCSIInterface(SCSIInterface* outAddress) {
  if (outAddress == nullptr) return kResultBadValue;
  unsigned long index = 0;
  if (CSCSI::FindDeviceIndexOfTarget(kProcessorDeviceType, mScsiID, &index) != 0) return kSCSISamplerNotThere;
  SCSIInterface address = {};
  address.devIdent.bus = UInt8(mScsiBusID);
  address.devIdent.targetID = UInt8(index);
  address.useDeviceInterface = 1;
  address.peripheralDeviceType = kProcessorDeviceType;
  *outAddress = address;
  return 0;
}

UInt16 CSCSIRxTxPrms::GetSampleNumber() const { return mSampleNumber; }

const unsigned char* CSCSIRxTxPrms::GetSampleName() const { return mSampleName; }

void CSCSIRxTxPrms::SetSampleName(const unsigned char* inName) {
  std::memset(mSampleName, 0, sizeof mSampleName);
  if (inName != nullptr) std::memcpy(mSampleName, inName, size_t(inName[0]) + 1);
}

CSCSISampler* CSCSIRxTxPrms::GetSampler() const { return mSampler; }

void CSCSIRxTxPrms::SetSampler(CSCSISampler* inSampler) {
  if (inSampler == mSampler) return;
  if (mSampler != nullptr) mSampler->Release(nullptr);
  mSampler = inSampler;
}

void CSCSIRxTxPrms::SetSMDISamplerMaxSampleID(UInt32 inNumber) {
  CAppSeams::SetSetting(EAppSetting::SamplerSMDIMaxSampleID, inNumber);
}
UInt32 CSCSIRxTxPrms::GetSMDISamplerMaxSampleID() {
  return UInt32(CAppSeams::GetSetting(EAppSetting::SamplerSMDIMaxSampleID));
}
void CSCSIRxTxPrms::SetDefaultScsiBusID(UInt32 inBus) { CAppSeams::SetSetting(EAppSetting::SamplerScsiBusID, inBus); }
UInt32 CSCSIRxTxPrms::GetDefaultScsiBusID() { return UInt32(CAppSeams::GetSetting(EAppSetting::SamplerScsiBusID)); }
void CSCSIRxTxPrms::SetDefaultScsiID(UInt8 inTargetID) {
  CAppSeams::SetSetting(EAppSetting::SamplerScsiID, inTargetID);
}
UInt8 CSCSIRxTxPrms::GetDefaultScsiID() { return UInt8(CAppSeams::GetSetting(EAppSetting::SamplerScsiID)); }

UInt32 CSCSIRxTxPrms::GetNumOfScsiBusses() {
  unsigned short highest = 0;
  return CSCSI::SCSIGetHighHostBusAdaptor(&highest) == 0 ? UInt32(highest) + 1 : 0;
}

CS760RxTxPrms::CS760RxTxPrms() : CSCSIRxTxPrms(kSCSIKindS760) {}
CS760RxTxPrms::~CS760RxTxPrms() = default;
