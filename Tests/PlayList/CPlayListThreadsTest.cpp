// The PlayList's render on its own thread: nothing allocated while rendering, and a render thread
// playing the PlayList (rate converted, winding) while the main thread adds, moves, trims, cuts,
// re-fades, duplicates, reorders and removes regions: every cycle renders or skips (3290), never more
// than its buffer. The tsan preset runs this suite too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace tph::test
