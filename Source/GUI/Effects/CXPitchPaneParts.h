// What the pitch change and frequency shifter panes share: the semitone field with its little arrows, the
// ratio-and-semitones record made from either of the two controls, and that record shown on both. Main
// thread only.
#pragma once

#include "Effects/DSP/CEfxPitchChanger.h"
#include "System/MacTypes.h"
#include "Toolbox/HIView.h"

class CReceiver;
class CXFloatEditCntrl;
class CXStandardSlider;

using CXPitchChange = CEfxPitchChanger::SetPitchChangeMsg;

// The semitone field in place of the placeholder 'flEc' (ID) below the pane's view: at least one integer
// digit, two decimals and a "+" from 0 up, over the range given, its value message the ID, its little
// arrows 'larr' (ID) when the nib has them, heard by the listener. Null when the pane has no such
// placeholder; throws when the field cannot be made.
CXFloatEditCntrl* CXMakeSemitoneField(HIViewRef inPane, SInt32 inFieldID, double inMinimum, double inMaximum,
                                      CReceiver* inListener);
// The record of a ratio (its semitones 12 x log2(ratio)) and of semitones (its ratio 2^(semitones / 12)).
CXPitchChange CXPitchFromRatio(double inRatio);
CXPitchChange CXPitchFromSemitones(double inSemitones);
// The slider takes the record's ratio and the field its semitones, without telling anyone (either may
// be null). The field takes the semitones to its hundredths.
void CXShowPitchChange(CXStandardSlider* inRatioSlider, CXFloatEditCntrl* inSemitones, const CXPitchChange& inRecord);
