// The SCSI sampler kinds the transfer manager serves, one line of a table each: the kinds a line takes,
// the longest sample name the kind keeps, and the operations of its driver (made with the sampler's
// address; probed, sent to, received from, listed), which follow the driver's own forms. The manager
// makes the driver of the line, keeps it in the record and calls the line's operations; a kind without a
// line transfers nothing (0).
//
// Adding a driver is one line of `CSCSISamplerKinds::Table` (CSCSISamplerKinds.cpp): `KindOf<Ops>(first,
// last)` with the operations of its family (the SMDI and S-760 lines' are in the table's file;
// `AkaiKind<CAkaiSampler>` here follows the Akai driver's forms: a probe without ports, `ListOfSampleNames (names, &count)`,
// `ScsiTx (file, selection, number, name)`, `ScsiRx (file, number)`, `SetSCSIMIDIMode (0, 0)`).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "SCSI/SCSIInterface.h"
#include "Samplers/Drivers/CSCSIRxTxPrms.h"
#include "Samplers/Drivers/CSCSISampler.h"

class CAudioFile;
class CAudioSelection;

// A sample the sampler holds, as the lists show it.
struct SamplerSampleEntry {
  UInt32 number = 0;
  std::string name;       // the sampler's bytes (not necessarily UTF-8)
  bool empty = false;     // a slot without a sample
  UInt32 capacity = 0;    // frames the slot holds, when the kind tells (0: not known)
};

struct SCSISamplerKind {
  SInt16 first = 0, last = 0;
  UInt32 nameLength = 0;  // characters a name keeps on the sampler
  CSCSISampler* (*make)(SInt16 inKind, SCSIInterface* inAddress) = nullptr;
  bool (*probe)(CSCSISampler* inDriver, CSCSIRxTxPrms* inPrms) = nullptr;
  SInt16 (*send)(CSCSISampler* inDriver, CAudioFile* inFile, CAudioSelection* inSelection,
                 CSCSIRxTxPrms* inPrms) = nullptr;
  // Receives the record's sample number into an open file; probes first when asked.
  SInt16 (*receive)(CSCSISampler* inDriver, CAudioFile* inFile, CSCSIRxTxPrms* inPrms, bool inProbe) = nullptr;
  SInt16 (*list)(CSCSISampler* inDriver, CSCSIRxTxPrms* inPrms, std::vector<SamplerSampleEntry>* outSamples) = nullptr;
  // The channels the record's sample has (the file to receive it into is made with them).
  SInt16 (*channels)(CSCSISampler* inDriver, CSCSIRxTxPrms* inPrms, UInt16* outChannels) = nullptr;

  bool Serves(SInt16 inKind) const { return inKind >= first && inKind <= last; }
};

template <class Ops>
constexpr SCSISamplerKind KindOf(SInt16 inFirst, SInt16 inLast) {
  return {inFirst, inLast, Ops::kNameLength, &Ops::Make, &Ops::Probe, &Ops::Send, &Ops::Receive, &Ops::List,
          &Ops::Channels};
}

// The Akai samplers (kind 1), over a driver of the Akai forms.
template <class Akai>
struct AkaiKind {
  static constexpr UInt32 kNameLength = 12;
  static CSCSISampler* Make(SInt16, SCSIInterface* inAddress) { return new Akai(inAddress); }
  static bool Probe(CSCSISampler* inDriver, CSCSIRxTxPrms*) { return static_cast<Akai*>(inDriver)->IsSamplerThere(); }
  static SInt16 Send(CSCSISampler* inDriver, CAudioFile* inFile, CAudioSelection* inSelection,
                     CSCSIRxTxPrms* inPrms) {
    Akai* akai = static_cast<Akai*>(inDriver);
    if (!akai->IsSamplerThere()) return kSCSISamplerNotThere;
    const SInt16 result = akai->ScsiTx(inFile, inSelection, inPrms->GetSampleNumber(), inPrms->GetSampleName());
    // A failed send leaves the sampler in SCSI mode: switched back.
    if (result != 0) akai->SetSCSIMIDIMode(0, 0);
    return result;
  }
  static SInt16 Receive(CSCSISampler* inDriver, CAudioFile* inFile, CSCSIRxTxPrms* inPrms, bool) {
    Akai* akai = static_cast<Akai*>(inDriver);
    if (inFile == nullptr) return Code16(err_NilPointer);
    if (!akai->IsSamplerThere()) return kSCSISamplerNotThere;
    UInt16 count = 0;
    std::vector<unsigned char> names(size_t(Akai::kNameEntries) * Akai::kNameEntryBytes);
    if (const SInt16 listed = akai->ListOfSampleNames(names.data(), &count); listed != 0) return listed;
    if (inPrms->GetSampleNumber() > count) return kSCSISamplerNoSuchSample;
    return akai->ScsiRx(inFile, inPrms->GetSampleNumber());
  }
  static SInt16 List(CSCSISampler* inDriver, CSCSIRxTxPrms*, std::vector<SamplerSampleEntry>* outSamples) {
    Akai* akai = static_cast<Akai*>(inDriver);
    UInt16 count = 0;
    std::vector<unsigned char> names(size_t(Akai::kNameEntries) * Akai::kNameEntryBytes);
    if (const SInt16 listed = akai->ListOfSampleNames(names.data(), &count); listed != 0) return listed;
    outSamples->clear();
    for (UInt32 i = 0; i < count && i < Akai::kNameEntries; ++i) {
      const unsigned char* entry = &names[size_t(i) * Akai::kNameEntryBytes];
      outSamples->push_back({UInt32(i), std::string(reinterpret_cast<const char*>(entry + 1), entry[0]), false, 0});
    }
    return 0;
  }
  static SInt16 Channels(CSCSISampler*, CSCSIRxTxPrms*, UInt16* outChannels) {
    *outChannels = 1;
    return 0;
  }
};

class CSCSISamplerKinds {
public:
  // The line of the kind, or null.
  static const SCSISamplerKind* Find(SInt16 inKind);
  static std::span<const SCSISamplerKind> Table();
  // Tests put lines of their own (an empty span: the program's table again).
  static void SetTableForTests(std::span<const SCSISamplerKind> inTable);
};
