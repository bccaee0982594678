// Aborts racing the producer, and burns on several drives at once with the worker busy: every burn
// ends once, no producer call overlaps another or follows the abort's return (run under
// ThreadSanitizer too).
#include "DiscTestSupport.h"

namespace tph::test {
namespace {

class RacesTest : public DiscFixture {};

TEST_F(RacesTest, AbortsAtEveryMomentOfABurn) {
  auto drive = DiscTestDrive::Create();
  Reserve(drive->Device());
  // Every third round aborts right after the start. The others first wait for round / 3 producer
  // calls, so round 5 waits for 1 and round 23 for 7.
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    // An earlier round may have written to the disc, so each one begins with a blank.
    drive->SetMedia(DiscMedia::Blank);
    Producer producer;
    Layout layout(producer, {{.length = 40}, {.length = 40, .pregap = 40}});
    Center center;
    BurnLog log;
    log.producer = &producer;
    OSStatus status = 1;
    DRBurnRef burn = StartBurn(drive->Device(), layout, center, log, &status);
    ASSERT_EQ(status, noErr);
    if (round % 3 != 0) WaitUntilCalls(producer, round / 3);
    DRBurnAbort(burn);
    // Taken as soon as the abort returns. The same count after the burn has ended proves that no
    // call came in between.
    const int callsAtReturn = producer.calls.load();
    EXPECT_EQ(producer.inCall.load(), 0);
    ASSERT_TRUE(RunLoopUntil([&] { return log.Ended(); }));
    EXPECT_EQ(producer.calls.load(), callsAtReturn);
    EXPECT_FALSE(producer.overlapped.load());
    // Either side may win the race, so done and failed are both accepted, but together they must
    // come exactly once.
    EXPECT_EQ(log.CountOf("DRStatusStateDone") + log.CountOf("DRStatusStateFailed"), 1u);
    if (log.Last().state == "DRStatusStateFailed") {
      EXPECT_EQ(log.Last().error, kDRUserCanceledErr);
    }
    CFRelease(burn);
  }
}

TEST_F(RacesTest, BurnsOnSeveralDrivesAtOnce) {
  std::vector<std::shared_ptr<DiscTestDrive>> drives;
  for (int i = 0; i < 3; ++i) {
    drives.push_back(DiscTestDrive::Create());
    Reserve(drives.back()->Device());
  }
  // StartBurn is given references to these objects, so they must not move while the vectors grow.
  // They are held by pointer, and the logs are sized in advance.
  std::vector<std::unique_ptr<Producer>> producers;
  std::vector<std::unique_ptr<Layout>> layouts;
  std::vector<BurnLog> logs(3);
  Center center;
  std::vector<DRBurnRef> burns;
  for (size_t i = 0; i < drives.size(); ++i) {
    producers.push_back(std::make_unique<Producer>());
    layouts.push_back(std::make_unique<Layout>(*producers.back(), std::vector<TrackSpec>{{.length = 300}, {.length = 200}}));
    logs[i].producer = producers.back().get();
    burns.push_back(StartBurn(drives[i]->Device(), *layouts.back(), center, logs[i]));
  }
  // Meanwhile the worker ejects and swaps discs of a drive that is not burning.
  auto idle = DiscTestDrive::Create({.media = DiscMedia::NonBlank});
  // The handler puts a new disc in after each eject, and all 10 ejects must be counted.
  idle->OnEject([&] { idle->InsertMedia(DiscMedia::Blank); });
  for (int i = 0; i < 10; ++i) DRDeviceEjectMedia(idle->Device());
  ASSERT_TRUE(RunLoopUntil([&] { return std::all_of(logs.begin(), logs.end(), [](const BurnLog& l) { return l.Ended(); }); }));
  DiscTest::WaitForWorker();
  EXPECT_EQ(idle->EjectCount(), 10);
  // Every drive should hold the first track's 300 sectors followed by the second's 200. The
  // layouts are alike, so one expected buffer serves all three.
  std::vector<uint8_t> expected = Pattern(1, false, 300);
  const std::vector<uint8_t> second = Pattern(2, false, 200);
  expected.insert(expected.end(), second.begin(), second.end());
  for (size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(logs[i].Last().state, "DRStatusStateDone");
    EXPECT_FALSE(producers[i]->overlapped.load());
    EXPECT_TRUE(drives[i]->Written().data == expected);
    CFRelease(burns[i]);
  }
}

}  // namespace
}  // namespace tph::test
