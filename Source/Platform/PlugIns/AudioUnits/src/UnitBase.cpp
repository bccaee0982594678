// What every unit shares: its description, observers, log, and the binding to its instance.
#include <algorithm>

#include "PlugIns/AudioUnits/AURegistry.h"

namespace platform::au {

// Ties a unit object to its AudioUnit for rendering, passes parameter changes to registered
// observers, and keeps a fixed-size log that several threads can write without a lock. Bind comes
// before any notification, since observers are handed mSelf. A log slot is claimed by a counter,
// filled, then marked ready, and readers take ready slots only.
void BindForRender(AudioUnit inUnit, UnitBase* inBase);
void ForgetForRender(AudioUnit inUnit);

UnitBase::UnitBase(const ComponentDescription& inDescription)
    : mDescription(inDescription), mMainThread(std::this_thread::get_id()),
      mLog(std::make_unique<std::array<LogSlot, kLogRoom>>()) {}

UnitBase::~UnitBase() {
  if (mSelf != nullptr) ForgetForRender(mSelf);
}

void UnitBase::Bind(AudioUnit inSelf) {
  // A second Bind drops the old binding first, so the old unit no longer leads here.
  if (mSelf != nullptr) ForgetForRender(mSelf);
  mSelf = inSelf;
  BindForRender(inSelf, this);
}

int UnitBase::AddObserver(ParameterObserver inObserver, void* inContext) {
  const int token = mNextToken++;
  mObservers.push_back({token, inObserver, inContext});
  return token;
}

void UnitBase::RemoveObserver(int inToken) {
  std::erase_if(mObservers, [inToken](const Observer& o) { return o.token == inToken; });
}

void UnitBase::NotifyObservers(AudioUnitParameterID inParameter) {
  // a copy: an observer may remove itself
  const std::vector<Observer> observers = mObservers;
  const std::vector<AudioUnitParameterID> ids =
      inParameter == kAUParameterListener_AnyParameter ? ParameterIDs() : std::vector<AudioUnitParameterID>{inParameter};
  for (const Observer& o : observers)
    for (const AudioUnitParameterID id : ids) o.function(o.context, mSelf, id);
}

void UnitBase::Log(const UnitLogEntry& inEntry) {
  // The counter gives each caller its own slot. Past kLogRoom new entries are dropped and the
  // first ones stay.
  const size_t at = mLogCount.fetch_add(1, std::memory_order_relaxed);
  if (at >= kLogRoom) return;
  LogSlot& slot = (*mLog)[at];
  slot.entry = inEntry;
  slot.entry.onMainThread = OnMainThread();
  slot.ready.store(true, std::memory_order_release);
}

std::vector<UnitLogEntry> UnitBase::LogEntries() const {
  std::vector<UnitLogEntry> entries;
  const size_t count = std::min(mLogCount.load(std::memory_order_relaxed), kLogRoom);
  // The acquire pairs with Log's release; a slot claimed but still being filled is skipped.
  for (size_t i = 0; i < count; ++i)
    if ((*mLog)[i].ready.load(std::memory_order_acquire)) entries.push_back((*mLog)[i].entry);
  return entries;
}

}  // namespace platform::au
