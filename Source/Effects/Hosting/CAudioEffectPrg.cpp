/*
 * Fills a program from a live effect, from plain arguments or from a stream, and writes it back as
 * a record. Filling and loading first drop the old data, then set either the parameter values or
 * the chunk, and the form flag decides which of the two the saving code uses. Errors inside travel
 * as exceptions or codes, and a catching wrapper around the public entry points turns them into a
 * result. The static helpers do the parsing, name conversion and size checks, and hold no state of
 * their own.
 */
#include "Effects/Hosting/CAudioEffectPrg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CStrUtilities.h"
#include "CoreFoundation/CFString.h"
#include "Effects/Hosting/CAudioEffect.h"

namespace {

constexpr UInt32 kOldNameField = 33;  // the older layout's name: a length byte and 32 bytes

// Switches the effect to a program through its command, so that its GUIs follow.
void SelectProgram(CAudioEffect& inEffect, SInt32 inIndex) {
  UInt32 index = static_cast<UInt32>(inIndex);
  inEffect.DoCommand(kAudioEffectCmd_SetProgram, &index);
}

// The count a record gives: below 0 it is 0.
SInt32 CountRead(SInt32 inCount) { return inCount < 0 ? 0 : inCount; }

}  // namespace

// The name array has no initializer, so its length byte is set here.
CAudioEffectPrg::CAudioEffectPrg() { mName[0] = 0; }

CAudioEffectPrg::~CAudioEffectPrg() = default;

// Assigning fresh vectors gives the storage back, which clear() would not, and a chunk can be 64
// MiB. The name, unique ID, form flag and version stay as they are.
void CAudioEffectPrg::FreeData() {
  mParameters = std::vector<float>();
  mChunk = std::vector<UInt8>();
  mNumOfPrms = 0;
}

void CAudioEffectPrg::SetName(ConstStr255Param inName) {
  if (inName == nullptr) {
    mName[0] = 0;
    return;
  }
  CStrUtilities::Pstrcpy(inName, mName, static_cast<SInt16>(kNameBytes));
}

// ---------------------------------------------------------------------------------------------------
// Filling

SInt16 CAudioEffectPrg::Initialize(CAudioEffect* inEffect, SInt32 inIndex) {
  FreeData();
  if (inEffect == nullptr) return kEffectFillFailed;
  if (inIndex < 0 || inIndex >= inEffect->GetNumOfPrograms()) return kEffectProgramOutOfRange;
  const SInt32 previous = inEffect->GetCurrentProgram();
  const bool switched = previous != inIndex;
  // Failures are caught here rather than passed on, so that the switch back to the previous
  // program below still happens.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    if (switched) SelectProgram(*inEffect, inIndex);
    Str255 name;
    // Gives an empty name if the effect writes none.
    name[0] = 0;
    inEffect->GetProgramName(name);
    SetName(name);
    if (!inEffect->AcceptsProgramChunks()) {
      const SInt32 count = std::max<SInt32>(inEffect->GetNumOfParameters(), 0);
      mParameters.resize(static_cast<size_t>(count));
      for (SInt32 p = 0; p < count; ++p) mParameters[static_cast<size_t>(p)] = inEffect->GetParameterValue(p);
      mNumOfPrms = count;
      mIsChunk = false;
    } else {
      CopyEffectChunk(*inEffect, true, mChunk);
      mIsChunk = true;
    }
    mUniqueID = inEffect->GetEffUniqueID();
    mVersion = 1.0f;
    return 0;
  });
  // The result of switching back is dropped: a program already copied still counts as filled.
  if (switched) {
    CatchAsResult([&]() -> SInt16 {
      SelectProgram(*inEffect, previous);
      return 0;
    });
  }
  // The effect's own code goes to the debug report; the caller gets the general one, and a
  // half-filled program is emptied.
  if (result != 0) {
    DoErrorDebug("CAudioEffectPrg::Initialize FAILED", result);
    FreeData();
    return kEffectFillFailed;
  }
  return 0;
}

SInt16 CAudioEffectPrg::Initialize(UInt32 inUniqueID, ConstStr255Param inName, Boolean inIsChunk,
                                   SInt32 inCountOrLength, const void* inData) {
  FreeData();
  const SInt32 count = CountRead(inCountOrLength);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    mUniqueID = inUniqueID;
    SetName(inName);
    mIsChunk = inIsChunk;
    if (inIsChunk) {
      if (count > 0 && inData != nullptr) {
        const auto* bytes = static_cast<const UInt8*>(inData);
        mChunk.assign(bytes, bytes + count);
      } else {
        // Without data the chunk still gets its length, as zero bytes: a count of 16 and null data
        // give 16 zeros.
        mChunk.assign(static_cast<size_t>(count), 0);
      }
    } else {
      mParameters.assign(static_cast<size_t>(count), 0.0f);
      // inData must hold count floats in native byte order, since they are copied as raw memory.
      if (inData != nullptr && count > 0) std::memcpy(mParameters.data(), inData, size_t(count) * sizeof(float));
      mNumOfPrms = count;
    }
    return 0;
  });
  if (result != 0) {
    FreeData();
    return kEffectFillFailed;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Accessors

float* CAudioEffectPrg::GetPrmsBuffer() { return mParameters.empty() ? nullptr : mParameters.data(); }
SInt32 CAudioEffectPrg::GetNumOfPrms() const { return mNumOfPrms; }
UInt32 CAudioEffectPrg::GetEffUniqueID() const { return mUniqueID; }

void CAudioEffectPrg::GetProgramName(StringPtr outName) const {
  if (outName != nullptr) CStrUtilities::Pstrcpy(mName, outName, static_cast<SInt16>(kNameBytes));
}

float CAudioEffectPrg::GetParameter(SInt32 inIndex) const {
  // Tests the vector's size as well as the count, so a count without values behind it yields 0.0
  // too.
  if (inIndex < 0 || inIndex >= mNumOfPrms || static_cast<size_t>(inIndex) >= mParameters.size()) return 0.0f;
  return mParameters[static_cast<size_t>(inIndex)];
}

Boolean CAudioEffectPrg::IsUsingChunk() const { return mIsChunk; }
const void* CAudioEffectPrg::GetChunk() const { return mChunk.empty() ? nullptr : mChunk.data(); }
SInt32 CAudioEffectPrg::GetChunkLength() const { return static_cast<SInt32>(mChunk.size()); }

// The extra 4 bytes are the chunk's size field. 3 parameters give 56 + 12 = 68; a chunk of 10
// bytes gives 56 + 4 + 10 = 70.
UInt64 CAudioEffectPrg::GetRecordSize() const {
  return mIsChunk ? kRecordHeaderSize + 4 + UInt64(mChunk.size()) : kRecordHeaderSize + 4 * UInt64(mNumOfPrms);
}

// ---------------------------------------------------------------------------------------------------
// Helpers shared with the bank

void CAudioEffectPrg::NameToRecordField(ConstStr255Param inName, UInt8 outField[kRecordNameField]) {
  // Clearing the whole field first supplies the closing zero byte and the padding, as at most 27
  // bytes are copied over it.
  std::memset(outField, 0, kRecordNameField);
  if (inName == nullptr) return;
  Str255 cut;
  CStrUtilities::Pstrcpy(inName, cut, static_cast<SInt16>(kRecordNameField - 1));
  // a zero byte inside the name ends it, as a reader of the record sees it
  const UInt8* end = static_cast<const UInt8*>(std::memchr(cut + 1, 0, cut[0]));
  // A 5-byte name with a zero as its third byte is stored as 2 bytes. An empty name finds no zero
  // and copies nothing.
  const size_t length = end != nullptr ? size_t(end - (cut + 1)) : cut[0];
  std::memcpy(outField, cut + 1, length);
}

void CAudioEffectPrg::NameFromFileBytes(const UInt8* inBytes, UInt32 inLength, UInt32 inMaxBytes,
                                        StringPtr outName) {
  outName[0] = 0;
  if (inBytes == nullptr || inLength == 0) return;
  // Padding ends the name: a 28-byte field with 4 letters and 24 zeros is decoded as 4 bytes. A
  // field without a zero is used in full.
  const UInt8* end = static_cast<const UInt8*>(std::memchr(inBytes, 0, inLength));
  if (end != nullptr) inLength = static_cast<UInt32>(end - inBytes);
  if (inLength == 0) return;
  // the program's text: UTF-8 when valid, else Mac OS Roman
  CFStringRef text = CFStringCreateWithBytes(nullptr, inBytes, inLength, kCFStringEncodingMacRoman, false);
  if (text == nullptr) return;
  CFIndex used = 0;
  // The conversion stores whole characters and reports the bytes used. With a limit of 32 and 31
  // bytes filled, a following two-byte character is left out and the length becomes 31.
  CFStringGetBytes(text, CFRangeMake(0, CFStringGetLength(text)), kCFStringEncodingUTF8, 0, false, outName + 1,
                   std::min<UInt32>(inMaxBytes, 255), &used);
  CFRelease(text);
  outName[0] = static_cast<UInt8>(used);
}

// 2.9 becomes 2 and -1.5 becomes -1. The limits are tested before the cast because converting a
// float outside the integer's range is undefined. 2147483647 as a float rounds up to 2147483648,
// so >= catches the first value that does not fit.
SInt32 CAudioEffectPrg::VersionToRecord(float inVersion) {
  if (std::isnan(inVersion)) return 0;
  if (inVersion >= 2147483647.0f) return std::numeric_limits<SInt32>::max();
  if (inVersion <= -2147483648.0f) return std::numeric_limits<SInt32>::min();
  return static_cast<SInt32>(inVersion);
}

// A marker past the end gives 0; the plain difference would turn into a huge unsigned number.
UInt64 CAudioEffectPrg::BytesLeft(const CXStream& inStream) {
  const SInt64 left = inStream.GetLength() - inStream.GetMarker();
  return left > 0 ? static_cast<UInt64>(left) : 0;
}

// Stops by throwing at the first infinite or NaN value; the values before it are already stored,
// so callers set their count after this returns.
void CAudioEffectPrg::ReadValues(CXStream& inStream, float* outValues, SInt32 inCount) {
  for (SInt32 i = 0; i < inCount; ++i) {
    float value = 0.0f;
    inStream >> value;
    if (!std::isfinite(value)) Throw_(kResultBadValue);
    outValues[i] = value;
  }
}

// The bytes are copied out of the effect's buffer, and the pointer is not freed here. A length of
// 0 or less gives an empty chunk whatever the pointer is; a positive length with a null pointer
// throws.
void CAudioEffectPrg::CopyEffectChunk(CAudioEffect& inEffect, Boolean inIsPreset, std::vector<UInt8>& outChunk) {
  void* data = nullptr;
  SInt32 length = 0;
  ThrowIfOSErr_(inEffect.GetChunk(&data, inIsPreset, &length));
  outChunk.clear();
  if (length <= 0) return;
  ThrowIfNil_(data);
  const auto* bytes = static_cast<const UInt8*>(data);
  outChunk.assign(bytes, bytes + length);
}

// On success the marker stands at offset 24, on the count, which the caller reads next. A wrong
// magic leaves the outputs untouched, while a wrong form is noticed after outID has been
// overwritten.
SInt16 CAudioEffectPrg::ReadRecordOpening(CXStream& inStream, UInt32 inForm, UInt32 inChunkForm, UInt32& outID,
                                          Boolean& outIsChunk, float& outVersion) {
  UInt32 magic = 0, byteSize = 0, form = 0;
  SInt32 formatVersion = 0, version = 0;
  inStream >> magic;
  if (magic != kEffectFileChunkMagic) return kResultBadEffectFile;
  inStream >> byteSize >> form >> formatVersion >> outID >> version;
  if (form != inForm && form != inChunkForm) return kResultBadEffectFile;
  outIsChunk = form == inChunkForm;
  outVersion = static_cast<float>(version);
  return 0;
}

bool CAudioEffectPrg::IsVSTRecord(CXStream& inStream) {
  const SInt64 start = inStream.GetMarker();
  UInt32 magic = 0;
  inStream >> magic;
  // The older layout starts with its version in these same four bytes, so they must be readable
  // again.
  inStream.SetMarker(start, streamFrom_Start);
  return magic == kEffectFileChunkMagic;
}

SInt16 CAudioEffectPrg::ReadChunk(CXStream& inStream, std::vector<UInt8>& outChunk) {
  outChunk = std::vector<UInt8>();
  SInt32 size = 0;
  inStream >> size;
  size = CountRead(size);
  // Comparing in 64 bits against the bytes left happens before the resize, so a damaged size
  // cannot cause a large allocation. A size equal to either limit passes.
  if (size > kMaxChunkLength || UInt64(size) > BytesLeft(inStream)) return kResultBadEffectFile;
  outChunk.resize(static_cast<size_t>(size));
  if (size > 0) inStream.ReadBlock(outChunk.data(), size);
  return 0;
}

void CAudioEffectPrg::WriteChunk(CXStream& inStream, const std::vector<UInt8>& inChunk) {
  inStream << static_cast<SInt32>(inChunk.size());
  inStream.WriteBlock(inChunk.data(), static_cast<SInt32>(inChunk.size()));
}

// ---------------------------------------------------------------------------------------------------
// Saving

SInt16 CAudioEffectPrg::Save(CXStream* inStream) {
  // The checks come before the first write, so a program that cannot be saved leaves no partial
  // record in the stream.
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    if (mIsChunk) {
      if (mChunk.empty()) return kEffectNoChunkToSave;
    } else {
      ThrowIfNot_(mNumOfPrms > 0 && !mParameters.empty(), err_NilPointer);
    }
    const UInt64 size = GetRecordSize();
    // Keeps the whole record's length within a signed 32-bit number. The size field then holds
    // that length less its first 8 bytes: 60 for a 68-byte record.
    ThrowIfNot_(size <= 0x7FFFFFFFu, kResultBadValue);
    UInt8 name[kRecordNameField];
    NameToRecordField(mName, name);
    *inStream << kEffectFileChunkMagic << static_cast<UInt32>(size - 8)
              << (mIsChunk ? kEffectProgramChunkMagic : kEffectProgramMagic) << static_cast<SInt32>(1) << mUniqueID
              << VersionToRecord(mVersion) << static_cast<SInt32>(mIsChunk ? 0 : mNumOfPrms);
    inStream->WriteBlock(name, kRecordNameField);
    if (mIsChunk) {
      WriteChunk(*inStream, mChunk);
    } else {
      for (SInt32 p = 0; p < mNumOfPrms; ++p) *inStream << mParameters[static_cast<size_t>(p)];
    }
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Loading

SInt16 CAudioEffectPrg::Load(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    return IsVSTRecord(*inStream) ? LoadVST(inStream) : LoadOldLayout(*inStream);
  });
}

SInt16 CAudioEffectPrg::LoadOldLayout(CXStream& inStream) {
  float version = 0.0f;
  inStream >> version;
  if (version != mVersion) return kEffectOldLayoutVersion;
  UInt8 name[kOldNameField];
  inStream >> mUniqueID;
  inStream.ReadBlock(name, kOldNameField);
  SetName(nullptr);
  // The length byte is held to 32, so a damaged one such as 200 cannot lead past the 33-byte
  // field.
  NameFromFileBytes(name + 1, std::min<UInt32>(name[0], kOldNameField - 1), kNameBytes, mName);
  unsigned char chunk = 0;
  SInt32 count = 0;
  inStream >> chunk >> count;
  mIsChunk = chunk != 0;
  count = CountRead(count);
  FreeData();
  // Computed in 64 bits: 65536 parameters need 262144 bytes, and a huge damaged count cannot wrap
  // round to a small number.
  const UInt64 bytes = mIsChunk ? UInt64(count) : 4 * UInt64(count);
  if (count > (mIsChunk ? kMaxChunkLength : kMaxParameters) || bytes > BytesLeft(inStream)) return eofErr;
  if (mIsChunk) {
    mChunk.resize(static_cast<size_t>(count));
    if (count > 0) inStream.ReadBlock(mChunk.data(), count);
  } else {
    mParameters.resize(static_cast<size_t>(count));
    ReadValues(inStream, mParameters.data(), count);
    // Set after the values are read, so a refused value leaves the count at the 0 from FreeData.
    mNumOfPrms = count;
  }
  return 0;
}

SInt16 CAudioEffectPrg::LoadVST(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt16 opening =
        ReadRecordOpening(*inStream, kEffectProgramMagic, kEffectProgramChunkMagic, mUniqueID, mIsChunk, mVersion);
    // The old values or chunk are still held at this point; they are dropped once the magic and
    // form have been accepted.
    if (opening != 0) return opening;
    FreeData();
    SInt32 count = 0;
    *inStream >> count;
    count = CountRead(count);
    // Name and values are checked together: 3 parameters need 28 + 12 = 40 bytes after the count.
    // A chunk record's count is read to move the marker on but not used, as its size follows the
    // name.
    if (!mIsChunk && (count > kMaxParameters || kRecordNameField + 4 * UInt64(count) > BytesLeft(*inStream)))
      return kResultBadEffectFile;
    UInt8 name[kRecordNameField];
    inStream->ReadBlock(name, kRecordNameField);
    NameFromFileBytes(name, kRecordNameField, kNameBytes, mName);
    if (!mIsChunk) {
      mParameters.resize(static_cast<size_t>(count));
      ReadValues(*inStream, mParameters.data(), count);
      mNumOfPrms = count;
      return 0;
    }
    // The marker is now at offset 56, where the chunk's size stands.
    return ReadChunk(*inStream, mChunk);
  });
}
