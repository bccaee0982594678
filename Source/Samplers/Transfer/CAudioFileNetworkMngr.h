// The entry of every transfer between the program and a hardware sampler: it picks the driver, hands it
// the ports and the sample number of a parameter record, runs the transfer and turns a failure into the
// alert of list 12012. One manager is made (through the engine's maker) for one transfer and deleted
// after it; everything runs on the main thread.
//
// Receiving into a new file: the record with the stored defaults, the system-exclusive manager's ports
// (or two made for the call on the system-exclusive devices), the receive dialog, the defaults stored,
// the save dialog on "MIDI SDS - <number>.aif", a mono 16-bit AIFF file, the receive. A file chosen to be
// replaced is replaced only by a completed receive: the sample is received beside it under the next free
// name and exchanged with it at the end, so that a failed receive keeps the old file and leaves what
// arrived under that name. A file open in the program is refused (23489).
#pragma once

#include <functional>

#include "AudioEngine/CAudioSample.h"
#include "Core/Objects/CManager.h"

class CMIDIInPort;
class CMIDIOutPort;
class CXString;

enum : SInt16 { kSamplerAlertList = 12012 };

class CAudioFileNetworkMngr : public CManager, public CSamplerTransfers {
public:
  CAudioFileNetworkMngr();
  ~CAudioFileNetworkMngr() override;

  // The Sample Dump driver with the record's handshaking, ports, number, depth and device ID; the MIDI
  // alert on failure.
  SInt16 DoMidiSDSTx(CAudioFile* inFile, CAudioSelection* inSelection, CMidiSDSRxTxPrms* inPrms) override;
  SInt16 DoMidiSDSRx(CAudioFile* inFile, CMidiSDSRxTxPrms* inPrms) override;
  SInt16 DoMidiSDSRx(FSRef* outFile) override;

  // The alert of a failed MIDI transfer: 10000, 10002, 10001 and 10010 by their items, others by code,
  // else item 4.
  static void ShowMIDIAlert(SInt16 inCode);
  // "MIDI SDS - " and the number, with the extension of an AIFF file.
  static void DefaultReceiveName(UInt16 inSampleNumber, CXString* outName);

  // The receive dialog on the record: true for OK. The sampler exchange's dialog unless a test installs
  // another; answers the one installed before.
  using ReceiveDialog = std::function<bool(CMidiSDSRxTxPrms* ioPrms)>;
  static ReceiveDialog SetReceiveDialog(ReceiveDialog inDialog);
  // Runs a transfer's dialog on the record: 0 for OK, -128 for Cancel; a code the dialog throws (it could
  // not be made) has its alert shown and is the answer.
  static SInt16 RunDialog(const std::function<bool(CMidiSDSRxTxPrms* ioPrms)>& inDialog, CMidiSDSRxTxPrms* ioPrms);

  // The maker the engine calls (CSamplerTransfers::SetMaker).
  static CSamplerTransfers* Make();

  // The ports of a MIDI transfer: the system-exclusive manager's, or two made for it (deleted with this).
  struct Ports {
    Ports() = default;
    ~Ports();
    Ports(const Ports&) = delete;
    Ports& operator=(const Ports&) = delete;
    CMIDIInPort* in = nullptr;
    CMIDIOutPort* out = nullptr;
    bool made = false;
  };
  // "nilP" without a client, without the manager's ports or when ports cannot be made.
  static SInt16 GetTransferPorts(Ports* outPorts);
};
