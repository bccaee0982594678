/*
 * Sends an open sample to a sampler, by MIDI sample dump, to a Roland model or to a SCSI kind.
 * Each path fills a transfer record on the stack or heap, lets a dialog complete it, and hands it
 * to the sample's DoCommand, which gets the command and the record. The Roland and SCSI paths
 * first list the sampler's contents through CAudioFileNetworkMngr, so that the user can pick a
 * slot and name. The dialogs sit in slots that the Set methods fill; while a slot is empty its
 * sends return kResultNotImplemented.
 */
#include "Samplers/Transfer/CSDSSampleSender.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/Drivers/CRolandSampler.h"
#include "Samplers/Drivers/CSCSIRxTxPrms.h"
#include "Samplers/MIDI/CMIDIClient.h"
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"
#include "Samplers/Transfer/CSCSISamplerKinds.h"

namespace {

CSDSSampleSender::SendDialog& SendDialogSlot() {
  static CSDSSampleSender::SendDialog dialog;
  return dialog;
}

CSDSSampleSender::SamplerSendDialog& SamplerSendDialogSlot() {
  static CSDSSampleSender::SamplerSendDialog dialog;
  return dialog;
}

constexpr UInt32 kRolandNameLength = 8;

// The dialog's name as a length-prefixed string cut to the kind's length.
void CutName(const std::string& inName, UInt32 inLength, unsigned char* outName) {
  // The third limit, 255, is the most a length byte can hold, so outName needs 256 bytes at most.
  // "Kick drum" cut to 8 becomes the byte 8 followed by "Kick dru".
  const size_t length = std::min<size_t>({inName.size(), inLength, 255});
  outName[0] = UInt8(length);
  std::copy_n(inName.begin(), length, outName + 1);
}

// The send dialog on the choice: 0 for OK, -128 for Cancel, the code of a dialog that could not be made.
SInt16 RunSendDialog(const CSDSSampleSender::SamplerSendDialog& inDialog, CSDSSampleSender::SamplerSendChoice* ioChoice) {
  try {
    // The answer of the dialog and its failure share one code, so the caller has to single out
    // userCanceledErr to keep a cancel quiet.
    return inDialog(ioChoice) ? SInt16(0) : SInt16(userCanceledErr);
  } catch (const LException& inError) {
    return Code16(inError.GetErrorCode());
  }
}

// The sampler's list read, then the send dialog on it, again while the dialog's OK addresses another sampler
// (another device on a port, another device ID) than the list was read from: 0, or the code (shown, but a
// Cancel's). inResult is what came before the list (the ports).
template <class List, class Alert>
SInt16 ListAndChoose(const CSDSSampleSender::SamplerSendDialog& inDialog, CSDSSampleSender::SamplerSendChoice* ioChoice,
                     SInt16 inResult, List&& inList, Alert&& inAlert) {
  do {
    // A failure to find the ports comes in as inResult, skips the list and takes the same alert
    // and return as a failed list.
    if (inResult == 0) inResult = inList();
    if (inResult != 0) {
      inAlert(inResult);
      return inResult;
    }
    // Cleared before each showing, so that only this round's OK can ask for another list.
    ioChoice->samplerChanged = false;
    if (const SInt16 answered = RunSendDialog(inDialog, ioChoice); answered != 0) {
      if (answered != userCanceledErr) inAlert(answered);
      return answered;
    }
  } while (ioChoice->samplerChanged);
  return 0;
}

}  // namespace

// Hands back the dialog set before, for a caller that wants to restore it.
CSDSSampleSender::SamplerSendDialog CSDSSampleSender::SetSamplerSendDialog(SamplerSendDialog inDialog) {
  return std::exchange(SamplerSendDialogSlot(), std::move(inDialog));
}

SInt32 CSDSSampleSender::SendToRoland(CAudioSample* inSample, UInt32 inModel) {
  if (inSample == nullptr) return err_NilPointer;
  const SamplerSendDialog& dialog = SamplerSendDialogSlot();
  if (!dialog) return kResultNotImplemented;
  CAudioFileNetworkMngr::Ports ports;
  // Not tested here: ListAndChoose gets the code and shows the alert, so the record may briefly
  // hold ports that were not found.
  SInt16 result = CAudioFileNetworkMngr::GetTransferPorts(&ports);
  CMidiRolandRxTxPrms prms{UInt16(inModel)};
  prms.mMidiInPort = ports.in;
  prms.mMidiOutPort = ports.out;
  std::vector<SamplerSampleEntry> samples;
  SamplerSendChoice choice;
  choice.roland = true;
  choice.kind = SInt16(inModel);
  choice.prms = &prms;
  choice.samples = &samples;
  choice.nameLength = kRolandNameLength;
  if (const SInt16 chosen = ListAndChoose(dialog, &choice, result,
                                          [&] { return CAudioFileNetworkMngr::ListRolandSamples(&prms, &samples); },
                                          &CAudioFileNetworkMngr::ShowMIDIAlert);
      chosen != 0)
    return chosen;
  // The number indexes the directory below, so one outside the records has to be refused before it
  // is used.
  if (choice.number >= CRolandSampler::kDirectoryRecords) return kResultBadValue;
  prms.mRecordIndex = UInt16(choice.number);
  unsigned char name[256] = {};
  CutName(choice.name, kRolandNameLength, name);
  // The name goes into the record's copy of the directory, not to the sampler. Listing has marked
  // that directory as read, so DoMidiRolSamplerTx does not read it again over the new name.
  CRolandSampler::SetSampleName(prms.mDirectory.data(), name, prms.mRecordIndex);
  return inSample->DoCommand(kSampleCmd_MidiRolandTx, &prms);
}

SInt32 CSDSSampleSender::SendToSCSISampler(CAudioSample* inSample, SInt16 inKind) {
  if (inSample == nullptr) return err_NilPointer;
  const SamplerSendDialog& dialog = SamplerSendDialogSlot();
  if (!dialog) return kResultNotImplemented;
  const UInt32 nameLength = CAudioFileNetworkMngr::NameLengthOfKind(inKind);
  if (nameLength == 0) return 0;  // a kind without a driver sends nothing
  // The S-760 needs the record type with ports and device ID, since its operations refuse any
  // other. The unique_ptr keeps the record until DoCommand has returned.
  std::unique_ptr<CSCSIRxTxPrms> prms(inKind == kSCSIKindS760 ? new CS760RxTxPrms : new CSCSIRxTxPrms(inKind));
  CAudioFileNetworkMngr::Ports ports;
  SInt16 result = 0;
  // The cast succeeds for the S-760 record only; the other kinds skip the ports and start the list
  // with result 0.
  if (auto* s760 = dynamic_cast<CS760RxTxPrms*>(prms.get())) {
    result = CAudioFileNetworkMngr::GetTransferPorts(&ports);
    s760->mMidiInPort = ports.in;
    s760->mMidiOutPort = ports.out;
  }
  std::vector<SamplerSampleEntry> samples;
  SamplerSendChoice choice;
  choice.kind = inKind;
  choice.prms = prms.get();
  choice.samples = &samples;
  choice.nameLength = nameLength;
  if (const SInt16 chosen = ListAndChoose(dialog, &choice, result,
                                          [&] { return CAudioFileNetworkMngr::ListSCSISamples(prms.get(), &samples); },
                                          [](SInt16 inCode) { CAudioFileNetworkMngr::ShowSCSIAlert(inCode); });
      chosen != 0)
    return chosen;
  prms->mSampleNumber = UInt16(choice.number);
  // SetSampleName takes a length-prefixed name, and CutName has limited it to what this kind
  // keeps.
  unsigned char name[256] = {};
  CutName(choice.name, nameLength, name);
  prms->SetSampleName(name);
  return inSample->DoCommand(kSampleCmd_ScsiTx, prms.get());
}

CSDSSampleSender::SendDialog CSDSSampleSender::SetSendDialog(SendDialog inDialog) {
  return std::exchange(SendDialogSlot(), std::move(inDialog));
}

// False also when there is no current MIDI client.
bool CSDSSampleSender::IsSignedToMidi() {
  const CMIDIClient* client = CMIDIClient::GetCurrentMIDIClient();
  return client != nullptr && client->IsSignedToMidi();
}

// A dump has no list to choose from: the ports are found first, then the dialog completes the
// record.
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
  // Any code other than 0, a cancel included, ends the send here without a further alert from this
  // method.
  if (const SInt16 answered = CAudioFileNetworkMngr::RunDialog(dialog, &prms); answered != 0) return answered;
  return inSample->DoCommand(kSampleCmd_MidiSDSTx, &prms);
}

void CSDSSampleSender::InstallProgramSender() {
  // The document class is given this object's address, so it is static and lasts as long as the
  // program. Calling this again installs the same sender.
  static CSDSSampleSender sender;
  CSamplerTransfers::SetMaker(&CAudioFileNetworkMngr::Make);
  CAudioFileEditorDoc::SetSampleDumpSender(&sender);
}
