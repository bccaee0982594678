/*
 * Delivers posted notifications through one of two consumers: a detached thread sleeping on an
 * eventfd, or a source on a run loop when one is set. Post and SetRunLoop signal the current
 * consumer, and both end in DeliverPending, which lets one thread at a time empty the queue and
 * drops mMutex around each listener call. Drain waits on mIdle until the queue is empty and no
 * delivery runs.
 */
#include "NotificationQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace platform::audio {

NotificationQueue::NotificationQueue(Listeners& inListeners)
    : mListeners(inListeners), mWakeFD(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void NotificationQueue::Start(std::function<int()> inHousekeeping) {
  // Stored before the thread exists, so ThreadMain reads it without a lock; later calls leave the
  // first function in place.
  std::call_once(mStarted, [&] {
    mHousekeeping = std::move(inHousekeeping);
    // The layer's state lives as long as the process; so does its thread.
    std::thread([this] { ThreadMain(); }).detach();
  });
}

void NotificationQueue::Wake() {
  if (mWakeFD < 0) return;
  const uint64_t one = 1;
  // A non-blocking write fails when the counter is full, but the descriptor is readable then
  // anyway, so the result does not matter.
  [[maybe_unused]] const ssize_t written = write(mWakeFD, &one, sizeof(one));
}

void NotificationQueue::SignalConsumer() {
  if (mLoop != nullptr && mSource != nullptr) {
    CFRunLoopSourceSignal(mSource);
    CFRunLoopWakeUp(mLoop);
  } else {
    Wake();
  }
}

void NotificationQueue::Post(const Notification& inNotification) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The notification being delivered has already been popped, so the same change posted by its
  // listener is queued again.
  if (std::find(mPending.begin(), mPending.end(), inNotification) != mPending.end()) return;
  mPending.push_back(inNotification);
  SignalConsumer();
}

void NotificationQueue::Perform(void* inInfo) { static_cast<NotificationQueue*>(inInfo)->DeliverPending(true); }

void NotificationQueue::SetRunLoop(CFRunLoopRef inLoop) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (inLoop == mLoop) return;
  if (mSource != nullptr) {
    CFRunLoopSourceInvalidate(mSource);
    CFRelease(mSource);
    mSource = nullptr;
  }
  mLoop = inLoop;
  if (mLoop != nullptr) {
    CFRunLoopSourceContext context{};
    context.info = this;
    context.perform = &NotificationQueue::Perform;
    mSource = CFRunLoopSourceCreate(kCFAllocatorDefault, 0, &context);
    if (mSource == nullptr) {
      mLoop = nullptr;
    } else {
      CFRunLoopAddSource(mLoop, mSource, kCFRunLoopCommonModes);
    }
  }
  if (!mPending.empty()) SignalConsumer();
}

CFRunLoopRef NotificationQueue::RunLoop() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLoop;
}

void NotificationQueue::DeliverPending(bool inOnRunLoop) {
  std::unique_lock<std::mutex> lock(mMutex);
  if (mDelivering) return;
  mDelivering = true;
  mDeliverer = std::this_thread::get_id();
  // The consumer is checked for each notification, as a listener may call SetRunLoop: once a loop
  // is set, the thread (false) stops here and leaves the rest to the source.
  while (!mPending.empty() && (mLoop != nullptr) == inOnRunLoop) {
    const Notification next = mPending.front();
    mPending.pop_front();
    lock.unlock();
    mListeners.Deliver(next);
    lock.lock();
  }
  mDelivering = false;
  mDeliverer = std::thread::id();
  // Posted for the other consumer meanwhile (the run loop was set or cleared): hand it over.
  if (!mPending.empty()) SignalConsumer();
  mIdle.notify_all();
}

void NotificationQueue::Drain() {
  std::unique_lock<std::mutex> lock(mMutex);
  if (mDelivering && mDeliverer == std::this_thread::get_id()) return;  // called from a listener
  for (;;) {
    if (mPending.empty() && !mDelivering) return;
    if (!mDelivering) {
      if (mLoop != nullptr && CFRunLoopGetCurrent() == mLoop) {
        lock.unlock();
        DeliverPending(true);
        lock.lock();
        continue;
      }
      SignalConsumer();
    }
    // After 20 ms without a notify the loop looks again and, if nobody delivers, signals the
    // consumer once more.
    mIdle.wait_for(lock, std::chrono::milliseconds(20));
  }
}

void NotificationQueue::Clear() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mPending.clear();
  }
  SetRunLoop(nullptr);
}

void NotificationQueue::ThreadMain() {
  int again = -1;
  for (;;) {
    pollfd wait{mWakeFD, POLLIN, 0};
    poll(&wait, 1, again);
    uint64_t count = 0;
    // The first read resets the eventfd counter to zero, and the next one fails because the
    // descriptor is non-blocking.
    while (read(mWakeFD, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count))) {
    }
    // Runs before the delivery, so that what it posts goes out in the same pass. Its answer is the
    // next poll timeout in milliseconds.
    again = mHousekeeping ? mHousekeeping() : -1;
    DeliverPending(false);
  }
}

}  // namespace platform::audio
