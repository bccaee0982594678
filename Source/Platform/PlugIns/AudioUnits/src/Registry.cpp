// Registration of the program's units with the Component Manager core, and the built-in sets.
#include <cstdlib>
#include <vector>

#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"

namespace platform::au {
namespace {

// Registers units with the component system and keeps each returned handle in one shared list, so
// that UnregisterAllUnits can withdraw them all. The mode functions pick the built-in set: the
// environment variable feeds RegisterBuiltInUnits, which registers the test set only once until
// the next UnregisterAllUnits.
std::vector<Component>& Registered() {
  static std::vector<Component> sRegistered;
  return sRegistered;
}
bool sTestUnitsRegistered = false;

}  // namespace

Component RegisterUnit(const ComponentDescription& inDescription, const std::string& inName,
                       std::function<std::unique_ptr<UnitBase>()> inFactory) {
  Component c = platform::components::Register(
      inDescription, inName,
      [factory = std::move(inFactory)]() -> std::unique_ptr<platform::components::ComponentImplementation> {
        return factory();
      });
  Registered().push_back(c);
  return c;
}

void UnregisterAllUnits() {
  for (Component c : Registered()) platform::components::Unregister(c);
  Registered().clear();
  // Without this, a later "test" mode would return true and register nothing.
  sTestUnitsRegistered = false;
}

bool RegisterBuiltInUnits(const std::string& inMode) {
  if (inMode == "none") return true;
  if (inMode != "test") return false;
  if (!sTestUnitsRegistered) {
    RegisterTestUnitSet();
    sTestUnitsRegistered = true;
  }
  return true;
}

bool RegisterBuiltInUnitsFromEnvironment() {
  const char* mode = std::getenv("TESSAPHON_AU_UNITS");
  // An unset or empty variable counts as "none", which succeeds without registering units.
  return RegisterBuiltInUnits(mode != nullptr && *mode != '\0' ? mode : "none");
}

}  // namespace platform::au
