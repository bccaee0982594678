// The burn engine on the test drive: the order of the producer's messages, the pregaps, the size of
// each request, the failures of a producer, progress and the end states, and aborts.
#include "DiscTestSupport.h"

namespace tph::test {
namespace {

using tph::test::operator<<;  // the rows print as their names

// Burns small layouts on a DiscTestDrive and checks what the producer was asked, what was written
// and which statuses arrived. StartBurn starts the burn, a burn thread calls the producer, and the
// statuses reach the BurnLog while the test runs its run loop, so the tests wait with RunLoopUntil
// before they read the end state. With DiscPace::Manual the drive takes only the sectors granted
// by AdvanceSectors, which lets a test stop a burn at an exact sector. ReservedDrive has to come
// before StartBurn, as it makes the drive and reserves its device.
class BurnEngineTest : public DiscFixture {
 protected:
  std::shared_ptr<DiscTestDrive> ReservedDrive(DiscPace inPace = DiscPace::FreeRun) {
    auto drive = DiscTestDrive::Create({.pace = inPace});
    Reserve(drive->Device());
    return drive;
  }
};

TEST_F(BurnEngineTest, AManualPacedBurnSendsEveryMessageInOrderAndWritesTheLayout) {
  auto drive = ReservedDrive(DiscPace::Manual);
  Producer producer;
  // Track 1 asks for a pregap of 10: it gets 150 blocks of silence and no 'prpr'. Track 2's pregap of 40
  // is produced; track 3 declines its pregap of 40 after the first call (32 sectors).
  Layout layout(producer, {{.length = 70, .pregap = 10}, {.length = 33, .pregap = 40}, {.length = 5, .pregap = 40}});
  producer.answer = [&](uint32_t inTrack, DRTrackMessage inMessage, DRTrackProductionInfo* info) -> OSStatus {
    // The messages before and after the burn carry no production info, so there is nothing to
    // fill.
    if (info == nullptr) return noErr;
    // Track 3's first pregap request, at address 0, is produced; the next one, at sector 32, is
    // declined.
    if (inTrack == 3 && inMessage == kDRTrackMessageProducePreGap && info->requestedAddress > 0) {
      return kDRFunctionNotSupportedErr;
    }
    for (uint32_t i = 0; i < info->reqCount; ++i) {
      // Each byte depends on the track, on pregap or audio, and on its address, so data written in
      // the wrong place shows up when the image is compared.
      static_cast<uint8_t*>(info->buffer)[i] =
          PatternByte(inTrack, inMessage == kDRTrackMessageProducePreGap, info->requestedAddress + i);
    }
    info->actCount = info->reqCount;
    return noErr;
  };
  Center center;
  BurnLog log;
  log.producer = &producer;
  // Starts at a value other than noErr, so the check below also fails if StartBurn leaves it
  // unset.
  OSStatus status = 1;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log, &status);
  ASSERT_EQ(status, noErr);

  ASSERT_TRUE(RunLoopUntil([&] { return log.CountOf("DRStatusStateTrackWrite") >= 1; }));
  EXPECT_EQ(log.statuses.front().state, "DRStatusStatePreparing");
  EXPECT_EQ(log.statuses.front().track, 0u);
  EXPECT_EQ(producer.Count(kDRTrackMessagePreBurn), 3u);
  drive->AdvanceSectors(149);  // inside the first pregap: no producer call yet
  EXPECT_EQ(producer.Count(kDRTrackMessageProduceData), 0u);
  // The one sector completes the pregap of 150, and the other 40 are audio of track 1.
  drive->AdvanceSectors(1 + 40);
  EXPECT_EQ(producer.Count(kDRTrackMessageProduceData), 2u) << "32 and 8 sectors of track 1";
  // More than the 148 sectors left of 338, so the drive no longer holds the burn back.
  drive->AdvanceSectors(1000);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateDone");
  EXPECT_FLOAT_EQ(log.Last().fraction, 1.0f);
  // The number of calls noted with the last status must equal the final total; a later call would
  // make the total larger.
  EXPECT_EQ(log.Last().producerCallsBefore, static_cast<size_t>(producer.calls.load())) << "no call after Done";

  // Messages: every 'pre ' first, then the tracks in order, every 'post' last.
  const auto calls = producer.Log();
  std::vector<std::pair<uint32_t, DRTrackMessage>> order;
  for (const auto& c : calls) {
    // Calls in a row with the same track and message are folded into one entry, so the expected
    // order does not depend on how many requests a track took.
    if (order.empty() || order.back() != std::pair{c.track, c.message}) order.emplace_back(c.track, c.message);
  }
  const std::vector<std::pair<uint32_t, DRTrackMessage>> expected = {
      {1, 'pre '}, {2, 'pre '}, {3, 'pre '}, {1, 'prod'}, {2, 'prpr'}, {2, 'prod'},
      {3, 'prpr'}, {3, 'prod'}, {1, 'post'}, {2, 'post'}, {3, 'post'}};
  EXPECT_EQ(order, expected);
  for (const auto& c : calls) {
    if (c.message == 'prod' || c.message == 'prpr') {
      EXPECT_LE(c.reqCount, 32 * kSector);
      EXPECT_EQ(c.reqCount % kSector, 0u);
    }
    EXPECT_NE(c.thread, std::this_thread::get_id()) << "producers run on the burn thread";
  }
  // The 40 sectors take one request for 32 and one for the remaining 8, which is declined and not
  // repeated.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.track == 3 && c.message == 'prpr'; }), 2);

  // The written image: track 1's silence is not in the data; track 2's pregap produced; track 3's first
  // pregap call produced, the rest silent.
  const DiscWrittenImage w = drive->Written();
  ASSERT_EQ(w.tracks.size(), 3u);
  EXPECT_EQ(w.tracks[0].pregapBlocks, 150u);
  EXPECT_EQ(w.tracks[1].pregapBlocks, 40u);
  EXPECT_EQ(w.tracks[2].pregapBlocks, 40u);
  // Start sectors count from the beginning of the written data, which leaves out track 1's 150
  // silent blocks: track 2 starts at 110 and track 3 at 183.
  EXPECT_EQ(w.tracks[1].startSector, 70u + 40u);
  EXPECT_EQ(w.tracks[2].startSector, 70u + 40u + 33u + 40u);
  EXPECT_TRUE(w.closed);
  // The expected image is put together in disc order: audio 1, pregap 2, audio 2, pregap 3, audio
  // 3.
  std::vector<uint8_t> image = Pattern(1, false, 70);
  for (const auto& part : {Pattern(2, true, 40), Pattern(2, false, 33)}) image.insert(image.end(), part.begin(), part.end());
  std::vector<uint8_t> pregap3 = Pattern(3, true, 40);
  std::fill(pregap3.begin() + 32 * kSector, pregap3.end(), 0);  // the declined 8 sectors are silent
  image.insert(image.end(), pregap3.begin(), pregap3.end());
  const auto audio3 = Pattern(3, false, 5);
  image.insert(image.end(), audio3.begin(), audio3.end());
  EXPECT_TRUE(w.data == image);
  // The drive's own count does include the first 150 blocks of silence, which gives 338.
  EXPECT_EQ(drive->SectorsWritten(), 150u + 70 + 40 + 33 + 40 + 5);
  CFRelease(burn);
}

TEST_F(BurnEngineTest, ADeclinedPregapIsSilenceForTheRest) {
  auto drive = ReservedDrive();
  Producer producer;
  producer.declinePregap = true;
  Layout layout(producer, {{.length = 3}, {.length = 3, .pregap = 75}});
  Center center;
  BurnLog log;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateDone");
  // The first request is already declined, and the burn must not ask again for the rest of the
  // pregap.
  EXPECT_EQ(producer.Count(kDRTrackMessageProducePreGap), 1u);
  const DiscWrittenImage w = drive->Written();
  // The data is 81 sectors long: audio in 0 to 2, silence in 3 to 77, audio in 78 to 80.
  ASSERT_EQ(w.data.size(), (3 + 75 + 3) * kSector);
  EXPECT_TRUE(std::all_of(w.data.begin() + 3 * kSector, w.data.begin() + 78 * kSector, [](uint8_t b) { return b == 0; }));
  CFRelease(burn);
}

TEST_F(BurnEngineTest, AShortAnswerIsAskedAgainForTheRest) {
  auto drive = ReservedDrive();
  Producer producer;
  producer.maxBytesPerCall = 1000;  // not a whole sector
  Layout layout(producer, {{.length = 4}});
  Center center;
  BurnLog log;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateDone");
  EXPECT_TRUE(drive->Written().data == Pattern(1, false, 4));
  const auto calls = producer.Log();
  // Each request must start where the last answer stopped and ask for all that is left: first 4 *
  // kSector bytes at 0, then 1000 fewer at address 1000, and so on.
  uint64_t expectedAddress = 0;
  for (const auto& c : calls) {
    if (c.message != 'prod') continue;
    EXPECT_EQ(c.requestedAddress, expectedAddress);
    EXPECT_EQ(c.reqCount, 4 * kSector - expectedAddress);
    expectedAddress += 1000;
  }
  // Adding 999 before the division rounds up, so that the last, shorter answer is counted too.
  EXPECT_EQ(producer.Count('prod'), (4 * kSector + 999) / 1000);
  CFRelease(burn);
}

// One way for a producer to go wrong: name becomes the end of the test's name, and answer replaces
// the good reply at the chosen point.
struct ProducerFault {
  std::string name;
  std::function<OSStatus(DRTrackProductionInfo*)> answer;
};

// BurnEngineTest is already a test fixture, so only the parameter interface is added, not a second
// fixture base.
class ProducerFaultTest : public BurnEngineTest, public ::testing::WithParamInterface<ProducerFault> {};

TEST_P(ProducerFaultTest, EndsFailedWithTheTracksText) {
  auto drive = ReservedDrive();
  Producer producer;
  Layout layout(producer, {{.length = 40}, {.length = 40}});
  producer.answer = [&](uint32_t inTrack, DRTrackMessage, DRTrackProductionInfo* info) -> OSStatus {
    if (info == nullptr) return noErr;
    // The fault strikes at track 2's second request. Track 1 and the first 32 sectors of track 2
    // succeed, so the burn fails with audio already written and the error text has to name the
    // right track.
    if (inTrack == 2 && info->requestedAddress >= 32 * kSector) return GetParam().answer(info);
    // The buffer is left unfilled, since this test does not compare the audio.
    info->actCount = info->reqCount;
    return noErr;
  };
  Center center;
  BurnLog log;
  log.producer = &producer;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateFailed");
  EXPECT_EQ(log.Last().error, kDRDataProductionErr);
  EXPECT_EQ(log.Last().errorText, "The audio of track 2 could not be produced.");
  // Both tracks get their closing message although the burn failed, so a producer can rely on it
  // for cleaning up.
  EXPECT_EQ(producer.Count(kDRTrackMessagePostBurn), 2u);
  EXPECT_EQ(log.Last().producerCallsBefore, static_cast<size_t>(producer.calls.load()));
  EXPECT_FALSE(drive->Written().closed);
  CFRelease(burn);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProducerFaultTest,
    ::testing::Values(ProducerFault{"NoBytes", [](DRTrackProductionInfo*) { return OSStatus{noErr}; }},
                      ProducerFault{"AnError", [](DRTrackProductionInfo* i) {
                                      // The count is complete, so the error status alone has to
                                      // fail the burn.
                                      i->actCount = i->reqCount;
                                      return OSStatus{-36};
                                    }},
                      ProducerFault{"DecliningAudio", [](DRTrackProductionInfo*) { return kDRFunctionNotSupportedErr; }},
                      ProducerFault{"MoreThanAsked", [](DRTrackProductionInfo* i) {
                                      // One byte more than requested must be refused even though
                                      // the status is noErr.
                                      i->actCount = i->reqCount + 1;
                                      return OSStatus{noErr};
                                    }}),
    [](const ::testing::TestParamInfo<ProducerFault>& inInfo) { return inInfo.param.name; });

TEST_F(BurnEngineTest, EachTrackIsAnnouncedAndProgressCountsTheLayoutsBytes) {
  auto drive = ReservedDrive(DiscPace::Manual);
  Producer producer;
  producer.sleepInCall = std::chrono::milliseconds(30);
  Layout layout(producer, {{.length = 64}, {.length = 64, .pregap = 64}});
  Center center;
  BurnLog log;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log);
  // The 246 granted sectors are 150 of silence, 64 of audio and 32 of the second pregap. Since the
  // run loop stands still, statuses for both tracks can be waiting when it starts again.
  drive->AdvanceSectors(150 + 64 + 32);  // into track 2's pregap, the loop not run meanwhile
  ASSERT_TRUE(RunLoopUntil([&] {
    return !log.statuses.empty() && log.Last().track == 2 && log.Last().state == "DRStatusStateTrackWrite";
  }));
  drive->AdvanceSectors(1000);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  std::vector<uint32_t> announced;
  float last = 0;
  for (const auto& s : log.statuses) {
    EXPECT_TRUE(s.onMain);
    EXPECT_GE(s.fraction, last) << "progress never goes back";
    last = s.fraction;
    // Notes a track only when it differs from the last one noted. The result 1, 2 shows that track
    // 1 is still announced when the loop catches up late.
    if (s.state == "DRStatusStateTrackWrite" && (announced.empty() || announced.back() != s.track)) {
      announced.push_back(s.track);
    }
  }
  EXPECT_EQ(announced, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(log.CountOf("DRStatusStateSessionClose"), 1u);
  EXPECT_EQ(log.Last().state, "DRStatusStateDone");
  CFRelease(burn);
}

TEST_F(BurnEngineTest, ProducerCallsNeverOverlapAndAnAbortWaitsForTheOneRunning) {
  auto drive = ReservedDrive();
  Producer producer;
  producer.sleepInCall = std::chrono::milliseconds(20);
  // At no more than 32 sectors a request, 2000 sectors need at least 63 calls of 20 ms each, so
  // the abort after four calls comes well before the end.
  Layout layout(producer, {{.length = 2000}});
  Center center;
  BurnLog log;
  log.producer = &producer;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log);
  ASSERT_TRUE(WaitUntilCalls(producer, 4));
  DRBurnAbort(burn);
  // Once DRBurnAbort has returned, a caller may free what its producer uses, so no call may still
  // be running.
  EXPECT_EQ(producer.inCall.load(), 0) << "the abort returned while a call ran";
  const int callsAtAbort = producer.calls.load();
  // Three times the length of a call, enough for a burn that had gone on to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(producer.calls.load(), callsAtAbort) << "a call after the abort returned";
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().state, "DRStatusStateFailed");
  EXPECT_EQ(log.Last().error, kDRUserCanceledErr);
  EXPECT_FALSE(producer.overlapped.load());
  EXPECT_EQ(producer.Count(kDRTrackMessagePostBurn), 1u);
  CFRelease(burn);
}

// The burner releases its burn and tracks while the burn runs: the burn thread's references are the last,
// and the tracks' reference values are released there, after the last producer call.
TEST_F(BurnEngineTest, ReferenceValuesGoWithTheBurnThreadsLastReference) {
  auto drive = ReservedDrive(DiscPace::Manual);
  Producer producer;
  struct Released {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    int callsBefore = -1;
    Producer* producer = nullptr;
  } released;
  released.producer = &producer;
  // The release callback is a plain function pointer, so its lambda cannot capture; it reaches the
  // test's record through this static pointer.
  static Released* sReleased;
  sReleased = &released;
  const DRRefConCallbacks callbacks{0, nullptr, [](void* inRef) {
                                      // The callback runs on the burn thread while the record
                                      // belongs to the test, hence the lock here and again before
                                      // the checks.
                                      std::lock_guard lock(sReleased->mutex);
                                      sReleased->threads.push_back(std::this_thread::get_id());
                                      sReleased->callsBefore = sReleased->producer->calls.load();
                                      delete static_cast<TrackRef*>(inRef);
                                    }};
  Center center;
  BurnLog log;
  DRBurnRef burn;
  {
    // The layout lives in this block only, so its references to the tracks are gone before the
    // drive is allowed to move.
    Layout layout(producer, {{.length = 10}, {.length = 10}});
    // Each TrackRef is made with new and owned by its track from here on; the release callback
    // deletes it.
    for (size_t i = 0; i < 2; ++i) DRSetRefCon(layout.Track(i), new TrackRef{static_cast<uint32_t>(i + 1), &producer}, &callbacks);
    burn = StartBurn(drive->Device(), layout, center, log);
  }
  CFRelease(burn);
  drive->AdvanceSectors(1000);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  // The end status can arrive before the burn thread has dropped its references, so the test also
  // waits until no burn is running.
  ASSERT_TRUE(RunLoopUntil([&] { return DiscTest::RunningBurns() == 0; }));
  std::lock_guard lock(released.mutex);
  ASSERT_EQ(released.threads.size(), 2u);
  for (const auto& id : released.threads) EXPECT_NE(id, std::this_thread::get_id());
  EXPECT_EQ(released.callsBefore, producer.calls.load()) << "released after the last call";
  EXPECT_EQ(producer.Count(kDRTrackMessagePostBurn), 2u);
}

TEST_F(BurnEngineTest, AnAbortWhileTheDriveWaitsEndsTheBurn) {
  auto drive = ReservedDrive(DiscPace::Manual);
  Producer producer;
  Layout layout(producer, {{.length = 100}});
  Center center;
  BurnLog log;
  DRBurnRef burn = StartBurn(drive->Device(), layout, center, log);
  // 150 sectors of pregap and 10 of audio: one producer call is made, then the drive waits for
  // sectors that are not granted. The abort has to end that wait.
  drive->AdvanceSectors(160);
  DRBurnAbort(burn);
  ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.Last().error, kDRUserCanceledErr);
  EXPECT_EQ(producer.Count(kDRTrackMessageProduceData), 1u);
  DRBurnAbort(burn);  // after the end: nothing
  CFRelease(burn);
}

}  // namespace
}  // namespace tph::test
