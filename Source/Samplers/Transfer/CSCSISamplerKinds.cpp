/*
 * Finds the table line that serves a sampler kind and supplies the SMDI and S-760 operations
 * behind the table's function pointers. The manager looks a line up with Find, has its make build
 * the driver, and passes that driver back into the other operations as a plain CSCSISampler. Each
 * group of operations casts it to its own class, so a driver must only be used with the line that
 * made it. The S-760 operations also need the record to be a CS760RxTxPrms, as the MIDI ports and
 * device ID are there. List operations replace the caller's entries only after the sampler has
 * answered.
 */
#include "Samplers/Transfer/CSCSISamplerKinds.h"

#include <algorithm>
#include <array>
#include <new>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Samplers/Drivers/CAkaiSampler.h"
#include "Samplers/Drivers/CS760Sampler.h"
#include "Samplers/Drivers/CSMDISampler.h"
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"

namespace {

constexpr SInt16 kNilP = Code16(err_NilPointer);

// The SMDI samplers (kinds 2 to 5: SMDI sampler IDs 0 to 3).
struct SMDIKind {
  static constexpr UInt32 kNameLength = 32;
  // An unchecked cast: it holds only for a driver that came from Make below.
  static CSMDISampler* Of(CSCSISampler* inDriver) { return static_cast<CSMDISampler*>(inDriver); }

  static CSCSISampler* Make(SInt16 inKind, SCSIInterface* inAddress) {
    // nothrow gives null instead of an exception, which PrepareDriver turns into the nil code.
    return new (std::nothrow) CSMDISampler(CAudioFileNetworkMngr::SamplerID2SMDISamplerID(inKind), inAddress);
  }
  static bool Probe(CSCSISampler* inDriver, CSCSIRxTxPrms*) { return Of(inDriver)->IsSamplerThere(); }
  static SInt16 Send(CSCSISampler* inDriver, CAudioFile* inFile, CAudioSelection* inSelection, CSCSIRxTxPrms* inPrms) {
    if (!Of(inDriver)->IsSamplerThere()) return kSCSISamplerNotThere;
    return Of(inDriver)->ScsiTx(inFile, inSelection, inPrms->GetSampleNumber(), inPrms->GetSampleName());
  }
  static SInt16 Receive(CSCSISampler* inDriver, CAudioFile* inFile, CSCSIRxTxPrms* inPrms, bool inProbe) {
    // inProbe is false in a list receive, where the sampler was probed for the list; a single
    // receive passes true.
    if (inProbe && !Of(inDriver)->IsSamplerThere()) return kSCSISamplerNotThere;
    return Of(inDriver)->ScsiRx(inFile, inPrms->GetSampleNumber());
  }
  // Samples 0 to the preferences' highest number listed.
  static SInt16 List(CSCSISampler* inDriver, CSCSIRxTxPrms*, std::vector<SamplerSampleEntry>* outSamples) {
    // The setting is the highest number, not a count, hence the 1 added: 99 gives 100 entries, 0
    // to 99. The limit is applied before the addition, so a larger setting cannot ask for numbers
    // past kLastSampleNumber.
    const UInt32 count =
        std::min<UInt32>(CSCSIRxTxPrms::GetSMDISamplerMaxSampleID(), CSMDISampler::kLastSampleNumber) + 1;
    std::vector<unsigned char> names(size_t(count) * CSMDISampler::kNameEntryBytes);
    if (const SInt16 listed = Of(inDriver)->ListOfSampleNames(names.data(), 0, count); listed != 0) return listed;
    outSamples->clear();
    for (UInt32 number = 0; number < count; ++number) {
      // Entries have a fixed size and are length-prefixed: the first byte counts the characters
      // and the text follows it.
      const unsigned char* entry = &names[size_t(number) * CSMDISampler::kNameEntryBytes];
      std::string name(reinterpret_cast<const char*>(entry + 1), entry[0]);
      // A slot without a sample is known by this exact name, leading space included. The capacity
      // 0 means not known.
      outSamples->push_back({number, name, name == " empty", 0});
    }
    return 0;
  }
  // Asks the sampler for the sample's parameters. The name is fetched only because the call takes
  // a buffer for it, and outChannels is left alone on failure.
  static SInt16 Channels(CSCSISampler* inDriver, CSCSIRxTxPrms* inPrms, UInt16* outChannels) {
    CAudioFilePrms prms;
    unsigned char name[256] = {};
    if (const SInt16 got = Of(inDriver)->GetSamplePrms(inPrms->GetSampleNumber(), &prms, name); got != 0) return got;
    *outChannels = prms.GetNumOfChannels();
    return 0;
  }
};

// The Roland S-760 (kind 6): every operation with the record's MIDI ports and device ID.
struct S760Kind {
  static constexpr UInt32 kNameLength = 16;
  static CS760Sampler* Of(CSCSISampler* inDriver) { return static_cast<CS760Sampler*>(inDriver); }

  static CSCSISampler* Make(SInt16, SCSIInterface* inAddress) { return new (std::nothrow) CS760Sampler(inAddress); }
  static bool Probe(CSCSISampler* inDriver, CSCSIRxTxPrms* inPrms) {
    auto* prms = dynamic_cast<CS760RxTxPrms*>(inPrms);
    // A record of another type has no ports to probe through, so it counts as no sampler there;
    // the other operations return the nil code for it.
    return prms != nullptr && Of(inDriver)->IsSamplerThere(prms->mMidiInPort, prms->mMidiOutPort, prms->mDeviceID);
  }
  static SInt16 Send(CSCSISampler* inDriver, CAudioFile* inFile, CAudioSelection* inSelection, CSCSIRxTxPrms* inPrms) {
    auto* prms = dynamic_cast<CS760RxTxPrms*>(inPrms);
    if (prms == nullptr) return kNilP;
    // The null test has to come first: Probe would also answer false for a wrong record, and the
    // caller would get the wrong code.
    if (!Probe(inDriver, inPrms)) return kSCSISamplerNotThere;
    return Of(inDriver)->ScsiTx(inFile, inSelection, prms->GetSampleNumber(), prms->GetSampleName(),
                                prms->mMidiInPort, prms->mMidiOutPort, prms->mDeviceID);
  }
  static SInt16 Receive(CSCSISampler* inDriver, CAudioFile* inFile, CSCSIRxTxPrms* inPrms, bool inProbe) {
    auto* prms = dynamic_cast<CS760RxTxPrms*>(inPrms);
    if (prms == nullptr) return kNilP;
    if (inProbe && !Probe(inDriver, inPrms)) return kSCSISamplerNotThere;
    return Of(inDriver)->ScsiRx(inFile, prms->GetSampleNumber(), prms->mMidiInPort, prms->mMidiOutPort,
                                prms->mDeviceID);
  }
  static SInt16 List(CSCSISampler* inDriver, CSCSIRxTxPrms* inPrms, std::vector<SamplerSampleEntry>* outSamples) {
    auto* prms = dynamic_cast<CS760RxTxPrms*>(inPrms);
    if (prms == nullptr) return kNilP;
    // The arrays lie one after another in the vector, so the first one's address can be passed as
    // the rows the driver fills.
    std::vector<std::array<unsigned char, CS760Sampler::kNameEntryBytes>> names(CS760Sampler::kSlots);
    if (const SInt16 listed = Of(inDriver)->ListOfSampleNames(
            reinterpret_cast<unsigned char(*)[CS760Sampler::kNameEntryBytes]>(names[0].data()), prms->mMidiInPort,
            prms->mMidiOutPort, prms->mDeviceID);
        listed != 0)
      return listed;
    outSamples->clear();
    // Empty slots are listed too, so an entry's number is its slot on the sampler.
    for (UInt32 slot = 0; slot < CS760Sampler::kSlots; ++slot) {
      std::string name(reinterpret_cast<const char*>(&names[slot][1]), names[slot][0]);
      outSamples->push_back({slot, name, name == " empty", 0});
    }
    return 0;
  }
  // Always mono, without asking the sampler; driver and record are unused.
  static SInt16 Channels(CSCSISampler*, CSCSIRxTxPrms*, UInt16* outChannels) {
    *outChannels = 1;
    return 0;
  }
};

// The program's kinds; a driver to come is one more line.
constexpr std::array kProgramTable = {
    KindOf<AkaiKind<CAkaiSampler>>(kSCSIKindAkai, kSCSIKindAkai),
    KindOf<SMDIKind>(kSCSIKindSMDIFirst, kSCSIKindSMDILast),
    KindOf<S760Kind>(kSCSIKindS760, kSCSIKindS760),
};

// Holds the lines put in by SetTableForTests and is empty otherwise. A span does not own its
// lines, so the array behind it must outlive its use.
std::span<const SCSISamplerKind>& TableSlot() {
  static std::span<const SCSISamplerKind> table;
  return table;
}

}  // namespace

std::span<const SCSISamplerKind> CSCSISamplerKinds::Table() {
  // An empty span selects the program's table, so a table with no lines at all cannot be set.
  const std::span<const SCSISamplerKind> set = TableSlot();
  return set.empty() ? std::span<const SCSISamplerKind>(kProgramTable) : set;
}

void CSCSISamplerKinds::SetTableForTests(std::span<const SCSISamplerKind> inTable) { TableSlot() = inTable; }

// The first line that serves the kind wins, so ranges should not overlap: kind 4 passes the Akai
// line and stops at the SMDI one. The pointer leads into the table itself and the caller must not
// delete it.
const SCSISamplerKind* CSCSISamplerKinds::Find(SInt16 inKind) {
  for (const SCSISamplerKind& line : Table())
    if (line.Serves(inKind)) return &line;
  return nullptr;
}
