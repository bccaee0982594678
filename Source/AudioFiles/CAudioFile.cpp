#include "AudioFiles/CAudioFile.h"

#include <atomic>

namespace {
std::atomic<bool> sTempFileUseSameBitResolution{true};
std::atomic<SInt32> sTempFileBitResolutionCode{5};
std::atomic<bool> sDitherApplyOnSave{false};
std::atomic<bool> sDitherDoNotApplyOn24BitFiles{true};
std::atomic<bool> sDitherApplyOnTempFile{false};
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

bool CAudioFile::GetEnableSingleChannelCutPaste() { return true; }

bool CAudioFile::GetTempFileUseSameBitResolution() { return sTempFileUseSameBitResolution.load(kRelaxed); }
void CAudioFile::SetTempFileUseSameBitResolution(bool inValue) { sTempFileUseSameBitResolution.store(inValue, kRelaxed); }

SInt32 CAudioFile::GetTempFileBitResolutionCode() { return sTempFileBitResolutionCode.load(kRelaxed); }
void CAudioFile::SetTempFileBitResolutionCode(SInt32 inValue) { sTempFileBitResolutionCode.store(inValue, kRelaxed); }

bool CAudioFile::GetDitherApplyOnSave() { return sDitherApplyOnSave.load(kRelaxed); }
void CAudioFile::SetDitherApplyOnSave(bool inValue) { sDitherApplyOnSave.store(inValue, kRelaxed); }

bool CAudioFile::GetDitherDoNotApplyOn24BitFiles() { return sDitherDoNotApplyOn24BitFiles.load(kRelaxed); }
void CAudioFile::SetDitherDoNotApplyOn24BitFiles(bool inValue) { sDitherDoNotApplyOn24BitFiles.store(inValue, kRelaxed); }

bool CAudioFile::GetDitherApplyOnTempFile() { return sDitherApplyOnTempFile.load(kRelaxed); }
void CAudioFile::SetDitherApplyOnTempFile(bool inValue) { sDitherApplyOnTempFile.store(inValue, kRelaxed); }
