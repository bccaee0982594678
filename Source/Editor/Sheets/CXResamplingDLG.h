// The resampling sheet: the sample rate the whole file is converted to, chosen from the preset list or
// typed (8000 to 192000 Hz), and the conversion quality. On OK it sends the document command 22601 with a
// pointer to a ResampleMsg. The choices of the last OK are kept for the rest of the run in the four
// globals below (Cancel keeps them as they were); the custom field stays editable, and ignored, while the
// preset list is chosen. A window of the nib "AudioEditor" (the document names "CXResamplingDLG").
#pragma once

#include <memory>

#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

// The choices of the last OK, for the run of the program (not saved).
extern UInt32 gLastResampleSampleRate;   // Hz; 44100 at start
extern Boolean gUsePresetSampleRate;     // the preset list chosen; on at start
extern SInt32 gPresetSampleRateID;       // the preset popup's item; 8 (44100 Hz) at start
extern SInt32 gLastResampleQuality;      // the quality popup's item; 3 at start

enum : SInt32 { kCXResampleCommand = 22601 };
enum : OSType { kCXResamplingSignature = 'rsmD' };
enum : SInt32 {
  kCXResamplingCustomField = 2104,  // ('TxCT', 2104) and its little arrows ('larr', 2104)
  kCXResamplingChoice = 2200,       // the radio group: 1 the preset list, 2 the custom rate
  kCXResamplingPresetPopup = 2300,
  kCXResamplingQualityPopup = 2301,
};
enum : SInt32 { kCXResamplingMinRate = 8000, kCXResamplingMaxRate = 192000 };

class CXResamplingDLG : public CXSheetDLG {
public:
  // The parameter of command 22601.
  struct ResampleMsg {
    UInt32 mSampleRate = 0;  // Hz
    SInt32 mQuality = 0;     // the quality popup's item
  };

  // The sheet of the named window, initialized and shown: 0; a failure of Initialize is returned (traced)
  // and the sheet is not shown.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CFStringRef inWindowName);

  CXResamplingDLG(WindowRef inParent, CCommandHandler* inHandler, CFStringRef inWindowName);
  ~CXResamplingDLG() override;

  // The base's, then the custom field (range and little arrows), the radio group (0 .. 2) and the two
  // popups; a missing control is "nilP".
  SInt32 FinishCreate() override;
  // FinishCreate, then the controls set from the globals.
  virtual SInt32 Initialize();
  // The chosen rate, kept in the globals (see the header); 0 (and 0 kept) without the controls.
  UInt32 GetSampleRate();
  // The quality popup's item, kept in gLastResampleQuality; without the popup the kept one.
  SInt32 GetQualityID();
  // Hides; on OK sends 22601 with the rate and the quality; then the base's (which deletes).
  SInt32 DoClose() override;

  CXEditNumCntrl* GetCustomField() const { return mCustomField; }
  CXControlWrapper* GetChoice() const { return mChoice.get(); }
  CXPopupMenuController* GetPresetPopup() const { return mPresetPopup.get(); }
  CXPopupMenuController* GetQualityPopup() const { return mQualityPopup.get(); }

private:
  CXEditNumCntrl* mCustomField = nullptr;  // in the window's view tree
  std::unique_ptr<CXControlWrapper> mChoice;
  std::unique_ptr<CXPopupMenuController> mPresetPopup;
  std::unique_ptr<CXPopupMenuController> mQualityPopup;
};
