/*
 * Runs queued functions one after another, in order, on a thread that Queue starts when there is
 * none. Queue, WaitIdle and Stop share one State, whose mutex guards its fields and whose one
 * condition variable announces new work, finished work and stopping. WaitIdle and Stop return at
 * once on the worker itself, which would otherwise wait for its own job.
 */
#include "DiscWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::disc::Worker {
namespace {

struct State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> work;
  std::thread thread;
  std::thread::id id;
  bool stopping = false;
  bool busy = false;
};

State& TheState() {
  static State* state = new State;  // lives to the process's end: the worker may run at exit
  return *state;
}

void Run() {
  State& s = TheState();
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&] { return s.stopping || !s.work.empty(); });
    if (s.work.empty()) return;
    std::function<void()> next = std::move(s.work.front());
    s.work.pop_front();
    s.busy = true;
    // Unlocked while the job runs, so a job may itself call Queue.
    lock.unlock();
    next();
    // Destroys the job's captures before busy clears, so WaitIdle returns after they are gone too.
    next = nullptr;
    lock.lock();
    s.busy = false;
    s.changed.notify_all();
  }
}

}  // namespace

void Queue(std::function<void()> inWork) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.work.push_back(std::move(inWork));
  if (!s.thread.joinable()) {
    s.stopping = false;
    s.thread = std::thread(&Run);
    s.id = s.thread.get_id();
  }
  s.changed.notify_all();
}

void WaitIdle() {
  State& s = TheState();
  std::unique_lock lock(s.mutex);
  if (std::this_thread::get_id() == s.id) return;
  s.changed.wait(lock, [&] { return s.work.empty() && !s.busy; });
}

void Stop() {
  State& s = TheState();
  std::thread thread;
  {
    std::lock_guard lock(s.mutex);
    if (!s.thread.joinable() || std::this_thread::get_id() == s.id) return;
    s.stopping = true;
    s.changed.notify_all();
    thread = std::move(s.thread);
  }
  thread.join();
  std::lock_guard lock(s.mutex);
  s.stopping = false;
  s.id = {};
}

}  // namespace platform::disc::Worker
