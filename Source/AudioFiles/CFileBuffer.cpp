/*
 * Owns one aligned block and keeps the request fields, the stored result and the access record in
 * step with it. The operations that change the request follow one path: refuse a busy buffer, set
 * the fields, then let Describe rewrite the record. Initialize and SetBufferLength replace the
 * block through NewBlock, while Prepare and Reset reuse it. A failed transfer has to be
 * acknowledged through ResetioResult or Reset before the block can be replaced.
 */
#include "AudioFiles/CFileBuffer.h"

#include <algorithm>
#include <cstring>

#include "AudioFiles/AudioFileBytes.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CUtilities.h"

using tph::audiofiles::kNilResult;
using tph::audiofiles::Result;

namespace {
constexpr SInt16 kInFlight = 1;
const SInt16 kAssertResult = Result(err_AssertFailed);
}  // namespace

// The destructor does not run when a constructor throws, so Initialize has to leave no block
// behind on failure; it frees the block itself when Describe fails.
CFileBuffer::CFileBuffer(UInt32 inLength, SInt32 inID) : mID(inID) {
  mAccessPrms.SetFileBuffer(this);
  const SInt16 err = Initialize(inLength, 1);
  if (err != noErr) throw LException(err);
}

CFileBuffer::~CFileBuffer() { FreeBlock(); }

void CFileBuffer::FreeBlock() {
  CUtilities::AlignedFree(mData);
  mData = nullptr;
}

bool CFileBuffer::NewBlock(UInt32 inLength, UInt8 inClear) {
  FreeBlock();
  mBufferLength = inLength;
  if (inLength == 0) return true;
  mData = static_cast<char*>(CUtilities::AlignedMalloc(inLength));
  if (mData == nullptr) return false;
  if (inClear) std::memset(mData, 0, inLength);
  return true;
}

SInt16 CFileBuffer::Describe() { return mAccessPrms.FillSingleFileAccessPrms(this, -1, 0, nullptr); }

Boolean CFileBuffer::IsInFlight() const {
  // Both are asked because a chained read passes through moments between two sections when the
  // block's result is final while the buffer's own is still 1.
  return mAccessPrms.GetPBioResult() == kInFlight || mIOResult.load(std::memory_order_acquire) == kInFlight;
}

SInt16 CFileBuffer::Initialize(UInt32 inLength, UInt8 inClear) {
  if (IsInFlight()) return kInFlight;
  if (const SInt16 pending = mAccessPrms.GetPBioResult(); pending != noErr) return pending;
  if (!NewBlock(inLength, inClear)) return kNilResult;
  mIOActCount.store(0, std::memory_order_relaxed);
  mIOResult.store(noErr, std::memory_order_release);
  mIOMarker = 0;
  mIOReqCount = mBufferLength;
  mVirgin.store(0, std::memory_order_relaxed);
  const SInt16 err = Describe();
  if (err != noErr) FreeBlock();
  return err;
}

SInt16 CFileBuffer::Prepare(UInt32 inMarker, SInt32 inCount) {
  // The lock is tested first: a read queued through the section list holds it, so the answer is
  // then 3290 and not "asrt".
  if (IsLocked()) return kResultLockedSkipped;
  if (IsInFlight()) return kAssertResult;
  if (mData == nullptr) return kResultMissingObject;
  // With a length of 4096, a count of 512 stays 512, while 10000 and -1 both become 4096.
  mIOReqCount = inCount >= 0 ? std::min(UInt32(inCount), mBufferLength) : mBufferLength;
  mIOActCount.store(0, std::memory_order_relaxed);
  mIOResult.store(noErr, std::memory_order_release);
  mVirgin.store(0, std::memory_order_relaxed);
  mIOMarker = inMarker;
  return Describe();
}

SInt16 CFileBuffer::SetBufferLength(UInt32 inLength) {
  if (IsLocked()) return kResultLockedSkipped;
  if (IsInFlight()) return kInFlight;
  if (const SInt16 pending = mAccessPrms.GetPBioResult(); pending != noErr) return pending;
  if (!NewBlock(inLength, 1)) return kNilResult;
  // A request of 4096 becomes 1024 for a new length of 1024, but stays 4096 for a length of 8192.
  mIOReqCount = std::min(mIOReqCount, mBufferLength);
  mIOActCount.store(0, std::memory_order_relaxed);
  mIOResult.store(noErr, std::memory_order_release);
  return Describe();
}

SInt16 CFileBuffer::Reset(UInt8 inClear) {
  if (IsLocked()) return kResultLockedSkipped;
  // Acknowledges as well as tests: a leftover error is cleared here, whereas SetBufferLength and
  // Initialize return it and keep the old block.
  if (ResetioResult() == kInFlight) return kInFlight;
  if (inClear && mData != nullptr) std::memset(mData, 0, mBufferLength);
  mIOActCount.store(0, std::memory_order_relaxed);
  mIOResult.store(noErr, std::memory_order_release);
  mIOMarker = 0;
  mIOReqCount = mBufferLength;
  mVirgin.store(0, std::memory_order_relaxed);
  return Describe();
}

SInt16 CFileBuffer::ResetioResult() {
  if (IsInFlight()) return kInFlight;
  mIOResult.store(noErr, std::memory_order_release);
  mAccessPrms.ResetPBioResult();
  return noErr;
}

UInt32 CFileBuffer::GetBufferLength() const { return mBufferLength; }
char* CFileBuffer::GetDataBuffer() const { return mData; }
UInt32 CFileBuffer::GetioMarker() const { return mIOMarker; }
CFileAccessImpPrms* CFileBuffer::GetFileAccessImpPrms() { return &mAccessPrms; }
UInt32 CFileBuffer::GetioReqCount() const { return mIOReqCount; }
SInt16 CFileBuffer::GetioResult() const { return mIOResult.load(std::memory_order_acquire); }
SInt32 CFileBuffer::GetioActCount() const { return mIOActCount.load(std::memory_order_relaxed); }
void CFileBuffer::SetioResult(SInt16 inResult) { mIOResult.store(inResult, std::memory_order_release); }
void CFileBuffer::SetioActCount(SInt32 inCount) { mIOActCount.store(inCount, std::memory_order_relaxed); }

SInt16 CFileBuffer::SetVirgin(UInt8 inVirgin) {
  mVirgin.store(inVirgin != 0 ? 1 : 0, std::memory_order_relaxed);
  return noErr;
}

Boolean CFileBuffer::IsVirgin() const { return mVirgin.load(std::memory_order_relaxed) != 0; }
void CFileBuffer::SetID(SInt32 inID) { mID = inID; }
SInt32 CFileBuffer::GetID() const { return mID; }
