#include "Core/Projects/CPrefManager.h"

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CPreferencesFile.h"

namespace {
constexpr UInt32 kPreferencesCreator = 'PREF';
}  // namespace

CPrefManager::CPrefManager() = default;

CPrefManager::~CPrefManager() {
  if (mPreferencesFile != nullptr) mPreferencesFile->Release(this);
}

SInt16 CPrefManager::Initialize(CFStringRef inFileName, UInt32 inCode, NumVersion inVersion) {
  try {
    ThrowIfNil_(inFileName);
    if (mPreferencesFile != nullptr) {  // a second call replaces the file held so far
      mPreferencesFile->Release(this);
      mPreferencesFile = nullptr;
    }
    mPreferencesFile = CPreferencesFile::CreatePreferencesFile(inFileName, inCode, kPreferencesCreator, inVersion);
    ThrowIfNil_(mPreferencesFile);
    return 0;
  } catch (const LException& error) {
    if (mPreferencesFile != nullptr) {
      mPreferencesFile->Release(this);
      mPreferencesFile = nullptr;
    }
    const SInt16 code = static_cast<SInt16>(error.GetErrorCode());
    DoErrorDebug("CPrefManager::Initialize FAILED", code);
    return code;
  }
}
