// What the cross-fade panes (loop, repeat, replace, paste) share: a fade-length slider made from its nib
// placeholder with its milliseconds field, a shape menu over the nib's popup button with the cross-fade
// icons, and the two conversions between the slider and the effect's frames.
//
//   length slider  'stSL' <id> made into a CXStandardSlider in the placeholder's superview; its value
//                  message is its ID, the pane hears it, its integer field 'Enct' <field> shows the table
//                  value (the length in milliseconds); null when the nib has no placeholder
//   shape menu     'ctrW' <id> wrapped in a CXPopupMenuController; its command is its ID, the pane hears
//                  it; icons 312, 313, 314 on items 1 to 3; item 2 selected; null without the control
// Creation failures are thrown (the pane's FinishCreate reports them). Main thread only.
#pragma once

#include <memory>

#include "System/MacTypes.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIView.h"

class CReceiver;
class CXPopupMenuController;
class CXStandardSlider;

CXStandardSlider* CXMakeFadeLengthSlider(HIViewRef inPane, SInt32 inSliderID, SInt32 inFieldID, CReceiver* inListener);
std::unique_ptr<CXPopupMenuController> CXMakeFadeShapeMenu(HIViewRef inPane, SInt32 inMenuID, CReceiver* inListener);

// Whether the command is one of the menu's items chosen (from a menu, on the controller's own menu).
bool CXIsCommandOfMenu(const HICommandExtended& inCommand, const CXPopupMenuController* inMenu);

// The frames a slider position stands for: position (held within 0 .. 1, not a number 0) x maximum,
// truncated and held within 0 .. 4294967295.
UInt32 CXFadeFramesAt(double inNormValue, double inMaximum);
// The slider's table of 0 to the milliseconds of the frames at the rate (truncated, held within
// 0 .. 4294967295); nothing without a slider.
void CXSetFadeSliderRange(CXStandardSlider* inSlider, UInt32 inMaxFrames, double inSampleRate);
// The slider at length / maximum, or 0 for a maximum of 0; nothing without a slider.
void CXShowFadeLength(CXStandardSlider* inSlider, double inLength, double inMaximum);
