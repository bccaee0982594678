/*
 * Builds and runs the part common to both Sample Dump dialogs. The Execute template drives it in a
 * fixed order: FinishCreate makes the controls, Fill loads them from the record and binds the
 * choosers to its ports, RunModal waits for the answer, and WriteBack runs only after OK. Fill and
 * WriteBack use the choosers and the device popup without testing them, so FinishCreate must have
 * succeeded first.
 */
#include "Samplers/GUI/CXMidiSDSDLG.h"

#include "Editor/Sheets/CXSheetFields.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/GUI/SamplerDialogs.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"

const CFStringRef kCXIODialogsNib = CFSTR("IODialogs");

CXMidiSDSDLG::CXMidiSDSDLG(CFStringRef inWindowName, OSType inSignature)
    : CXDialog(inWindowName, kCXIODialogsNib), mSignature(inSignature) {}

CXMidiSDSDLG::~CXMidiSDSDLG() {
  // The choosers leave their ports before the window's views go.
  mOutPort.reset();
  mInPort.reset();
}

ControlRef CXMidiSDSDLG::Required(OSType inSignature, SInt32 inID) const {
  ControlRef control = FindControlByID(inSignature, inID);
  ThrowIfNil_(control);
  return control;
}

OSStatus CXMidiSDSDLG::FinishCreate() {
  ThrowIfOSStatus_(CXDialog::FinishCreate());
  // A repeated call stops here, so the choosers and the field are not made a second time.
  if (mControlsMade) return noErr;
  mControlsMade = true;
  mOutPort = CXMIDIPortGUI::MakeInWindow(GetWindowRef(), kCXMidiSDSOutPortID);
  mInPort = CXMIDIPortGUI::MakeInWindow(GetWindowRef(), kCXMidiSDSInPortID);
  ThrowIfNil_(mOutPort);
  ThrowIfNil_(mInPort);
  mDevicePopup = std::make_unique<CXPopupMenuController>(Required(mSignature, kCXMidiSDSDevicePopupID));
  // The number field is optional, and its pointer stays null without it; Fill and WriteBack test
  // for that.
  if (FindControlByID(kCXSheetFieldSignature, kCXMidiSDSNumberFieldID) != nullptr) {
    CXEditNumCntrl* field = CXSheetFields::MakeInteger(*this, kCXMidiSDSNumberFieldID);
    field->SetMinValue(0);
    field->SetMaxValue(kCXMidiSDSMaxSampleNumber);
    if (FindControlByID(kCXSheetArrowsSignature, kCXMidiSDSNumberFieldID) != nullptr)
      CXSheetFields::AttachArrows(*this, *field, kCXMidiSDSNumberFieldID);
    mNumberField = field;
  }
  return noErr;
}

void CXMidiSDSDLG::Fill(const CMidiSDSRxTxPrms& inPrms) {
  mInPort->SetManager(inPrms.mMidiInPort);
  mOutPort->SetManager(inPrms.mMidiOutPort);
  if (mNumberField != nullptr) mNumberField->SetValue(SInt32(inPrms.mSampleNumber), 1);
  // Popup items count from 1, so device ID 0 is item 1 and 127 is item 128.
  mDevicePopup->SetValue(SInt32(inPrms.mDeviceID) + 1);
}

void CXMidiSDSDLG::WriteBack(CMidiSDSRxTxPrms* ioPrms) {
  const SInt32 item = mDevicePopup->GetValue();
  ioPrms->mDeviceID = UInt8(item > 0 ? item - 1 : 0);
  if (mNumberField != nullptr) {
    const SInt32 number = mNumberField->GetValue();
    // The limits are applied again on reading, before the cast, so a negative value becomes 0 and
    // not a huge unsigned number.
    ioPrms->mSampleNumber = UInt32(number < 0 ? 0 : number > kCXMidiSDSMaxSampleNumber ? kCXMidiSDSMaxSampleNumber : number);
  }
}

Boolean CXMidiSDSDLG::HandleCommand(const HICommandExtended& inCommand) {
  // The close command is tried first; the base class sees only what that leaves unhandled.
  return samplers::CloseCancels(*this, inCommand) || CXDialog::HandleCommand(inCommand);
}

bool CXMidiSDSDLG::RunModal() { return samplers::RunAppModal(*this); }
