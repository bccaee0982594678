/*
 * Checks a host's request for a view and hands it to the ViewBase behind the instance, and keeps
 * the built-in parameter view registered at most once at a time. Registration stores a factory, so
 * a view object is made when a component is opened and not before.
 */
#include "PlugIns/AudioUnitViews/AudioUnitCarbonView.h"

#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"
#include "System/MacErrors.h"

namespace platform::au {
std::unique_ptr<ViewBase> MakeParameterView();
}  // namespace platform::au

OSStatus AudioUnitCarbonViewCreate(AudioUnitCarbonView inView, AudioUnit inAudioUnit, WindowRef inWindow,
                                   ControlRef inParentControl, const Float32Point* inLocation,
                                   const Float32Point* inSize, ControlRef* outControl) {
  auto* view = platform::components::GetImplementationAs<platform::au::ViewBase>(inView);
  if (view == nullptr) return badComponentInstance;
  if (inAudioUnit == nullptr || inParentControl == nullptr || outControl == nullptr) return paramErr;
  *outControl = nullptr;
  // A null location or size is passed on as 0, 0; inWindow goes on unchecked, null included.
  const Float32Point origin{};
  return view->CreateView(inAudioUnit, inWindow, inParentControl, inLocation != nullptr ? *inLocation : origin,
                          inSize != nullptr ? *inSize : origin, outControl);
}

namespace platform::au {

Component RegisterView(const ComponentDescription& inDescription, const std::string& inName,
                       std::function<std::unique_ptr<ViewBase>()> inFactory) {
  // The lambda owns the factory for as long as the registration holds it, and turns its ViewBase
  // pointer into the base type that Register expects.
  return platform::components::Register(
      inDescription, inName,
      [factory = std::move(inFactory)]() -> std::unique_ptr<platform::components::ComponentImplementation> {
        return factory();
      });
}

namespace {
Component sParameterView = nullptr;
}  // namespace

void RegisterAudioUnitViews() {
  if (sParameterView != nullptr) return;
  sParameterView = RegisterView(ComponentDescription{kAudioUnitCarbonViewComponentType, kTestParameterViewSubType,
                                    kTestUnitsManufacturer, 0, 0},
               "Test Units: Parameter View", &MakeParameterView);
}

void UnregisterAudioUnitViews() {
  if (sParameterView != nullptr) platform::components::Unregister(sParameterView);
  // Null again, so that a later RegisterAudioUnitViews registers the view anew.
  sParameterView = nullptr;
}

}  // namespace platform::au
