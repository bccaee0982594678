// What the Sample Dump send and receive dialogs share: an application-modal dialog of the nib
// "IODialogs" on a Sample Dump record, with the MIDI output and input port choosers ('omsG' 4000, 4400)
// on the record's ports, the device ID popup (4200: device ID + 1) and the sample number field ('TxCT'
// 4500, 0 .. 16383, with its little arrows 'larr' 4500 when the nib has them). The choosers act on the
// ports at once, whatever the dialog's answer; the record changes only on OK. Main thread only.
#pragma once

#include <memory>
#include <new>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Samplers/GUI/CXMIDIPortGUI.h"

class CMidiSDSRxTxPrms;
class CXEditNumCntrl;

enum : SInt32 {
  kCXMidiSDSOutPortID = 4000,
  kCXMidiSDSInPortID = 4400,
  kCXMidiSDSDevicePopupID = 4200,
  kCXMidiSDSBitsPopupID = 4201,
  kCXMidiSDSHandshakeID = 4300,
  kCXMidiSDSNumberFieldID = 4500
};
enum : SInt32 { kCXMidiSDSMaxSampleNumber = 16383 };
extern const CFStringRef kCXIODialogsNib;

class CXMidiSDSDLG : public CXDialog {
public:
  CXMidiSDSDLG(CFStringRef inWindowName, OSType inSignature);
  ~CXMidiSDSDLG() override;

  // The dialog's set-up, then the controls: the choosers, the device popup and the sample number field
  // (a missing field skipped). A missing chooser or popup throws "nilP".
  OSStatus FinishCreate() override;
  // The controls from the record; the choosers bound to its ports.
  virtual void Fill(const CMidiSDSRxTxPrms& inPrms);
  // The controls' values into the record.
  virtual void WriteBack(CMidiSDSRxTxPrms* ioPrms);
  // Closing the window cancels.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  // Makes the dialog of type T, fills it from the record, runs it and, on OK, writes back: true for OK.
  // Throws "nilP" for a null record or a dialog that cannot be made; FinishCreate's failures are thrown.
  template <class T>
  static bool Execute(CMidiSDSRxTxPrms* ioPrms);

  CXMIDIPortGUI* GetOutPortChooser() const { return mOutPort.get(); }
  CXMIDIPortGUI* GetInPortChooser() const { return mInPort.get(); }
  CXPopupMenuController* GetDevicePopup() const { return mDevicePopup.get(); }
  CXEditNumCntrl* GetNumberField() const { return mNumberField; }

protected:
  OSType Signature() const { return mSignature; }
  ControlRef Required(OSType inSignature, SInt32 inID) const;

private:
  bool RunModal();

  OSType mSignature;
  bool mControlsMade = false;
  std::unique_ptr<CXMIDIPortGUI> mOutPort;
  std::unique_ptr<CXMIDIPortGUI> mInPort;
  std::unique_ptr<CXPopupMenuController> mDevicePopup;
  CXEditNumCntrl* mNumberField = nullptr;  // in the window's view tree
};

template <class T>
bool CXMidiSDSDLG::Execute(CMidiSDSRxTxPrms* ioPrms) {
  ThrowIfNil_(ioPrms);
  std::unique_ptr<T> dialog(new (std::nothrow) T);
  ThrowIfNil_(dialog);
  ThrowIfNil_(dialog->GetWindowRef());
  ThrowIfOSStatus_(dialog->FinishCreate());
  dialog->Fill(*ioPrms);
  const bool confirmed = dialog->RunModal();
  if (confirmed) dialog->WriteBack(ioPrms);
  return confirmed;
}
