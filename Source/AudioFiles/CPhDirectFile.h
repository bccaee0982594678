// The physical file whose transfers go straight to the disk file: buffer reads and writes at the
// buffer's marker from the first sample, and the headers' synchronous reads and writes at the original
// file's marker. It has no edit operations (they answer 2394); the factory uses it for every file that is
// not edited through a section list, and every edit file is one. Its undo block is empty.
#pragma once

#include "AudioFiles/CPhysicalFile.h"

class CPhDirectFile : public CPhysicalFile {
public:
  CPhDirectFile();
  ~CPhDirectFile() override;

  // Operation 0 and 2 queue the transfer with the completion routine (the buffer reads as in flight,
  // result 1 and count 0, until the routine stores the outcome); 1 and 3 transfer at once and copy the
  // count, then the result, into the buffer. The result is the Files layer's. "nilP" for a null buffer or
  // before Prepare; "asrt" for a buffer whose transfer is still in flight; other codes do nothing (0).
  SInt16 IOFunc(CFileBuffer* ioBuffer, UInt16 inOperation) override;
  // "nilP" for a null count pointer; the count is set to 0 first. Operation 1 or 3 at the original file's
  // marker; other codes -2890.
  SInt16 IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) override;
};
