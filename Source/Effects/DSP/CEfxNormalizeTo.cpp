#include "Effects/DSP/CEfxNormalizeTo.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

CEfxNormalizeTo::CEfxNormalizeTo() : CEfxGain(ETphEffect::kNormalizeTo) {}

CEfxNormalizeTo::~CEfxNormalizeTo() = default;

SInt16 CEfxNormalizeTo::Initialize(UInt32 inChannels, const NormalizeToPrms* inPrms) {
  if (inPrms == nullptr) {
    DoErrorDebug("CEfxNormalizeTo::Initialize: no record", err_NilPointer);
    return static_cast<SInt16>(err_NilPointer);
  }
  mPrms = *inPrms;
  return CEfxGain::Initialize(inChannels);
}

SInt16 CEfxNormalizeTo::GetNormalizeToPrms(NormalizeToPrms* outPrms) {
  if (outPrms != nullptr) *outPrms = mPrms;
  return 0;
}

SInt16 CEfxNormalizeTo::DoSetNormalizeToPrms(const NormalizeToPrms* inPrms) {
  if (inPrms != nullptr) mPrms = *inPrms;
  return 0;
}

SInt16 CEfxNormalizeTo::DoSetNormalizeToGain(float inTargetDB) {
  const double gain = (1.0 / std::fabs(mPrms.mPeakValue)) * double(CNumericalUtilities::dBToAmp(inTargetDB));
  if (mPrms.mPeakValue == 0.0 || GetNumOfGains() == 0 || !std::isfinite(inTargetDB) || !std::isfinite(float(gain))) {
    DoErrorDebug("CEfxNormalizeTo::DoSetNormalizeToGain refused", kResultBadValue);
    return kResultBadValue;
  }
  SetAllGains(float(gain));
  return 0;
}

SInt16 CEfxNormalizeTo::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kEfxNormalizeToCmd_SetTargetLevel:
      if (ioParam != nullptr) DoSetNormalizeToGain(*static_cast<const float*>(ioParam));
      return 0;
    case kEfxNormalizeToCmd_SetPrms:
      return DoSetNormalizeToPrms(static_cast<const NormalizeToPrms*>(ioParam));
    case kEfxNormalizeToCmd_SetOptionFlag:
      if (ioParam != nullptr) mPrms.mOptionFlag = UInt8(*static_cast<const SInt32*>(ioParam) & 0xFF);
      return CEfxGain::DoCommandSelf(inCommand, ioParam);
    default:
      return CEfxGain::DoCommandSelf(inCommand, ioParam);
  }
}
