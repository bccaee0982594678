// The MIDI rows of the other samplers' send and receive dialogs: the output and input port choosers
// ('omsG' 4000, 4400) and the device ID popup (4200: device ID + 1) on the ports of a Roland or S-760
// record. The other kinds' records have no MIDI: their rows are disabled. The choosers act on the ports at
// once; the device ID goes into the record on OK. Main thread only.
#pragma once

#include <memory>

#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Samplers/GUI/CXMIDIPortGUI.h"

class CNetworkTxRxPrms;
class CMIDIInPort;
class CMIDIOutPort;

enum : SInt32 { kCXSamplerOutPortID = 4000, kCXSamplerInPortID = 4400, kCXSamplerDevicePopupID = 4200 };

class CXSamplerMIDIControls {
public:
  // The record's MIDI: its ports and its device ID, or all null for a kind without MIDI.
  struct MIDIOf {
    CMIDIInPort* in = nullptr;
    CMIDIOutPort* out = nullptr;
    UInt8* deviceID = nullptr;
  };
  static MIDIOf Of(CNetworkTxRxPrms* inPrms);

  // The choosers and the popup of the dialog's window ("nilP" thrown when one is missing).
  CXSamplerMIDIControls(CXDialog& inDialog, OSType inSignature);
  ~CXSamplerMIDIControls();
  CXSamplerMIDIControls(const CXSamplerMIDIControls&) = delete;
  CXSamplerMIDIControls& operator=(const CXSamplerMIDIControls&) = delete;

  // The choosers bound to the record's ports and the popup on its device ID; disabled without MIDI.
  void Fill(CNetworkTxRxPrms* inPrms);
  // The device ID into the record. True when the sampler addressed is another than at Fill (another
  // device on a port or another device ID), whose samples the caller then lists again.
  bool WriteBack(CNetworkTxRxPrms* ioPrms) const;

  CXMIDIPortGUI* GetOutPortChooser() const { return mOutPort.get(); }
  CXMIDIPortGUI* GetInPortChooser() const { return mInPort.get(); }
  CXPopupMenuController* GetDevicePopup() const { return mDevicePopup.get(); }

private:
  struct Address {
    SInt32 in = 0, out = 0;
    UInt8 deviceID = 0;
    bool operator==(const Address&) const = default;
  };
  static Address AddressOf(const MIDIOf& inMIDI);

  std::unique_ptr<CXMIDIPortGUI> mOutPort;
  std::unique_ptr<CXMIDIPortGUI> mInPort;
  std::unique_ptr<CXPopupMenuController> mDevicePopup;
  Address mFilled;
};
