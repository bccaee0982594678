// Test controls of the Audio Unit layer: the built-in test units and scripted units registered by the
// test, failures injected into the next call of a kind, a render that writes less than asked, and what a
// unit was told. Reset (called by the suite's environment) unregisters every unit and clears the rest.
#pragma once

#include <string>
#include <vector>

#include "PlugIns/AudioUnits/AURegistry.h"

namespace AUTesting {

// The built-in test units (Gain, Delay, Ring, Sine, Thru), once.
void RegisterTestUnits();
// A SimpleUnit of that UnitSpec under that name (any name: without a colon, twice the same ...).
Component RegisterScriptedUnit(const ComponentDescription& inDescription, const std::string& inName,
                               const platform::au::UnitSpec& inSpec);

enum class AUCall { Initialize, GetProperty, SetProperty, Render };
enum : AudioUnitPropertyID { kAnyProperty = 0xFFFFFFFF };
// The next call of that kind on any unit (for a property call: of that property, or any) answers the
// status and does nothing.
void FailNext(AUCall inCall, OSStatus inStatus, AudioUnitPropertyID inProperty = kAnyProperty);
// Every render writes only that many bytes of each buffer and says so in mDataByteSize (0: off).
void SetRenderShortfall(UInt32 inBytes);

std::vector<platform::au::UnitLogEntry> UnitLog(AudioUnit inUnit);
size_t ObserverCount(AudioUnit inUnit);

void Reset();

}  // namespace AUTesting
