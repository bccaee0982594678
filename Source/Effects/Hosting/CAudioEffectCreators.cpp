/*
 * Keeps two tables of creator functions, one keyed by slot index and one by effect kind, and runs
 * a looked-up creator to make an effect. Registering a null creator removes the entry. Both ways
 * of making an effect end in one helper, which turns exceptions into result codes and evens out
 * what the creator left behind.
 */
#include "Effects/Hosting/CAudioEffectCreators.h"

#include <map>
#include <utility>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "System/MacErrors.h"

namespace {

constexpr SInt16 kNoSuchEffect = -9374;

struct IntEntry {
  CAudioEffectCreators::Creator creator;
  CAudioEffectCreators::Pane pane;
};

// The table is built on the first call, so registration may come from another file's static
// initializer.
std::map<SInt32, IntEntry>& IntEffects() {
  static std::map<SInt32, IntEntry> table;
  return table;
}

std::map<OSType, CAudioEffectCreators::Creator>& Effects() {
  static std::map<OSType, CAudioEffectCreators::Creator> table;
  return table;
}

// Leaves either 0 with an effect or a failure code with null; a creator answering 0 without an
// effect becomes memFullErr.
SInt16 Make(const CAudioEffectCreators::Creator& inCreator, UInt32 inSampleRate, CAudioEffect** outEffect) {
  CAudioEffect* effect = nullptr;
  SInt16 result = CatchAsResult([&]() -> SInt16 { return inCreator(inSampleRate, &effect); });
  if (result == 0 && effect == nullptr) result = memFullErr;
  // A creator can fail after handing out its effect; that reference is given up here because the
  // caller receives null.
  if (result != 0 && effect != nullptr) {
    effect->Release(nullptr);
    effect = nullptr;
  }
  *outEffect = effect;
  return result;
}

}  // namespace

void CAudioEffectCreators::RegisterIntEffect(SInt32 inIndex, Creator inCreator, const Pane& inPane) {
  if (!inCreator) {
    IntEffects().erase(inIndex);
    return;
  }
  IntEffects()[inIndex] = IntEntry{std::move(inCreator), inPane};
}

SInt16 CAudioEffectCreators::NewIntEffect(SInt32 inIndex, UInt32 inSampleRate, CAudioEffect** outEffect,
                                          Pane* outPane) {
  if (outEffect == nullptr) return kResultMissingObject;
  *outEffect = nullptr;
  const auto found = IntEffects().find(inIndex);
  if (found == IntEffects().end()) return kNoSuchEffect;
  // Filled before the creator runs, so the pane is set even when making the effect fails.
  if (outPane != nullptr) *outPane = found->second.pane;
  const Creator creator = found->second.creator;  // a creator may change the table
  return Make(creator, inSampleRate, outEffect);
}

Boolean CAudioEffectCreators::HasIntEffect(SInt32 inIndex) { return IntEffects().count(inIndex) != 0; }

void CAudioEffectCreators::RegisterEffect(OSType inKind, Creator inCreator) {
  if (!inCreator) {
    Effects().erase(inKind);
    return;
  }
  Effects()[inKind] = std::move(inCreator);
}

SInt16 CAudioEffectCreators::NewEffect(OSType inKind, UInt32 inSampleRate, CAudioEffect** outEffect) {
  if (outEffect == nullptr) return kResultMissingObject;
  *outEffect = nullptr;
  const auto found = Effects().find(inKind);
  if (found == Effects().end()) return kNoSuchEffect;
  // Copied because a creator that changes the table could destroy the function being run.
  const Creator creator = found->second;
  return Make(creator, inSampleRate, outEffect);
}

void CAudioEffectCreators::Clear() {
  IntEffects().clear();
  Effects().clear();
}
