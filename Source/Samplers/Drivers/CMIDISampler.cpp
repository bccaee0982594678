/*
 * Keeps the handshaking choice in each driver object but the reply wait in the program's settings,
 * so a changed wait holds for every MIDI driver at once.
 */
#include "Samplers/Drivers/CMIDISampler.h"

#include "Application/Shell/CAppSeams.h"

CMIDISampler::~CMIDISampler() = default;

UInt8 CMIDISampler::IsUsingMidiHandshaking() const { return mUseHandshaking; }
void CMIDISampler::SetUseMidiHandshaking(UInt8 inFlag) { mUseHandshaking = inFlag; }

void CMIDISampler::SetTicksToWaitMidiMsg(UInt32 inTicks) {
  CAppSeams::SetSetting(EAppSetting::SamplerTicksToWaitMidiMsg, inTicks);
}
UInt32 CMIDISampler::GetTicksToWaitMidiMsg() { return UInt32(CAppSeams::GetSetting(EAppSetting::SamplerTicksToWaitMidiMsg)); }
