// Notification centres: posts from any thread queue in every centre with an observer for them, and are
// delivered when the run loop the centre's source was added to runs.
#pragma once

#include "Disc/DiscRecording.h"

namespace platform::disc {

// Queues a notification (name, object, info retained) in every centre that observes it.
void Post(CFStringRef inName, CFTypeRef inObject, CFDictionaryRef inInfo);

// Drops what every centre holds undelivered (between tests).
void DropAllPending();

inline constexpr size_t kMaximumPending = 64;

}  // namespace platform::disc
