// One region of the PlayList: a track item that gives its range a gain, a fade-in (fade 0) and a
// fade-out (fade 1), and renders itself into the PlayList's mix. The gain and the fades are one fade
// effect (CEfxInOutGain) laid over the whole file: silence before the start frame, the fade-in, the body
// at the region gain, the fade-out ending at the end frame, silence after. A fade is at most the region's
// length less the other fade. Other fade IDs change nothing (getters answer their neutral value) except
// for the control points, which answer 2397. Without the effect (before Initialize, after Dispose) the
// setters answer "nilP" and the getters 0, 1.0 or -1.
//
// Commands (a null parameter does nothing and answers 0, but 201 then uses frame 0): 200 float* the
// gain, 201 UInt32* the latency pre-roll, 202 / 205 UInt32* a fade-in / fade-out length, 203 / 206
// EnvelopeFadePrms* its curve, 204 / 207 EnvFadeControlPointArray* its points, 208 / 209 UInt8* the
// length locks; other numbers go to the item.
//
// Project record: the item's, then the fade effect's own record, then the gain (float) and the fade-in
// and fade-out records (the effect's record holds no envelope). Reading lays the envelope out again.
//
// Threads: the render (FillAudioBuffers, on the audio thread) takes no lock and allocates nothing: it
// enters the region's render cycle and answers 3290 while the region is locked, working in the player's
// three temporary buffer pairs. Initialize, the range and fade-length setters and the pre-roll hold the
// lock for their whole run on the main thread, so the first Lock waits for a render inside.
#pragma once

#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CAudioTrackItemFadePrms.h"

class CEfxInOutGain;

enum : SInt32 {
  kRegionCmd_SetGain = 200,
  kRegionCmd_PrepareLatency = 201,
  kRegionCmd_SetFadeInLength = 202,
  kRegionCmd_SetFadeInCurve = 203,
  kRegionCmd_SetFadeInPoints = 204,
  kRegionCmd_SetFadeOutLength = 205,
  kRegionCmd_SetFadeOutCurve = 206,
  kRegionCmd_SetFadeOutPoints = 207,
  kRegionCmd_LockFadeInLength = 208,
  kRegionCmd_LockFadeOutLength = 209
};

enum : UInt32 { kRegionFadeIn = 0, kRegionFadeOut = 1, kRegionBufferFrames = 8192 };

// The render asked for more frames than the region's buffers hold: it delivered what they hold.
enum : SInt16 { kRegionRenderTruncated = -9381 };

class CPlayListTrack final : public CAudioTrackItem {
public:
  CPlayListTrack();
  ~CPlayListTrack() override;

  // Under the lock, from a disposed region: "nilP" for a null file, "asrt" for an end below the start;
  // the file, its sample rate to the sends chain, the fade effect over [start, end) at gain 1.0, the
  // name (or the file's), the fades given (their IDs set to 0 and 1), on, the cycle at the range. Any
  // failure leaves the region disposed.
  using CAudioTrackItem::Initialize;
  virtual SInt16 Initialize(FSRef* inFile, UInt32 inStart, UInt32 inEnd, CFStringRef inName, UInt32 inEffectSlots,
                            CAudioTrackItemFadePrms* inFadeIn, CAudioTrackItemFadePrms* inFadeOut,
                            UInt32 inBufferFrames);
  SInt16 Dispose() override;

  // --- Fades ---
  SInt16 GetItemFade(UInt32 inFadeID, CAudioTrackItemFadePrms* outFade) override;
  UInt32 GetItemFadeLength(UInt32 inFadeID) override;
  UInt32 GetItemFadeMaxLength(UInt32 inFadeID) override;
  float GetItemFadeCurveExp(UInt32 inFadeID) override;
  virtual SInt16 GetItemFadeCurve(UInt32 inFadeID, EnvelopeFadePrms* outCurve);
  // The caller sets the point's index.
  virtual SInt16 GetItemFadeCntrlPoint(UInt32 inFadeID, CEnvelopeStage::EnvFadeControlPoint* ioPoint);
  // File frames: the fade-in's first frame is the start, the fade-out's the end less its length.
  virtual UInt32 GetItemFadeStartPosition(UInt32 inFadeID);
  SInt16 GetItemFadeIn(CAudioTrackItemFadePrms* outFade) { return GetItemFade(kRegionFadeIn, outFade); }
  SInt16 GetItemFadeOut(CAudioTrackItemFadePrms* outFade) { return GetItemFade(kRegionFadeOut, outFade); }
  // The fade's record as GetItemFade gives it, encoded (EncodeRecord); kept with the change stamp of the
  // fade's stage and encoded again only once that stage has changed. Null for another ID or without the
  // effect.
  const UInt8* GetItemFadeRecord(UInt32 inFadeID);
  UInt32 GetItemFadeInLength() { return GetItemFadeLength(kRegionFadeIn); }
  UInt32 GetItemFadeOutLength() { return GetItemFadeLength(kRegionFadeOut); }
  UInt32 GetItemFadeInMaxLength() { return GetItemFadeMaxLength(kRegionFadeIn); }
  UInt32 GetItemFadeOutMaxLength() { return GetItemFadeMaxLength(kRegionFadeOut); }
  UInt32 GetItemFadeInStartPosition() { return GetItemFadeStartPosition(kRegionFadeIn); }
  UInt32 GetItemFadeOutStartPosition() { return GetItemFadeStartPosition(kRegionFadeOut); }

  // Under the lock: 2397 above the fade's greatest length (nothing changed); the envelope rebuilt over
  // the range with the new length and the other fade's, both curves kept.
  SInt16 DoSetItemFadeLength(UInt32 inFadeID, UInt32 inLength) override;
  SInt16 DoSetItemFadeCurveByExp(UInt32 inFadeID, float inExponent) override;
  SInt16 DoSetItemFadeCurve(UInt32 inFadeID, EnvelopeFadePrms* inCurve) override;
  SInt16 DoSetItemFadeControlPoint(UInt32 inFadeID, CEnvelopeStage::EnvFadeControlPointArray* inPoints) override;
  SInt16 DoResetItemFadeLength(UInt32 inFadeID) override;
  // Under the lock: the item's checks, the envelope moved to the range, the cycle at the range.
  SInt16 DoSetItemLocation(UInt32 inStart, UInt32 inLength) override;

  // --- Gain, identity, locks ---
  virtual float GetPlayListItemGain();
  virtual SInt16 DoSetTrackGain(float inGain);
  // The ID of a record or an undo step; the item counter goes past it.
  virtual SInt16 DoForceAudioTrackItemID(SInt32 inID);
  virtual SInt16 DoLockFadeInLength(UInt8 inLock);
  virtual SInt16 DoLockFadeOutLength(UInt8 inLock);
  Boolean IsFadeInLengthLocked() const { return mFadeInLocked != 0; }
  Boolean IsFadeOutLengthLocked() const { return mFadeOutLocked != 0; }
  CEfxInOutGain* GetFadeEffect() const { return mFadeEffect; }

  // --- Rendering ---
  // Render thread. The relative frame is the PlayList frame of the buffer's first sample less the
  // region's offset (negative: the region begins that many samples into the buffer). Writes (or adds,
  // with mix) at most the frames the region covers, from the sample where it begins, and nothing else.
  using CAudioTrackItem::FillAudioBuffers;
  virtual SInt16 FillAudioBuffers(SInt32 inRelativeFrame, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                  UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate, UInt8 inAsync);
  // Render thread: whether the next calls of FillAudioBuffers measure the frames they store where they
  // can (for StoredPeaksOf).
  void SetMeasureStored(bool inMeasure) { mMeasureStored = inMeasure; }
  // Render thread, after FillAudioBuffers: whether its last call stored inFrames frames from inAt (the
  // first channel's) on in one pass that measured them as stored (a faded read of every frame asked for,
  // from the call's first frame), and then each channel's largest magnitude of them (GetMaxAbsFVett's).
  bool StoredPeaksOf(const float* inAt, UInt32 inFrames, float* outPeaks) const {
    if (mStoredAt == nullptr || mStoredAt != inAt || mStoredFrames != inFrames) return false;
    outPeaks[0] = mStoredPeaks[0];
    outPeaks[1] = mStoredPeaks[1];
    return true;
  }
  // The fade envelope's gains (the effect's reader); -1 without the effect.
  virtual SInt16 GetEnvelopeCurve(UInt32 inFirstFrame, float** outBuffers, UInt16 inChannels, UInt32 inCount,
                                  UInt32* outWritten, UInt32 inStep);
  // Main thread, under the lock: the sends chain fed with the region's frames from the relative frame
  // on, as many as its latency, so the next render comes out of it in time. -10245 without a chain.
  virtual SInt16 DoPrepareIOLatencyBuffers(UInt32 inRelativeFrame);

  using CAudioTrackItem::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

protected:
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

private:
  SInt16 RenderInCycle(SInt32 inRelativeFrame, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                       UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate, UInt8 inAsync);
  SInt16 SendLength(SInt32 inCommand, UInt32 inLength);
  // The envelope of a record read back: over the range at the gain, with both fades (2397 when they
  // do not fit the range or the gain is not finite).
  SInt16 ApplyEnvelope(float inGain, const CAudioTrackItemFadePrms& inFadeIn, const CAudioTrackItemFadePrms& inFadeOut);

  CEfxInOutGain* mFadeEffect = nullptr;
  // GetItemFadeRecord's records (fade in, fade out) and the stamps of the stages they were made from
  // (0: none made).
  UInt64 mFadeRecordStamps[2] = {0, 0};
  UInt8 mFadeRecords[2][kFadeRecordLength];
  UInt8 mFadeInLocked = 0;
  UInt8 mFadeOutLocked = 0;
  // The last render's frames as stored (StoredPeaksOf): render thread only.
  bool mMeasureStored = false;
  const float* mStoredAt = nullptr;
  UInt32 mStoredFrames = 0;
  float mStoredPeaks[2] = {0.0f, 0.0f};
};
