// The layer's side of AUTesting: injected failures and the render shortfall, read by the units.
#pragma once

#include "PlugIns/AudioUnits/Testing/AUTesting.h"

namespace platform::au::hooks {

// The injected status for this call (consumed), or 0. Any thread; no allocation.
OSStatus TakeFailure(AUTesting::AUCall inCall, AudioUnitPropertyID inProperty = AUTesting::kAnyProperty);
// Bytes a render writes of each buffer at most (0: no limit).
UInt32 RenderShortfall();

}  // namespace platform::au::hooks
