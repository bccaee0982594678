#include "Samplers/Drivers/CSCSISampler.h"

#include "Core/Errors/ResultCodes.h"

namespace {
constexpr SInt32 kProcessorDevice = 3;
constexpr UInt8 kLastLegacyTargetID = 7;
}  // namespace

CSCSISampler::CSCSISampler(SCSIInterface* inAddress) {
  InitSCSIInterface();
  if (inAddress != nullptr) SetSCSIInterface(inAddress);
}

CSCSISampler::~CSCSISampler() = default;

SInt16 CSCSISampler::InitSCSIInterface(SCSIInterface* outAddress, UInt8 inTargetID, UInt8 inBus,
                                       UInt8 inUseDeviceInterface) {
  if (outAddress == nullptr) return kResultBadValue;
  outAddress->devIdent.bus = inBus;
  outAddress->devIdent.targetID = inTargetID;
  outAddress->devIdent.LUN = 0;
  outAddress->useDeviceInterface = inUseDeviceInterface;
  outAddress->peripheralDeviceType = kProcessorDevice;
  return 0;
}

SInt16 CSCSISampler::InitSCSIInterface() { return InitSCSIInterface(&mSCSIInterface, 0, 0, 0); }

SInt16 CSCSISampler::SetSCSIInterface(SCSIInterface* inAddress) {
  if (inAddress == nullptr) return kResultBadValue;
  mSCSIInterface = *inAddress;
  return 0;
}

SInt16 CSCSISampler::GetSCSIInterface(SCSIInterface* outAddress) {
  if (outAddress == nullptr) return kResultBadValue;
  *outAddress = mSCSIInterface;
  return 0;
}

UInt8 CSCSISampler::GetUseSCSITaskDeviceInterface() { return mSCSIInterface.useDeviceInterface; }
void CSCSISampler::SetUseSCSITaskDeviceInterface(UInt8 inFlag) { mSCSIInterface.useDeviceInterface = inFlag; }

bool CSCSISampler::IsSamplerThere(SCSIInterface* inAddress) {
  if (inAddress != nullptr) SetSCSIInterface(inAddress);
  return IsSamplerThere();
}

SInt16 CSCSISampler::GetUnitSCSIError() { return mUnitSCSIError; }

bool CSCSISampler::IsScsiIDValid() {
  return GetUseSCSITaskDeviceInterface() != 0 || mSCSIInterface.devIdent.targetID <= kLastLegacyTargetID;
}

SInt16 CSCSISampler::CheckScsiID() {
  if (IsScsiIDValid()) return 0;
  mUnitSCSIError = kSCSISamplerBadTargetID;
  return kSCSISamplerBadTargetID;
}
