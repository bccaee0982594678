/*
 * Runs a one-menu choice as a single static call: ExecuteDialog makes the dialog, has Initialize
 * fill the menu from the burner, blocks in the window's modal loop and then reads the answer back.
 * Menu items count from 1 and devices from 0, so Initialize adds one on the way in and GetDeviceID
 * takes one off on the way out. The caller's index is written on OK alone.
 */
#include "PlayList/GUI/CXCDROMBurnerDeviceDLG.h"

#include <algorithm>
#include <cstring>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CDBurnerTexts.h"
#include "PlayList/GUI/CXAudioCDROMBurnerDLG.h"
#include "Toolbox/MacWindows.h"

namespace {

// Builds the length-prefixed string the menu takes: byte 0 holds the length, so text past 255
// bytes is cut.
void AppendItem(CXPopupMenuController& inMenu, const std::string& inText) {
  Str255 item{};
  const size_t length = std::min<size_t>(inText.size(), 255);
  item[0] = static_cast<unsigned char>(length);
  std::memcpy(item + 1, inText.data(), length);
  inMenu.AppendMenu(item, true);
}

}  // namespace

CXCDROMBurnerDeviceDLG::CXCDROMBurnerDeviceDLG() : CXDialog(CFSTR("CXCDROMBurnerDeviceDLG"), kCXCDROMBurnerNib) {}

CXCDROMBurnerDeviceDLG::~CXCDROMBurnerDeviceDLG() = default;

UInt8 CXCDROMBurnerDeviceDLG::ExecuteDialog(unsigned long* ioDeviceIndex, CAudioCDROMBurner* inBurner) {
  ThrowIfNil_(ioDeviceIndex);
  ThrowIfNil_(inBurner);
  auto dialog = std::make_unique<CXCDROMBurnerDeviceDLG>();
  ThrowIfNil_(dialog->GetWindowRef());
  ThrowIfOSStatus_(dialog->Initialize(ioDeviceIndex, inBurner));
  dialog->Show();
  RunAppModalLoopForWindow(dialog->GetWindowRef());
  dialog->Hide();
  const UInt8 result = dialog->GetResult();
  if (result == 1) *ioDeviceIndex = dialog->GetDeviceID();
  return result;
}

OSStatus CXCDROMBurnerDeviceDLG::FinishCreate() {
  CXDialog::FinishCreate();
  // Initialize calls this itself, so a repeated call must keep the menu already made.
  if (mMenu) return noErr;
  ControlRef control = FindControlByID(kCXBurnerDeviceSignature, kCXBurnerDeviceMenu);
  ThrowIfNil_(control);
  mMenu = std::make_unique<CXPopupMenuController>(control);
  mMenu->SetControlCommandID(kCXBurnerDeviceMenu);
  return noErr;
}

OSStatus CXCDROMBurnerDeviceDLG::Initialize(unsigned long* inDeviceIndex, CAudioCDROMBurner* inBurner) {
  ThrowIfNil_(inDeviceIndex);
  ThrowIfNil_(inBurner);
  FinishCreate();
  mMenu->DeleteAllMenuItems();
  const SInt32 count = inBurner->GetNumOfDevices();
  if (count <= 0) {
    AppendItem(*mMenu, CDBurnerTexts::Text("None"));
    mMenu->SetMenuMinMax();
    mMenu->SetCurrentMenuItem(1);
    mMenu->DisableMenuItem(1);
    mMenu->Disable();
    return noErr;
  }
  for (SInt32 i = 0; i < count; ++i) {
    CFStringRef name = inBurner->GetDeviceNameAtIndex(i);
    AppendItem(*mMenu, name != nullptr ? CDBurnerTexts::UTF8(name) : CDBurnerTexts::Text("Device Unknown"));
    // The name comes with a reference to give back, released once its text is in the menu.
    if (name) CFRelease(name);
  }
  mMenu->SetMenuMinMax();
  // An index outside the list is held to it: with 3 devices, -1 selects item 1 and 7 selects item
  // 3. The clamp needs count above 0, which the early return ensures.
  const SInt32 current = std::clamp<SInt32>(inBurner->GetCurrentDeviceIndex(), 0, count - 1);
  mMenu->SetCurrentMenuItem(MenuItemIndex(current + 1));
  mMenu->Enable();
  return noErr;
}

unsigned long CXCDROMBurnerDeviceDLG::GetDeviceID() const {
  const MenuItemIndex item = mMenu ? mMenu->GetCurrentMenuItem() : 0;
  return item > 0 ? static_cast<unsigned long>(item - 1) : 0;
}
