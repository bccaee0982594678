// The burn dialog of the audio CD burner (window "CXAudioCDROMBurnerDLG" of the nib "CDROMBurner"): the
// device, a status line, a progress line and bar, the burn speeds and the Start (later Done) and Cancel
// buttons. A GUI of the burner it is bound to: the user's choices go to the burner as its commands (103
// the chosen speed, 104 Start or Done, 105 Cancel), and the burner drives the dialog through the
// operations below. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Core/Objects/CManagerGUI.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"

class CAudioCDROMBurner;
class CXControlWrapper;
class CXPopupMenuController;
class CXStaticTextWrapper;

enum : OSType { kCXBurnerDialogSignature = 'cdBG' };
enum : SInt32 {
  kCXBurnerSpeedMenu = 4001,
  kCXBurnerStatusText = 2000,
  kCXBurnerProgressText = 2001,
  kCXBurnerDeviceText = 2002,
  kCXBurnerProgressBar = 3000,
};

#define kCXCDROMBurnerNib CFSTR("CDROMBurner")

class CXAudioCDROMBurnerDLG : public CXDialog, public CManagerGUI {
public:
  CXAudioCDROMBurnerDLG();
  ~CXAudioCDROMBurnerDLG() override;

  // The base's, then the controls of the window ("nilP" when one is missing), the menu at "N/A".
  OSStatus FinishCreate() override;

  // The two lines; a null text leaves its line as it is.
  virtual void SetTexts(CFStringRef inStatus, CFStringRef inProgress);
  virtual void SetStatusText(CFStringRef inText);
  virtual void SetProgressText(CFStringRef inText);
  // A null name shows "Device Unknown".
  virtual void SetDeviceName(CFStringRef inName);
  // Off: "N/A", disabled. On with a burner: one item per speed of its current device ("1x", "2x" ...),
  // the fastest selected; the selection sends nothing.
  virtual void TurnOnOffSpeedMenu(UInt8 inOn);
  // The bar at the fraction (0 to 1, held there) times 100.
  virtual void ProgressUpdate(float inFraction);
  virtual void SetButtons(UInt8 inStartEnabled, CFStringRef inStartTitle, UInt8 inCancelEnabled);

  // 'ok  ': 104 to the burner, the modal loop ended with 1; 'not!': 105, ended with 0; 4001: 103 with
  // the speed of the chosen item.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // 4001 from the menu (the chosen item): 103 with its speed.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // -10245 while no burner is bound.
  SInt16 SetManagerSelf() override;

  const std::vector<UInt32>& GetSpeeds() const { return mSpeeds; }
  CXPopupMenuController* GetSpeedMenu() const { return mSpeedMenu.get(); }

private:
  CAudioCDROMBurner* Burner() const;
  void SendSpeed(SInt32 inItem);

  std::vector<UInt32> mSpeeds;  // in the order of the menu's items
  std::unique_ptr<CXPopupMenuController> mSpeedMenu;
  std::unique_ptr<CXStaticTextWrapper> mStatus;
  std::unique_ptr<CXStaticTextWrapper> mProgress;
  std::unique_ptr<CXStaticTextWrapper> mDevice;
  std::unique_ptr<CXControlWrapper> mBar;
};
