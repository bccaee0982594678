// What DRBurnWriteLayout refuses, and that nothing starts after a refusal.
#include "DiscTestSupport.h"

namespace tph::test {
namespace {

using tph::test::operator<<;  // the rows print as their names

// Hands DRBurnWriteLayout something it must turn down and checks the code it returns, then that no
// burn runs, no status is heard, the producer is not called and nothing is written. One table
// spoils a valid one-track layout, its track properties or the burn's properties, on the reserved
// image device. The other keeps the layout valid and varies the reservation and the media of a
// test drive. In both, the run loop is turned briefly before the silence is judged, since a
// notification would arrive there.
struct Refusal {
  std::string name;
  // Changes the first track's properties, the burn's, or the layout itself.
  std::function<void(CFMutableDictionaryRef track)> editTrack = nullptr;
  // Returns a dictionary the test releases once it is set on the burn.
  std::function<CFDictionaryRef()> burnProperties = nullptr;
  // Gets the valid one-track array and returns what is passed in its place, as a reference the
  // test releases, or null for no layout at all.
  std::function<CFTypeRef(CFArrayRef tracks)> layout = nullptr;
  // The table's rows all keep this default.
  OSStatus expected = kDRBadLayoutErr;
};

// Replaces or adds one number; the dictionary retains it, so the local reference is released.
// LongerThanADisc, for example, sets a length of 100 * 60 * 75 = 450,000 blocks, which is 100
// minutes at 75 blocks a second.
void SetNumber(CFMutableDictionaryRef ioDict, CFStringRef inKey, SInt32 inValue) {
  CFNumberRef n = Int32Number(inValue);
  CFDictionarySetValue(ioDict, inKey, n);
  CFRelease(n);
}

// Burn properties holding the digits as raw bytes in a CFData, the form the image burner's test
// uses for a catalogue number that is accepted. The caller releases the dictionary.
CFDictionaryRef Catalogue(const std::string& inDigits) {
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(inDigits.data()), static_cast<CFIndex>(inDigits.size()));
  const void* keys[] = {kDRMediaCatalogNumberKey};
  const void* values[] = {data};
  CFDictionaryRef dict = CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                            &kCFTypeDictionaryValueCallBacks);
  CFRelease(data);
  return dict;
}

class LayoutRefusalTest : public DiscFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LayoutRefusalTest, IsRefusedAndNothingStarts) {
  const Refusal& row = GetParam();
  DRDeviceRef device = ImageDevice();
  // The device is reserved as for a real burn, so a refusal comes from the row's change and not
  // from the device.
  Reserve(device);
  Producer producer;
  // Valid as it stands; a row changes one thing in it, before the track is created from it.
  CFMutableDictionaryRef props = TrackProperties({.length = 10});
  if (row.editTrack) row.editTrack(props);
  DRTrackRef track = DRTrackCreate(props, &Producer::Callback);
  CFRelease(props);
  TrackRef ref{1, &producer};
  // The reference value lives on the stack, so no release callback is given; Layout passes one
  // because it allocates its values.
  DRSetRefCon(track, &ref, nullptr);
  CFMutableArrayRef tracks = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(tracks, track);
  // Either way the test now holds a reference of its own to the layout, released at the end apart
  // from the one to the array.
  CFTypeRef layout = row.layout ? row.layout(tracks) : CFRetain(tracks);

  Center center;
  BurnLog log;
  DRBurnRef burn = DRBurnCreate(device);
  // Registered before the layout is written, so that a status sent during the call would be heard
  // too.
  DRNotificationCenterAddObserver(center.Get(), &log, &HearStatus, nullptr, nullptr);
  if (row.burnProperties) {
    CFDictionaryRef burnProps = row.burnProperties();
    DRBurnSetProperties(burn, burnProps);
    CFRelease(burnProps);
  }
  EXPECT_EQ(DRBurnWriteLayout(burn, layout), row.expected);
  EXPECT_EQ(DiscTest::RunningBurns(), 0);
  // Without this turn of the run loop the log would be empty whether or not a notification was
  // waiting.
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.05, false);
  EXPECT_TRUE(log.statuses.empty());
  // The callback counts any message, so this also rules out one sent before production starts.
  EXPECT_EQ(producer.calls.load(), 0);
  EXPECT_TRUE(Files().empty());
  // NoLayout leaves this null, and CFRelease must not be given null.
  if (layout != nullptr) CFRelease(layout);
  CFRelease(tracks);
  CFRelease(track);
  CFRelease(burn);
}

CFStringRef Str(const char* inText) { return CFStringCreateWithCString(nullptr, inText, kCFStringEncodingUTF8); }

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutRefusalTest,
    ::testing::Values(
        Refusal{"BlockSize2048", [](CFMutableDictionaryRef d) { SetNumber(d, kDRBlockSizeKey, 2048); }},
        Refusal{"NoBlockSize", [](CFMutableDictionaryRef d) { CFDictionaryRemoveValue(d, kDRBlockSizeKey); }},
        Refusal{"TrackMode1", [](CFMutableDictionaryRef d) { SetNumber(d, kDRTrackModeKey, 1); }},
        Refusal{"BlockType1", [](CFMutableDictionaryRef d) { SetNumber(d, kDRBlockTypeKey, 1); }},
        Refusal{"DataForm2", [](CFMutableDictionaryRef d) { SetNumber(d, kDRDataFormKey, 2); }},
        Refusal{"SessionFormat1", [](CFMutableDictionaryRef d) { SetNumber(d, kDRSessionFormatKey, 1); }},
        Refusal{"LengthZero", [](CFMutableDictionaryRef d) { SetNumber(d, kDRTrackLengthKey, 0); }},
        Refusal{"LengthNegative", [](CFMutableDictionaryRef d) { SetNumber(d, kDRTrackLengthKey, -5); }},
        Refusal{"LengthAString", [](CFMutableDictionaryRef d) { CFDictionarySetValue(d, kDRTrackLengthKey, CFSTR("10")); }},
        Refusal{"PregapNegative", [](CFMutableDictionaryRef d) { SetNumber(d, kDRPreGapLengthKey, -1); }},
        Refusal{"PreEmphasisANumber", [](CFMutableDictionaryRef d) { SetNumber(d, kDRAudioPreEmphasisKey, 1); }},
        Refusal{"IsrcTooShort",
                [](CFMutableDictionaryRef d) {
                  // Eleven characters, one short of an ISRC; the type is right.
                  CFDataRef isrc = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("USABC991234"), 11);
                  CFDictionarySetValue(d, kDRTrackISRCKey, isrc);
                  CFRelease(isrc);
                }},
        Refusal{"IsrcAString", [](CFMutableDictionaryRef d) { CFDictionarySetValue(d, kDRTrackISRCKey, CFSTR("USABC9912345")); }},
        Refusal{"IsrcWithALineBreak",
                [](CFMutableDictionaryRef d) {
                  // Twelve bytes with the line break counted, so the length is right and the
                  // character alone is at fault. The code ends up on a line of the CUE sheet,
                  // which a break would split.
                  CFDataRef isrc = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("USABC99\n2345"), 12);
                  CFDictionarySetValue(d, kDRTrackISRCKey, isrc);
                  CFRelease(isrc);
                }},
        Refusal{"LongerThanADisc", [](CFMutableDictionaryRef d) { SetNumber(d, kDRTrackLengthKey, 100 * 60 * 75); }},
        Refusal{"CatalogueOf12Digits", nullptr, [] { return Catalogue("012345678905"); }},
        Refusal{"CatalogueWithALetter", nullptr, [] { return Catalogue("001234567890A"); }},
        Refusal{"CatalogueAString", nullptr,
                [] {
                  // Thirteen digits, as a catalogue number needs, but in a CFString where a CFData
                  // is expected. Constant strings need no release.
                  const void* keys[] = {kDRMediaCatalogNumberKey};
                  const void* values[] = {CFSTR("0012345678905")};
                  return CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                            &kCFTypeDictionaryValueCallBacks);
                }},
        Refusal{"EmptyArray", nullptr, nullptr, [](CFArrayRef) -> CFTypeRef { return CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks); }},
        Refusal{"NoLayout", nullptr, nullptr, [](CFArrayRef) -> CFTypeRef { return nullptr; }},
        Refusal{"AString", nullptr, nullptr, [](CFArrayRef) -> CFTypeRef { return Str("track"); }},
        Refusal{"AnArrayHoldingAString", nullptr, nullptr,
                [](CFArrayRef tracks) -> CFTypeRef {
                  // The first entry stays a valid track, so a check of the first entry alone would
                  // let this pass.
                  CFMutableArrayRef a = CFArrayCreateMutableCopy(nullptr, 0, tracks);
                  CFArrayAppendValue(a, CFSTR("track"));
                  return a;
                }},
        Refusal{"ANestedArray", nullptr, nullptr,
                [](CFArrayRef tracks) -> CFTypeRef {
                  // The outer array retains the inner one, which the test still owns and releases.
                  const void* inner[] = {tracks};
                  return CFArrayCreate(nullptr, inner, 1, &kCFTypeArrayCallBacks);
                }},
        Refusal{"OneHundredTracks", nullptr, nullptr,
                [](CFArrayRef tracks) -> CFTypeRef {
                  CFMutableArrayRef a = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
                  // The same 10-block track a hundred times is 1000 blocks, far below a disc's
                  // length, but one more than the 99 tracks a CD can hold.
                  for (int i = 0; i < 100; ++i) CFArrayAppendValue(a, CFArrayGetValueAtIndex(tracks, 0));
                  return a;
                }}),
    [](const ::testing::TestParamInfo<Refusal>& inInfo) { return inInfo.param.name; });

// The device's side: reservation and media, on a test drive.
struct DeviceRefusal {
  std::string name;
  DiscMedia media;
  // When false, the drive is left unreserved although a blank disc is in it.
  bool reserve;
  // Marks the drive as held by another program; reserving it is still tried, and the burn gets the
  // same code as without a reservation.
  bool busyElsewhere;
  OSStatus expected;
};

class DeviceRefusalTest : public DiscFixture, public ::testing::WithParamInterface<DeviceRefusal> {};

TEST_P(DeviceRefusalTest, IsRefusedAndNothingStarts) {
  const DeviceRefusal& row = GetParam();
  // A test drive, because its media can be chosen by the row.
  auto drive = DiscTestDrive::Create({.media = row.media});
  // Set before the reservation, so that the reservation already meets a drive in use elsewhere.
  drive->SetBusyElsewhere(row.busyElsewhere);
  // Reserve waits for the worker, so the request is dealt with before the burn starts and the
  // media rows are not refused for want of access.
  if (row.reserve) Reserve(drive->Device());
  Producer producer;
  Layout layout(producer, {{.length = 10}});
  Center center;
  BurnLog log;
  // No row expects noErr, so a status left unset cannot pass.
  OSStatus status = noErr;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log, &status);
  EXPECT_EQ(status, row.expected);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.05, false);
  EXPECT_TRUE(log.statuses.empty());
  EXPECT_EQ(producer.calls.load(), 0);
  // Counted by the drive itself, so a write would show even if no status was sent.
  EXPECT_EQ(drive->SectorsWritten(), 0u);
  CFRelease(burn);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceRefusalTest,
    ::testing::Values(DeviceRefusal{"NotReserved", DiscMedia::Blank, false, false, kDRDeviceAccessErr},
                      DeviceRefusal{"HeldByAnotherProgram", DiscMedia::Blank, true, true, kDRDeviceAccessErr},
                      DeviceRefusal{"NoMedia", DiscMedia::None, true, false, kDRMediaNotPresentErr},
                      DeviceRefusal{"MediaInTransition", DiscMedia::InTransition, true, false, kDRMediaNotPresentErr},
                      DeviceRefusal{"MediaNotBlank", DiscMedia::NonBlank, true, false, kDRMediaNotBlankErr}),
    [](const ::testing::TestParamInfo<DeviceRefusal>& inInfo) { return inInfo.param.name; });

}  // namespace
}  // namespace tph::test
