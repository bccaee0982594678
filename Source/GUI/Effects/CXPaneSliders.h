// The parameter sliders of the built-in effects' panes, made from their nib placeholders: a slider whose
// moves the pane hears as a value message, with its number field; and the decibel slider of the level and
// gain panes: -96, -48, -24, -12, -6, -3, 0, +6 dB at equal steps, two decimals, at 0 dB, "-INF" at its
// lowest position (where the panes send silence). Main thread only.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/HIView.h"

class CReceiver;
class CXStandardSlider;

// The slider in place of the placeholder 'stSL' (ID) below the pane's view, its value message the ID,
// heard by the listener, its field the one of the mode (0 'Enct', 1 'flEc') with the field ID. Null when
// the pane has no such placeholder; throws when the slider or its field cannot be made.
CXStandardSlider* CXMakePaneSlider(HIViewRef inPane, SInt32 inSliderID, SInt32 inDisplayMode, SInt32 inFieldID,
                                   CReceiver* inListener);
// The same with a floating field, the decibel table, 0 dB and "-INF".
CXStandardSlider* CXMakeDecibelSlider(HIViewRef inPane, SInt32 inSliderID, SInt32 inFieldID, CReceiver* inListener);
