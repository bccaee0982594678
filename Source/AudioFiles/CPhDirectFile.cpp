/*
 * Forwards each transfer unchanged to the inherited disk file routines, buffers through
 * TransferOrigFile and raw memory through TransferOrigFileSync, with only a null buffer turned
 * away here.
 */
#include "AudioFiles/CPhDirectFile.h"

#include "AudioFiles/AudioFileBytes.h"

using tph::audiofiles::kNilResult;

CPhDirectFile::CPhDirectFile() = default;

CPhDirectFile::~CPhDirectFile() = default;

SInt16 CPhDirectFile::IOFunc(CFileBuffer* ioBuffer, UInt16 inOperation) {
  if (ioBuffer == nullptr) return kNilResult;
  return TransferOrigFile(ioBuffer, inOperation);
}

SInt16 CPhDirectFile::IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) {
  return TransferOrigFileSync(ioData, inCount, outActual, inOperation);
}
