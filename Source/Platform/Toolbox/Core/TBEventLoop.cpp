// The event loop: timers on the System layer's clock, the posted-event queue, loop turns and nested loops.
// The host supplies input and waiting (TBHost.h); everything else is here, so that the desktop host, the
// headless host and a program without any window system turn their loops the same way.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CoreFoundation/CFRunLoop.h"
#include "System/MacErrors.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Core/TBEventTarget.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/TBHost.h"

struct OpaqueEventLoopRef {};
struct OpaqueEventQueueRef {};

struct OpaqueEventLoopTimerRef {
  EventLoopTimerUPP proc = nullptr;
  void* userData = nullptr;
  double interval = 0;
  double nextFire = 0;    // clock seconds; infinity: not armed
  UInt64 order = 0;       // installation order, for timers due at the same time
  bool running = false;   // its procedure is running (it is not fired again meanwhile)
  bool rescheduled = false;  // SetEventLoopTimerNextFireTime was called from its procedure
  bool removed = false;
};

namespace {

using platform::toolbox::ClockSeconds;
using platform::toolbox::Host;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A timer counts as due this close to its time: the manual clock is stepped to due times in whole
// units of its own, which may land a hair before the exact value.
constexpr double kDueSlack = 1e-6;

OpaqueEventLoopRef sMainLoop;
OpaqueEventQueueRef sMainQueue;

// --- Timers ---

using TimerPtr = std::shared_ptr<OpaqueEventLoopTimerRef>;

std::unordered_map<EventLoopTimerRef, TimerPtr>& Timers() {
  static auto* sTimers = new std::unordered_map<EventLoopTimerRef, TimerPtr>;
  return *sTimers;
}
UInt64 sNextTimerOrder = 1;

void AnnounceNextTimer() { Host().NextTimerChanged(TBNextTimerDue()); }

// --- The queue ---

struct Posted {
  EventRef event;
  EventPriority priority;
};

std::mutex sQueueMutex;
std::deque<Posted>& Queue() {
  static auto* sQueue = new std::deque<Posted>;
  return *sQueue;
}

// Sends a dequeued event to its post target, or to the application when it names none.
OSStatus DispatchQueued(EventRef inEvent) {
  EventTargetRef target = nullptr;
  if (GetEventParameter(inEvent, kEventParamPostTarget, typeEventTargetRef, nullptr, sizeof(target), nullptr,
                        &target) != noErr) {
    return SendEventToEventTarget(inEvent, GetApplicationEventTarget());
  }
  // A target that went away (its window disposed) takes nothing more: the event is dropped.
  if (!platform::toolbox::IsLiveTarget(target) || target->IsDead()) return eventNotHandledErr;
  return SendEventToEventTarget(inEvent, target);
}

struct DispatcherTarget final : OpaqueEventTargetRef {
  OSStatus StandardHandler(EventRef inEvent) override { return DispatchQueued(inEvent); }
};

DispatcherTarget& TheDispatcherTarget() {
  static auto* sTarget = new DispatcherTarget;
  return *sTarget;
}

// --- Loops ---

struct LoopFrame {
  const char* name = "";
  bool quit = false;
};

std::vector<LoopFrame*>& Frames() {
  static auto* sFrames = new std::vector<LoopFrame*>;
  return *sFrames;
}
bool sApplicationLoopRunning = false;
bool sQuitRequested = false;

struct FrameScope {
  explicit FrameScope(LoopFrame& inFrame) { Frames().push_back(&inFrame); }
  ~FrameScope() { Frames().pop_back(); }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};

double DeadlineFor(EventTimeout inTimeout) { return inTimeout < 0 ? kInfinity : ClockSeconds() + inTimeout; }

// Turns the loop until the frame is told to quit (or, for the application loop, the application), or
// the deadline passes. A loop with nothing scheduled that the host cannot wait for ends as timed out,
// after the host was told.
OSStatus RunFrame(LoopFrame& inFrame, double inDeadline, bool inApplication) {
  FrameScope scope(inFrame);
  for (;;) {
    TBLoopTurn();
    if (inFrame.quit) return eventLoopQuitErr;
    if (inApplication && sQuitRequested) return eventLoopQuitErr;
    if (ClockSeconds() + kDueSlack >= inDeadline) return eventLoopTimedOutErr;
    if (TBHasPostedEvents()) continue;
    const double next = TBNextTimerDue();
    if (next <= ClockSeconds() + kDueSlack) continue;
    if (!Host().WaitForWork(std::min(inDeadline, next))) {
      Host().LoopStalled(inFrame.name);
      return eventLoopTimedOutErr;
    }
  }
}

}  // namespace

namespace platform::toolbox {

OSStatus RunLoopUntil(const char* inName, const std::function<bool()>& inDone) {
  LoopFrame frame;
  frame.name = inName;
  FrameScope scope(frame);
  for (;;) {
    TBLoopTurn();
    if (inDone()) return eventLoopQuitErr;
    if (TBHasPostedEvents()) continue;
    const double next = TBNextTimerDue();
    if (next <= ClockSeconds() + kDueSlack) continue;
    if (!Host().WaitForWork(next)) {
      Host().LoopStalled(inName);
      return eventLoopTimedOutErr;
    }
  }
}

}  // namespace platform::toolbox

// ---------------------------------------------------------------------------------------------------
// Timers

EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr inProc) { return inProc; }

void DisposeEventLoopTimerUPP(EventLoopTimerUPP) {}

EventLoopRef GetMainEventLoop() { return &sMainLoop; }

EventLoopRef GetCurrentEventLoop() { return &sMainLoop; }

OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFireDelay,
                               EventTimerInterval inInterval, EventLoopTimerUPP inTimerProc, void* inTimerData,
                               EventLoopTimerRef* outTimer) {
  if (outTimer != nullptr) *outTimer = nullptr;
  if (inEventLoop != &sMainLoop || inTimerProc == nullptr) return paramErr;
  if (!(inFireDelay >= 0) || !(inInterval >= 0) || !std::isfinite(inFireDelay) || !std::isfinite(inInterval)) {
    return paramErr;
  }
  if (OSStatus fault = Host().Fault("InstallEventLoopTimer"); fault != noErr) return fault;
  try {
    auto timer = std::make_shared<OpaqueEventLoopTimerRef>();
    timer->proc = inTimerProc;
    timer->userData = inTimerData;
    timer->interval = inInterval;
    timer->nextFire = ClockSeconds() + inFireDelay;
    timer->order = sNextTimerOrder++;
    Timers().emplace(timer.get(), timer);
    if (outTimer != nullptr) *outTimer = timer.get();
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  AnnounceNextTimer();
  return noErr;
}

OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer) {
  auto found = Timers().find(inTimer);
  if (found == Timers().end()) return paramErr;
  found->second->removed = true;
  Timers().erase(found);  // a firing in progress keeps its own reference
  AnnounceNextTimer();
  return noErr;
}

OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire) {
  auto found = Timers().find(inTimer);
  if (found == Timers().end() || std::isnan(inNextFire)) return paramErr;
  OpaqueEventLoopTimerRef& timer = *found->second;
  timer.nextFire = inNextFire < 0 ? kInfinity : ClockSeconds() + inNextFire;
  if (timer.running) timer.rescheduled = true;
  AnnounceNextTimer();
  return noErr;
}

double TBNextTimerDue() {
  double next = kInfinity;
  for (const auto& [ref, timer] : Timers()) {
    if (!timer->running) next = std::min(next, timer->nextFire);
  }
  return next;
}

bool TBFireDueTimers() {
  const double now = ClockSeconds();
  std::vector<TimerPtr> due;
  for (const auto& [ref, timer] : Timers()) {
    if (!timer->running && timer->nextFire <= now + kDueSlack) due.push_back(timer);
  }
  if (due.empty()) return false;
  std::sort(due.begin(), due.end(), [](const TimerPtr& a, const TimerPtr& b) {
    return a->nextFire != b->nextFire ? a->nextFire < b->nextFire : a->order < b->order;
  });
  bool fired = false;
  for (const TimerPtr& timer : due) {
    // An earlier procedure may have removed, rescheduled or (through a nested loop) fired this one.
    if (timer->removed || timer->running || timer->nextFire > now + kDueSlack) continue;
    timer->running = true;
    timer->rescheduled = false;
    struct Running {
      OpaqueEventLoopTimerRef& timer;
      ~Running() { timer.running = false; }
    } running{*timer};
    {
      // Rearm before the call, so that a procedure that leaves by an exception is not fired again at
      // once; a late timer fires once and starts again from now (no catch-up).
      const double scheduled = timer->nextFire;
      if (timer->interval > 0) {
        double next = scheduled + timer->interval;
        if (next <= now + kDueSlack) next = now + timer->interval;
        timer->nextFire = next;
      } else {
        timer->nextFire = kInfinity;
      }
    }
    timer->proc(timer.get(), timer->userData);
    fired = true;
  }
  AnnounceNextTimer();
  return fired;
}

// ---------------------------------------------------------------------------------------------------
// The queue

EventQueueRef GetMainEventQueue() { return &sMainQueue; }

EventQueueRef GetCurrentEventQueue() { return &sMainQueue; }

OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority) {
  if (inQueue != &sMainQueue || inEvent == nullptr) return paramErr;
  if (inPriority < kEventPriorityLow || inPriority > kEventPriorityHigh) inPriority = kEventPriorityStandard;
  {
    std::lock_guard<std::mutex> lock(sQueueMutex);
    for (const Posted& posted : Queue()) {
      if (posted.event == inEvent) return eventAlreadyPostedErr;
    }
    try {
      Queue().push_back(Posted{inEvent, inPriority});
    } catch (const std::bad_alloc&) {
      return memFullErr;
    }
    RetainEvent(inEvent);
  }
  Host().WakeUp();
  return noErr;
}

OSStatus FlushEventQueue(EventQueueRef inQueue) {
  if (inQueue != &sMainQueue) return paramErr;
  std::deque<Posted> dropped;
  {
    std::lock_guard<std::mutex> lock(sQueueMutex);
    dropped.swap(Queue());
  }
  for (const Posted& posted : dropped) ReleaseEvent(posted.event);
  return noErr;
}

ItemCount GetNumEventsInQueue(EventQueueRef inQueue) {
  if (inQueue != &sMainQueue) return 0;
  std::lock_guard<std::mutex> lock(sQueueMutex);
  return static_cast<ItemCount>(Queue().size());
}

bool TBHasPostedEvents() {
  std::lock_guard<std::mutex> lock(sQueueMutex);
  return !Queue().empty();
}

bool TBDeliverPostedEvents() {
  // The events queued before this turn; those posted while they are handled wait for the next turn.
  std::deque<Posted> batch;
  {
    std::lock_guard<std::mutex> lock(sQueueMutex);
    batch.swap(Queue());
  }
  if (batch.empty()) return false;
  std::stable_sort(batch.begin(), batch.end(),
                   [](const Posted& a, const Posted& b) { return a.priority > b.priority; });
  size_t i = 0;
  try {
    for (; i < batch.size(); ++i) {
      DispatchQueued(batch[i].event);
      ReleaseEvent(batch[i].event);
    }
  } catch (...) {
    // A handler's exception leaves the rest queued, in order, for the next turn.
    ReleaseEvent(batch[i].event);
    std::lock_guard<std::mutex> lock(sQueueMutex);
    Queue().insert(Queue().begin(), batch.begin() + static_cast<std::ptrdiff_t>(i) + 1, batch.end());
    throw;
  }
  return true;
}

EventTargetRef GetEventDispatcherTarget() { return &TheDispatcherTarget(); }

// ---------------------------------------------------------------------------------------------------
// Loops

void TBRunCFRunLoop() { CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false); }

void TBLoopTurn() {
  Host().ProcessQueuedInput();
  TBServeDeliveries();
  TBDeliverPostedEvents();
  TBDeliverPendingAppleEvents();
  TBFireDueTimers();
  TBRunCFRunLoop();
}

size_t TBInstalledTimerCount() { return Timers().size(); }

int TBLoopDepth() { return static_cast<int>(Frames().size()); }

namespace platform::toolbox {

bool InNestedLoop() {
  const size_t outer = sApplicationLoopRunning ? 1 : 0;
  return Frames().size() > outer;
}

}  // namespace platform::toolbox

bool TBQuitRequested() { return sQuitRequested; }

void TBResetLoop() {
  Timers().clear();
  FlushEventQueue(&sMainQueue);
  sQuitRequested = false;
  AnnounceNextTimer();
}

void RunApplicationEventLoop() {
  if (sApplicationLoopRunning) return;
  sApplicationLoopRunning = true;
  sQuitRequested = false;
  struct Ending {
    ~Ending() {
      sApplicationLoopRunning = false;
      sQuitRequested = false;
    }
  } ending;
  LoopFrame frame;
  frame.name = "RunApplicationEventLoop";
  RunFrame(frame, kInfinity, true);
}

void QuitApplicationEventLoop() {
  sQuitRequested = true;
  Host().WakeUp();
}

OSStatus RunCurrentEventLoop(EventTimeout inTimeout) {
  LoopFrame frame;
  frame.name = "RunCurrentEventLoop";
  return RunFrame(frame, DeadlineFor(inTimeout), false);
}

OSStatus QuitEventLoop(EventLoopRef inEventLoop) {
  if (inEventLoop != &sMainLoop) return paramErr;
  if (!Frames().empty()) Frames().back()->quit = true;
  Host().WakeUp();
  return noErr;
}

OSStatus ReceiveNextEvent(ItemCount, const EventTypeSpec*, EventTimeout inTimeout, Boolean, EventRef* outEvent) {
  if (outEvent != nullptr) *outEvent = nullptr;
  TBLoopTurn();
  if (inTimeout != 0) {
    // Wait for something to arrive: input or a posted event ends the wait; timers fire on the way.
    const double deadline = DeadlineFor(inTimeout);
    while (ClockSeconds() + kDueSlack < deadline && !sQuitRequested) {
      if (!TBHasPostedEvents()) {
        const double next = TBNextTimerDue();
        if (next > ClockSeconds() + kDueSlack && !Host().WaitForWork(std::min(deadline, next))) {
          Host().LoopStalled("ReceiveNextEvent");
          break;
        }
      }
      const bool input = Host().ProcessQueuedInput();
      const bool delivered = TBDeliverPostedEvents();
      TBFireDueTimers();
      TBRunCFRunLoop();
      if (input || delivered) break;
    }
  }
  return sQuitRequested ? eventLoopQuitErr : eventLoopTimedOutErr;
}
