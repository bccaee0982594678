// The object table: handles, the codes of disposed and gone objects, the endpoint lists and their order.
#include "MIDITestSupport.h"

namespace tph::test {
namespace {

// Drives the object table through the public MIDI calls, with loopback peers standing in for
// outside endpoints. The tests create clients, ports and peers, then dispose or remove them and
// check how handles, list positions and status codes respond. Ports belong to their client and go
// with it, while a peer's source, destination, entity and device go when the peer is removed.
// Handles are saved before a removal so that the later calls can still name the missing objects.
class MIDIObjects : public MIDIFixture {};

// Gathers handles of clients, ports, endpoints and a device, ends them all, resets the layer, and
// adds two handles made afterwards. Zero is excluded as well, since it means no object.
TEST_F(MIDIObjects, HandlesComeFromOneCounterAndAreNeverReused) {
  const MIDIClientRef client = NewClient();
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler"});
  std::vector<MIDIObjectRef> refs = {client, input, output, peer->Source(), peer->Destination(), peer->Device()};
  ASSERT_EQ(MIDIPortDispose(input), noErr);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
  peer->Remove();
  // A counter restarted by the reset would give the next client a number already in refs, which
  // the comparison below would catch.
  ASSERT_TRUE(MIDILayer::ResetForTests());
  const MIDIClientRef again = NewClient();
  refs.push_back(again);
  refs.push_back(NewOutput(again));
  // Each handle is compared with those before it, so every pair is met once: eight handles give 28
  // comparisons, across kinds as well as within one.
  for (size_t i = 0; i < refs.size(); ++i) {
    EXPECT_NE(refs[i], 0u);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(refs[i], refs[j]) << "handles " << j << " and " << i;
  }
  ASSERT_EQ(MIDIClientDispose(again), noErr);
}

TEST_F(MIDIObjects, DisposedAndNeverIssuedHandlesAnswerTheirCodes) {
  const MIDIClientRef client = NewClient();
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  // A port of the wrong direction answers as a bad port.
  EXPECT_EQ(MIDIPortConnectSource(output, peer->Source(), nullptr), kMIDIInvalidPort);
  PacketListBuffer list;
  FillList(list, {{0x90, 0x40, 0x7F}});
  EXPECT_EQ(MIDISend(input, peer->Destination(), list.List()), kMIDIInvalidPort);

  // The first dispose succeeds and the second names a dead handle, so disposal is not idempotent
  // and a caller can tell the two apart.
  ASSERT_EQ(MIDIPortDispose(input), noErr);
  EXPECT_EQ(MIDIPortDispose(input), kMIDIInvalidPort);
  EXPECT_EQ(MIDIPortConnectSource(input, peer->Source(), nullptr), kMIDIInvalidPort);
  EXPECT_EQ(MIDIPortDisconnectSource(input, peer->Source()), kMIDIInvalidPort);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
  EXPECT_EQ(MIDIClientDispose(client), kMIDIInvalidClient);
  MIDIPortRef port = 0;
  EXPECT_EQ(MIDIOutputPortCreate(client, CFSTR("Output port"), &port), kMIDIInvalidClient);
  EXPECT_EQ(port, 0u);
  // This number was never handed out, yet it gets the same code as the disposed client above.
  EXPECT_EQ(MIDIInputPortCreate(0x7FFFFFFF, CFSTR("Input port"), Recorder::Record, &recorder, &port),
            kMIDIInvalidClient);
  // The client's ports went with it.
  EXPECT_EQ(MIDISend(output, peer->Destination(), list.List()), kMIDIInvalidPort);
  EXPECT_EQ(MIDIPortDispose(output), kMIDIInvalidPort);
  EXPECT_EQ(MIDIPortDispose(0), kMIDIInvalidPort);
}

// Separates two failures: a live endpoint of the other direction is the wrong type, whereas zero
// or a removed endpoint is unknown.
TEST_F(MIDIObjects, EndpointsOfTheWrongKindOrGoneAnswerTheirCodes) {
  const MIDIClientRef client = NewClient();
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler"});
  PacketListBuffer list;
  FillList(list, {{0xF8}});
  EXPECT_EQ(MIDIPortConnectSource(input, peer->Destination(), nullptr), kMIDIWrongEndpointType);
  EXPECT_EQ(MIDISend(output, peer->Source(), list.List()), kMIDIWrongEndpointType);
  EXPECT_EQ(MIDIPortConnectSource(input, 0, nullptr), kMIDIUnknownEndpoint);

  // The handles are copied while the peer is still there, because the checks after Remove need the
  // old numbers.
  const MIDIEndpointRef source = peer->Source();
  const MIDIEndpointRef destination = peer->Destination();
  const MIDIDeviceRef device = peer->Device();
  MIDIEntityRef entity = 0;
  ASSERT_EQ(MIDIEndpointGetEntity(source, &entity), noErr);
  peer->Remove();
  EXPECT_EQ(MIDIPortConnectSource(input, source, nullptr), kMIDIUnknownEndpoint);
  EXPECT_EQ(MIDISend(output, destination, list.List()), kMIDIUnknownEndpoint);
  // Property reads report a gone object with a different code from connecting and sending, which
  // answer kMIDIUnknownEndpoint for the same handles. Status starts as noErr, so a read that
  // reported nothing would fail here.
  for (const MIDIObjectRef gone : {source, destination, entity, device}) {
    OSStatus status = noErr;
    NameOf(gone, &status);
    EXPECT_EQ(status, kMIDIObjectNotFound) << gone;
    UniqueIDOf(gone, &status);
    EXPECT_EQ(status, kMIDIObjectNotFound) << gone;
  }
  // Starting from 1 makes the zero below meaningful: the failing call must clear its out
  // parameter, not merely leave it alone.
  MIDIEntityRef noEntity = 1;
  EXPECT_EQ(MIDIEndpointGetEntity(source, &noEntity), kMIDIObjectNotFound);
  EXPECT_EQ(noEntity, 0u);
  MIDIDeviceRef noDevice = 1;
  EXPECT_EQ(MIDIEntityGetDevice(entity, &noDevice), kMIDIObjectNotFound);
  EXPECT_EQ(noDevice, 0u);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
}

// Indexes are positions in creation order and shift when a peer goes, but a handle keeps naming
// the same object.
TEST_F(MIDIObjects, ListsKeepCreationOrderAndLiveHandlesSurviveARefresh) {
  auto a = MIDILoopbackPeer::Create({.endpointName = "A", .deviceName = "Box A"});
  auto b = MIDILoopbackPeer::Create({.endpointName = "B"});
  auto c = MIDILoopbackPeer::Create({.endpointName = "C", .deviceName = "Box C"});
  ASSERT_EQ(MIDIGetNumberOfSources(), 3u);
  ASSERT_EQ(MIDIGetNumberOfDestinations(), 3u);
  EXPECT_EQ(MIDIGetSource(0), a->Source());
  EXPECT_EQ(MIDIGetSource(1), b->Source());
  EXPECT_EQ(MIDIGetSource(2), c->Source());
  EXPECT_EQ(MIDIGetDestination(2), c->Destination());
  EXPECT_EQ(MIDIGetSource(3), 0u);
  EXPECT_EQ(MIDIGetDestination(3), 0u);
  // The largest index must be refused like any other past the end, which would fail if it were
  // taken as a signed -1.
  EXPECT_EQ(MIDIGetSource(0xFFFFFFFF), 0u);
  // Only the peers with a device name have a device; there are never external devices.
  ASSERT_EQ(MIDIGetNumberOfDevices(), 2u);
  EXPECT_EQ(MIDIGetDevice(0), a->Device());
  EXPECT_EQ(MIDIGetDevice(1), c->Device());
  EXPECT_EQ(MIDIGetDevice(2), 0u);
  EXPECT_EQ(MIDIGetNumberOfExternalDevices(), 0u);
  EXPECT_EQ(MIDIGetExternalDevice(0), 0u);

  // Removing the middle peer moves C from index 2 to index 1, and its handle still answers with
  // its own name.
  b->Remove();
  ASSERT_EQ(MIDIGetNumberOfSources(), 2u);
  EXPECT_EQ(MIDIGetSource(0), a->Source());
  EXPECT_EQ(MIDIGetSource(1), c->Source());
  EXPECT_EQ(NameOf(c->Source()), "C");
  // The new peer goes to the end, index 2, and does not fill the place B had.
  auto d = MIDILoopbackPeer::Create({.endpointName = "D"});
  EXPECT_EQ(MIDIGetSource(2), d->Source());
  EXPECT_EQ(NameOf(a->Destination()), "A");
}

TEST_F(MIDIObjects, NullOutPointersAreRefused) {
  EXPECT_EQ(MIDIClientCreate(CFSTR("Tests"), nullptr, nullptr, nullptr), paramErr);
  const MIDIClientRef client = NewClient();
  // The two input port calls each leave out one thing: first the out pointer with a valid read
  // procedure, then the read procedure with a valid out pointer. Each is therefore refused on its
  // own account.
  EXPECT_EQ(MIDIInputPortCreate(client, CFSTR("Input port"), Recorder::Record, nullptr, nullptr), paramErr);
  MIDIPortRef port = 0;
  EXPECT_EQ(MIDIInputPortCreate(client, CFSTR("Input port"), nullptr, nullptr, &port), paramErr);
  EXPECT_EQ(MIDIOutputPortCreate(client, CFSTR("Output port"), nullptr), paramErr);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "P", .deviceName = "D"});
  EXPECT_EQ(MIDIEndpointGetEntity(peer->Source(), nullptr), paramErr);
  // The handle passed is a device, not an entity, and the null out pointer still decides the
  // answer.
  EXPECT_EQ(MIDIEntityGetDevice(peer->Device(), nullptr), paramErr);
  EXPECT_EQ(MIDIObjectGetStringProperty(peer->Source(), kMIDIPropertyName, nullptr), paramErr);
  EXPECT_EQ(MIDIObjectGetIntegerProperty(peer->Source(), kMIDIPropertyUniqueID, nullptr), paramErr);
  const MIDIPortRef output = NewOutput(client);
  EXPECT_EQ(MIDISend(output, peer->Destination(), nullptr), paramErr);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
}

}  // namespace
}  // namespace tph::test
