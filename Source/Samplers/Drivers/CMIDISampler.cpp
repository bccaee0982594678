#include "Samplers/Drivers/CMIDISampler.h"

namespace {
UInt32 sTicksToWait = 600;
}  // namespace

CMIDISampler::~CMIDISampler() = default;

UInt8 CMIDISampler::IsUsingMidiHandshaking() const { return mUseHandshaking; }
void CMIDISampler::SetUseMidiHandshaking(UInt8 inFlag) { mUseHandshaking = inFlag; }

void CMIDISampler::SetTicksToWaitMidiMsg(UInt32 inTicks) { sTicksToWait = inTicks; }
UInt32 CMIDISampler::GetTicksToWaitMidiMsg() { return sTicksToWait; }
