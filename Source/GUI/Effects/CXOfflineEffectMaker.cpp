#include "GUI/Effects/CXOfflineEffectMaker.h"

#include "ClassLib/LException.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "AudioEngine/CAudioEffectHost.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxMix.h"
#include "Effects/DSP/CEfxNormalizeTo.h"
#include "Effects/DSP/CEfxPitchChanger.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "Effects/DSP/CEfxXFade.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CVSTPlugIn.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"

namespace {

constexpr SInt32 kKindBuiltIn = 0;
constexpr SInt32 kKindVST = 1;
constexpr SInt32 kKindAudioUnit = 2;

// A new effect, released again when its Initialize fails (the failure's code in outErr).
template <class TEffect, class TInit>
CAudioEffect* Made(SInt32* outErr, TInit&& inInitialize) {
  auto* effect = new TEffect();
  *outErr = inInitialize(*effect);
  if (*outErr != noErr) {
    effect->Release(nullptr);
    return nullptr;
  }
  return effect;
}

CAudioSelection SelectionOf(const OfflineEffectRequest& inRequest) {
  return CAudioSelection(inRequest.mChannel, inRequest.mStart, inRequest.mEnd);
}

// The gain envelope with its three levels (start, middle, end) over the selection; a fade given as
// 155 or 156 then covers the whole selection.
CAudioEffect* NewInOutGain(const OfflineEffectRequest& inRequest, float inBefore, float inMain, float inAfter,
                           SInt32 inFade, SInt32* outErr) {
  return Made<CEfxInOutGain>(outErr, [&](CEfxInOutGain& effect) -> SInt32 {
    const CAudioSelection selection = SelectionOf(inRequest);
    const SInt16 result = effect.Initialize(inRequest.mRate, &selection, inBefore, inMain, inAfter);
    if (result != noErr || inFade == 0) return result;
    CEfxInOutGain::SetEfxInOutFadeMsg fade{kChannelBoth, 0, selection.GetSelectionLength()};
    return effect.DoCommand(inFade, &fade);
  });
}

CAudioEffect* NewChangeGain(const OfflineEffectRequest& r, SInt32* e) { return NewInOutGain(r, 1, 1, 1, 0, e); }
CAudioEffect* NewFadeInOut(const OfflineEffectRequest& r, SInt32* e) { return NewInOutGain(r, 0, 1, 0, 0, e); }
CAudioEffect* NewFadeIn(const OfflineEffectRequest& r, SInt32* e) {
  return NewInOutGain(r, 0, 1, 1, kFadeCmd_SetFadeIn, e);
}
CAudioEffect* NewFadeOut(const OfflineEffectRequest& r, SInt32* e) {
  return NewInOutGain(r, 1, 1, 0, kFadeCmd_SetFadeOut, e);
}
CAudioEffect* NewSilenceWithFades(const OfflineEffectRequest& r, SInt32* e) { return NewInOutGain(r, 1, 0, 1, 0, e); }

// The loop cross-fade and the repeat: the request's range is the cycle the file plays.
CAudioEffect* NewXFadeLoop(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  return Made<CEfxXFadeLoop>(outErr, [&](CEfxXFadeLoop& effect) -> SInt32 {
    return effect.Initialize(inRequest.mRate, inRequest.mStart, inRequest.mEnd);
  });
}

// The mix: the selection and the clipboard's range on the same channel.
CAudioEffect* NewMix(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  return Made<CEfxMix>(outErr, [&](CEfxMix& effect) -> SInt32 {
    CAudioSelection first = SelectionOf(inRequest);
    CAudioSelection second(inRequest.mChannel, inRequest.mSecondStart, inRequest.mSecondEnd);
    return effect.Initialize(inRequest.mRate, &first, inRequest.mHasSecond ? &second : nullptr);
  });
}

CAudioEffect* NewXReplace(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  return Made<CEfxXReplace>(outErr, [&](CEfxXReplace& effect) -> SInt32 {
    CAudioSelection selection = SelectionOf(inRequest);
    return effect.Initialize(inRequest.mRate, &selection, nullptr);
  });
}

// The channel copy: the selection on the channel given as data (the low 16 bits of a long).
CAudioEffect* NewXCopyChannel(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  if (inRequest.mData == nullptr) {
    *outErr = err_NilPointer;
    return nullptr;
  }
  const auto channel = UInt16(*static_cast<const SInt32*>(inRequest.mData));
  return Made<CEfxXCopyChannel>(outErr, [&](CEfxXCopyChannel& effect) -> SInt32 {
    CAudioSelection selection(channel, inRequest.mStart, inRequest.mEnd);
    return effect.Initialize(inRequest.mRate, &selection, nullptr);
  });
}

CAudioEffect* NewPitchChanger(const OfflineEffectRequest&, SInt32* outErr) {
  return Made<CEfxPitchChanger>(outErr, [](CEfxPitchChanger& effect) -> SInt32 { return effect.Initialize(); });
}

// The time stretcher over the selection's length at the file's rate and tempo.
CAudioEffect* NewTimeStretcher(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  return Made<CEfxRTTimeStretcher>(outErr, [&](CEfxRTTimeStretcher& effect) -> SInt32 {
    const UInt32 frames = inRequest.mEnd > inRequest.mStart ? inRequest.mEnd - inRequest.mStart : 0;
    return effect.Initialize(frames, inRequest.mRate, inRequest.mTempo);
  });
}

CAudioEffect* NewFreqShifter(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  return Made<CEfxRTFreqShifter>(outErr, [&](CEfxRTFreqShifter& effect) -> SInt32 {
    return effect.Initialize(float(inRequest.mRate));
  });
}

// The cross-fade paste: the pasted range, its fade-in no longer than the audio after the paste point and
// its fade-out no longer than the audio before it.
CAudioEffect* NewXPaste(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  return Made<CEfxXPaste>(outErr, [&](CEfxXPaste& effect) -> SInt32 {
    CAudioSelection region(kChannelBoth, inRequest.mSecondStart, inRequest.mSecondEnd);
    return effect.Initialize(inRequest.mRate, &region, inRequest.mFramesAfter, inRequest.mPosition);
  });
}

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
    {22, 'iogG', &NewChangeGain},  {23, 'iofG', &NewFadeInOut},        {24, 'xflG', &NewXFadeLoop},
    {25, 'xrpG', &NewXFadeLoop},   {26, 'finG', &NewFadeIn},           {27, 'fouG', &NewFadeOut},
    {28, 'mixG', &NewMix},         {30, 'oifG', &NewSilenceWithFades}, {31, 'ptcG', &NewPitchChanger},
    {32, 'tstG', &NewTimeStretcher}, {33, 'frsG', &NewFreqShifter},    {34, 'xrlG', &NewXReplace},
    {35, kCXEfxNormalizeToPlaceholder, &NewNormalizeTo},               {36, 'xrlG', &NewXCopyChannel},
};

template <class F>
CAudioEffect* Guarded(SInt32& outErr, F&& inMake) {
  try {
    return inMake();
  } catch (const LException& e) {
    outErr = e.GetErrorCode();
  } catch (const std::bad_alloc&) {
    outErr = err_NilPointer;
  }
  return nullptr;
}

// The real-time effects of the slots (6 to 20 but 10) made as a slot makes them, at the file's rate
// (the filters 11 to 15 of their type, the delay family with any delay), when the pane table holds the
// pane of their window; none otherwise.
CAudioEffect* NewSlotEffect(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  CAudioEffect* effect = nullptr;
  CAudioEffectCreators::Pane pane;
  const SInt16 result = CAudioEffectCreators::NewIntEffect(inRequest.mIdentifier, inRequest.mRate, &effect, &pane);
  if (result != noErr) {
    *outErr = result;
    return nullptr;
  }
  if (CXEffectPanes::Find(pane.signature) == nullptr) {
    effect->Release(nullptr);
    return nullptr;
  }
  return effect;
}

bool IsSlotEffect(SInt32 inIdentifier) {
  return inIdentifier >= 6 && inIdentifier <= 20 && inIdentifier != 10 &&
         CAudioEffectCreators::HasIntEffect(inIdentifier);
}

// A plug-in of the effects list (the request's identifier is its 1-based place) loaded at the file's rate.
// A place the list does not hold is 2397; a plug-in that did not load has had its alert (2415).
CAudioEffect* NewPlugInEffect(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  CPlugInManager* manager = nullptr;
  if (inRequest.mKind == kKindVST) manager = CVSTPlugInManager::GetVSTPlugInManager();
  if (inRequest.mKind == kKindAudioUnit) manager = CAUPlugInManager::GetAUPlugInManager();
  if (manager == nullptr) {
    *outErr = err_NilPointer;
    return nullptr;
  }
  if (inRequest.mIdentifier < 1 || UInt32(inRequest.mIdentifier) > manager->GetNumOfEffects()) {
    *outErr = kResultBadValue;
    return nullptr;
  }
  const auto index = UInt32(inRequest.mIdentifier);
  CAudioEffect* effect = nullptr;
  if (inRequest.mKind == kKindVST)
    effect = static_cast<CVSTPlugInManager*>(manager)->CreateVSTPlugInInstance(kPlugInListEffects, index, float(inRequest.mRate));
  else
    effect = static_cast<CAUPlugInManager*>(manager)->CreateAUPlugInInstance(kPlugInListEffects, index, float(inRequest.mRate));
  if (effect == nullptr) *outErr = kResultErrorShown;
  return effect;
}

}  // namespace

CAudioEffect* CXOfflineEffectMaker::NewEffect(const OfflineEffectRequest& inRequest, SInt32* outErr) {
  SInt32 ignored = noErr;
  SInt32& err = outErr != nullptr ? *outErr : ignored;
  err = noErr;
  if (inRequest.mCrossFadePaste) return Guarded(err, [&] { return NewXPaste(inRequest, &err); });
  if (inRequest.mKind == kKindVST || inRequest.mKind == kKindAudioUnit)
    return Guarded(err, [&] { return NewPlugInEffect(inRequest, &err); });
  if (inRequest.mKind != kKindBuiltIn) return nullptr;
  if (IsSlotEffect(inRequest.mIdentifier)) return Guarded(err, [&] { return NewSlotEffect(inRequest, &err); });
  for (const MadeEffect& made : kEffects) {
    if (made.identifier != inRequest.mIdentifier) continue;
    if (CXEffectPanes::Find(made.pane) == nullptr) return nullptr;
    return Guarded(err, [&] { return made.make(inRequest, &err); });
  }
  return nullptr;
}

bool CXOfflineEffectMaker::ReadFaderSettings(CAudioEffect* inEffect, UInt32* outXFadeLength, UInt32* outCycles) {
  auto* loop = dynamic_cast<CEfxXFadeLoop*>(inEffect);
  if (loop == nullptr || outXFadeLength == nullptr || outCycles == nullptr) return false;
  *outXFadeLength = loop->GetXFadeLength();
  *outCycles = loop->GetNumOfCycles();
  return true;
}

bool CXOfflineEffectMaker::ReadPeakMarker(CAudioEffect* inEffect, UInt32* outPeakFrame) {
  auto* normalize = dynamic_cast<CEfxNormalizeTo*>(inEffect);
  if (normalize == nullptr || outPeakFrame == nullptr) return false;
  CEfxNormalizeTo::NormalizeToPrms prms;
  if (normalize->GetNormalizeToPrms(&prms) != noErr || prms.mOptionFlag == 0) return false;
  *outPeakFrame = prms.mPeakPosition;
  return true;
}
