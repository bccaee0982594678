// The layer's objects under Core Foundation, the device list and the image device's answers, and
// reference values.
#include <map>

#include "DiscTestSupport.h"

namespace tph::test {
namespace {

class ObjectsTest : public DiscFixture {};

// A missing key reads as false here, so an EXPECT_FALSE through this helper also passes when the
// entry is absent. The dictionary itself must not be null.
bool BoolAt(CFDictionaryRef inDict, CFStringRef inKey) {
  auto value = static_cast<CFBooleanRef>(CFDictionaryGetValue(inDict, inKey));
  return value != nullptr && CFBooleanGetValue(value);
}

TEST_F(ObjectsTest, EveryObjectLivesUnderCoreFoundationAndInArrays) {
  DRDeviceRef device = ImageDevice();
  DRBurnRef burn = DRBurnCreate(device);
  CFMutableDictionaryRef props = TrackProperties({});
  DRTrackRef track = DRTrackCreate(props, &Producer::Callback);
  CFRelease(props);
  DRNotificationCenterRef center = DRNotificationCenterCreate();
  // The pairs hold plain pointers and retain nothing. Their order matters: the track sits at index
  // 2, where the array lookups below expect it.
  const std::vector<std::pair<CFTypeRef, CFTypeID>> objects = {
      {device, DRDeviceGetTypeID()}, {burn, DRBurnGetTypeID()}, {track, DRTrackGetTypeID()},
      {center, DRNotificationCenterGetTypeID()}};
  std::vector<CFTypeID> ids;
  for (const auto& [object, id] : objects) {
    EXPECT_EQ(CFGetTypeID(object), id);
    ids.push_back(id);
    // Compared with its own earlier value rather than with 1, so references held outside the test
    // don't disturb the check.
    const CFIndex before = CFGetRetainCount(object);
    CFRetain(object);
    EXPECT_EQ(CFGetRetainCount(object), before + 1);
    CFRelease(object);
    EXPECT_EQ(CFGetRetainCount(object), before);
  }
  std::sort(ids.begin(), ids.end());
  // std::unique only drops neighbours that are equal, hence the sort. It returns the end only when
  // no ID occurs twice.
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "each class has a type of its own";

  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (const auto& [object, id] : objects) CFArrayAppendValue(array, object);
  // One reference from DRTrackCreate and one taken by the array, whose kCFTypeArrayCallBacks
  // retain each value appended.
  EXPECT_EQ(CFGetRetainCount(track), 2);
  CFRelease(track);
  CFRelease(burn);
  CFRelease(center);
  // The array holds the last references: they stay usable through it and go with it.
  EXPECT_EQ(CFGetTypeID(CFArrayGetValueAtIndex(array, 2)), DRTrackGetTypeID());
  // The count was 2 and the test gave up its own reference, so 1 is left, and releasing the array
  // drops that too.
  EXPECT_EQ(CFGetRetainCount(CFArrayGetValueAtIndex(array, 2)), 1);
  CFRelease(array);
}

TEST_F(ObjectsTest, TheDeviceArrayKeepsEachDriveAndIsASnapshot) {
  auto first = DiscTestDrive::Create({.vendor = "  TEST ", .product = "CDRW"});
  CFArrayRef before = DRCopyDeviceArray();
  auto later = DiscTestDrive::Create({.product = "LATER"});
  CFArrayRef after = DRCopyDeviceArray();
  // Asserted, not just expected, because the lookups below would read past the end of a shorter
  // array. The image device and the first drive make 2, and the later drive makes 3.
  ASSERT_EQ(CFArrayGetCount(before), 2);
  ASSERT_EQ(CFArrayGetCount(after), 3);
  EXPECT_EQ(CFArrayGetValueAtIndex(before, 0), CFArrayGetValueAtIndex(after, 0)) << "the image device, the same object";
  // Pointers are compared, not contents: the array must hand out the very object that the drive
  // reports as its device.
  EXPECT_EQ(CFArrayGetValueAtIndex(before, 1), first->Device());
  EXPECT_EQ(CFArrayGetValueAtIndex(after, 2), later->Device());
  CFRelease(before);
  CFRelease(after);
}

TEST_F(ObjectsTest, TheImageDeviceIsABlankDiscReservedOnceAcquired) {
  DRDeviceRef device = ImageDevice();
  CFDictionaryRef info = DRDeviceCopyInfo(device);
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(info, kDRDeviceVendorNameKey))), "Disc Image");
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(info, kDRDeviceProductNameKey))), "BIN/CUE");
  CFRelease(info);
  EXPECT_TRUE(DRDeviceIsValid(device));

  // The first pass reads the status before any reservation and the second after one. Each pass
  // copies the status again, and only the reserved flag may differ between them.
  for (bool acquired : {false, true}) {
    if (acquired) Reserve(device);
    CFDictionaryRef status = DRDeviceCopyStatus(device);
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(status, kDRDeviceMediaStateKey), kDRDeviceMediaStateMediaPresent));
    // Borrowed from the status dictionary, so it must not be used after the status is released at
    // the end of the pass.
    auto media = static_cast<CFDictionaryRef>(CFDictionaryGetValue(status, kDRDeviceMediaInfoKey));
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE(BoolAt(media, kDRDeviceMediaIsBlankKey));
    EXPECT_EQ(BoolAt(media, kDRDeviceMediaIsReservedKey), acquired);
    float speed = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(status, kDRDeviceMaximumWriteSpeedKey)),
                     kCFNumberFloat32Type, &speed);
    EXPECT_FLOAT_EQ(speed, kDRDeviceBurnSpeedCD1x);
    CFRelease(status);
  }
  DRDeviceReleaseMediaReservation(device);
  // The release of the reservation may still be with the worker when the call returns, so the test
  // waits before it reads the flag again.
  DiscTest::WaitForWorker();
  CFDictionaryRef status = DRDeviceCopyStatus(device);
  EXPECT_FALSE(BoolAt(static_cast<CFDictionaryRef>(CFDictionaryGetValue(status, kDRDeviceMediaInfoKey)),
                      kDRDeviceMediaIsReservedKey));
  CFRelease(status);
}

// Shared by the values of one test, so the order of events across them can be compared as one
// list.
struct RefConLog {
  std::vector<std::string> events;
  DRTrackRef releaseThisTrack = nullptr;  // the release callback drops the track's last reference
};

// What the tests store as a reference value. The callbacks receive nothing but this pointer, so it
// carries the log to write to. It must outlive the object it is set on, since the last release
// still reads it.
struct Value {
  RefConLog* log;
  std::string name;
};

void RetainValue(void* inValue) {
  auto* v = static_cast<Value*>(inValue);
  v->log->events.push_back("retain " + v->name);
}
void ReleaseValue(void* inValue) {
  auto* v = static_cast<Value*>(inValue);
  v->log->events.push_back("release " + v->name);
  if (DRTrackRef track = v->log->releaseThisTrack) {
    // Cleared before the release below, because that may destroy the track, which then releases
    // its current value and enters this callback again. With the field still set, the nested call
    // would release the track a second time.
    v->log->releaseThisTrack = nullptr;
    CFRelease(track);
  }
}

TEST_F(ObjectsTest, AReferenceValueIsReleasedWhenReplacedAndWhenItsObjectGoes) {
  RefConLog log;
  Value a{&log, "a"}, b{&log, "b"};
  const DRRefConCallbacks callbacks{0, &RetainValue, &ReleaseValue};
  // Tracks and burns go through the same DRSetRefCon, so one body checks both. The log is cleared
  // for each pass because the expected list is compared whole.
  for (bool isTrack : {true, false}) {
    log.events.clear();
    CFMutableDictionaryRef props = TrackProperties({});
    // Both branches are cast to CFTypeRef because the conditional operator needs one common type.
    CFTypeRef object = isTrack ? static_cast<CFTypeRef>(DRTrackCreate(props, &Producer::Callback))
                               : static_cast<CFTypeRef>(DRBurnCreate(ImageDevice()));
    CFRelease(props);
    DRSetRefCon(object, &a, &callbacks);
    EXPECT_EQ(DRGetRefCon(object), &a);
    DRSetRefCon(object, &b, &callbacks);
    EXPECT_EQ(DRGetRefCon(object), &b);
    CFRelease(object);
    // Setting a retains it. Setting b retains b before a is released, and the object's end
    // releases b. The new value is retained first, so the order of the middle two entries is part
    // of the check.
    EXPECT_EQ(log.events, (std::vector<std::string>{"retain a", "retain b", "release a", "release b"}));
  }
}

TEST_F(ObjectsTest, AReleaseCallbackMayDropItsOwnTracksLastReference) {
  RefConLog log;
  Value a{&log, "a"}, b{&log, "b"};
  // Without a retain callback only releases are logged, which leaves two events to compare.
  const DRRefConCallbacks callbacks{0, nullptr, &ReleaseValue};
  CFMutableDictionaryRef props = TrackProperties({});
  DRTrackRef track = DRTrackCreate(props, &Producer::Callback);
  CFRelease(props);
  DRSetRefCon(track, &a, &callbacks);
  log.releaseThisTrack = track;  // replacing a releases the track: it goes once the call is done with it
  // Replacing a runs its release callback, which gives up the test's only reference while this
  // call is still working on the track. No CFRelease follows, as that reference is already gone.
  DRSetRefCon(track, &b, &callbacks);
  // The entry for b shows that the track really was destroyed: nothing else would have released
  // its current value.
  EXPECT_EQ(log.events, (std::vector<std::string>{"release a", "release b"}));
}

TEST_F(ObjectsTest, NullAndForeignObjectsAreRefused) {
  CFStringRef notADevice = CFSTR("not a device");
  // A real Core Foundation object of another class, so a null check alone would not turn it away:
  // the layer has to look at the type.
  auto* fake = reinterpret_cast<DRDeviceRef>(const_cast<void*>(static_cast<const void*>(notADevice)));
  for (DRDeviceRef device : {static_cast<DRDeviceRef>(nullptr), fake}) {
    EXPECT_EQ(DRDeviceCopyInfo(device), nullptr);
    EXPECT_EQ(DRDeviceCopyStatus(device), nullptr);
    EXPECT_FALSE(DRDeviceIsValid(device));
    EXPECT_EQ(DRBurnCreate(device), nullptr);
    EXPECT_NE(DRDeviceEjectMedia(device), noErr);
    // These two return nothing to compare. The check is that the calls come back without a crash.
    DRDeviceAcquireMediaReservation(device);
    DRDeviceReleaseMediaReservation(device);
  }
  EXPECT_EQ(DRBurnWriteLayout(nullptr, nullptr), kDRBadLayoutErr);
  DRBurnAbort(nullptr);
  EXPECT_EQ(DRTrackCreate(nullptr, &Producer::Callback), nullptr);
  EXPECT_EQ(DRTrackCreate(reinterpret_cast<CFDictionaryRef>(notADevice), &Producer::Callback), nullptr);
  DRSetRefCon(notADevice, nullptr, nullptr);
  EXPECT_EQ(DRGetRefCon(nullptr), nullptr);
  EXPECT_EQ(DRNotificationCenterCreateRunLoopSource(nullptr), nullptr);
  DRNotificationCenterAddObserver(nullptr, nullptr, &HearStatus, nullptr, nullptr);

  // A burn given properties of the wrong type keeps none; one never started aborts as a no-op.
  DRBurnRef burn = DRBurnCreate(ImageDevice());
  DRBurnSetProperties(burn, reinterpret_cast<CFDictionaryRef>(notADevice));
  EXPECT_EQ(DRBurnGetProperties(burn), nullptr);
  DRBurnAbort(burn);
  EXPECT_EQ(DiscTest::RunningBurns(), 0);
  // An observer whose name is not a string is not added.
  DRNotificationCenterRef center = DRNotificationCenterCreate();
  CFNumberRef number = Int32Number(3);
  // A number stands where the name should be. The drive created next and the removal of its disc
  // would give an observer something to hear, so a pending count of 0 shows that none was added.
  DRNotificationCenterAddObserver(center, nullptr, &HearStatus, reinterpret_cast<CFStringRef>(number), nullptr);
  auto drive = DiscTestDrive::Create();
  drive->SetMedia(DiscMedia::None);
  EXPECT_EQ(DiscTest::PendingNotifications(center), 0u);
  CFRelease(number);
  CFRelease(center);
  CFRelease(burn);
}

}  // namespace
}  // namespace tph::test

namespace tph::test {
namespace {

// One row: three variables to set, then the options expected from them. A null pointer means the
// variable is unset, which differs from set but empty.
struct Environment {
  std::string name;
  const char* disc;
  const char* folder;
  const char* debug;
  bool hardware;
  std::string imageFolder;
  bool debugging;
};

// The environment belongs to the whole process, so each row saves what it overwrites and puts it
// back, or later tests would run with its values.
class LayerOptionsTest : public DiscFixture, public ::testing::WithParamInterface<Environment> {
 protected:
  void TearDown() override {
    // A name with no saved value was not set before the test, so it is removed rather than set to
    // an empty string.
    for (const char* name : {"TESSAPHON_DISC", "TESSAPHON_DISC_IMAGE_DIR", "TESSAPHON_DEBUG"}) {
      if (mSaved.count(name) != 0) {
        ::setenv(name, mSaved[name].c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
    DiscFixture::TearDown();
  }
  // Call it once per name in a test: a second call would save the test's own value as the old one.
  // The old value is copied before setenv, which may change the memory getenv points to.
  void Set(const char* inName, const char* inValue) {
    if (const char* old = std::getenv(inName)) mSaved[inName] = old;
    if (inValue != nullptr) {
      ::setenv(inName, inValue, 1);
    } else {
      ::unsetenv(inName);
    }
  }
  std::map<std::string, std::string> mSaved;
};

using tph::test::operator<<;

TEST_P(LayerOptionsTest, ComeFromTheEnvironment) {
  const Environment& row = GetParam();
  Set("TESSAPHON_DISC", row.disc);
  Set("TESSAPHON_DISC_IMAGE_DIR", row.folder);
  Set("TESSAPHON_DEBUG", row.debug);
  const DiscLayer::Options options = DiscLayer::OptionsFromEnvironment();
  EXPECT_EQ(options.hardware, row.hardware);
  EXPECT_TRUE(options.imageBurner);
  EXPECT_EQ(options.imageFolder.string(), row.imageFolder);
  EXPECT_EQ(options.debug, row.debugging);
}

// "image" turns the hardware off, while unset and "hardware" leave it on. "audio,disc" turns
// debugging on but "discs,audio" does not, so an entry has to match as a whole word. The last
// argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Variables, LayerOptionsTest,
    ::testing::Values(Environment{"Unset", nullptr, nullptr, nullptr, true, "", false},
                      Environment{"Image", "image", "/srv/images", "audio,disc", false, "/srv/images", true},
                      Environment{"Hardware", "hardware", "", "discs,audio", true, "", false}),
    [](const ::testing::TestParamInfo<Environment>& inInfo) { return inInfo.param.name; });

}  // namespace
}  // namespace tph::test
