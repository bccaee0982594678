// The PlayList playing: the render called as the device would call it (the main thread standing in for
// the audio thread), the time poll's hand-off at the end, locating by regions, the cycle range, and the
// position queries. Every file sample is its frame number (mod 32768) / 32768, so a rendered sample
// tells which file frame it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayListTestSupport.h"
#include "Support/FakeEditOwner.h"
#include "System/Testing/SystemTesting.h"

namespace tph::test {
namespace {

// Plays small timelines buffer by buffer and checks the samples, the delivered counts, the
// position and the transport state. Transport commands start and place the playback, Render pulls
// one buffer, and DoTimePoll then carries what the render left behind, such as a requested stop or
// a new playing region, over to the state and the listeners. A test that checks the state after
// the end therefore renders first and polls second. The second fixture renders whole timelines
// twice, with the kept spans and with the walk over every entry, and compares the two after each
// edit.
constexpr float kLSB = 1.0f / 32768.0f;

class PlayListPlayback : public PlayListModel {
protected:
  // The manual clock stands still unless a test advances it, so the 30-tick rule of the step back
  // to the previous region depends on the Advance calls alone. The list is turned on here, before
  // a test renders.
  void SetUp() override {
    PlayListModel::SetUp();
    SystemTesting::UseManualClock();
    SystemTesting::Advance(600);
    UInt8 on = 1;
    ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  }
  // The clock setting is not part of this fixture, so it is put back here; otherwise later tests
  // would run on a clock that stands still.
  void TearDown() override {
    SystemTesting::UseRealClock();
    PlayListModel::TearDown();
  }
  // One buffer of the output; what the render answered, its delivered count in outDelivered.
  SInt16 Render(UInt32 inFrames, UInt32& outDelivered, float inRate = 44100.0f) {
    // -9 is a value no file sample can have. A frame that the render leaves unwritten therefore
    // fails a check for silence instead of passing as 0.
    mLeft.assign(inFrames, -9.0f);
    mRight.assign(inFrames, -9.0f);
    float* buffers[2] = {mLeft.data(), mRight.data()};
    return mPlayList.FillAudioBuffers(0, buffers, 2, inFrames, &outDelivered, 0, inRate, 0);
  }
  // The check is an EXPECT because the method returns a value, and gtest's ASSERT macros need a
  // void function. The returned ID stays with the region when its place in the play order changes.
  SInt32 AddWhole(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100) {
    SInt32 id = 0;
    EXPECT_EQ(Add(Player(inName, inFrames, inRate), kPLPositionAppend, 0, id), 0);
    return id;
  }
  std::vector<float> mLeft, mRight;
};

TEST_F(PlayListPlayback, AnEmptyPlayListStopsAtTheNextPoll) {
  EXPECT_EQ(mPlayList.GetCurrentSampleRate(), 44100.0f);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  // 99 is there to be overwritten: the 0 expected below then proves that the render sets the count
  // even when it has nothing to play.
  UInt32 delivered = 99;
  ASSERT_EQ(Render(512, delivered), 0);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(mLeft[0], 0.0f) << "silence, not the caller's old samples";
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 0u);
  // The render only asks for the stop. The playing state itself is checked after the poll, which
  // takes the request over.
  EXPECT_EQ(mPlayList.GetRequestedPlayingState(), kTransportStopped);
  mPlayList.DoTimePoll(nullptr);
  EXPECT_EQ(mPlayList.GetPlayingState(), kTransportStopped);
}

TEST_F(PlayListPlayback, RefusalsBeforeAnythingIsRendered) {
  UInt32 delivered = 0;
  float* none[2] = {nullptr, nullptr};
  // With no frames asked for, the answer comes without a need for the two null channel pointers.
  // The next call asks for 16 frames and has no array at all, which is a different error.
  EXPECT_EQ(mPlayList.FillAudioBuffers(0, none, 2, 0, &delivered, 0, 44100.0f, 0), kAudioGeneratorNoFrames);
  EXPECT_EQ(mPlayList.FillAudioBuffers(0, nullptr, 2, 16, &delivered, 0, 44100.0f, 0), kResultMissingObject);
  // A locked list makes the render give up the buffer with a code of its own rather than wait for
  // the lock.
  mPlayList.Lock();
  EXPECT_EQ(Render(16, delivered), kResultLockedSkipped);
  mPlayList.Unlock();
  CPlayList bare;
  // These pointers are good for 16 frames because the Render call above sized both vectors before
  // the lock was noticed. Keep that call ahead of this one. The list is only constructed, not
  // initialized, hence the error about its buffers.
  float* buffers[2] = {mLeft.data(), mRight.data()};
  EXPECT_EQ(bare.FillAudioBuffers(0, buffers, 2, 16, &delivered, 0, 44100.0f, 0), kResultBuffersNotAllocated);
}

TEST_F(PlayListPlayback, TheBufferThatReachesTheEndStopsThereOrCyclesOn) {
  AddWhole("a", 1000);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(512, delivered), 0);
  ASSERT_EQ(delivered, 512u);
  EXPECT_FLOAT_EQ(mLeft[7], 7 * kLSB);
  // The region has 1000 frames and 512 are played, so 488 are left: output frame 487 is file frame
  // 999, and frames 488 to 511 have nothing to play.
  ASSERT_EQ(Render(512, delivered), 0);
  EXPECT_EQ(delivered, 488u);
  EXPECT_FLOAT_EQ(mLeft[487], 999 * kLSB);
  EXPECT_EQ(mLeft[488], 0.0f) << "the rest of the buffer stays silent";
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 0u) << "back at the range's start";
  EXPECT_EQ(mPlayList.GetRequestedPlayingState(), kTransportStopped);
  mPlayList.DoTimePoll(nullptr);
  EXPECT_EQ(mPlayList.GetPlayingState(), kTransportStopped);

  // With the cycle on, the same buffer goes on from the range's start: no gap per pass.
  UInt8 on = 1;
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_SetCycleOnOff, &on), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  ASSERT_EQ(Render(512, delivered), 0);
  ASSERT_EQ(Render(512, delivered), 0);
  EXPECT_EQ(delivered, 512u);
  EXPECT_FLOAT_EQ(mLeft[487], 999 * kLSB);
  // This 0 is file frame 0 of the next pass, not silence, which is why the following frame is
  // checked too. The new pass fills 512 - 488 = 24 frames, so the position ends at 24.
  EXPECT_EQ(mLeft[488], 0.0f);
  EXPECT_FLOAT_EQ(mLeft[489], 1 * kLSB);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 24u);
  EXPECT_EQ(mPlayList.GetRequestedPlayingState(), kTransportPlaying);
}

TEST_F(PlayListPlayback, PlayAtTheEndWrapsAndStops) {
  AddWhole("a", 1000);
  UInt32 end = 1000;
  // The position may stand on the end itself, one past the last frame, 999. Play from there has
  // nothing to deliver, so the first buffer goes back to 0 and asks for the stop.
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &end), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  UInt32 delivered = 9;
  ASSERT_EQ(Render(256, delivered), 0);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 0u);
  EXPECT_EQ(mPlayList.GetRequestedPlayingState(), kTransportStopped);
}

TEST_F(PlayListPlayback, ACycleRangeLimitsPlaybackUnlessItIsEmpty) {
  AddWhole("a", 4000);
  struct Case {
    UInt32 start, end;
    UInt32 firstSample;  // the file frame the first buffer starts with
    UInt32 delivered;    // of a 4096-frame buffer
  };
  // Setting the range does not by itself make the playback go round: from 1000 the buffer gets
  // 1000 frames and stops. The range 2000 to 2000 is empty and is ignored, so all 4000 frames play
  // from 0.
  for (const Case& c : {Case{1000, 2000, 1000, 1000}, Case{2000, 2000, 0, 4000}}) {
    ASSERT_EQ(mPlayList.SetCycleModeOn(c.start, c.end), 0);
    UInt32 at = c.start == c.end ? 0 : c.start;
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &at), 0);
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
    UInt32 delivered = 0;
    ASSERT_EQ(Render(4096, delivered), 0);
    EXPECT_EQ(delivered, c.delivered) << c.start << ".." << c.end;
    EXPECT_FLOAT_EQ(mLeft[0], c.firstSample * kLSB);
    EXPECT_EQ(mPlayList.GetPlaybackPosition(), c.start == c.end ? 0 : c.start) << "back at the range's start";
  }
}

// The cycle over the selection runs from the first selected region's start to the last one's end in play
// order; with none selected it is refused and the range stays; over the PlayList it is the whole length.
TEST_F(PlayListPlayback, CyclesOverTheSelectedRegionsAndOverThePlayList) {
  const SInt32 a = AddWhole("a", 4000);
  const SInt32 b = AddWhole("b", 3000);
  const SInt32 c = AddWhole("c", 2000);
  ASSERT_EQ(mPlayList.DoMoveTrackBy(c, 500, 0), 0);  // a gap of 500 before c: 0..4000, 4000..7000, 7500..9500
  // A range unlike any region's bounds, so that the refusal below can be seen to have left it
  // alone.
  ASSERT_EQ(mPlayList.SetCycleModeOn(100, 200), 0);
  UInt32 start = 0, end = 0;
  EXPECT_EQ(mPlayList.SetCycleModeOnSelectedRegions(), kResultParameterOutOfRange);
  EXPECT_EQ(mPlayList.GetCycle(&start, &end), 3);
  EXPECT_EQ(start, 100u);
  EXPECT_EQ(end, 200u);
  struct Case {
    std::vector<SInt32> selected;
    UInt32 start, end;
  };
  // The second row takes in the unselected b and the gap, from a's start at 0 to c's end at 9500.
  // The third selects c before b and still starts at b's 4000, so the order of selecting does not
  // matter.
  for (const Case& row : {Case{{b}, 4000, 7000}, Case{{a, c}, 0, 9500}, Case{{c, b}, 4000, 9500}}) {
    ASSERT_EQ(mPlayList.DoUnselectAllTracks(), 0);
    for (SInt32 id : row.selected) ASSERT_EQ(mPlayList.DoSelectTrack(id, true), 0);
    ASSERT_EQ(mPlayList.SetCycleModeOnSelectedRegions(), 0);
    EXPECT_EQ(mPlayList.GetCycle(&start, &end), 3);
    EXPECT_EQ(start, row.start);
    EXPECT_EQ(end, row.end);
  }
  ASSERT_EQ(mPlayList.SetCycleModeOnPlayLIst(), 0);
  EXPECT_EQ(mPlayList.GetCycle(&start, &end), 3);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 9500u);
}

TEST_F(PlayListPlayback, OverlapsSumAndGapsPlaySilence) {
  const SInt32 a = AddWhole("a", 1000);
  const SInt32 b = AddWhole("b", 1000);
  const SInt32 c = AddWhole("c", 1000);
  ASSERT_EQ(mPlayList.DoMoveTrackBy(b, -500, 0), 0);  // a and b overlap by 500
  ASSERT_EQ(mPlayList.DoMoveTrackBy(c, 2000, 0), 0);  // a gap of 2500 before c
  // The overlap would give both regions automatic fades of 500 frames, which would scale the
  // samples. Manual mode comes first and the lengths of 0 after it, so the fades stay off and the
  // sum can be checked exactly.
  CPlayList::TrackValueParams manual{a, 1.0, 0.0};
  ASSERT_EQ(mPlayList.DoSetTrackFadeLenManualMode(kRegionFadeOut, &manual), 0);
  manual.id = b;
  ASSERT_EQ(mPlayList.DoSetTrackFadeLenManualMode(kRegionFadeIn, &manual), 0);
  for (SInt32 id : {a, b}) {
    CPlayList::TrackValueParams none{id, 0.0, 0.0};
    ASSERT_EQ(mPlayList.DoSetTrackFadeLength(id == a ? kRegionFadeOut : kRegionFadeIn, &none), 0);
  }
  ASSERT_EQ(mPlayList.GetTotalLength(), 5000u);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(1024, delivered), 0);
  EXPECT_FLOAT_EQ(mLeft[499], 499 * kLSB);
  EXPECT_FLOAT_EQ(mLeft[600], (600 + 100) * kLSB) << "a's frame 600 and b's frame 100 summed";
  // Timeline frame 1024 is past a's end at 1000 and inside b, which spans 500 to 1500. The number
  // read next is a play order, not a region ID.
  mPlayList.DoTimePoll(nullptr);
  EXPECT_EQ(mPlayList.GetTrackPlayingID(), 2) << "the later of the two";
  ASSERT_EQ(Render(1024, delivered), 0);
  EXPECT_EQ(delivered, 1024u);
  // Output frame 1000 of the second buffer is timeline frame 1024 + 1000 = 2024, between b's end
  // at 1500 and c's start at 4000. Silence in a gap counts as delivered, unlike silence after the
  // end.
  EXPECT_EQ(mLeft[1000], 0.0f) << "the gap is silence";
  EXPECT_EQ(mPlayList.GetRequestedPlayingState(), kTransportPlaying) << "and does not stop";
  mPlayList.DoTimePoll(nullptr);
  EXPECT_EQ(mPlayList.GetTrackPlayingID(), 2) << "the last region that sounded";
}

// A built-in effect loaded into the PlayList's send, as a user loads it, is heard: the parametric filter
// at its flat defaults with the send's level at half gives half of every frame; the sends turned off give
// the regions as they are.
TEST_F(PlayListPlayback, TheSendsEffectIsHeardUnlessTheSendsAreOff) {
  // The creators and the slot host have to be in place before the send is asked for a new effect,
  // since it is built through them.
  RegisterIntEffectCreators();
  CEffectSlotHost::Install();
  ASSERT_EQ(mPlayList.Initialize(1, 8192, 1), 0);
  CAudioSendsMgr* chain = mPlayList.GetAudioSendsManager();
  ASSERT_NE(chain, nullptr);
  CAudioEffectControl* send = chain->GetAudioEffectControl(1);
  ASSERT_NE(send, nullptr);
  CAudioEffectControl::NewEffectMsg filter{kAudioEffectTypeIntEffect, 6};
  ASSERT_EQ(send->DoCommand(kAudioEffectCtrlCmd_NewEffect, &filter), 0);
  CAudioGenerator::SetGainMsg half{0.5f};
  ASSERT_EQ(send->DoCommand(kAudioGenCmd_SetLeftGain, &half), 0);
  ASSERT_EQ(send->DoCommand(kAudioGenCmd_SetRightGain, &half), 0);
  const SInt32 a = AddWhole("a", 3000);
  // Without fades the level is the same over the whole region, so a single factor describes each
  // of the frames checked below.
  for (SInt16 fade : {kRegionFadeIn, kRegionFadeOut}) {
    CPlayList::TrackValueParams none{a, 0.0, 0.0};
    ASSERT_EQ(mPlayList.DoSetTrackFadeLength(fade, &none), 0);
  }
  struct Case {
    UInt8 sendsOn;
    float level;
  };
  for (const Case& c : {Case{1, 0.5f}, Case{0, 1.0f}}) {
    SCOPED_TRACE(int(c.sendsOn));
    UInt8 on = c.sendsOn;
    ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_SetSendsOn, &on), 0);
    ASSERT_EQ(mPlayList.DoGoTo(0), 0);
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
    UInt32 delivered = 0;
    ASSERT_EQ(Render(1024, delivered), 0);
    ASSERT_EQ(delivered, 1024u);
    // At half level frame 100 should give 50 / 32768. The tolerance of 1e-5 is about a third of
    // one sample step, so a neighbouring frame at full level would not pass.
    for (UInt32 i : {100u, 500u, 1023u}) {
      EXPECT_NEAR(mLeft[i], c.level * float(i) * kLSB, 1e-5f) << i;
      EXPECT_NEAR(mRight[i], c.level * float(i) * kLSB, 1e-5f) << i;
    }
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_Stop, nullptr), 0);
  }
  // The regions go first, then the list with its send, and last the host and the creators its
  // effect came from. Those two are shared by the whole program and would otherwise stay for the
  // tests that follow.
  Empty(mPlayList, mPlayers);
  mPlayList.Dispose();
  CAudioEffectHost::Install(nullptr);
  CAudioEffectCreators::Clear();
}

TEST_F(PlayListPlayback, AnotherRateConvertsAndTheLastBufferCoversOnlyWhatIsLeft) {
  AddWhole("a", 6000, 48000);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(4096, delivered), 0);
  EXPECT_EQ(delivered, 4096u);
  // The position counts in the file's 48000 Hz frames, not in output frames: 4096 of these use
  // 4096 * 48000 / 44100 = 4458.2, cut to 4458.
  const UInt32 wanted = UInt32(4096 * (48000.0 / 44100.0));
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), wanted);
  ASSERT_EQ(Render(4096, delivered), 0);
  const UInt32 left = 6000 - wanted;
  // 6000 - 4458 = 1542 file frames are left, and they fill 1542 / 1.0884 = 1416.7, so 1417 output
  // frames. Spreading them over all 4096 would play the tail too slowly.
  const UInt32 covered = UInt32(std::lround(left / (48000.0 / 44100.0)));
  EXPECT_EQ(delivered, covered) << "no slowed tail";
  EXPECT_GT(mLeft[covered - 2], 5900 * kLSB);
  for (UInt32 i = covered; i < 4096; ++i) ASSERT_EQ(mLeft[i], 0.0f) << i;
}

TEST_F(PlayListPlayback, TheRateConversionKeepsItsSpeedAtAnyBufferSize) {
  AddWhole("a", 100000, 48000);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  for (UInt32 frames : {64u, 512u, 1000u}) {
    UInt32 at = 0;
    ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &at), 0);
    UInt32 delivered = 0;
    UInt32 out = 0;
    // Up to 60000 output frames use about 65306 of the file's 100000, so the end is never reached
    // and the position does not jump back.
    while (out + frames <= 60000) {
      ASSERT_EQ(Render(frames, delivered), 0);
      out += frames;
    }
    const double exact = out * (48000.0 / 44100.0);
    // A 64-frame buffer needs 69.66 file frames. Dropping the fraction each time would lose about
    // 618 frames over the 937 buffers, so a tolerance of 1 holds only if the remainder is carried
    // on.
    EXPECT_NEAR(double(mPlayList.GetPlaybackPosition()), exact, 1.0) << frames << "-frame buffers";
  }
}

TEST_F(PlayListPlayback, FastWindingAcrossTheRegionBuffersHasNoDropouts) {
  // A 48 kHz PlayList on 44.1 kHz, winding: more than a region's 8192-frame buffers per output buffer.
  FSRef file = MakeWave("home/w.wav", 30000, 48000);
  auto* player = new CAudioTrackItem();
  ASSERT_EQ(player->Initialize(&file, 0, 1024), 0);
  mPlayers.push_back(player);
  CPLNewTrackPrms request(kPLPositionAppend, player, 0, 100, 30000, 0, 0, 0);
  ASSERT_EQ(mPlayList.DoAddPlayListTrack(&request), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_StartFastForward, nullptr), 0);
  // Winding doubles the speed: 4096 * 2 * 1.0884 gives 8916 file frames per output buffer. The
  // assertion after it makes sure that this is still more than one region buffer, without which
  // the test would prove nothing.
  const UInt32 perBuffer = UInt32(4096 * 2 * (48000.0 / 44100.0));
  ASSERT_GT(perBuffer, UInt32(kRegionBufferFrames));
  for (int b = 0; b < 3; ++b) {
    UInt32 delivered = 0;
    ASSERT_EQ(Render(4096, delivered), 0);
    EXPECT_EQ(delivered, 4096u);
    // Three buffers use about 26749 of the 30000 frames, so the samples do not wrap at 32768 and a
    // zero can only be a dropout. Frame 0 of the file is itself 0, hence the start at 1.
    for (UInt32 i = 1; i < 4096; ++i) ASSERT_GT(mLeft[i], 0.0f) << "buffer " << b << ", frame " << i;
    EXPECT_NEAR(double(mPlayList.GetPlaybackPosition()), (b + 1) * 4096 * 2 * (48000.0 / 44100.0), 1.0);
  }
}

TEST_F(PlayListPlayback, StopAndPauseRules) {
  AddWhole("a", 10000);
  UInt32 at = 3000;
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &at), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_Stop, nullptr), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 0u) << "a stop while stopped goes to the start";
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &at), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  UInt32 delivered = 0;
  ASSERT_EQ(Render(512, delivered), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_Pause, nullptr), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 3512u) << "a pause keeps the place";
  EXPECT_EQ(mPlayList.GetPlayingState(), kTransportStopped);
  // With this flag a stop returns to where play was last started. Play starts at 3512 and the
  // buffer takes it to 4024, so the stop goes back to 3512, neither staying nor going to 0.
  CPlayList::SetReturnToStartPositionOnStopFlag(1);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  ASSERT_EQ(Render(512, delivered), 0);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_Stop, nullptr), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 3512u) << "back where play started";
}

TEST_F(PlayListPlayback, LocatingByRegions) {
  for (const char* name : {"a", "b", "c"}) AddWhole(name, 1000);
  const auto goTo = [&](UInt32 inFrame) { ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &inFrame), 0); };
  goTo(2500);  // inside region 3
  EXPECT_EQ(mPlayList.GetTrackPlayingID(), 3);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_GoToPrevRegion, nullptr), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 2000u) << "to the start of region 3";
  // The 60 ticks put this step outside the 30-tick window, so it is judged by position alone: at
  // the very start of region 3 it goes to region 2.
  SystemTesting::Advance(60);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_GoToPrevRegion, nullptr), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 1000u) << "from its start to region 2";
  goTo(1500);
  SystemTesting::Advance(60);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_GoToPrevRegion, nullptr), 0);
  SystemTesting::Advance(10);
  // The position goes back inside region 2, where a single step would stop at 1000. Reaching 0
  // therefore shows that the time since the last step decided, not the place.
  goTo(1500);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_GoToPrevRegion, nullptr), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 0u) << "twice within 30 ticks: one more back";
  goTo(500);
  SystemTesting::Advance(60);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_GoToPrevRegion, nullptr), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 0u) << "region 1 goes to its own start";
  goTo(2500);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_GoToNextRegion, nullptr), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 2000u) << "next on the last stays on it";
  goTo(99999);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 3000u) << "not beyond the end";
  UInt32 order = 4;
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_GoToRegion, &order), kResultBadValue);
  SInt32 mode = 2;
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_SetTimeDisplayMode, &mode), kResultBadValue);
  EXPECT_EQ(mPlayList.GetTransportTimeDisplayMode(), 0);
}

TEST_F(PlayListPlayback, PositionQueries) {
  const SInt32 a = AddWhole("a", 1000);
  const SInt32 b = AddWhole("b", 1000);
  ASSERT_EQ(mPlayList.DoMoveTrackBy(b, -200, 0), 0);
  CPlayListTrackPrms* first = nullptr;
  CPlayListTrackPrms* second = nullptr;
  struct Case {
    UInt32 frame;
    SInt32 first, second;  // IDs, -1 none
  };
  // a spans 0 to 1000 and b 800 to 1800. An end is exclusive: at 999 both sound, at 1000 only b,
  // and at 1800 none. The earlier region comes first, and an unused result is set to null.
  for (const Case& c : {Case{999, a, b}, Case{1000, b, -1}, Case{1799, b, -1}, Case{1800, -1, -1}}) {
    ASSERT_EQ(mPlayList.GetRegionsPlayingAt(c.frame, &first, &second), 0);
    EXPECT_EQ(first ? first->GetTrackID() : -1, c.first) << c.frame;
    EXPECT_EQ(second ? second->GetTrackID() : -1, c.second) << c.frame;
  }
  CPlayListTrackPrms* found[1] = {};
  SInt32 firstOrder = -1;
  EXPECT_EQ(mPlayList.GetPlayListTracksInRange(found, 1, 0, 1800, &firstOrder), 1u) << "the array full stops the walk";
  EXPECT_EQ(firstOrder, 1);
  // The error code shares the return value with the count, so a caller has to tell them apart
  // before using it as a number of entries.
  EXPECT_EQ(mPlayList.GetPlayListTracksInRange(found, 1, 0, 1800, nullptr), UInt32(kResultBadValue));
  UInt32 at = 1100;
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &at), 0);
  CPlayListTrackPrms* region = nullptr;
  // 1100 - 800 = 300 from b's start and 1100 - 1800 = -700 from its end. The region is an optional
  // result: null is accepted for it.
  EXPECT_EQ(mPlayList.GetPlaybackPositionRelativeToRegion(&region), 300);
  EXPECT_EQ(region->GetTrackID(), b);
  EXPECT_EQ(mPlayList.GetPlaybackPositionRelativeToRegionEnd(nullptr), -700);
}

TEST_F(PlayListPlayback, ThePollPublishesThePositionAndThePlayingRegion) {
  AddWhole("a", 1000);
  AddWhole("b", 1000);
  RecordingGUI gui;
  gui.SetManager(&mPlayList);
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  UInt32 delivered = 0;
  // Three buffers reach frame 1536, inside b. One poll covers them all, so the position and the
  // change of region are each announced once, not once per buffer.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Render(512, delivered), 0);
  gui.mHeard.clear();
  mPlayList.DoTimePoll(nullptr);
  // The meter message is taken out before comparing, because it is not tied to a change of
  // position or region.
  std::erase(gui.mHeard, kAudioGenMsg_VMeter);
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{kPlayListCmd_SetPlaybackPosition, kPlayListMsg_PlayingRegionChanged}));
  gui.mHeard.clear();
  mPlayList.DoTimePoll(nullptr);
  std::erase(gui.mHeard, kAudioGenMsg_VMeter);
  EXPECT_TRUE(gui.mHeard.empty()) << "nothing new, nothing said";
  // The listener is a local that goes away before the fixture's list does, so it is detached
  // first.
  gui.SetManager(nullptr);
}

TEST_F(PlayListPlayback, AFileCutShortWhilePlayingRendersSilenceWhereItCannotRead) {
  AddWhole("a", 20000);
  const std::string path = Path("home/a.wav");
  const auto sizeBefore = std::filesystem::file_size(path);
  // A 44-byte header and 4 bytes per frame. The region was added before the cut, so the list still
  // counts on 20000 frames.
  std::filesystem::resize_file(path, 44 + 4 * 5000);  // only 5000 frames left
  ASSERT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  UInt32 delivered = 0;
  float last = 0.0f;
  for (int b = 0; b < 40; ++b) {
    ASSERT_EQ(Render(512, delivered), 0) << b;
    ASSERT_LE(delivered, 512u);
    // Buffer 30 starts at file frame 30 * 512 = 15360, well past the 5000 left. Samples are never
    // negative and unwritten frames would be -9, so a maximum of exactly 0 means silence was
    // written.
    if (b == 30) last = *std::max_element(mLeft.begin(), mLeft.end());
  }
  EXPECT_EQ(last, 0.0f) << "frame 15360 on: nothing to read, silence";
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 4 * 5000) << "the file as the test left it";
  EXPECT_GT(sizeBefore, 44u + 4 * 5000);
}

TEST_F(PlayListPlayback, AFileOfZeroHertzAddsNothing) {
  FSRef ref = MakeWave("home/z.wav", 1000, 0);
  auto* player = new CAudioTrackItem();
  TBTest::Alert(1);  // the reader refuses the format
  EXPECT_NE(player->Initialize(&ref, 0, 1024), 0);
  mPlayers.push_back(player);
  // The player that failed to open is offered all the same: the list has to refuse it itself and
  // must not leave an entry behind.
  CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 0, 0);
  EXPECT_NE(mPlayList.DoCommand(kPlayListCmd_AddRegion, &request), 0);
  EXPECT_EQ(mPlayList.GetTracksCount(), 0u);
}

// The render keeps the regions' spans between buffers: after every kind of change of the layout (through
// the PlayList's commands, an entry's own setter, a region's own trim, undo and redo) the whole timeline
// renders exactly as the walk over every entry renders it, and differently from before the change (so a
// span kept from before would show); a cut in two keeps the sound.
class PlayListRenderAfterEdits : public PlayListWithHistory {
protected:
  void SetUp() override {
    PlayListWithHistory::SetUp();
    UInt8 on = 1;
    ASSERT_EQ(mPlayList.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  }
  // Both channels of every buffer from frame 0 to the end, in 512-frame buffers.
  std::vector<float> RenderAll() {
    std::vector<float> out;
    UInt32 zero = 0;
    EXPECT_EQ(mPlayList.DoCommand(kTransportCmd_GoTo, &zero), 0);
    EXPECT_EQ(mPlayList.DoCommand(kTransportCmd_PlayForward, nullptr), 0);
    std::vector<float> left(512), right(512);
    float* buffers[2] = {left.data(), right.data()};
    // The bound goes one buffer past the length, so the end and what follows it are compared too:
    // 9000 frames take 18 buffers, and a 19th is rendered.
    for (UInt32 done = 0; done < mPlayList.GetTotalLength() + 512; done += 512) {
      UInt32 delivered = 0;
      EXPECT_EQ(mPlayList.FillAudioBuffers(0, buffers, 2, 512, &delivered, 0, 44100.0f, 0), 0);
      out.insert(out.end(), left.begin(), left.end());
      out.insert(out.end(), right.begin(), right.end());
    }
    mPlayList.DoCommand(kTransportCmd_Stop, nullptr);
    return out;
  }
};

TEST_F(PlayListRenderAfterEdits, EveryChangeOfTheLayoutIsHeardAsTheWalkOverTheEntriesHearsIt) {
  SInt32 ids[4] = {};
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(Add(Player(std::string(1, char('a' + i)), 3000), kPLPositionAppend, 0, ids[i]), 0);
  const auto values = [](SInt32 inID, double inValue, double inValue2 = 0.0) {
    return CPlayList::TrackValueParams{inID, inValue, inValue2};
  };
  // The parameters are taken by value so that there is an object whose address can be passed to
  // DoCommand.
  const auto command = [&](SInt32 inCommand, CPlayList::TrackValueParams inParams) {
    return mPlayList.DoCommand(inCommand, &inParams);
  };
  struct Edit {
    const char* name;
    std::function<SInt16()> run;
    bool heard = true;  // a cut leaves the sound as it was
  };
  // The edits run in this order on one list, each on the layout the last one left. "add" fills
  // ids[3] before "play order" reads it, and "undo" needs a command before it, so entries cannot
  // be reordered freely.
  const Edit edits[] = {
      {"move", [&] { return command(kPlayListCmd_MoveRegionTo, values(ids[1], 2600.0)); }},
      {"ripple move", [&] { return command(kPlayListCmd_MoveRegionTo, values(ids[1], 3300.0, 1.0)); }},
      {"trim start", [&] { return command(kPlayListCmd_TrimStart, values(ids[2], 500.0)); }},
      {"trim end through the region",
       [&] {
         // This trim goes to the region and not to the PlayList, so the spans have to be renewed
         // without one of the list's own commands.
         SInt32 frames = -700;
         return mPlayList.GetTrackByID(ids[0])->DoCommand(kItemCmd_TrimEnd, &frames);
       }},
      {"cut", [&] { return command(kPlayListCmd_CutRegion, values(ids[0], 1000.0)); }, false},
      {"length", [&] { return command(kPlayListCmd_SetRegionLength, values(ids[2], 1200.0)); }},
      {"add", [&] { return Add(Player("d", 2000), 2, 0, ids[3]); }},
      {"play order", [&] { return command(kPlayListCmd_SetRegionPlayOrder, values(ids[3], 4.0)); }},
      {"undo", [&] { return mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr); }},
      {"redo", [&] { return mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr); }},
      {"delete", [&] { return mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &ids[1]); }},
      {"an entry's offset, out of play order",
       [&] {
         CPlayListTrackPrms* first = nullptr;
         CPlayListTrackPrms* second = nullptr;
         if (!mPlayList.GetTrackPrmsByPlayOrder(1, &first) || !mPlayList.GetTrackPrmsByPlayOrder(2, &second))
           return SInt16(kResultBadValue);
         // The first entry is put 300 frames after the second one's start while the play order
         // stays. The spans therefore cannot rely on offsets that rise with the play order.
         first->SetTrackOffset(second->GetTrackOffset() + 300);
         return SInt16(0);
       }},
  };
  std::vector<float> before = RenderAll();
  for (const Edit& edit : edits) {
    ASSERT_EQ(edit.run(), 0) << edit.name;
    const std::vector<float> kept = RenderAll();
    // The same layout is rendered again with the walk over every entry as the reference. The
    // switch goes back before the next edit, so that one is again heard through the kept spans.
    mPlayList.SetRenderWalksEveryEntry(true);
    const std::vector<float> walked = RenderAll();
    mPlayList.SetRenderWalksEveryEntry(false);
    EXPECT_TRUE(kept == walked) << edit.name;
    // Both sides are bools, so this asks that exactly one is true: either the sound is the same as
    // before or the edit is meant to be heard. For the cut, heard is false and the two renders
    // must be equal.
    EXPECT_NE(kept == before, edit.heard) << edit.name << (edit.heard ? " changes" : " keeps") << " what is heard";
    before = kept;
  }
}

}  // namespace
}  // namespace tph::test
