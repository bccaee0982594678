// Notification centres: delivery on the main run loop only, observers' filters, coalescing and the bound
// on what a centre holds, and what releasing a centre drops.
#include "DiscTestSupport.h"

namespace tph::test {
namespace {

// Drives and burns post notices to a centre, which holds them until a zero-length pass of the main
// run loop delivers them. Each test thus decides when delivery happens and can look at what is
// pending before it. The observers are plain structs passed by pointer to C callbacks, which
// record what they hear, so they must outlive any delivery.
class NotificationsTest : public DiscFixture {};

struct Heard {
  std::string name;
  DRTypeRef object;
  bool onMain;
};

struct Ear {
  std::vector<Heard> heard;
  // Taken when the Ear is constructed, so an Ear must be made on the main thread for onMain to
  // mean anything.
  std::thread::id main = std::this_thread::get_id();
  // Names are compared as text and objects by pointer; a null object counts notices about any
  // object.
  size_t Count(CFStringRef inName, DRTypeRef inObject = nullptr) const {
    return static_cast<size_t>(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) {
      return h.name == Text(inName) && (inObject == nullptr || h.object == inObject);
    }));
  }
};

void Hear(DRNotificationCenterRef, void* inEar, CFStringRef inName, DRTypeRef inObject, CFDictionaryRef) {
  auto& ear = *static_cast<Ear*>(inEar);
  // The object is stored as a bare pointer without a retain, good for comparing only.
  ear.heard.push_back({Text(inName), inObject, std::this_thread::get_id() == ear.main});
}

TEST_F(NotificationsTest, ObserversHearOnlyWhenTheMainRunLoopRunsAndByTheirFilters) {
  auto one = DiscTestDrive::Create();
  auto two = DiscTestDrive::Create();
  Center center;
  Ear all, oneStatus, gone;
  DRNotificationCenterAddObserver(center.Get(), &all, &Hear, nullptr, nullptr);
  DRNotificationCenterAddObserver(center.Get(), &oneStatus, &Hear, kDRDeviceStatusChangedNotification, one->Device());
  DRNotificationCenterAddObserver(center.Get(), &gone, &Hear, kDRDeviceDisappearedNotification, nullptr);

  std::thread elsewhere([&] {
    one->SetMedia(DiscMedia::NonBlank);
    two->SetMedia(DiscMedia::None);
    two->Disappear();
  });
  // All three changes are finished before the check, so the empty list shows that delivery waits
  // for the run loop and not that the thread was slow.
  elsewhere.join();
  EXPECT_TRUE(all.heard.empty()) << "nothing arrives before the run loop runs";
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  // One status change for the first drive, plus a status change and a disappearance for the
  // second: different kinds of notice about one object are not merged.
  ASSERT_EQ(all.heard.size(), 3u);
  EXPECT_TRUE(std::all_of(all.heard.begin(), all.heard.end(), [](const Heard& h) { return h.onMain; }));
  EXPECT_EQ(oneStatus.heard.size(), 1u);
  EXPECT_EQ(oneStatus.Count(kDRDeviceStatusChangedNotification, one->Device()), 1u);
  ASSERT_EQ(gone.heard.size(), 1u);
  EXPECT_EQ(gone.heard[0].object, static_cast<DRTypeRef>(two->Device()));
  EXPECT_FALSE(DRDeviceIsValid(two->Device()));
}

TEST_F(NotificationsTest, UpdatesOfOneObjectCoalesceButDisappearancesAreNeverDropped) {
  Center center;
  Ear ear;
  DRNotificationCenterAddObserver(center.Get(), &ear, &Hear, nullptr, nullptr);
  std::vector<std::shared_ptr<DiscTestDrive>> drives;
  for (int i = 0; i < 100; ++i) drives.push_back(DiscTestDrive::Create());
  // The media alternates, so each of the 50 calls is a real change, and still one notice is
  // pending.
  for (int i = 0; i < 50; ++i) drives[0]->SetMedia(i % 2 == 0 ? DiscMedia::Blank : DiscMedia::NonBlank);
  EXPECT_EQ(DiscTest::PendingNotifications(center.Get()), 1u) << "one device's changes coalesce";
  for (auto& d : drives) d->SetMedia(DiscMedia::None);
  // 100 drives have changed, but a centre holds at most 64 updates, so the rest are not kept.
  EXPECT_EQ(DiscTest::PendingNotifications(center.Get()), size_t{64});
  for (auto& d : drives) d->Disappear();
  // Disappearances are exempt from that bound: all 100 stay, beyond 64, and the updates make way
  // for them.
  EXPECT_EQ(DiscTest::PendingNotifications(center.Get()), 100u) << "every disappearance kept, updates dropped";
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  EXPECT_EQ(ear.Count(kDRDeviceDisappearedNotification), 100u);
  EXPECT_EQ(ear.Count(kDRDeviceStatusChangedNotification), 0u);
}

TEST_F(NotificationsTest, ABurnsProgressCoalescesWithinAStateAndTrack) {
  auto drive = DiscTestDrive::Create();
  DRDeviceAcquireMediaReservation(drive->Device());
  DiscTest::WaitForWorker();
  Producer producer;
  producer.sleepInCall = std::chrono::milliseconds(8);  // about a second: several progress updates
  Layout layout(producer, {{.length = 3000}, {.length = 10}});
  Center center;
  BurnLog log;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log);
  // The main run loop does not run until the burn is over: everything it posted waits in the centre.
  while (DiscTest::RunningBurns() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // One pass delivers everything left after merging, in the order the states came.
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  std::vector<std::string> heard;
  for (const auto& s : log.statuses) heard.push_back(s.state + " " + std::to_string(s.track));
  // Progress merges only within the same state and track, so the two TrackWrite entries stay apart
  // however many updates each track posted.
  EXPECT_EQ(heard, (std::vector<std::string>{"DRStatusStatePreparing 0", "DRStatusStateTrackWrite 1",
                                             "DRStatusStateTrackWrite 2", "DRStatusStateSessionClose 2",
                                             "DRStatusStateDone 2"}));
  EXPECT_GT(log.statuses[1].fraction, 0.0f) << "track 1's later progress replaced its start";
  CFRelease(burn);
}

TEST_F(NotificationsTest, ReleasingACentreDropsWhatIsPending) {
  auto drive = DiscTestDrive::Create();
  // The baseline for the device's references, taken before the centre exists, so any hold left
  // behind shows as a difference.
  const CFIndex references = CFGetRetainCount(drive->Device());
  Ear ear;
  {
    Center center;
    DRNotificationCenterAddObserver(center.Get(), &ear, &Hear, nullptr, nullptr);
    drive->SetMedia(DiscMedia::NonBlank);
    // The pending notice retains its device, which keeps the object valid until delivery.
    EXPECT_GT(CFGetRetainCount(drive->Device()), references);
    // Released before the run loop gets a turn, so the pass below has nothing to deliver.
    center.Release();
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  }
  EXPECT_TRUE(ear.heard.empty());
  EXPECT_EQ(CFGetRetainCount(drive->Device()), references) << "the pending notice and the observer let go";
}

TEST_F(NotificationsTest, ACentreWithoutASourceHoldsUntilOneIsAdded) {
  auto drive = DiscTestDrive::Create();
  // Made directly, so that no run loop source exists yet.
  DRNotificationCenterRef center = DRNotificationCenterCreate();
  Ear ear;
  DRNotificationCenterAddObserver(center, &ear, &Hear, nullptr, drive->Device());
  drive->Disappear();
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  EXPECT_TRUE(ear.heard.empty());
  CFRunLoopSourceRef source = DRNotificationCenterCreateRunLoopSource(center);
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopCommonModes);
  // The disappearance was posted before there was a source, so adding one must also make the
  // waiting notice deliverable.
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  EXPECT_EQ(ear.Count(kDRDeviceDisappearedNotification), 1u);
  // The source goes with the centre: a later signal finds it invalid.
  CFRelease(center);
  // The test still owns its reference to the source, so asking after the centre is gone is
  // allowed; the release follows.
  EXPECT_FALSE(CFRunLoopSourceIsValid(source));
  CFRelease(source);
}

// An observer that removes itself and releases its centre in the middle of a delivery.
struct SelfRemover {
  DRNotificationCenterRef center;
  int heard = 0;
};
// Removes the observer while the centre is certainly alive, then gives up the test's reference.
// Clearing the pointer keeps a second call from releasing it twice.
void RemoveSelf(DRNotificationCenterRef inCenter, void* inObserver, CFStringRef, DRTypeRef, CFDictionaryRef) {
  auto& self = *static_cast<SelfRemover*>(inObserver);
  ++self.heard;
  DRNotificationCenterRemoveObserver(inCenter, inObserver, nullptr, nullptr);
  if (self.center != nullptr) {
    CFRelease(self.center);
    self.center = nullptr;
  }
}

TEST_F(NotificationsTest, AnObserverMayRemoveItselfAndReleaseItsCentreWhileHearing) {
  auto drive = DiscTestDrive::Create();
  // The remover holds the only reference the test has to the centre, so the callback's release
  // drops it in the middle of delivery.
  SelfRemover remover{DRNotificationCenterCreate()};
  CFRunLoopSourceRef source = DRNotificationCenterCreateRunLoopSource(remover.center);
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopCommonModes);
  DRNotificationCenterAddObserver(remover.center, &remover, &RemoveSelf, nullptr, nullptr);
  drive->SetMedia(DiscMedia::NonBlank);
  drive->Disappear();
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  // Two notices were waiting, a status change and a disappearance. The observer removed itself
  // during the first, so the second must not reach it.
  EXPECT_EQ(remover.heard, 1);
  EXPECT_EQ(remover.center, nullptr);
  CFRelease(source);
}

}  // namespace
}  // namespace tph::test
