// The maker of the editor's offline effects: for each built-in identifier whose pane the pane table
// holds, the effect made and initialised as the editor's set-up asks (the file's rate, channels,
// selection and the identifier's data), and what the editor reads back from it after the run.
//
//   35  CEfxNormalizeTo over the file's channels with the normalize record given as data ("nilP"
//       without); ReadPeakMarker: the peak's frame when the record's option flag (the pane's check box,
//       "Mark the peak") is set
// Any other kind or identifier, or a pane the table does not hold, makes nothing (null, no code).
#pragma once

#include "Editor/Document/COfflineEffectSeams.h"

class CXOfflineEffectMaker : public COfflineEffectMaker {
public:
  CAudioEffect* NewEffect(const OfflineEffectRequest& inRequest, SInt32* outErr) override;
  bool ReadPeakMarker(CAudioEffect* inEffect, UInt32* outPeakFrame) override;
};
