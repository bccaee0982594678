#include "AudioFiles/CAudioFileHeader.h"

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CPhysicalFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"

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

SInt16 CAudioFileHeader::SaveAppChunk(CAppSpecificChunk*) { return kResultNotImplemented; }
CAppSpecificChunk* CAudioFileHeader::LoadAppChunk() { return nullptr; }
SInt16 CAudioFileHeader::SaveAdaptecCDInfo(CAppSpecificChunk*) { return kResultNotImplemented; }
SInt16 CAudioFileHeader::LoadAdaptecCDInfo(CAppSpecificChunk*) { return kResultNotImplemented; }
UInt32 CAudioFileHeader::GetSoundStartMarker() { return mSoundStartMarker; }
UInt32 CAudioFileHeader::GetMyAudioFileHeaderDefLength() { return 0; }
Boolean CAudioFileHeader::IsOrgAudioFileHeaderCompatible() { return false; }
Boolean CAudioFileHeader::IsOrgAppSpecificChunkCompatible() { return false; }
Boolean CAudioFileHeader::IsSaveSupported() { return true; }

std::vector<uint8_t> CAudioFileHeader::BuildHeaderImage() const { return {}; }

SInt16 CAudioFileHeader::SaveHeaderImage(ImageTarget inTarget, CFile* inOtherFile, const char* inNote) {
  return tph::audiofiles::Guarded(inNote, [&]() -> SInt16 {
    const bool intoPhysicalFile = inTarget == ImageTarget::PhysicalFile;
    if (intoPhysicalFile ? mFile == nullptr : inOtherFile == nullptr) return tph::audiofiles::kNilResult;
    SInt16 err = InitializeAudioFilePrms(nullptr);
    if (err != noErr) return err;
    const std::vector<uint8_t> image = BuildHeaderImage();
    if (intoPhysicalFile) {
      UInt32 actual = 0;
      err = mFile->WriteOrigSync(image.data(), UInt32(image.size()), &actual, 0);
      if (err != noErr) return err;
      if (actual != image.size()) return ioErr;
      mSoundStartMarker = UInt32(image.size());
      return noErr;
    }
    err = inOtherFile->SetMarker(0, streamFrom_Start);
    if (err != noErr) return err;
    SInt32 count = SInt32(image.size());
    err = inOtherFile->PutBytes(image.data(), count);
    if (err != noErr) return err;
    return count == SInt32(image.size()) ? SInt16(noErr) : SInt16(ioErr);
  });
}
