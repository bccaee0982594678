/*
 * Gives a sampler dialog its two port choosers and device ID popup, for the two record types that
 * carry MIDI ports. Fill loads the controls and remembers the address it started from; WriteBack
 * stores the device ID and tells whether the address changed since.
 */
#include "Samplers/GUI/CXSamplerMIDIControls.h"

#include "ClassLib/LException.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/Drivers/CSCSIRxTxPrms.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"
#include "Toolbox/Controls.h"

// The returned device ID points into the record itself, so WriteBack can store through it. A null
// pointer there marks a record without MIDI.
CXSamplerMIDIControls::MIDIOf CXSamplerMIDIControls::Of(CNetworkTxRxPrms* inPrms) {
  if (auto* midi = dynamic_cast<CMidiRxTxPrms*>(inPrms)) return {midi->mMidiInPort, midi->mMidiOutPort, &midi->mDeviceID};
  if (auto* s760 = dynamic_cast<CS760RxTxPrms*>(inPrms)) return {s760->mMidiInPort, s760->mMidiOutPort, &s760->mDeviceID};
  return {};
}

CXSamplerMIDIControls::CXSamplerMIDIControls(CXDialog& inDialog, OSType inSignature) {
  mOutPort = CXMIDIPortGUI::MakeInWindow(inDialog.GetWindowRef(), kCXSamplerOutPortID);
  mInPort = CXMIDIPortGUI::MakeInWindow(inDialog.GetWindowRef(), kCXSamplerInPortID);
  ThrowIfNil_(mOutPort);
  ThrowIfNil_(mInPort);
  ControlRef popup = inDialog.FindControlByID(inSignature, kCXSamplerDevicePopupID);
  ThrowIfNil_(popup);
  mDevicePopup = std::make_unique<CXPopupMenuController>(popup);
}

// The choosers leave their ports before the window's views go.
CXSamplerMIDIControls::~CXSamplerMIDIControls() = default;

CXSamplerMIDIControls::Address CXSamplerMIDIControls::AddressOf(const MIDIOf& inMIDI) {
  Address address;
  if (inMIDI.in != nullptr) address.in = inMIDI.in->GetDeviceUniqueID();
  if (inMIDI.out != nullptr) address.out = inMIDI.out->GetDeviceUniqueID();
  if (inMIDI.deviceID != nullptr) address.deviceID = *inMIDI.deviceID;
  return address;
}

void CXSamplerMIDIControls::Fill(CNetworkTxRxPrms* inPrms) {
  const MIDIOf midi = Of(inPrms);
  // The choosers stay unbound and the popups are greyed out, as there is nothing to choose.
  if (midi.deviceID == nullptr) {
    for (ControlRef control : {mOutPort->GetPopup()->GetControlRef(), mInPort->GetPopup()->GetControlRef(),
                               mDevicePopup->GetControlRef()})
      DisableControl(control);
    return;
  }
  mOutPort->SetManager(midi.out);
  mInPort->SetManager(midi.in);
  // Only the low seven bits select an item: ID 16 shows as item 17.
  mDevicePopup->SetValue(SInt32(*midi.deviceID & 0x7F) + 1);
  mFilled = AddressOf(midi);
}

bool CXSamplerMIDIControls::WriteBack(CNetworkTxRxPrms* ioPrms) const {
  const MIDIOf midi = Of(ioPrms);
  if (midi.deviceID == nullptr) return false;
  const SInt32 item = mDevicePopup->GetValue();
  *midi.deviceID = UInt8(item >= 1 && item <= 128 ? item - 1 : *midi.deviceID);
  // The choosers have already changed the ports, so reading the address again shows a new device
  // as well as a new ID.
  return !(AddressOf(midi) == mFilled);
}
