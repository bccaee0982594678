// Audio Unit views: components of type 'auvw' that make the editor of a unit as a view of the Toolbox
// layer. A unit lists the views it can be shown with (kAudioUnitProperty_GetUIComponentList); the host
// opens one of them through the Component Manager core and asks it for the view with
// AudioUnitCarbonViewCreate; closing the view component lets go of everything the view holds but the view
// itself, which its parent's tree owns (the host disposes of it).
//
// The program's views are platform::au::ViewBase objects behind their ComponentInstance, registered with
// RegisterView; RegisterAudioUnitViews adds the built-in ones (once):
//   'auvw' 'pvw ' 'Test'  "Test Units: Parameter View", one labelled slider per parameter of the unit.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "PlugIns/AudioUnits/AUComponent.h"
#include "System/Components.h"
#include "Toolbox/TBRefs.h"

typedef ComponentInstance AudioUnitCarbonView;

struct Float32Point {
  Float32 x = 0;
  Float32 y = 0;
};

// The view of the unit made under the parent (of the window) at the location, of the size offered (a view
// may take its own size: the new view's frame says which); its control in outControl. badComponentInstance
// for an instance that is no view, -50 for a null unit, parent or out pointer; else the view's answer.
OSStatus AudioUnitCarbonViewCreate(AudioUnitCarbonView inView, AudioUnit inAudioUnit, WindowRef inWindow,
                                   ControlRef inParentControl, const Float32Point* inLocation,
                                   const Float32Point* inSize, ControlRef* outControl);

namespace platform::au {

class ViewBase : public platform::components::ComponentImplementation {
public:
  // The view's control, made under the parent at the location and added to it; it belongs to the parent's
  // tree. The component holds what the view needs (observers, references) until it is closed.
  virtual OSStatus CreateView(AudioUnit inUnit, WindowRef inWindow, ControlRef inParent, const Float32Point& inLocation,
                              const Float32Point& inSize, ControlRef* outControl) = 0;
};

// Registration (main thread). The factory makes a fresh view component at every open.
Component RegisterView(const ComponentDescription& inDescription, const std::string& inName,
                       std::function<std::unique_ptr<ViewBase>()> inFactory);
// The built-in views, once; removed again (open ones stay usable until closed), for tests.
void RegisterAudioUnitViews();
void UnregisterAudioUnitViews();

}  // namespace platform::au
