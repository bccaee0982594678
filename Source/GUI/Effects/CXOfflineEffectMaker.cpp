#include "GUI/Effects/CXOfflineEffectMaker.h"

#include "ClassLib/LException.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Effects/DSP/CEfxNormalizeTo.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"

namespace {

constexpr SInt32 kKindBuiltIn = 0;

CAudioEffect* NewNormalizeTo(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  const auto* record = static_cast<const CAudioFileEditorDoc::NormalizeRecord*>(inRequest.mData);
  if (record == nullptr) {
    *outErr = err_NilPointer;
    return nullptr;
  }
  CEfxNormalizeTo::NormalizeToPrms prms;
  prms.mPeakValue = record->mPeakValue;
  prms.mPeakPosition = record->mPeakPosition;
  prms.mRMS = record->mRMS;
  prms.mNumOfClippedSamples = record->mNumOfClippedSamples;
  prms.mClippedRatio = record->mClippedRatio;
  prms.mPeakTimeMSec = record->mPeakTimeMSec;
  prms.mOptionFlag = record->mFlag;
  auto* effect = new CEfxNormalizeTo();
  *outErr = effect->Initialize(inRequest.mChannels, &prms);
  if (*outErr != noErr) {
    effect->Release(nullptr);
    return nullptr;
  }
  return effect;
}

// The built-in effects made here: identifier, its pane's placeholder, the making.
struct MadeEffect {
  SInt32 identifier;
  OSType pane;
  CAudioEffect* (*make)(const OfflineEffectRequest&, SInt32*);
};
constexpr MadeEffect kEffects[] = {
    {35, kCXEfxNormalizeToPlaceholder, &NewNormalizeTo},
};

}  // namespace

CAudioEffect* CXOfflineEffectMaker::NewEffect(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  SInt32 ignored = noErr;
  SInt32& err = outErr != nullptr ? *outErr : ignored;
  err = noErr;
  if (inRequest.mKind != kKindBuiltIn) return nullptr;
  for (const MadeEffect& made : kEffects) {
    if (made.identifier != inRequest.mIdentifier) continue;
    if (CXEffectPanes::Find(made.pane) == nullptr) return nullptr;
    try {
      return made.make(inRequest, &err);
    } catch (const LException& e) {
      err = e.GetErrorCode();
    } catch (const std::bad_alloc&) {
      err = err_NilPointer;
    }
    return nullptr;
  }
  return nullptr;
}

bool CXOfflineEffectMaker::ReadPeakMarker(CAudioEffect* inEffect, UInt32* outPeakFrame) {
  auto* normalize = dynamic_cast<CEfxNormalizeTo*>(inEffect);
  if (normalize == nullptr || outPeakFrame == nullptr) return false;
  CEfxNormalizeTo::NormalizeToPrms prms;
  if (normalize->GetNormalizeToPrms(&prms) != noErr || prms.mOptionFlag == 0) return false;
  *outPeakFrame = prms.mPeakPosition;
  return true;
}
