// Every live centre is in one registry; a post looks at each centre's observers and queues the
// notification where one matches. A burn's progress in one state and track, and device status changes
// of one device, replace the one still pending (a change of state or track is kept); a full queue
// drops its oldest such update, never a final state or a disappearance. The source's perform hands the queue out on its run loop's thread, with no lock held
// while observers run.
#include "NotificationCenter.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Objects.h"

namespace platform::disc {
namespace {

// Carries notifications from the posting threads to the run loops. Post stores retained values in
// the centres with a matching observer and signals their sources; Perform later takes the entries
// out one by one and calls the observers. Where both locks are needed the registry's is taken
// before a centre's, and Post drops both before it signals or releases anything. Observers are
// matched at the post and again at delivery, so one removed in between is not called. An Observer
// entry owns its name and object, while the observer pointer is only handed back to the callback.
struct Observer {
  const void* observer;
  DRNotificationCallback callback;
  CFStringRef name;  // retained or null
  CFTypeRef object;  // retained or null
};

// Holds one reference to each non-null CF value. Copying the struct retains nothing, so exactly
// one of the copies may go to ReleasePending.
struct Pending {
  CFStringRef name;
  CFTypeRef object;
  CFDictionaryRef info;
  bool replaceable;
  std::string phase;  // a burn's state and track: only progress within one phase coalesces
};

// The runtime base comes first so that the CF reference and the Center pointer are the same
// address.
struct Center {
  CFRuntimeBase base;
  std::mutex mutex;
  std::vector<Observer> observers;
  std::deque<Pending> pending;
  CFRunLoopSourceRef source = nullptr;  // the centre's, retained; invalidated when the centre goes
};

// Never destroyed, so a centre released while the program exits can still lock it.
std::mutex& RegistryMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}
// Holds plain pointers without references, or no centre could ever be finalized; Finalize takes
// its own out.
std::vector<Center*>& Registry() {
  static auto* centres = new std::vector<Center*>;
  return *centres;
}

// The name is always there, but object and info may be null, which CFRelease does not accept.
void ReleasePending(Pending& inPending) {
  CFRelease(inPending.name);
  if (inPending.object != nullptr) CFRelease(inPending.object);
  if (inPending.info != nullptr) CFRelease(inPending.info);
}

// Leaving the registry comes first: the lock waits for a Post in progress, and no later one can
// find this centre. The rest then needs no lock.
void Finalize(CFTypeRef inRef) {
  auto* center = static_cast<Center*>(const_cast<void*>(inRef));
  {
    std::lock_guard lock(RegistryMutex());
    auto& centres = Registry();
    centres.erase(std::remove(centres.begin(), centres.end(), center), centres.end());
  }
  for (Pending& p : center->pending) ReleasePending(p);
  for (Observer& o : center->observers) {
    if (o.name != nullptr) CFRelease(o.name);
    if (o.object != nullptr) CFRelease(o.object);
  }
  if (center->source != nullptr) {
    // A run loop may keep the source longer than the centre lives. Invalidated, it no longer calls
    // Perform with the dead pointer.
    CFRunLoopSourceInvalidate(center->source);
    CFRelease(center->source);
  }
  delete center;
}

CFTypeID CenterTypeID() {
  static const CFTypeID id = platform::cf::RegisterClass({"DRNotificationCenter", &Finalize, nullptr, nullptr, nullptr});
  return id;
}

// Null and objects of another class give null; the reference must still be a live CF object for
// its type to be read.
Center* AsCenter(CFTypeRef inRef) {
  return inRef != nullptr && CFGetTypeID(inRef) == CenterTypeID() ? static_cast<Center*>(const_cast<void*>(inRef))
                                                                  : nullptr;
}

// Names compare by content, objects by identity. A null in the observer matches anything.
bool Matches(const Observer& inObserver, CFStringRef inName, CFTypeRef inObject) {
  return (inObserver.name == nullptr || CFEqual(inObserver.name, inName)) &&
         (inObserver.object == nullptr || inObserver.object == inObject);
}

// State and track joined, such as "DRStatusStateTrackWrite 3". Device status posts carry no info
// and give an empty phase, so those for one device coalesce.
std::string PhaseOf(CFDictionaryRef inInfo) {
  if (inInfo == nullptr) return {};
  std::string phase;
  if (auto state = static_cast<CFStringRef>(CFDictionaryGetValue(inInfo, kDRStatusStateKey))) {
    // A state that does not fit the buffer is left out of the phase.
    char text[128];
    if (CFGetTypeID(state) == CFStringGetTypeID() && CFStringGetCString(state, text, sizeof(text), kCFStringEncodingUTF8)) {
      phase = text;
    }
  }
  SInt32 track = 0;
  if (auto number = static_cast<CFNumberRef>(CFDictionaryGetValue(inInfo, kDRStatusCurrentTrackKey));
      number != nullptr && CFGetTypeID(number) == CFNumberGetTypeID() && CFNumberGetValue(number, kCFNumberSInt32Type, &track)) {
    phase += " " + std::to_string(track);
  }
  return phase;
}

// Final entries are neither replaced nor dropped by Post. A burn status without info or state
// counts as ordinary progress.
bool IsFinal(CFStringRef inName, CFDictionaryRef inInfo) {
  if (CFEqual(inName, kDRDeviceDisappearedNotification)) return true;
  if (!CFEqual(inName, kDRBurnStatusChangedNotification) || inInfo == nullptr) return false;
  CFTypeRef state = CFDictionaryGetValue(inInfo, kDRStatusStateKey);
  return state != nullptr && (CFEqual(state, kDRStatusStateDone) || CFEqual(state, kDRStatusStateFailed));
}

// Hands out the queue on the source's run loop.
void Perform(void* inInfo) {
  auto* center = static_cast<Center*>(inInfo);
  CFRetain(&center->base);  // an observer may release the centre
  // Signals do not add up: several posts may lead to one call, so the queue is emptied here.
  for (;;) {
    Pending next;
    std::vector<Observer> observers;
    {
      std::lock_guard lock(center->mutex);
      if (center->pending.empty()) break;
      // The plain copy takes over the queue's references, which ReleasePending gives up after the
      // callbacks.
      next = center->pending.front();
      center->pending.pop_front();
      // The matching observers are copied so that callbacks can add, remove or post without a
      // deadlock. A removal made by one of them takes effect from the next entry on.
      for (const Observer& o : center->observers) {
        if (Matches(o, next.name, next.object)) observers.push_back(o);
      }
      // The observers' names and objects stay alive while they run.
      for (const Observer& o : observers) {
        if (o.name != nullptr) CFRetain(o.name);
        if (o.object != nullptr) CFRetain(o.object);
      }
    }
    for (const Observer& o : observers) {
      o.callback(reinterpret_cast<DRNotificationCenterRef>(center), const_cast<void*>(o.observer), next.name,
                 next.object, next.info);
    }
    for (const Observer& o : observers) {
      if (o.name != nullptr) CFRelease(o.name);
      if (o.object != nullptr) CFRelease(o.object);
    }
    ReleasePending(next);
  }
  // This may be the last reference, so the centre is not touched after it.
  CFRelease(&center->base);
}

}  // namespace

void Post(CFStringRef inName, CFTypeRef inObject, CFDictionaryRef inInfo) {
  const bool final = IsFinal(inName, inInfo);
  const std::string phase = PhaseOf(inInfo);
  std::vector<CFRunLoopSourceRef> toSignal;
  std::vector<Pending> dropped;  // released once no lock is held: a release may finish an object
  {
    // Held for the whole walk: a centre in the list cannot finish its Finalize meanwhile.
    std::lock_guard registryLock(RegistryMutex());
    for (Center* center : Registry()) {
      std::lock_guard lock(center->mutex);
      if (std::none_of(center->observers.begin(), center->observers.end(),
                       [&](const Observer& o) { return Matches(o, inName, inObject); })) {
        continue;
      }
      // Each centre's entry has its own references, as each is delivered and released separately.
      Pending entry{static_cast<CFStringRef>(CFRetain(inName)), inObject != nullptr ? CFRetain(inObject) : nullptr,
                    inInfo != nullptr ? static_cast<CFDictionaryRef>(CFRetain(inInfo)) : nullptr, !final, phase};
      auto& queue = center->pending;
      bool placed = false;
      if (entry.replaceable) {
        // The newer update takes over the older one's place in the queue. For track 2, progress of
        // 20 percent replaces a pending 10 percent, while the first update for track 3 gets an
        // entry of its own.
        for (Pending& p : queue) {
          if (p.replaceable && p.object == inObject && CFEqual(p.name, inName) && p.phase == phase) {
            dropped.push_back(p);
            p = entry;
            placed = true;
            break;
          }
        }
      }
      if (!placed) {
        // With 64 entries waiting, the oldest replaceable one makes room. If all 64 are final,
        // another final one is still added, so the limit can be exceeded by final entries alone.
        if (queue.size() >= kMaximumPending) {
          auto oldest = std::find_if(queue.begin(), queue.end(), [](const Pending& p) { return p.replaceable; });
          if (oldest != queue.end()) {
            dropped.push_back(*oldest);
            queue.erase(oldest);
          } else if (entry.replaceable) {
            dropped.push_back(entry);  // a full queue of final states: this update is the one to go
            continue;
          }
        }
        queue.push_back(entry);
      }
      if (center->source != nullptr) {
        // Keeps the source alive after the locks are gone, when its centre may be finalized.
        CFRetain(center->source);
        toSignal.push_back(center->source);
      }
    }
  }
  for (CFRunLoopSourceRef source : toSignal) {
    CFRunLoopSourceSignal(source);
    CFRelease(source);
  }
  for (Pending& p : dropped) ReleasePending(p);
}

// Sources stay signalled; Perform then finds an empty queue and returns.
void DropAllPending() {
  std::vector<Pending> dropped;
  {
    std::lock_guard registryLock(RegistryMutex());
    for (Center* center : Registry()) {
      std::lock_guard lock(center->mutex);
      dropped.insert(dropped.end(), center->pending.begin(), center->pending.end());
      center->pending.clear();
    }
  }
  for (Pending& p : dropped) ReleasePending(p);
}

}  // namespace platform::disc

using namespace platform::disc;

CFTypeID DRNotificationCenterGetTypeID() { return CenterTypeID(); }

// The caller gets the only reference. The centre can be found by Post from here on, but queues
// nothing until it has an observer.
DRNotificationCenterRef DRNotificationCenterCreate() {
  auto* center = new Center;
  platform::cf::InitRuntimeBase(&center->base, CenterTypeID());
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(center);
  return reinterpret_cast<DRNotificationCenterRef>(center);
}

// A centre has one source, made on the first call; later calls return the same one. Each call
// hands the caller a reference to release.
CFRunLoopSourceRef DRNotificationCenterCreateRunLoopSource(DRNotificationCenterRef inCenter) {
  Center* center = AsCenter(inCenter);
  if (center == nullptr) return nullptr;
  std::lock_guard lock(center->mutex);
  if (center->source == nullptr) {
    // The source does not own the centre: the centre invalidates it when it goes.
    CFRunLoopSourceContext context{};
    context.info = center;
    context.perform = &Perform;
    center->source = CFRunLoopSourceCreate(nullptr, 0, &context);
    if (center->source == nullptr) return nullptr;
    // Entries queued before there was a source had nothing to signal, so they are announced now.
    if (!center->pending.empty()) CFRunLoopSourceSignal(center->source);
  }
  CFRetain(center->source);
  return center->source;
}

void DRNotificationCenterAddObserver(DRNotificationCenterRef inCenter, const void* inObserver,
                                     DRNotificationCallback inCallback, CFStringRef inName, DRTypeRef inObject) {
  Center* center = AsCenter(inCenter);
  if (center == nullptr || inCallback == nullptr) return;
  if (inName != nullptr && CFGetTypeID(inName) != CFStringGetTypeID()) return;
  std::lock_guard lock(center->mutex);
  // Duplicates are not filtered: an observer added twice is called twice.
  center->observers.push_back({inObserver, inCallback,
                               inName != nullptr ? static_cast<CFStringRef>(CFRetain(inName)) : nullptr,
                               inObject != nullptr ? CFRetain(inObject) : nullptr});
}

// A null name or object here stands for any, so both null removes every entry of this observer. A
// given name does not remove an entry that was added with a null name.
void DRNotificationCenterRemoveObserver(DRNotificationCenterRef inCenter, const void* inObserver, CFStringRef inName,
                                        DRTypeRef inObject) {
  Center* center = AsCenter(inCenter);
  if (center == nullptr) return;
  // Released after the lock is dropped, because a last release can run other code.
  std::vector<Observer> removed;
  {
    std::lock_guard lock(center->mutex);
    auto& list = center->observers;
    for (auto it = list.begin(); it != list.end();) {
      const bool sameName = inName == nullptr || (it->name != nullptr && CFEqual(it->name, inName));
      const bool sameObject = inObject == nullptr || it->object == inObject;
      if (it->observer == inObserver && sameName && sameObject) {
        removed.push_back(*it);
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Observer& o : removed) {
    if (o.name != nullptr) CFRelease(o.name);
    if (o.object != nullptr) CFRelease(o.object);
  }
}

namespace DiscTest {
size_t PendingNotifications(DRNotificationCenterRef inCenter) {
  Center* center = AsCenter(inCenter);
  if (center == nullptr) return 0;
  std::lock_guard lock(center->mutex);
  return center->pending.size();
}
}  // namespace DiscTest
