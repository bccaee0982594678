// Names, entities, devices and unique IDs of the loopback endpoints, and the properties no object has.
#include "MIDITestSupport.h"

namespace tph::test {
namespace {

// Checks what loopback endpoints and devices answer when asked for their name, entity, device and
// unique ID, against IDs worked out again here by a separate hash. The table cases create one peer
// per row and put its source and destination through the same questions; the other tests cover
// twin peers, refused properties and ownership of returned strings. The device count and the
// numbering of twins rely on the fixture's reset, which starts every test without peers.
class MIDINames : public MIDIFixture {};

// The 32-bit FNV-1a of a text, as the layer derives IDs.
SInt32 Fnv(const std::string& inText) {
  UInt32 hash = 2166136261u;
  // The cast keeps bytes from 0x80 up from being sign-extended: 0xC3 must enter as 0xC3, not
  // 0xFFFFFFC3. The multiplication wraps modulo 2^32.
  for (const char c : inText) hash = (hash ^ static_cast<UInt8>(c)) * 16777619u;
  return static_cast<SInt32>(hash == 0 ? 1 : hash);
}

// hasDevice and uniqueID are the expected answers; an ID to be requested goes in options.
struct NameCase {
  std::string name;
  MIDILoopbackPeerOptions options;
  bool hasDevice;
  SInt32 uniqueID;
};
// A row is printed by its name, the same on every run.
void PrintTo(const NameCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// MIDIFixture is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class MIDINameCases : public MIDIFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MIDINameCases, EndpointsAndDevicesAnswerAsThePeerGivesThem) {
  const NameCase& row = GetParam();
  auto peer = MIDILoopbackPeer::Create(row.options);
  for (const MIDIEndpointRef endpoint : {peer->Source(), peer->Destination()}) {
    OSStatus status = -1;
    EXPECT_EQ(NameOf(endpoint, &status), row.options.endpointName);
    EXPECT_EQ(status, noErr);
    EXPECT_EQ(UniqueIDOf(endpoint, &status), row.uniqueID);
    EXPECT_EQ(status, noErr);
    // Starts at 1 so that the 0 expected below proves the failing call cleared it.
    MIDIEntityRef entity = 1;
    const OSStatus entityStatus = MIDIEndpointGetEntity(endpoint, &entity);
    if (!row.hasDevice) {
      EXPECT_EQ(entityStatus, kMIDIObjectNotFound);
      EXPECT_EQ(entity, 0u);
      continue;
    }
    ASSERT_EQ(entityStatus, noErr);
    MIDIDeviceRef device = 0;
    ASSERT_EQ(MIDIEntityGetDevice(entity, &device), noErr);
    EXPECT_EQ(device, peer->Device());
    EXPECT_EQ(NameOf(device), row.options.deviceName);
  }
  // Source and destination share one device, so a peer with a device counts as 1, not 2.
  EXPECT_EQ(MIDIGetNumberOfDevices(), row.hasDevice ? 1u : 0u);
}

// Derived IDs hash "loopback/device/endpoint" as UTF-8 bytes; without a device the middle part is
// empty, which leaves two slashes together. Given IDs come back unchanged, negative ones included.
INSTANTIATE_TEST_SUITE_P(
    Peers, MIDINameCases,
    ::testing::Values(
        NameCase{"GivenID", {.endpointName = "Port 1", .deviceName = "Sampler", .uniqueID = 1234}, true, 1234},
        NameCase{"NegativeID", {.endpointName = "Port 1", .deviceName = "Sampler", .uniqueID = -7}, true, -7},
        NameCase{"DerivedWithDevice", {.endpointName = "Port 1", .deviceName = "Sampler"}, true,
                 Fnv("loopback/Sampler/Port 1")},
        NameCase{"DerivedWithoutDevice", {.endpointName = "Software Out"}, false, Fnv("loopback//Software Out")},
        // "loopback//KVONBMTA" hashes to 0, which no endpoint may have.
        NameCase{"DerivedZeroBecomesOne", {.endpointName = "KVONBMTA"}, false, 1},
        NameCase{"Utf8Names", {.endpointName = "Sortie \xC3\xA9", .deviceName = "Ger\xC3\xA4t"}, true,
                 Fnv("loopback/Ger\xC3\xA4t/Sortie \xC3\xA9")}),
    [](const ::testing::TestParamInfo<NameCase>& inInfo) { return inInfo.param.name; });

TEST_F(MIDINames, TwinPeersTellTheirDerivedIDsApartByOrder) {
  auto first = MIDILoopbackPeer::Create({.endpointName = "Port", .deviceName = "Twin"});
  auto second = MIDILoopbackPeer::Create({.endpointName = "Port", .deviceName = "Twin"});
  EXPECT_EQ(UniqueIDOf(first->Source()), Fnv("loopback/Twin/Port"));
  // The second of two equal names gets "/2" added before hashing, the same for its source and its
  // destination.
  EXPECT_EQ(UniqueIDOf(second->Source()), Fnv("loopback/Twin/Port/2"));
  EXPECT_EQ(UniqueIDOf(second->Destination()), Fnv("loopback/Twin/Port/2"));
  // The enumeration decides: with the first gone, the second is the only one of its name.
  first->Remove();
  EXPECT_EQ(UniqueIDOf(second->Source()), Fnv("loopback/Twin/Port"));
}

TEST_F(MIDINames, OtherPropertiesAndWrongTypesAreRefused) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler"});
  CFStringRef text = nullptr;
  SInt32 value = 0;
  // An unknown or null property name gives one error; a known property asked for as the wrong type
  // gives another.
  EXPECT_EQ(MIDIObjectGetStringProperty(peer->Source(), CFSTR("manufacturer"), &text), kMIDIUnknownProperty);
  EXPECT_EQ(MIDIObjectGetIntegerProperty(peer->Source(), CFSTR("offline"), &value), kMIDIUnknownProperty);
  EXPECT_EQ(MIDIObjectGetStringProperty(peer->Source(), nullptr, &text), kMIDIUnknownProperty);
  EXPECT_EQ(MIDIObjectGetStringProperty(peer->Source(), kMIDIPropertyUniqueID, &text), kMIDIWrongPropertyType);
  EXPECT_EQ(MIDIObjectGetIntegerProperty(peer->Device(), kMIDIPropertyName, &value), kMIDIWrongPropertyType);
  // None of the refused calls may have written a string. This has to be checked before the
  // successful call below fills text.
  EXPECT_EQ(text, nullptr);
  // A property asked by an equal string, not the constant itself, is the same property.
  CFStringRef equal = CFStringCreateWithCString(kCFAllocatorDefault, "name", kCFStringEncodingUTF8);
  EXPECT_EQ(MIDIObjectGetStringProperty(peer->Source(), equal, &text), noErr);
  CFRelease(equal);
  // Stops the test on null, because CFRelease must not be given one.
  ASSERT_NE(text, nullptr);
  CFRelease(text);
  // Never-issued objects.
  OSStatus status = noErr;
  // Only the status matters here; the helper returns an empty name when it gets no string.
  NameOf(0, &status);
  EXPECT_EQ(status, kMIDIObjectNotFound);
  UniqueIDOf(0x7FFFFFF0, &status);
  EXPECT_EQ(status, kMIDIObjectNotFound);
}

TEST_F(MIDINames, NamesComeBackRetainedForTheCaller) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler"});
  CFStringRef name = nullptr;
  ASSERT_EQ(MIDIObjectGetStringProperty(peer->Source(), kMIDIPropertyName, &name), noErr);
  // A count of one means the caller holds the only reference and must release it.
  EXPECT_EQ(CFGetRetainCount(name), 1);
  peer->Remove();
  // The peer is removed and let go before the string is read, so the text cannot depend on it.
  peer.reset();
  char text[32] = {};
  ASSERT_TRUE(CFStringGetCString(name, text, sizeof(text), kCFStringEncodingUTF8));
  EXPECT_STREQ(text, "Port 1");
  CFRelease(name);
}

}  // namespace
}  // namespace tph::test
