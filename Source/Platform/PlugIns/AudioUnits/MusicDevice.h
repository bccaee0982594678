// Music devices (instruments, 'aumu') and music effects ('aumf') take MIDI. Any thread, concurrently with
// the render: each message goes into the unit's lock-free ring (1024 messages; system exclusive up to 256
// bytes, longer -50) and is played from the start of the next render. A full ring drops the message
// (-10863); an effect ('aufx') answers -10863 and ignores it.
#pragma once

#include "PlugIns/AudioUnits/AUComponent.h"

typedef AudioUnit MusicDeviceComponent;

OSStatus MusicDeviceMIDIEvent(MusicDeviceComponent inUnit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame);
OSStatus MusicDeviceSysEx(MusicDeviceComponent inUnit, const UInt8* inData, UInt32 inLength);
