// The single time poller: a timer on the main event loop fires every 1/30 s and, while polling is on,
// asks the application to run one poll (command 12000), which broadcasts the poll message 2583 to every
// time-poll receiver. Polling is on while its do-task count is above 0.
#pragma once

#include "ClassLib/UI/LTimerTask.h"
#include "Core/Objects/CController.h"
#include "Toolbox/Events.h"

class CTimePollReceiver;

enum : SInt32 {
  kAppCommandTimePoll = 12000,          // run one poll
  kAppCommandAddTimePollReceiver = 12001,  // parameter: the CTimePollReceiver* to register
};

class CTimePoller : public CController, public LTimerTask {
public:
  CTimePoller();
  ~CTimePoller() override;

  // One poll: broadcasts 2583 with the event to every receiving receiver; polls never nest.
  virtual void SpendTime(const EventRecord& inEvent);
  // The timer's call: when polling is on, DevoteTimeToTimePollers.
  void DoTask() override;
  // On raises the do-task count by 1; off lowers it by 1 when it is above 0.
  virtual void TurnDoTaskOnOff(Boolean inOn);
  virtual Boolean IsDoTaskON();

  // Disposes any existing poller, makes a new one and installs its timer (first fire at once, then every
  // 1/30 s). A failure is shown to the user and returned.
  static SInt32 CreateTimePollerStaticInstance();
  static CTimePoller* GetTimePoller();
  static void DisposeTimePollerStaticInstance();
  // -10245 without a receiver or poller, else 0. A receiver attached twice is attached once.
  static SInt32 AddReceiverToTimePoller(CTimePollReceiver* inReceiver);
  // -10245 without a poller, else 0 (a null receiver is ignored).
  static SInt32 RemoveReceiverToTimePoller(CTimePollReceiver* inReceiver);
  // Asks the application to run one poll (command 12000).
  static void DevoteTimeToTimePollers();

  // The poll's event: a null event whose message is 12000.
  static EventRecord MakeTimePollEvent();

private:
  UInt32 mDoTaskCount = 0;
  UInt8 mInSpendTime = 0;
};

extern CTimePoller* gTimePoller;

// Switches polling off for its lifetime (once), and back on at its end when it was on at the start.
class CTimePollerDoTaskDeactivator {
public:
  CTimePollerDoTaskDeactivator();
  virtual ~CTimePollerDoTaskDeactivator();
  CTimePollerDoTaskDeactivator(const CTimePollerDoTaskDeactivator&) = delete;
  CTimePollerDoTaskDeactivator& operator=(const CTimePollerDoTaskDeactivator&) = delete;

private:
  UInt8 mWasOn;
};
