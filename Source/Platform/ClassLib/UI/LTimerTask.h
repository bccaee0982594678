// A repeating task on the main event loop: Install puts an event-loop timer on the main loop whose
// procedure calls DoTask, first after the delay (0: at the next loop turn), then every interval, with the
// loop's timer rules (no catch-up after a late turn, never re-entered). The timer goes with Remove or
// the object; DoTask may delete the object.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/CarbonEvents.h"

class LTimerTask {
public:
  LTimerTask() = default;
  virtual ~LTimerTask();
  LTimerTask(const LTimerTask&) = delete;
  LTimerTask& operator=(const LTimerTask&) = delete;

  // Replaces a timer already installed. The loop's result code: noErr, or the failure (-50 for a
  // negative delay or interval).
  OSStatus Install(EventTimerInterval inDelay, EventTimerInterval inInterval);
  void Remove();
  bool IsInstalled() const { return mTimer != nullptr; }

  virtual void DoTask() = 0;

private:
  static void TimerProc(EventLoopTimerRef inTimer, void* inUserData);

  EventLoopTimerRef mTimer = nullptr;
};
