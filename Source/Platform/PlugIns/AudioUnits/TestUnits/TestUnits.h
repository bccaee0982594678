// The built-in test units, manufacturer 'Test', vendor "Test Units":
//   'aufx' 'gain'  Gain   Gain (dB, -96 ... 12), Mute (Boolean); presets "Unity", "-6 dB" and one of 40
//                         characters; any channel count on both sides; no latency, no view.
//   'aufx' 'dlay'  Delay  Time (ms), Feedback (%), Mix (equal-power crossfade); latency 0.01 s; no factory
//                         presets; view 'auvw' 'pvw '.
//   'aumf' 'ring'  Ring   a music effect: ring modulation by a carrier (Hz) that a note-on sets.
//   'aumu' 'sine'  Sine   an instrument of 16 sine voices: Release (s), Volume (linear gain), Tune (cents);
//                         presets "Soft", "Bright"; view 'auvw' 'pvw '.
//   'aufx' 'thru'  Thru   no parameters, no presets, channels {1,1} and {2,2}.
#pragma once

#include "PlugIns/AudioUnits/AURegistry.h"

namespace platform::au {

enum : OSType {
  kTestUnitsManufacturer = 'Test',
  kTestGainSubType = 'gain',
  kTestDelaySubType = 'dlay',
  kTestRingSubType = 'ring',
  kTestSineSubType = 'sine',
  kTestThruSubType = 'thru',
  kTestParameterViewSubType = 'pvw ',
};

// Registers the five units in that order.
void RegisterTestUnitSet();

}  // namespace platform::au
