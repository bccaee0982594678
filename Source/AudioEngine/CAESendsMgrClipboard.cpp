/*
 * Keeps one temporary file as the store for a copied insert chain. A copy calls
 * CreateNewClipboardFile and writes into the file from GetClipboardFile; a paste reads that file
 * after IsClipboardEmpty has answered false. The global instance owns the file reference, so
 * disposing of the instance gives up the file too.
 */
#include "AudioEngine/CAESendsMgrClipboard.h"

#include <new>

#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFile.h"

CAESendsMgrClipboard* gAESendsMgrClipboard = nullptr;

CAESendsMgrClipboard::~CAESendsMgrClipboard() { ReleaseClipboardFile(); }

void CAESendsMgrClipboard::ReleaseClipboardFile() {
  if (mClipboardFile == nullptr) return;
  CFile* file = mClipboardFile;
  // Cleared before Release, so the member never names a file already given up.
  mClipboardFile = nullptr;
  file->Release(this);
}

Boolean CAESendsMgrClipboard::IsClipboardEmpty() { return mClipboardFile == nullptr || mClipboardFile->GetLength() <= 0; }

SInt16 CAESendsMgrClipboard::CreateNewClipboardFile() {
  ReleaseClipboardFile();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
    ThrowIfNil_(factory);
    CFile* file = nullptr;
    ThrowIfOSErr_(factory->GetTempFile(&file, 0, false, CAudioFileFactory::kTrashFileType,
                                       CAudioFileFactory::kTrashFileType));
    // Reached only on success; after a throw the member stays null from the release above.
    mClipboardFile = file;
    return 0;
  });
  if (result != 0) DoErrorDebug("CAESendsMgrClipboard::CreateNewClipboardFile FAILED", result);
  return result;
}

CFile* CAESendsMgrClipboard::GetClipboardFile() { return mClipboardFile; }

SInt16 CAESendsMgrClipboard::CreateAESendsMgrClipStaticInstance() {
  DisposeAESendsMgrClipStaticInstance();
  gAESendsMgrClipboard = new (std::nothrow) CAESendsMgrClipboard;
  // The cast keeps the low 16 bits: 'nilP' becomes 0x6C50, or 27728, still non-zero.
  return gAESendsMgrClipboard != nullptr ? 0 : static_cast<SInt16>(err_NilPointer);
}

void CAESendsMgrClipboard::DisposeAESendsMgrClipStaticInstance() {
  CAESendsMgrClipboard* instance = gAESendsMgrClipboard;
  gAESendsMgrClipboard = nullptr;
  delete instance;
}

CAESendsMgrClipboard* CAESendsMgrClipboard::GetAESendsMgrClip() { return gAESendsMgrClipboard; }
