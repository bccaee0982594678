// The image burner: the BIN holds exactly the produced sectors, the CUE sheet describes them, both
// appear only when the burn is done, under a name that replaces nothing; a failure, an abort or a
// teardown leaves no file behind.
#include <regex>

#include "Disc/CueSheet.h"
#include "DiscTestSupport.h"

namespace tph::test {
namespace {

using tph::test::operator<<;  // the rows print as their names

// Burns scripted tracks to the image device and compares what ends up in the fixture's private
// folder with what the producer gave. Burn reserves the device, starts the layout, lets a test
// step in while the burn works, then turns the main run loop until a final status is heard. That
// last status and the folder's listing are what the tests judge. The fault rows break the disk,
// the destination or the producer and share one test body, while the shutdown test starts its burn
// by hand and looks at the state before the run loop turns.
class ImageBurnerTest : public DiscFixture {
 protected:
  // Burns the layout on the image device and returns the last status.
  BurnLog::Status Burn(Producer& ioProducer, const std::vector<TrackSpec>& inTracks, const std::string& inMcn = {},
                       const std::function<void(DRBurnRef)>& inWhileRunning = nullptr) {
    DRDeviceRef device = ImageDevice();
    // DRBurnWriteLayout answers kDRDeviceAccessErr for a device that is not reserved, so the
    // reservation has to be settled first.
    Reserve(device);
    Layout layout(ioProducer, inTracks);
    CFDictionaryRef props = nullptr;
    if (!inMcn.empty()) {
      CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(inMcn.data()), static_cast<CFIndex>(inMcn.size()));
      const void* keys[] = {kDRMediaCatalogNumberKey};
      const void* values[] = {data};
      props = CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
      // The dictionary's CFType callbacks retain the data, so this reference can go.
      CFRelease(data);
    }
    Center center;
    BurnLog log;
    // Starts as something other than noErr, so a status that was not filled in fails the check
    // below.
    OSStatus status = 1;
    DRBurnRef burn = StartBurn(device, layout, center, log, &status, props);
    if (props != nullptr) CFRelease(props);
    EXPECT_EQ(status, noErr);
    // Runs on the main thread before the run loop turns, so the log is still empty while the hook
    // looks at the folder or aborts.
    if (inWhileRunning) inWhileRunning(burn);
    // HearStatus and this condition both run on the main thread, so the log needs no lock.
    EXPECT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
    CFRelease(burn);
    // With nothing heard, the empty state matches neither Done nor Failed, and the caller's check
    // fails instead of reading the back of an empty vector.
    return log.statuses.empty() ? BurnLog::Status{} : log.Last();
  }
};

TEST_F(ImageBurnerTest, TheBinHoldsTheProducedSectorsAndTheCueDescribesThem) {
  DiscLayer::SetImageDestination(mFolder / "t");
  Producer producer;
  // Gives the default pattern but declines the pregap of track 3 alone; declinePregap would
  // decline it for all tracks.
  producer.answer = [](uint32_t inTrack, DRTrackMessage inMessage, DRTrackProductionInfo* info) -> OSStatus {
    if (info == nullptr) return noErr;
    if (inTrack == 3 && inMessage == kDRTrackMessageProducePreGap) return kDRFunctionNotSupportedErr;
    for (uint32_t i = 0; i < info->reqCount; ++i) {
      static_cast<uint8_t*>(info->buffer)[i] = PatternByte(inTrack, inMessage == kDRTrackMessageProducePreGap, info->requestedAddress + i);
    }
    info->actCount = info->reqCount;
    return noErr;
  };
  const auto last = Burn(producer,
                         {{.length = 80, .pregap = 225, .isrc = "USABC9912345", .preEmphasis = true, .copyPermitted = true},
                          {.length = 50, .pregap = 75},
                          {.length = 40, .pregap = 30, .copyPermitted = true}},
                         "0012345678905");
  EXPECT_EQ(last.state, "DRStatusStateDone");
  EXPECT_EQ(Files(), (std::vector<std::string>{"t.bin", "t.cue"}));

  // The pregap of track 1 is not in the BIN, the one of track 2 is there as produced, and the
  // declined one of track 3 becomes 30 sectors of zeros: 80 + 75 + 50 + 30 + 40 = 275 sectors.
  std::vector<uint8_t> expected = Pattern(1, false, 80);
  for (const auto& part : {Pattern(2, true, 75), Pattern(2, false, 50), std::vector<uint8_t>(30 * kSector, 0),
                           Pattern(3, false, 40)}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  EXPECT_TRUE(ReadBytes(mFolder / "t.bin") == expected);

  const std::string cue = ReadText(mFolder / "t.cue");
  // Times are minutes:seconds:frames at 75 frames a second, counted from the start of the BIN.
  // Track 2's pregap starts at sector 80 = 00:01:05 and its audio at 155 = 00:02:05; track 3
  // follows at 205 = 00:02:55 and 235 = 00:03:10. Track 1's PREGAP leaves out the first 150
  // blocks: 225 - 150 = 75 = 00:01:00.
  EXPECT_EQ(cue,
            "CATALOG 0012345678905\n"
            "FILE \"t.bin\" BINARY\n"
            "  TRACK 01 AUDIO\n"
            "    FLAGS DCP PRE\n"
            "    ISRC USABC9912345\n"
            "    PREGAP 00:01:00\n"
            "    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n"
            "    INDEX 00 00:01:05\n"
            "    INDEX 01 00:02:05\n"
            "  TRACK 03 AUDIO\n"
            "    FLAGS DCP\n"
            "    INDEX 00 00:02:55\n"
            "    INDEX 01 00:03:10\n");
  const CueSheet::ReadResult read = CueSheet::Read(cue);
  ASSERT_TRUE(read.ok) << read.error;
  // The reader adds the 150 blocks back to the 75 of the PREGAP line.
  EXPECT_EQ(read.sheet.tracks[0].pregapBlocks, 225u);
}

TEST_F(ImageBurnerTest, ANewImageNeverReplacesOne) {
  DiscLayer::SetImageDestination(mFolder / "t");
  // A lone CUE is enough to take the number: the three burns become "t", "t 2" and "t 4", although
  // "t 3.bin" is free.
  std::ofstream(mFolder / "t 3.cue") << "someone else's";
  for (int i = 0; i < 3; ++i) {
    Producer producer;
    EXPECT_EQ(Burn(producer, {{.length = 2}}).state, "DRStatusStateDone");
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"t 2.bin", "t 2.cue", "t 3.cue", "t 4.bin", "t 4.cue", "t.bin", "t.cue"}));
  EXPECT_EQ(ReadText(mFolder / "t 3.cue"), "someone else's");
  EXPECT_NE(ReadText(mFolder / "t 4.cue").find("FILE \"t 4.bin\" BINARY"), std::string::npos);
}

TEST_F(ImageBurnerTest, WithoutADestinationTheImageIsNamedByTheDate) {
  Producer producer;
  EXPECT_EQ(Burn(producer, {{.length = 2}}).state, "DRStatusStateDone");
  const auto files = Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(Disc \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.bin)"))) << files[0];
  // Files() sorts by name, so the BIN comes first; both files must share one stem.
  EXPECT_EQ(files[1], files[0].substr(0, files[0].size() - 3) + "cue");
}

struct ImageFault {
  std::string name;
  // Called before the burn starts; it may replace the image writer, the destination or the
  // producer's answers.
  std::function<void(const fs::path& folder, Producer&)> arrange;
  std::string text;  // the start of the failure's text
  SInt32 error = kDRInternalErr;
};

class ImageFaultTest : public ImageBurnerTest, public ::testing::WithParamInterface<ImageFault> {};

TEST_P(ImageFaultTest, EndsFailedAndLeavesNoFile) {
  Producer producer;
  GetParam().arrange(mFolder, producer);
  const auto last = Burn(producer, {{.length = 1000}, {.length = 500}});
  // Takes out the writer a row may have installed, before the checks; for the other rows this
  // changes nothing.
  DiscTest::SetImageWriter(nullptr);
  EXPECT_EQ(last.state, "DRStatusStateFailed");
  EXPECT_EQ(last.error, GetParam().error);
  EXPECT_EQ(last.errorText.substr(0, GetParam().text.size()), GetParam().text) << last.errorText;
  // FolderRemovedMidBurn deletes the folder itself, and listing a missing folder would throw. The
  // one name allowed is the file DestinationNotAFolder puts there.
  if (fs::exists(mFolder)) {
    EXPECT_TRUE(Files().empty() || Files() == std::vector<std::string>{"file"});
  }
  // Both tracks get their closing message even when the burn fails before it reaches the second.
  EXPECT_EQ(producer.Count(kDRTrackMessagePostBurn), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ImageFaultTest,
    ::testing::Values(
        ImageFault{"FullDisk",
                   [](const fs::path&, Producer&) {
                     // Shared, because std::function may copy the lambda and the copies must count
                     // together; it also has to outlive this function.
                     auto written = std::make_shared<size_t>(0);
                     DiscTest::SetImageWriter([written](int fd, const void* data, size_t n) -> ssize_t {
                       // The two tracks need 1500 * 2352 = 3,528,000 bytes, so the limit is met
                       // during track 1, after at most 850 whole sectors.
                       if (*written + n > 2'000'000) {
                         errno = ENOSPC;
                         return -1;
                       }
                       *written += n;
                       return ::write(fd, data, n);
                     });
                   },
                   "There is not enough room on the disk for the disc image."},
        ImageFault{"ShortWritesThenAnError",
                   [](const fs::path&, Producer&) {
                     auto calls = std::make_shared<int>(0);
                     DiscTest::SetImageWriter([calls](int fd, const void* data, size_t n) -> ssize_t {
                       // Three writes take at most 1000 bytes, less than one sector, so the burner
                       // must carry on from a partial write before it meets the error.
                       if (++*calls > 3) {
                         errno = EIO;
                         return -1;
                       }
                       return ::write(fd, data, std::min<size_t>(n, 1000));
                     });
                   },
                   "The disc image could not be written ("},
        ImageFault{"DestinationNotAFolder",
                   [](const fs::path& folder, Producer&) {
                     // A plain file stands where the folder should be. The burn is still accepted
                     // with noErr, and the failure arrives as a status.
                     std::ofstream(folder / "file") << "x";
                     DiscLayer::SetImageDestination(folder / "file" / "t");
                   },
                   "The disc image could not be written ("},
        ImageFault{"FolderRemovedMidBurn",
                   [](const fs::path& folder, Producer& p) {
                     DiscLayer::SetImageDestination(folder / "t");
                     p.answer = [folder](uint32_t track, DRTrackMessage, DRTrackProductionInfo* info) -> OSStatus {
                       if (info == nullptr) return noErr;
                       // Goes off at the first request for track 2, when the image is already
                       // partly produced.
                       if (track == 2 && info->requestedAddress == 0) fs::remove_all(folder);
                       info->actCount = info->reqCount;
                       return noErr;
                     };
                   },
                   "The disc image could not be written ("},
        ImageFault{"ProducerFails",
                   [](const fs::path&, Producer& p) {
                     p.answer = [](uint32_t track, DRTrackMessage, DRTrackProductionInfo* info) -> OSStatus {
                       if (info == nullptr) return noErr;
                       info->actCount = info->reqCount;
                       // The producer's own code does not reach the observers: the status carries
                       // kDRDataProductionErr, and the text names the track by its 1-based number.
                       return track == 2 ? OSStatus{-39} : OSStatus{noErr};
                     };
                   },
                   "The audio of track 2 could not be produced.", kDRDataProductionErr}),
    [](const ::testing::TestParamInfo<ImageFault>& inInfo) { return inInfo.param.name; });

TEST_F(ImageBurnerTest, AnAbortRemovesTheTemporaries) {
  Producer producer;
  // Slows the burn down so that it is still running when the hook acts.
  producer.sleepInCall = std::chrono::milliseconds(5);
  bool sawTemporaries = false;
  const auto last = Burn(producer, {{.length = 5000}}, {}, [&](DRBurnRef burn) {
    // Waits by sleeping, without turning the run loop, so the burn has to advance on another
    // thread.
    WaitUntilCalls(producer, 5);
    sawTemporaries = Files().size() == 2;
    DRBurnAbort(burn);
  });
  EXPECT_TRUE(sawTemporaries) << "the BIN and the CUE are written beside their final place";
  EXPECT_EQ(last.error, kDRUserCanceledErr);
  EXPECT_TRUE(Files().empty());
}

TEST_F(ImageBurnerTest, ShutdownDuringABurnAbortsItAndRemovesTheTemporaries) {
  DRDeviceRef device = ImageDevice();
  Reserve(device);
  Producer producer;
  producer.sleepInCall = std::chrono::milliseconds(5);
  // At 5 ms a call, a layout this long is still being produced when Shutdown comes.
  Layout layout(producer, {{.length = 100000}});
  Center center;
  BurnLog log;
  DRBurnRef burn = StartBurn(device, layout, center, log);
  ASSERT_TRUE(WaitUntilCalls(producer, 5));
  DiscLayer::Shutdown();
  // Nothing turns the run loop between Shutdown and these checks, so Shutdown itself must have
  // waited for the burn to stop, for the producer call in progress to return and for the files to
  // go.
  EXPECT_EQ(DiscTest::RunningBurns(), 0);
  EXPECT_EQ(producer.inCall.load(), 0);
  EXPECT_TRUE(Files().empty());
  // The final status is still delivered after the shutdown, once the run loop turns.
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().error, kDRUserCanceledErr);
  CFRelease(burn);
}

}  // namespace
}  // namespace tph::test
