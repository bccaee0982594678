#include "AudioFiles/CPhysicalFile.h"

#include <new>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileAIFFHeader.h"
#include "AudioFiles/CAudioFileRawHeader.h"
#include "AudioFiles/CAudioFileSDIIHeader.h"
#include "AudioFiles/CAudioFileWAVEHeader.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"

using tph::audiofiles::kNilResult;

CPhysicalFile::CPhysicalFile() = default;

CPhysicalFile::~CPhysicalFile() {
  SetAudioFileHeader(nullptr);
  SetOrgFile(nullptr);
}

void CPhysicalFile::SetOrgFile(CFile* inFile) {
  if (inFile == mOrgFile) return;
  if (inFile != nullptr) inFile->AddRef(this);
  CFile* old = mOrgFile;
  mOrgFile = inFile;
  if (old != nullptr) old->Release(this);
}

void CPhysicalFile::SetAudioFileHeader(CAudioFileHeader* inHeader) {
  if (inHeader == mHeader) return;
  // Deleted while still named as the header, so that its release of this file is not counted.
  delete mHeader;
  mHeader = inHeader;
}

CAudioFileHeader* CPhysicalFile::NewAudioFileHeader(OSType inFileType) {
  switch (inFileType) {
    case 'Sd2f':
      return new (std::nothrow) CAudioFileSDIIHeader;
    case 'WAVE':
      return new (std::nothrow) CAudioFileWAVEHeader;
    case 'AIFF':
      return new (std::nothrow) CAudioFileAIFFHeader;
    default:
      return new (std::nothrow) CAudioFileRawHeader;
  }
}

Boolean CPhysicalFile::ValidateAddRefCaller(void* inCaller) {
  return inCaller == nullptr || inCaller != static_cast<void*>(mHeader);
}

Boolean CPhysicalFile::ValidateReleaseCaller(void* inCaller) {
  return inCaller == nullptr || inCaller != static_cast<void*>(mHeader);
}

CFile* CPhysicalFile::GetOrgFile() { return mOrgFile; }

SInt16 CPhysicalFile::GetOrgFileDataForkRefNum() { return mOrgFile != nullptr ? mOrgFile->GetDataForkRefNum() : -1; }

SInt16 CPhysicalFile::SetOrgFileMarker(SInt64 inOffset, EStreamFrom inFrom) {
  if (mOrgFile == nullptr) return kNilResult;
  return mOrgFile->SetMarker(inOffset, inFrom);
}

SInt64 CPhysicalFile::GetOrgFileMarker() { return mOrgFile != nullptr ? mOrgFile->GetMarker() : 0; }

SInt16 CPhysicalFile::OpenOrgFileResourceFork(SInt16 inPermission) {
  if (mOrgFile == nullptr) return kResultMissingObject;
  return mOrgFile->OpenResourceFork(inPermission);
}

SInt16 CPhysicalFile::CloseOrgFileResourceFork() {
  if (mOrgFile == nullptr) return kResultMissingObject;
  return mOrgFile->CloseResourceFork();
}

SInt16 CPhysicalFile::GetOrgFileResourceForkRefNum() {
  return mOrgFile != nullptr ? mOrgFile->GetResourceForkRefNum() : -1;
}

SInt64 CPhysicalFile::GetLength() { return mOrgFile != nullptr ? mOrgFile->GetLength() : 0; }

UInt32 CPhysicalFile::GetOrgFileSoundStartMarker() { return mHeader != nullptr ? mHeader->GetSoundStartMarker() : 0; }

SInt16 CPhysicalFile::ReadOrigSync(void* outData, UInt32 inCount, UInt32* outActual, SInt64 inPosition) {
  if (inPosition >= 0) {
    SInt16 err = SetOrgFileMarker(inPosition, streamFrom_Start);
    if (err != noErr) {
      if (outActual != nullptr) *outActual = 0;
      return err;
    }
  }
  return IOSyncFunc(outData, inCount, outActual, kIOReadSync);
}

SInt16 CPhysicalFile::WriteOrigSync(const void* inData, UInt32 inCount, UInt32* outActual, SInt64 inPosition) {
  if (inPosition >= 0) {
    SInt16 err = SetOrgFileMarker(inPosition, streamFrom_Start);
    if (err != noErr) {
      if (outActual != nullptr) *outActual = 0;
      return err;
    }
  }
  return IOSyncFunc(const_cast<void*>(inData), inCount, outActual, kIOWriteSync);
}

SInt16 CPhysicalFile::LoadAudioFileHeader() {
  if (mHeader == nullptr) return kNilResult;
  SInt16 err = mHeader->Load();
  if (err == noErr) mPrmsDirty = 0;
  return err;
}

SInt16 CPhysicalFile::SaveAudioFileHeader() {
  if (mHeader == nullptr) return kNilResult;
  SInt16 err = mHeader->Save();
  if (err == noErr) mPrmsDirty = 0;
  return err;
}

SInt16 CPhysicalFile::SaveAppChunk(CAppSpecificChunk* inChunk) {
  return mHeader != nullptr ? mHeader->SaveAppChunk(inChunk) : kNilResult;
}

CAppSpecificChunk* CPhysicalFile::LoadAppChunk() { return mHeader != nullptr ? mHeader->LoadAppChunk() : nullptr; }

SInt16 CPhysicalFile::SaveAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  return mHeader != nullptr ? mHeader->SaveAdaptecCDInfo(inChunk) : SInt16(noErr);
}

SInt16 CPhysicalFile::LoadAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  return mHeader != nullptr ? mHeader->LoadAdaptecCDInfo(inChunk) : SInt16(noErr);
}
