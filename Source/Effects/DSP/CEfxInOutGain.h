// The "Fade" effect ('IOgn'; its name from string list 1004 item 64 when there is one): a gain envelope
// over a range of an audio file, on the five stages of CEfxHAHDHEnv per channel:
//   1 the level before the range    2 the fade-in    3 the main level    4 the fade-out
//   5 the level after the range (endless)
// DoResetFadeInOutEnv lays the stages over a selection (start s, length n, levels g1, g2, g3): stage 1
// from 0 for s frames at g1, the fade-in of 0 frames from g1 to g2, the main level for n frames at g2,
// the fade-out of 0 frames from g2 to g3, then g3 for ever; the fades' curves stay. The setters then move
// the borders between the stages and the levels: a fade-in takes its frames from the start of the main
// level, a fade-out from its end, so the range keeps its ends. Frames are absolute file frames: the
// position given to the processing is the file frame of the block's first frame, so a fade lands on the
// frames asked whatever the blocks.
//
// Setters take a channel code (0 left, 1 right, 2 both, left first; the first failure stops and is the
// answer, a failure on the right keeps the left's change). Levels must be output gains (finite, within
// +144 dB of either sign), exponents finite: else 2397 and nothing changes. A fade longer than the main
// level and the fade together (or with an endless main level) answers 2397. Commands 151 to 163
// (DoCommandSelf; a null parameter does nothing and answers 0) answer the operation's result, so a
// refused one reaches no pane; 142 to 148 are the envelope's.
//
// Processing (ProcessAudioBuffers): out-count 0; 0 frames -9380; 3290 when locked, -9382 when switched
// off (the latter wins), -10245 for a missing buffer; the meters are cleared on any failure. Otherwise
// the input is copied to the output (at most 2 channels) and, unless bypassed, each channel is multiplied
// by its envelope from the stage that covers the block's position on: a stage with a curve table frame by
// frame, one without through a linear ramp of the channel's gain stage. The out-count is the frames the
// last channel's stages covered (N, or 0 when no stage covers the position); the meters take the input.
//
// Threads: processing on the render thread (a PlayList's region) or the main thread (offline). The setters
// change the stages without the effect's lock, so the preview loses no cycle to them: each step is made on
// the envelope's copy of the lists no render cycle reads and then handed over (see CEfxEnvelope), a render
// cycle reading one copy throughout; the setters' several steps each leave a whole envelope. Initialize and
// the reset hold the lock throughout (the render cycle skips it with 3290), so a render cycle meets the old
// layout or the new one, never lists half made.
#pragma once

#include "Effects/DSP/CEfxHAHDHEnv.h"
#include "Signal/CAmplifier.h"
#include "System/MacTypes.h"

class CAudioSelection;

enum : SInt32 {
  kFadeCmd_SetHold1Gain = 151,
  kFadeCmd_SetHold3Gain = 152,
  kFadeCmd_SetGain = 153,
  kFadeCmd_SetFromTo = 154,
  kFadeCmd_SetFadeIn = 155,
  kFadeCmd_SetFadeOut = 156,
  kFadeCmd_SetFadeInCurveByExp = 157,
  kFadeCmd_SetFadeOutCurveByExp = 158,
  kFadeCmd_SetFadeInCurve = 159,
  kFadeCmd_SetFadeOutCurve = 160,
  kFadeCmd_SetFadeInCntrlPoints = 161,
  kFadeCmd_SetFadeOutCntrlPoints = 162,
  kFadeCmd_ResetFadeInOutEnv = 163
};

class CEfxInOutGain : public CEfxHAHDHEnv {
public:
  enum : UInt32 { kHold1 = 1, kFadeIn = 2, kMainLevel = 3, kFadeOut = 4, kHold3 = 5 };

  // Every record opens with a channel code: 16 bits at the start of a 32-bit field.
  struct SetEfxInOutGainMsg {
    SInt16 channel;
    UInt16 unused;
    float gain;
  };
  struct SetEfxInOutFadeMsg {
    SInt16 channel;
    UInt16 unused;
    UInt32 length;
  };
  struct SetEfxInOutFadeCurveMsg {
    SInt16 channel;
    UInt16 unused;
    EnvelopeFadePrms curve;
  };
  struct SetEfxInOutFadeCurveByExpMsg {
    SInt16 channel;
    UInt16 unused;
    float exponent;
  };
  struct SetEfxInOutFadeCntrlPointMsg {
    SInt16 channel;
    UInt16 unused;
    CEnvelopeStage::EnvFadeControlPointArray points;
  };
  struct SetEfxFromToMsg {
    UInt64 start;   // the range's first frame
    UInt64 length;  // fade-in, main level and fade-out together
  };
  struct ResetFadeInOutMsg {
    const CAudioSelection* selection;
    float levelBefore;
    float mainLevel;
    float levelAfter;
  };

  CEfxInOutGain();
  ~CEfxInOutGain() override;

  using CEfxHAHDHEnv::Initialize;
  using CTphEffect::ProcessAudioBuffers;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  // The gain stages start from the envelope's first level. "nilP" without them.
  SInt16 DoClearProcessorHistorySelf() override;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  // Render thread (a PlayList region's render): the processing above with the same buffers in and out,
  // in the same floating-point mode and with the same answers, but the meters left to the caller, which
  // measures the faded frames as it adds them (SetLastVMeterLevelsFromPeaks); cleared on a failure.
  SInt16 FadeInPlace(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                     UInt32* outFramesDelivered);
  // FadeInPlace, and the faded frames added into ioMix with their peaks (outPeaks, left and right) in the
  // same pass where every frame takes a ramp's prepared gains, the same in both channels (the usual
  // cross-fade): then outAdded is true. Otherwise (outAdded false) exactly FadeInPlace, the adding left
  // to the caller. The samples, the mix and the gains after the frames are the same either way. With
  // inWrite the faded frames are written into ioMix in place of what it held (the first of a mix).
  SInt16 FadeInPlaceAddingInto(UInt32 inPosition, float** ioBuffers, float* const* ioMix, UInt16 inChannels,
                               UInt32 inFrames, UInt32* outFramesDelivered, float* outPeaks, bool* outAdded,
                               bool inWrite = false);
  // Where FadeInPlaceAddingInto would take a ramp's prepared gains for these frames, the fade is left to
  // a read that decodes them and fades them as it does: read(context, gains) runs with the gains of the
  // frames from position, inside the fade's render cycle and its floating-point mode, and answers how
  // many frames it faded; the gain stages then end where FadeInPlaceAddingInto over those frames leaves
  // them, and outGiven is true. Otherwise nothing runs and outGiven is false.
  void FadeAsRead(UInt32 inPosition, UInt16 inChannels, UInt32 inFrames, UInt32 (*inRead)(void*, const float*),
                  void* inContext, bool* outGiven);

  // The five stages laid over the selection with the three levels, the gain stages ramping linearly.
  // "nilP" for a null selection.
  virtual SInt16 Initialize(UInt32 inSampleRate, const CAudioSelection* inSelection, float inLevelBefore,
                            float inMainLevel, float inLevelAfter);
  virtual SInt16 DoResetFadeInOutEnv(const CAudioSelection* inSelection, float inLevelBefore, float inMainLevel,
                                     float inLevelAfter);

  virtual UInt32 GetMaxInOutLength() const { return mMaxInOutLength; }
  virtual SInt16 GetInitChannelID() const { return mInitChannelID; }
  // Channel 1 the right list, any other the left.
  virtual float GetGain(UInt32 inChannel) const;
  // Fade-in, main level and fade-out of the left list.
  virtual SInt64 GetEnvLength() const;
  virtual SInt64 GetFadeInLength(UInt32 inChannel) const;
  virtual SInt64 GetFadeOutLength(UInt32 inChannel) const;
  virtual float GetFadeInCurveExp(UInt32 inChannel) const;
  virtual float GetFadeOutCurveExp(UInt32 inChannel) const;
  virtual SInt16 GetFadeInCurve(UInt32 inChannel, EnvelopeFadePrms* outCurve) const;
  virtual SInt16 GetFadeOutCurve(UInt32 inChannel, EnvelopeFadePrms* outCurve) const;
  virtual SInt16 GetFadeInControlPoint(UInt32 inChannel, CEnvelopeStage::EnvFadeControlPoint* ioPoint) const;
  virtual SInt16 GetFadeOutControlPoint(UInt32 inChannel, CEnvelopeStage::EnvFadeControlPoint* ioPoint) const;

  virtual SInt16 DoSetHold1Gain(const SetEfxInOutGainMsg* inMessage);
  virtual SInt16 DoSetGain(const SetEfxInOutGainMsg* inMessage);
  virtual SInt16 DoSetHold3Gain(const SetEfxInOutGainMsg* inMessage);
  virtual SInt16 DoSetFadeIn(const SetEfxInOutFadeMsg* inMessage);
  virtual SInt16 DoSetFadeOut(const SetEfxInOutFadeMsg* inMessage);
  virtual SInt16 DoSetFadeInCurve(const SetEfxInOutFadeCurveMsg* inMessage);
  virtual SInt16 DoSetFadeOutCurve(const SetEfxInOutFadeCurveMsg* inMessage);
  virtual SInt16 DoSetFadeCntrlPoint(const SetEfxInOutFadeCntrlPointMsg* inMessage, UInt32 inStage);
  virtual SInt16 DoSetFadeCurveByExp(const SetEfxInOutFadeCurveByExpMsg* inMessage, UInt32 inStage);
  virtual SInt16 DoSetFadeInCurveByExp(const SetEfxInOutFadeCurveByExpMsg* inMessage);
  virtual SInt16 DoSetFadeOutCurveByExp(const SetEfxInOutFadeCurveByExpMsg* inMessage);
  // Moves the range's start and, when the fades fit into the new length, sizes each list's main level
  // to it (each list with its own levels and fades). "nilP" for null, 2397 beyond the frame axis.
  virtual SInt16 DoSetFromTo(const SetEfxFromToMsg* inMessage);

  // The gain stage of a channel (0 or 1).
  const CAmplifier& GetGainStage(UInt32 inChannel) const { return mGainStages[inChannel == 1 ? 1 : 0]; }

private:
  template <class Step>
  static SInt16 ForChannels(SInt16 inCode, Step&& inStep);
  // The stage's gains and length set from values (the stage itself is changed under the lock only).
  SInt16 SetStage(UInt32 inChannel, UInt32 inIndex, double inStart, double inEnd, SInt64 inLength);
  // A fade (stage 2 or 4) of the message's length, taken from or given back to the main level.
  SInt16 SetFadeLength(const SetEfxInOutFadeMsg* inMessage, UInt32 inFade);
  SInt16 StageOf(UInt32 inChannel, UInt32 inIndex, const CEnvelopeStage** outStage) const;
  // One channel's pass over a block with the list a render cycle reads (render thread); the frames covered.
  // With a second channel whose list gives the same gains, each envelope gain is computed once for both.
  UInt32 ProcessChannel(const StageList& inList, UInt32 inChannel, UInt64 inPosition, float* ioSamples,
                        UInt32 inFrames, float* ioSecond = nullptr);
  static bool SameGains(const StageList& inFirst, const StageList& inSecond);
  // ProcessAudioBuffers, its meters taken from the input or left to the caller.
  SInt16 Fade(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
              UInt32* outFramesDelivered, bool inMeter);
  // SameGains answered again from the stages' change stamps while they are those of the lists it last
  // compared (render thread: every change of a stage, and every new stage, takes a new stamp).
  bool SameGainsAsLastTime(const StageList& inFirst, const StageList& inSecond);
  // ProcessChannel's stage for frames from position, when they all lie on one ramp, and its prepared gains
  // for them; null otherwise.
  static const float* PreparedRampGains(const StageList& inList, UInt32 inPosition, UInt32 inFrames);
  // A stage's prepared gains for frames from position, when the frames lie on it (remaining of it from the
  // position) and it is a ramp; null otherwise.
  static const float* GainsOnRamp(const CEnvelopeStage& inStage, UInt64 inRemaining, UInt32 inPosition,
                                  UInt32 inFrames);
  // The gains both channels take on one ramp (the left list's, when the right gives the same), null when
  // they take none: what the fades as read and as added work with.
  const float* RampGainsOfBoth(const StageReading& inReading, UInt16 inChannels, UInt32 inPosition, UInt32 inFrames);
  // PreparedRampGains over the first of two lists that give the same gains (null when they do not), the
  // stage found from the places SameGainsAsLastTime remembered with the stamps (render thread).
  const float* SameRampGainsAsLastTime(const StageList& inFirst, const StageList& inSecond, UInt32 inPosition,
                                       UInt32 inFrames);

  struct SameGainsMemo {
    static constexpr size_t kStages = 8;  // longer lists are compared every time
    UInt64 stamps[2][kStages] = {};
    // The first list's stages on the frame axis, as their stamps have them: offset and length.
    UInt64 offsets[kStages] = {};
    SInt64 lengths[kStages] = {};
    // Whether no stage before it overlaps the stage (the first that covers a frame is the one found, so
    // such a stage that covers it is), and the stage found last.
    bool alone[kStages] = {};
    size_t found = 0;
    size_t sizes[2] = {};
    // The last stamp of any stage and the lists' elements when the stamps above were last compared.
    UInt64 last = 0;
    const void* lists[2] = {};
    bool known = false;
    bool same = false;
  };

  UInt32 mMaxInOutLength = 0;
  SInt16 mInitChannelID = 2;
  CAmplifier mGainStages[2];
  SameGainsMemo mSameGains;
};
