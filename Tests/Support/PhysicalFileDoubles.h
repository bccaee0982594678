// Physical files for the format headers' tests and fuzzers: one over an in-memory data fork, one over a
// file on disk (a direct physical file, so that resource forks in sidecars work too). Each makes the
// header of a file type and initialises it with parameters of its own.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "AudioFiles/CAudioFileHeader.h"
#include "AudioFiles/CPhDirectFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Files/CFile.h"
#include "Files/Files.h"

namespace tph::test {

// Shared by the doubles: the parameters, and the header made for a type.
template <class Base>
class PhysicalFileDouble : public Base {
public:
  // Makes the header of the type on fresh default parameters (or a copy of the given ones) and
  // initialises it with them and this file.
  CAudioFileHeader* Attach(OSType inType, const CAudioFilePrms* inPrms = nullptr) {
    this->SetAudioFileHeader(CPhysicalFile::NewAudioFileHeader(inType));
    CAudioFilePrms* prms = inPrms != nullptr ? new CAudioFilePrms(*inPrms) : new CAudioFilePrms;
    prms->SetFileType(inType);
    this->SetPrms(prms);
    prms->Release(nullptr);
    mInitializeResult = this->mHeader->Initialize(this->mPrms, this);
    return this->mHeader;
  }
  CAudioFileHeader* Header() const { return this->mHeader; }
  CAudioFilePrms* Prms() const { return this->mPrms; }
  SInt16 InitializeResult() const { return mInitializeResult; }

private:
  SInt16 mInitializeResult = 0;
};

class MemoryPhysicalFileBase : public CPhDirectFile {
public:
  std::vector<UInt8> mData;

  SInt16 SetOrgFileMarker(SInt64 inOffset, EStreamFrom inFrom) override {
    SInt64 target = inFrom == streamFrom_Start ? inOffset
                    : inFrom == streamFrom_End ? SInt64(mData.size()) - inOffset
                                               : mMarker + inOffset;
    if (target < 0) return posErr;
    if (target > SInt64(mData.size())) {
      mMarker = SInt64(mData.size());
      return eofErr;
    }
    mMarker = target;
    return noErr;
  }
  SInt64 GetOrgFileMarker() override { return mMarker; }
  SInt64 GetLength() override { return SInt64(mData.size()); }

  SInt16 IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) override {
    UInt32 actual = 0;
    SInt16 err = noErr;
    if (inOperation == kIOReadSync) {
      const UInt64 available = mData.size() - size_t(mMarker);
      actual = UInt32(std::min<UInt64>(available, inCount));
      if (actual > 0) std::memcpy(ioData, mData.data() + mMarker, actual);
      if (actual < inCount) err = eofErr;
    } else if (inOperation == kIOWriteSync) {
      if (size_t(mMarker) + inCount > mData.size()) mData.resize(size_t(mMarker) + inCount);
      if (inCount > 0) std::memcpy(mData.data() + mMarker, ioData, inCount);
      actual = inCount;
    } else {
      err = kOpCodeNotSupportedErr;
    }
    if (outActual != nullptr) *outActual = actual;
    return err;
  }

private:
  SInt64 mMarker = 0;
};

using MemoryPhysicalFile = PhysicalFileDouble<MemoryPhysicalFileBase>;

class DiskPhysicalFileBase : public CPhDirectFile {
public:
  // Opens the file's data fork for reading and writing (read only when writing is refused), as
  // headerless samples until a header is attached.
  SInt16 Open(const FSRef& inRef, SInt16 inPermission = fsRdWrPerm) {
    SInt16 permission = inPermission;
    return Prepare(&inRef, 0, &permission, 1, nullptr);
  }
};

using DiskPhysicalFile = PhysicalFileDouble<DiskPhysicalFileBase>;

}  // namespace tph::test
