// The maker of the editor's offline effects: for each built-in identifier whose pane the pane table
// holds, the effect made and initialised as the editor's set-up asks (the file's rate, channels,
// selection and the identifier's data), and what the editor reads back from it after the run.
//
//   6-9, 11-20  the real-time effects of the slots, made by the program's creators as a slot makes them
//       at the file's rate (the filter's type for 11 to 15, any delay for the delay family)
//   22  CEfxInOutGain over the selection, levels 1, 1, 1 ("Change Gain")
//   23  the same, levels 0, 1, 0 ("Fade In&Out")
//   26  levels 0, 1, 1, then a fade-in over the whole selection ("Fade In")
//   27  levels 1, 1, 0, then a fade-out over the whole selection ("Fade Out")
//   30  levels 1, 0, 1 ("Silence with Fades")
//   24, 25  CEfxXFadeLoop over the request's range, the cycle the file plays ("X-Fade Loop", "Repeat");
//       ReadFaderSettings: its cross-fade length and number of cycles
//   28  CEfxMix over the selection and the second range on the same channel ("Mix")
//   31  CEfxPitchChanger ("Pitch Change")
//   32  CEfxRTTimeStretcher over the selection's length at the file's rate and tempo ("Time Stretching")
//   33  CEfxRTFreqShifter at the file's rate ("Frequency Shifting")
//   34  CEfxXReplace over the selection, no second selection ("Replace With X-Fade")
//   35  CEfxNormalizeTo over the file's channels with the normalize record given as data ("nilP"
//       without); ReadPeakMarker: the peak's frame when the record's option flag (the pane's check box,
//       "Mark the peak") is set
//   36  CEfxXCopyChannel over the selection on the channel given as data (a long; "nilP" without)
// The cross-fade paste (the request says so, whatever its kind and identifier): CEfxXPaste over the
// pasted range, its fades no longer than the audio after and before the paste point.
// Any other kind or identifier, or a pane the table does not hold, makes nothing (null, no code).
#pragma once

#include "Editor/Document/COfflineEffectSeams.h"

class CXOfflineEffectMaker : public COfflineEffectMaker {
public:
  CAudioEffect* NewEffect(const OfflineEffectRequest& inRequest, SInt32* outErr) override;
  bool ReadFaderSettings(CAudioEffect* inEffect, UInt32* outXFadeLength, UInt32* outCycles) override;
  bool ReadPeakMarker(CAudioEffect* inEffect, UInt32* outPeakFrame) override;
};
