// The application's part of the time poll for suites that run the poller without the application: the
// poller asks the application to run each poll (command 12000) and to register receivers (12001). The
// scope object installs that stand-in, makes the single poller and disposes of both at its end; the
// poller's timer then fires on the headless host's clock (TBTest::Advance).
#pragma once

#include <gtest/gtest.h>

#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Progress/CTimePollReceiver.h"
#include "Core/Progress/CTimePoller.h"

namespace tph::test {

// Command 12000 runs one poll with the null event; 12001 registers the receiver.
inline SInt32 TimePollerApplication(SInt32 inCommand, void* ioParam) {
  if (inCommand == kAppCommandTimePoll && gTimePoller) {
    gTimePoller->SpendTime(CTimePoller::MakeTimePollEvent());
    return 0;
  }
  if (inCommand == kAppCommandAddTimePollReceiver)
    return CTimePoller::AddReceiverToTimePoller(static_cast<CTimePollReceiver*>(ioParam));
  return kResultCommandNotHandled;
}

class TimePollerScope {
public:
  TimePollerScope() {
    mPrevious = tph::SetAppCommandProcessor(&TimePollerApplication);
    EXPECT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  }
  ~TimePollerScope() {
    CTimePoller::DisposeTimePollerStaticInstance();
    tph::SetAppCommandProcessor(mPrevious);
  }
  TimePollerScope(const TimePollerScope&) = delete;
  TimePollerScope& operator=(const TimePollerScope&) = delete;

private:
  tph::AppCommandProcessor mPrevious = nullptr;
};

}  // namespace tph::test
