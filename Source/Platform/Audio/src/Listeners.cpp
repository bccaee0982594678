/*
 * Keeps the property listeners and calls those whose key equals a delivered notification, without
 * holding the mutex during the call, so a listener may add or remove listeners itself. Deliver
 * marks an entry with its thread while calling it. Remove and Clear take entries off the list
 * first, then wait until no other thread is inside them.
 */
#include "Listeners.h"

#include <algorithm>

namespace platform::audio {

void Listeners::Add(const Notification& inKey, AnyListenerProc inProc, void* inClient) {
  std::lock_guard<std::mutex> lock(mMutex);
  for (const auto& entry : mEntries) {
    // A repeated registration is ignored, and the first client pointer stays.
    if (entry->key == inKey && entry->proc == inProc) return;
  }
  auto entry = std::make_shared<Entry>();
  entry->key = inKey;
  entry->proc = inProc;
  entry->client = inClient;
  mEntries.push_back(std::move(entry));
}

void Listeners::WaitForOthers(std::unique_lock<std::mutex>& ioLock, const std::shared_ptr<Entry>& inEntry) {
  const std::thread::id self = std::this_thread::get_id();
  mDone.wait(ioLock, [&] {
    // The caller's own marks do not count: a listener removing itself would otherwise wait for its
    // own return.
    return std::all_of(inEntry->delivering.begin(), inEntry->delivering.end(),
                       [&](std::thread::id id) { return id == self; });
  });
}

void Listeners::Remove(const Notification& inKey, AnyListenerProc inProc) {
  std::unique_lock<std::mutex> lock(mMutex);
  auto found = std::find_if(mEntries.begin(), mEntries.end(),
                            [&](const auto& entry) { return entry->key == inKey && entry->proc == inProc; });
  if (found == mEntries.end()) return;
  // Keeps the entry alive after the erase, because the wait releases the mutex.
  std::shared_ptr<Entry> entry = *found;
  mEntries.erase(found);
  WaitForOthers(lock, entry);
}

size_t Listeners::Count(UInt32 inObject) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<size_t>(std::count_if(mEntries.begin(), mEntries.end(), [&](const auto& entry) {
    return inObject == 0 ? entry->key.scope == Scope::Hardware
                         : entry->key.scope != Scope::Hardware && entry->key.object == inObject;
  }));
}

// The procedure is stored under one generic type and must be cast back to its real one before the
// call; the scope tells which.
void Listeners::Call(const Entry& inEntry, const Notification& inNotification) {
  const Notification& n = inNotification;
  switch (n.scope) {
    case Scope::Hardware:
      reinterpret_cast<AudioHardwarePropertyListenerProc>(inEntry.proc)(n.property, inEntry.client);
      break;
    case Scope::Device:
      reinterpret_cast<AudioDevicePropertyListenerProc>(inEntry.proc)(n.object, n.channel, n.isInput, n.property,
                                                                      inEntry.client);
      break;
    case Scope::Stream:
      reinterpret_cast<AudioStreamPropertyListenerProc>(inEntry.proc)(n.object, n.channel, n.property,
                                                                      inEntry.client);
      break;
  }
}

void Listeners::Deliver(const Notification& inNotification) {
  const std::thread::id self = std::this_thread::get_id();
  std::vector<std::weak_ptr<Entry>> targets;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& entry : mEntries) {
      if (entry->key == inNotification) targets.push_back(entry);
    }
  }
  for (const auto& weak : targets) {
    std::shared_ptr<Entry> entry;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      entry = weak.lock();
      // Removed since the list was taken: not called any more.
      if (entry == nullptr || std::find(mEntries.begin(), mEntries.end(), entry) == mEntries.end()) continue;
      // Check and mark share one lock, so a concurrent Remove either came first and the entry is
      // skipped, or sees the mark and waits.
      entry->delivering.push_back(self);
    }
    Call(*entry, inNotification);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      // Erases a single mark, since a listener that delivers again on this thread can have the
      // same id in the list twice.
      auto mine = std::find(entry->delivering.begin(), entry->delivering.end(), self);
      if (mine != entry->delivering.end()) entry->delivering.erase(mine);
    }
    mDone.notify_all();
  }
}

void Listeners::Clear() {
  std::unique_lock<std::mutex> lock(mMutex);
  std::vector<std::shared_ptr<Entry>> entries;
  // Emptying the list at once makes deliveries under way skip the entries they have not reached
  // yet.
  entries.swap(mEntries);
  for (const auto& entry : entries) WaitForOthers(lock, entry);
}

}  // namespace platform::audio
