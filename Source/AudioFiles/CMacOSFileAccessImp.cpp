/*
 * Hands the parameter block inside a request record to the Files layer, to be queued or to be
 * carried out before the call returns. Nothing is remembered here, so the caller keeps the record
 * and its data alive until an asynchronous transfer has ended.
 */
#include "AudioFiles/CMacOSFileAccessImp.h"

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CFileAccessImpPrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Files.h"

using tph::audiofiles::kNilResult;

SInt16 CMacOSFileAccessImp::ReadASync(CFileAccessImpPrms* ioPrms) {
  if (ioPrms == nullptr) return kResultMissingObject;
  return PBReadAsync(ioPrms->GetParamBlockRec());
}

SInt16 CMacOSFileAccessImp::WriteASync(CFileAccessImpPrms* ioPrms) {
  if (ioPrms == nullptr) return kResultMissingObject;
  return PBWriteAsync(ioPrms->GetParamBlockRec());
}

SInt16 CMacOSFileAccessImp::ReadSync(CFileAccessImpPrms* ioPrms) {
  if (ioPrms == nullptr) return kNilResult;
  return PBReadSync(ioPrms->GetParamBlockRec());
}

SInt16 CMacOSFileAccessImp::WriteSync(CFileAccessImpPrms* ioPrms) {
  if (ioPrms == nullptr) return kNilResult;
  return PBWriteSync(ioPrms->GetParamBlockRec());
}
