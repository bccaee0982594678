// The recorder of the master output: it is attached to a mixing bus, which hands it the bus's output on
// every cycle (FillAudioBuffToWrite, written while it records), and it plays its recorded file back at
// variable speed (playing, winding, shuttle) through the player's linear resampler and its two
// state-variable low-pass filters. It follows the driver's output rate: a new rate while a file is open
// goes on in a new file at that rate. The application makes one on the master bus at start-up.
//
// Playback speed: the fine tune; shuttle (state 4) the fine tune - 1.0 (its sign the direction); winding
// (2, 3) twice the speed. Below 0.7 the filters run at a cut-off of speed x speed x 0.5 (at least 0.005);
// from 0.7 on they are reset and bypassed. With nothing to read (speed 0, or backward at frame 0) the
// output is the filters' tail ringing out into silence. Past the cycle end with the cycle off a stop is
// requested; fast backward moves back by the caller's frames, never below 0. A short read (not a cycle
// wrap) is not stretched: the frames it gave are resampled at the speed and the rest is silence; a read
// that gives nothing ends the reading for the cycle.
//
// Threads: FillAudioBuffers on the render thread (3290 and meters cleared while locked, no allocation, no
// wait); it writes only the position, the requested state and the meters. Initialize and Dispose on the
// main thread under the recorder's lock.
#pragma once

#include "AudioEngine/CAudioRecorder.h"
#include "System/MacTypes.h"

class CAudioManager;

enum : SInt16 { kMasterOutReadCut = -9381 };  // the frames to read were cut at the temporary buffers

class CAudioMasterOutRec : public CAudioRecorder {
public:
  CAudioMasterOutRec();
  // Detaches from the bus, then the recorder part.
  ~CAudioMasterOutRec() override;

  // Under the lock: Dispose; the recorder's set-up; the bus stored and, when given, this recorder
  // attached as the recorder of its output. A failure disposes and is the answer.
  virtual SInt16 Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames);
  using CAudioRecorder::Initialize;
  // Under the lock: detached from its bus, then the recorder's Dispose.
  SInt16 Dispose() override;
  // A file whose rate differs goes on in a new file at the rate (DoNextFile), a recording still
  // recording there; 0.
  SInt16 DoSetOutputSampleRate(float inRate) override;
  CAudioManager* GetRecordedBus() const { return mBus; }


protected:
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

private:
  CAudioManager* mBus = nullptr;  // not owned
};
