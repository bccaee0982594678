// The burner's interim dialogs: the shared progress window ("Progress DLG1") shows the device as its
// title, the status as its text and the burn's progress in its bar, and its Cancel sends the burner's
// command 105; at "Ready." a caution alert asks Start (104, at the highest speed the disc allows) or
// Cancel (105). The first of several writers is taken; the disc's code is asked in the text input
// dialog; the disc image's destination in the put-file dialog.
#pragma once

#include <string>

#include "GUI/Toolkit/Progress/CXProgressDLG.h"
#include "PlayList/CAudioCDROMBurnerDialogs.h"

class CXCDROMBurnerProgressDLG : public CXProgressDLG, public CAudioCDROMBurnerDialogs {
public:
  explicit CXCDROMBurnerProgressDLG(CAudioCDROMBurner& inBurner);
  ~CXCDROMBurnerProgressDLG() override;

  void SetDeviceName(CFStringRef inName) override;
  void SetButtons(CFStringRef inStartTitle, Boolean inStartEnabled, Boolean inCancelEnabled) override;
  void SetTexts(CFStringRef inMessage, CFStringRef inStatus) override;
  void TurnOnOffSpeedMenu(Boolean inOn) override;
  void SetProgressText(CFStringRef inText) override;
  void SetProgress(float inFraction) override;
  void Show() override;
  void Hide() override;
  void RunModalLoop() override;
  void StopModalLoop() override;
  UInt8 ChooseDevice(SInt32& ioIndex) override;
  UInt8 EditDiscInfo(std::string& ioCode) override;
  UInt8 AskImageDestination(const std::string& inDefaultName, std::string& outBase) override;
  // The put-file dialog in "CD Images" of the recordings folder (made when missing), proposing the name
  // with ".cue": 1 with the chosen path without that extension, 0 for Cancel.
  static UInt8 AskImageDestinationInPutFile(const std::string& inDefaultName, std::string& outBase);

  Boolean HandleCommand(const HICommandExtended& inCommand) override;

private:
  void SetText(CFStringRef inText, bool inTitle);

  CAudioCDROMBurner& mBurner;
  std::string mMessage;
  std::string mStartTitle;
  bool mStartEnabled = false;
  bool mCancelEnabled = false;
  bool mSpeedMenu = false;
  bool mInLoop = false;
  bool mStopped = false;
};
