/*
 * Holds a snapshot of an effect's whole bank, taken from a live effect or read from a stream, and
 * writes it back out as one record. The state lives either in a list of program objects or in one
 * opaque block of bytes, and the mIsChunk flag says which of the two counts, so readers must
 * consult it first. Loading tells two layouts apart and hands over to the matching reader; both
 * check stored counts against the bytes left before they allocate. The older layout is accepted
 * only for the version the bank already carries, so that has to be set before loading.
 */
#include "Effects/Hosting/CAudioEffectBnk.h"

#include <algorithm>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Effects/Hosting/CAudioEffect.h"

namespace {

constexpr UInt32 kFutureBytes = 128;
constexpr UInt32 kOldNameField = 33;             // a length byte and 32 bytes
constexpr UInt32 kOldProgramMinimum = 33 + 4;    // the name and the parameter count
constexpr UInt32 kProgramHeaderFields = 6 * 4;   // before the parameter count
constexpr SInt32 kEffectMessagesList = 12011;
constexpr SInt32 kCountMismatchItem = 3;

// A negative count from a file is taken as 0, so -1 reads as an empty bank or program instead of
// failing the size checks.
SInt32 CountRead(SInt32 inCount) { return inCount < 0 ? 0 : inCount; }

// Goes through command 129 rather than calling the effect directly, so its GUIs follow the change.
// The command takes the address of a UInt32, hence the local copy.
void SelectProgram(CAudioEffect& inEffect, SInt32 inIndex) {
  UInt32 index = static_cast<UInt32>(inIndex);
  inEffect.DoCommand(kAudioEffectCmd_SetProgram, &index);
}

}  // namespace

CAudioEffectBnk::CAudioEffectBnk() = default;

CAudioEffectBnk::~CAudioEffectBnk() = default;

// Assigning a new vector gives the memory back; clear() would keep the capacity of a large chunk.
void CAudioEffectBnk::FreeChunk() { mChunk = std::vector<UInt8>(); }

// ---------------------------------------------------------------------------------------------------
// Filling

SInt16 CAudioEffectBnk::Initialize(CAudioEffect* inEffect) {
  FreeChunk();
  if (inEffect == nullptr) return kEffectFillFailed;
  mNumOfPrograms = inEffect->GetNumOfPrograms();
  mVersion = inEffect->GetEffVersion();
  const bool chunks = inEffect->AcceptsProgramChunks();
  // An effect that keeps its state in one chunk needs no programs for it.
  if (mNumOfPrograms <= 0 && !chunks) return kEffectProgramOutOfRange;
  mNumOfPrograms = std::max<SInt32>(mNumOfPrograms, 0);
  SInt16 result = 0;
  if (!chunks) {
    mPrograms.clear();
    // The loop makes the programs current one after another, so the user's own choice is
    // remembered here and selected again afterwards.
    const SInt32 current = inEffect->GetCurrentProgram();
    // Failures become a result code instead of leaving the function, so the reselection below runs
    // in either case.
    result = CatchAsResult([&]() -> SInt16 {
      for (SInt32 index = 0; index < mNumOfPrograms; ++index) {
        SelectProgram(*inEffect, index);
        auto program = std::make_unique<CAudioEffectPrg>();
        ThrowIfOSErr_(program->Initialize(inEffect, index));
        mPrograms.push_back(std::move(program));
      }
      return 0;
    });
    // Guarded separately, and its result dropped, so that trouble here neither escapes nor
    // replaces the result of the loop.
    CatchAsResult([&]() -> SInt16 {
      SelectProgram(*inEffect, current);
      return 0;
    });
    mIsChunk = false;
  } else {
    result = CatchAsResult([&]() -> SInt16 {
      CAudioEffectPrg::CopyEffectChunk(*inEffect, false, mChunk);
      return 0;
    });
    mIsChunk = true;
  }
  mUniqueID = inEffect->GetEffUniqueID();
  if (result != 0) {
    // The precise code goes to the debug log; the caller gets the one general code and a bank with
    // neither chunk nor programs.
    DoErrorDebug("CAudioEffectBnk::Initialize FAILED", result);
    FreeChunk();
    mPrograms.clear();
    return kEffectFillFailed;
  }
  return 0;
}

// The version given here matters later: LoadOldLayout compares the stored one with it.
void CAudioEffectBnk::InitializeEmpty(UInt32 inUniqueID, float inVersion) {
  FreeChunk();
  mPrograms.clear();
  mNumOfPrograms = 0;
  mIsChunk = false;
  mUniqueID = inUniqueID;
  mVersion = inVersion;
}

// ---------------------------------------------------------------------------------------------------
// Accessors

SInt16 CAudioEffectBnk::GetAudioEffectPrgAt(SInt32 inPosition, CAudioEffectPrg** outProgram) {
  if (outProgram == nullptr) return static_cast<SInt16>(err_NilPointer);
  *outProgram = nullptr;
  // Positions count from 1: position 1 is mPrograms[0], and 0 is refused.
  if (inPosition < 1 || inPosition > mNumOfPrograms) return kEffectBankPositionOutOfRange;
  // A chunk bank can announce 16 programs and hold no program objects. Position 5 then answers 0
  // with a null program, so callers must test the pointer as well as the result.
  if (static_cast<size_t>(inPosition) <= mPrograms.size()) *outProgram = mPrograms[size_t(inPosition) - 1].get();
  return 0;
}

SInt32 CAudioEffectBnk::GetNumOfPrograms() const { return mNumOfPrograms; }
UInt32 CAudioEffectBnk::GetEffUniqueID() const { return mUniqueID; }
Boolean CAudioEffectBnk::IsUsingChunk() const { return mIsChunk; }
// The pointer stays the bank's and is good until the chunk is replaced or freed.
const void* CAudioEffectBnk::GetChunk() const { return mChunk.empty() ? nullptr : mChunk.data(); }
SInt32 CAudioEffectBnk::GetChunkLength() const { return static_cast<SInt32>(mChunk.size()); }

// ---------------------------------------------------------------------------------------------------
// Saving

SInt16 CAudioEffectBnk::Save(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // The full size is worked out before the first byte is written, because the size field stands
    // near the start of the record.
    UInt64 size = kRecordHeaderSize;
    if (mIsChunk) {
      if (mChunk.empty()) return kEffectNoChunkToSave;
      size += 4 + UInt64(mChunk.size());
    } else {
      // The loaders set the count before they read the programs, so a load that stopped midway
      // shows up here, before anything is written.
      if (static_cast<size_t>(mNumOfPrograms) != mPrograms.size()) {
        DoErrorByID(kEffectMessagesList, kCountMismatchItem, kEffectBankPositionOutOfRange, false);
        return kEffectBankPositionOutOfRange;
      }
      for (const auto& program : mPrograms) size += program->GetRecordSize();
    }
    // The limit keeps the size within a signed 32-bit value. The stored size leaves out the 8
    // bytes of the opening magic and of the size field itself.
    ThrowIfNot_(size <= 0x7FFFFFFFu, kResultBadValue);
    *inStream << kEffectFileChunkMagic << static_cast<UInt32>(size - 8)
              << (mIsChunk ? kEffectBankChunkMagic : kEffectBankMagic) << static_cast<SInt32>(1) << mUniqueID
              << CAudioEffectPrg::VersionToRecord(mVersion) << mNumOfPrograms;
    const UInt8 future[kFutureBytes] = {};
    inStream->WriteBlock(future, kFutureBytes);
    if (mIsChunk) {
      CAudioEffectPrg::WriteChunk(*inStream, mChunk);
      return 0;
    }
    for (const auto& program : mPrograms) ThrowIfOSErr_(program->Save(inStream));
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Loading

SInt16 CAudioEffectBnk::Load(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // Both readers start at the beginning of the record, so this relies on the test leaving the
    // stream's marker where it was.
    return CAudioEffectPrg::IsVSTRecord(*inStream) ? LoadVST(inStream) : LoadOldLayout(*inStream);
  });
}

// The stream must stand at the first parameter value, and the caller must have checked inCount
// against the bytes left. Failures are thrown, and the program joins the list only once its values
// are read.
SInt16 CAudioEffectBnk::AddProgram(ConstStr255Param inName, SInt32 inCount, CXStream& inStream) {
  auto program = std::make_unique<CAudioEffectPrg>();
  ThrowIfOSErr_(program->Initialize(mUniqueID, inName, false, inCount, nullptr));
  CAudioEffectPrg::ReadValues(inStream, program->GetPrmsBuffer(), inCount);
  mPrograms.push_back(std::move(program));
  return 0;
}

SInt16 CAudioEffectBnk::LoadOldLayout(CXStream& inStream) {
  float version = 0.0f;
  inStream >> version;
  if (version != mVersion) return kEffectOldLayoutVersion;
  unsigned char chunk = 0;
  SInt32 count = 0;
  // The last field has two meanings: the chunk's length in bytes if the flag is set, else the
  // number of programs.
  inStream >> mUniqueID >> chunk >> count;
  mIsChunk = chunk != 0;
  count = CountRead(count);
  if (mIsChunk) {
    FreeChunk();
    // Checked before the resize, so a damaged length of 1,000,000 with 200 bytes left ends in
    // eofErr without the allocation.
    if (count > CAudioEffectPrg::kMaxChunkLength || UInt64(count) > CAudioEffectPrg::BytesLeft(inStream)) return eofErr;
    mChunk.resize(static_cast<size_t>(count));
    if (count > 0) inStream.ReadBlock(mChunk.data(), count);
    return 0;
  }
  mPrograms.clear();
  // A program takes at least 37 bytes, so 10 programs need 370; with 369 left the bank is refused.
  if (count > kMaxPrograms || kOldProgramMinimum * UInt64(count) > CAudioEffectPrg::BytesLeft(inStream)) return eofErr;
  mNumOfPrograms = count;
  for (SInt32 i = 0; i < count; ++i) {
    UInt8 field[kOldNameField];
    inStream.ReadBlock(field, kOldNameField);
    Str255 name;
    // The field takes 33 bytes whatever the name's length. A length byte of 200 is cut to the 32
    // bytes that follow it.
    CAudioEffectPrg::NameFromFileBytes(field + 1, std::min<UInt32>(field[0], kOldNameField - 1),
                                       CAudioEffectPrg::kNameBytes, name);
    UInt32 parameters = 0;
    inStream >> parameters;
    // Read unsigned, so a negative count is refused here as too large. The 64-bit product cannot
    // wrap: 4 x 0x40000000 would be 0 in 32 bits.
    if (parameters > UInt32(CAudioEffectPrg::kMaxParameters) ||
        4 * UInt64(parameters) > CAudioEffectPrg::BytesLeft(inStream))
      return eofErr;
    AddProgram(name, static_cast<SInt32>(parameters), inStream);
  }
  return 0;
}

SInt16 CAudioEffectBnk::LoadVST(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // Cleared first, so a record refused at its opening leaves a bank that announces no programs.
    mNumOfPrograms = 0;
    // a program record is told apart before its bytes run out
    const SInt16 opening = CAudioEffectPrg::ReadRecordOpening(*inStream, kEffectBankMagic, kEffectBankChunkMagic,
                                                              mUniqueID, mIsChunk, mVersion);
    if (opening != 0) return opening;
    SInt32 count = 0;
    *inStream >> count;
    count = CountRead(count);
    if (count > kMaxPrograms) return kResultBadEffectFile;
    UInt8 future[kFutureBytes];
    inStream->ReadBlock(future, kFutureBytes);
    if (mIsChunk) {
      // The record's count is kept although no program objects are made for it.
      mNumOfPrograms = count;
      return CAudioEffectPrg::ReadChunk(*inStream, mChunk);
    }
    mPrograms.clear();
    // Counts the programs' headers alone, the least they can take; the values are checked program
    // by program below.
    if (CAudioEffectPrg::kRecordHeaderSize * UInt64(count) > CAudioEffectPrg::BytesLeft(*inStream))
      return kResultBadEffectFile;
    mNumOfPrograms = count;
    for (SInt32 i = 0; i < count; ++i) {
      // the program's magics, size, format, ID and version: only its parameter count is used
      UInt8 header[kProgramHeaderFields];
      inStream->ReadBlock(header, kProgramHeaderFields);
      SInt32 parameters = 0;
      *inStream >> parameters;
      parameters = CountRead(parameters);
      UInt8 field[CAudioEffectPrg::kRecordNameField];
      inStream->ReadBlock(field, CAudioEffectPrg::kRecordNameField);
      // The name is read before this test, so the bytes left begin with the values.
      if (parameters > CAudioEffectPrg::kMaxParameters ||
          4 * UInt64(parameters) > CAudioEffectPrg::BytesLeft(*inStream))
        return kResultBadEffectFile;
      Str255 name;
      // This name field has no length byte, so the whole field is passed on.
      CAudioEffectPrg::NameFromFileBytes(field, CAudioEffectPrg::kRecordNameField, CAudioEffectPrg::kNameBytes, name);
      AddProgram(name, parameters, *inStream);
    }
    return 0;
  });
}
