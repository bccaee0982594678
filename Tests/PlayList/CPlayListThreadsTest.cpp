// The PlayList's render on its own thread: nothing allocated while rendering, and a render thread
// playing the PlayList (rate converted, winding) while the main thread adds, moves, trims, cuts,
// re-fades, duplicates, reorders and removes regions: every cycle renders or skips (3290), never more
// than its buffer. The same edits for ten seconds while a free-running test device plays the PlayList
// through the system driver and the master bus: no cycle waits, and a cycle is skipped (silent) at most
// once per change. The tsan preset runs this suite too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AudioEngine/DriverTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "PlayListTestSupport.h"
#include "Support/AllocationCounter.h"

namespace tph::test {
namespace {

class PlayListRenderThread : public PlayListModel {
protected:
  void SetUp() override {
    PlayListModel::SetUp();
    UInt8 on = 1;
    ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
    for (const char* name : {"a", "b", "c"}) {
      SInt32 id = 0;
      ASSERT_EQ(Add(Player(name, 20000, 48000), kPLPositionAppend, 0, id), 0);
      mIDs.push_back(id);
    }
    ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[1], -3000, 0), 0);  // a cross-fade
    UInt8 cycle = 1;
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_SetCycleOnOff, &cycle), 0);
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  }
  std::vector<SInt32> mIDs;
};

TEST_F(PlayListRenderThread, RenderingAllocatesNothing) {
  std::vector<float> left(4096), right(4096);
  float* buffers[2] = {left.data(), right.data()};
  UInt32 delivered = 0;
  ResetCountedAllocations();
  {
    CountAllocationsHere armed;
    AllocateOnce();
  }
  const int before = CountedAllocations();
  ASSERT_EQ(before, 1);
  {
    CountAllocationsHere armed;
    for (int i = 0; i < 40; ++i) mPlayList.FillAudioBuffers(0, buffers, 2, 4096, &delivered, 0, 44100.0f, 1);
  }
  mPlayList.DoCommand(kTransportCmd_StartFastForward, nullptr);
  {
    CountAllocationsHere armed;
    for (int i = 0; i < 20; ++i) mPlayList.FillAudioBuffers(0, buffers, 2, 4096, &delivered, 1, 44100.0f, 1);
  }
  EXPECT_EQ(CountedAllocations(), before);
  ResetCountedAllocations();  // the other suites count from 0
}

TEST_F(PlayListRenderThread, RendersWhileTheMainThreadEdits) {
  std::atomic<bool> done{false};
  std::atomic<int> renders{0};
  std::atomic<int> skipped{0};
  std::atomic<int> faults{0};
  std::thread render([&] {
    std::vector<float> left(512), right(512);
    float* buffers[2] = {left.data(), right.data()};
    while (!done.load()) {
      UInt32 delivered = 0;
      const SInt16 result = mPlayList.FillAudioBuffers(0, buffers, 2, 512, &delivered, 0, 44100.0f, 1);
      if (result == kResultLockedSkipped)
        skipped.fetch_add(1);
      else if (result != 0 || delivered > 512)
        faults.fetch_add(1);
      renders.fetch_add(1);
    }
  });
  for (int i = 0; i < 150; ++i) {
    CPlayList::TrackValueParams move{mIDs[1], double((i % 2) ? 700 : -700), 0.0};
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_MoveRegionBy, &move), 0);
    CPlayList::TrackValueParams trim{mIDs[2], double((i % 2) ? -250 : 250), 0.0};
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_TrimEnd, &trim), 0);
    CPlayList::TrackValueParams fade{mIDs[0], double((i % 4) * 200), 0.0};
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionFadeInLength, &fade), 0);
    CPlayList::TrackValueParams gain{mIDs[2], 0.5 + (i % 3) * 0.25, 0.0};
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionGain, &gain), 0);
    if (i % 10 == 0) {
      CPlayList::TrackValueParams cut{mIDs[0], 5000.0, 0.0};
      ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_CutRegion, &cut), 0);
      SInt32 piece = mPlayList.PlayOrderToTrackID(2);
      ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &piece), 0);
      CPlayList::TrackValueParams duplicate{mIDs[2], 1.0, 0.0};
      ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DuplicateRegion, &duplicate), 0);
      SInt32 copy = mPlayList.PlayOrderToTrackID(1);
      ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &copy), 0);
      // The cut region's first half keeps its ID; its tail comes back for the next round.
      CPlayList::TrackValueParams tail{mIDs[0], 15000.0, 0.0};
      ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_TrimEnd, &tail), 0);
    }
    const int seen = renders.load();
    while (renders.load() < seen + 2) std::this_thread::yield();
  }
  done.store(true);
  render.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(mPlayList.GetTracksCount(), 3u);
  EXPECT_LT(skipped.load(), renders.load());
}

// The device's cycles render the PlayList on the device's I/O thread, as in the program, at real time.
class PlayListOnFreeRunDevice : public PlayListModel {
protected:
  void SetUp() override {
    PlayListModel::SetUp();
    UseOnlyTestDevices();
    mDevice = AudioTestDevice::Create({.name = "PlayList", .outputStreams = {2}, .rates = {44100.0},
                                       .frameSize = 512, .clock = AudioClock::FreeRun, .speed = 1.0});
    AudioTest::SetDefaultDevices(0, mDevice->ID());
    AudioTest::DrainNotifications();
    for (const char* name : {"a", "b", "c", "d"}) {
      SInt32 id = 0;
      ASSERT_EQ(Add(Player(name, 30000), kPLPositionAppend, 0, id), 0);
      mIDs.push_back(id);
    }
    UInt8 on = 1;
    ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
    ASSERT_EQ(mDriver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    ASSERT_EQ(mBus.Initialize(4096, 0, nullptr), 0);
    mBus.DoCommand(kAudioGenCmd_TurnOn, &on);
    mOutput.SetAudioManager(&mBus);
    mDriver.AddAudioOutputManager(&mOutput);
    mOutput.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&mDriver));
    ASSERT_EQ(mPlayList.SetAudioManager(&mBus, 0), 0);
  }
  void TearDown() override {
    mPlayList.SetAudioManager(nullptr, 0);
    mDriver.DoCommand(kAudioDriverCmd_Close, nullptr);
    mDriver.RemoveAudioOutputManager(&mOutput);
    mDevice.reset();
    AudioTest::ResetForTests();
    PlayListModel::TearDown();
  }
  std::shared_ptr<AudioTestDevice> mDevice;
  CCoreAudioDriver mDriver;
  CAudioManager mBus;
  CAudioOutputManager mOutput;
  std::vector<SInt32> mIDs;
};

TEST_F(PlayListOnFreeRunDevice, PlaysWhileTheMainThreadEditsForTenSeconds) {
  UInt8 cycle = 1;
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_SetCycleOnOff, &cycle), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  CAudioFilePlayer* extra[2] = {Player("e0", 8000), Player("e1", 8000)};
  std::atomic<bool> done{false};
  std::thread clock([&] {
    while (!done.load()) mDevice->RunFrames(512 * 8);
  });
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  UInt64 changes = 0;
  for (int i = 0; std::chrono::steady_clock::now() < stop; ++i) {
    const auto issue = [&](SInt32 inCommand, void* inParam) {
      ASSERT_EQ(mPlayList.DoCommand(inCommand, inParam), 0) << "command " << inCommand << " round " << i;
      ++changes;
    };
    CPlayList::TrackValueParams move{mIDs[1], double((i % 2) ? 600 : -600), 0.0};
    issue(kPlayListCmd_MoveRegionBy, &move);
    CPlayList::TrackValueParams trim{mIDs[2], double((i % 2) ? -300 : 300), 0.0};
    issue(kPlayListCmd_TrimEnd, &trim);
    CPlayList::TrackValueParams fade{mIDs[0], double((i % 4) * 300), 0.0};
    issue(kPlayListCmd_SetRegionFadeInLength, &fade);
    CPlayList::TrackValueParams cut{mIDs[3], 12000.0, 0.0};
    issue(kPlayListCmd_CutRegion, &cut);
    SInt32 tail = mPlayList.PlayOrderToTrackID(5);
    issue(kPlayListCmd_DeleteRegion, &tail);
    CPlayList::TrackValueParams back{mIDs[3], 18000.0, 0.0};
    issue(kPlayListCmd_TrimEnd, &back);
    CPlayList::TrackValueParams duplicate{mIDs[0], 5.0, 0.0};
    issue(kPlayListCmd_DuplicateRegion, &duplicate);
    // A reordered region comes back with a new ID; the copy goes to the front and is removed again.
    CPlayList::TrackValueParams reorder{mPlayList.PlayOrderToTrackID(5), 1.0, 0.0};
    issue(kPlayListCmd_SetRegionPlayOrder, &reorder);
    SInt32 copy = mPlayList.PlayOrderToTrackID(1);
    issue(kPlayListCmd_DeleteRegion, &copy);
    SInt32 id = 0;
    ASSERT_EQ(Add(extra[i % 2], kPLPositionAppend, 0, id), 0);
    ++changes;
    issue(kPlayListCmd_DeleteRegion, &id);
    if (HasFatalFailure()) break;
  }
  done.store(true);
  clock.join();
  EXPECT_EQ(mPlayList.GetTracksCount(), 4u);
  const AudioTestDevice::Stats stats = mDevice->GetStats();
  EXPECT_GT(stats.cycles, 0u);
  // A cycle that found the PlayList locked renders nothing (3290) and does not wait; at the device's real
  // pace there is at most one such cycle per change.
  EXPECT_LE(stats.silentCycles, changes) << stats.cycles << " cycles";
}

}  // namespace
}  // namespace tph::test
