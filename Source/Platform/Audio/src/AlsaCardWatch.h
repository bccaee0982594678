// The sound cards as they come and go, and the device list's rescans.
//
// The notification thread walks the ALSA cards (snd_card_next, each card's id from its control device)
// at most once a second. A card that is gone turns every live device whose UID names it
// ("alsa:<card id>:<device>", test devices included) into a tombstone at once: running ones stopped,
// 'goin' 0 and 'livn' 0 on both sides, then one 'dev#'. A new card marks a rescan of the PortAudio
// devices, run as soon as no PortAudio stream is open (PortAudio lists devices only when initialised).
// Tests replace the walk with a scripted card list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "System/MacTypes.h"

namespace platform::audio {

struct Layer;

inline constexpr UInt64 kCardWalkInterval = 1'000'000'000;  // nanoseconds

class AlsaCardWatch {
public:
  struct Change {
    std::vector<std::string> gone;
    std::vector<std::string> added;
  };

  // Walks the cards when a walk is due at inNow (nanoseconds, CLOCK_MONOTONIC) or inForce; the first
  // walk only learns the list. Answers what changed since the previous walk.
  Change Poll(UInt64 inNow, bool inForce);
  // Milliseconds until the next walk is due (at most a second).
  int MillisecondsToNextWalk(UInt64 inNow) const;

  // The scripted list replaces the walk from now on; its first walk only learns it.
  void Script(std::vector<std::string> inCards);
  bool Scripted() const { return mScripted.has_value(); }
  UInt64 Walks() const { return mWalks; }
  void Reset();

private:
  std::vector<std::string> Walk() const;

  std::optional<std::vector<std::string>> mScripted;
  std::optional<std::vector<std::string>> mKnown;
  UInt64 mLastWalk = 0;
  UInt64 mWalks = 0;
};

// The id ALSA gives a card (snd_ctl, stable across boots); its number as text when it has none.
std::string AlsaCardID(int inCard);

// Under the layer lock, on the notification thread (or a test's poll): walks the cards when due,
// tombstones the gone cards' devices, marks a rescan for new ones and runs a pending rescan when no
// PortAudio stream is open. Answers the milliseconds until it wants to run again (-1: never).
int WatchCards(Layer& ioLayer, bool inForce);

// Runs a marked rescan now when no PortAudio stream is open; answers whether it ran.
bool RunPendingRescan(Layer& ioLayer);

}  // namespace platform::audio
