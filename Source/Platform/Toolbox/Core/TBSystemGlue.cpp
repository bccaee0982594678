// The layer's use of the System layer: the one clock and the main bundle's location.
#include "System/MainBundle.h"
#include "System/Ticks.h"
#include "Toolbox/Core/TBInternal.h"

namespace platform::toolbox {

double ClockSeconds() { return platform::system::MonotonicSeconds(); }

std::string MainBundleRoot() { return platform::system::MainBundleRoot(); }

}  // namespace platform::toolbox
