// The disc worker: one thread that runs device work in the order it was asked (reservations, ejections),
// so that no call of the main thread waits for a drive.
#pragma once

#include <functional>

namespace platform::disc::Worker {

void Queue(std::function<void()> inWork);
void WaitIdle();  // until everything queued so far has run (at once when called on the worker)
void Stop();      // runs what is queued, then ends the thread; the next Queue starts it again

}  // namespace platform::disc::Worker
