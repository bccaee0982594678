// The recorder of a live input: it owns a CAudioInput on no bus and pulls it on every render cycle while
// its transport is stopped, recording or paused; the signal goes through the recorder's sends chain and
// channel gains, is written while recording, metered (recorded as the mean of both channels, the mean on
// both meters), and played to the caller while the audio monitor is on. It follows the driver's input rate: a new rate while a file is open goes on in a new file at
// that rate (DoNextFile). The input recorder documents each hold one.
//
// gAudioRecAskForNewFilePrms (0 at start, the editor preferences set it): a new input recorder asks for
// its file at once (the new-file dialog).
//
// Threads: FillAudioBuffers on the render thread (3290 and meters cleared while locked, no allocation, no
// wait); Initialize and Dispose on the main thread under the recorder's lock.
#pragma once

#include <atomic>

#include "AudioEngine/CAudioRecorder.h"
#include "System/MacTypes.h"

class CAudioInput;

extern std::atomic<UInt8> gAudioRecAskForNewFilePrms;

class CAudioInputRecorder : public CAudioRecorder {
public:
  CAudioInputRecorder() = default;
  ~CAudioInputRecorder() override;

  static void SetAudioRecAskForNewFilePrms(UInt8 inFlag);
  static UInt8 GetAudioRecAskForNewFilePrms();

  // Under the lock: Dispose; the live input (on, no bus, no slots, 8192 frames); the recorder's set-up;
  // the new-file dialog when gAudioRecAskForNewFilePrms is set. A failure disposes and is the answer.
  virtual SInt16 Initialize(UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames);
  SInt16 Initialize(UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames, UInt8 inDisposeFirst) override;
  // Under the lock: the live input goes, then the recorder's Dispose.
  SInt16 Dispose() override;
  // A file whose rate differs goes on in a new file at the rate (DoNextFile), a recording still
  // recording there; 0.
  SInt16 DoSetInputSampleRate(float inRate) override;
  CAudioInput* GetAudioInput() const { return mAudioInput; }


protected:
  // 2401 before the set-up; off or no channels: meters cleared, 0. In states 0, 7 and 8 the input's two
  // channels (frames capped at the temporary buffers), the sends chain, the gains, the write while
  // recording, the meters, and with the monitor on the signal into the caller's channels; 0.
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

private:
  CAudioInput* mAudioInput = nullptr;  // owned
};
