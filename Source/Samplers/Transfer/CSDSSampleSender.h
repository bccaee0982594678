// The editor's Sample Dump send (its command "Send by Sample Dump…"): the ports of the system-exclusive
// manager or two made for the send, the send dialog on a record with the stored defaults, then the audio
// sample's transfer command (194), which runs the transfer manager on the edit selection.
#pragma once

#include <functional>

#include "Editor/Document/CEditorTransferRecords.h"

class CMidiSDSRxTxPrms;

class CSDSSampleSender : public CSampleDumpSender {
public:
  // The process's MIDI client is there and signed in.
  bool IsSignedToMidi() override;
  // 0 when sent; -128 when the dialog was cancelled; "nilP" without a sample or ports; else the transfer's
  // code (its alert shown).
  SInt32 SendSampleDump(CAudioSample* inSample) override;

  // The send dialog on the record: true for OK. The sampler exchange's dialog unless a test installs
  // another; answers the one installed before.
  using SendDialog = std::function<bool(CMidiSDSRxTxPrms* ioPrms)>;
  static SendDialog SetSendDialog(SendDialog inDialog);

  // The editor's sender for the whole run (CAudioFileEditorDoc::SetSampleDumpSender), with the engine's
  // maker of the transfer managers.
  static void InstallProgramSender();
};
