// Telling a unit's observers (its views) that parameters changed. Main thread.
#pragma once

#include "PlugIns/AudioUnits/AUComponent.h"

enum : AudioUnitParameterID { kAUParameterListener_AnyParameter = 0xFFFFFFFF };

struct AudioUnitParameter {
  AudioUnit mAudioUnit;
  AudioUnitParameterID mParameterID;
  AudioUnitScope mScope;
  AudioUnitElement mElement;
};

typedef struct OpaqueAUParameterListener* AUParameterListenerRef;

// Calls the unit's observers at once, on the calling thread, with the parameter (every parameter for
// kAUParameterListener_AnyParameter); the listener and the sender are not used. 0; -50 without a
// parameter; badComponentInstance for an unknown unit.
OSStatus AUParameterListenerNotify(AUParameterListenerRef inSendingListener, void* inSendingObject,
                                   const AudioUnitParameter* inParameter);
