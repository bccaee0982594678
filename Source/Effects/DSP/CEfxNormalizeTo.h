// The effect behind the editor's normalize-to command ('Gain', "NormalizeTo", string list 1004 item 2):
// a gain effect made with the peak statistics of the selection, whose one gain for every channel brings
// the peak to the target level the user picks. Until the first target every gain is 1.0.
//
// Commands (a null parameter does nothing and answers 0):
//   143  float*: the target level in dB (DoSetNormalizeToGain; 0 also when the gain is refused)
//   144  NormalizeToPrms*: the record replaced
//   145  SInt32*: its low byte becomes the record's option flag; then the effect base's command
// The rest are the gain effect's.
#pragma once

#include "Effects/DSP/CEfxGain.h"
#include "System/MacTypes.h"

enum : SInt32 {
  kEfxNormalizeToCmd_SetTargetLevel = 143,
  kEfxNormalizeToCmd_SetPrms = 144,
  kEfxNormalizeToCmd_SetOptionFlag = 145
};

class CEfxNormalizeTo : public CEfxGain {
public:
  // The selection's peak statistics (the first five fields as the audio files measure them) with the
  // peak's time and the option flag.
  struct NormalizeToPrms {
    double mPeakValue = 0.0;  // the sample of the largest magnitude, with its sign
    UInt32 mPeakPosition = 0;
    double mRMS = 0.0;
    UInt32 mNumOfClippedSamples = 0;
    double mClippedRatio = 0.0;
    UInt32 mPeakTimeMSec = 0;
    UInt8 mOptionFlag = 0;
  };

  CEfxNormalizeTo();
  ~CEfxNormalizeTo() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // The record copied, then the gain effect's Initialize; "nilP" for a null record.
  using CEfxGain::Initialize;
  virtual SInt16 Initialize(UInt32 inChannels, const NormalizeToPrms* inPrms);
  // Copies of the whole record out and in; a null pointer does nothing. 0.
  virtual SInt16 GetNormalizeToPrms(NormalizeToPrms* outPrms);
  virtual SInt16 DoSetNormalizeToPrms(const NormalizeToPrms* inPrms);
  // Every gain becomes dBToAmp(target) / |peak| (in double precision). 2397, the gains unchanged, for a
  // peak of 0 (a silent selection), no gains, or a target or gain that is not finite.
  virtual SInt16 DoSetNormalizeToGain(float inTargetDB);

private:
  NormalizeToPrms mPrms;
};
