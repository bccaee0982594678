/*
 * Runs the single time poller against the test clock and checks which receivers get polled and
 * when. Receivers are attached through static calls or an application command, and each poll hands
 * them an event record. The counted on/off switch gates the polls driven by the timer, while
 * SpendTime and the poll command run one even when it is off. The fixture's scope supplies the
 * poller that gTimePoller points to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Progress/CTimePollReceiver.h"
#include "Core/Progress/CTimePoller.h"
#include "Support/TimePollerApplication.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

class CountingReceiver : public CTimePollReceiver {
public:
  int mPolls = 0;
  std::vector<UInt32> mMessages;
  // Runs inside the poll, after it has been counted, so a test can call back into the poller while
  // receivers are being served. Empty means no extra work.
  std::function<void()> mDuringPoll;
  void DoTimePoll(EventRecord* inEvent) override {
    ++mPolls;
    const UInt32 message = inEvent->message;  // the record is packed: copy before binding
    mMessages.push_back(message);
    EXPECT_EQ(inEvent->what, 0);
    if (mDuringPoll) mDuringPoll();
  }
};

class TimePollerTest : public ::testing::Test {
protected:
  // Members are constructed before SetUp, so the scope has already made the poller here; a fatal
  // failure keeps the test body from using a null pointer.
  void SetUp() override { ASSERT_NE(gTimePoller, nullptr); }
  tph::test::TimePollerScope mPoller;  // the application's stand-in and the single poller
};

}  // namespace

TEST_F(TimePollerTest, PollsThirtyTimesASecondOnceSwitchedOn) {
  CountingReceiver receiver;
  ASSERT_EQ(CTimePoller::AddReceiverToTimePoller(&receiver), 0);
  ASSERT_EQ(CTimePoller::AddReceiverToTimePoller(&receiver), 0);  // attached once
  TBTest::RunFor(1.0);
  EXPECT_EQ(receiver.mPolls, 0) << "count 0: no poll";

  gTimePoller->TurnDoTaskOnOff(true);
  TBTest::Advance(1.0);
  // Had the second attach counted, this would be near 60. The upper bound of 31 leaves room for
  // one poll at the edge of the second.
  EXPECT_GE(receiver.mPolls, 30);
  EXPECT_LE(receiver.mPolls, 31);
  EXPECT_EQ(receiver.mMessages.front(), 12000u);

  gTimePoller->TurnDoTaskOnOff(false);
  // A count that sank to -1 here would leave polling off after the single switch-on at the end of
  // the test.
  gTimePoller->TurnDoTaskOnOff(false);  // at 0 it stays 0
  EXPECT_FALSE(gTimePoller->IsDoTaskON());
  const int before = receiver.mPolls;
  TBTest::Advance(0.5);
  EXPECT_EQ(receiver.mPolls, before);
  gTimePoller->TurnDoTaskOnOff(true);
  EXPECT_TRUE(gTimePoller->IsDoTaskON());
}

TEST_F(TimePollerTest, ApplicationCommandsRunAPollAndRegister) {
  CountingReceiver receiver;
  EXPECT_EQ(tph::ProcessCommandByApp(kAppCommandAddTimePollReceiver, &receiver), 0);
  EXPECT_EQ(tph::ProcessCommandByApp(kAppCommandTimePoll, nullptr), 0);
  EXPECT_EQ(receiver.mPolls, 1);
  EXPECT_EQ(CTimePoller::RemoveReceiverToTimePoller(&receiver), 0);
  // Removing null is accepted, whereas adding null is an error even when a poller exists.
  EXPECT_EQ(CTimePoller::RemoveReceiverToTimePoller(nullptr), 0);
  tph::ProcessCommandByApp(kAppCommandTimePoll, nullptr);
  EXPECT_EQ(receiver.mPolls, 1);
}

TEST_F(TimePollerTest, PollsNeverNestAndReceiversMayComeAndGoDuringOne) {
  CountingReceiver first, second, late;
  CTimePoller::AddReceiverToTimePoller(&first);
  CTimePoller::AddReceiverToTimePoller(&second);
  first.mDuringPoll = [&] {
    gTimePoller->SpendTime(CTimePoller::MakeTimePollEvent());  // ignored: a poll is running
    // second was attached after first and has not had its turn yet, so its removal must take
    // effect within the running poll: its count stays 0.
    CTimePoller::RemoveReceiverToTimePoller(&second);
    CTimePoller::AddReceiverToTimePoller(&late);
  };
  gTimePoller->SpendTime(CTimePoller::MakeTimePollEvent());
  EXPECT_EQ(first.mPolls, 1);
  EXPECT_EQ(second.mPolls, 0);
  // Cleared so that the next poll only counts and does not change the receivers again.
  first.mDuringPoll = nullptr;
  gTimePoller->SpendTime(CTimePoller::MakeTimePollEvent());
  EXPECT_EQ(first.mPolls, 2);
  // A lower bound, because late may or may not be served in the very poll that added it; both are
  // accepted.
  EXPECT_GE(late.mPolls, 1);

  {
    CountingReceiver gone;
    CTimePoller::AddReceiverToTimePoller(&gone);
  }  // a destroyed receiver detaches itself
  gTimePoller->SpendTime(CTimePoller::MakeTimePollEvent());
  EXPECT_EQ(first.mPolls, 3);
}

TEST_F(TimePollerTest, DeactivatorsSuspendPollingForTheirScope) {
  gTimePoller->TurnDoTaskOnOff(true);
  {
    CTimePollerDoTaskDeactivator outer;
    EXPECT_FALSE(gTimePoller->IsDoTaskON());
    {
      CTimePollerDoTaskDeactivator inner;
      EXPECT_FALSE(gTimePoller->IsDoTaskON());
    }
    EXPECT_FALSE(gTimePoller->IsDoTaskON()) << "only the outer guard restores polling";
  }
  EXPECT_TRUE(gTimePoller->IsDoTaskON());

  // With polling already off, a guard must not switch it on when its scope ends.
  gTimePoller->TurnDoTaskOnOff(false);
  { CTimePollerDoTaskDeactivator whileOff; }
  EXPECT_FALSE(gTimePoller->IsDoTaskON());
}

TEST_F(TimePollerTest, WithoutAPoller) {
  CountingReceiver receiver;
  CTimePoller::DisposeTimePollerStaticInstance();
  EXPECT_EQ(CTimePoller::GetTimePoller(), nullptr);
  EXPECT_EQ(TBTest::InstalledTimers(), 0u) << "the timer goes with the poller";
  EXPECT_EQ(CTimePoller::AddReceiverToTimePoller(&receiver), kResultMissingObject);
  EXPECT_EQ(CTimePoller::RemoveReceiverToTimePoller(&receiver), kResultMissingObject);
  { CTimePollerDoTaskDeactivator nothing; }
  // With a poller in place again, the error below can only come from the null receiver.
  ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  EXPECT_EQ(CTimePoller::AddReceiverToTimePoller(nullptr), kResultMissingObject);
}
