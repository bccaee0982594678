// A block of sample bytes together with the description of its next transfer to or from a data fork:
// where (a marker counted from the first byte of the sample data, not from the start of the file), how
// many bytes, and, once the transfer has ended, its result and the bytes that really moved. The streamed
// handle keeps its read-ahead pair, its block cache, its loop buffer and its write buffers as file
// buffers; the physical files and the section list carry out their transfers.
//
// States: idle (result 0); in flight (the request record's block result 1, or the buffer's own result
// 1 from the moment an asynchronous transfer is queued until its completion routine stores the outcome);
// finished (0 with the whole count, -39 with the bytes up to the end of the file, or an error). Nothing
// changes the block, the count or the marker of a buffer in flight: Prepare answers "asrt", Reset and
// ResetioResult 1, Initialize and SetBufferLength the block's result. A locked buffer (a transfer over
// several sections holds the lock) refuses Reset, Prepare and SetBufferLength with 3290.
//
// Threads: the completion routine stores the count, then the result (release); the owner reads the
// result (acquire), then the count, so it never sees a final result with a stale count. Prepare,
// ResetioResult and the getters allocate nothing, take no lock and throw nothing (render thread); only
// the constructor, Initialize and SetBufferLength allocate.
#pragma once

#include <atomic>

#include "AudioFiles/CFileAccessImpPrms.h"
#include "Core/Objects/CLockable.h"
#include "System/MacTypes.h"

class CFileBuffer : public CLockable {
public:
  // An empty request record that names this buffer, then Initialize(length, clear); a failure is thrown
  // as the class library's exception with its code.
  CFileBuffer(UInt32 inLength, SInt32 inID);
  // Frees the block. The owner waits for the buffer's transfers to end first.
  ~CFileBuffer() override;
  CFileBuffer(const CFileBuffer&) = delete;
  CFileBuffer& operator=(const CFileBuffer&) = delete;

  // Zeroes the block when asked and makes the buffer idle at marker 0 with the whole length requested.
  virtual SInt16 Reset(UInt8 inClear);
  // The next transfer: marker, and count bytes (the whole length for a negative count, at most the
  // length). -10245 without a block.
  virtual SInt16 Prepare(UInt32 inMarker, SInt32 inCount);
  // A new zero-filled block; a larger pending request is lowered to it; the marker and the virgin flag
  // stay. "nilP" when it cannot be allocated.
  virtual SInt16 SetBufferLength(UInt32 inLength);
  virtual UInt32 GetBufferLength() const;
  virtual char* GetDataBuffer() const;
  virtual UInt32 GetioMarker() const;
  virtual CFileAccessImpPrms* GetFileAccessImpPrms();
  virtual UInt32 GetioReqCount() const;
  // Acknowledges a finished transfer (results 0); 1 and nothing changed while one is in flight.
  virtual SInt16 ResetioResult();
  virtual SInt16 GetioResult() const;
  virtual SInt32 GetioActCount() const;
  virtual void SetioResult(SInt16 inResult);
  virtual void SetioActCount(SInt32 inCount);
  virtual SInt16 SetVirgin(UInt8 inVirgin);
  virtual Boolean IsVirgin() const;
  virtual void SetID(SInt32 inID);
  virtual SInt32 GetID() const;
  // A new block of length bytes (none for 0), zero-filled when asked; the buffer idle at marker 0. The
  // block's result when it is not 0 (a transfer queued, running or not acknowledged); "nilP" when the
  // block cannot be allocated (the buffer then has none).
  virtual SInt16 Initialize(UInt32 inLength, UInt8 inClear);

  // A transfer is queued or running (the block's result, or the buffer's own, is 1).
  Boolean IsInFlight() const;

private:
  void FreeBlock();
  // Frees the block and makes one of the length (none for 0); false when it cannot be allocated.
  bool NewBlock(UInt32 inLength, UInt8 inClear);
  // The invariant after every change of the block, the count or the marker: the record describes the
  // buffer's request again, with no file, no offset and no completion routine.
  SInt16 Describe();

  CFileAccessImpPrms mAccessPrms;
  char* mData = nullptr;
  UInt32 mBufferLength = 0;
  UInt32 mIOReqCount = 0;
  std::atomic<SInt32> mIOActCount{0};
  std::atomic<SInt16> mIOResult{0};
  UInt32 mIOMarker = 0;
  std::atomic<UInt8> mVirgin{0};
  SInt32 mID = 0;
};
