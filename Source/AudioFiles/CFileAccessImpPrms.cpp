/*
 * Fills the parameter block and the words behind it for a transfer, without starting one. Clear
 * writes the block and SetWords the words; a first or single fill calls both, while a follow-up
 * section calls Clear alone so that the progress of the whole transfer survives. A record must not
 * be refilled while its transfer is still queued or running, as both work on the same block.
 */
#include "AudioFiles/CFileAccessImpPrms.h"

#include <cstring>

#include "AudioFiles/CFileBuffer.h"
#include "Core/Errors/ResultCodes.h"

namespace {
constexpr UInt64 kLargestOffset = 0xFFFFFFFFu;  // the block's offset is an unsigned 32-bit position
}  // namespace

CFileAccessImpPrms::CFileAccessImpPrms() : mRecord{} {
  Clear(nullptr, -1, nullptr, 0, 0);
  SetWords(nullptr, nullptr, 0, 0);
}

CFileAccessImpPrms::~CFileAccessImpPrms() = default;

void CFileAccessImpPrms::Clear(IOCompletionUPP inCompletion, SInt16 inRefNum, char* inData, UInt32 inCount,
                               UInt32 inPosition) {
  IOParam& io = mRecord.block.ioParam;
  io.qLink = nullptr;
  io.ioCompletion = inCompletion;
  io.ioResult.store(noErr, std::memory_order_relaxed);
  io.ioRefNum = inRefNum;
  io.ioBuffer = inData;
  io.ioReqCount = SInt32(inCount);
  io.ioActCount = 0;
  io.ioPosMode = fsFromStart;
  // Position 3000000000 is stored as -1294967296 and has to be cast back to UInt32 when read.
  io.ioPosOffset = SInt32(inPosition);  // the unsigned bit pattern
}

void CFileAccessImpPrms::SetWords(CMultiAudioFileManager* inManager, CFileBuffer* inBuffer, UInt32 inSectionIndex,
                                  UInt32 inTotalBytes) {
  mRecord.multiFileManager = inManager;
  mRecord.fileBuffer = inBuffer;
  mRecord.sectionIndex = inSectionIndex;
  mRecord.totalBytes = inTotalBytes;
  mRecord.bytesDone = 0;
  // Every first or single fill zeroes the change count, so it has to be stored after the fill.
  mRecord.listChanges = 0;
}

void CFileAccessImpPrms::ResetPBioResult() { mRecord.block.ioParam.ioResult.store(noErr, std::memory_order_release); }

SInt16 CFileAccessImpPrms::GetPBioResult() const {
  // The acquire load pairs with a release store of the result: a thread that sees the new value
  // also sees what was written before it.
  return mRecord.block.ioParam.ioResult.load(std::memory_order_acquire);
}

SInt32 CFileAccessImpPrms::GetPBioActCount() const { return mRecord.block.ioParam.ioActCount; }

SInt32 CFileAccessImpPrms::GetPBioReqCount() const { return mRecord.block.ioParam.ioReqCount; }

void CFileAccessImpPrms::SetFileBuffer(CFileBuffer* inBuffer) { mRecord.fileBuffer = inBuffer; }

void CFileAccessImpPrms::SetMultiFileManager(CMultiAudioFileManager* inManager) {
  mRecord.multiFileManager = inManager;
}

SInt16 CFileAccessImpPrms::FillSingleFileAccessPrms(CFileBuffer* inBuffer, SInt16 inRefNum, UInt32 inOffset,
                                                    IOCompletionUPP inCompletion) {
  if (inBuffer == nullptr) return kResultMissingObject;
  // Added in 64 bits so that the sum cannot wrap: marker 0xFFFFFF00 plus offset 0x200 gives
  // 0x100000100 and is refused, where 32 bits would give position 0x100. Both error returns come
  // before Clear and leave the record as it was.
  const UInt64 position = UInt64(inBuffer->GetioMarker()) + inOffset;
  if (position > kLargestOffset) return posErr;
  const UInt32 count = inBuffer->GetioReqCount();
  Clear(inCompletion, inRefNum, inBuffer->GetDataBuffer(), count, UInt32(position));
  SetWords(nullptr, inBuffer, 0, count);
  return noErr;
}

SInt16 CFileAccessImpPrms::FillSingleFileAccessPrms(char* inData, UInt32 inCount, UInt32 inPosition, SInt16 inRefNum) {
  Clear(nullptr, inRefNum, inData, inCount, inPosition);
  SetWords(nullptr, nullptr, 0, inCount);
  return noErr;
}

SInt16 CFileAccessImpPrms::FillFirstMultiFileAccessPrms(char* inData, UInt32 inCount, UInt32 inPosition,
                                                        SInt16 inRefNum, IOCompletionUPP inCompletion,
                                                        UInt32 inSectionIndex, UInt32 inTotalBytes,
                                                        CMultiAudioFileManager* inManager, CFileBuffer* inBuffer) {
  Clear(inCompletion, inRefNum, inData, inCount, inPosition);
  SetWords(inManager, inBuffer, inSectionIndex, inTotalBytes);
  return noErr;
}

SInt16 CFileAccessImpPrms::FillNextMultiFileAccessPrms(char* inData, UInt32 inCount, UInt32 inPosition,
                                                       SInt16 inRefNum) {
  // The completion routine is read as an argument before Clear overwrites the field with the same
  // value. Clear also sets the result and the actual count back to 0 for the new section.
  Clear(mRecord.block.ioParam.ioCompletion, inRefNum, inData, inCount, inPosition);
  return noErr;
}

ParmBlkPtr CFileAccessImpPrms::GetParamBlockRec() { return &mRecord.block; }

ParmBlkPtr CFileAccessImpPrms::GetMultiFileParamBlockRec() { return &mRecord.block; }
