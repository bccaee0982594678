// The editor's Sample Dump send (its command "Send by Sample Dump…"): the ports of the system-exclusive
// manager or two made for the send, the send dialog on a record with the stored defaults, then the audio
// sample's transfer command (194), which runs the transfer manager on the edit selection.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Editor/Document/CEditorTransferRecords.h"

class CMidiSDSRxTxPrms;
class CNetworkTxRxPrms;
struct SamplerSampleEntry;

class CSDSSampleSender : public CSampleDumpSender {
public:
  // The process's MIDI client is there and signed in.
  bool IsSignedToMidi() override;
  // 0 when sent; -128 when the dialog was cancelled; "nilP" without a sample or ports; else the transfer's
  // code (its alert shown).
  SInt32 SendSampleDump(CAudioSample* inSample) override;

  // The other samplers: the kind's list read (the Roland directory, or the SCSI sampler probed and
  // listed), the send dialog on it, then the sample's transfer command (197 Roland, 196 SCSI). 0 when
  // sent; -128 when cancelled; else the code, its alert shown.
  SInt32 SendToRoland(CAudioSample* inSample, UInt32 inModel) override;
  SInt32 SendToSCSISampler(CAudioSample* inSample, SInt16 inKind) override;

  // What the other samplers' send dialog fills: the number (slot, record) and the name of the sample
  // (cut to the kind's length); the record's ports and device ID for the Roland samplers and the S-760.
  struct SamplerSendChoice {
    bool roland = false;
    SInt16 kind = 0;   // the SCSI kind, or the Roland model
    CNetworkTxRxPrms* prms = nullptr;
    const std::vector<SamplerSampleEntry>* samples = nullptr;
    UInt32 number = 0;
    std::string name;
    UInt32 nameLength = 0;
    bool samplerChanged = false;  // the dialog addressed another sampler: its samples are listed anew
  };
  using SamplerSendDialog = std::function<bool(SamplerSendChoice* ioChoice)>;
  static SamplerSendDialog SetSamplerSendDialog(SamplerSendDialog inDialog);

  // The send dialog on the record: true for OK. The sampler exchange's dialog unless a test installs
  // another; answers the one installed before.
  using SendDialog = std::function<bool(CMidiSDSRxTxPrms* ioPrms)>;
  static SendDialog SetSendDialog(SendDialog inDialog);

  // The editor's sender for the whole run (CAudioFileEditorDoc::SetSampleDumpSender), with the engine's
  // maker of the transfer managers.
  static void InstallProgramSender();
};
