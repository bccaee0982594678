// Every test of the sampler exchange starts on the real clock, with no MIDI client instance and no current
// client.
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  SystemTesting::Reset();
  CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance();
  CMIDIClient::SetCurrentMIDIClient(nullptr);
});
}  // namespace
