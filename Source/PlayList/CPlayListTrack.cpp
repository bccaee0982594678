/*
 * Plays one region of an audio file: frames are read from the file, passed through the sends chain
 * when it is on, shaped by a gain-and-fade effect, then added into or written over the caller's
 * buffers while two level meters are fed. The effect is the store for the gain and both fades;
 * getters ask it and setters send it commands, so both need a successful Initialize first. The
 * base item holds the region's range in file frames, and the effect and the cycle bounds must be
 * moved with it. Changes to the range or the fade lengths hold the item's lock, while
 * FillAudioBuffers enters a render cycle and gives up the block if it cannot. Project data goes
 * through the stream in a fixed order, and ApplyEnvelope rebuilds the envelope from what was read.
 */
#include "PlayList/CPlayListTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CEditParameters.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxInOutGain.h"

namespace {

constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);
constexpr SInt16 kBoth = kChannelBoth;
constexpr SInt32 kSetSampleRate = 127;    // the sends chain's rate
constexpr SInt32 kResetBeforeOffline = 124;  // the sends chain's reset before it is run off line
constexpr SInt32 kTurnOn = 108;

// Most fade methods pick fade-in or fade-out with a two-way choice that takes any other ID for a
// fade-out, so this test has to come before that choice.
bool IsFade(UInt32 inFadeID) { return inFadeID == kRegionFadeIn || inFadeID == kRegionFadeOut; }

}  // namespace

CPlayListTrack::CPlayListTrack() = default;

// Inside a destructor the call runs this class's own Dispose, so the fade effect is released here
// and not left to the base class.
CPlayListTrack::~CPlayListTrack() {
  Lock();  // the render stays out while the region goes
  Dispose();
}

// Can be called again at any time: the pointer is cleared after the release, and the getters then
// answer with their defaults (length 0, exponent 1, gain 1). The code returned is the base item's.
SInt16 CPlayListTrack::Dispose() {
  const LockGuard lock(*this);
  const SInt16 result = CAudioTrackItem::Dispose();
  if (mFadeEffect) {
    mFadeEffect->Release(nullptr);
    mFadeEffect = nullptr;
  }
  return result;
}

// Builds the region in dependency order: file, range, sample rate, fade effect, then the fades,
// which live in that effect. inEnd is exclusive, so 1000 to 5000 is a region of 4000 frames, and
// equal values give an empty one. A throw or an error code from the body ends in Dispose, so a
// failed call leaves no half-built region behind.
SInt16 CPlayListTrack::Initialize(FSRef* inFile, UInt32 inStart, UInt32 inEnd, CFStringRef inName, UInt32 inEffectSlots,
                                  CAudioTrackItemFadePrms* inFadeIn, CAudioTrackItemFadePrms* inFadeOut,
                                  UInt32 inBufferFrames) {
  const LockGuard lock(*this);
  // Drops an earlier region first. Dispose takes the same lock again, so the lock has to nest on
  // one thread.
  Dispose();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inFile);
    // Must hold before the subtraction below: the values are unsigned, and 5 - 8 would wrap to
    // 4294967293 frames.
    ThrowIfNot_(inEnd >= inStart, err_AssertFailed);
    ThrowIfOSErr_(CAudioTrackItem::Initialize(inFile, inEffectSlots, inBufferFrames));
    ThrowIfNil_(GetAudioFile());
    // The range lies inside the file, as every later change of it must.
    ThrowIfNot_(inEnd <= GetNumOfFrames(), kResultBadValue);
    StoreItemLocation(inStart, inEnd - inStart);

    const float fileRate = GetSamplingFreq();
    // Converting a negative or NaN float to an unsigned integer is undefined, so such a rate
    // becomes 0. A fraction is cut off.
    UInt32 rate = fileRate > 0.0f ? static_cast<UInt32>(fileRate) : 0;
    if (CAudioSendsMgr* chain = GetAudioSendsManager()) chain->DoCommand(kSetSampleRate, &rate);

    auto* effect = new CEfxInOutGain();
    const CAudioSelection range(kChannelBoth, inStart, inEnd);
    const SInt16 made = effect->Initialize(rate, &range, 0.0f, 1.0f, 0.0f);
    if (made != 0) {
      // The effect is not yet in mFadeEffect, so the Dispose after the body would not find it; it
      // has to be released here.
      effect->Release(nullptr);
      Throw_(made);
    }
    // Stored only once its Initialize has succeeded, so elsewhere a non-null mFadeEffect means a
    // usable one. It must be set before the fades below, whose setters refuse to work without it.
    mFadeEffect = effect;

    if (inName) DoSetAudioTrackItemName(inName);
    for (auto [fade, id] : {std::pair{inFadeIn, kRegionFadeIn}, std::pair{inFadeOut, kRegionFadeOut}}) {
      if (!fade) continue;
      // Works on a copy so the caller's record keeps its own ID, while the copy gets the ID of the
      // slot it was passed in.
      CAudioTrackItemFadePrms copy = *fade;
      copy.SetFadeID(SInt32(id));
      DoCommand(kItemCmd_SetFade, &copy);
    }
    UInt8 on = 1;
    DoCommand(kTurnOn, &on);
    mFadeEffect->DoCommand(kTurnOn, &on);
    // The bounds are file frames given as start and end, not start and length.
    SetCycleMode(3, inStart, inEnd);
    return 0;
  });
  if (result != 0) Dispose();
  return result;
}

// --- Fades ---

SInt16 CPlayListTrack::GetItemFade(UInt32 inFadeID, CAudioTrackItemFadePrms* outFade) {
  // For an ID that is neither fade this still returns 0, with length 0 and the zeroed curve, since
  // the getters below treat such an ID as an empty fade.
  if (!outFade || !mFadeEffect) return kNil;
  EnvelopeFadePrms curve{};
  GetItemFadeCurve(inFadeID, &curve);
  outFade->SetFadeID(SInt32(inFadeID));
  outFade->SetFadeLength(GetItemFadeLength(inFadeID));
  outFade->SetFadeCurve(&curve);
  return 0;
}

// Returns a pointer into this object's own buffer, one per fade. The caller must not free it, and
// the bytes are overwritten when a later call finds the fade changed.
const UInt8* CPlayListTrack::GetItemFadeRecord(UInt32 inFadeID) {
  if (!mFadeEffect || !IsFade(inFadeID)) return nullptr;
  const bool in = inFadeID == kRegionFadeIn;
  // The record holds the ID, the stage's length and its shape: the stage's stamp covers the last two.
  const UInt64 stamp =
      mFadeEffect->GetEnvStageChangeStampAtIndex(0, in ? CEfxInOutGain::kFadeIn : CEfxInOutGain::kFadeOut);
  UInt8(&record)[kFadeRecordLength] = mFadeRecords[in ? 0 : 1];
  UInt64& kept = mFadeRecordStamps[in ? 0 : 1];
  // A stamp of 0 is never taken as a match, so the record is then encoded afresh on each call.
  // Otherwise a kept stamp of 7 against a current 7 reuses the bytes, and a current 8 encodes them
  // again. The stamp was read before the encoding, so a change made in between shows up as a
  // mismatch next time.
  if (stamp == 0 || stamp != kept) {
    CAudioTrackItemFadePrms fade;
    if (GetItemFade(inFadeID, &fade) != 0) return nullptr;
    fade.EncodeRecord(record);
    kept = stamp;
  }
  return record;
}

UInt32 CPlayListTrack::GetItemFadeLength(UInt32 inFadeID) {
  if (!mFadeEffect || !IsFade(inFadeID)) return 0;
  const SInt64 length = inFadeID == kRegionFadeIn ? mFadeEffect->GetFadeInLength(0) : mFadeEffect->GetFadeOutLength(0);
  // The effect counts in 64 bits: a negative length becomes 0, and one too large for 32 bits stays
  // at the maximum instead of wrapping to a small number.
  return static_cast<UInt32>(std::clamp<SInt64>(length, 0, 0xFFFFFFFF));
}

// The two fades may meet but not overlap, so one can be as long as the other leaves room for. In a
// region of 48000 frames with a fade-out of 10000, the fade-in may reach 38000.
UInt32 CPlayListTrack::GetItemFadeMaxLength(UInt32 inFadeID) {
  if (!mFadeEffect || !IsFade(inFadeID)) return 0;
  const UInt32 other = GetItemFadeLength(inFadeID == kRegionFadeIn ? kRegionFadeOut : kRegionFadeIn);
  const UInt32 length = GetAudioTrackItemLength();
  return length > other ? length - other : 0;
}

float CPlayListTrack::GetItemFadeCurveExp(UInt32 inFadeID) {
  if (!mFadeEffect || !IsFade(inFadeID)) return 1.0f;
  return inFadeID == kRegionFadeIn ? mFadeEffect->GetFadeInCurveExp(0) : mFadeEffect->GetFadeOutCurveExp(0);
}

SInt16 CPlayListTrack::GetItemFadeCurve(UInt32 inFadeID, EnvelopeFadePrms* outCurve) {
  if (!outCurve || !mFadeEffect) return kNil;
  // Reports success but leaves outCurve as it was, so a caller should clear it beforehand, as
  // GetItemFade does.
  if (!IsFade(inFadeID)) return 0;
  return inFadeID == kRegionFadeIn ? mFadeEffect->GetFadeInCurve(0, outCurve) : mFadeEffect->GetFadeOutCurve(0, outCurve);
}

SInt16 CPlayListTrack::GetItemFadeCntrlPoint(UInt32 inFadeID, CEnvelopeStage::EnvFadeControlPoint* ioPoint) {
  if (!ioPoint || !mFadeEffect) return kNil;
  if (!IsFade(inFadeID)) return 0;
  return inFadeID == kRegionFadeIn ? mFadeEffect->GetFadeInControlPoint(0, ioPoint)
                                   : mFadeEffect->GetFadeOutControlPoint(0, ioPoint);
}

// The answer is a file frame, not an offset into the region. With the region ending at 5000 and a
// fade-out of 1200 it is 3800; a fade longer than the end frame gives 0 rather than an unsigned
// wrap.
UInt32 CPlayListTrack::GetItemFadeStartPosition(UInt32 inFadeID) {
  if (!mFadeEffect || !IsFade(inFadeID)) return 0;
  if (inFadeID == kRegionFadeIn) return GetAudioTrackItemStartFrame();
  const UInt32 end = GetAudioTrackItemEndFrame();
  const UInt32 fade = GetItemFadeOutLength();
  return fade > end ? 0 : end - fade;
}

// Does not test mFadeEffect or the length; its callers do that before they get here.
SInt16 CPlayListTrack::SendLength(SInt32 inCommand, UInt32 inLength) {
  CEfxInOutGain::SetEfxInOutFadeMsg message{kBoth, 0, inLength};
  return mFadeEffect->DoCommand(inCommand, &message);
}

// Changing one length means resetting the whole envelope and sending both lengths again. In a
// region of 4000 frames with a fade-out of 1500, a fade-in of 2500 is accepted and 2501 is
// refused.
SInt16 CPlayListTrack::DoSetItemFadeLength(UInt32 inFadeID, UInt32 inLength) {
  const LockGuard lock(*this);
  if (!mFadeEffect) return kNil;
  CAudioTrackItemFadePrms fadeIn;
  CAudioTrackItemFadePrms fadeOut;
  // Both fades are copied out before the reset below, because the length of the one that is not
  // being changed has to be sent again after it.
  if (SInt16 err = GetItemFade(kRegionFadeIn, &fadeIn)) return err;
  if (SInt16 err = GetItemFade(kRegionFadeOut, &fadeOut)) return err;
  if (!IsFade(inFadeID)) return 0;
  // Tested ahead of the reset, so a refused length leaves the current envelope as it was.
  if (inLength > GetItemFadeMaxLength(inFadeID)) return kResultBadValue;

  const UInt32 start = GetAudioTrackItemStartFrame();
  const UInt32 end = GetAudioTrackItemEndFrame();
  const CAudioSelection range(kChannelBoth, start, end);
  // The middle value is the gain. It is read from the effect while the message is built, which
  // carries the current gain across the reset.
  CEfxInOutGain::ResetFadeInOutMsg reset{&range, 0.0f, GetPlayListItemGain(), 0.0f};
  if (SInt16 err = mFadeEffect->DoCommand(kFadeCmd_ResetFadeInOutEnv, &reset)) return err;
  SInt16 err = 0;
  if (inFadeID == kRegionFadeIn) {
    err = SendLength(kFadeCmd_SetFadeIn, inLength);
    if (err == 0) err = SendLength(kFadeCmd_SetFadeOut, fadeOut.GetFadeLength());
  } else {
    err = SendLength(kFadeCmd_SetFadeOut, inLength);
    if (err == 0) err = SendLength(kFadeCmd_SetFadeIn, fadeIn.GetFadeLength());
  }
  if (err != 0) return err;
  SetCycleMode(3, start, end);
  return 0;
}

// Sends a zero length straight to the effect. Zero always fits, so neither the maximum test nor
// the envelope reset of DoSetItemFadeLength is needed, and the other fade is not sent.
SInt16 CPlayListTrack::DoResetItemFadeLength(UInt32 inFadeID) {
  if (!mFadeEffect) return kNil;
  if (!IsFade(inFadeID)) return 0;
  return SendLength(inFadeID == kRegionFadeIn ? kFadeCmd_SetFadeIn : kFadeCmd_SetFadeOut, 0);
}

SInt16 CPlayListTrack::DoSetItemFadeCurveByExp(UInt32 inFadeID, float inExponent) {
  if (!mFadeEffect) return kNil;
  if (!IsFade(inFadeID)) return 0;
  CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg message{kBoth, 0, inExponent};
  return mFadeEffect->DoCommand(inFadeID == kRegionFadeIn ? kFadeCmd_SetFadeInCurveByExp : kFadeCmd_SetFadeOutCurveByExp,
                                &message);
}

SInt16 CPlayListTrack::DoSetItemFadeCurve(UInt32 inFadeID, EnvelopeFadePrms* inCurve) {
  if (!inCurve || !mFadeEffect) return kNil;
  if (!IsFade(inFadeID)) return 0;
  CEfxInOutGain::SetEfxInOutFadeCurveMsg message{kBoth, 0, *inCurve};
  return mFadeEffect->DoCommand(inFadeID == kRegionFadeIn ? kFadeCmd_SetFadeInCurve : kFadeCmd_SetFadeOutCurve, &message);
}

SInt16 CPlayListTrack::DoSetItemFadeControlPoint(UInt32 inFadeID, CEnvelopeStage::EnvFadeControlPointArray* inPoints) {
  if (!inPoints || !mFadeEffect) return kNil;
  // Unlike the length and curve setters, which return 0 for an unknown ID, this one reports a bad
  // value.
  if (!IsFade(inFadeID)) return kResultBadValue;
  CEfxInOutGain::SetEfxInOutFadeCntrlPointMsg message{kBoth, 0, *inPoints};
  return mFadeEffect->DoCommand(inFadeID == kRegionFadeIn ? kFadeCmd_SetFadeInCntrlPoints : kFadeCmd_SetFadeOutCntrlPoints,
                                &message);
}

// The base item goes first because it can refuse the range; the effect and the cycle bounds follow
// only when it accepts, so the three stay on one range. The effect takes a length and the cycle an
// end: start 2000 and length 500 cycle over 2000 to 2500.
SInt16 CPlayListTrack::DoSetItemLocation(UInt32 inStart, UInt32 inLength) {
  const LockGuard lock(*this);
  if (!mFadeEffect) return kNil;
  if (SInt16 err = CAudioTrackItem::DoSetItemLocation(inStart, inLength)) return err;
  CEfxInOutGain::SetEfxFromToMsg message{inStart, inLength};
  mFadeEffect->DoCommand(kFadeCmd_SetFromTo, &message);
  SetCycleMode(3, inStart, inStart + inLength);
  return 0;
}

// --- Gain, identity, locks ---

float CPlayListTrack::GetPlayListItemGain() { return mFadeEffect ? mFadeEffect->GetGain(0) : 1.0f; }

// Without an effect this returns 0 and keeps nothing, where the fade setters return an error.
SInt16 CPlayListTrack::DoSetTrackGain(float inGain) {
  if (!mFadeEffect) return 0;
  CEfxInOutGain::SetEfxInOutGainMsg message{kBoth, 0, inGain};
  return mFadeEffect->DoCommand(kFadeCmd_SetGain, &message);
}

SInt16 CPlayListTrack::DoForceAudioTrackItemID(SInt32 inID) {
  SetAudioTrackItemID(inID);
  return 0;
}

SInt16 CPlayListTrack::DoLockFadeInLength(UInt8 inLock) {
  mFadeInLocked = inLock;
  return 0;
}

SInt16 CPlayListTrack::DoLockFadeOutLength(UInt8 inLock) {
  mFadeOutLocked = inLock;
  return 0;
}

// --- Rendering ---

SInt16 CPlayListTrack::FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                            UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  // Enters no render cycle of its own, unlike FillAudioBuffers, and always asks for the
  // asynchronous read.
  return RenderInCycle(static_cast<SInt32>(inPosition), ioBuffers, inChannels, inFrames, outFramesDelivered, inMix,
                       inSampleRate, 1);
}

SInt16 CPlayListTrack::FillAudioBuffers(SInt32 inRelativeFrame, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                        UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate, UInt8 inAsync) {
  // Cleared before the guard is tried, so a skipped block reports no frames and no peaks left over
  // from the block before.
  if (outFramesDelivered) *outFramesDelivered = 0;
  mStoredAt = nullptr;
  const RenderCycleGuard cycle(*this);
  // When the cycle cannot be entered the block is given up: the meters are cleared, the caller's
  // buffers are left untouched, and the code tells this apart from a region that is merely silent.
  if (!cycle.Entered()) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return kResultLockedSkipped;
  }
  return RenderInCycle(inRelativeFrame, ioBuffers, inChannels, inFrames, outFramesDelivered, inMix, inSampleRate,
                       inAsync);
}

// Names used below: p is the wanted frame relative to the region, q the same place in the file, n
// the frames to deliver, r the frames to read for them, skip the output frames ahead of the
// region, and d the frames actually in hand, which each stage may lower. Frames outside the region
// are not written to the caller's buffers.
SInt16 CPlayListTrack::RenderInCycle(SInt32 inRelativeFrame, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                     UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate, UInt8 inAsync) {
  if (outFramesDelivered) *outFramesDelivered = 0;
  mStoredAt = nullptr;
  if (inFrames == 0) return 0;
  if (!IsInitialized() || !mReadBuffers[0] || !mReadBuffers[1] || !mSendsBuffers[1] || !mResampledBuffers[1])
    return kResultBuffersNotAllocated;
  // Written as a negated comparison so that a NaN rate is refused along with zero and negative
  // ones.
  if (inChannels == 0 || !(inSampleRate > 0.0f) || !ioBuffers) return kResultBadValue;
  // At most two channels are rendered; with more, only the first two of the caller's buffers are
  // checked and filled.
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  for (UInt16 c = 0; c < channels; ++c)
    if (!ioBuffers[c]) return kResultBadValue;
  CAudioFile* file = GetAudioFile();
  if (!IsAudioGeneratorOn() || !file) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return 0;
  }
  // Signed 64-bit values keep the sums below from overflowing when the position is negative or
  // near the 32-bit limit.
  const SInt64 p = inRelativeFrame;
  const SInt64 length = GetAudioTrackItemLength();
  // A block wholly before or after the region is a success with no frames. One that ends exactly
  // at the region's start passes this test, gets n = 0 and leaves at the r == 0 exit below.
  if (p + SInt64(inFrames) < 0 || p >= length) return 0;

  const UInt64 startFrame = GetAudioTrackItemStartFrame();
  const UInt64 endFrame = startFrame + UInt64(length);
  // For a region from 1000 to 5000 and blocks of 512: at p = -100, skip is 100, q is 1000 and n is
  // 412; at p = 3900, q is 4900 and n is cut from 512 to 100.
  const UInt32 skip = p >= 0 ? 0 : static_cast<UInt32>(-p);
  const UInt64 q = p >= 0 ? startFrame + UInt64(p) : startFrame;
  UInt64 n = p >= 0 ? inFrames : UInt64(SInt64(inFrames) + p);
  if (q + n > endFrame) n = endFrame - q;
  // The tune factor sets how many source frames are read: 400 frames at 1.5 need 600. A product
  // below one frame truncates to 0, which the r == 0 exit handles.
  UInt64 r = static_cast<UInt64>(double(n) * double(GetTune()));
  SInt16 result = 0;
  const UInt64 capacity = GetTempBufferFrames();
  if (r > capacity) {
    r = capacity;
    n = std::min(n, capacity);
    result = kRegionRenderTruncated;
  }

  CAudioSendsMgr* chain = GetAudioSendsManager();
  const UInt64 latency = chain ? chain->GetIOLatency() : 0;
  // Only the frames this render reads and passes on need to be silent where the read leaves them.
  const UInt64 used = std::max(r, n);
  if (r == 0) {
    for (UInt16 c = 0; c < 2; ++c) std::memset(mReadBuffers[c], 0, sizeof(float) * used);
    return result;
  }

  // Reads ahead by the chain's latency, so what comes out of the chain belongs to frame q. Near
  // the end the read stops at the region's last frame: with q = 4900, a latency of 64, r = 100 and
  // the end at 5000, it starts at 4964 and takes 36 frames.
  const UInt64 readAt = q + latency;
  const UInt64 toRead = readAt < endFrame && endFrame < readAt + r ? endFrame - readAt : r;
  const SInt16 direction = GetPlaybackDirection() == -1 ? -1 : 1;
  const bool sends = IsSendsManagerOn() && chain && chain->WillProcessAudioBuffers();
  const bool unity = ChannelGainsAreUnity(channels);
  // Moving the pointers by skip once here lets the later stages write from index 0. The second
  // pointer is null for mono, so it may be used only when channels is 2.
  float* out[2] = {ioBuffers[0] + skip, channels > 1 ? ioBuffers[1] + skip : nullptr};
  UInt32 d = 0;
  bool added = false;
  float peaks[2] = {0.0f, 0.0f};
  // Two channels streamed forward at the region's own pace, without sends or channel gains, on a ramp's
  // prepared gains: the file fades the frames into the mix (or writes them into the output) as it
  // decodes them, the same floats as the read, the fade and the add below one after the other.
  bool fadedAsRead = false;
  ClipLevels levels{}, fadeLevels{};  // the two meters' thresholds, asked once where the file fades
  // r == n rules out a tune that changes the frame count, and toRead == n rules out a read cut
  // short at the region's end. The file takes a 32-bit frame, hence the last test.
  if (mFadeEffect && inAsync && channels == 2 && direction == 1 && !sends && unity && toRead == n && r == n &&
      readAt <= 0xFFFFFFFFu) {
    struct ReadFading {
      CAudioFile* file;
      float** buffers;
      UInt32 frames;
      UInt32 at;
      CAudioFile::FadedRead fade;
      UInt32 read;
      SInt16 result;
    };
    // Member by member: a braced initializer clears the whole record first (a string store).
    ReadFading reading;
    reading.file = file;
    reading.buffers = mReadBuffers;
    reading.frames = UInt32(toRead);
    reading.at = UInt32(readAt);
    reading.fade.gains = nullptr;
    reading.fade.mix = out;
    reading.fade.write = inMix == 0;
    reading.fade.peaks[0] = reading.fade.peaks[1] = 0.0f;
    // The meters read the faded frames again only to count a clip run, where a peak reaches their clip
    // level: written into the output, they read them there; added, the file keeps a copy only once a
    // stretch reaches the lower of the two levels (0 keeps all: a level a cleared frame could count at).
    levels = GetClipLevels();
    fadeLevels = mFadeEffect->GetClipLevels();
    if (reading.fade.write)
      reading.fade.keepLevel = std::numeric_limits<float>::infinity();
    else if (levels.low < 0.0f && fadeLevels.low < 0.0f)
      reading.fade.keepLevel = std::min(levels.high, fadeLevels.high);
    else
      reading.fade.keepLevel = 0.0f;
    reading.fade.kept = false;
    reading.fade.measureMix = mMeasureStored;
    reading.fade.mixPeaks[0] = reading.fade.mixPeaks[1] = 0.0f;
    reading.fade.mixMeasured = 0;
    reading.read = 0;
    reading.result = 0;
    // Captures nothing, so it can be passed as a plain function with its state behind the void
    // pointer. That state lives on this stack frame, so it may be used only while FadeAsRead runs.
    const auto readFading = [](void* ioContext, const float* inGains) -> UInt32 {
      auto& context = *static_cast<ReadFading*>(ioContext);
      context.fade.gains = inGains;
      context.result = context.file->ReadASyncFadedInto(context.buffers, context.frames, &context.read, context.at,
                                                        context.fade);
      return context.read;
    };
    // fadedAsRead tells whether the effect took this route. If it stays false, the ordinary read,
    // sends and fade stages below do the work instead.
    mFadeEffect->FadeAsRead(UInt32(q), channels, UInt32(n), readFading, &reading, &fadedAsRead);
    if (fadedAsRead) {
      d = reading.read;
      result = d > 0 ? SInt16(0) : reading.result;  // frames faded answer as the fade does
      added = d > 0;
      peaks[0] = reading.fade.peaks[0];
      peaks[1] = reading.fade.peaks[1];
      // The peaks are kept only if they cover the whole block from its first frame. With 512
      // frames asked for and 500 read, mStoredAt stays null and no stored peaks are offered.
      if (skip == 0 && d == inFrames && reading.fade.mixMeasured == d) {
        mStoredAt = out[0];
        mStoredFrames = d;
        mStoredPeaks[0] = reading.fade.mixPeaks[0];
        mStoredPeaks[1] = reading.fade.mixPeaks[1];
      }
    }
  }
  if (!fadedAsRead && readAt <= 0xFFFFFFFFu)
    result = inAsync ? ReadASync(mReadBuffers, channels, UInt32(toRead), &d, UInt32(readAt), 0, direction)
                     : ReadSync(mReadBuffers, channels, UInt32(toRead), &d, UInt32(readAt), 0, direction);
  // The read wrote its frames of the channels it read; the rest of each buffer starts silent.
  for (UInt16 c = 0; c < 2; ++c) {
    const UInt64 filled = c < channels ? std::min<UInt64>(d, used) : 0;
    if (filled < used) std::memset(mReadBuffers[c] + filled, 0, sizeof(float) * (used - filled));
  }
  // The frames are worked on where they were read: the sends write their own buffers, the fades and
  // gains change these in place.
  float** signal = mReadBuffers;

  if (!fadedAsRead && sends) {
    UInt32 produced = 0;
    const SInt16 sent =
        inAsync ? chain->ProcessAudioBuffersASync(UInt32(q), mReadBuffers, mSendsBuffers, channels, UInt32(n),
                                                  UInt32(n), &produced, 0, inSampleRate)
                : chain->ProcessAudioBuffersSync(UInt32(q), mReadBuffers, mSendsBuffers, channels, UInt32(n),
                                                 UInt32(n), &produced, 0, inSampleRate);
    // The count is taken over even when the chain reports an error, but the signal moves to the
    // sends buffers only on success; otherwise the frames as read go on to the fade.
    d = produced;
    if (sent == 0) signal = mSendsBuffers;
  }

  // Where the fade works in place, no channel gain changes its frames after it and all of them are
  // added into the mix (or written into the output), the measure of them as they go there is the fade's
  // meter too: one pass fewer.
  const bool fadeMeteredByAdd = mFadeEffect && d > 0 && signal == mReadBuffers && unity && d <= n;
  // Where the fade's gains allow it, the fade adds the frames into the mix (or writes them into the
  // output) as it fades them.
  if (!fadedAsRead && mFadeEffect && d > 0) {
    UInt64 e = q;
    // Played backward, the block lies before q, so the envelope is taken from d frames earlier: q
    // = 3000 and d = 512 give 2488, and 0 when fewer than d frames precede q.
    if (direction == -1) e = d < q ? q - d : 0;
    UInt32 faded = 0;
    if (fadeMeteredByAdd)
      result = mFadeEffect->FadeInPlaceAddingInto(UInt32(e), mReadBuffers, out, channels, d, &faded, peaks, &added,
                                                  inMix == 0);
    else
      result = inAsync ? mFadeEffect->ProcessAudioBuffersASync(UInt32(e), signal, mReadBuffers, channels, d, d, &faded,
                                                               0, inSampleRate)
                       : mFadeEffect->ProcessAudioBuffersSync(UInt32(e), signal, mReadBuffers, channels, d, d, &faded,
                                                              0, inSampleRate);
    d = faded;
    // Both fade routes leave their frames in the read buffers, even when the input came from the
    // sends buffers, so the signal has to point back there.
    signal = mReadBuffers;
  }

  // Comes after the fade, so gains other than unity would make the delivered peaks differ from the
  // fade's own. That is why fadeMeteredByAdd requires unity.
  if (!unity) ApplyChannelGains(signal, channels, d);
  if (added && fadedAsRead) {
    // The meters need the frames that go with the peaks: when written, those are in the output;
    // when added, the output already holds the mix, so the separate copy is used.
    float* const* faded = inMix == 0 ? out : signal;
    SetLastVMeterLevelsFromPeaks(faded, channels, d, peaks[0], peaks[1], levels);
    mFadeEffect->SetLastVMeterLevelsFromPeaks(faded, channels, d, peaks[0], peaks[1], fadeLevels);
  } else if (added) {
    SetLastVMeterLevelsFromPeaks(signal, channels, d, peaks[0], peaks[1]);
    mFadeEffect->SetLastVMeterLevelsFromPeaks(signal, channels, d, peaks[0], peaks[1]);
  } else if (inMix != 0 && d <= n) {
    // added into the mix as its levels are measured
    AddIntoAndSetLastVMeterLevels(signal, out, channels, d, peaks);
    if (fadeMeteredByAdd && result == 0)
      mFadeEffect->SetLastVMeterLevelsFromPeaks(signal, channels, d, peaks[0], peaks[1]);
  } else if (fadeMeteredByAdd) {
    // written into the output, the fade's levels those of the frames it faded in place
    if (channels > 1)
      CNumericalUtilities::GetMaxAbsFVett(signal[0], signal[1], SInt32(d), &peaks[0], &peaks[1]);
    else
      peaks[0] = CNumericalUtilities::GetMaxAbsFVett(signal[0], SInt32(d));
    SetLastVMeterLevelsFromPeaks(signal, channels, d, peaks[0], peaks[1]);
    if (result == 0) mFadeEffect->SetLastVMeterLevelsFromPeaks(signal, channels, d, peaks[0], peaks[1]);
    CNumericalUtilities::CopyBufferArray(signal, out, channels, d, false);
  } else {
    SetLastVMeterLevels(signal, channels, d);
    // A tune above 1 can leave more frames than were asked for. With 600 read for 400, the levels
    // are taken over all 600, but only 400 may go into the output.
    d = std::min<UInt32>(d, UInt32(n));
    CNumericalUtilities::CopyBufferArray(signal, out, channels, d, inMix != 0);
  }
  SetCurrentSamplePosition(UInt32(q + d));
  if (outFramesDelivered) *outFramesDelivered = d;
  return result;
}

SInt16 CPlayListTrack::GetEnvelopeCurve(UInt32 inFirstFrame, float** outBuffers, UInt16 inChannels, UInt32 inCount,
                                        UInt32* outWritten, UInt32 inStep) {
  if (!mFadeEffect) return -1;
  return mFadeEffect->GetEnvelopeCurve(inFirstFrame, outBuffers, inChannels, inCount, outWritten, inStep);
}

// Fills the chain before a render: it is reset, then fed the first frames of the range, as many as
// its latency. RenderInCycle starts reading that many frames ahead, so the chain must already have
// taken in those before.
SInt16 CPlayListTrack::DoPrepareIOLatencyBuffers(UInt32 inRelativeFrame) {
  const LockGuard lock(*this);
  CAudioSendsMgr* chain = GetAudioSendsManager();
  if (!chain) return kResultMissingObject;
  // The reset is sent even when the sends are off or would process nothing.
  chain->DoCommand(kResetBeforeOffline, nullptr);
  if (!IsSendsManagerOn() || !chain->WillProcessAudioBuffers() || !GetAudioFile()) return 0;
  const UInt32 capacity = GetTempBufferFrames();
  if (!IsInitialized() || !mReadBuffers[0] || !mReadBuffers[1] || !mSendsBuffers[0] || !mSendsBuffers[1] || capacity == 0)
    return kResultBuffersNotAllocated;
  const UInt32 latency = chain->GetIOLatency();
  if (latency == 0) return 0;
  const float rate = GetSamplingFreq();
  const UInt32 block = std::min(CEPrmsProcessEffx::GetDefaultBufferLength(), capacity);
  if (block == 0) return kResultBuffersNotAllocated;
  UInt64 position = UInt64(GetAudioTrackItemStartFrame()) + inRelativeFrame;
  const UInt32 blocks = latency / block;
  // The extra last pass handles the remainder: a latency of 1000 in blocks of 256 runs 256, 256,
  // 256 and 232. With a latency of 1024 the last pass has 0 frames and reads nothing.
  for (UInt32 i = 0; i <= blocks; ++i) {
    const UInt32 frames = i < blocks ? block : latency % block;
    for (UInt16 c = 0; c < 2; ++c) std::memset(mReadBuffers[c], 0, sizeof(float) * capacity);
    UInt32 read = 0;
    if (frames > 0 && position <= 0xFFFFFFFFu) ReadSync(mReadBuffers, 2, frames, &read, UInt32(position), 0, 1);
    if (read > 0) {
      UInt32 produced = 0;
      // What the chain writes here is not used; the call matters for the state it leaves in the
      // chain.
      chain->ProcessAudioBuffersSync(0, mReadBuffers, mSendsBuffers, 2, read, read, &produced, 0, rate);
    }
    position += block;
  }
  return 0;
}

// --- Commands and records ---

SInt16 CPlayListTrack::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // The region's commands form one unbroken range of numbers; those outside it belong to the base
  // item.
  if (inCommand < kRegionCmd_SetGain || inCommand > kRegionCmd_LockFadeOutLength)
    return CAudioTrackItem::DoCommandSelf(inCommand, ioParam);
  // Handled before the null test because a missing parameter has a meaning here: start at the
  // region's first frame. For the other commands null does nothing and returns 0.
  if (inCommand == kRegionCmd_PrepareLatency)
    return DoPrepareIOLatencyBuffers(ioParam ? *static_cast<UInt32*>(ioParam) : 0);
  if (!ioParam) return 0;
  switch (inCommand) {
    case kRegionCmd_SetGain:
      return DoSetTrackGain(*static_cast<float*>(ioParam));
    case kRegionCmd_SetFadeInLength:
      return DoSetItemFadeLength(kRegionFadeIn, *static_cast<UInt32*>(ioParam));
    case kRegionCmd_SetFadeInCurve:
      return DoSetItemFadeCurve(kRegionFadeIn, static_cast<EnvelopeFadePrms*>(ioParam));
    case kRegionCmd_SetFadeInPoints:
      return DoSetItemFadeControlPoint(kRegionFadeIn, static_cast<CEnvelopeStage::EnvFadeControlPointArray*>(ioParam));
    case kRegionCmd_SetFadeOutLength:
      return DoSetItemFadeLength(kRegionFadeOut, *static_cast<UInt32*>(ioParam));
    case kRegionCmd_SetFadeOutCurve:
      return DoSetItemFadeCurve(kRegionFadeOut, static_cast<EnvelopeFadePrms*>(ioParam));
    case kRegionCmd_SetFadeOutPoints:
      return DoSetItemFadeControlPoint(kRegionFadeOut, static_cast<CEnvelopeStage::EnvFadeControlPointArray*>(ioParam));
    case kRegionCmd_LockFadeInLength:
      return DoLockFadeInLength(*static_cast<UInt8*>(ioParam));
    // The range test leaves only the fade-out lock for this branch. A command added inside the
    // range needs its own case, or its parameter would be read here as a one-byte flag.
    default:
      return DoLockFadeOutLength(*static_cast<UInt8*>(ioParam));
  }
}

// The order is the item's record, the effect's record, the gain, the fade-in and the fade-out;
// ReadProjectData must take them in the same order. The length comes from the stream's marker, so
// after a failure it still covers what was written up to then.
SInt16 CPlayListTrack::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (outLength) *outLength = 0;
  if (!inStream) return kResultBadValue;
  if (!mFadeEffect) return kNil;
  const SInt64 start = inStream->GetMarker();
  SInt16 result = CAudioTrackItem::WriteProjectData(inStream, nullptr);
  if (result == 0) result = mFadeEffect->WriteProjectData(inStream, nullptr);
  if (result == 0) {
    // The fade effect's own record holds no envelope: the gain and both fades follow it.
    CAudioTrackItemFadePrms fades[2];
    GetItemFade(kRegionFadeIn, &fades[0]);
    GetItemFade(kRegionFadeOut, &fades[1]);
    result = CatchAsResult([&]() -> SInt16 {
      *inStream << GetPlayListItemGain();
      return 0;
    });
    for (auto& fade : fades)
      if (result == 0) result = fade.WriteInternalDataToStream(inStream);
  }
  if (outLength) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
  return result;
}

// The gain and both fades are read completely before the envelope is touched, so a stream that
// ends early does not apply half of it. The item's record comes first because ApplyEnvelope checks
// the fades against the region's length.
SInt16 CPlayListTrack::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  if (outLength) *outLength = 0;
  if (!inStream) return kResultBadValue;
  if (!mFadeEffect) return kNil;
  const SInt64 start = inStream->GetMarker();
  SInt16 result = CAudioTrackItem::ReadProjectData(inStream, nullptr);
  if (result == 0) result = mFadeEffect->ReadProjectData(inStream, nullptr);
  float gain = 1.0f;
  CAudioTrackItemFadePrms fades[2];
  if (result == 0)
    result = CatchAsResult([&]() -> SInt16 {
      *inStream >> gain;
      return 0;
    });
  for (auto& fade : fades)
    if (result == 0) result = fade.ReadInternalDataFromStream(inStream);
  if (result == 0) result = ApplyEnvelope(gain, fades[0], fades[1]);
  if (outLength) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
  return result;
}

// Expects a non-null mFadeEffect, which ReadProjectData has tested.
SInt16 CPlayListTrack::ApplyEnvelope(float inGain, const CAudioTrackItemFadePrms& inFadeIn,
                                     const CAudioTrackItemFadePrms& inFadeOut) {
  const LockGuard lock(*this);
  // Added in 64 bits: as 32-bit values, 4294967295 + 2 would wrap to 1 and pass the length test
  // below.
  const UInt64 fades = UInt64(inFadeIn.GetFadeLength()) + inFadeOut.GetFadeLength();
  // A NaN or infinite gain is refused before the reset, so the old envelope stays. Fades that
  // together fill the region exactly are allowed.
  if (!std::isfinite(inGain) || fades > GetAudioTrackItemLength()) return kResultBadValue;
  const CAudioSelection range(kChannelBoth, GetAudioTrackItemStartFrame(), GetAudioTrackItemEndFrame());
  CEfxInOutGain::ResetFadeInOutMsg reset{&range, 0.0f, inGain, 0.0f};
  SInt16 err = mFadeEffect->DoCommand(kFadeCmd_ResetFadeInOutEnv, &reset);
  EnvelopeFadePrms curve{};
  // Both curves are sent before the lengths. A record that yields no curve is passed over without
  // an error, and its length is still sent.
  if (err == 0 && inFadeIn.GetFadeCurve(&curve) == 0) err = DoSetItemFadeCurve(kRegionFadeIn, &curve);
  if (err == 0 && inFadeOut.GetFadeCurve(&curve) == 0) err = DoSetItemFadeCurve(kRegionFadeOut, &curve);
  // Goes through SendLength because DoSetItemFadeLength would reset the envelope again for each
  // fade; the sum tested above stands in for its maximum test.
  if (err == 0) err = SendLength(kFadeCmd_SetFadeIn, inFadeIn.GetFadeLength());
  if (err == 0) err = SendLength(kFadeCmd_SetFadeOut, inFadeOut.GetFadeLength());
  if (err == 0) SetCycleMode(3, GetAudioTrackItemStartFrame(), GetAudioTrackItemEndFrame());
  return err;
}
