// What the previewers' suite shares: a player whose frames are their own positions (left +p, right -p),
// a second source file of the same kind, and an effect that copies a chosen group of its input channels
// (decimating for an IO ratio below 1) and records what it was given.
#pragma once

#include <algorithm>
#include <atomic>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioFiles/CAudioFile.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Previewers/CAEPreviewer.h"

namespace tph::test {

// The master bus's auxiliary list as its owner hands it to the previewers, over the suite's bus
// (gAudioManager): onto and off the list, and its solo.
inline CAEPreviewerAuxBus TestAuxBus() {
  CAEPreviewerAuxBus bus;
  bus.attach = [](CAudioGenerator* inGenerator) -> SInt16 { return inGenerator->SetAudioManager(gAudioManager, 1); };
  bus.detach = [](CAudioGenerator* inGenerator) -> SInt16 {
    if (inGenerator->GetAudioManager() != gAudioManager || inGenerator->IsInAuxiliaryList() == 0) return kResultNotInList;
    return inGenerator->SetAudioManager(nullptr, 0);
  };
  bus.solo = [](UInt8 inOn) -> SInt16 {
    gAudioManager->DoCommand(kAudioManagerCmd_SoloAuxChannel, &inOn);
    return 0;
  };
  return bus;
}

// Frame p of channel 0 is p + 1, of channel 1 -(p + 1); the second sources add 100000.
inline float FrameValue(SInt64 inFrame, UInt16 inChannel, float inBase = 0.0f) {
  const float v = inBase + float(inFrame + 1);
  return inChannel == 0 ? v : -v;
}

// The editor's player as the previewers see it: a file of a rate and channels, a cycle, a position that
// each render call advances, wrapping at the cycle's end like the editor's sample.
class FramePlayer : public CAudioFilePlayer {
public:
  FramePlayer(float inRate, UInt16 inChannels, UInt32 inStart, UInt32 inEnd)
      : mRate(inRate), mChannels(inChannels), mStart(inStart), mEnd(inEnd) {}
  ~FramePlayer() override { Lock(); }
  float GetSamplingFreq() override { return mRate; }
  UInt16 GetNumOfChannels() override { return mChannels; }
  SInt16 GetCycle(UInt32* outStart, UInt32* outEnd) const override {
    *outStart = mStart;
    *outEnd = mEnd;
    return 0;
  }
  void Place(UInt32 inFrame) { SetCurrentSamplePosition(inFrame); }

  std::atomic<UInt32> mAsked{0};
  std::atomic<float> mAskedRate{0.0f};
  std::atomic<int> mCalls{0};

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8, float inSampleRate) override {
    ++mCalls;
    mAsked = inFrames;
    mAskedRate = inSampleRate;
    UInt32 position = GetSamplePosition();
    if (position >= mEnd) position = mStart;
    const UInt32 n = std::min(inFrames, mEnd - position);
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 k = 0; k < n; ++k) ioBuffers[c][k] = FrameValue(position + k, c);
    SetCurrentSamplePosition(position + n);
    *outDelivered = n;
    return 0;
  }

private:
  float mRate;
  UInt16 mChannels;
  UInt32 mStart, mEnd;
};

// A second source: frames of FrameValue with base 100000, of a length.
class FrameFile : public CAudioFile {
public:
  FrameFile(UInt32 inFrames, UInt16 inChannels) : mFrames(inFrames), mChannelCount(inChannels) {}
  UInt16 GetNumOfChannels() override { return mChannelCount; }
  UInt32 GetNumOfFrames() override { return mFrames; }
  SInt16 ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                   UInt8, SInt16) override {
    reads.push_back({inPosition, inFrames});
    const UInt32 n = inPosition < mFrames ? std::min(inFrames, mFrames - inPosition) : 0;
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 k = 0; k < n; ++k) ioBuffers[c][k] = FrameValue(inPosition + k, c, 100000.0f);
    *outFramesRead = n;
    return 0;
  }
  SInt16 ReadSync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, SInt16) override { return 2394; }
  SInt16 ReadEditSync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, SInt16) override { return 2394; }
  SInt16 ResetSyncAudioBuffers(UInt8) override { return 0; }
  SInt16 ResetAudioBuffers(UInt8) override { return 0; }
  SInt16 PreLoadSync(UInt32) override { return 0; }
  SInt16 PreLoadASync(UInt32, SInt16) override { return 0; }
  SInt16 GetSampleDataSync(char*, UInt32, UInt32*, UInt32) override { return 2394; }
  SInt16 SaveASync(float**, UInt16, UInt32, UInt32*, UInt8, UInt8) override { return 2394; }
  SInt16 SaveSync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, UInt8) override { return 2394; }
  SInt16 EndSaveEditASync() override { return 0; }
  SInt16 EndSaveOrigASync() override { return 0; }

  struct Read {
    UInt32 position, frames;
  };
  std::vector<Read> reads;

private:
  UInt32 mFrames;
  UInt16 mChannelCount;
};

// Copies input channel (c + tap) to output channel c for as many outputs as the call's channels less the
// tap; with an IO ratio below 1, every (1 / ratio)-th frame. Remembers the channels and frames it got.
class ProbeEffect : public CAudioEffect {
public:
  ~ProbeEffect() override { Lock(); }
  Boolean NeedsSampleAccurateCycling() override { return mSampleAccurate; }
  double GetIORatio() override { return mRatio; }
  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFramesIn,
                             UInt32 inFramesOut, UInt32* outDelivered, UInt8, float inSampleRate, UInt8) override {
    ++mCalls;
    mChannelsIn = inChannels;
    mFramesIn += inFramesIn;
    mRateSeen = inSampleRate;
    const UInt32 step = mRatio > 0.0 && mRatio < 1.0 ? UInt32(1.0 / mRatio) : 1;
    const UInt32 n = std::min(inFramesOut, inFramesIn / step);
    const UInt16 outputs = UInt16(inChannels - mTap);
    for (UInt16 c = 0; c < outputs; ++c)
      for (UInt32 k = 0; k < n; ++k) outBuffers[c][k] = inBuffers[c + mTap][k * step];
    *outDelivered = n;
    return 0;
  }
  SInt16 DoClearProcessorHistorySelf() override {
    ++mHistoryClears;
    return 0;
  }

  bool mSampleAccurate = false;
  double mRatio = 1.0;
  UInt16 mTap = 0;
  std::atomic<int> mCalls{0};
  std::atomic<UInt16> mChannelsIn{0};
  std::atomic<UInt32> mFramesIn{0};
  std::atomic<float> mRateSeen{0.0f};
  int mHistoryClears = 0;
};

}  // namespace tph::test
