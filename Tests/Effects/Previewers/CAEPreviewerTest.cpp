// The effect previewers over a player whose frames are their positions: the render paths (one channel of
// a stereo selection, another file rate with sample-accurate cycling, an IO ratio, the cycle's end), the
// Mix's second file and the loop cross-fader's earlier source, the commands, activation and deactivation
// through the master bus, and a render thread pulling a previewer while the main thread changes it.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "PreviewerTestSupport.h"

namespace tph::test {
namespace {

// Pulls the effect previewers by hand and tells from the sample values which source frame and
// channel reached each output. The fixture puts a bus in gAudioManager and hands its auxiliary
// calls to CAEPreviewer; a test then builds a player, an effect and a previewer and renders into a
// Block. Render runs on the test's own thread and the player keeps its position between calls, so
// each render goes on where the last one stopped unless the test places the player again. The last
// test instead pulls from a second thread.
struct Block {
  // The fill value stands for "not written": tests look for 9 after a refused render to show that
  // the output was left alone.
  explicit Block(UInt32 inFrames, float inValue = 9.0f) : left(inFrames, inValue), right(inFrames, inValue) {}
  std::vector<float> left, right;
  // Points into the two vectors, so it must be declared after them. A copied Block would still
  // point at the first one's samples.
  float* pair[2] = {left.data(), right.data()};
};

// A master bus for the previews, and the player, effect and previewer of one case, let go in order.
class PreviewerTest : public testing::Test {
protected:
  void SetUp() override {
    mBus = new CAudioManager;
    ASSERT_EQ(mBus->Initialize(512, 0, nullptr), 0);
    // The calls from TestAuxBus read gAudioManager when they run, so it has to be set before a
    // previewer uses them.
    gAudioManager = mBus;
    CAEPreviewer::SetAuxBus(tph::test::TestAuxBus());
  }
  void TearDown() override {
    // The previewer goes first, while the auxiliary calls and the bus still exist, because letting
    // go of an active one takes it off the list and ends the solo. A test that releases it itself
    // must null the pointer.
    if (mPreviewer != nullptr) mPreviewer->Release(nullptr);
    if (mEffect != nullptr) mEffect->Release(nullptr);
    if (mPlayer != nullptr) mPlayer->Release(nullptr);
    CAEPreviewer::SetAuxBus({});
    gAudioManager = nullptr;
    delete mBus;
  }
  // Call it once per test: the fixture keeps one reference to each object for TearDown, and a
  // second call would overwrite the pointers. The default cycle is long enough that no test using
  // it reaches the end.
  CAEPreviewer* Make(float inFileRate, UInt16 inChannels, SInt16 inChannelCode, UInt32 inStart = 0,
                     UInt32 inEnd = 100000) {
    mPlayer = new FramePlayer(inFileRate, inChannels, inStart, inEnd);
    mEffect = new ProbeEffect;
    mPreviewer = new CAEPreviewer;
    EXPECT_EQ(mPreviewer->Initialize(mPlayer, mEffect, inChannelCode), 0);
    return mPreviewer;
  }
  SInt16 Render(Block& ioBlock, UInt32 inFrames, float inRate, UInt32* outDone) {
    return mPreviewer->FillAudioBuffers(0, ioBlock.pair, 2, inFrames, outDone, 1, inRate);
  }
  void Play() { mPreviewer->DoCommand(kTransportCmd_PlayForward, nullptr); }

  CAudioManager* mBus = nullptr;
  FramePlayer* mPlayer = nullptr;
  ProbeEffect* mEffect = nullptr;
  CAEPreviewer* mPreviewer = nullptr;
};

TEST_F(PreviewerTest, OneChannelOfAStereoSelectionRunsTheEffectOnOneChannelIntoBoth) {
  Make(44100.0f, 2, 0);
  // Frame 10 carries the value 11, so the 64 samples should run from 11 to 74.
  mPlayer->Place(10);
  Block out(64);
  UInt32 done = 0;
  ASSERT_EQ(Render(out, 64, 44100.0f, &done), 0);
  EXPECT_EQ(done, 64u);
  EXPECT_EQ(mEffect->mChannelsIn.load(), 1);
  for (UInt32 k : {0u, 63u}) {
    EXPECT_EQ(out.left[k], FrameValue(10 + k, 0)) << k;
    EXPECT_EQ(out.right[k], out.left[k]) << "both outputs carry the effect's one channel";
  }
  // both channels selected: two
  mPreviewer->SetChannelCode(2);
  ASSERT_EQ(Render(out, 64, 44100.0f, &done), 0);
  EXPECT_EQ(mEffect->mChannelsIn.load(), 2);
  // The first render moved the player from 10 to 74, so the right channel now starts at -(74 + 1)
  // = -75.
  EXPECT_EQ(out.right[0], FrameValue(74, 1));
}

TEST_F(PreviewerTest, SampleAccurateCyclingReadsAtTheFilesRateAndResamplesToTheFramesAsked) {
  Make(48000.0f, 2, 2);
  mEffect->mSampleAccurate = true;
  Block out(512);
  // Starts at a value other than 0 so that the refused render can be seen to reset it.
  UInt32 done = 7;
  EXPECT_EQ(Render(out, 512, 44100.0f, &done), kResultMissingObject) << "the previewer's own transport stopped";
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(out.left[0], 9.0f);
  Play();
  ASSERT_EQ(Render(out, 512, 44100.0f, &done), 0);
  EXPECT_EQ(done, 512u);
  // 48000 / 44100 * 512 is about 557.28, cut to 557 whole frames.
  EXPECT_EQ(mPlayer->mAsked.load(), UInt32(std::trunc(48000.0 / 44100.0 * 512.0)));
  EXPECT_EQ(mPlayer->mAskedRate.load(), 48000.0f);
  // The effect sees the file's rate too, so the resampling to 44100 comes after it.
  EXPECT_EQ(mEffect->mRateSeen.load(), 48000.0f);
  EXPECT_EQ(mPlayer->GetSamplePosition(), 557u);
  EXPECT_EQ(out.left[0], FrameValue(0, 0));
  EXPECT_GT(out.left[511], FrameValue(500, 0)) << "the frames were stepped through faster";
}

TEST_F(PreviewerTest, TheCycleEndRestartsPastItAndReadsNothingExactlyAtIt) {
  Make(44100.0f, 2, 2, 100, 200);
  mEffect->mSampleAccurate = true;
  Play();
  Block out(32);
  UInt32 done = 0;
  // The cycle is 100 to 200 with the end outside it, so 200 is the first frame that is not played.
  mPlayer->Place(200);  // exactly at the end
  ASSERT_EQ(Render(out, 32, 44100.0f, &done), 0);
  EXPECT_EQ(done, 0u);
  // The render succeeded with 0 frames without the player being asked at all.
  EXPECT_EQ(mPlayer->mCalls.load(), 0);
  mPlayer->Place(201);  // past it: from the start
  ASSERT_EQ(Render(out, 32, 44100.0f, &done), 0);
  EXPECT_EQ(done, 32u);
  EXPECT_EQ(out.left[0], FrameValue(100, 0));
  // the other paths restart as soon as the end is reached
  mEffect->mSampleAccurate = false;
  // FramePlayer itself wraps at or past its end, so a read placed at 200 delivers frame 100, value
  // 101.
  mPlayer->Place(200);
  ASSERT_EQ(Render(out, 32, 44100.0f, &done), 0);
  EXPECT_EQ(done, 32u);
  EXPECT_EQ(out.left[0], FrameValue(100, 0));
}

TEST_F(PreviewerTest, AnIORatioOfAHalfReadsTwiceTheFramesAndPassesTheOutputOneToOne) {
  Make(48000.0f, 2, 2);
  mEffect->mRatio = 0.5;
  Block out(256);
  UInt32 done = 0;
  // There is no Play here: without sample-accurate cycling the previewer renders while its own
  // transport is stopped.
  ASSERT_EQ(Render(out, 256, 44100.0f, &done), 0);
  EXPECT_EQ(mPlayer->mAsked.load(), 512u);
  EXPECT_EQ(mPlayer->mAskedRate.load(), 44100.0f) << "the player converts the rate";
  EXPECT_EQ(done, 256u);
  // The effect takes every second frame, so output 1 is input frame 2, value 3.
  EXPECT_EQ(out.left[1], FrameValue(2, 0));
  // more than one buffer asked: one buffer read in this call
  mEffect->mRatio = 0.01;
  // 256 / 0.01 would need 25600 frames; the read is cut to the buffer's size and the call still
  // succeeds.
  ASSERT_EQ(Render(out, 256, 44100.0f, &done), 0);
  EXPECT_EQ(mPlayer->mAsked.load(), CAEPreviewer::kBufferFrames);
}

TEST_F(PreviewerTest, WithoutWhatItNeedsItRendersNothing) {
  CAEPreviewer bare;
  Block out(16);
  UInt32 done = 5;
  EXPECT_EQ(bare.FillAudioBuffers(0, out.pair, 2, 16, &done, 0, 44100.0f), kResultMissingObject);
  // The same bare previewer gives another answer for 0 frames, so the frame count is checked
  // before the missing objects.
  EXPECT_EQ(bare.FillAudioBuffers(0, out.pair, 2, 0, &done, 0, 44100.0f), kAudioGeneratorNoFrames);
  Make(44100.0f, 2, 2);
  EXPECT_EQ(Render(out, 16, 0.0f, &done), kResultMissingObject) << "no rate";
  mPreviewer->Lock();
  // The render does not wait for a held lock but returns at once, as an audio thread needs.
  EXPECT_EQ(Render(out, 16, 44100.0f, &done), kResultLockedSkipped);
  mPreviewer->Unlock();
  EXPECT_EQ(out.left[0], 9.0f);
  // Asking for 0 frames fails and also leaves the previewer without its buffers, which the next
  // render shows.
  EXPECT_EQ(mPreviewer->AllocateAudioBuffers(0, 2), kResultSetUpFailed);
  EXPECT_EQ(Render(out, 16, 44100.0f, &done), kResultMissingObject) << "no buffers";
}

TEST_F(PreviewerTest, TheMixReadsTheSecondFileFromTheCycleStartAndIsSilentPastItsEnd) {
  mPlayer = new FramePlayer(44100.0f, 2, 1000, 2000);
  mEffect = new ProbeEffect;
  mEffect->mSampleAccurate = true;
  // With four channels in, a tap of 2 skips the player's pair and leaves two outputs.
  mEffect->mTap = 2;  // the second source's channels out
  auto* clip = new FrameFile(100, 2);
  auto* mix = new CMixPreviewer;
  // Stored before the first assertion, so TearDown releases it even if the test ends early.
  mPreviewer = mix;
  // The cast picks the base's form with a channel code, which names no second file and is refused.
  EXPECT_EQ(static_cast<CAEPreviewer*>(mix)->Initialize(mPlayer, mEffect, 2), kResultNotImplemented);
  ASSERT_EQ(mix->Initialize(mPlayer, clip, mEffect), 0);
  EXPECT_EQ(mix->GetBufferChannels(), 4u);
  clip->Release(nullptr);  // the previewer holds it
  Play();
  mPlayer->Place(1050);
  Block out(64);
  UInt32 done = 0;
  ASSERT_EQ(Render(out, 64, 44100.0f, &done), 0);
  EXPECT_EQ(done, 64u);
  EXPECT_EQ(mEffect->mChannelsIn.load(), 4);
  // Player frame 1050 less cycle start 1000 is clip frame 50, value 100051. The clip's 100 frames
  // then last for outputs 0 to 49.
  EXPECT_EQ(out.left[0], FrameValue(50, 0, 100000.0f)) << "the clip's frame 0 at the cycle start";
  EXPECT_EQ(out.right[49], FrameValue(99, 1, 100000.0f));
  EXPECT_EQ(out.left[50], 0.0f) << "past the clip's end: silence";
  EXPECT_EQ(out.right[63], 0.0f);
  // before the cycle start: silence until the clip's frame 0 lines up
  mPlayer->Place(990);
  ASSERT_EQ(Render(out, 64, 44100.0f, &done), 0);
  EXPECT_EQ(out.left[9], 0.0f);
  // Frame 990 is 10 before the cycle start, so clip frame 0, value 100001, lands on output 10.
  EXPECT_EQ(out.left[10], FrameValue(0, 0, 100000.0f));
}

TEST_F(PreviewerTest, TheLoopCrossFaderReadsOneLoopEarlierAndSilenceBeforeTheFile) {
  mPlayer = new FramePlayer(44100.0f, 2, 300, 800);
  auto* fader = new ProbeEffect;
  fader->mSampleAccurate = true;
  fader->mTap = 2;
  mEffect = fader;
  auto* source = new FrameFile(100000, 2);
  auto* loop = new CXFadeLoopPreviewer;
  mPreviewer = loop;
  EXPECT_EQ(static_cast<CAEPreviewer*>(loop)->Initialize(mPlayer, mEffect, 2), kResultNotImplemented);
  // The cross-fader is the effect itself here, so the same object serves as mEffect and as the
  // third argument.
  ASSERT_EQ(loop->Initialize(mPlayer, source, fader), 0);
  source->Release(nullptr);
  Play();
  mPlayer->Place(300);  // the loop starts less than one loop length into the file
  Block out(256);
  UInt32 done = 0;
  ASSERT_EQ(Render(out, 256, 44100.0f, &done), 0);
  EXPECT_EQ(done, 256u);
  // The cycle 300 to 800 is 500 long, so the earlier source starts at 300 - 500 = -200: outputs 0
  // to 199 lie before the file.
  EXPECT_EQ(out.left[199], 0.0f) << "500 - 300 frames of silence";
  EXPECT_EQ(out.left[200], FrameValue(0, 0, 100000.0f));
  mPlayer->Place(700);
  ASSERT_EQ(Render(out, 64, 44100.0f, &done), 0);
  // 700 - 500 = 200, so the value is 100201.
  EXPECT_EQ(out.left[0], FrameValue(200, 0, 100000.0f)) << "one loop length before the player";
  // activation turns the cross-fader on with the rest, deactivation off
  ASSERT_EQ(loop->DoCommand(kAEPreviewerCmd_Activate, nullptr), 0);
  EXPECT_TRUE(fader->IsAudioGeneratorOn());
  ASSERT_EQ(loop->DoCommand(kAEPreviewerCmd_Deactivate, nullptr), 0);
  EXPECT_FALSE(fader->IsAudioGeneratorOn());
}

TEST_F(PreviewerTest, CommandsActivationAndLettingGoWhilePlaying) {
  Make(44100.0f, 2, 2);
  // Both auxiliary commands need a parameter; a null one is refused and leaves the bus as it was.
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_SoloAux, nullptr), kResultBadValue);
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_AttachToAux, nullptr), kResultBadValue);
  EXPECT_EQ(mBus->GetNumOfAudioGenerators(1), 0u);
  EXPECT_TRUE(mBus->IsMainListEnabled());

  EXPECT_TRUE(mPlayer->IsSendsManagerOn());
  ASSERT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_Activate, nullptr), 0);
  EXPECT_TRUE(mPreviewer->IsActive());
  EXPECT_FALSE(mPlayer->IsSendsManagerOn()) << "150 with 0";
  EXPECT_FALSE(mBus->IsMainListEnabled()) << "148 with 1: the auxiliary list soloed";
  EXPECT_EQ(mBus->GetNumOfAudioGenerators(1), 1u) << "149 with 1";
  EXPECT_TRUE(mEffect->IsAudioGeneratorOn()) << "108 with 1";
  SInt32 attach = 1;
  mPreviewer->DoCommand(kAEPreviewerCmd_AttachToAux, &attach);
  EXPECT_EQ(mBus->GetNumOfAudioGenerators(1), 1u) << "a second attach keeps it there once";
  ASSERT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_Activate, nullptr), 0);
  // The sends state from before the first activation must survive this one. Saving it again would
  // store "off", and the release below could not turn the sends back on.
  EXPECT_FALSE(mPlayer->IsSendsManagerOn()) << "a second activation changes nothing (the sends state kept)";

  // 133 toggles the previewer's own play state; other transport commands reach the player too
  ASSERT_EQ(mPreviewer->DoCommand(kTransportCmd_SwitchPlayState, nullptr), 0);
  EXPECT_EQ(mPreviewer->GetPlayingState(), kTransportPlaying);
  EXPECT_EQ(mPlayer->GetPlayingState(), kTransportStopped);
  Play();
  EXPECT_EQ(mPlayer->GetPlayingState(), kTransportPlaying);
  // the player stopping at its selection's end stops the preview at the poll
  mPlayer->DoCommand(kTransportCmd_Stop, nullptr);
  // The previewer learns that the player has stopped only when it is polled.
  mPreviewer->DoTimePoll(nullptr);
  EXPECT_EQ(mPreviewer->GetPlayingState(), kTransportStopped);

  Play();
  mPreviewer->Release(nullptr);  // the sheet lets go while playing
  mPreviewer = nullptr;
  // The player and effect can still be examined because the fixture holds its own references to
  // them.
  EXPECT_EQ(mPlayer->GetPlayingState(), kTransportStopped);
  EXPECT_TRUE(mBus->IsMainListEnabled()) << "un-soloed";
  EXPECT_EQ(mBus->GetNumOfAudioGenerators(1), 0u);
  EXPECT_TRUE(mPlayer->IsSendsManagerOn()) << "the sends restored";
  EXPECT_FALSE(mEffect->IsAudioGeneratorOn());
  EXPECT_GE(mEffect->mHistoryClears, 1);
}

// Each call of the auxiliary list that its owner has not handed over answers -10245 and changes nothing;
// the calls handed over are the ones used.
TEST_F(PreviewerTest, TheAuxiliaryCommandsUseOnlyTheCallsHandedOver) {
  Make(44100.0f, 2, 2);
  UInt8 on = 1;
  // Attaching takes an SInt32, 1 for on and 0 for off, while the solo takes a UInt8; both pass
  // through an untyped pointer, so the types must match.
  SInt32 attach = 1, detach = 0;
  // The calls are shared by the class, so this also changes the previewer already made.
  CAEPreviewer::SetAuxBus({});
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_SoloAux, &on), kResultMissingObject);
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_AttachToAux, &attach), kResultMissingObject);
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_AttachToAux, &detach), kResultMissingObject);
  EXPECT_TRUE(mBus->IsMainListEnabled());
  EXPECT_EQ(mBus->GetNumOfAudioGenerators(1), 0u);

  CAEPreviewerAuxBus attachOnly;
  attachOnly.attach = tph::test::TestAuxBus().attach;
  CAEPreviewer::SetAuxBus(attachOnly);
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_AttachToAux, &attach), 0);
  EXPECT_EQ(mBus->GetNumOfAudioGenerators(1), 1u);
  // A refused detach must not make the previewer forget that it is on the list, or the later
  // detach would do nothing.
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_AttachToAux, &detach), kResultMissingObject);
  EXPECT_EQ(mBus->GetNumOfAudioGenerators(1), 1u) << "still on the list";
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_SoloAux, &on), kResultMissingObject);
  EXPECT_TRUE(mBus->IsMainListEnabled());

  CAEPreviewer::SetAuxBus(tph::test::TestAuxBus());
  EXPECT_EQ(mPreviewer->DoCommand(kAEPreviewerCmd_AttachToAux, &detach), 0);
  EXPECT_EQ(mBus->GetNumOfAudioGenerators(1), 0u);
}

TEST_F(PreviewerTest, ARenderThreadPullsThePreviewerWhileTheMainThreadChangesIt) {
  Make(48000.0f, 2, 2);
  mEffect->mSampleAccurate = true;
  Play();
  std::atomic<bool> stop{false};
  std::atomic<int> rendered{0};
  std::thread render([&] {
    Block out(256);
    while (!stop.load()) {
      UInt32 done = 0;
      // Only successes are counted; a pull refused because the main thread holds the lock is
      // expected and is no failure.
      if (mPreviewer->FillAudioBuffers(0, out.pair, 2, 256, &done, 0, 44100.0f) == 0) ++rendered;
    }
  });
  for (int n = 0; n < 200; ++n) {
    // Swaps the buffers between 8192 and 1024 frames under the running render. EXPECT rather than
    // ASSERT: an early return would destroy a thread not yet joined and end the process.
    EXPECT_EQ(mPreviewer->AllocateAudioBuffers(n % 2 ? 1024 : 8192, 2), 0);
    mPlayer->Place(UInt32(n * 37));
    // Activates at rounds 0, 50, 100 and 150 and deactivates 25 rounds after each, so the loop
    // ends deactivated.
    if (n % 50 == 0) mPreviewer->DoCommand(kAEPreviewerCmd_Activate, nullptr);
    if (n % 50 == 25) mPreviewer->DoCommand(kAEPreviewerCmd_Deactivate, nullptr);
    Play();
    std::this_thread::yield();
  }
  stop = true;
  // The thread uses this function's locals and the fixture's previewer, so it must end before
  // either goes.
  render.join();
  EXPECT_GT(rendered.load(), 0);
}

}  // namespace
}  // namespace tph::test
