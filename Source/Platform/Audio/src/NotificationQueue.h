// The queue of property notifications and the layer's notification thread.
//
// Changes are posted from any thread but an I/O thread; an identical notification still pending is not
// queued again. One drainer at a time delivers them, one after another, in order: the notification
// thread, or, once a run loop is set (kAudioHardwarePropertyRunLoop), a version-0 source on that run
// loop. The thread also runs the backends' housekeeping (dying streams, a JACK server gone) whenever it
// is woken, and again when the backends ask for it (streams to watch, cards to walk); Wake is lock-free, so a backend's
// callback thread may call it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "CoreFoundation/CFRunLoop.h"
#include "Listeners.h"

namespace platform::audio {

class NotificationQueue {
public:
  explicit NotificationQueue(Listeners& inListeners);

  // Starts the thread (once). The housekeeping runs on it at every wake; it answers in how many
  // milliseconds it wants to run again without a wake (-1: only when woken).
  void Start(std::function<int()> inHousekeeping);
  void Post(const Notification& inNotification);
  void Wake();

  void SetRunLoop(CFRunLoopRef inLoop);
  CFRunLoopRef RunLoop() const;

  // Delivers what is pending (see AudioTest::DrainNotifications).
  void Drain();
  // Drops what is pending; the run loop goes back to the thread.
  void Clear();

private:
  void ThreadMain();
  void DeliverPending(bool inOnRunLoop);
  void SignalConsumer();  // under mMutex
  static void Perform(void* inInfo);

  Listeners& mListeners;
  std::function<int()> mHousekeeping;
  int mWakeFD = -1;
  std::once_flag mStarted;

  mutable std::mutex mMutex;
  std::condition_variable mIdle;
  std::deque<Notification> mPending;
  bool mDelivering = false;
  std::thread::id mDeliverer;
  CFRunLoopRef mLoop = nullptr;
  CFRunLoopSourceRef mSource = nullptr;
};

}  // namespace platform::audio
