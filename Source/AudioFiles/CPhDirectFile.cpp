#include "AudioFiles/CPhDirectFile.h"

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CFileAccessImpPrms.h"
#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CMacOSFileAccessImp.h"
#include "ClassLib/LException.h"

using tph::audiofiles::kNilResult;
using tph::audiofiles::Result;

CPhDirectFile::CPhDirectFile() = default;

CPhDirectFile::~CPhDirectFile() = default;

SInt16 CPhDirectFile::IOFunc(CFileBuffer* ioBuffer, UInt16 inOperation) {
  if (ioBuffer == nullptr) return kNilResult;
  if (inOperation > kIOWriteSync) return noErr;
  if (mFileAccess == nullptr) return kNilResult;
  // A buffer still in flight is not described again: its block may be in the Files layer's queue.
  if (ioBuffer->IsInFlight()) return Result(err_AssertFailed);
  const bool async = inOperation == kIOReadASync || inOperation == kIOWriteASync;
  const bool write = inOperation == kIOWriteASync || inOperation == kIOWriteSync;
  CFileAccessImpPrms* prms = ioBuffer->GetFileAccessImpPrms();
  IOCompletionUPP completion = async ? (write ? mWriteCompletion : mReadCompletion) : nullptr;
  SInt16 err = prms->FillSingleFileAccessPrms(ioBuffer, GetOrgFileDataForkRefNum(), GetOrgFileSoundStartMarker(),
                                              completion);
  if (err != noErr) return err;
  if (async) {
    ioBuffer->SetioActCount(0);
    ioBuffer->SetioResult(1);
    err = write ? mFileAccess->WriteASync(prms) : mFileAccess->ReadASync(prms);
    // A refused request never reaches the completion routine: the buffer takes the refusal at once.
    if (err != noErr) ioBuffer->SetioResult(err);
    return err;
  }
  err = write ? mFileAccess->WriteSync(prms) : mFileAccess->ReadSync(prms);
  ioBuffer->SetioActCount(prms->GetPBioActCount());
  ioBuffer->SetioResult(prms->GetPBioResult());
  return err;
}

SInt16 CPhDirectFile::IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) {
  if (outActual == nullptr) return kNilResult;
  *outActual = 0;
  if (inOperation != kIOReadSync && inOperation != kIOWriteSync) return kOpCodeNotSupportedErr;
  if (mFileAccess == nullptr) return kNilResult;
  const SInt64 position = GetOrgFileMarker();
  if (position < 0 || position > SInt64(0xFFFFFFFFu)) return posErr;
  CFileAccessImpPrms prms;
  prms.FillSingleFileAccessPrms(static_cast<char*>(ioData), inCount, UInt32(position), GetOrgFileDataForkRefNum());
  const SInt16 err = inOperation == kIOReadSync ? mFileAccess->ReadSync(&prms) : mFileAccess->WriteSync(&prms);
  *outActual = UInt32(prms.GetPBioActCount());
  return err;
}
