// Every test of the sampler exchange starts on the real clock, with no MIDI client instance and no current
// client, the drivers' class-wide settings and the transfer records' defaults as the program starts.
#include "Samplers/Drivers/CMIDISampler.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  SystemTesting::Reset();
  CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance();
  CMIDIClient::SetCurrentMIDIClient(nullptr);
  CSampler::SetKnownSmplOffsetLoopsFlag(1);
  CSampler::SetUnknownSmplOffsetLoopsFlag(0);
  CSampler::SetUnknownSmplOffsetLoopsLen(0);
  CMIDISampler::SetTicksToWaitMidiMsg(600);
  CMidiRxTxPrms::SetDefaultValues(0, 0);
  CMidiSDSRxTxPrms::SetDefaultSDSValues(0, 0, 16);
  CMidiSDSRxTxPrms::SetDefaultSDSUseHandshaking(1);
});
}  // namespace
