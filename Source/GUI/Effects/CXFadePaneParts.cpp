/*
 * Builds the length slider and shape menu of the cross-fade panes and converts between slider
 * positions, frames and milliseconds. The makers give null where the nib has no matching control;
 * the range and display functions accept that null slider, and CXIsCommandOfMenu a null menu.
 * Lengths enter the slider as a ratio of the maximum and leave it as whole frames through
 * CXFadeFramesAt.
 */
#include "GUI/Effects/CXFadePaneParts.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Effects/CXFadePopupMenus.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

constexpr double kMaxFrames = 4294967295.0;
constexpr MenuItemIndex kStraightItem = 2;

HIViewRef FindIn(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (inRoot == nullptr || HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

// Truncated and held within 0 .. 2^32 - 1 (not a number: 0).
double Held(double inValue) {
  // The negated test also catches a value that is not a number, as comparisons with it are false.
  // Both limits keep the later conversion to UInt32 in range.
  if (!(inValue > 0.0)) return 0.0;
  return inValue >= kMaxFrames ? kMaxFrames : std::trunc(inValue);
}

}  // namespace

CXStandardSlider* CXMakeFadeLengthSlider(HIViewRef inPane, SInt32 inSliderID, SInt32 inFieldID, CReceiver* inListener) {
  HIViewRef placeholder = FindIn(inPane, kCXStandardSliderKind, inSliderID);
  if (placeholder == nullptr) return nullptr;
  SInt32 error = 0;
  CXStandardSlider* slider = CXViewCreator<CXStandardSlider, CXStandardSliderPrms>::Create(placeholder, nullptr, 1, &error);
  if (slider == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  slider->SetValueMessage(inSliderID);
  slider->AddListener(inListener);
  ThrowIfOSStatus_(slider->SetValueDisplay(kCXSliderDisplayInteger, inFieldID));
  // The table stays at 0 to 0 until CXSetFadeSliderRange supplies the maximum of an attached
  // effect.
  slider->SetTableMinValue(0.0);
  slider->SetTableMaxValue(0.0);
  return slider;
}

std::unique_ptr<CXPopupMenuController> CXMakeFadeShapeMenu(HIViewRef inPane, SInt32 inMenuID, CReceiver* inListener) {
  HIViewRef control = FindIn(inPane, 'ctrW', inMenuID);
  if (control == nullptr) return nullptr;
  auto menu = std::make_unique<CXPopupMenuController>(control);
  menu->SetControlCommandID(UInt32(inMenuID));
  menu->AddReceiver(inListener);
  // A missing icon leaves its item as text.
  CX_XFadePopupMenu::SetMenuItemIconByResID(menu.get());
  ThrowIfOSStatus_(menu->SetCurrentMenuItem(kStraightItem));
  return menu;
}

bool CXIsCommandOfMenu(const HICommandExtended& inCommand, const CXPopupMenuController* inMenu) {
  // The attributes are tested first because the command's source is a union: its menu part holds
  // meaning only for a command from a menu.
  return inMenu != nullptr && inCommand.attributes == kHICommandFromMenu && inCommand.source.menu.menuRef != nullptr &&
         inCommand.source.menu.menuRef == inMenu->GetMacMenuH();
}

UInt32 CXFadeFramesAt(double inNormValue, double inMaximum) {
  double norm = std::isnan(inNormValue) ? 0.0 : inNormValue;
  norm = norm < 0.0 ? 0.0 : (norm > 1.0 ? 1.0 : norm);
  return UInt32(Held(norm * inMaximum));
}

void CXSetFadeSliderRange(CXStandardSlider* inSlider, UInt32 inMaxFrames, double inSampleRate) {
  if (inSlider == nullptr) return;
  inSlider->SetTableMinValue(0.0);
  // Part milliseconds are dropped: 1000 frames at 44100 Hz are about 22.68 ms, so the table ends
  // at 22.
  inSlider->SetTableMaxValue(Held(CNumericalUtilities::FramesToMSec(double(inMaxFrames), inSampleRate)));
}

void CXShowFadeLength(CXStandardSlider* inSlider, double inLength, double inMaximum) {
  if (inSlider == nullptr) return;
  // The test avoids dividing by zero. A length of 300 with a maximum of 1200 gives 0.25.
  inSlider->SetSliderNormValue(inMaximum > 0.0 ? inLength / inMaximum : 0.0, nullptr);
}
