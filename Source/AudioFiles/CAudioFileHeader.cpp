#include "AudioFiles/CAudioFileHeader.h"

#include "AudioFiles/CPhysicalFile.h"
#include "Core/CAudioFilePrms.h"

CAudioFileHeader::CAudioFileHeader() = default;

CAudioFileHeader::~CAudioFileHeader() {
  HoldPhysicalFile(nullptr);
  HoldAudioFilePrms(nullptr);
}

void CAudioFileHeader::HoldAudioFilePrms(CAudioFilePrms* inPrms) {
  if (inPrms == mPrms) return;
  if (inPrms != nullptr) inPrms->AddRef(this);
  CAudioFilePrms* old = mPrms;
  mPrms = inPrms;
  if (old != nullptr) old->Release(this);
}

void CAudioFileHeader::HoldPhysicalFile(CPhysicalFile* inFile) {
  if (inFile == mFile) return;
  if (inFile != nullptr) inFile->AddRef(this);
  CPhysicalFile* old = mFile;
  mFile = inFile;
  if (old != nullptr) old->Release(this);
}

SInt16 CAudioFileHeader::Initialize(CAudioFilePrms* inPrms, CPhysicalFile* inFile) {
  HoldAudioFilePrms(inPrms);
  HoldPhysicalFile(inFile);
  return InitializeAudioFilePrms(nullptr);
}

SInt16 CAudioFileHeader::SaveAppChunk(CAppSpecificChunk*) { return kAudioFileNotSupported; }
CAppSpecificChunk* CAudioFileHeader::LoadAppChunk() { return nullptr; }
SInt16 CAudioFileHeader::SaveAdaptecCDInfo(CAppSpecificChunk*) { return kAudioFileNotSupported; }
SInt16 CAudioFileHeader::LoadAdaptecCDInfo(CAppSpecificChunk*) { return kAudioFileNotSupported; }
UInt32 CAudioFileHeader::GetSoundStartMarker() { return mSoundStartMarker; }
UInt32 CAudioFileHeader::GetMyAudioFileHeaderDefLength() { return 0; }
Boolean CAudioFileHeader::IsOrgAudioFileHeaderCompatible() { return false; }
Boolean CAudioFileHeader::IsOrgAppSpecificChunkCompatible() { return false; }
Boolean CAudioFileHeader::IsSaveSupported() { return true; }
