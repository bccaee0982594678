// The built-in stereo graphic equaliser: seven bands per channel (C7BandGraphicEQ, designed for the
// effect's sample rate), each with its gain in dB, a link that makes every change on one channel apply to
// the other, and each channel's output gain.
//
// Program record (the parameter index is the position): 0-6 the left bands' gains in dB, 7-13 the right
// ones', 14 channels in sync (an unsigned integer, 0 or 1), 15 and 16 the left and right output gains
// (linear). Parameter 17 reads 0.0 and is refused (2407). Setting a parameter edits the record only; the
// equalisers follow when the program is selected again. A value that is not finite, or a band gain
// outside -144 to +144 dB, is refused with 2397 and nothing changes.
//
// Commands (a null parameter does nothing and answers 0):
//   104 / 105  SetGainMsg*: the output gains, recorded while the write-through flag is set
//   142  UInt32*: channels in sync (its low-order byte)
//   143  EQChannelGainMsg*: a band's gain; with the channels in sync it is sent again for the other
//        channel, so every pane hears both
// A program is applied by sending its values as these commands with the write-through flag cleared, so
// that every pane hears each one and the program is never rewritten by its own replay.
//
// Threads: commands and Initialize on the main thread; the band gains are atomics of the equalisers;
// Initialize and a change of sample rate replace or redesign the equalisers under the lock.
#pragma once

#include <array>
#include <memory>

#include "Effects/DSP/C7BandGraphicEQ.h"
#include "Effects/DSP/CTphEffect.h"
#include "System/MacTypes.h"

enum : SInt32 { kEfx7BandsEQCmd_SetSync = 142, kEfx7BandsEQCmd_SetChannelGain = 143 };

class CEfx7BandsEQ : public CTphEffect {
public:
  static constexpr UInt32 kNumOfPrograms = 16;
  static constexpr UInt32 kRecordValues = 17;

  struct EQChannelGainMsg {
    UInt32 channel;  // 1 the right channel, any other value the left
    UInt32 band;
    float gain;  // dB
  };

  CEfx7BandsEQ();
  ~CEfx7BandsEQ() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  Boolean HasCustomEditor() override { return true; }
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  // 2407 for a program not below the count; else the program replayed (see above).
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override;
  // The current record's bands 0 dB and output gains 1.0 (sync kept), the program replayed, then the
  // generator's defaults.
  SInt16 DoResetToDefaults() override;
  SInt16 DoClearProcessorHistorySelf() override;
  // The equalisers redesigned for the new rate (their histories cleared).
  SInt16 DoSetSampleRate(UInt32 inSampleRate) override;

  // New equalisers at the effect's rate, 16 flat programs with program 0 applied, work buffers, the meters
  // on the time poll. 0 or the failure's code (the equalisers then are none).
  virtual SInt16 Initialize();
  SInt16 InitializePrgBank() override;

  Boolean AreChannelsInSync() const { return mSync; }
  // 0-6 the left equaliser's centres, 7-13 the right's; 0.0 otherwise.
  float GetBandCenterFrequency(SInt32 inIndex) const;
  void DoSetSyncLRChannels(Boolean inSync);
  // "nilP" without the equalisers; 2397 for a band of 7 or more or a refused gain (nothing changes).
  SInt16 DoSetEQChannelGain(const EQChannelGainMsg& inMessage);
  // -10245 without a bank; channel 0 writes the band's left value, any other the right one; a band of 7 or
  // more writes nothing; 2397 for a gain refused as above.
  SInt16 DoUpdateBankChannelGain(UInt32 inChannel, UInt32 inBand, float inGain);

  C7BandGraphicEQ* GetEqualizer(UInt32 inChannel) const { return inChannel < 2 ? mEQ[inChannel].get() : nullptr; }
  Boolean IsWriteThrough() const { return mWriteThrough; }

protected:
  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;
  SInt16 ProcessingObjectsResult() const override;

private:
  std::array<std::unique_ptr<C7BandGraphicEQ>, 2> mEQ;
  Boolean mSync = true;
  Boolean mWriteThrough = true;
};
