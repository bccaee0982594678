// The standard sliders as the screenshots show them: the test nib's "Slider Window" with a horizontal
// standard slider (200 x 22, 11 ticks) at 0.3 and a vertical one (22 x 140, 11 ticks) at 0.7 in its pane.
// Null members when the window or a slider cannot be made; the caller deletes the window.
#pragma once

#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

namespace slider_test {

struct StandardSliderGallery {
  CXWindow* window = nullptr;
  CXStandardSlider* horizontal = nullptr;
  CXStandardSlider* vertical = nullptr;
};

inline StandardSliderGallery MakeStandardSliderGallery() {
  StandardSliderGallery gallery;
  gallery.window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Slider Window"));
  if (gallery.window->GetWindowRef() == nullptr) return gallery;
  HIViewRef pane = gallery.window->FindControlByID('tPan', 1);
  CXStandardSliderPrms prms;
  CXStandardSlider::Create(nullptr, &prms, CGRectMake(160, 40, 200, 22), pane, &gallery.horizontal, nullptr);
  CXStandardSlider::Create(nullptr, &prms, CGRectMake(380, 40, 22, 140), pane, &gallery.vertical, nullptr);
  if (gallery.horizontal != nullptr) gallery.horizontal->SetSliderNormValue(0.3, nullptr);
  if (gallery.vertical != nullptr) gallery.vertical->SetSliderNormValue(0.7, nullptr);
  return gallery;
}

}  // namespace slider_test
