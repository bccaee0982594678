// Run loops over an eventfd: a signalled source or a wake-up makes the descriptor readable; running the
// loop drains it and performs the signalled sources in order.
#include "CoreFoundation/CFRunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <new>
#include <vector>

#include "CFInternal.h"
#include "CoreFoundation/CFString.h"

// Runs callbacks on a thread when sources are signalled, possibly from other threads. Signalling
// sets a flag on the source and then writes to the eventfd of its loop; the running loop drains
// the descriptor, performs the flagged sources in order, and otherwise sleeps in poll until the
// next wake-up or the deadline. The flags carry the work and the descriptor only says that
// something may have changed, so flags must be set before the wake-up. The loop's list holds one
// reference to each scheduled source, and the source's callbacks are called with the list's mutex
// released.
struct __CFRunLoop : CFRuntimeBase {
  int mWakeFD = -1;
  std::mutex mMutex;                         // guards mSources
  std::vector<CFRunLoopSourceRef> mSources;  // retained
  std::atomic<bool> mStopped{false};
  std::atomic<bool> mWaiting{false};
};

struct __CFRunLoopSource : CFRuntimeBase {
  CFIndex mOrder = 0;
  CFRunLoopSourceContext mContext{};
  std::atomic<bool> mValid{true};
  std::atomic<bool> mSignalled{false};
  std::atomic<__CFRunLoop*> mLoop{nullptr};  // the loop it is scheduled on (one loop at a time)
  // Set while the perform callback runs, so that a nested run of the loop from inside that
  // callback skips this source instead of entering it again.
  bool mPerforming = false;
};

// The run, add, remove and contains functions ignore their mode argument, so both names reach the
// same set of sources. The schedule and cancel callbacks are given the default mode.
const CFRunLoopMode kCFRunLoopDefaultMode = CFSTR("kCFRunLoopDefaultMode");
const CFRunLoopMode kCFRunLoopCommonModes = CFSTR("kCFRunLoopCommonModes");

namespace {

// Balances the retain callback that CFRunLoopSourceCreate applied to the context's info.
void FinalizeSource(CFTypeRef cf) {
  auto* source = static_cast<__CFRunLoopSource*>(const_cast<void*>(cf));
  if (source->mContext.release != nullptr) source->mContext.release(source->mContext.info);
  delete source;
}

// Registered on first use; the static's initialisation runs once even when threads race for it.
// The class has no finalizer because loops are immortal.
CFTypeID LoopTypeID() {
  static const CFTypeID sID = platform::cf::RegisterClass({"CFRunLoop", nullptr, nullptr, nullptr, nullptr});
  return sID;
}

CFTypeID SourceTypeID() {
  static const CFTypeID sID = platform::cf::RegisterClass({"CFRunLoopSource", &FinalizeSource, nullptr, nullptr, nullptr});
  return sID;
}

// Loops live as long as the process: a source signalled from another thread may still name one.
__CFRunLoop* NewLoop() {
  auto* loop = new __CFRunLoop;
  platform::cf::InitImmortalBase(loop, LoopTypeID());
  loop->mWakeFD = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return loop;
}

__CFRunLoop* MainLoop() {
  static __CFRunLoop* sLoop = NewLoop();
  return sLoop;
}

std::vector<__CFRunLoop*>& ThreadLoops() {  // kept reachable
  static auto* sLoops = new std::vector<__CFRunLoop*>;
  return *sLoops;
}
// Guards the list in ThreadLoops, which any thread may extend on its first call of
// CFRunLoopGetCurrent.
std::mutex sThreadLoopsMutex;

// Callable from any thread. A null loop, as for a source that is not scheduled, or a loop without
// a descriptor is skipped. Wake-ups add up in the eventfd's counter, so three before a drain still
// cause one return from poll.
void Wake(__CFRunLoop* loop) {
  if (loop == nullptr || loop->mWakeFD < 0) return;
  const uint64_t one = 1;
  // A full counter is still readable, which is all a wake-up needs.
  [[maybe_unused]] ssize_t written = write(loop->mWakeFD, &one, sizeof(one));
}

void Drain(__CFRunLoop* loop) {
  uint64_t value = 0;
  // A read returns the whole counter and resets it to 0; the next one fails at once because the
  // descriptor is non-blocking, and that ends the loop.
  while (loop->mWakeFD >= 0 && read(loop->mWakeFD, &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value))) {
  }
}

// Performs the signalled sources in order; with inFirstOnly, stops after one. Answers whether one ran.
bool PerformSignalled(__CFRunLoop* loop, bool inFirstOnly) {
  std::vector<CFRunLoopSourceRef> sources;
  {
    std::lock_guard<std::mutex> lock(loop->mMutex);
    sources = loop->mSources;
    // The copied list needs references of its own: a callback or another thread may remove a
    // source while this pass still holds its pointer. The mutex is released before performing, so
    // that callbacks can add and remove sources without deadlock.
    for (CFRunLoopSourceRef source : sources) CFRetain(source);
  }
  // Lower orders run first, and the stable sort keeps sources of equal order in the sequence in
  // which they were added.
  std::stable_sort(sources.begin(), sources.end(),
                   [](CFRunLoopSourceRef a, CFRunLoopSourceRef b) { return a->mOrder < b->mOrder; });
  bool handled = false;
  size_t i = 0;
  for (; i < sources.size(); ++i) {
    CFRunLoopSourceRef source = sources[i];
    // Checked again for each source, since an earlier callback in this pass may have invalidated
    // it or taken it off the loop after the list was copied.
    if (source->mPerforming || !source->mValid.load() || source->mLoop.load() != loop) continue;
    // The flag is cleared before the callback runs, so a signal that arrives during it is kept for
    // another pass. Several signals before this point result in one call.
    if (!source->mSignalled.exchange(false)) continue;
    source->mPerforming = true;
    if (source->mContext.perform != nullptr) source->mContext.perform(source->mContext.info);
    source->mPerforming = false;
    // Signalled again while it ran (a nested loop skipped it): the loop has work again.
    if (source->mSignalled.load()) Wake(loop);
    handled = true;
    if (inFirstOnly) break;
  }
  for (CFRunLoopSourceRef source : sources) CFRelease(source);
  return handled;
}

bool HasSources(__CFRunLoop* loop) {
  std::lock_guard<std::mutex> lock(loop->mMutex);
  return !loop->mSources.empty();
}

bool IsLoop(CFRunLoopRef rl) { return rl != nullptr && rl->mTypeID == LoopTypeID(); }
bool IsSource(CFRunLoopSourceRef s) { return s != nullptr && s->mTypeID == SourceTypeID(); }

// Takes the source off the list and drops the list's reference. If two threads try at once, only
// the one that finds the source in the list goes on, so cancel and the release happen once. The
// release comes last, as it may destroy the source.
void Detach(__CFRunLoop* loop, CFRunLoopSourceRef source) {
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(loop->mMutex);
    auto it = std::find(loop->mSources.begin(), loop->mSources.end(), source);
    if (it != loop->mSources.end()) {
      loop->mSources.erase(it);
      found = true;
    }
  }
  if (!found) return;
  __CFRunLoop* expected = loop;
  source->mLoop.compare_exchange_strong(expected, nullptr);
  if (source->mContext.cancel != nullptr) source->mContext.cancel(source->mContext.info, loop, kCFRunLoopDefaultMode);
  CFRelease(source);
}

}  // namespace

CFTypeID CFRunLoopGetTypeID() { return LoopTypeID(); }
CFTypeID CFRunLoopSourceGetTypeID() { return SourceTypeID(); }

CFRunLoopRef CFRunLoopGetMain() { return MainLoop(); }

// Asked once a thread: the two ids are system calls.
Boolean CFRunLoopIsMainThread() {
  thread_local const bool tMain = gettid() == getpid();
  return tMain;
}

// Each thread gets a loop on its first call and keeps it. The main thread shares the loop of
// CFRunLoopGetMain, so other threads can reach it before the main thread has asked.
CFRunLoopRef CFRunLoopGetCurrent() {
  if (CFRunLoopIsMainThread()) return MainLoop();
  thread_local __CFRunLoop* tLoop = nullptr;
  if (tLoop == nullptr) {
    tLoop = NewLoop();
    std::lock_guard<std::mutex> lock(sThreadLoopsMutex);
    ThreadLoops().push_back(tLoop);
  }
  return tLoop;
}

CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode, CFTimeInterval seconds, Boolean returnAfterSourceHandled) {
  __CFRunLoop* loop = CFRunLoopGetCurrent();
  using Clock = std::chrono::steady_clock;
  // Zero or negative seconds put the deadline at the present, which gives a single pass over the
  // signalled sources without waiting.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds > 0 ? seconds : 0.0));
  for (;;) {
    // Draining must come before performing. A signal that arrives after the drain leaves the
    // descriptor readable, so poll returns at once; draining afterwards could swallow that wake-up
    // and leave its source waiting.
    Drain(loop);
    const bool handled = PerformSignalled(loop, returnAfterSourceHandled);
    // The stop request is used up here, after a pass has run. One made before the loop was started
    // therefore ends the next run after its first pass, and with nested runs only the innermost
    // one ends.
    if (loop->mStopped.exchange(false)) return kCFRunLoopRunStopped;
    if (handled && returnAfterSourceHandled) return kCFRunLoopRunHandledSource;
    // Nothing could be performed without sources, so the run ends here even if time is left.
    if (!HasSources(loop)) return kCFRunLoopRunFinished;
    const auto now = Clock::now();
    if (now >= deadline) return kCFRunLoopRunTimedOut;
    // The cast rounds down, so one millisecond is added: with 0.4 ms left the wait is 1 ms, not a
    // zero timeout that would spin until the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    pollfd wait{loop->mWakeFD, POLLIN, 0};
    loop->mWaiting.store(true);
    // Capped at a minute so that the value fits poll's int; with 150 s left the loop waits 60, 60
    // and about 30 s. The result is not needed, because a wake-up, a timeout and an interrupting
    // signal all lead to another pass, and poll ignores a negative descriptor.
    poll(&wait, 1, static_cast<int>(std::min<long long>(left, 1000 * 60)));
    loop->mWaiting.store(false);
  }
}

void CFRunLoopRun() {
  // A timeout just starts the next run; being stopped or having no sources left ends the function.
  while (CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0e10, false) == kCFRunLoopRunTimedOut) {
  }
}

void CFRunLoopStop(CFRunLoopRef rl) {
  if (!IsLoop(rl)) return;
  // The flag is set before the wake-up, so the woken loop is sure to see it.
  rl->mStopped.store(true);
  Wake(rl);
}

void CFRunLoopWakeUp(CFRunLoopRef rl) {
  if (IsLoop(rl)) Wake(rl);
}

Boolean CFRunLoopIsWaiting(CFRunLoopRef rl) { return IsLoop(rl) && rl->mWaiting.load(); }

// Only version 0 contexts are accepted. The context is copied, and the pointer returned by its
// retain callback replaces info, so later callbacks see the retained one. The caller owns one
// reference.
CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef, CFIndex order, CFRunLoopSourceContext* context) {
  if (context == nullptr || context->version != 0) return nullptr;
  try {
    auto* source = new __CFRunLoopSource;
    platform::cf::InitRuntimeBase(source, SourceTypeID());
    source->mOrder = order;
    source->mContext = *context;
    if (source->mContext.retain != nullptr) source->mContext.info = const_cast<void*>(source->mContext.retain(context->info));
    return source;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Works before the source is scheduled too: the flag stays set, and CFRunLoopAddSource wakes the
// loop when it finds it.
void CFRunLoopSourceSignal(CFRunLoopSourceRef source) {
  if (source == nullptr || !source->mValid.load()) return;
  source->mSignalled.store(true);
  Wake(source->mLoop.load());
}

void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source) {
  // The exchange lets only the first call through, so repeated calls have no effect.
  if (!IsSource(source) || !source->mValid.exchange(false)) return;
  // Detach drops the list's reference, which may be the last one; this extra reference keeps the
  // source alive until the function is done with it.
  CFRetain(source);
  if (__CFRunLoop* loop = source->mLoop.load()) Detach(loop, source);
  CFRelease(source);
}

Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source) { return IsSource(source) && source->mValid.load(); }

CFIndex CFRunLoopSourceGetOrder(CFRunLoopSourceRef source) { return IsSource(source) ? source->mOrder : 0; }

void CFRunLoopSourceGetContext(CFRunLoopSourceRef source, CFRunLoopSourceContext* context) {
  if (IsSource(source) && context != nullptr) *context = source->mContext;
}

void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode) {
  if (!IsLoop(rl) || !IsSource(source) || !source->mValid.load()) return;
  __CFRunLoop* current = source->mLoop.load();
  // Adding a source again to its own loop does nothing: it is not listed, retained or scheduled
  // twice.
  if (current == rl) return;
  CF_ASSERT(current == nullptr, "CFRunLoopAddSource: the source is scheduled on another run loop");
  if (current != nullptr) return;
  try {
    std::lock_guard<std::mutex> lock(rl->mMutex);
    rl->mSources.push_back(source);
  } catch (const std::bad_alloc&) {
    return;
  }
  CFRetain(source);
  source->mLoop.store(rl);
  if (source->mContext.schedule != nullptr) source->mContext.schedule(source->mContext.info, rl, kCFRunLoopDefaultMode);
  if (source->mSignalled.load()) Wake(rl);
}

// The source stays valid and keeps any pending signal, so it can be added again, unlike after
// CFRunLoopSourceInvalidate.
void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode) {
  if (IsLoop(rl) && IsSource(source)) Detach(rl, source);
}

Boolean CFRunLoopContainsSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode) {
  if (!IsLoop(rl) || !IsSource(source)) return false;
  std::lock_guard<std::mutex> lock(rl->mMutex);
  return std::find(rl->mSources.begin(), rl->mSources.end(), source) != rl->mSources.end();
}

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
  // The seconds from 1970 to 2001: 31 years with 8 leap days are 11323 days of 86400 seconds.
  // Times before 2001 come out negative.
  constexpr double kUnixTo2001 = 978307200.0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count() - kUnixTo2001;
}

// Lets an outer poll or event loop wait for this loop's wake-ups: once the descriptor is readable,
// running the loop on its own thread drains it. It still belongs to the loop, so callers must not
// close it.
int CFRunLoopGetWaitDescriptor(CFRunLoopRef rl) { return IsLoop(rl) ? rl->mWakeFD : -1; }
