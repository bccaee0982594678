// Property dispatch of the hardware, devices and streams, with the size rules of AudioHardware.h.
//
// Each get builds the current value as a Value (its shape says how it is copied out and how large it
// is), so that GetPropertyInfo and GetProperty never disagree. Sets check the size, the writable flag
// and the range, apply the change (reopening a running device when its rate or frame size changes) and
// post the notifications. All run under the layer lock.
#pragma once

#include "ObjectTable.h"

namespace platform::audio {

OSStatus HardwareInfo(Layer& ioLayer, AudioHardwarePropertyID inProperty, UInt32* outSize, Boolean* outWritable);
OSStatus HardwareGet(Layer& ioLayer, AudioHardwarePropertyID inProperty, UInt32* ioSize, void* outData);
OSStatus HardwareSet(Layer& ioLayer, AudioHardwarePropertyID inProperty, UInt32 inSize, const void* inData);

OSStatus DeviceInfo(Layer& ioLayer, Device& inDevice, UInt32 inChannel, bool isInput,
                    AudioDevicePropertyID inProperty, UInt32* outSize, Boolean* outWritable);
OSStatus DeviceGet(Layer& ioLayer, Device& inDevice, UInt32 inChannel, bool isInput,
                   AudioDevicePropertyID inProperty, UInt32* ioSize, void* outData);
OSStatus DeviceSet(Layer& ioLayer, Device& ioDevice, UInt32 inChannel, bool isInput,
                   AudioDevicePropertyID inProperty, UInt32 inSize, const void* inData);

OSStatus StreamInfo(Layer& ioLayer, const StreamRef& inStream, UInt32 inChannel, AudioDevicePropertyID inProperty,
                    UInt32* outSize, Boolean* outWritable);
OSStatus StreamGet(Layer& ioLayer, const StreamRef& inStream, UInt32 inChannel, AudioDevicePropertyID inProperty,
                   UInt32* ioSize, void* outData);
OSStatus StreamSet(Layer& ioLayer, const StreamRef& inStream, UInt32 inChannel, AudioDevicePropertyID inProperty,
                   UInt32 inSize, const void* inData);

}  // namespace platform::audio
