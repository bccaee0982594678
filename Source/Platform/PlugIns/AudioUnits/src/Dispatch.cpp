// The Audio Unit calls: each finds the unit behind the instance and hands the call on. Main-thread calls
// ask the Component Manager core; the render and MIDI calls, which may not lock, read the table of units
// known to them, filled by the main-thread calls and emptied as units go.
#include <array>
#include <atomic>
#include <cstdint>

#include "PlugIns/AudioUnits/AURegistry.h"
#include "System/MacErrors.h"

namespace platform::au {
namespace {

// Turns an AudioUnit handle into its UnitBase and forwards the call, answering
// badComponentInstance when there is none. UnitOf goes through the component layer, while
// RenderUnitOf searches a fixed open-addressing table with atomics alone, for render and MIDI.
// BindForRender and ForgetForRender are the table's only writers and must stay on one thread, as
// they claim slots without a compare-and-swap. A unit missing from the table is unknown to render
// and MIDI, even if UnitOf would find it.
constexpr size_t kSlots = 4096;
// Marks a slot whose unit has gone. It must differ from 0, which ends a search: a unit that
// collided with the removed one may sit further along and would otherwise no longer be found.
constexpr uintptr_t kRemoved = ~uintptr_t(0);

// A key of 0 means the slot was never used. The key decides whether the unit pointer may be read.
struct Slot {
  std::atomic<uintptr_t> key{0};
  std::atomic<UnitBase*> unit{nullptr};
};

// Built on first use, so it is ready even for a call made while other static objects are being set
// up.
std::array<Slot, kSlots>& Slots() {
  static std::array<Slot, kSlots> sSlots;
  return sSlots;
}

uintptr_t KeyOf(AudioUnit inUnit) { return reinterpret_cast<uintptr_t>(inUnit); }

}  // namespace

// Main thread: the unit is added once; a full table leaves it unknown to the render and MIDI calls.
void BindForRender(AudioUnit inUnit, UnitBase* inBase) {
  const uintptr_t key = KeyOf(inUnit);
  // These two values are slot markers and can never serve as keys.
  if (key == 0 || key == kRemoved) return;
  auto& slots = Slots();
  for (size_t i = 0; i < kSlots; ++i) {
    // Linear probing from the handle's own value, wrapping at the end: a key of 0x12345 starts at
    // slot 837 (0x345), then tries 838, and from 4095 goes on to 0.
    Slot& slot = slots[(key + i) % kSlots];
    const uintptr_t held = slot.key.load(std::memory_order_relaxed);
    if (held == key) return;
    if (held == 0 || held == kRemoved) {
      // The pointer is written before the key is released. In the other order, a render could
      // match the key and still read the pointer of an earlier unit.
      slot.unit.store(inBase, std::memory_order_relaxed);
      slot.key.store(key, std::memory_order_release);
      return;
    }
  }
}

void ForgetForRender(AudioUnit inUnit) {
  const uintptr_t key = KeyOf(inUnit);
  if (key == 0 || key == kRemoved) return;
  auto& slots = Slots();
  for (size_t i = 0; i < kSlots; ++i) {
    Slot& slot = slots[(key + i) % kSlots];
    const uintptr_t held = slot.key.load(std::memory_order_relaxed);
    // A slot never used ends the chain, so the unit was not in the table.
    if (held == 0) return;
    if (held == key) {
      // The pointer is cleared first, so a render that still matches the key can get null, which
      // it answers with badComponentInstance.
      slot.unit.store(nullptr, std::memory_order_relaxed);
      slot.key.store(kRemoved, std::memory_order_release);
      return;
    }
  }
}

// Any thread, no lock, no allocation.
UnitBase* RenderUnitOf(AudioUnit inUnit) {
  const uintptr_t key = KeyOf(inUnit);
  if (key == 0 || key == kRemoved) return nullptr;
  auto& slots = Slots();
  for (size_t i = 0; i < kSlots; ++i) {
    Slot& slot = slots[(key + i) % kSlots];
    const uintptr_t held = slot.key.load(std::memory_order_acquire);
    if (held == 0) return nullptr;
    // The relaxed load is enough here, because the acquire on the key pairs with the release in
    // BindForRender.
    if (held == key) return slot.unit.load(std::memory_order_relaxed);
  }
  return nullptr;
}

UnitBase* UnitOf(AudioUnit inUnit) {
  UnitBase* unit = platform::components::GetImplementationAs<UnitBase>(inUnit);
  // A unit learns its handle on the first call that comes through here; later calls find Self()
  // equal and skip the binding.
  if (unit != nullptr && unit->Self() != inUnit) unit->Bind(inUnit);
  return unit;
}

int AddParameterObserver(AudioUnit inUnit, ParameterObserver inObserver, void* inContext) {
  UnitBase* unit = UnitOf(inUnit);
  // A token of 0 means that nothing was added, because the unit is unknown or the observer is
  // null.
  return unit != nullptr && inObserver != nullptr ? unit->AddObserver(inObserver, inContext) : 0;
}

void RemoveParameterObserver(AudioUnit inUnit, int inToken) {
  if (UnitBase* unit = UnitOf(inUnit)) unit->RemoveObserver(inToken);
}

}  // namespace platform::au

using platform::au::RenderUnitOf;
using platform::au::UnitOf;

namespace {
constexpr OSStatus kBadUnit = badComponentInstance;
}

OSStatus AudioUnitInitialize(AudioUnit inUnit) {
  auto* unit = UnitOf(inUnit);
  return unit != nullptr ? unit->Initialize() : kBadUnit;
}

OSStatus AudioUnitUninitialize(AudioUnit inUnit) {
  auto* unit = UnitOf(inUnit);
  return unit != nullptr ? unit->Uninitialize() : kBadUnit;
}

OSStatus AudioUnitGetPropertyInfo(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable) {
  auto* unit = UnitOf(inUnit);
  return unit != nullptr ? unit->GetPropertyInfo(inID, inScope, inElement, outDataSize, outWritable) : kBadUnit;
}

OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize) {
  auto* unit = UnitOf(inUnit);
  if (unit == nullptr) return kBadUnit;
  // Checked after the unit, so an unknown unit answers badComponentInstance even when the pointers
  // are null too.
  if (outData == nullptr || ioDataSize == nullptr) return paramErr;
  return unit->GetProperty(inID, inScope, inElement, outData, ioDataSize);
}

OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize) {
  auto* unit = UnitOf(inUnit);
  // The data pointer goes on unchecked, null included; judging it is up to the unit's SetProperty.
  return unit != nullptr ? unit->SetProperty(inID, inScope, inElement, inData, inDataSize) : kBadUnit;
}

OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                         AudioBufferList* ioData) {
  // Uses the lock-free lookup, as this runs on the render thread; UnitOf must not be used here.
  // The action flags are passed on even when null.
  auto* unit = RenderUnitOf(inUnit);
  if (unit == nullptr) return kBadUnit;
  if (ioData == nullptr || inTimeStamp == nullptr) return paramErr;
  return unit->Render(ioActionFlags, inTimeStamp, inOutputBusNumber, inNumberFrames, ioData);
}

OSStatus AudioUnitReset(AudioUnit inUnit, AudioUnitScope inScope, AudioUnitElement inElement) {
  auto* unit = UnitOf(inUnit);
  return unit != nullptr ? unit->Reset(inScope, inElement) : kBadUnit;
}

OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue) {
  auto* unit = UnitOf(inUnit);
  if (unit == nullptr) return kBadUnit;
  if (outValue == nullptr) return paramErr;
  return unit->GetParameter(inID, inScope, inElement, outValue);
}

OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue, UInt32 inBufferOffset) {
  auto* unit = UnitOf(inUnit);
  return unit != nullptr ? unit->SetParameter(inID, inScope, inElement, inValue, inBufferOffset) : kBadUnit;
}

OSStatus MusicDeviceMIDIEvent(MusicDeviceComponent inUnit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame) {
  // Also the lock-free lookup, since MIDI may arrive on any thread while a render is running.
  auto* unit = RenderUnitOf(inUnit);
  return unit != nullptr ? unit->MIDIEvent(inStatus, inData1, inData2, inOffsetSampleFrame) : kBadUnit;
}

OSStatus MusicDeviceSysEx(MusicDeviceComponent inUnit, const UInt8* inData, UInt32 inLength) {
  auto* unit = RenderUnitOf(inUnit);
  if (unit == nullptr) return kBadUnit;
  // A null pointer is accepted with a length of 0 and reaches the unit as an empty message.
  if (inData == nullptr && inLength > 0) return paramErr;
  return unit->SysEx(inData, inLength);
}

OSStatus AUParameterListenerNotify(AUParameterListenerRef, void*, const AudioUnitParameter* inParameter) {
  if (inParameter == nullptr) return paramErr;
  auto* unit = UnitOf(inParameter->mAudioUnit);
  if (unit == nullptr) return kBadUnit;
  // Only the parameter ID is handed on; scope and element are not looked at. The any-parameter
  // value passes through unchanged, and NotifyObservers deals with it.
  unit->NotifyObservers(inParameter->mParameterID);
  return noErr;
}
