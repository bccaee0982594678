// The choice of the burner's device before a burn (window "CXCDROMBurnerDeviceDLG" of the nib
// "CDROMBurner"): one pop-up menu of the burner's devices by name, the current one chosen. Main thread only.
#pragma once

#include <memory>

#include "GUI/Toolkit/Dialogs/CXDialog.h"

class CAudioCDROMBurner;
class CXPopupMenuController;

enum : OSType { kCXBurnerDeviceSignature = 'cdDG' };
enum : SInt32 { kCXBurnerDeviceMenu = 4000 };

class CXCDROMBurnerDeviceDLG : public CXDialog {
public:
  CXCDROMBurnerDeviceDLG();
  ~CXCDROMBurnerDeviceDLG() override;

  // 'nilP' for a null index or burner. Shows the dialog in its modal loop; on OK the chosen device
  // (from 0) goes to the index, Cancel leaves it. 1 OK, 0 Cancel.
  static UInt8 ExecuteDialog(unsigned long* ioDeviceIndex, CAudioCDROMBurner* inBurner);

  OSStatus FinishCreate() override;
  // The menu: no device gives one disabled item "None"; else one item per device in the burner's order,
  // the burner's current device chosen.
  virtual OSStatus Initialize(unsigned long* inDeviceIndex, CAudioCDROMBurner* inBurner);
  // The chosen item - 1; 0 when none is chosen.
  virtual unsigned long GetDeviceID() const;

  CXPopupMenuController* GetMenu() const { return mMenu.get(); }

private:
  std::unique_ptr<CXPopupMenuController> mMenu;
};
