// The burn engine every device shares: checks a layout, then on a burn thread of its own sends the
// tracks their messages, pulls their sectors from the producers and hands them to the device's backend,
// posting the burn's status as it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Objects.h"

namespace platform::disc {

inline constexpr uint32_t kSectorBytes = 2352;
inline constexpr uint32_t kSectorsPerCall = 32;

struct PlannedTrack {
  TrackObject* track = nullptr;  // retained by the plan's burn
  uint64_t lengthBlocks = 0;
  uint32_t pregapBlocks = 0;     // as laid out; the first track's is written as at least 150
  std::string isrc;
  bool preEmphasis = false;
  bool copyPermitted = false;
};

struct Plan {
  std::vector<PlannedTrack> tracks;
  std::string mcn;
  float speedKBs = 0;  // 0: the device's maximum
  uint64_t totalBytes = 0;  // the bytes the producers give (pregaps of later tracks included)
};

// The first track's pregap as written.
uint32_t FirstPregapBlocks(const PlannedTrack& inTrack);

enum class SectorKind { FirstPregap, Pregap, Audio };

// A device's side of a burn, driven by the burn thread alone.
class Backend {
 public:
  virtual ~Backend() = default;
  // Before the first sector; a failure ends the burn with the code and text.
  virtual OSStatus Begin(const Plan& inPlan, std::string& outText) = 0;
  // How many of the sectors may be written now (at least one), waiting as the device needs; 0 when the
  // burn was aborted meanwhile.
  virtual uint32_t Admit(uint32_t inSectors) { return inSectors; }
  virtual void WakeForAbort() {}
  virtual OSStatus Write(const uint8_t* inData, uint32_t inSectors, SectorKind inKind, uint32_t inTrack,
                         std::string& outText) = 0;
  // After the last sector (the session closes); a failure ends the burn Failed.
  virtual OSStatus Finish(const Plan& inPlan, std::string& outText) = 0;
  // After a failure or an abort: nothing of the burn is left behind.
  virtual void Discard() = 0;

  // A backend that follows its device reports the closing of tracks and of the session itself (from
  // the burn thread, during Finish); the engine then posts no SessionClose of its own.
  bool reportsClosing = false;
  std::function<void(CFStringRef inState, uint32_t inTrack)> report;
};

std::unique_ptr<Backend> MakeImageBackend();
std::unique_ptr<Backend> MakeTestDriveBackend(DeviceObject* inDevice);

// What a burn's callers and its thread share.
struct BurnControl;

// Checks the layout for the burn and starts it (DRBurnWriteLayout).
OSStatus StartBurn(BurnObject* inBurn, CFTypeRef inLayout);
// DRBurnAbort; with a bound (Shutdown) it gives up waiting after it.
void AbortBurn(BurnObject* inBurn, double inBoundSeconds = -1);
int RunningBurnCount();
// Until no burn thread runs; with a bound, at most that long.
void WaitForBurns(double inBoundSeconds = -1);

}  // namespace platform::disc
