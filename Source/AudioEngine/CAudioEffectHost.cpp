/*
 * Keeps the one installed maker in a function-local static, built at its first use, and calls it
 * for each new host.
 */
#include "AudioEngine/CAudioEffectHost.h"

#include <utility>

namespace {

CAudioEffectHost::Maker& InstalledMaker() {
  static CAudioEffectHost::Maker maker;
  return maker;
}

}  // namespace

void CAudioEffectHost::Install(Maker inMaker) { InstalledMaker() = std::move(inMaker); }

std::unique_ptr<CAudioEffectHost> CAudioEffectHost::Make() {
  const Maker& maker = InstalledMaker();
  return maker ? maker() : nullptr;
}
