// The MIDI client over the loopback peers: sign-in and sign-out, the devices' counts and names, the
// selection by index and by unique ID, and the ports attached to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Errors/ResultCodes.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CMIDIPort.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"

namespace {

// Drives a CCoreMIDIClient against loopback peers that stand in for devices, each seen as both an
// input and an output. The fixture hands over a client that is not signed in, so its tests sign in
// before they list or select devices. CountedPort makes the client's effect on a port visible: the
// endpoint passed to it and its deletion at sign-out. The last test uses a client of its own on
// the stack to check the port list's result codes and the current client pointer.
std::string Text(ConstStr255Param inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }

using tph::test::kClientName;

// A port that counts its deletions and records the endpoint it was given.
class CountedPort : public CMIDIPort {
public:
  // The count lives outside the port because it is read after the client has deleted the port.
  CountedPort(SInt16 inType, int* ioDeleted) : CMIDIPort(inType), mDeleted(ioDeleted) {}
  ~CountedPort() override { ++*mDeleted; }
  OSStatus MIDIPortUpdate(MIDIEndpointRef inEndpoint) override {
    mEndpoint = inEndpoint;
    // The base class still handles the update, so recording the endpoint does not change how the
    // port behaves.
    return CMIDIPort::MIDIPortUpdate(inEndpoint);
  }
  // Starts at 1 to tell "never updated" from 0, which is what a port gets when no device is
  // selected.
  MIDIEndpointRef mEndpoint = 1;

private:
  int* mDeleted;
};

class CCoreMIDIClientTest : public tph::test::MIDIClientFixture {
protected:
  // False leaves the signing in to each test, which lets the first one look at the client before
  // it.
  CCoreMIDIClientTest() : MIDIClientFixture(false) {}
};

TEST_F(CCoreMIDIClientTest, SignsInAndOutWithItsNameAndDeletesItsPorts) {
  EXPECT_EQ(mClient->GetMidiClientVersion(), 1u);
  EXPECT_EQ(mClient->GetSignature(), OSType('Tph+'));
  Str255 name;
  mClient->GetClientName(name);
  EXPECT_EQ(Text(name), "Tessaphon");
  EXPECT_FALSE(mClient->IsSignedToMidi());
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Keyboard"});
  EXPECT_EQ(mClient->MIDIPortGetNumOfDevices(kMIDIPortTypeInput), 0u);  // not signed in

  ASSERT_EQ(mClient->SignInToMidi(), noErr);
  EXPECT_TRUE(mClient->IsSignedToMidi());
  EXPECT_NE(mClient->GetCoreMIDIClientRef(), 0u);
  ASSERT_EQ(mClient->SignInToMidi(), noErr);  // again: signs out first

  // The ports are attached after the second sign-in, because the sign-out it causes would delete
  // ports attached earlier.
  int deleted = 0;
  // Made with new and not deleted here, since the client deletes its attached ports when it signs
  // out.
  auto* input = new CountedPort(kMIDIPortTypeInput, &deleted);
  auto* output = new CountedPort(kMIDIPortTypeOutput, &deleted);
  ASSERT_EQ(mClient->AttachMIDIPort(input), noErr);
  ASSERT_EQ(mClient->AttachMIDIPort(output), noErr);
  input->Initialize(mClient, 0, 8, 8);
  output->Initialize(mClient, 0, 8, 8);
  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 2u);
  // One reference is the client's own and each of the two ports adds one; the count is back to 1
  // after sign-out.
  EXPECT_EQ(mClient->GetNumOfReferences(), 3);
  EXPECT_GT(output->GetPortID(), input->GetPortID());

  // Both port pointers dangle from here on, so just the counter is checked.
  EXPECT_EQ(mClient->SignOutFromMidi(), noErr);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 0u);
  EXPECT_EQ(mClient->GetNumOfReferences(), 1);
  EXPECT_FALSE(mClient->IsSignedToMidi());
  EXPECT_EQ(mClient->GetCoreMIDIClientRef(), 0u);
  EXPECT_EQ(mClient->SignOutFromMidi(), noErr);  // not signed in: nothing
}

TEST_F(CCoreMIDIClientTest, CountsAndNamesTheDevices) {
  ASSERT_EQ(mClient->SignInToMidi(), noErr);
  auto sampler = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler A"});
  auto keyboard = MIDILoopbackPeer::Create({.endpointName = "Keyboard"});
  // Several of these characters have a special meaning in Menu Manager item text; the client must
  // return them unchanged.
  const std::string meta = "&Menu (;^!<B/";
  auto odd = MIDILoopbackPeer::Create({.endpointName = meta});
  // 255 characters is the most a Str255 can hold, its length being a single byte.
  const std::string longest(255, 'x');
  auto wide = MIDILoopbackPeer::Create({.endpointName = longest});
  EXPECT_EQ(mClient->MIDIPortGetNumOfDevices(kMIDIPortTypeInput), 4u);
  EXPECT_EQ(mClient->MIDIPortGetNumOfDevices(kMIDIPortTypeOutput), 4u);
  // A type that is neither input nor output counts as no devices, although four are present.
  EXPECT_EQ(mClient->MIDIPortGetNumOfDevices(3), 0u);

  // A peer with a device name is listed as device, " - " and endpoint, the others by endpoint
  // alone. Index 4 is the first past the four peers. 65535 would be -1 in a signed 16-bit value
  // and must still be refused as too high.
  const struct {
    UInt32 index;
    SInt16 type;
    OSStatus result;
    std::string name;
  } cases[] = {
      {0, kMIDIPortTypeInput, noErr, "Sampler A - Port 1"}, {1, kMIDIPortTypeOutput, noErr, "Keyboard"},
      {2, kMIDIPortTypeInput, noErr, meta},                 {3, kMIDIPortTypeOutput, noErr, longest},
      {4, kMIDIPortTypeInput, kMIDIDeviceIndexTooHigh, "No Device"},
      {65535, kMIDIPortTypeOutput, kMIDIDeviceIndexTooHigh, "No Device"},
      {0, 0, kMIDIBadPortType, "No Device"},
  };
  for (const auto& c : cases) {
    // Prefilled with "?" so that a call leaving the name unwritten would show. Failing calls must
    // write "No Device" too.
    Str255 name = {1, '?'};
    EXPECT_EQ(mClient->MIDIPortGetDeviceName(name, c.index, c.type), c.result) << c.index << " " << c.type;
    EXPECT_EQ(Text(name), c.name) << c.index << " " << c.type;
  }
}

TEST_F(CCoreMIDIClientTest, SelectsByIndexAndFindsADeviceMadeAgainByItsUniqueID) {
  ASSERT_EQ(mClient->SignInToMidi(), noErr);
  auto first = MIDILoopbackPeer::Create({.endpointName = "One"});
  auto second = MIDILoopbackPeer::Create({.endpointName = "Two", .uniqueID = 4711});
  int deleted = 0;
  auto* port = new CountedPort(kMIDIPortTypeOutput, &deleted);
  port->Initialize(mClient, 0, 8, 8);
  ASSERT_EQ(mClient->AttachMIDIPort(port), noErr);

  // With two devices, 0 and 1 select one, while -1 and 2 succeed and select none, passing endpoint
  // 0. Indexes beyond these, -2 and 3, and a bad type are refused without updating the port, so
  // the endpoint stays 1.
  const struct {
    SInt16 index;
    SInt16 type;
    OSStatus result;
    MIDIEndpointRef endpoint;
  } cases[] = {
      {1, kMIDIPortTypeOutput, noErr, second->Destination()}, {-1, kMIDIPortTypeOutput, noErr, 0},
      {0, kMIDIPortTypeOutput, noErr, first->Destination()},  {2, kMIDIPortTypeOutput, noErr, 0},  // = count
      {3, kMIDIPortTypeOutput, kMIDIDeviceIndexTooHigh, 1},    {-2, kMIDIPortTypeOutput, kMIDIDeviceIndexTooHigh, 1},
      {0, 5, kMIDIBadPortType, 1},
  };
  for (const auto& c : cases) {
    // Reset for each case, or a refused call would show the endpoint of the case before it.
    port->mEndpoint = 1;
    EXPECT_EQ(mClient->MIDISelectDevice(c.index, c.type, port), c.result) << c.index;
    EXPECT_EQ(port->mEndpoint, c.endpoint) << c.index;
  }
  EXPECT_EQ(mClient->MIDISelectDevice(0, kMIDIPortTypeOutput, nullptr), kResultBadValue);

  // The last successful case above selected no device, so the second peer is selected again to
  // give the port its unique ID.
  ASSERT_EQ(mClient->MIDISelectDevice(1, kMIDIPortTypeOutput, port), noErr);
  EXPECT_EQ(port->GetDeviceUniqueID(), 4711);
  // The answer is the device's index in the present list, or -1 when no device has the ID.
  EXPECT_EQ(mClient->MIDIPortGetSelectedDevice(kMIDIPortTypeOutput, 4711), 1);
  second->Remove();
  EXPECT_EQ(mClient->MIDIPortGetSelectedDevice(kMIDIPortTypeOutput, 4711), -1);
  // Made again before "Three", so it follows "One" and has index 1 once more.
  auto again = MIDILoopbackPeer::Create({.endpointName = "Two", .uniqueID = 4711});
  auto third = MIDILoopbackPeer::Create({.endpointName = "Three"});
  EXPECT_EQ(mClient->MIDIPortGetSelectedDevice(kMIDIPortTypeOutput, 4711), 1);
  EXPECT_EQ(mClient->MIDIPortGetSelectedDevice(kMIDIPortTypeInput, 4711), 1);
  // An ID of 0 finds no device, although two of the peers were created without naming an ID.
  EXPECT_EQ(mClient->MIDIPortGetSelectedDevice(kMIDIPortTypeOutput, 0), -1);
  EXPECT_EQ(mClient->SignOutFromMidi(), noErr);
  EXPECT_EQ(deleted, 1);
}

TEST(CMIDIClientTest, PortListCodesAndTheCurrentClient) {
  CCoreMIDIClient client;  // not initialised: no list
  // The backslashes keep two question marks from standing together, which could be read as the
  // start of a trigraph.
  EXPECT_EQ(client.GetSignature(), OSType('?\?\?\?'));
  Str255 name;
  client.GetClientName(name);
  EXPECT_EQ(Text(name), "myApp");
  int deleted = 0;
  // This port is on the stack and is destroyed before the client declared above it, so it has to
  // be detached by the end of the test.
  CountedPort port(kMIDIPortTypeInput, &deleted);
  EXPECT_EQ(client.AttachMIDIPort(&port), kMIDIClientNoPortList);
  EXPECT_EQ(client.DetachMIDIPort(&port), kMIDIClientNoPortList);
  ASSERT_EQ(client.Initialize('Tph+', kClientName), noErr);
  // An empty list, a missing list and a list without the given port each have their own result
  // code.
  EXPECT_EQ(client.DetachMIDIPort(&port), kMIDIClientNoPortsAttached);
  EXPECT_EQ(client.AttachMIDIPort(&port), noErr);
  CountedPort other(kMIDIPortTypeInput, &deleted);
  EXPECT_EQ(client.DetachMIDIPort(&other), kMIDIClientPortNotAttached);
  EXPECT_EQ(client.DetachMIDIPort(&port), noErr);

  CMIDIClient::SetCurrentMIDIClient(&client);
  EXPECT_EQ(CMIDIClient::GetCurrentMIDIClient(), &client);
  EXPECT_EQ(COMSMIDIClient::GetOMSMIDIClient(), nullptr);
  {
    CCoreMIDIClient gone;
    // Replaces the outer client as the current one. When the block ends the pointer becomes null
    // and does not go back to the outer client, which still exists.
    CMIDIClient::SetCurrentMIDIClient(&gone);
  }
  EXPECT_EQ(CMIDIClient::GetCurrentMIDIClient(), nullptr);  // its destructor cleared it
}

}  // namespace
