// The Peak/RMS sheet: the level statistics of the editor's selection (of the whole file without one):
// where the peak lies as a frame and as a clock time, the peak and the RMS level linear, in percent and in
// decibels, and how many samples are clipped. Window "CXPeakRMSInfoDLG" of the nib "AudioEditor".
//
// Its check box asks for a marker at the peak: on OK with the box on, the sheet sends the document
// command 21012 with a pointer to the peak frame (an unsigned 32-bit value). The box's state, after OK
// and after Cancel alike, is kept in gCXPeakRMSInfoDLGAddMarker for the next sheet of the run.
#pragma once

#include <memory>

#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

// The last state of the check box for the run of the program (not saved); on at start.
extern Boolean gCXPeakRMSInfoDLGAddMarker;

enum : SInt32 { kCXPeakRMSAddMarkerCommand = 21012 };
enum : OSType { kCXPeakRMSCheckBoxSignature = 'ctrW' };
enum : SInt32 {
  kCXPeakRMSFrameField = 2100,
  kCXPeakRMSTimeField = 2101,
  kCXPeakRMSPeakField = 2102,
  kCXPeakRMSPeakdBField = 2103,
  kCXPeakRMSRMSPercentField = 2104,
  kCXPeakRMSCheckBox = 2105,
  kCXPeakRMSRMSdBField = 2106,
  kCXPeakRMSClippedField = 2107,
  kCXPeakRMSClippedRatioField = 2108,
};

class CXPeakRMSInfoDLG : public CXSheetDLG {
public:
  // The peak frame and its time in milliseconds, the signed peak sample, the RMS as a linear amplitude,
  // the clipped samples and their share of all samples. A null handler is "nilP"; otherwise the sheet is
  // filled (its failures only traced) and shown; 0.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inPeakFrame, UInt32 inPeakMSec,
                              float inPeak, float inRMS, UInt32 inClipped, float inClippedRatio);

  CXPeakRMSInfoDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXPeakRMSInfoDLG() override;

  // FinishCreate, then the fields in the order of their numbers; stops at the first failure (traced).
  SInt32 Initialize(UInt32 inPeakFrame, UInt32 inPeakMSec, float inPeak, float inRMS, UInt32 inClipped,
                    float inClippedRatio);
  // The base's, then the check box wrapped and set from the kept state ("nilP" when it is missing).
  SInt32 FinishCreate() override;
  // Hides; on OK with the box on sends 21012; keeps the box's state; then the base's (which deletes).
  SInt32 DoClose() override;

  CXControlWrapper* GetAddMarkerCheckBox() const { return mAddMarker.get(); }
  UInt32 GetPeakFrame() const { return mPeakFrame; }

private:
  std::unique_ptr<CXControlWrapper> mAddMarker;
  UInt32 mPeakFrame = 0;
};
