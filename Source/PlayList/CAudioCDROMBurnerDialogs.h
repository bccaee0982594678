// What the CD burner shows: its burning dialog (the device, a message, a status, a progress bar, the
// speed menu, Start and Cancel), the device choice and the disc information. The burner makes one set
// through the installed maker at its initialisation; the dialogs send the burner's commands (103 speed,
// 104 Start or Done, 105 Cancel). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"

class CAudioCDROMBurner;

class CAudioCDROMBurnerDialogs {
public:
  virtual ~CAudioCDROMBurnerDialogs() = default;

  // The burning dialog.
  virtual void SetDeviceName(CFStringRef inName) = 0;
  virtual void SetButtons(CFStringRef inStartTitle, Boolean inStartEnabled, Boolean inCancelEnabled) = 0;
  virtual void SetTexts(CFStringRef inMessage, CFStringRef inStatus) = 0;
  // On: the menu offers the current device's speeds (the burner's GetDeviceBurnSpeeds).
  virtual void TurnOnOffSpeedMenu(Boolean inOn) = 0;
  virtual void SetProgressText(CFStringRef inText) = 0;
  virtual void SetProgress(float inFraction) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The modal wait: returns once StopModalLoop has been called (from a command of the dialog, or from a
  // device or burn notice the wait lets through).
  virtual void RunModalLoop() = 0;
  virtual void StopModalLoop() = 0;

  // The device choice among several: 1 with the index chosen, 0 for Cancel.
  virtual UInt8 ChooseDevice(SInt32& ioIndex) = 0;
  // The disc information: 1 with the code as edited, 0 for Cancel.
  virtual UInt8 EditDiscInfo(std::string& ioCode) = 0;
  // Where the disc image goes, asked when the image burner writes: 1 with the image's path without its
  // extension, 0 for Cancel.
  virtual UInt8 AskImageDestination(const std::string& inDefaultName, std::string& outBase) = 0;
};

using CAudioCDROMBurnerDialogsMaker = std::function<std::unique_ptr<CAudioCDROMBurnerDialogs>(CAudioCDROMBurner&)>;
