#include "ClassLib/UI/LTimerTask.h"

LTimerTask::~LTimerTask() { Remove(); }

OSStatus LTimerTask::Install(EventTimerInterval inDelay, EventTimerInterval inInterval) {
  Remove();
  static const EventLoopTimerUPP sTimerUPP = NewEventLoopTimerUPP(&LTimerTask::TimerProc);
  EventLoopTimerRef timer = nullptr;
  const OSStatus err = InstallEventLoopTimer(GetMainEventLoop(), inDelay, inInterval, sTimerUPP, this, &timer);
  if (err == noErr) mTimer = timer;
  return err;
}

void LTimerTask::Remove() {
  if (mTimer == nullptr) return;
  RemoveEventLoopTimer(mTimer);
  mTimer = nullptr;
}

void LTimerTask::TimerProc(EventLoopTimerRef, void* inUserData) { static_cast<LTimerTask*>(inUserData)->DoTask(); }
