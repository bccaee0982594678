/*
 * Turns audio driver broadcasts into manager commands, passes channel list queries to the router,
 * and saves and restores the table that maps logical channels to device channels. WriteAssignments
 * and ReadAssignments mirror each other field by field, so a change to one needs the same change
 * in the other. Both work on a table the caller owns, and MakeIdentityTable builds its starting
 * state. The defaults for new assignments are globals shared by all managers.
 */
#include "AudioEngine/CAudioIOManager.h"

#include <bit>
#include <vector>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"

// The setters at the end of the file store whatever they get without a range check, so code that
// uses a default channel has to compare it with its own channel count.
UInt8 gUseDefaultAssignedInputs = 1;
SInt32 gDefaultAssignedInputL = 0;
SInt32 gDefaultAssignedInputR = 1;
UInt8 gUseDefaultAssignedOutputs = 1;
SInt32 gDefaultAssignedOutputL = 0;
SInt32 gDefaultAssignedOutputR = 1;

namespace {

constexpr UInt32 kAssignmentIDCode = 0x3F3F3F3F;  // "????"
// Size of one SInt32 entry in the stream. ReadAssignments uses it to test a stored count against
// the bytes left, so it must follow the entry type.
constexpr UInt32 kEntryBytes = 4;

// The same float bits: the version is taken exactly.
bool SameVersion(float inStored, float inOwn) { return std::bit_cast<UInt32>(inStored) == std::bit_cast<UInt32>(inOwn); }

}  // namespace

CAudioIOManager::CAudioIOManager() = default;

CAudioIOManager::~CAudioIOManager() = default;

SInt16 CAudioIOManager::DoCommandSelf(SInt32, void*) { return 0; }

SInt16 CAudioIOManager::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kAudioDriverMsg_ParametersChanged)
    DoCommand(kAudioIOManagerCmd_DriverChanged, ioParam);
  else if (inMessage == kAudioDriverMsg_DeviceChosen)
    DoCommand(kAudioIOManagerCmd_DeviceChosen, nullptr);
  // The results of the commands are dropped: the broadcaster gets 0 even when a command fails.
  return 0;
}

SInt16 CAudioIOManager::GetOutputChannelsList(LArray* outList) {
  // The router is looked up on each call and not kept. Without one, outList is left untouched.
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  if (router == nullptr) return kResultNoCurrentDriver;
  return router->GetOutputChannelsList(outList);
}

SInt16 CAudioIOManager::GetInputChannelsList(LArray* outList) {
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  if (router == nullptr) return kResultNoCurrentDriver;
  return router->GetInputChannelsList(outList);
}

SInt16 CAudioIOManager::ReadProjectData(CXStream*, UInt32* outLength) {
  if (outLength != nullptr) *outLength = 0;
  return 0;
}

SInt16 CAudioIOManager::WriteProjectData(CXStream*, UInt32* outLength) {
  if (outLength != nullptr) *outLength = 0;
  return 0;
}

SInt16 CAudioIOManager::AllocateBuffers(UInt32, UInt32) { return kResultNotImplemented; }

void CAudioIOManager::DeallocateBuffers() {}

CAudioIOManager::AssignmentTable CAudioIOManager::MakeIdentityTable(UInt32 inCount) {
  // A count of 4 gives 0, 1, 2, 3. Relaxed stores are enough because no other thread can see the
  // table before it is returned.
  AssignmentTable table(new std::atomic<SInt32>[inCount]);
  for (UInt32 i = 0; i < inCount; ++i) table[i].store(static_cast<SInt32>(i), std::memory_order_relaxed);
  return table;
}

SInt16 CAudioIOManager::WriteAssignments(CXStream* inStream, UInt32* outLength, const AssignmentTable& inTable,
                                         UInt32 inCount) {
  // Taken outside the lambda so that the length can still be worked out after a failure part of
  // the way through.
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    *inStream << kAssignmentIDCode << GetProjectVersion() << inCount;
    // Without a table, each channel is written as -1, so the number of entries still matches the
    // count before them. Three channels then give 4 + 4 + 4 + 12 = 24 bytes.
    for (UInt32 i = 0; i < inCount; ++i) *inStream << (inTable ? inTable[i].load(std::memory_order_relaxed) : SInt32(-1));
    return 0;
  });
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}

SInt16 CAudioIOManager::ReadAssignments(CXStream* inStream, UInt32* outLength, const AssignmentTable& ioTable,
                                        UInt32 inCount, SInt16 inMismatchItem) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  bool mismatch = false;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    UInt32 code = 0;
    *inStream >> code;
    // A refusal does not rewind the stream. With a wrong code outLength reports 4, with a wrong
    // version 8.
    if (code != kAssignmentIDCode) return kResultProjectDataOtherType;
    float version = 0.0f;
    *inStream >> version;
    if (!SameVersion(version, GetProjectVersion())) return kResultProjectDataNewerVersion;
    UInt32 stored = 0;
    *inStream >> stored;
    // The whole record is read and checked before anything changes.
    const SInt64 left = inStream->GetLength() - inStream->GetMarker();
    // The product is formed in 64 bits: a stored count of 0x40000000 times 4 would wrap to 0 in 32
    // bits and pass. The test also keeps a damaged count from sizing the vector below.
    if (left < 0 || static_cast<UInt64>(stored) * kEntryBytes > static_cast<UInt64>(left)) return eofErr;
    std::vector<SInt32> entries(stored);
    for (SInt32& entry : entries) {
      *inStream >> entry;
      if (entry < -1) return kResultBadValue;
    }
    mismatch = stored != inCount;
    // The comparison is signed and 64 bits wide, so -1 (no device channel) counts as below inCount
    // and is no mismatch.
    for (SInt32 entry : entries) {
      if (entry >= static_cast<SInt64>(inCount)) mismatch = true;
    }
    // Indexing entries[i] relies on mismatch being false only when stored equals inCount. A null
    // table skips the stores, though the record has still been checked. The render thread may see
    // old and new entries mixed during this loop, but each one is valid by itself.
    for (UInt32 i = 0; i < inCount && ioTable; ++i) {
      const SInt32 entry = mismatch ? static_cast<SInt32>(i) : entries[i];
      ioTable[i].store(entry, std::memory_order_relaxed);
    }
    return 0;
  });
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  // A refused record has changed nothing, so neither the alert nor the broadcast follows.
  if (result != 0) return result;
  if (mismatch) DoErrorByID(kAudioIOManagerAlertList, inMismatchItem, kResultRefused, false);
  BroadcastMessageToGUI(kAudioIOManagerCmd_DeviceChosen, nullptr, 0, true);
  return 0;
}

UInt8 CAudioIOManager::GetUseDefaultAssignedInputs() { return gUseDefaultAssignedInputs; }
void CAudioIOManager::SetUseDefaultAssignedInputs(UInt8 inUse) { gUseDefaultAssignedInputs = inUse; }
SInt32 CAudioIOManager::GetDefaultAssignedInputL() { return gDefaultAssignedInputL; }
void CAudioIOManager::SetDefaultAssignedInputL(SInt32 inChannel) { gDefaultAssignedInputL = inChannel; }
SInt32 CAudioIOManager::GetDefaultAssignedInputR() { return gDefaultAssignedInputR; }
void CAudioIOManager::SetDefaultAssignedInputR(SInt32 inChannel) { gDefaultAssignedInputR = inChannel; }
UInt8 CAudioIOManager::GetUseDefaultAssignedOutputs() { return gUseDefaultAssignedOutputs; }
void CAudioIOManager::SetUseDefaultAssignedOutputs(UInt8 inUse) { gUseDefaultAssignedOutputs = inUse; }
SInt32 CAudioIOManager::GetDefaultAssignedOutputL() { return gDefaultAssignedOutputL; }
void CAudioIOManager::SetDefaultAssignedOutputL(SInt32 inChannel) { gDefaultAssignedOutputL = inChannel; }
SInt32 CAudioIOManager::GetDefaultAssignedOutputR() { return gDefaultAssignedOutputR; }
void CAudioIOManager::SetDefaultAssignedOutputR(SInt32 inChannel) { gDefaultAssignedOutputR = inChannel; }
