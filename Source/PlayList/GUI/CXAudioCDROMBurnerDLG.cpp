/*
 * Connects the controls of the burner's nib dialog with the burner: the setters write its state
 * into them, and the buttons and the speed menu send commands back. The burner is not stored but
 * looked up from the dialog's manager at each use, so without a manager of that type no command is
 * sent. The speed menu and mSpeeds are kept in step, item n standing for mSpeeds[n - 1].
 * FinishCreate has to run before the texts, the bar and the menu show anything; until then their
 * setters do nothing.
 */
#include "PlayList/GUI/CXAudioCDROMBurnerDLG.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CDBurnerTexts.h"
#include "Toolbox/Controls.h"

namespace {

// Fills the length byte and at most 255 bytes; longer text is cut.
void PascalText(const std::string& inText, Str255 outText) {
  const size_t length = std::min<size_t>(inText.size(), 255);
  outText[0] = static_cast<unsigned char>(length);
  std::memcpy(outText + 1, inText.data(), length);
}

void SetLine(CXStaticTextWrapper* inLine, CFStringRef inText) {
  if (inLine != nullptr && inText != nullptr) inLine->SetDescriptor(inText);
}

}  // namespace

CXAudioCDROMBurnerDLG::CXAudioCDROMBurnerDLG() : CXDialog(CFSTR("CXAudioCDROMBurnerDLG"), kCXCDROMBurnerNib) {}

CXAudioCDROMBurnerDLG::~CXAudioCDROMBurnerDLG() = default;

OSStatus CXAudioCDROMBurnerDLG::FinishCreate() {
  CXDialog::FinishCreate();
  // The speed menu is the last member to be set, so it marks a finished setup and a repeated call
  // changes nothing. If a control is missing, ThrowIfNil_ throws before that and the next call
  // starts over.
  if (mSpeedMenu) return noErr;
  const auto control = [this](SInt32 inID) {
    ControlRef found = FindControlByID(kCXBurnerDialogSignature, inID);
    ThrowIfNil_(found);
    return found;
  };
  mStatus = std::make_unique<CXStaticTextWrapper>(control(kCXBurnerStatusText));
  mProgress = std::make_unique<CXStaticTextWrapper>(control(kCXBurnerProgressText));
  mDevice = std::make_unique<CXStaticTextWrapper>(control(kCXBurnerDeviceText));
  mBar = std::make_unique<CXControlWrapper>(control(kCXBurnerProgressBar));
  mBar->SetMinValue(0);
  mBar->SetMaxValue(100);
  mBar->SetValue(0);
  auto menu = std::make_unique<CXPopupMenuController>(control(kCXBurnerSpeedMenu));
  menu->SetControlCommandID(kCXBurnerSpeedMenu);
  menu->AddListener(this);
  // Stored before the call below, which returns at once while mSpeedMenu is null and would leave
  // the menu without its "N/A" item.
  mSpeedMenu = std::move(menu);
  TurnOnOffSpeedMenu(false);
  return noErr;
}

CAudioCDROMBurner* CXAudioCDROMBurnerDLG::Burner() const { return dynamic_cast<CAudioCDROMBurner*>(GetManager()); }

void CXAudioCDROMBurnerDLG::SetTexts(CFStringRef inStatus, CFStringRef inProgress) {
  SetStatusText(inStatus);
  SetProgressText(inProgress);
}

void CXAudioCDROMBurnerDLG::SetStatusText(CFStringRef inText) { SetLine(mStatus.get(), inText); }

void CXAudioCDROMBurnerDLG::SetProgressText(CFStringRef inText) { SetLine(mProgress.get(), inText); }

// Unlike the status and progress lines, which keep their text when given null, the device line
// then shows the "Device Unknown" text.
void CXAudioCDROMBurnerDLG::SetDeviceName(CFStringRef inName) {
  if (mDevice == nullptr) return;
  if (inName != nullptr) {
    mDevice->SetDescriptor(inName);
    return;
  }
  CFStringRef unknown = CDBurnerTexts::Copy("Device Unknown");
  SetLine(mDevice.get(), unknown);
  if (unknown) CFRelease(unknown);
}

void CXAudioCDROMBurnerDLG::TurnOnOffSpeedMenu(UInt8 inOn) {
  if (mSpeedMenu == nullptr) return;
  // Listening is suspended while the menu is rebuilt, so that selecting an item here is not taken
  // for the user's choice and sent as a speed. It resumes at the end only if it was on before.
  const bool receiving = IsReceiving();
  StopReceiving();
  Str255 item{};
  mSpeedMenu->DeleteAllMenuItems();
  // The disabled "N/A" item is put in first and stays when the menu is turned off or when there is
  // no burner, device or speed. With mSpeeds empty, SendSpeed ignores that item.
  PascalText(CDBurnerTexts::Text("N/A"), item);
  mSpeedMenu->AppendMenu(item, true);
  mSpeedMenu->SetMenuMinMax();
  mSpeedMenu->SetCurrentMenuItem(1);
  mSpeedMenu->Disable();
  mSpeeds.clear();
  CAudioCDROMBurner* burner = Burner();
  if (inOn && burner != nullptr) {
    std::vector<UInt32> speeds;
    const DRDeviceRef device = burner->GetDeviceAtIndex(burner->GetCurrentDeviceIndex());
    if (device != nullptr && burner->GetDeviceBurnSpeeds(device, &speeds) == noErr && !speeds.empty()) {
      mSpeedMenu->DeleteAllMenuItems();
      for (UInt32 speed : speeds) {
        PascalText(std::to_string(speed) + "x", item);
        mSpeedMenu->AppendMenu(item, true);
      }
      mSpeedMenu->SetMenuMinMax();
      mSpeedMenu->Enable();
      mSpeeds = std::move(speeds);
      // Counts mSpeeds because the local list has just been moved from. Speeds 4, 8, 16 give the
      // items "4x", "8x", "16x" with item 3 selected.
      mSpeedMenu->SetCurrentMenuItem(MenuItemIndex(mSpeeds.size()));
    }
  }
  if (receiving) StartReceiving();
}

void CXAudioCDROMBurnerDLG::ProgressUpdate(float inFraction) {
  if (mBar == nullptr) return;
  // NaN would pass through clamp, and converting it to an integer is undefined, so it counts as 0.
  // Otherwise 0.456 sets the bar to 45 and 1.7 to 100.
  const float fraction = std::isnan(inFraction) ? 0.0f : std::clamp(inFraction, 0.0f, 1.0f);
  mBar->SetValue(static_cast<SInt32>(fraction * 100.0f));
}

void CXAudioCDROMBurnerDLG::SetButtons(UInt8 inStartEnabled, CFStringRef inStartTitle, UInt8 inCancelEnabled) {
  if (ControlRef start = FindControlByID(kCXDialogSignature, kCXDialogOKButtonID)) {
    if (inStartTitle != nullptr) SetControlTitleWithCFString(start, inStartTitle);
    inStartEnabled ? EnableControl(start) : DisableControl(start);
  }
  if (ControlRef cancel = FindControlByID(kCXDialogSignature, kCXDialogCancelButtonID))
    inCancelEnabled ? EnableControl(cancel) : DisableControl(cancel);
}

// Menu items count from 1: with speeds 4, 8, 16, item 2 sends 8, while items 0 and 4 are dropped.
// The command gets the address of a local copy, which lives only for the call.
void CXAudioCDROMBurnerDLG::SendSpeed(SInt32 inItem) {
  CAudioCDROMBurner* burner = Burner();
  if (burner == nullptr || inItem < 1 || size_t(inItem) > mSpeeds.size()) return;
  UInt32 speed = mSpeeds[size_t(inItem) - 1];
  burner->DoCommand(kCDBurnerCmdSetSpeed, &speed);
}

// The start or cancel command is sent before the modal state ends, with 1 for Start and 0 for
// Cancel. A speed command carries no item, so the menu is asked for its current one.
Boolean CXAudioCDROMBurnerDLG::HandleCommand(const HICommandExtended& inCommand) {
  CAudioCDROMBurner* burner = Burner();
  switch (inCommand.commandID) {
    case kHICommandOK:
      if (burner != nullptr) burner->DoCommand(kCDBurnerCmdStart, nullptr);
      EndModal(1);
      return true;
    case kHICommandCancel:
      if (burner != nullptr) burner->DoCommand(kCDBurnerCmdCancel, nullptr);
      EndModal(0);
      return true;
    case kCXBurnerSpeedMenu:
      if (mSpeedMenu != nullptr) SendSpeed(SInt32(mSpeedMenu->GetCurrentMenuItem()));
      return true;
    default:
      return CXDialog::HandleCommand(inCommand);
  }
}

SInt16 CXAudioCDROMBurnerDLG::ListenFromManager(SInt32, const void*) { return 0; }

// The second way a speed choice arrives: here the parameter points to the item number, which goes
// through the same range check in SendSpeed.
SInt16 CXAudioCDROMBurnerDLG::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kCXBurnerSpeedMenu && ioParam != nullptr) SendSpeed(*static_cast<SInt32*>(ioParam));
  return 0;
}

// Accepts only a manager that is a CAudioCDROMBurner; a missing one or another type answers
// kResultMissingObject.
SInt16 CXAudioCDROMBurnerDLG::SetManagerSelf() { return Burner() != nullptr ? SInt16(noErr) : SInt16(kResultMissingObject); }
