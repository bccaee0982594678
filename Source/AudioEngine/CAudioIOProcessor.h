// The generator that transforms audio instead of producing it: the base of every effect and plug-in, of
// the effect slot that holds one, and of the insert chains. It fixes the processing entry in two flavours
// (ProcessAudioBuffersASync on the render thread, ProcessAudioBuffersSync for offline processing), and
// gives every processor the input gains a chain feeds it with, a dry/wet balance, a bypass flag, the
// clearing of its history and a pair of latency-compensation delay lines. Its static mix-mode functions
// let offline processing run a mono or stereo processor on the left, right or both channels of a mono or
// stereo file.
//
// Processing. The two flavours set the delivered count to 0 and enter through the render cycle of the
// lock (a locked processor answers 3290 and processes nothing), with denormal numbers flushed to zero;
// they call the two-count ProcessAudioBuffers, which calls the one-count form with the output count.
// Subclasses override either form; the base's one-count form answers 2394. Mix 0 writes the output, 1
// adds into it.
//
// Commands (121 to 127 are processor commands here, whatever they mean for transport sources):
//   121 / 122  SetGainMsg*: left / right input gain (2399 when unchanged)
//   123  clear the history        124  reset before offline processing (clears the history)
//   125  UInt8*: bypass; bypass on also sends 123 through DoCommand, so the GUIs hear both
//   126  double*: balance, held within 0.0 ... 1.0 (2397 when it had to be held: the GUIs are not told)
//   127  UInt32*: sample rate
// 121, 122, 125, 126 and 127 without a parameter answer 0; other numbers go to CAudioGenerator.
//
// Project data: the generator's part, then type code, version, left and right input gains (floats), bypass
// (1 byte) and balance (float); reading tells the GUIs 126 (double* balance), 125 (UInt32* bypass), 121
// and 122 (float* input gains). A gain or balance that is not finite is refused with 2397 and changes
// nothing; a stored balance outside 0.0 ... 1.0 is held within it.
//
// Threads: the processing, ProcessIOLatencyDelay and the mix-mode functions on the render thread (or in
// offline processing); everything else on the main thread. The delay lines are made, cleared and freed
// under the processor's lock.
#pragma once

#include <atomic>
#include <memory>

#include "AudioEngine/CAudioGenerator.h"
#include "System/MacTypes.h"

class CDigitalDelay;

enum : SInt32 {
  kAudioProcCmd_SetLeftInputGain = 121,
  kAudioProcCmd_SetRightInputGain = 122,
  kAudioProcCmd_ClearHistory = 123,
  kAudioProcCmd_ResetBeforeOffLine = 124,
  kAudioProcCmd_SetBypass = 125,
  kAudioProcCmd_SetBalance = 126,
  kAudioProcCmd_SetSampleRate = 127
};

enum : UInt32 { kAudioIOProcessorTypeCode = 'aIOp' };

// How offline processing fits a processor to a selection (GetMixMode).
enum : SInt16 {
  kMixModeLeftOfStereoByMono = 0,
  kMixModeLeftOfStereoByStereo = 1,
  kMixModeRightOfStereoByMono = 2,
  kMixModeRightOfStereoByStereo = 3,
  kMixModeMonoByMono = 4,
  kMixModeMonoByStereo = 5,
  kMixModeAsIs = 6,
  kMixModeBothOfStereoByMono = 7
};

class CAudioIOProcessor : public CAudioGenerator {
public:
  // Input gains 1.0, balance 1.0, bypass off, no delay lines, type code "aIOp".
  CAudioIOProcessor();
  // Locks, frees the delay lines, then the generator part.
  ~CAudioIOProcessor() override;

  using CAudioGenerator::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  // The generator's; turning off also clears the history.
  SInt16 DoTurnOn(UInt8 inOn) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;

  virtual SInt16 ProcessAudioBuffersSync(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                         UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered, UInt8 inMix,
                                         float inSampleRate);
  virtual SInt16 ProcessAudioBuffersASync(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                          UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered,
                                          UInt8 inMix, float inSampleRate);
  // Output frames per input frame: 1.0.
  virtual double GetIORatio();
  // Frames of latency: 0.
  virtual UInt32 GetIOLatency();
  // Frames left in the processor's output after the input ended, and their transfer: none (2394).
  virtual UInt32 GetNumOfFramesOnBufferOut();
  virtual SInt16 GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inOffset,
                                   UInt32* outFrames);
  virtual Boolean NeedsSampleAccurateCycling();
  virtual float GetExfBalance() const;
  virtual void SetEffectBypassFlag(UInt8 inBypass);
  virtual Boolean IsEffectBypassON() const;
  virtual SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                     UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered, UInt8 inMix,
                                     float inSampleRate, UInt8 inAsync);
  virtual SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                     UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                                     UInt8 inAsync);
  // Two lines delaying by that many frames, replacing the old ones under the lock; 0 frames leaves none.
  // "nilP" when memory is short (then there are none either).
  virtual SInt16 AllocateIOLatencyDelay(UInt32 inFrames);
  virtual SInt16 DeallocateIOLatencyDelay();
  // Channel 0 through the left line, channel 1 through the right one; without both lines a copy (nothing
  // when input and output are the same buffers); further channels are copied. "nilP" for null buffers,
  // "asrt" for 0 channels.
  virtual SInt16 ProcessIOLatencyDelay(float* const* inBuffers, float* const* outBuffers, UInt16 inChannels,
                                       UInt32 inFrames);
  virtual SInt16 DoSetExfBalance(float inBalance);
  // Under the lock: both delay lines cleared, then DoClearProcessorHistorySelf (0 in the base).
  virtual SInt16 DoClearProcessorHistory();
  virtual SInt16 DoClearProcessorHistorySelf();
  virtual SInt16 DoResetBeforeOffLine();
  // Channel 0 or 1 stores that input gain when it differs (0); unchanged or another channel 2399; not
  // finite 2397.
  virtual SInt16 DoSetInputChannelGain(const SetGainMsg* inGain, SInt16 inChannel);
  virtual SInt16 DoSetSampleRate(UInt32 inSampleRate);

  // The left input gain for 0, the right for 1, 0.0 otherwise.
  float GetInputChannelGain(SInt16 inChannel) const;
  void GetInputChannelGain(float* outLeft, float* outRight) const;
  Boolean HasIOLatencyDelay() const { return mLeftDelay != nullptr && mRightDelay != nullptr; }

  // The mix mode of a processor of inProcessorChannels on a selection (channel code 0 left, 1 right, 2
  // both) of a source of inSourceChannels.
  static SInt16 GetMixMode(UInt32 inSourceChannels, UInt32 inProcessorChannels, UInt32 inChannelCode);
  // Before processing, with 2 channels or more: modes 0, 1, 4 and 5 copy the left buffer into the right,
  // 2 and 3 the right into the left. 0 ("nilP" for null buffers).
  static SInt16 ProcessInputBufferByMixMode(float* const* ioBuffers, UInt32 inChannels, UInt32 inFrames, SInt16 inMode);
  // After processing, with 2 channels or more: modes 0, 2, 4 and 7 make every left sample the mean of
  // left and right. 0 ("nilP" for null buffers).
  static SInt16 ProcessOutputBufferByMixMode(float* const* ioBuffers, UInt32 inChannels, UInt32 inFrames,
                                             SInt16 inMode);

private:
  // The frame of both flavours: the render cycle and the floating-point mode around the two-count form.
  SInt16 EnterProcessing(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFramesIn,
                         UInt32 inFramesOut, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                         UInt8 inAsync);

  std::atomic<float> mLeftInputGain{1.0f};
  std::atomic<float> mRightInputGain{1.0f};
  std::atomic<float> mBalance{1.0f};
  std::atomic<UInt8> mBypass{0};
  std::unique_ptr<CDigitalDelay> mLeftDelay;
  std::unique_ptr<CDigitalDelay> mRightDelay;
};
