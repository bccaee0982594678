// What the System layer's parts share inside the library: the test resets of each part.
#pragma once

namespace platform::system::internal {

void ResetClockForTesting();
void ResetDateTimeForTesting();
void ResetGestaltForTesting();
void ResetInternetConfigForTesting();

}  // namespace platform::system::internal
