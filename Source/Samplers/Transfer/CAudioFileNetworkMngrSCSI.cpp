// The transfer manager's SCSI and Roland entries: the driver picked by the record's kind or model, the
// probe, the sends and receives, and the list receives into new files in a folder.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Text/CXString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/FSRefURL.h"
#include "Files/Files.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/Drivers/CRolandSampler.h"
#include "Samplers/Drivers/CSCSIRxTxPrms.h"
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"
#include "Samplers/Transfer/CSCSISamplerKinds.h"
#include "Samplers/Transfer/CSampleFileName.h"
#include "Samplers/Transfer/TransferHolds.h"

namespace {

// Code16 brings err_NilPointer down to the 16-bit results these entries return. It stands for a
// missing argument as well as for a driver, file or factory that could not be had.
constexpr SInt16 kNilP = Code16(err_NilPointer);
constexpr SInt16 kCancelled = userCanceledErr;
constexpr SInt16 kUnknownModel = 7;
constexpr OSType kAIFF = 'AIFF';

// The slot is a function-local static, built on first use, so SetListDialog may be called at any
// point of startup. Until then it is empty, and both list receives answer kResultNotImplemented.
CAudioFileNetworkMngr::ListDialog& ListDialogSlot() {
  static CAudioFileNetworkMngr::ListDialog dialog;
  return dialog;
}

using HeldRoland = samplers::HeldDriver<CRolandSampler>;
using samplers::HeldURL;

// Runs an exchange with a Roland driver of the record's model, its device ID and handshaking set, the
// directory read first when the record has not read it: 7 for a model without a byte.
template <class Exchange>
SInt16 WithRoland(CMidiRolandRxTxPrms* ioPrms, bool inReadDirectory, Exchange&& inExchange) {
  const UInt8 model = CAudioFileNetworkMngr::RolandModelByte(ioPrms->mModel);
  if (model == 0) return kUnknownModel;
  // The driver lives for this one exchange. The device ID and handshaking therefore have to be set
  // on every call and cannot be carried over from an earlier one.
  const HeldRoland held(model);
  if (held.driver == nullptr) return kNilP;
  held.driver->SetDeviceID(ioPrms->mDeviceID);
  held.driver->SetUseMidiHandshaking(1);
  // With inReadDirectory false the exchange works on whatever directory the record already holds,
  // so the caller must have filled it before.
  if (inReadDirectory && ioPrms->mDirectoryRead == 0) {
    const SInt16 read =
        held.driver->GetSampleList(ioPrms->mMidiInPort, ioPrms->mMidiOutPort, ioPrms->mDirectory.data(), 0);
    if (read != 0) return read;
    // Marked only after a read that succeeded. A failed read is tried again by the next call,
    // while a marked record keeps its directory, including changes made to it since.
    ioPrms->mDirectoryRead = 1;
  }
  return inExchange(*held.driver);
}

// The free name for the sample in the folder: "stem.aif", else "stem - 001.aif" and on.
CFURLRef FreeNameInFolder(const FSRef& inFolder, const std::string& inStem) {
  CXString extension(".aif");
  CXString name(inStem.c_str(), 0, kCFStringEncodingUTF8);
  name += extension;
  // The numbered range is tried only when the plain name gives null. If both give null the caller
  // gets it and must check: ReceiveIntoFolder turns it into kResultBadValue.
  if (CFURLRef plain = CXFileUtilities::GetNotExistingFileCFURL(&inFolder, name, extension, 0, 2)) return plain;
  return CXFileUtilities::GetNotExistingFileCFURL(&inFolder, name, extension, 1, 1000);
}

// The Roland driver's record as the lists show it: its name and the frames its segments hold.
SamplerSampleEntry RolandEntry(const RolSamplerDirPrm* inDirectory, UInt16 inNumber) {
  // The name comes back length-prefixed: name[0] counts the bytes and the text starts at name[1].
  // The zeroed buffer reads as an empty name if nothing is written to it.
  unsigned char name[256] = {};
  CRolandSampler::GetSampleName(inDirectory, name, inNumber);
  // A record without wave segments holds no sample (its receive could only fail): listed as empty.
  const UInt32 segments = inDirectory[inNumber].data[15];
  // The capacity is segments times the frames of a segment, so a record with 3 segments shows 3 *
  // kSegmentSamples frames, and one with 0 is marked empty and skipped by the list receive.
  return {inNumber, std::string(reinterpret_cast<const char*>(name + 1), name[0]), segments == 0,
          segments * CRolandSampler::kSegmentSamples};
}

}  // namespace

// Kinds 2 to 5 map to IDs 0 to 3, kind minus 2. Kind 5 has no case of its own and takes the
// default, as does any number outside the range, so the caller must pass an SMDI kind.
SInt16 CAudioFileNetworkMngr::SamplerID2SMDISamplerID(SInt16 inKind) {
  switch (inKind) {
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    default: return 3;
  }
}

// Models 11 and 12 share a byte. 0 means that the model has none, which WithRoland and the list
// receive both turn into kUnknownModel before a driver is made.
UInt8 CAudioFileNetworkMngr::RolandModelByte(UInt16 inModel) {
  switch (inModel) {
    case 10: return 0x18;
    case 11:
    case 12: return 0x1E;
    default: return 0;
  }
}

// The codes with a text of their own come first. A cancel shows its own item, except in a list
// receive, where it falls through to the general lookup.
void CAudioFileNetworkMngr::ShowSCSIAlert(SInt16 inCode, bool inListReceive) {
  switch (inCode) {
    case kSCSISamplerNotThere: DoErrorByID(kSamplerAlertList, 5, inCode, false); return;
    case -10102: DoErrorByID(kSamplerAlertList, 6, inCode, false); return;
    case kSCSISamplerRejected: DoErrorByID(kSamplerAlertList, 7, inCode, false); return;
    case kSCSISamplerNoSuchSample: DoErrorByID(kSamplerAlertList, 8, inCode, false); return;
    case kCancelled:
      if (!inListReceive) {
        DoErrorByID(kSamplerAlertList, 11, inCode, false);
        return;
      }
      [[fallthrough]];
    default:
      // The lookup by code is tried first; item 9 is shown only when it returns false, so a code
      // without a text still gives an alert.
      if (!DoErrorByCode(inCode, false)) DoErrorByID(kSamplerAlertList, 9, inCode, false);
  }
}

// Returns the dialog that was set before, so a caller can put it back afterwards.
CAudioFileNetworkMngr::ListDialog CAudioFileNetworkMngr::SetListDialog(ListDialog inDialog) {
  return std::exchange(ListDialogSlot(), std::move(inDialog));
}

namespace {

// The list dialog on the choice: 0 for OK, -128 for Cancel, the code of a dialog that could not be made.
SInt16 RunListDialog(const CAudioFileNetworkMngr::ListDialog& inDialog, CAudioFileNetworkMngr::ListChoice* ioChoice) {
  try {
    // Only an LException becomes a code here; an exception of another type passes through to the
    // caller of the list receive.
    return inDialog(ioChoice) ? SInt16(0) : kCancelled;
  } catch (const LException& inError) {
    return Code16(inError.GetErrorCode());
  }
}

}  // namespace

// Makes the driver on first need and leaves it in the record, so that listing and the receives
// that follow share one. A record that already has a driver returns at once, without its address
// being looked up again.
SInt16 CAudioFileNetworkMngr::PrepareDriver(const SCSISamplerKind& inKind, CSCSIRxTxPrms* ioPrms) {
  if (ioPrms->GetSampler() != nullptr) return 0;
  SCSIInterface address = {};
  if (const SInt16 found = ioPrms->GetSCSIInterface(&address); found != 0) return found;
  CSCSISampler* driver = inKind.make(ioPrms->GetSamplerKind(), &address);
  // The SMDI and S-760 makers allocate with nothrow, so null is how they report a lack of memory.
  if (driver == nullptr) return kNilP;
  ioPrms->SetSampler(driver);
  return 0;
}

// 0 stands for a kind without a line in the table; SendToSCSISampler uses it to leave before it
// makes a record.
UInt32 CAudioFileNetworkMngr::NameLengthOfKind(SInt16 inKind) {
  const SCSISamplerKind* kind = CSCSISamplerKinds::Find(inKind);
  return kind == nullptr ? 0 : kind->nameLength;
}

// Prepares, probes, then lists, each step only if the one before gave 0. The driver stays in the
// record afterwards, and the list receive relies on that when it passes GetSampler() to the line's
// operations.
SInt16 CAudioFileNetworkMngr::ListSCSISamples(CSCSIRxTxPrms* ioPrms, std::vector<SamplerSampleEntry>* outSamples) {
  if (ioPrms == nullptr || outSamples == nullptr) return kNilP;
  const SCSISamplerKind* kind = CSCSISamplerKinds::Find(ioPrms->GetSamplerKind());
  if (kind == nullptr) return kResultBadValue;
  SInt16 result = PrepareDriver(*kind, ioPrms);
  if (result == 0 && !kind->probe(ioPrms->GetSampler(), ioPrms)) result = kSCSISamplerNotThere;
  if (result == 0) result = kind->list(ioPrms->GetSampler(), ioPrms, outSamples);
  return result;
}

SInt16 CAudioFileNetworkMngr::ListRolandSamples(CMidiRolandRxTxPrms* ioPrms,
                                                std::vector<SamplerSampleEntry>* outSamples) {
  if (ioPrms == nullptr || outSamples == nullptr) return kNilP;
  // Clearing the mark forces a new read even for a record listed before, which is needed when the
  // dialog has addressed another sampler.
  ioPrms->mDirectoryRead = 0;
  // The exchange itself does nothing: WithRoland has read the directory by the time it is called,
  // and the entries are built from the record once the driver is gone.
  const SInt16 result = WithRoland(ioPrms, true, [](CRolandSampler&) { return SInt16(0); });
  if (result != 0) return result;
  outSamples->clear();
  // Every record gets an entry, empty ones too, so an entry's position equals its record number.
  // The list receive indexes the vector by number and depends on this.
  for (UInt16 number = 0; number < CRolandSampler::kDirectoryRecords; ++number)
    outSamples->push_back(RolandEntry(ioPrms->mDirectory.data(), number));
  return 0;
}

bool CAudioFileNetworkMngr::IsSCSISamplerThere(CSCSIRxTxPrms* inPrms, UInt8 inShowAlert) {
  if (inPrms == nullptr) return false;
  const SCSISamplerKind* kind = CSCSISamplerKinds::Find(inPrms->GetSamplerKind());
  if (kind == nullptr) return false;
  SInt16 result = PrepareDriver(*kind, inPrms);
  if (result == 0 && !kind->probe(inPrms->GetSampler(), inPrms)) result = kSCSISamplerNotThere;
  // The driver made for the probe is not left in the record. The next operation makes one from the
  // address the record gives at that time.
  inPrms->SetSampler(nullptr);
  if (result != 0 && inShowAlert != 0) ShowSCSIAlert(result);
  return result == 0;
}

SInt16 CAudioFileNetworkMngr::DoScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, CSCSIRxTxPrms* inPrms) {
  if (inFile == nullptr || inSelection == nullptr || inPrms == nullptr) {
    ShowSCSIAlert(kNilP);
    return kNilP;
  }
  const SCSISamplerKind* kind = CSCSISamplerKinds::Find(inPrms->GetSamplerKind());
  // A kind without a line transfers nothing and shows no alert; 0 here does not mean that a sample
  // was sent.
  if (kind == nullptr) return 0;
  SInt16 result = PrepareDriver(*kind, inPrms);
  // No probe is made here because each line's send does its own and returns kSCSISamplerNotThere.
  if (result == 0) result = kind->send(inPrms->GetSampler(), inFile, inSelection, inPrms);
  if (result != 0) ShowSCSIAlert(result);
  return result;
}

SInt16 CAudioFileNetworkMngr::DoScsiRx(CAudioFile* inFile, CSCSIRxTxPrms* inPrms) {
  if (inFile == nullptr || inPrms == nullptr) {
    ShowSCSIAlert(kNilP);
    return kNilP;
  }
  const SCSISamplerKind* kind = CSCSISamplerKinds::Find(inPrms->GetSamplerKind());
  if (kind == nullptr) return 0;
  SInt16 result = PrepareDriver(*kind, inPrms);
  // The true asks the line to probe first, since no list was read just before, unlike in the list
  // receive below.
  if (result == 0) result = kind->receive(inPrms->GetSampler(), inFile, inPrms, true);
  if (result != 0) ShowSCSIAlert(result);
  return result;
}

// Makes the file, opens it, lets inReceive fill it, releases it and only then adds it to the list.
// Both list receives go through here and differ in the inReceive they pass.
SInt16 CAudioFileNetworkMngr::ReceiveIntoFolder(const FSRef& inFolder, const SamplerSampleEntry& inSample,
                                                UInt16 inChannels, const std::function<SInt16(CAudioFile*)>& inReceive,
                                                LArray* ioList) {
  if (gAudioFileFactory == nullptr) return kNilP;
  HeldURL target;
  target.url = FreeNameInFolder(inFolder, CSampleFileName::Stem(inSample.name, inSample.number));
  // Null means that neither the plain nor a numbered name was free in the folder.
  if (target.url == nullptr) return kResultBadValue;
  CAudioFilePrms filePrms;
  // A sampler that reports 0 channels still gets a valid file, a mono one.
  filePrms.SetNumOfChannels(inChannels == 0 ? 1 : inChannels);
  filePrms.SetBitPerSample(16);
  filePrms.SetFileType(kAIFF);
  FSRef made{};
  if (const SInt16 created = gAudioFileFactory->GetNewAudioFileFSRef(target.url, &filePrms, &made); created != 0)
    return created;
  CAudioFile* file = nullptr;
  SInt16 result = gAudioFileFactory->GetAudioFileFromFile(&file, &made, 0,
                                                          CAudioFile::kSyncReading | CAudioFile::kSyncWriting, 0, 0, 0,
                                                          nullptr);
  // A success code without a file is made an error, so that inReceive is never handed null.
  if (result == 0 && file == nullptr) result = kNilP;
  if (result == 0) result = inReceive(file);
  // Released before the result is tested, so a failed receive gives up the file as well.
  if (file != nullptr) file->Release(nullptr);
  // What arrived of a failed sample stays in its file, which is not reported as received.
  if (result != 0) return result;
  // The list carries FSSpec items, so the new file's FSRef is converted. If that fails the code is
  // returned and the list gets no item, although the file exists.
  FSSpec spec{};
  if (const OSErr there = FSGetCatalogInfo(&made, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr); there != noErr)
    return there;
  if (ioList != nullptr) ioList->AddItem(&spec, sizeof spec);
  return 0;
}

// The sequence is fixed: record and ports, list, dialog, then one file per chosen sample. The
// ports are looked up only for the S-760, whose record type is the one that has them.
SInt16 CAudioFileNetworkMngr::DoScsiRx(LArray* ioList, SInt16 inKind) {
  const SCSISamplerKind* kind = CSCSISamplerKinds::Find(inKind);
  if (kind == nullptr) return 0;
  const ListDialog& dialog = ListDialogSlot();
  if (!dialog) return kResultNotImplemented;
  std::unique_ptr<CSCSIRxTxPrms> prms(inKind == kSCSIKindS760 ? new CS760RxTxPrms : new CSCSIRxTxPrms(inKind));
  Ports ports;
  if (auto* s760 = dynamic_cast<CS760RxTxPrms*>(prms.get())) {
    if (const SInt16 found = GetTransferPorts(&ports); found != 0) {
      ShowSCSIAlert(found, true);
      return found;
    }
    s760->mMidiInPort = ports.in;
    s760->mMidiOutPort = ports.out;
  }
  std::vector<SamplerSampleEntry> samples;
  ListChoice choice;
  choice.kind = inKind;
  choice.prms = prms.get();
  choice.samples = &samples;
  SInt16 result = 0;
  // A dialog that addressed another sampler (another device on a port, another device ID) shows that one's list.
  do {
    // Listing fills the record's driver and the entries the dialog shows, so it has to come before
    // the dialog on each round.
    result = ListSCSISamples(prms.get(), &samples);
    if (result != 0) {
      ShowSCSIAlert(result, true);
      return result;
    }
    // Reset on each round; a true left from the round before would repeat the loop even if the
    // dialog changed nothing.
    choice.samplerChanged = false;
    if (const SInt16 answered = RunListDialog(dialog, &choice); answered != 0) {
      // A cancel is returned as -128 without an alert, before any file is made.
      if (answered != kCancelled) ShowSCSIAlert(answered, true);
      return answered;
    }
  } while (choice.samplerChanged);
  for (UInt32 number : choice.chosen) {
    // Looked up by number and not by position. A number that is not in the list, or whose slot is
    // empty, is skipped without an error.
    const auto found = std::find_if(samples.begin(), samples.end(),
                                    [&](const SamplerSampleEntry& inEntry) { return inEntry.number == number; });
    if (found == samples.end() || found->empty) continue;
    prms->mSampleNumber = UInt16(number);
    UInt16 channels = 1;
    // The channel count is needed before the file is made, because the file is created with it. If
    // this fails no file is created for the sample.
    result = kind->channels(prms->GetSampler(), prms.get(), &channels);
    if (result == 0)
      result = ReceiveIntoFolder(choice.folder, *found, channels, [&](CAudioFile* inFile) {
        // No second probe is asked for, as the list was read from this same driver. The Akai line
        // probes all the same, because it ignores the flag.
        return kind->receive(prms->GetSampler(), inFile, prms.get(), false);
      }, ioList);
    // The files made so far are kept; the rest is reported once.
    if (result != 0) break;
  }
  if (result != 0) ShowSCSIAlert(result, true);
  return result;
}

SInt16 CAudioFileNetworkMngr::DoMidiRolSamplerRx(CAudioFile* inFile, CMidiRolandRxTxPrms* inPrms) {
  // The nil code is the starting value, so a missing argument falls through to the alert and the
  // return below.
  SInt16 result = kNilP;
  if (inFile != nullptr && inPrms != nullptr)
    result = WithRoland(inPrms, true, [&](CRolandSampler& inDriver) {
      // mRecordIndex picks the directory record to receive, and the directory is in the record by
      // now, read just before or marked as read earlier.
      return inDriver.DoMidiRx(inPrms->mDirectory.data(), inPrms->mMidiInPort, inPrms->mMidiOutPort, inFile,
                               inPrms->mRecordIndex);
    });
  if (result != 0) ShowMIDIAlert(result);
  return result;
}

SInt16 CAudioFileNetworkMngr::DoMidiRolSamplerTx(CAudioFile* inFile, CAudioSelection* inSelection,
                                                 CMidiRolandRxTxPrms* inPrms) {
  SInt16 result = kNilP;
  // The record is rewritten from the sampler's directory, so that is read first.
  if (inFile != nullptr && inSelection != nullptr && inPrms != nullptr)
    result = WithRoland(inPrms, true, [&](CRolandSampler& inDriver) {
      return inDriver.DoMidiTx(inPrms->mDirectory.data(), inPrms->mMidiInPort, inPrms->mMidiOutPort, inFile,
                               inSelection, inPrms->mRecordIndex);
    });
  if (result != 0) ShowMIDIAlert(result);
  return result;
}

SInt16 CAudioFileNetworkMngr::DoMidiRolSamplerRx(LArray* ioList, UInt16 inModel) {
  const ListDialog& dialog = ListDialogSlot();
  if (!dialog) return kResultNotImplemented;
  // Checked before the ports are looked up and the dialog runs, so an unknown model ends with one
  // alert and no question to the user.
  const UInt8 model = RolandModelByte(inModel);
  if (model == 0) {
    ShowMIDIAlert(kUnknownModel);
    return kUnknownModel;
  }
  CMidiRolandRxTxPrms prms(inModel);
  Ports ports;
  if (const SInt16 found = GetTransferPorts(&ports); found != 0) {
    ShowMIDIAlert(found);
    return found;
  }
  prms.mMidiInPort = ports.in;
  prms.mMidiOutPort = ports.out;
  std::vector<SamplerSampleEntry> samples;
  ListChoice choice;
  choice.kind = SInt16(inModel);
  choice.roland = true;
  choice.prms = &prms;
  choice.samples = &samples;
  SInt16 result = 0;
  do {  // as for the SCSI kinds: another sampler addressed in the dialog shows its own directory
    result = ListRolandSamples(&prms, &samples);
    if (result != 0) {
      ShowMIDIAlert(result);
      return result;
    }
    choice.samplerChanged = false;
    if (const SInt16 answered = RunListDialog(dialog, &choice); answered != 0) {
      if (answered != kCancelled) ShowMIDIAlert(answered);
      return answered;
    }
  } while (choice.samplerChanged);
  for (UInt32 number : choice.chosen) {
    // Position equals record number in a Roland list, so the bounds test is enough and no search
    // is needed. Numbers past the end and empty records are skipped.
    if (number >= samples.size() || samples[number].empty) continue;
    prms.mRecordIndex = UInt16(number);
    // Roland samples are received into mono files, so no channel query is made.
    result = ReceiveIntoFolder(choice.folder, samples[number], 1, [&](CAudioFile* inFile) {
      // Each sample gets a new driver. The false keeps the directory that was read for the dialog,
      // so the chosen numbers still mean the records the user saw.
      return WithRoland(&prms, false, [&](CRolandSampler& inDriver) {
        return inDriver.DoMidiRx(prms.mDirectory.data(), prms.mMidiInPort, prms.mMidiOutPort, inFile,
                                 prms.mRecordIndex);
      });
    }, ioList);
    if (result != 0) break;
  }
  if (result != 0) ShowMIDIAlert(result);
  return result;
}
