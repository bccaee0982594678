// The test drive's scripts: media and swaps on eject, a drive held elsewhere, media in transition,
// disappearance, a failure at a sector, and what a burn wrote.
#include "DiscTestSupport.h"

namespace tph::test {
namespace {

using tph::test::operator<<;  // the rows print as their names

class TestDriveTest : public DiscFixture {};

// The two outputs stay as they were when the status has no media info. Callers therefore start
// them at the opposite of what they expect, so a value never written fails the check.
std::string MediaState(DRDeviceRef inDevice, bool* outBlank = nullptr, bool* outReserved = nullptr) {
  CFDictionaryRef status = DRDeviceCopyStatus(inDevice);
  const std::string state = Text(static_cast<CFStringRef>(CFDictionaryGetValue(status, kDRDeviceMediaStateKey)));
  if (auto media = static_cast<CFDictionaryRef>(CFDictionaryGetValue(status, kDRDeviceMediaInfoKey))) {
    if (outBlank != nullptr) *outBlank = CFBooleanGetValue(static_cast<CFBooleanRef>(CFDictionaryGetValue(media, kDRDeviceMediaIsBlankKey)));
    if (outReserved != nullptr) {
      *outReserved = CFBooleanGetValue(static_cast<CFBooleanRef>(CFDictionaryGetValue(media, kDRDeviceMediaIsReservedKey)));
    }
  }
  CFRelease(status);
  return state;
}

TEST_F(TestDriveTest, AnEjectSwapsTheDiscAsScripted) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::NonBlank});
  drive->OnEject([&] { drive->InsertMedia(DiscMedia::Blank); });
  Center center;
  int statusChanges = 0;
  // The counter's address is passed as the observer and comes back as the callback's second
  // argument. The lambda captures nothing, which lets it convert to a plain function pointer.
  DRNotificationCenterAddObserver(center.Get(), &statusChanges,
                                  [](DRNotificationCenterRef, void* n, CFStringRef, DRTypeRef, CFDictionaryRef) {
                                    ++*static_cast<int*>(n);
                                  },
                                  kDRDeviceStatusChangedNotification, drive->Device());
  bool blank = true;
  EXPECT_EQ(MediaState(drive->Device(), &blank), "DRDeviceMediaStateMediaPresent");
  EXPECT_FALSE(blank);
  EXPECT_EQ(DRDeviceEjectMedia(drive->Device()), noErr);
  // The eject is carried out by the worker, so the count and the new disc are read only after it
  // is done.
  DiscTest::WaitForWorker();
  EXPECT_EQ(drive->EjectCount(), 1);
  EXPECT_EQ(MediaState(drive->Device(), &blank), "DRDeviceMediaStateMediaPresent");
  EXPECT_TRUE(blank);
  // A single pass that doesn't wait, to let notifications already queued reach the callback. The
  // check below leaves open how many there are.
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  EXPECT_GE(statusChanges, 1);
}

TEST_F(TestDriveTest, ADriveHeldElsewhereIsBlankButNeverReserved) {
  auto drive = DiscTestDrive::Create();
  drive->SetBusyElsewhere(true);
  DRDeviceAcquireMediaReservation(drive->Device());
  DiscTest::WaitForWorker();
  // Both start at the wrong answer, so the checks prove that the status supplied them.
  bool blank = false, reserved = true;
  EXPECT_EQ(MediaState(drive->Device(), &blank, &reserved), "DRDeviceMediaStateMediaPresent");
  EXPECT_TRUE(blank);
  EXPECT_FALSE(reserved);
}

TEST_F(TestDriveTest, AReservationIsInTransitionUntilTheWorkerHasIt) {
  auto drive = DiscTestDrive::Create();
  // The worker is held inside an eject handler while the reservation waits behind it.
  std::mutex mutex;
  std::condition_variable changed;
  bool inHandler = false, letGo = false;
  // The handler keeps the worker busy until letGo is set. It refers to locals declared after the
  // drive, so it must have returned before the test does.
  drive->OnEject([&] {
    std::unique_lock lock(mutex);
    inHandler = true;
    changed.notify_all();
    changed.wait(lock, [&] { return letGo; });
    drive->InsertMedia(DiscMedia::Blank);
  });
  DRDeviceEjectMedia(drive->Device());
  {
    std::unique_lock lock(mutex);
    // Without this wait the reservation could be asked for before the worker is inside the
    // handler, and the state read below would depend on timing.
    changed.wait(lock, [&] { return inHandler; });
  }
  DRDeviceAcquireMediaReservation(drive->Device());
  EXPECT_EQ(MediaState(drive->Device()), "DRDeviceMediaStateInTransition");
  {
    std::lock_guard lock(mutex);
    // This has to come before WaitForWorker. Otherwise the test would wait for the worker and the
    // worker for the test, forever.
    letGo = true;
  }
  changed.notify_all();
  DiscTest::WaitForWorker();
  bool blank = false, reserved = false;
  EXPECT_EQ(MediaState(drive->Device(), &blank, &reserved), "DRDeviceMediaStateMediaPresent");
  EXPECT_TRUE(blank);
  EXPECT_TRUE(reserved);
}

TEST_F(TestDriveTest, MediaInTransitionAndNoMediaHaveNoMediaInfo) {
  auto drive = DiscTestDrive::Create({.media = DiscMedia::InTransition});
  bool blank = true;
  EXPECT_EQ(MediaState(drive->Device(), &blank), "DRDeviceMediaStateInTransition");
  drive->SetMedia(DiscMedia::None);
  EXPECT_EQ(MediaState(drive->Device()), "DRDeviceMediaStateNone");
  CFDictionaryRef status = DRDeviceCopyStatus(drive->Device());
  // The key is absent, so callers must check for null before they look for the blank or reserved
  // flags.
  EXPECT_EQ(CFDictionaryGetValue(status, kDRDeviceMediaInfoKey), nullptr);
  CFRelease(status);
}

// One way for a burn to fail. The text is what the burn must report, and in the FailAtSector row
// also what the drive is told to fail with. An empty midway does nothing.
struct Ending {
  std::string name;
  std::function<void(DiscTestDrive&)> midway;  // while the burn waits at sector 200
  std::string text;
};

class DriveEndingTest : public DiscFixture, public ::testing::WithParamInterface<Ending> {};

TEST_P(DriveEndingTest, FailsTheBurnWithTheDrivesText) {
  // With the manual pace the test moves the burn on itself, so midway runs at a known point.
  auto drive = DiscTestDrive::Create({.pace = DiscPace::Manual});
  Reserve(drive->Device());
  // The choice hangs on the row's name, so renaming the row changes the test. For the other row
  // the sector is never reached, and the failure must come from midway alone.
  drive->FailAtSector(GetParam().name == "FailAtSector" ? 230 : UINT64_MAX, GetParam().text);
  Producer producer;
  Layout layout(producer, {{.length = 300}});
  Center center;
  BurnLog log;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log);
  drive->AdvanceSectors(200);
  if (GetParam().midway) GetParam().midway(*drive);
  // Far more than the 100 sectors left, so the burn gets to its end or its failure. With a failure
  // at 230, sectors 0 to 229 are written, which makes the 230 expected below.
  drive->AdvanceSectors(1000);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateFailed");
  EXPECT_EQ(log.Last().errorText, GetParam().text);
  // A failed burn must still send the producer its closing message, and only once.
  EXPECT_EQ(producer.Count(kDRTrackMessagePostBurn), 1u);
  if (GetParam().name == "FailAtSector") {
    EXPECT_EQ(drive->SectorsWritten(), 230u);
  }
  CFRelease(burn);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DriveEndingTest,
    ::testing::Values(Ending{"FailAtSector", nullptr, "Power calibration area error"},
                      Ending{"Disappear", [](DiscTestDrive& d) { d.Disappear(); }, "The drive was disconnected."}),
    [](const ::testing::TestParamInfo<Ending>& inInfo) { return inInfo.param.name; });

TEST_F(TestDriveTest, WrittenKeepsTheTableOfContents) {
  auto drive = DiscTestDrive::Create({.maxSpeedX = 24});
  Reserve(drive->Device());
  Producer producer;
  // The tracks ask for 8x and 4x, and one speed serves the whole disc, so 4x is expected. The
  // other settings differ between the tracks, so a mix-up would show.
  Layout layout(producer, {{.length = 10, .pregap = 200, .isrc = "USABC9912345", .preEmphasis = true, .maxSpeed = 8 * kDRDeviceBurnSpeedCD1x},
                           {.length = 20, .pregap = 0, .copyPermitted = true, .maxSpeed = 4 * kDRDeviceBurnSpeedCD1x}});
  const std::string mcn = "0012345678905";
  CFDataRef mcnData = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(mcn.data()), 13);
  const void* keys[] = {kDRMediaCatalogNumberKey};
  const void* values[] = {mcnData};
  CFDictionaryRef props = CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  // The dictionary's value callbacks retained the data, so the test can drop its own reference.
  CFRelease(mcnData);
  Center center;
  BurnLog log;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log, nullptr, props);
  // Released while the burn may still be running, so the burn can't rely on the test's reference
  // to its properties.
  CFRelease(props);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateDone");
  const DiscWrittenImage w = drive->Written();
  EXPECT_EQ(w.mcn, mcn);
  EXPECT_FLOAT_EQ(w.speedKBs, 4 * kDRDeviceBurnSpeedCD1x) << "the slowest track's";
  ASSERT_EQ(w.tracks.size(), 2u);
  EXPECT_EQ(w.tracks[0].pregapBlocks, 200u);
  EXPECT_EQ(w.tracks[0].isrc, "USABC9912345");
  EXPECT_TRUE(w.tracks[0].preEmphasis);
  EXPECT_FALSE(w.tracks[0].copyPermitted);
  EXPECT_EQ(w.tracks[1].pregapBlocks, 0u);
  // The first track's 10 sectors come before it. The 200 blocks of pregap are counted neither here
  // nor in the data, which holds 10 + 20 = 30 sectors.
  EXPECT_EQ(w.tracks[1].startSector, 10u);
  EXPECT_TRUE(w.tracks[1].copyPermitted);
  EXPECT_EQ(w.data.size(), 30u * kSector);
  bool blank = true;
  // Only the flag is wanted, so the state that is returned is ignored. It starts as true, and the
  // status has to turn it false.
  MediaState(drive->Device(), &blank);
  EXPECT_FALSE(blank) << "a burnt disc";
  CFRelease(burn);
}

}  // namespace
}  // namespace tph::test
