// The system drives' backend: on a scripted stand-in for libburn's calls (scan, grab, media, polls,
// ejection, burns and their failures), and on libburn itself through its "stdio:" pseudo-drive.
#include <gtest/gtest.h>

#include "DiscTestSupport.h"
#include "ScriptedLibburn.h"

namespace tph::test {
namespace {

// Each fixture test scripts drives in ScriptedLibburn, works the layer through its public DR
// calls, then reads back what the script recorded: grabs, releases, the plan and the bytes
// written. SetUp installs the script and turns the hardware on before a test adds its drives, so
// the scan must wait for the first device call. Reservations, releases and ejects are carried out
// by a worker and notices arrive through the run loop, so a test waits for the first or runs the
// second before it checks. The last test has no fixture and calls libburn directly.
constexpr const char* kDrive = "/dev/sr0";

class LibburnBackendTest : public DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    mScript = std::make_shared<ScriptedLibburn>();
    // The script goes in before Configure, so the layer never meets the machine's own drives. The
    // test keeps its share of the script to change drives and read records later.
    lb::SetCallsForTests(mScript);
    DiscLayer::Options options;
    options.hardware = true;
    options.imageFolder = mFolder;
    DiscLayer::Configure(options);
  }
  // JoinWriter waits for a scripted burn still writing when the test's body ends; the abort test
  // leaves its writer to this call. It names kDrive, which every fixture test adds.
  void TearDown() override {
    DiscFixture::TearDown();
    mScript->JoinWriter(kDrive);
  }

  // The first device offered (the first system drive).
  static DRDeviceRef FirstDevice() {
    CFArrayRef devices = DRCopyDeviceArray();
    auto device = static_cast<DRDeviceRef>(const_cast<void*>(CFArrayGetValueAtIndex(devices, 0)));
    // The device is returned borrowed: its array is released here, so callers must not release it,
    // and it lives on only through the layer's own hold.
    CFRelease(devices);
    return device;
  }

  struct MediaView {
    std::string state;
    bool hasInfo = false, blank = false, reserved = false;
    float speed = 0;
  };
  // Flattens a device's status into plain values. Without a media info dictionary, hasInfo, blank
  // and reserved stay false, so a false blank means something only when hasInfo is true.
  static MediaView Media(DRDeviceRef inDevice) {
    CFDictionaryRef status = DRDeviceCopyStatus(inDevice);
    MediaView view;
    view.state = Text(static_cast<CFStringRef>(CFDictionaryGetValue(status, kDRDeviceMediaStateKey)));
    if (auto info = static_cast<CFDictionaryRef>(CFDictionaryGetValue(status, kDRDeviceMediaInfoKey))) {
      view.hasInfo = true;
      // CFBoolean values are shared constants, so comparing pointers is enough, and a missing key
      // gives null and reads as false.
      view.blank = CFDictionaryGetValue(info, kDRDeviceMediaIsBlankKey) == kCFBooleanTrue;
      view.reserved = CFDictionaryGetValue(info, kDRDeviceMediaIsReservedKey) == kCFBooleanTrue;
    }
    // Read whether or not media is present, so every status must carry a maximum speed.
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(status, kDRDeviceMaximumWriteSpeedKey)),
                     kCFNumberFloat32Type, &view.speed);
    CFRelease(status);
    return view;
  }

  std::shared_ptr<ScriptedLibburn> mScript;
};

struct DeviceLog {
  std::vector<std::string> names;
};
// The observer pointer is the DeviceLog, which must outlive any delivery. Only names are kept, in
// the order they arrive.
void HearDevice(DRNotificationCenterRef, void* inLog, CFStringRef inName, DRTypeRef, CFDictionaryRef) {
  static_cast<DeviceLog*>(inLog)->names.push_back(Text(inName));
}

TEST_F(LibburnBackendTest, TheScannedDrivesComeFirstThenTheImageBurner) {
  mScript->Add(kDrive).vendor = "PLEXTOR";
  mScript->Add("/dev/sr1").product = "DVDR PX-716A";
  CFArrayRef devices = DRCopyDeviceArray();
  ASSERT_EQ(CFArrayGetCount(devices), 3);
  // Each drive sets one name only; the other half of its row is the script's default, which shows
  // that neither drive's text leaks into the other's.
  const char* want[][2] = {{"PLEXTOR", "CD-RW 24x"}, {"VENDOR", "DVDR PX-716A"}, {"Disc Image", "BIN/CUE"}};
  for (CFIndex i = 0; i < 3; ++i) {
    CFDictionaryRef info = DRDeviceCopyInfo(static_cast<DRDeviceRef>(const_cast<void*>(CFArrayGetValueAtIndex(devices, i))));
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(info, kDRDeviceVendorNameKey))), want[i][0]);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(info, kDRDeviceProductNameKey))), want[i][1]);
    CFRelease(info);
  }
  CFArrayRef again = DRCopyDeviceArray();
  // Pointer identity matters because observers filter by device object and tests keep one
  // DRDeviceRef across later calls.
  EXPECT_EQ(CFArrayGetValueAtIndex(again, 0), CFArrayGetValueAtIndex(devices, 0)) << "the same object per drive";
  CFRelease(again);
  CFRelease(devices);
  EXPECT_EQ(mScript->Scans(), 1) << "one scan, at the layer's start";
  EXPECT_TRUE(mScript->With(kDrive, [](auto& d) { return d.grabLoads.empty(); })) << "a scan grabs nothing";
}

TEST_F(LibburnBackendTest, WithoutHardwareNoScanIsMade) {
  mScript->Add(kDrive);
  DiscLayer::Options options;
  options.hardware = false;
  options.imageFolder = mFolder;
  // This replaces the fixture's hardware configuration before any device call, so the zero scans
  // below also show that configuring alone does not scan.
  DiscLayer::Configure(options);
  CFArrayRef devices = DRCopyDeviceArray();
  EXPECT_EQ(CFArrayGetCount(devices), 1);
  CFRelease(devices);
  EXPECT_EQ(mScript->Scans(), 0);
}

TEST_F(LibburnBackendTest, AReservationGrabsTheDriveAndReadsItsMedia) {
  struct Row {
    const char* name;
    lb::MediaStatus media;
    const char* state;
    // blank is compared only in rows with hasInfo; in the empty and unready rows it is a filler.
    bool hasInfo, blank;
  } rows[] = {
      {"blank", lb::MediaStatus::Blank, "DRDeviceMediaStateMediaPresent", true, true},
      {"appendable", lb::MediaStatus::Appendable, "DRDeviceMediaStateMediaPresent", true, false},
      {"full", lb::MediaStatus::Full, "DRDeviceMediaStateMediaPresent", true, false},
      {"unsuitable", lb::MediaStatus::Unsuitable, "DRDeviceMediaStateMediaPresent", true, false},
      {"empty", lb::MediaStatus::Empty, "DRDeviceMediaStateNone", false, false},
      {"unready", lb::MediaStatus::Unready, "DRDeviceMediaStateInTransition", false, false},
  };
  mScript->Add(kDrive);
  DRDeviceRef device = FirstDevice();
  EXPECT_EQ(Media(device).state, "DRDeviceMediaStateNone") << "nothing known before the grab";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // With returns whatever its callback returns, so callbacks that only change the drive end in
    // return 0. The media is changed while the drive is free, so the next grab has to read it.
    mScript->With(kDrive, [&](auto& d) { d.media = row.media; return 0; });
    Reserve(device);
    const MediaView view = Media(device);
    EXPECT_EQ(view.state, row.state);
    EXPECT_EQ(view.hasInfo, row.hasInfo);
    if (row.hasInfo) {
      EXPECT_EQ(view.blank, row.blank);
      EXPECT_TRUE(view.reserved);
    }
    EXPECT_FLOAT_EQ(view.speed, 4234.0f);
    DRDeviceReleaseMediaReservation(device);
    // The release is done by the worker. Without this wait the next row could change the media and
    // reserve again before the drive was let go, and the six grabs and six releases counted below
    // would not be certain.
    DiscTest::WaitForWorker();
  }
  const auto loads = mScript->With(kDrive, [](auto& d) { return d.grabLoads; });
  // grabLoads gains one entry per grab, true when the grab may load the tray.
  EXPECT_EQ(loads, std::vector<bool>(6, true)) << "a reservation closes the tray";
  const auto releases = mScript->With(kDrive, [](auto& d) { return d.releases; });
  // releases gains one entry per release, true when it also ejects; ending a reservation leaves
  // the tray alone.
  EXPECT_EQ(releases, std::vector<bool>(6, false));
}

TEST_F(LibburnBackendTest, ADriveHeldByAnotherProgramReadsBlankAndNotReservedUntilItIsFree) {
  mScript->Add(kDrive).heldElsewhere = true;
  DRDeviceRef device = FirstDevice();
  Reserve(device);
  MediaView view = Media(device);
  // The grab failed, so nothing is known of the disc. The status still reports a blank one, and
  // only the reserved flag tells that the drive was not obtained.
  EXPECT_EQ(view.state, "DRDeviceMediaStateMediaPresent");
  EXPECT_TRUE(view.blank);
  EXPECT_FALSE(view.reserved);
  mScript->With(kDrive, [](auto& d) { d.heldElsewhere = false; return 0; });
  // Freeing the drive changes nothing by itself here; the second reservation is what tries the
  // grab again.
  Reserve(device);
  view = Media(device);
  EXPECT_TRUE(view.reserved);
}

TEST_F(LibburnBackendTest, APollSeesANewDiscAndADriveThatWentAway) {
  mScript->Add(kDrive).media = lb::MediaStatus::Empty;
  DRDeviceRef device = FirstDevice();
  Center center;
  DeviceLog log;
  DRNotificationCenterAddObserver(center.Get(), &log, &HearDevice, nullptr, device);
  Reserve(device);
  ASSERT_TRUE(RunLoopUntil([&] { return !log.names.empty(); }));
  // The reservation posts a status notice of its own. It is heard and cleared first, so the exact
  // list below holds only what came from the polls.
  log.names.clear();
  EXPECT_EQ(Media(device).state, "DRDeviceMediaStateNone");

  DiscTest::PollDrives();  // nothing changed: nothing heard
  mScript->With(kDrive, [](auto& d) { d.media = lb::MediaStatus::Blank; return 0; });
  DiscTest::PollDrives();
  ASSERT_TRUE(RunLoopUntil([&] { return !log.names.empty(); }));
  EXPECT_EQ(log.names, std::vector<std::string>{"DRDeviceStatusChangedNotification"});
  EXPECT_TRUE(Media(device).blank);

  mScript->Vanish(kDrive);
  DiscTest::PollDrives();
  // The log was not cleared after the blank disc, so its first entry is that status change and the
  // disappearance is at least the second.
  ASSERT_TRUE(RunLoopUntil([&] { return log.names.size() >= 2; }));
  EXPECT_EQ(log.names.back(), "DRDeviceDisappearedNotification");
  EXPECT_FALSE(DRDeviceIsValid(device));
  // The script keeps a vanished drive's record, so it can still be asked whether the layer
  // released it.
  EXPECT_FALSE(mScript->With(kDrive, [](auto& d) { return d.grabbed; })) << "the gone drive is released";
  CFArrayRef devices = DRCopyDeviceArray();
  EXPECT_EQ(CFArrayGetCount(devices), 1) << "the image burner alone";
  CFRelease(devices);
}

TEST_F(LibburnBackendTest, AnEjectOpensTheTrayAndAReservedDriveStaysGrabbedWithItOpen) {
  mScript->Add(kDrive).media = lb::MediaStatus::Full;
  DRDeviceRef device = FirstDevice();
  Reserve(device);
  ASSERT_EQ(DRDeviceEjectMedia(device), noErr);
  DiscTest::WaitForWorker();
  EXPECT_EQ(Media(device).state, "DRDeviceMediaStateNone");
  // A release with true is the eject itself. As the reservation still stands, the drive is grabbed
  // a second time, with false, since loading would pull the open tray back in.
  EXPECT_EQ(mScript->With(kDrive, [](auto& d) { return d.releases; }), std::vector<bool>{true});
  EXPECT_EQ(mScript->With(kDrive, [](auto& d) { return d.grabLoads; }), (std::vector<bool>{true, false}))
      << "grabbed again without closing the tray";
  // The user's blank disc is seen at the next poll, still reserved.
  mScript->With(kDrive, [](auto& d) { d.media = lb::MediaStatus::Blank; return 0; });
  DiscTest::PollDrives();
  const MediaView view = Media(device);
  EXPECT_TRUE(view.blank);
  EXPECT_TRUE(view.reserved);

  // Not reserved: grabbed for the eject alone, then released with the tray open.
  DRDeviceReleaseMediaReservation(device);
  DiscTest::WaitForWorker();
  ASSERT_EQ(DRDeviceEjectMedia(device), noErr);
  DiscTest::WaitForWorker();
  // The whole trace: eject while reserved (true), end of the reservation (false), eject while free
  // (true).
  EXPECT_EQ(mScript->With(kDrive, [](auto& d) { return d.releases; }), (std::vector<bool>{true, false, true}));
  // The reservation grabbed with loading (true); the grab after the first eject and the one made
  // for the second eject both left the tray as it was (false, false).
  EXPECT_EQ(mScript->With(kDrive, [](auto& d) { return d.grabLoads; }), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(mScript->With(kDrive, [](auto& d) { return d.grabbed; }));
}

// Builds the burn properties that carry the catalogue number as raw bytes without a terminator: 13
// digits give 13 bytes. The caller owns the result and must release it.
CFDictionaryRef CatalogueProperties(const std::string& inMcn) {
  CFDataRef mcn = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(inMcn.data()), static_cast<CFIndex>(inMcn.size()));
  const void* keys[] = {kDRMediaCatalogNumberKey};
  const void* values[] = {mcn};
  CFDictionaryRef props = CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                             &kCFTypeDictionaryValueCallBacks);
  // The dictionary's value callbacks retained the data, so the local reference can go.
  CFRelease(mcn);
  return props;
}

TEST_F(LibburnBackendTest, ABurnGivesLibburnThePlanAndEverySectorOfTheSourcesInOrder) {
  mScript->Add(kDrive);
  DRDeviceRef device = FirstDevice();
  Reserve(device);
  Producer producer;
  // Only track 1 sets a maximum speed, and the whole disc's write speed follows it: 8 x 176.4 =
  // 1411.2 kB/s, planned as 1412.
  const float eightX = 8 * 176.4f;
  // Over 2 MiB in all, so the engine waits for libburn's reads.
  Layout layout(producer, {{.length = 500, .pregap = 200, .isrc = "USABC9912345", .preEmphasis = true, .maxSpeed = eightX},
                           {.length = 400, .pregap = 75, .copyPermitted = true},
                           {.length = 300, .pregap = 0}});
  Center center;
  BurnLog log;
  CFDictionaryRef props = CatalogueProperties("0012345678905");
  // Starts at a value other than noErr, so the check passes only if the start really stored its
  // result.
  OSStatus status = 1;
  DRBurnRef burn = StartBurn(device, layout, center, log, &status, props);
  CFRelease(props);
  ASSERT_EQ(status, noErr);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateDone") << log.Last().errorText;
  CFRelease(burn);
  // The plan and data are copied out only once the script's writer has finished with them.
  mScript->JoinWriter(kDrive);

  const auto plan = mScript->With(kDrive, [](auto& d) { return *d.plan; });
  EXPECT_EQ(plan.mcn, "0012345678905");
  EXPECT_EQ(plan.writeSpeedKBs, 1412) << "8x, rounded up";
  ASSERT_EQ(plan.tracks.size(), 3u);
  EXPECT_EQ(plan.tracks[0].mode, lb::kModeAudio | lb::kModePreEmphasis);
  // A first pregap longer than 150 sectors has to be asked for by size and stays out of the
  // source, so track 1 supplies 500 sectors, not 700.
  EXPECT_EQ(plan.tracks[0].pregapSize, 200);
  EXPECT_EQ(plan.tracks[0].isrc, "USABC9912345");
  EXPECT_EQ(plan.tracks[1].mode, lb::kModeAudio | lb::kModeCopy);
  // A later track's pregap leads its source: index 0 at sector 0, index 1 at 75, and 75 + 400 =
  // 475 sectors in all.
  EXPECT_EQ(plan.tracks[1].indices, (std::vector<std::pair<int, uint32_t>>{{0, 0u}, {1, 75u}}));
  EXPECT_EQ(plan.tracks[1].sourceSectors, 475u);
  EXPECT_EQ(plan.tracks[2].sourceSectors, 300u);

  // The sources: track 1's audio (its pregap is libburn's), track 2's pregap and audio, track 3's audio.
  std::vector<uint8_t> want = Pattern(1, false, 500);
  // The parts add up to 500 + 75 + 400 + 300 = 1275 sectors. At 2352 bytes each that is 2,998,800
  // bytes, above the 2 MiB (2,097,152) that makes the engine wait.
  for (const auto& part : {Pattern(2, true, 75), Pattern(2, false, 400), Pattern(3, false, 300)}) {
    want.insert(want.end(), part.begin(), part.end());
  }
  const auto data = mScript->With(kDrive, [](auto& d) { return d.data; });
  ASSERT_EQ(data.size(), want.size());
  EXPECT_TRUE(data == want) << "every sector once, in order";

  // The closing as libburn reported it, after the tracks' writes.
  std::vector<std::string> states;
  // Folds runs of the same state into one entry, so any number of TrackWrite updates counts once
  // and the last three entries are the closing steps.
  for (const auto& s : log.statuses) {
    if (states.empty() || states.back() != s.state) states.push_back(s.state);
  }
  const std::vector<std::string> tail(states.end() - 3, states.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"DRStatusStateTrackClose", "DRStatusStateSessionClose", "DRStatusStateDone"}));
  // This counts the statuses heard, not the folded list, so a repeated SessionClose would show.
  EXPECT_EQ(log.CountOf("DRStatusStateSessionClose"), 1u);
  EXPECT_EQ(log.statuses.front().state, "DRStatusStatePreparing");
  // The written disc reads as not blank.
  EXPECT_FALSE(Media(device).blank);
}

TEST_F(LibburnBackendTest, AFailedOrRefusedBurnIsFailedWithTheDrivesText) {
  struct Row {
    const char* name;
    // A refusal happens before writing and gives a layout error with the layer's own words in
    // front of libburn's reason. A failure during writing gives a communication error with
    // libburn's text unchanged. Sector 1900 lies past the first track's 1000, so that row fails
    // after a track's worth of data.
    std::function<void(ScriptedLibburn::Drive&)> script;
    SInt32 error;
    std::string text;
  } rows[] = {
      {"refused", [](auto& d) { d.refuse = "audio track prohibited by non-CD"; }, kDRBadLayoutErr,
       "The drive refused the disc's layout: audio track prohibited by non-CD"},
      {"fails early", [](auto& d) { d.failAtSector = 3; d.failText = "Write error at sector 3"; },
       kDRDeviceCommunicationErr, "Write error at sector 3"},
      {"fails late", [](auto& d) { d.failAtSector = 1900; d.failText = "Medium error"; },
       kDRDeviceCommunicationErr, "Medium error"},
  };
  mScript->Add(kDrive);
  DRDeviceRef device = FirstDevice();
  Reserve(device);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mScript->With(kDrive, [&](auto& d) {
      // Wipes the previous row's script and records. The address and the grab are put back because
      // the one reservation spans all rows and the layer still counts the drive as its own.
      d = {};
      d.address = kDrive;
      d.grabbed = true;
      row.script(d);
      return 0;
    });
    Producer producer;
    Layout layout(producer, {{.length = 1000}, {.length = 1000}});
    Center center;
    BurnLog log;
    OSStatus status = 1;
    DRBurnRef burn = StartBurn(device, layout, center, log, &status);
    // Even a refused layout starts with noErr; the refusal arrives later as a Failed status.
    ASSERT_EQ(status, noErr);
    ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
    EXPECT_EQ(log.Last().state, "DRStatusStateFailed");
    EXPECT_EQ(log.Last().error, row.error);
    EXPECT_EQ(log.Last().errorText, row.text);
    // Both tracks get their post-burn message, even when the burn ended before the second was
    // reached.
    EXPECT_EQ(producer.Count(kDRTrackMessagePostBurn), 2u);
    CFRelease(burn);
    // The next row overwrites the drive, so the writer must be done with it first.
    mScript->JoinWriter(kDrive);
  }
}

TEST_F(LibburnBackendTest, AnAbortCancelsLibburnAndEndsCancelled) {
  // The writer stops at sector 10 of 3000 until the burn is cancelled, so the abort meets a burn
  // in progress whatever the timing.
  mScript->Add(kDrive).holdAtSector = 10;
  DRDeviceRef device = FirstDevice();
  Reserve(device);
  Producer producer;
  Layout layout(producer, {{.length = 3000}});
  Center center;
  BurnLog log;
  OSStatus status = 1;
  DRBurnRef burn = StartBurn(device, layout, center, log, &status);
  ASSERT_EQ(status, noErr);
  ASSERT_TRUE(mScript->WaitUntilHolding(kDrive));
  DRBurnAbort(burn);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateFailed");
  // A cancelled burn has no state of its own: it is Failed, and only the error code tells it from
  // a drive failure.
  EXPECT_EQ(log.Last().error, kDRUserCanceledErr);
  EXPECT_TRUE(mScript->With(kDrive, [](auto& d) { return d.cancelled; }));
  CFRelease(burn);
}

TEST_F(LibburnBackendTest, ADriveGoneBeforeTheBurnRefusesIt) {
  mScript->Add(kDrive);
  DRDeviceRef device = FirstDevice();
  Reserve(device);
  mScript->Vanish(kDrive);
  // The poll lets the layer learn of the loss before the burn, so the refusal comes from the start
  // call and not as a later status.
  DiscTest::PollDrives();
  Producer producer;
  Layout layout(producer, {{.length = 10}});
  Center center;
  BurnLog log;
  // Starts as noErr, so the check below holds only if the start stored its error. A burn object is
  // returned all the same and must be released.
  OSStatus status = 0;
  DRBurnRef burn = StartBurn(device, layout, center, log, &status);
  EXPECT_EQ(status, kDRDeviceAccessErr);
  CFRelease(burn);
}

// libburn itself: its pseudo-drive is found, grabbed and read, and refuses an audio layout before a
// byte is asked for.
TEST(LibburnSystemTest, ThePseudoDriveIsGrabbedReadAndRefusesAudio) {
  // The process id keeps parallel runs apart. A file left under the same name is removed, since it
  // could change how the media reads and would defeat the last check.
  const fs::path file = fs::temp_directory_path() / ("tph-libburn-" + std::to_string(::getpid()) + ".bin");
  fs::remove(file);
  const std::string address = "stdio:" + file.string();
  auto calls = lb::MakeSystemCalls({address});
  const auto drives = calls->Scan();
  ASSERT_FALSE(drives.empty());
  // Real drives on the machine may be listed too, so the test looks for its added address at the
  // end.
  EXPECT_EQ(drives.back().address, address);

  lb::DriveHandle drive = nullptr;
  ASSERT_EQ(calls->Grab(address, false, drive), lb::GrabResult::Grabbed);
  EXPECT_EQ(calls->ReadMedia(drive, address), lb::MediaStatus::Blank);
  // Delivers silence and counts its calls. It always fills the whole request, so a refusal cannot
  // be blamed on the source.
  struct Reader : lb::SourceReader {
    int calls = 0;
    int Read(uint32_t, uint8_t* out, int size) override {
      ++calls;
      std::memset(out, 0, static_cast<size_t>(size));
      return size;
    }
  } reader;
  lb::DiscPlan plan;
  lb::TrackPlan track;
  // 300 sectors are four seconds at 75 a second.
  track.sourceSectors = 300;
  plan.tracks.push_back(track);
  std::string reasons;
  EXPECT_FALSE(calls->StartWrite(drive, plan, &reader, reasons));
  EXPECT_NE(reasons.find("audio"), std::string::npos) << reasons;
  EXPECT_EQ(reader.calls, 0);
  // A refused start leaves the drive idle, not half started, so it can be released directly.
  EXPECT_EQ(calls->ReadProgress(drive).status, lb::DriveStatus::Idle);
  calls->Release(drive, false);
  EXPECT_FALSE(fs::exists(file)) << "nothing written";
}

}  // namespace
}  // namespace tph::test
