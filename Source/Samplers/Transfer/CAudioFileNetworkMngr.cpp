/*
 * Sends an audio selection to a sampler, or receives a sample from one, as a MIDI Sample Dump, and
 * shows an alert for the failures of these transfers. The receive that ends in a new file drives
 * the rest: it gets ports, runs the installed dialog on a parameter record, asks for a file name,
 * makes the file and hands it with the record to the other receive, which works the driver. The
 * steps share the record, which carries the ports as plain pointers, so the ports must outlive the
 * transfer. The receive dialog must be installed beforehand.
 */
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"

#include <memory>
#include <new>
#include <utility>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Text/CXString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/FSRefURL.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/Drivers/CSDSSampler.h"
#include "Samplers/MIDI/CMIDIClient.h"
#include "Samplers/MIDI/CMIDIInOutPortMngr.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"
#include "Samplers/Transfer/TransferHolds.h"

namespace {

constexpr SInt16 kNilP = Code16(err_NilPointer);
constexpr OSType kAIFF = 'AIFF';

// The function-local static is built at first use, so a dialog can be installed at any time.
// Setter and receive share this one slot.
CAudioFileNetworkMngr::ReceiveDialog& ReceiveDialogSlot() {
  static CAudioFileNetworkMngr::ReceiveDialog dialog;
  return dialog;
}

using HeldDriver = samplers::HeldDriver<CSDSSampler>;
using samplers::HeldURL;

// Whether the program holds the file: loaded by the factory or a document's file.
bool FileIsOpen(const FSRef& inFile) {
  // The factory is asked first; the document list is then searched for a document whose file
  // specifier names the same file.
  if (gAudioFileFactory != nullptr && gAudioFileFactory->IsAudioFileLoaded(&inFile)) return true;
  const TPPArray<CAudioGeneratorDoc*>& list = CAudioGeneratorDoc::GetAudioGeneratorDocList();
  // List positions start at 1. Entries that cannot be fetched, are null or have no file yet are
  // passed over, not taken as a match.
  for (ArrayIndexT index = 1; index <= static_cast<ArrayIndexT>(list.GetCount()); ++index) {
    CAudioGeneratorDoc* document = nullptr;
    FSRef file;
    if (list.FetchItemAt(index, document) && document != nullptr && document->GetFileSpecifier(&file) == noErr &&
        CXFileUtilities::CompareFSRefs(&file, &inFile))
      return true;
  }
  return false;
}

// The next free name beside an existing file: "name - 002.ext" and on.
CFURLRef FreeNameBeside(const FSRef& inFile) {
  // Answers null when the parent folder or the name cannot be had. Otherwise the new URL goes to
  // the caller, who keeps it in a holder.
  FSRef folder;
  if (CXFileUtilities::FSRefGetParentFSRef(&inFile, &folder) != noErr) return nullptr;
  CFStringRef name = CXFileUtilities::FSRefGetName(&inFile);
  if (name == nullptr) return nullptr;
  // The string adopts the name, so there is no separate release here.
  CXString base(name, 0, kCFOwnershipAdopt);
  CXString extension;
  // The extension must be copied out before the next call strips it from the base; the number then
  // goes between the two.
  CAudioFileFactory::HasExtension(base, &extension);
  CAudioFileFactory::RemoveExtension(&base);
  return CXFileUtilities::GetNotExistingFileCFURL(&folder, base, extension, 0, 10000);
}

}  // namespace

CAudioFileNetworkMngr::CAudioFileNetworkMngr() = default;
CAudioFileNetworkMngr::~CAudioFileNetworkMngr() = default;

CSamplerTransfers* CAudioFileNetworkMngr::Make() {
  // An exception ends here as a null pointer, so the caller has to test for null.
  try {
    return new CAudioFileNetworkMngr;
  } catch (...) {
    return nullptr;
  }
}

CAudioFileNetworkMngr::ReceiveDialog CAudioFileNetworkMngr::SetReceiveDialog(ReceiveDialog inDialog) {
  // The previous dialog is moved out to the caller, who can install it again later.
  return std::exchange(ReceiveDialogSlot(), std::move(inDialog));
}

void CAudioFileNetworkMngr::ShowMIDIAlert(SInt16 inCode) {
  switch (inCode) {
    case kSDSTimeOut: DoErrorByID(kSamplerAlertList, 1, inCode, false); return;
    case kSDSUserCancelled: DoErrorByID(kSamplerAlertList, 2, inCode, false); return;
    case kSDSPacketAhead: DoErrorByID(kSamplerAlertList, 3, inCode, false); return;
    case kSDSDamagedData: DoErrorByID(kSamplerAlertList, 12, inCode, false); return;
    default:
      // The fixed item is the fallback for a code that DoErrorByCode reports it did not show.
      if (!DoErrorByCode(inCode, false)) DoErrorByID(kSamplerAlertList, 4, inCode, false);
  }
}

void CAudioFileNetworkMngr::DefaultReceiveName(UInt16 inSampleNumber, CXString* outName) {
  *outName = "MIDI SDS - ";
  *outName += SInt32(inSampleNumber);
  CAudioFileFactory::AddExtension(outName, kAIFF, nullptr);
}

CAudioFileNetworkMngr::Ports::~Ports() {
  // Ports borrowed from the system-exclusive manager leave the flag false and are not deleted
  // here.
  if (!made) return;
  delete in;
  delete out;
}

SInt16 CAudioFileNetworkMngr::RunDialog(const std::function<bool(CMidiSDSRxTxPrms* ioPrms)>& inDialog,
                                        CMidiSDSRxTxPrms* ioPrms) {
  SInt16 result = 0;
  try {
    // Cancel returns at once, before the alert below, so it reaches the caller as a code with
    // nothing shown.
    if (!inDialog(ioPrms)) return userCanceledErr;
  } catch (const LException& inError) {
    result = Code16(inError.GetErrorCode());
  }
  if (result != 0) ShowMIDIAlert(result);
  return result;
}

SInt16 CAudioFileNetworkMngr::GetTransferPorts(Ports* outPorts) {
  if (outPorts == nullptr) return kNilP;
  // An existing manager decides the outcome: if either of its ports is null the answer is an
  // error, and no ports are made in its place.
  if (CMIDIInOutPortSysExMngr* manager = CMIDIInOutPortSysExMngr::GetMIDIInOutPortSysExMngr(); manager != nullptr) {
    outPorts->in = manager->GetMIDIInPort();
    outPorts->out = manager->GetMIDIOutPort();
    return outPorts->in != nullptr && outPorts->out != nullptr ? SInt16(0) : kNilP;
  }
  CMIDIClient* client = CMIDIClient::GetCurrentMIDIClient();
  if (client == nullptr) return kNilP;
  try {
    // Set before the first port is created, so that every later failure, even an exception between
    // the two creations, leaves the destructor to delete whatever exists.
    outPorts->made = true;
    outPorts->in = CMIDIInOutPortMngr::CreateMIDIInPort();
    outPorts->out = CMIDIInOutPortMngr::CreateMIDIOutPort();
    if (outPorts->in == nullptr || outPorts->out == nullptr) return kNilP;
    const UInt32 queue = CMIDIInOutPortMngr::kQueueSize;
    if (const OSStatus made = outPorts->in->Initialize(
            client, CMIDIInOutPortSysExMngr::GetMIDIDefaultSysExInPortID(), queue, queue);
        made != noErr)
      return Code16(made);
    if (const OSStatus made = outPorts->out->Initialize(
            client, CMIDIInOutPortSysExMngr::GetMIDIDefaultSysExOutPortID(), queue, queue);
        made != noErr)
      return Code16(made);
  } catch (const LException& inError) {
    return Code16(inError.GetErrorCode());
  }
  return 0;
}

SInt16 CAudioFileNetworkMngr::DoMidiSDSTx(CAudioFile* inFile, CAudioSelection* inSelection, CMidiSDSRxTxPrms* inPrms) {
  // Starting from the nil code makes a null argument or a driver that could not be had end in the
  // same alert as a failed transfer.
  SInt16 result = kNilP;
  if (inFile != nullptr && inSelection != nullptr && inPrms != nullptr) {
    const HeldDriver held;
    if (held.driver != nullptr) {
      held.driver->SetUseMidiHandshaking(inPrms->mUseHandshaking);
      result = held.driver->SDSMidiTx(inPrms->mMidiInPort, inPrms->mMidiOutPort, inFile, inSelection,
                                      UInt16(inPrms->mSampleNumber), inPrms->mBitsPerSample, inPrms->mDeviceID);
    }
  }
  if (result != 0) ShowMIDIAlert(result);
  return result;
}

SInt16 CAudioFileNetworkMngr::DoMidiSDSRx(CAudioFile* inFile, CMidiSDSRxTxPrms* inPrms) {
  SInt16 result = kNilP;
  if (inFile != nullptr && inPrms != nullptr) {
    const HeldDriver held;
    if (held.driver != nullptr) {
      // Handshaking is a setting of the driver, not an argument of the receive, so it has to be
      // set before the call.
      held.driver->SetUseMidiHandshaking(inPrms->mUseHandshaking);
      result = held.driver->SDSMidiRx(inPrms->mMidiInPort, inPrms->mMidiOutPort, inFile,
                                      UInt16(inPrms->mSampleNumber), inPrms->mDeviceID);
    }
  }
  if (result != 0) ShowMIDIAlert(result);
  return result;
}

SInt16 CAudioFileNetworkMngr::DoMidiSDSRx(FSRef* outFile) {
  if (outFile == nullptr) return kNilP;
  const ReceiveDialog& dialog = ReceiveDialogSlot();
  // Without an installed dialog the call ends before ports are sought, and no alert is shown.
  if (!dialog) return kResultNotImplemented;
  CMidiSDSRxTxPrms prms;
  Ports ports;
  if (const SInt16 found = GetTransferPorts(&ports); found != 0) {
    ShowMIDIAlert(found);
    return found;
  }
  prms.mMidiInPort = ports.in;
  prms.mMidiOutPort = ports.out;
  if (const SInt16 answered = RunDialog(dialog, &prms); answered != 0) return answered;
  // Stored before the save dialog, so the settings are kept even if the user cancels there.
  prms.SaveDefaultValues();

  CXString name;
  DefaultReceiveName(UInt16(prms.mSampleNumber), &name);
  HeldURL chosen;
  unsigned char replacing = 0;
  // Any error, cancelling included, returns without an alert; no file has been made yet.
  if (const SInt32 asked = CXNavFileUtilities::ModalAskPutFile(&chosen.url, &replacing, name, kAIFF, nullptr, nullptr,
                                                               nullptr);
      asked != noErr)
    return Code16(asked);
  if (gAudioFileFactory == nullptr) return kNilP;

  // A file that exists is replaced only once the sample is complete.
  FSRef existing{};
  // CFURLGetFSRef succeeds only for an item that exists, so it serves as the existence test and
  // fills the reference used for the exchange.
  const bool exists = chosen.url != nullptr && CFURLGetFSRef(chosen.url, &existing);
  HeldURL target;
  if (exists) {
    if (FileIsOpen(existing)) {
      DoErrorByCode(CAudioFileFactory::kFileIsLoadedErr, false);
      return CAudioFileFactory::kFileIsLoadedErr;
    }
    target.url = FreeNameBeside(existing);
  } else if (chosen.url != nullptr) {
    // The retain gives the target a reference of its own, as the other holder keeps the same URL.
    target.url = static_cast<CFURLRef>(CFRetain(chosen.url));
  }
  if (target.url == nullptr) return kNilP;

  CAudioFilePrms filePrms;
  filePrms.SetNumOfChannels(1);
  filePrms.SetBitPerSample(16);
  filePrms.SetFileType(kAIFF);
  FSRef made{};
  if (const SInt16 created = gAudioFileFactory->GetNewAudioFileFSRef(target.url, &filePrms, &made); created != 0) {
    ShowMIDIAlert(created);
    return created;
  }
  CAudioFile* file = nullptr;
  SInt16 result = gAudioFileFactory->GetAudioFileFromFile(&file, &made, 0, CAudioFile::kSyncReading | CAudioFile::kSyncWriting,
                                                          0, 0, 0, nullptr);
  if (result == 0 && file == nullptr) result = kNilP;
  if (result == 0) result = DoMidiSDSRx(file, &prms);  // shows its own alert
  // Released on success and failure alike, and before the exchange, so this call no longer holds
  // the file when contents are swapped.
  if (file != nullptr) file->Release(nullptr);
  if (result != 0) return result;  // what arrived stays under the new name
  // A file deleted meanwhile was received into nothing: no success.
  if (const OSErr there = FSGetCatalogInfo(&made, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr);
      there != noErr) {
    ShowMIDIAlert(there);
    return there;
  }

  if (exists) {
    // For example, with "Kick.aif" chosen and the sample received in "Kick - 002.aif", the swap
    // puts the new sound in "Kick.aif". If it fails, both files stay as they were.
    if (const OSErr exchanged = FSExchangeObjects(&made, &existing); exchanged != noErr) {
      ShowMIDIAlert(exchanged);
      return exchanged;
    }
    FSDeleteObject(&made);  // now the old contents
    // The caller gets the file under the name the user chose. The output is written only on full
    // success.
    made = existing;
  }
  *outFile = made;
  return 0;
}
