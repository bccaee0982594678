// Test devices of the Audio layer and the layer's test controls. Only tests include this header.
//
// A test device is a device of the layer like any other (listed in kAudioHardwarePropertyDevices after
// the PortAudio devices and before the null device, in creation order), with the streams, rates,
// sources, clocks and play-through it is created or scripted with. Its cycles run on its own I/O thread
// when its clock lets them:
//   Manual    cycles run only when the test steps them (Step blocks until they ran);
//   FreeRun   RunFrames(n) runs cycles until n frames passed, at speed x real time (0: as fast as the
//             machine goes) and blocks until they ran;
//   RealTime  cycles follow the real clock at the device's rate, as the null device's do.
// Input comes from the signal a test sets (silence without one); output can be captured. Creating a
// device fires kAudioHardwarePropertyDevices (a hot-plug when others run).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Audio/AudioHardware.h"

enum class AudioClock { Manual, FreeRun, RealTime };
enum class AudioCall { Start, Set };

struct AudioTestDeviceOptions {
  std::string name = "Test";
  std::string uid = {};                      // empty: "test:" and the name
  std::vector<UInt32> inputStreams = {};     // channels per input stream
  std::vector<UInt32> outputStreams = {2};   // channels per output stream
  std::vector<Float64> rates = {44100.0};    // the formats listed (one per rate)
  Float64 rate = 0;                          // the nominal rate at creation; 0: 44100 when listed, else the first
  UInt32 listedFormatFlags = 0;              // the flags of the formats listed; 0: the current format's (as a
                                             // device whose lists disagree with what it runs)
  UInt32 frameSize = 512;
  AudioClock clock = AudioClock::Manual;
  double speed = 0;                          // FreeRun: times real time; 0: flat out
};

struct AudioTestSource {
  UInt32 id = 0;
  std::string name;  // UTF-8
};

class AudioTestDevice {
public:
  struct Stats {
    UInt64 cycles = 0;
    UInt64 frames = 0;
    UInt64 silentCycles = 0;              // cycles whose whole output was zero after the procedures
    UInt64 overloads = 0;                 // RealTime: the clock skipped ahead
    UInt64 longestCycleNanoseconds = 0;   // the longest cycle (input, zero-fill, procedures, capture)
    std::vector<UInt32> frameSizes;       // the buffer sizes seen, in the order first seen
  };

  static std::shared_ptr<AudioTestDevice> Create(const AudioTestDeviceOptions& inOptions);
  ~AudioTestDevice();

  AudioDeviceID ID() const;
  AudioStreamID StreamID(bool isInput, UInt32 inIndex) const;  // 0-based; 0 when there is none

  // Input: interleaved samples for one input stream (its channel count per frame), played from the
  // start of the next cycle; with loop they repeat, else silence follows.
  void SetInputSamples(UInt32 inStream, std::vector<float> inSamples, bool inLoop);
  // Output capture of every output stream, up to maxFrames each; off drops what was captured.
  void CaptureOutput(bool inOn, UInt32 inMaxFrames);
  // What one output stream delivered since capture began or the last take (interleaved).
  std::vector<float> TakeOutput(UInt32 inStream);

  void Step(UInt32 inCycles);         // Manual: runs that many cycles; at once when the device is stopped
  void RunFrames(UInt64 inFrames);    // FreeRun: runs cycles until that many frames passed
  void DeliverFrames(UInt32 inFrames);  // the next cycles hand buffers of that many frames; 0: the frame size

  // As if another program changed the device: its nominal rate (a listed one), with the notifications.
  void ChangeNominalRate(Float64 inRate);
  // The device is unplugged: its cycles stop, kAudioDevicePropertyDeviceIsRunning 0 (when it ran) and
  // kAudioDevicePropertyDeviceIsAlive 0 fire on both sides, then kAudioHardwarePropertyDevices.
  void Vanish();
  // Its stream ends by itself while the device lives on (a running device only): the cycles stop and
  // kAudioDevicePropertyDeviceIsRunning 0 fires on both sides; its procedures stay added, and a start
  // runs it again.
  void EndStream();

  // Scripted answers. Sources and clocks: the list, the current ID, whether it can be set (a set fires
  // the property). Play-through (input side, per channel): present, writable, and the code every set
  // answers (0: it sets).
  void SetSources(bool isInput, std::vector<AudioTestSource> inSources, UInt32 inCurrent, bool inWritable);
  void SetClocks(bool isInput, std::vector<AudioTestSource> inClocks, UInt32 inCurrent, bool inWritable);
  void SetPlayThru(bool inPresent, bool inWritable, OSStatus inFailWith);
  void SetFrameSizeRange(UInt32 inMinimum, UInt32 inMaximum);
  // The next AudioDeviceStart, or the next set of that property, answers the code and changes nothing.
  void FailNext(AudioCall inCall, OSStatus inStatus, AudioDevicePropertyID inProperty = 0);

  Stats GetStats() const;

  struct Impl;
  explicit AudioTestDevice(std::shared_ptr<Impl> inImpl);

private:
  std::shared_ptr<Impl> mImpl;
};

namespace AudioTest {

// The defaults the hardware reports from now on (0: the layer's own choice); fires
// kAudioHardwarePropertyDefaultOutputDevice with ...DefaultSystemOutputDevice, and
// ...DefaultInputDevice, for the sides that changed.
void SetDefaultDevices(AudioDeviceID inInput, AudioDeviceID inOutput);

// Live listener registrations on a device or stream (0: on the hardware).
size_t ListenerCount(UInt32 inObject);

// True on an I/O thread while a cycle runs (a thread-local flag): test executables check that nothing
// is allocated then.
bool InIOCycle();

// Delivers the pending notifications now: on the notification thread (and waits for it), or, with
// kAudioHardwarePropertyRunLoop set, here when called on that run loop's thread (else waits for it).
void DrainNotifications();

// Cycle counts of any device (null and PortAudio devices included): cycles, frames, overloads and, for
// the null and test devices, the longest cycle and the sum of cycle times (input, zero-fill, procedures,
// capture; a PortAudio device's cycle is not timed).
struct DeviceStats {
  UInt64 cycles = 0;
  UInt64 frames = 0;
  UInt64 overloads = 0;
  UInt64 longestCycleNanoseconds = 0;
  UInt64 totalCycleNanoseconds = 0;
  std::vector<UInt32> frameSizes;
};
DeviceStats GetDeviceStats(AudioDeviceID inDevice);

// The null device's ID (0 when it is hidden). Starts the layer.
AudioDeviceID NullDeviceID();

// The sound cards from now on, by ALSA card id, in place of the system's (its first walk only learns
// them); a device whose UID is "alsa:<card id>:<n>" belongs to that card, test devices too.
void ScriptCards(std::vector<std::string> inCardIDs);
// Walks the cards now, as the notification thread does once a second: a gone card's devices become
// tombstones, a new card marks a rescan, and a marked rescan runs when no PortAudio stream is open.
void PollCards();
// Card walks since the layer started, and the PortAudio rescans run since then.
UInt64 CardWalks();
UInt64 Rescans();

// The layer's developer diagnostics since the last reset (one line each, "[audio] ...").
std::vector<std::string> Diagnostics();

// Back to the state before first use: every device stopped and forgotten (IDs keep growing), listeners
// and pending notifications dropped, the run loop back to the notification thread, the defaults and
// faults cleared, PortAudio terminated, the options read from the environment again.
void ResetForTests();

}  // namespace AudioTest
