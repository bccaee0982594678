// The message a second launch of the program hands to the one already running: the paths it was started
// with. The socket it comes over is private to the user, but its bytes are still outside input: the
// parser checks every count and length against the message before it uses them.
//
// Layout (numbers big-endian): "TphL", version (UInt32, 1), path count (UInt32), then for each path its
// length (UInt32) and its bytes (no zero byte). The message ends exactly after the last path.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "System/MacTypes.h"

namespace platform::toolbox {

inline constexpr UInt32 kLaunchMessageVersion = 1;
inline constexpr size_t kLaunchMessageMaxBytes = 4u << 20;  // the largest message read
inline constexpr UInt32 kLaunchMessageMaxPaths = 65536;
inline constexpr UInt32 kLaunchMessageMaxPathBytes = 4096;

// The message for these paths; empty when one of them is empty, holds a zero byte or is too long, or
// when there are too many.
std::vector<UInt8> EncodeLaunchMessage(const std::vector<std::string>& inPaths);
// The paths of a message; false (and nothing in outPaths) for any message that is not exactly one of
// EncodeLaunchMessage's.
bool ParseLaunchMessage(const UInt8* inBytes, size_t inSize, std::vector<std::string>* outPaths);

// For tests: the user whose second launches the socket takes (-1: the program's own, the default).
void SetAllowedLaunchPeer(uid_t inUser);

}  // namespace platform::toolbox
