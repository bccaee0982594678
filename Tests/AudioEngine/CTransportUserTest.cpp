// The transport: its state machine as a table of gestures, the stops and their positions, winding and
// its return, the toggles, the cut-off, and a stop the render thread requests, applied at the next poll.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine/CTransportUser.h"
#include "Core/Progress/CTimePoller.h"
#include "EngineTestSupport.h"
#include "Support/CaseName.h"
#include "Support/TestTraceRecorder.h"
#include "Support/TimePollerApplication.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// A transport whose positioning hook records where it was sent.
class RecordingTransport : public CTransportUser {
public:
  using CTransportUser::DoStop;
  // Moves mPosition at once and reports success, so a later GetCurrentRelativePosition already
  // reads the target.
  SInt16 DoGoTo(UInt32 inPosition) override {
    mGoTos.push_back(inPosition);
    mPosition = inPosition;
    return 0;
  }
  // Nothing advances this position during play; a test writes mPosition by hand to stand for
  // playback that has moved on.
  UInt32 GetCurrentRelativePosition() override { return mPosition; }
  // Grows over the whole test, so a test clears it just before the gesture whose moves it wants to
  // compare.
  std::vector<UInt32> mGoTos;
  UInt32 mPosition = 0;
};

class TransportUser : public ::testing::Test {
protected:
  // The return flag is static and outlives each test, so its value is saved before a test can
  // change it.
  void SetUp() override {
    mSavedFlag = CTransportUser::GetReturnToStartPositionOnStopFlag();
    mGUI.SetManager(&mTransport);
  }
  // Runs after a failed ASSERT as well, so a broken test doesn't leave its flag to the next one.
  void TearDown() override { CTransportUser::SetReturnToStartPositionOnStopFlag(mSavedFlag); }
  // Passes no parameter; a command that needs one has to go through mTransport.DoCommand directly.
  SInt16 Do(SInt32 inCommand) { return mTransport.DoCommand(inCommand, nullptr); }

  UInt8 mSavedFlag = 1;
  RecordingTransport mTransport;
  // Declared after mTransport and so destroyed before it, which keeps the manager it was given
  // alive for its whole life.
  RecordingMeterGUI mGUI;
};

// SetUp only saves the return flag without setting it, so the last check also relies on other
// tests having put it back to 1.
TEST_F(TransportUser, StartsStoppedForwardWithTheDefaults) {
  EXPECT_EQ(mTransport.GetPlayingState(), kTransportStopped);
  EXPECT_EQ(mTransport.GetPlaybackDirection(), 1);
  EXPECT_FLOAT_EQ(mTransport.GetLPCutOffFreq(), 0.25f);
  // Start from 9 so that the zeros below prove GetCycle wrote both values.
  UInt32 start = 9, end = 9;
  EXPECT_EQ(mTransport.GetCycle(&start, &end), 0);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  EXPECT_FALSE(mTransport.IsCycleON());
  EXPECT_EQ(mTransport.GetResampler(), nullptr);
  EXPECT_EQ(CTransportUser::GetReturnToStartPositionOnStopFlag(), 1);
}

// A sequence of commands and where it leaves the transport.
struct GestureCase {
  const char* name;
  std::vector<SInt32> commands;
  SInt16 state;
  SInt16 direction;
};
void PrintTo(const GestureCase& inRow, std::ostream* os) { *os << inRow.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from TransportUser.
class TransportGestures : public TransportUser, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(TransportGestures, EndInTheExpectedStateAndDirection) {
  // Stops at the first refused command, since the end state would mean nothing after it.
  for (SInt32 command : GetParam().commands) ASSERT_EQ(Do(command), 0) << command;
  EXPECT_EQ(mTransport.GetPlayingState(), GetParam().state);
  EXPECT_EQ(mTransport.GetPlaybackDirection(), GetParam().direction);
  EXPECT_EQ(mTransport.GetRequestedPlayingState(), GetParam().state) << "the request follows every operation";
}

// A wind remembers state and direction together: in {122, 125, 126}, 122 plays at -1, 125 winds at
// 1, and 126 brings back playing at -1. A second 125 must not store the wind itself as the state
// to return to. Recording is the exception: after {124, 125, 126} the transport is still winding.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransportGestures,
    ::testing::Values(
        GestureCase{"play forward", {121}, kTransportPlaying, 1},
        GestureCase{"play backward", {122}, kTransportPlaying, -1},
        GestureCase{"record", {124}, kTransportRecording, 1},
        GestureCase{"scrub", {130}, kTransportScrubbing, 1},
        GestureCase{"fast forward from play backward returns to play backward", {122, 125, 126}, kTransportPlaying, -1},
        GestureCase{"fast backward from play returns to play forward", {121, 127, 128}, kTransportPlaying, 1},
        GestureCase{"fast forward from pause returns to pause", {132, 125, 126}, kTransportPaused, 1},
        GestureCase{"fast forward from stop returns to stop", {125, 126}, kTransportStopped, 1},
        GestureCase{"fast forward started twice keeps the first previous state", {121, 125, 125, 126},
                    kTransportPlaying, 1},
        GestureCase{"fast forward from fast backward returns to fast backward", {127, 125, 126},
                    kTransportFastBackward, -1},
        GestureCase{"fast forward from scrub returns to scrub", {130, 125, 126}, kTransportScrubbing, 1},
        GestureCase{"fast forward from record keeps winding", {124, 125, 126}, kTransportFastForward, 1},
        GestureCase{"fast forward winds forward", {122, 125}, kTransportFastForward, 1},
        GestureCase{"fast backward winds backward", {127}, kTransportFastBackward, -1},
        GestureCase{"play toggle from stop plays forward", {133}, kTransportPlaying, 1},
        GestureCase{"play toggle from pause plays forward", {122, 132, 133}, kTransportPlaying, 1},
        GestureCase{"play toggle while playing stops", {121, 133}, kTransportStopped, 1},
        GestureCase{"play toggle while scrubbing stops", {130, 133}, kTransportStopped, 1},
        GestureCase{"play toggle while winding stops", {125, 133}, kTransportStopped, 1},
        GestureCase{"pause toggle from pause plays", {132, 134}, kTransportPlaying, 1},
        GestureCase{"pause toggle while playing pauses", {121, 134}, kTransportPaused, 1}),
    [](const auto& inInfo) { return CaseName(inInfo.param.name); });

// One transport runs through all the steps, so the position, the flag and the stored start carry
// over from each step to the next.
TEST_F(TransportUser, StopsMoveThePositionByTheStateTheyEnd) {
  // While stopped: to frame 0.
  EXPECT_EQ(Do(kTransportCmd_Stop), 0);
  EXPECT_EQ(mTransport.mGoTos, (std::vector<UInt32>{0}));

  // While playing with the return flag: to where play started (command 145 remembers the position).
  mTransport.mPosition = 500;
  ASSERT_EQ(Do(kTransportCmd_StoreStartPosition), 0);
  EXPECT_EQ(mTransport.GetLastStartPlayPosition(), 500u);
  ASSERT_EQ(Do(kTransportCmd_PlayForward), 0);
  // Differs from the stored 500, so returning to the start can't be mistaken for staying put.
  mTransport.mPosition = 900;
  mTransport.mGoTos.clear();
  EXPECT_EQ(Do(kTransportCmd_Stop), 0);
  EXPECT_EQ(mTransport.mGoTos, (std::vector<UInt32>{500}));

  // Without the flag, and while paused or winding, the position stays.
  CTransportUser::SetReturnToStartPositionOnStopFlag(0);
  for (SInt32 start : {kTransportCmd_PlayForward, kTransportCmd_Pause, kTransportCmd_StartFastForward,
                       kTransportCmd_StartFastBackward, kTransportCmd_Scrub}) {
    // Only the play row needs the flag off. The others run with it on, so an empty list there
    // shows that the state, not the flag, kept the position.
    CTransportUser::SetReturnToStartPositionOnStopFlag(start == kTransportCmd_PlayForward ? 0 : 1);
    ASSERT_EQ(Do(start), 0);
    mTransport.mGoTos.clear();
    EXPECT_EQ(Do(kTransportCmd_Stop), 0);
    EXPECT_TRUE(mTransport.mGoTos.empty()) << start;
  }
  // The explicit flag wins over the program-wide one.
  CTransportUser::SetReturnToStartPositionOnStopFlag(0);
  ASSERT_EQ(Do(kTransportCmd_PlayForward), 0);
  mTransport.mGoTos.clear();
  // The position is already 500 here, so the recorded move, not a changed position, is what shows
  // that the argument took effect.
  EXPECT_EQ(mTransport.DoStop(1), 0);
  EXPECT_EQ(mTransport.mGoTos, (std::vector<UInt32>{500}));
}

TEST_F(TransportUser, TheCutOffMustStayBelowHalfTheRate) {
  TraceRecorder trace;
  float value = 0.49f;
  EXPECT_EQ(mTransport.DoCommand(kTransportCmd_SetLPCutOffFreq, &value), 0);
  EXPECT_FLOAT_EQ(mTransport.GetLPCutOffFreq(), 0.49f);
  // The limit itself is refused, not just values above it. NaN compares false with everything, so
  // a check written only as "too high if >= 0.5" would let it through.
  for (float refused : {0.5f, 0.75f, std::numeric_limits<float>::quiet_NaN()}) {
    value = refused;
    EXPECT_EQ(mTransport.DoCommand(kTransportCmd_SetLPCutOffFreq, &value), kTransportCutOffTooHigh);
  }
  // A refused value leaves the last accepted one in force.
  EXPECT_FLOAT_EQ(mTransport.GetLPCutOffFreq(), 0.49f);
  if (kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Error in DoSetLPCutOffFreq", kTransportCutOffTooHigh));
  }
}

TEST_F(TransportUser, ParameterCommandsWithoutAParameterDoNothing) {
  mGUI.Clear();
  for (SInt32 command : {kTransportCmd_SetCycleOnOff, kTransportCmd_GoTo, kTransportCmd_SetLPCutOffFreq})
    EXPECT_EQ(Do(command), 0) << command;
  EXPECT_TRUE(mTransport.mGoTos.empty());
  EXPECT_FALSE(mTransport.IsCycleON());
  // The cycle switches go through the command entry, so the GUIs hear them.
  mGUI.Clear();
  EXPECT_EQ(mTransport.DoSetCycleON(), 0);
  EXPECT_TRUE(mTransport.IsCycleON());
  EXPECT_EQ(mTransport.DoSetCycleOFF(), 0);
  EXPECT_FALSE(mTransport.IsCycleON());
  // Both switches send the same command, so this list can't tell on from off; the IsCycleON checks
  // above do that.
  EXPECT_EQ(mGUI.mHeard, (std::vector<SInt32>{kTransportCmd_SetCycleOnOff, kTransportCmd_SetCycleOnOff}));
}

TEST_F(TransportUser, SetPlayingStateIssuesTheCommandOfTheState) {
  struct Row {
    SInt16 state;
    std::vector<SInt32> heard;
  };
  // The rows run in order on one transport, with the direction still forward at the first, hence
  // 121 for playing. States 5, 6 and 42 issue no command, yet the call still returns 0.
  const Row rows[] = {{kTransportPlaying, {121}}, {kTransportStopped, {123}}, {kTransportFastForward, {125}},
                      {kTransportFastBackward, {127}}, {kTransportScrubbing, {130}}, {kTransportRecording, {124}},
                      {kTransportPaused, {132}}, {5, {}}, {6, {}}, {42, {}}};
  for (const Row& row : rows) {
    mGUI.Clear();
    EXPECT_EQ(mTransport.SetPlayingState(row.state), 0);
    EXPECT_EQ(mGUI.mHeard, row.heard) << row.state;
  }
  // Playing backward: state 1 is command 122.
  ASSERT_EQ(Do(kTransportCmd_PlayBackward), 0);
  // Pausing keeps the direction at -1, which is what turns the next request to play into 122
  // instead of 121.
  ASSERT_EQ(Do(kTransportCmd_Pause), 0);
  mGUI.Clear();
  EXPECT_EQ(mTransport.SetPlayingState(kTransportPlaying), 0);
  EXPECT_EQ(mGUI.mHeard, (std::vector<SInt32>{kTransportCmd_PlayBackward}));
}

// A render thread that ends playback: the request waits for the main thread's poll.
class TransportPoll : public TransportUser {
protected:
  // The base SetUp comes first, so the flag is saved and the GUI attached before polling is
  // switched on.
  void SetUp() override {
    TransportUser::SetUp();
    ASSERT_EQ(CTimePoller::AddReceiverToTimePoller(&mTransport), 0);
    gTimePoller->TurnDoTaskOnOff(true);
  }
  // A member of the derived fixture, so it is built before SetUp uses gTimePoller and destroyed
  // before the transport registered as a receiver.
  TimePollerScope mPoller;
};

TEST_F(TransportPoll, AStopRequestedOnTheRenderThreadIsAppliedAtTheNextPoll) {
  ASSERT_EQ(Do(kTransportCmd_PlayForward), 0);
  mGUI.Clear();
  // Joining straight away means the request has been made before the checks, and the GUI's list is
  // never read while the other thread runs.
  std::thread render([this] { mTransport.RequestPlayingState(kTransportStopped); });
  render.join();
  EXPECT_EQ(mTransport.GetPlayingState(), kTransportPlaying) << "the render thread only asks";
  // Slightly more than a thirtieth of a second, so the poll is due despite rounding.
  TBTest::Advance(1.0 / 30.0 + 0.001);
  EXPECT_EQ(mTransport.GetPlayingState(), kTransportStopped);
  // The poll applies the request as an ordinary stop command, so the GUI hears it as it would a
  // stop issued on the main thread.
  EXPECT_EQ(mGUI.mHeard, (std::vector<SInt32>{kTransportCmd_Stop}));
  // Nothing more to apply on later polls.
  TBTest::Advance(3.0 / 30.0);
  // Still a single entry after three more periods: an applied request isn't issued again.
  EXPECT_EQ(mGUI.mHeard, (std::vector<SInt32>{kTransportCmd_Stop}));
}

}  // namespace
}  // namespace tph::test
