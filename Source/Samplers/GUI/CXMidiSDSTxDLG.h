// The Sample Dump send dialog (window "CXMidiSDSTxDLG" of the nib "IODialogs", signature 'sdtD'): the
// ports, the device ID and the sample number, with the bits per sample (popup 4201: items 1 to 4 are 8,
// 12, 14 and 16 bits; any other depth shows and comes back as 16) and the handshaking check box (4300).
// The editor's Sample Dump send dialog.
#pragma once

#include "Samplers/GUI/CXMidiSDSDLG.h"

enum : OSType { kCXMidiSDSTxSignature = 'sdtD' };

class CXMidiSDSTxDLG : public CXMidiSDSDLG {
public:
  CXMidiSDSTxDLG();

  OSStatus FinishCreate() override;
  void Fill(const CMidiSDSRxTxPrms& inPrms) override;
  void WriteBack(CMidiSDSRxTxPrms* ioPrms) override;

  // True for OK (the record written back), false for Cancel (the record unchanged); "nilP" thrown for a
  // null record or a dialog that cannot be made.
  static bool ExecuteDialog(CMidiSDSRxTxPrms* ioPrms);
  // The editor's send dialog from here on.
  static void InstallAsSendDialog();

  // The popup's item of a depth, and the depth of an item.
  static SInt32 ItemOfBits(UInt8 inBits);
  static UInt8 BitsOfItem(SInt32 inItem);

  CXPopupMenuController* GetBitsPopup() const { return mBitsPopup.get(); }
  CXControlWrapper* GetHandshakeBox() const { return mHandshakeBox.get(); }

private:
  std::unique_ptr<CXPopupMenuController> mBitsPopup;
  std::unique_ptr<CXControlWrapper> mHandshakeBox;
};
