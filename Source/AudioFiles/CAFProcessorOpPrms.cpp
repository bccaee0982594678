/*
 * Builds and empties the record that carries an edit's source files, destination files and
 * parameters. Initialize fills it through CopyFiles and Dispose empties it through ReleaseFiles,
 * with the record itself as the holder, so that each AddRef is matched by a Release from the same
 * holder. Dispose leaves null pointers and zero counts behind, so it may run again on an empty
 * record.
 */
#include "AudioFiles/CAFProcessorOpPrms.h"

#include <new>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CEditParameters.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"

namespace {

// A copy of the files with a reference each (taken by the record); null when it cannot be allocated.
CAudioFile** CopyFiles(CAudioFile** inFiles, UInt32 inCount, void* inHolder) {
  CAudioFile** copy = new (std::nothrow) CAudioFile*[inCount];
  if (copy == nullptr) return nullptr;
  for (UInt32 i = 0; i < inCount; ++i) {
    copy[i] = inFiles[i];
    // A null entry stays null and takes no reference, so the copy keeps the indexes of the
    // caller's array.
    if (copy[i] != nullptr) copy[i]->AddRef(inHolder);
  }
  return copy;
}

void ReleaseFiles(CAudioFile**& ioFiles, UInt32& ioCount, void* inHolder) {
  for (UInt32 i = 0; i < ioCount; ++i)
    if (ioFiles[i] != nullptr) ioFiles[i]->Release(inHolder);
  delete[] ioFiles;
  ioFiles = nullptr;
  ioCount = 0;
}

}  // namespace

CAFProcessorOpPrms::~CAFProcessorOpPrms() { CAFProcessorOpPrms::Dispose(); }

SInt16 CAFProcessorOpPrms::Initialize(CEditParameters* inPrms, CAudioFile** inSources, UInt32 inSourceCount,
                                      CAudioFile** inDestinations, UInt32 inDestinationCount) {
  Dispose();
  if (inSources == nullptr) inSourceCount = 0;
  if (inDestinations == nullptr || inDestinationCount == 0) {
    inDestinations = inSources;
    inDestinationCount = inSourceCount;
  }
  if (inSourceCount > 0) {
    mSrcFiles = CopyFiles(inSources, inSourceCount, this);
    if (mSrcFiles == nullptr) {
      DoErrorDebug("CAFProcessorOpPrms::Initialize failed", err_NilPointer);
      return SInt16(err_NilPointer);
    }
    // Set only once the array exists: Dispose walks the array by this count, so a failed copy must
    // leave it at 0.
    mNumOfSrcFiles = inSourceCount;
  }
  if (inDestinationCount > 0) {
    mDstFiles = CopyFiles(inDestinations, inDestinationCount, this);
    if (mDstFiles == nullptr) {
      // Gives back the sources already taken, so that a failure leaves the record empty and not
      // half filled.
      Dispose();
      DoErrorDebug("CAFProcessorOpPrms::Initialize failed", err_NilPointer);
      return SInt16(err_NilPointer);
    }
    mNumOfDstFiles = inDestinationCount;
  }
  mEditPrms = inPrms;
  if (mEditPrms != nullptr) mEditPrms->AddRef(this);
  return noErr;
}

void CAFProcessorOpPrms::Dispose() {
  ReleaseFiles(mSrcFiles, mNumOfSrcFiles, this);
  ReleaseFiles(mDstFiles, mNumOfDstFiles, this);
  if (mEditPrms != nullptr) mEditPrms->Release(this);
  mEditPrms = nullptr;
}
