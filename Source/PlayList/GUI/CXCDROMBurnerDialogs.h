// The burner's dialogs of the nib "CDROMBurner" behind the burner's seam: the burn dialog (made when the
// burner initialises, bound to it, kept for its life), the device dialog for a choice among several and
// the disc-information dialog; the disc image's destination is asked in the put-file dialog.
// InstallAsBurnerDialogs makes them every burner's dialogs. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "PlayList/CAudioCDROMBurnerDialogs.h"

class CXAudioCDROMBurnerDLG;

class CXCDROMBurnerDialogs : public CAudioCDROMBurnerDialogs {
public:
  // The burn dialog made and bound to the burner ("nilP" when its window cannot be made).
  explicit CXCDROMBurnerDialogs(CAudioCDROMBurner& inBurner);
  ~CXCDROMBurnerDialogs() override;

  static void InstallAsBurnerDialogs();

  void SetDeviceName(CFStringRef inName) override;
  void SetButtons(CFStringRef inStartTitle, Boolean inStartEnabled, Boolean inCancelEnabled) override;
  void SetTexts(CFStringRef inStatus, CFStringRef inProgress) override;
  void TurnOnOffSpeedMenu(Boolean inOn) override;
  void SetProgressText(CFStringRef inText) override;
  void SetProgress(float inFraction) override;
  // Shown (when hidden) and brought to the front.
  void Show() override;
  void Hide() override;
  // The dialog's application-modal loop, unless the wait was ended before it began.
  void RunModalLoop() override;
  void StopModalLoop() override;
  UInt8 ChooseDevice(SInt32& ioIndex) override;
  UInt8 EditDiscInfo(std::string& ioCode) override;
  UInt8 AskImageDestination(const std::string& inDefaultName, std::string& outBase) override;

  CXAudioCDROMBurnerDLG* GetBurnDialog() const { return mDialog.get(); }

private:
  CAudioCDROMBurner& mBurner;
  std::unique_ptr<CXAudioCDROMBurnerDLG> mDialog;
  bool mInLoop = false;
  bool mStopped = false;
};
