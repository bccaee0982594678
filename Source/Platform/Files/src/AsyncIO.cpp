// Parameter-block transfers and the layer's I/O worker thread ("fileio").
//
// Queuing (PBReadAsync, PBWriteAsync) runs on any thread, the render thread included: it takes no lock,
// allocates nothing and never waits. Blocks are pushed on an intrusive lock-free stack through qLink and
// an eventfd wakes the worker, which takes the whole stack at once, reverses it (first queued first
// done), performs each transfer with pread/pwrite, stores ioActCount then ioResult (release) and calls
// the completion routine with the caller's block. A completion routine may queue further transfers. With
// nothing queued the worker sleeps on the eventfd, which every queued block signals; a wait for the queue to
// empty (WaitUntilIdle) sleeps on a condition the last completed transfer signals. A thread may hold its
// signals back for a while (DeferredWorkerWakes) and send one for all of them at the end.
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Files/Testing/FilesTesting.h"
#include "System/Ticks.h"
#include "ForkTable.h"
#include "Internal.h"

namespace platform::files {
namespace {

enum : SInt16 { kReadOp = 1, kWriteOp = 2 };

std::atomic<ParmBlkPtr> sHead{nullptr};
std::atomic<UInt32> sQueued{0};  // queued or running
std::atomic<bool> sManual{false};
std::atomic<bool> sAccepting{true};
std::atomic<int> sEventFd{-1};
std::atomic<UInt32> sWakes{0};  // signals of the worker asked for (WorkerWakeCount)
// Signalled when the last queued transfer completes and when the mode changes (WaitUntilIdle's condition).
std::mutex sIdleMutex;
std::condition_variable sIdle;

void SignalIdleChange() {
  const std::lock_guard<std::mutex> lock(sIdleMutex);
  sIdle.notify_all();
}

struct Worker {
  std::mutex mutex;  // starting and stopping (main thread)
  std::thread thread;
  std::atomic<bool> stop{false};
  std::deque<ParmBlkPtr> manual;  // manual mode: taken from the stack, not yet completed
  std::mutex manualMutex;
  ~Worker();
};

Worker& W();

// Takes everything queued so far, first queued first.
ParmBlkPtr TakeAll() {
  ParmBlkPtr list = sHead.exchange(nullptr, std::memory_order_acq_rel);
  ParmBlkPtr reversed = nullptr;
  while (list != nullptr) {
    ParmBlkPtr next = list->ioParam.qLink;
    list->ioParam.qLink = reversed;
    reversed = list;
    list = next;
  }
  return reversed;
}

// Performs the transfer of a block and stores its results; returns the completion routine to call.
void Perform(ParmBlkPtr pb, bool async) {
  IOParam& io = pb->ioParam;
  IOCompletionUPP completion = io.ioCompletion;
  SInt16 refNum = io.ioRefNum;
  OSErr result;
  ByteCount actual = 0;
  ForkSlot* slot = SlotOf(refNum, &result);
  if (slot != nullptr) {
    UInt16 mode = static_cast<UInt16>(io.ioPosMode);
    SInt64 offset = (mode & 3) == fsFromStart ? static_cast<SInt64>(static_cast<UInt32>(io.ioPosOffset))
                                              : static_cast<SInt64>(io.ioPosOffset);
    SInt64 position = 0;
    result = ResolvePosition(*slot, mode, offset, &position);
    if (result == noErr) {
      ByteCount count = static_cast<ByteCount>(io.ioReqCount);
      if (io.qType == kWriteOp)
        result = DoWrite(*slot, refNum, position, count, io.ioBuffer, &actual);
      else
        result = DoRead(*slot, refNum, position, count, io.ioBuffer, &actual, mode);
      if ((mode & 3) != fsFromStart) slot->mark.store(position + static_cast<SInt64>(actual));
    }
  }
  io.ioActCount = static_cast<SInt32>(actual);
  io.ioResult.store(result, std::memory_order_release);
  if (async && completion != nullptr) completion(pb);
  if (slot != nullptr && async) {
    slot->inFlight.fetch_sub(1, std::memory_order_acq_rel);
    slot->inFlight.notify_all();
  }
  if (async) {
    const bool last = sQueued.fetch_sub(1, std::memory_order_acq_rel) == 1;
    sQueued.notify_all();
    if (last) SignalIdleChange();
  }
}

void WorkerLoop() {
  pthread_setname_np(pthread_self(), "fileio");
  Worker& w = W();
  int fd = sEventFd.load();
  for (;;) {
    if (!sManual.load(std::memory_order_acquire)) {
      ParmBlkPtr batch = TakeAll();
      if (batch != nullptr) {
        while (batch != nullptr) {
          ParmBlkPtr next = batch->ioParam.qLink;
          batch->ioParam.qLink = nullptr;
          Perform(batch, true);
          batch = next;
        }
        continue;
      }
    }
    // Nothing queued: sleep until a block is (Submit signals the eventfd after it pushed, so none is missed).
    if (w.stop.load(std::memory_order_acquire) && (sHead.load() == nullptr || sManual.load())) break;
    struct pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 100);
    UInt64 value;
    (void)!::read(fd, &value, sizeof value);
  }
}

Worker& W() {
  static Worker worker;
  return worker;
}

void StopWorkerLocked(Worker& w) {
  if (!w.thread.joinable()) return;
  w.stop.store(true, std::memory_order_release);
  UInt64 one = 1;
  (void)!::write(sEventFd.load(), &one, sizeof one);
  w.thread.join();
  w.stop.store(false);
}

Worker::~Worker() {
  std::lock_guard<std::mutex> lock(mutex);
  sAccepting.store(false);
  StopWorkerLocked(*this);
}

// This thread's held wake-ups (DeferredWorkerWakes): the scopes open, and whether a block queued inside
// them has asked for one.
thread_local UInt32 tHoldingWakes = 0;
thread_local bool tWakeHeld = false;

void Signal() {
  sWakes.fetch_add(1, std::memory_order_relaxed);
  UInt64 one = 1;
  (void)!::write(sEventFd.load(std::memory_order_relaxed), &one, sizeof one);
}

void Wake() {
  if (tHoldingWakes > 0) {
    tWakeHeld = true;
    return;
  }
  Signal();
}

// Before this thread waits for transfers: the wake-up it holds back goes out, or the worker would sleep
// on blocks queued here until its poll's time-out.
void SendHeldWake() {
  if (!tWakeHeld) return;
  tWakeHeld = false;
  Signal();
}

// Validates a block the way both the asynchronous and synchronous calls do; the refusal code is
// also stored in ioResult.
ForkSlot* Check(ParmBlkPtr pb, bool write, OSErr* error) {
  OSErr result;
  ForkSlot* slot = SlotOf(pb->ioParam.ioRefNum, &result);
  if (slot != nullptr) {
    if (pb->ioParam.ioReqCount < 0)
      result = paramErr;
    else if (write && (slot->resource || !slot->canWrite))
      result = wrPermErr;
  }
  if (result != noErr) {
    pb->ioParam.ioActCount = 0;
    pb->ioParam.ioResult.store(result, std::memory_order_release);
    *error = result;
    return nullptr;
  }
  *error = noErr;
  return slot;
}

OSErr Submit(ParmBlkPtr pb, bool write) {
  if (pb == nullptr) return paramErr;
  OSErr result;
  ForkSlot* slot = Check(pb, write, &result);
  if (slot == nullptr) return result;
  if (!sAccepting.load(std::memory_order_acquire)) {
    pb->ioParam.ioActCount = 0;
    pb->ioParam.ioResult.store(ioErr, std::memory_order_release);
    return ioErr;
  }
  pb->ioParam.qType = write ? kWriteOp : kReadOp;
  pb->ioParam.ioResult.store(1, std::memory_order_relaxed);
  slot->inFlight.fetch_add(1, std::memory_order_acq_rel);
  sQueued.fetch_add(1, std::memory_order_acq_rel);
  ParmBlkPtr head = sHead.load(std::memory_order_relaxed);
  do {
    pb->ioParam.qLink = head;
  } while (!sHead.compare_exchange_weak(head, pb, std::memory_order_release, std::memory_order_relaxed));
  if (!sManual.load(std::memory_order_acquire)) Wake();
  return noErr;
}

// Manual mode: moves what was queued into the test's list.
void CollectManual(Worker& w) {
  ParmBlkPtr list = TakeAll();
  while (list != nullptr) {
    ParmBlkPtr next = list->ioParam.qLink;
    list->ioParam.qLink = nullptr;
    w.manual.push_back(list);
    list = next;
  }
}

UInt32 CompleteManual(UInt32 n, SInt16 onlyRefNum) {
  Worker& w = W();
  UInt32 done = 0;
  while (done < n) {
    ParmBlkPtr pb = nullptr;
    {
      std::lock_guard<std::mutex> lock(w.manualMutex);
      CollectManual(w);
      for (auto it = w.manual.begin(); it != w.manual.end(); ++it) {
        if (onlyRefNum == 0 || (*it)->ioParam.ioRefNum == onlyRefNum) {
          pb = *it;
          w.manual.erase(it);
          break;
        }
      }
    }
    if (pb == nullptr) break;
    Perform(pb, true);
    ++done;
  }
  return done;
}

OSErr RunSync(ParmBlkPtr pb, bool write) {
  if (pb == nullptr) return paramErr;
  OSErr result;
  ForkSlot* slot = Check(pb, write, &result);
  if (slot == nullptr) return result;
  WaitForTransfers(*slot, pb->ioParam.ioRefNum);
  pb->ioParam.qType = write ? kWriteOp : kReadOp;
  Perform(pb, false);
  return pb->ioParam.ioResult.load(std::memory_order_acquire);
}

}  // namespace

void EnsureWorker() {
  // On the manual test clock a polling Delay lets the worker finish what it was given.
  static const bool sHooked = (platform::system::AddDelayHook([] { WaitUntilIdle(1.0); }), true);
  (void)sHooked;
  Worker& w = W();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (sEventFd.load() < 0) sEventFd.store(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  sAccepting.store(true, std::memory_order_release);
  if (!w.thread.joinable()) w.thread = std::thread(WorkerLoop);
}

void WaitForTransfers(ForkSlot& slot, SInt16 refNum) {
  SendHeldWake();
  if (sManual.load(std::memory_order_acquire)) {
    CompleteManual(UINT32_MAX, refNum);
    return;
  }
  for (UInt32 v = slot.inFlight.load(std::memory_order_acquire); v != 0;
       v = slot.inFlight.load(std::memory_order_acquire))
    slot.inFlight.wait(v, std::memory_order_acquire);
}

void ShutdownIO() {
  Worker& w = W();
  std::lock_guard<std::mutex> lock(w.mutex);
  sAccepting.store(false, std::memory_order_release);
  if (sManual.load()) {
    CompleteManual(UINT32_MAX, 0);
  }
  StopWorkerLocked(w);
  // anything queued while the worker stopped
  while (ParmBlkPtr batch = TakeAll()) {
    while (batch != nullptr) {
      ParmBlkPtr next = batch->ioParam.qLink;
      batch->ioParam.qLink = nullptr;
      Perform(batch, true);
      batch = next;
    }
  }
}

bool WaitUntilIdle(double seconds) {
  SendHeldWake();
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  std::unique_lock<std::mutex> lock(sIdleMutex);
  sIdle.wait_until(lock, deadline, [] {
    return sQueued.load(std::memory_order_acquire) == 0 || sManual.load(std::memory_order_acquire);
  });
  // In manual mode the test completes what is queued: nothing is idle on its own.
  return sQueued.load(std::memory_order_acquire) == 0;
}

DeferredWorkerWakes::DeferredWorkerWakes() noexcept { ++tHoldingWakes; }

DeferredWorkerWakes::~DeferredWorkerWakes() {
  if (--tHoldingWakes == 0) SendHeldWake();
}

void ResetAsync() {
  CompleteManual(UINT32_MAX, 0);
  sManual.store(false, std::memory_order_release);
  WaitUntilIdle(10.0);
}

}  // namespace platform::files

using namespace platform::files;

IOCompletionUPP NewIOCompletionUPP(IOCompletionProcPtr userRoutine) { return userRoutine; }
void DisposeIOCompletionUPP(IOCompletionUPP) {}

OSErr PBReadAsync(ParmBlkPtr paramBlock) { return Submit(paramBlock, false); }
OSErr PBWriteAsync(ParmBlkPtr paramBlock) { return Submit(paramBlock, true); }
OSErr PBReadSync(ParmBlkPtr paramBlock) { return RunSync(paramBlock, false); }
OSErr PBWriteSync(ParmBlkPtr paramBlock) { return RunSync(paramBlock, true); }

namespace FilesTesting {

void SetAsyncMode(AsyncMode mode) {
  if (mode == AsyncMode::Manual) {
    WaitUntilIdle(10.0);
    sManual.store(true, std::memory_order_release);
    SignalIdleChange();
  } else {
    CompleteManual(UINT32_MAX, 0);
    sManual.store(false, std::memory_order_release);
    EnsureWorker();
    Wake();
  }
}

UInt32 PendingTransfers() {
  if (!sManual.load()) return sQueued.load();
  Worker& w = W();
  std::lock_guard<std::mutex> lock(w.manualMutex);
  CollectManual(w);
  return static_cast<UInt32>(w.manual.size());
}

UInt32 CompleteNext(UInt32 n) { return CompleteManual(n, 0); }
UInt32 CompleteAll() { return CompleteManual(UINT32_MAX, 0); }
UInt32 InFlightCount() { return sQueued.load(); }
UInt32 WorkerWakeCount() { return sWakes.load(std::memory_order_relaxed); }

}  // namespace FilesTesting
