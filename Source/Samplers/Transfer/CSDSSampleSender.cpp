#include "Samplers/Transfer/CSDSSampleSender.h"

#include <utility>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/MIDI/CMIDIClient.h"
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"

namespace {

CSDSSampleSender::SendDialog& SendDialogSlot() {
  static CSDSSampleSender::SendDialog dialog;
  return dialog;
}

}  // namespace

CSDSSampleSender::SendDialog CSDSSampleSender::SetSendDialog(SendDialog inDialog) {
  return std::exchange(SendDialogSlot(), std::move(inDialog));
}

bool CSDSSampleSender::IsSignedToMidi() {
  const CMIDIClient* client = CMIDIClient::GetCurrentMIDIClient();
  return client != nullptr && client->IsSignedToMidi();
}

SInt32 CSDSSampleSender::SendSampleDump(CAudioSample* inSample) {
  if (inSample == nullptr) return err_NilPointer;
  const SendDialog& dialog = SendDialogSlot();
  if (!dialog) return kResultNotImplemented;
  CAudioFileNetworkMngr::Ports ports;
  if (const SInt16 found = CAudioFileNetworkMngr::GetTransferPorts(&ports); found != 0) {
    CAudioFileNetworkMngr::ShowMIDIAlert(found);
    return found;
  }
  CMidiSDSRxTxPrms prms;
  prms.mMidiInPort = ports.in;
  prms.mMidiOutPort = ports.out;
  if (const SInt16 answered = CAudioFileNetworkMngr::RunDialog(dialog, &prms); answered != 0) return answered;
  return inSample->DoCommand(kSampleCmd_MidiSDSTx, &prms);
}

void CSDSSampleSender::InstallProgramSender() {
  static CSDSSampleSender sender;
  CSamplerTransfers::SetMaker(&CAudioFileNetworkMngr::Make);
  CAudioFileEditorDoc::SetSampleDumpSender(&sender);
}
