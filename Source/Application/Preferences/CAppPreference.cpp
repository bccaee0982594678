/*
 * Supplies the shared half of a preference record: a subclass registers its structure, tag and
 * version, and the base turns them into a chunk and back. Saving runs from SaveDataToFile to
 * SaveRecordChunk. Loading takes two calls in a fixed order, FindRecordChunk and then
 * ReadRecordData, because the second reads from the file position the first leaves. Both
 * directions use the virtual swaps, which work in place on the subclass's own structure, so the
 * record is briefly in file order during either one.
 */
#include "Application/Preferences/CAppPreference.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CPreferencesFile.h"
#include "System/ByteOrder.h"
#include "System/MacErrors.h"

using platform::byteorder::LoadBEFloat32;
using platform::byteorder::StoreBEFloat32;

CAppPreference::CAppPreference() = default;
CAppPreference::~CAppPreference() = default;

SInt16 CAppPreference::CollectData() { return kResultNotImplemented; }
SInt16 CAppPreference::BroadcastData() { return kResultNotImplemented; }
SInt16 CAppPreference::CollectDataToBroadcast() { return kResultNotImplemented; }
SInt16 CAppPreference::LoadDataFromFile(CPreferencesFile*) { return kResultNotImplemented; }

SInt16 CAppPreference::SaveDataToFile(CPreferencesFile* inFile) {
  if (mRecordData == nullptr) return kResultNotImplemented;
  return SaveRecordChunk(inFile, mRecordData, mRecordSize);
}

SInt16 CAppPreference::SwapRecordFields() { return 0; }
// One routine serves both directions because each field toggle undoes itself; an override of
// SwapRecordFields has to keep that property, or a save would leave the record altered.
SInt16 CAppPreference::SwapDataStructHostToFile() { return SwapRecordFields(); }
SInt16 CAppPreference::SwapDataStructFileToHost() { return SwapRecordFields(); }

UInt8 CAppPreference::Setting8(EAppSetting inSetting) { return static_cast<UInt8>(CAppSeams::GetSetting(inSetting)); }
UInt32 CAppPreference::Setting32(EAppSetting inSetting) {
  return static_cast<UInt32>(CAppSeams::GetSetting(inSetting));
}

FSSpec CAppPreference::ToFSSpec(const CAppPrefFSSpec& inField) {
  FSSpec spec{};
  spec.vRefNum = inField.vRefNum;
  spec.parID = inField.parID;
  std::copy_n(inField.name, sizeof inField.name, spec.name);
  // A length past the name's 63 characters (a damaged file) would have readers of the name run off it.
  spec.name[0] = std::min<UInt8>(spec.name[0], sizeof spec.name - 1);
  return spec;
}

CAppPrefFSSpec CAppPreference::FromFSSpec(const FSSpec& inSpec) {
  CAppPrefFSSpec field{};
  field.vRefNum = inSpec.vRefNum;
  field.parID = inSpec.parID;
  std::copy_n(inSpec.name, sizeof field.name, field.name);
  return field;
}

void CAppPreference::ToggleOrder16(void* ioField) {
  // Reading big-endian and writing native swaps on a little-endian host and changes nothing on a
  // big-endian one. On the former, bytes 01 02 read as 0x0102 and go back as 02 01; a second call
  // restores 01 02.
  platform::byteorder::Store16<std::endian::native>(ioField, platform::byteorder::LoadBE16(ioField));
}

void CAppPreference::ToggleOrder32(void* ioField) {
  platform::byteorder::Store32<std::endian::native>(ioField, platform::byteorder::LoadBE32(ioField));
}

void CAppPreference::ToggleOrderFSSpec(void* ioField) {
  UInt8* field = static_cast<UInt8*>(ioField);
  ToggleOrder16(field + offsetof(CAppPrefFSSpec, vRefNum));
  ToggleOrder32(field + offsetof(CAppPrefFSSpec, parID));
}

SInt16 CAppPreference::SaveRecordChunk(CPreferencesFile* inFile, void* ioData, UInt32 inSize) {
  if (inFile == nullptr || ioData == nullptr) return static_cast<SInt16>(err_NilPointer);
  try {
    // Allocated before the swap, so running out of memory here leaves the structure in host order.
    // A 2184-byte structure gives a 2188-byte payload.
    std::vector<UInt8> payload(4 + static_cast<size_t>(inSize));
    StoreBEFloat32(payload.data(), mVersion);
    SInt16 err = SwapDataStructHostToFile();
    if (err != noErr) return err;
    std::copy_n(static_cast<const UInt8*>(ioData), inSize, payload.data() + 4);
    err = SwapDataStructFileToHost();
    if (err != noErr) return err;
    return inFile->SaveChunk(mTag, payload.data(), static_cast<UInt32>(payload.size()), -1);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SInt16 CAppPreference::FindRecordChunk(CPreferencesFile* inFile, float* outStored, UInt32* outAvailable) {
  if (inFile == nullptr || outStored == nullptr || outAvailable == nullptr)
    return static_cast<SInt16>(err_NilPointer);
  SInt32 found = 0;
  SInt16 err = inFile->FindChunk(mTag, 0, &found);
  if (err != noErr) return err;
  CXStream::ChunkHeader header{0, 0};
  inFile->SetMarker(found, streamFrom_Start);
  err = inFile->GetCurrentChunkHeader(&header);
  if (err != noErr) return err;
  UInt8 version[4];
  // The length test also keeps the subtraction below from wrapping: a length of 2188 leaves 2184
  // available, while 3 ends here. Neither output is written on failure.
  if (header.length < sizeof version || inFile->ReadSome(version, sizeof version) != sizeof version) return eofErr;
  *outStored = LoadBEFloat32(version);
  *outAvailable = header.length - static_cast<UInt32>(sizeof version);
  return noErr;
}

SInt16 CAppPreference::ReadRecordData(CPreferencesFile* inFile, void* outData, UInt32 inWanted,
                                      UInt32 inAvailable) {
  if (inFile == nullptr || outData == nullptr) return static_cast<SInt16>(err_NilPointer);
  const UInt32 count = std::min(inWanted, inAvailable);
  // Swapping the whole structure would turn the fields that keep their values; so the bytes read are
  // placed over the structure in file order, and the structure is swapped around them.
  SInt16 err = SwapDataStructHostToFile();
  if (err != noErr) return err;
  // On a little-endian host a 2-byte field holding 5 is 00 05 at this point. If the chunk ends
  // before it, those bytes stay and the second swap gives 5 again; otherwise the file's bytes
  // replace them and are swapped the same way.
  if (count > 0) inFile->ReadSome(outData, static_cast<SInt32>(count));
  return SwapDataStructFileToHost();
}
