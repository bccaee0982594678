// The request record of one transfer between a file buffer and a data fork: a parameter block of the
// Files layer followed directly by five words that the completion routines need. A completion routine
// is handed only the address of the block; it reaches the five words from there (RecordOf), so they
// stay behind the block in this order: the section list that splits the transfer over several files,
// the buffer the record belongs to, the section being transferred, the bytes the whole transfer moves and
// the bytes moved so far. A sixth word after them holds the section list's change count when the
// transfer began, so that a transfer the list changed under ends instead of reading on.
//
// Filling a record allocates nothing and takes no lock: the render thread fills and queues records.
#pragma once

#include <type_traits>

#include "Files/Files.h"
#include "System/MacTypes.h"

class CFileBuffer;
class CMultiAudioFileManager;

class CFileAccessImpPrms {
public:
  // The block and the five words behind it.
  struct Record {
    ParamBlockRec block;
    CMultiAudioFileManager* multiFileManager;
    CFileBuffer* fileBuffer;
    UInt32 sectionIndex;
    UInt32 totalBytes;
    UInt32 bytesDone;
    UInt32 listChanges;
  };

  // No completion routine, block result 0, reference number -1, no buffer address, counts 0, position
  // mode 1 (from the start of the fork), offset 0, the five words 0.
  CFileAccessImpPrms();
  virtual ~CFileAccessImpPrms();
  CFileAccessImpPrms(const CFileAccessImpPrms&) = delete;
  CFileAccessImpPrms& operator=(const CFileAccessImpPrms&) = delete;

  virtual void ResetPBioResult();
  // The block's result (1 while its transfer is queued or running), actual and requested counts.
  virtual SInt16 GetPBioResult() const;
  virtual SInt32 GetPBioActCount() const;
  virtual SInt32 GetPBioReqCount() const;
  virtual void SetFileBuffer(CFileBuffer* inBuffer);
  virtual void SetMultiFileManager(CMultiAudioFileManager* inManager);
  // A single-file transfer of the buffer's next request: its data, its requested count, at its marker +
  // offset in the fork. -10245 for a null buffer; -40 when the position passes the 4 GB that the block's
  // offset counts.
  virtual SInt16 FillSingleFileAccessPrms(CFileBuffer* inBuffer, SInt16 inRefNum, UInt32 inOffset,
                                          IOCompletionUPP inCompletion);
  // A synchronous transfer of raw memory at an absolute position (no buffer, no completion routine).
  virtual SInt16 FillSingleFileAccessPrms(char* inData, UInt32 inCount, UInt32 inPosition, SInt16 inRefNum);
  // The first section of a transfer over several files, with the five words set.
  virtual SInt16 FillFirstMultiFileAccessPrms(char* inData, UInt32 inCount, UInt32 inPosition, SInt16 inRefNum,
                                              IOCompletionUPP inCompletion, UInt32 inSectionIndex,
                                              UInt32 inTotalBytes, CMultiAudioFileManager* inManager,
                                              CFileBuffer* inBuffer);
  // The next section: the completion routine and the five words stay.
  virtual SInt16 FillNextMultiFileAccessPrms(char* inData, UInt32 inCount, UInt32 inPosition, SInt16 inRefNum);
  // Both: the address of the block.
  virtual ParmBlkPtr GetParamBlockRec();
  virtual ParmBlkPtr GetMultiFileParamBlockRec();

  Record& GetRecord() { return mRecord; }
  const Record& GetRecord() const { return mRecord; }
  // The record whose block a completion routine was handed.
  static Record* RecordOf(ParmBlkPtr inBlock) { return reinterpret_cast<Record*>(inBlock); }

private:
  void Clear(IOCompletionUPP inCompletion, SInt16 inRefNum, char* inData, UInt32 inCount, UInt32 inPosition);
  // The five words, bytes done 0.
  void SetWords(CMultiAudioFileManager* inManager, CFileBuffer* inBuffer, UInt32 inSectionIndex, UInt32 inTotalBytes);

  Record mRecord;
};

static_assert(std::is_standard_layout_v<CFileAccessImpPrms::Record>,
              "the five words are reached from the block's address");
