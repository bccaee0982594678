// Property listeners of the hardware, devices and streams, and their delivery.
//
// A registration is keyed by (scope, object, channel, side, property, procedure); a second add of a key
// keeps the one entry. Delivery calls the listeners of one notification with no lock held; a removal
// waits, outside the layer lock, until a delivery to that entry on another thread has returned, so no
// listener is called after its removal returned. A removal from inside the listener does not wait.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Audio/AudioHardware.h"

namespace platform::audio {

enum class Scope : UInt8 { Hardware, Device, Stream };

// What changed: hardware notifications have object 0, channel 0 and the output side.
struct Notification {
  Scope scope = Scope::Hardware;
  UInt32 object = 0;
  UInt32 channel = 0;
  bool isInput = false;
  UInt32 property = 0;
  bool operator==(const Notification&) const = default;
};

// A listener procedure of any of the three types (hardware, device, stream: by the scope).
using AnyListenerProc = void (*)();

class Listeners {
public:
  void Add(const Notification& inKey, AnyListenerProc inProc, void* inClient);
  void Remove(const Notification& inKey, AnyListenerProc inProc);
  // Live registrations on an object (scope Hardware for 0).
  size_t Count(UInt32 inObject) const;
  // Calls every listener of the notification, in registration order.
  void Deliver(const Notification& inNotification);
  // Drops every registration (after deliveries in progress on other threads returned).
  void Clear();

private:
  struct Entry {
    Notification key;
    AnyListenerProc proc = nullptr;
    void* client = nullptr;
    std::vector<std::thread::id> delivering;  // threads calling it now
  };
  static void Call(const Entry& inEntry, const Notification& inNotification);
  void WaitForOthers(std::unique_lock<std::mutex>& ioLock, const std::shared_ptr<Entry>& inEntry);

  mutable std::mutex mMutex;
  std::condition_variable mDone;
  std::vector<std::shared_ptr<Entry>> mEntries;
};

}  // namespace platform::audio
