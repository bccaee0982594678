// A receiver of the single 30 Hz main-thread poll. It registers itself with the poller
// (CTimePoller::AddReceiverToTimePoller) and is detached automatically when destroyed.
#pragma once

#include "Core/Objects/CReceiver.h"
#include "Toolbox/Events.h"

enum : SInt32 {
  kTimePollMessage = 2583,        // parameter: the poll's EventRecord*
  kUpdateGrafPortMessage = 2584,  // parameter: an EventRecord*
};

class CTimePollReceiver : public CReceiver {
public:
  CTimePollReceiver() = default;
  ~CTimePollReceiver() override;

  // 2583 calls DoTimePoll, 2584 DoUpdateGrafPort; any other message is ignored. Always 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  virtual void DoTimePoll(EventRecord* inEvent);
  virtual void DoUpdateGrafPort(EventRecord* inEvent);
};
