/*
 * Compares each listing of the ALSA cards with the one before it and acts on the difference.
 * WatchCards asks Poll what changed, turns the devices of gone cards into tombstones and sets
 * rescanPending for added ones. RunPendingRescan then does the rescan or leaves the flag set while
 * a PortAudio stream is open, so a later call picks it up. The list in mKnown is the memory
 * between walks.
 */
#include "AlsaCardWatch.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>

#include "Audio/Testing/AudioBackendRules.h"
#include "ObjectTable.h"
#include "PortAudioBackend.h"

namespace platform::audio {

namespace {

constexpr size_t kMaxCards = 64;                 // more than ALSA numbers (32)
constexpr size_t kMaxCardID = 64;                // ALSA's ids are at most 16 bytes

UInt64 Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<UInt64>(now.tv_sec) * 1'000'000'000 + static_cast<UInt64>(now.tv_nsec);
}

bool Contains(const std::vector<std::string>& inList, const std::string& inItem) {
  return std::find(inList.begin(), inList.end(), inItem) != inList.end();
}

}  // namespace

std::string AlsaCardID(int inCard) {
  char name[32];
  std::snprintf(name, sizeof(name), "hw:%d", inCard);
  snd_ctl_t* control = nullptr;
  if (snd_ctl_open(&control, name, 0) < 0) return std::to_string(inCard);
  snd_ctl_card_info_t* info = nullptr;
  snd_ctl_card_info_alloca(&info);
  std::string id;
  if (snd_ctl_card_info(control, info) >= 0) {
    const char* text = snd_ctl_card_info_get_id(info);
    if (text != nullptr) id.assign(text, strnlen(text, kMaxCardID));
  }
  snd_ctl_close(control);
  return id.empty() ? std::to_string(inCard) : id;
}

std::vector<std::string> AlsaCardWatch::Walk() const {
  if (mScripted) return *mScripted;
  std::vector<std::string> cards;
  // snd_card_next takes -1 as "before the first card" and sets -1 after the last, which ends the
  // loop. An error ends it too, with the ids found so far.
  int card = -1;
  while (cards.size() < kMaxCards && snd_card_next(&card) >= 0 && card >= 0) cards.push_back(AlsaCardID(card));
  return cards;
}

AlsaCardWatch::Change AlsaCardWatch::Poll(UInt64 inNow, bool inForce) {
  Change change;
  // A call that is not due leaves mKnown alone, so the change is still found by the next walk.
  if (!inForce && !AudioTest::CardWalkDue(mLastWalk, inNow)) return change;
  mLastWalk = inNow;
  ++mWalks;
  std::vector<std::string> cards = Walk();
  // Known {PCH, USB} and a walk of {PCH, HDMI} give gone {USB} and added {HDMI}.
  if (mKnown) {
    for (const std::string& card : *mKnown) {
      if (!Contains(cards, card)) change.gone.push_back(card);
    }
    for (const std::string& card : cards) {
      if (!Contains(*mKnown, card)) change.added.push_back(card);
    }
  }
  mKnown = std::move(cards);
  return change;
}

int AlsaCardWatch::MillisecondsToNextWalk(UInt64 inNow) const {
  if (mLastWalk == 0 || inNow >= mLastWalk + kCardWalkInterval) return 1;
  // Rounds up, so the caller does not wake before the walk is due: 1,500,000 ns left gives 2 ms.
  return static_cast<int>(std::max<UInt64>(1, (mLastWalk + kCardWalkInterval - inNow + 999'999) / 1'000'000));
}

void AlsaCardWatch::Script(std::vector<std::string> inCards) {
  // Only the switch from real cards forgets the known list; between two scripts the next walk
  // reports the difference.
  if (!mScripted) mKnown.reset();
  mScripted = std::move(inCards);
}

void AlsaCardWatch::Reset() {
  mScripted.reset();
  mKnown.reset();
  mLastWalk = 0;
  mWalks = 0;
}

bool RunPendingRescan(Layer& ioLayer) {
  if (!ioLayer.rescanPending) return false;
  if (ioLayer.portAudio == nullptr) {
    ioLayer.rescanPending = false;
    return false;
  }
  if (ioLayer.portAudio->StreamOpen(ioLayer)) return false;  // waits for the last stream to close
  // Cleared before the attempt, so a rescan that cannot be done is not tried again at every poll.
  ioLayer.rescanPending = false;
  if (!ioLayer.portAudio->CanRescan()) {
    Diagnostic("[audio] no rescan: the JACK server went away under a running stream (PortAudio cannot be "
               "terminated); new devices are listed at the next start");
    return false;
  }
  ++ioLayer.rescans;
  if (ioLayer.portAudio->Rescan(ioLayer)) PostHardware(ioLayer, kAudioHardwarePropertyDevices);
  return true;
}

int WatchCards(Layer& ioLayer, bool inForce) {
  if (!ioLayer.options.portAudio && !ioLayer.cards.Scripted()) return -1;
  const UInt64 now = Now();
  const AlsaCardWatch::Change change = ioLayer.cards.Poll(now, inForce);
  if (!change.gone.empty()) {
    bool removed = false;
    auto bury = [&](const std::vector<std::shared_ptr<Device>>& inDevices) {
      for (const auto& device : inDevices) {
        if (!device->alive) continue;
        for (const std::string& card : change.gone) {
          if (!AudioTest::UIDNamesCard(device->uid, card)) continue;
          MakeTombstone(ioLayer, *device, /*inPostList=*/false);
          removed = true;
          break;
        }
      }
    };
    bury(ioLayer.hardware);
    bury(ioLayer.tests);
    if (removed) PostHardware(ioLayer, kAudioHardwarePropertyDevices);
  }
  if (!change.added.empty()) ioLayer.rescanPending = true;
  RunPendingRescan(ioLayer);
  // Reads the clock again, because the work above takes time that must not lengthen the wait.
  return ioLayer.cards.MillisecondsToNextWalk(Now());
}

}  // namespace platform::audio

namespace AudioTest {

bool UIDNamesCard(const std::string& inUID, const std::string& inCard) {
  if (inCard.empty()) return false;
  const std::string prefix = "alsa:" + inCard + ":";
  // The closing colon keeps card "1" from matching "alsa:10:0". The size test refuses "alsa:1:",
  // whose empty rest would pass all_of.
  if (inUID.size() <= prefix.size() || inUID.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(inUID.begin() + static_cast<std::ptrdiff_t>(prefix.size()), inUID.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool CardWalkDue(UInt64 inLast, UInt64 inNow) {
  // Zero means no walk yet. The middle test keeps the unsigned subtraction from wrapping.
  return inLast == 0 || inNow < inLast || inNow - inLast >= platform::audio::kCardWalkInterval;
}

}  // namespace AudioTest
