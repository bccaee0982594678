// The program's own Audio Units: the classes the units are made of and their registration with the
// Component Manager core. No unit is registered by default; RegisterBuiltInUnits("test") (or the
// environment variable TESSAPHON_AU_UNITS=test read by RegisterBuiltInUnitsFromEnvironment) adds the
// built-in test units, manufacturer 'Test', named "Test Units: <unit>".
//
// UnitBase is what an open AudioUnit is: every Audio Unit call reaches one of its virtuals. SimpleUnit
// answers every property from a static UnitSpec (parameters, factory presets, channel configurations,
// latency, views) and renders through a Kernel, the unit's signal processing, made for each render state.
//
// Threads (see AUComponent.h): the render state (buffers and kernel) and the connections (render callback,
// host callbacks) are replaced by an atomic pointer exchange on the main thread, and the old one is freed
// once the render in progress, if any, has left it. Parameter values are atomics. MIDI goes through a
// lock-free ring of 1024 messages from any number of threads to the render.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "PlugIns/AudioUnits/AUComponent.h"
#include "PlugIns/AudioUnits/AudioUnitProperties.h"
#include "PlugIns/AudioUnits/AudioUnitUtilities.h"
#include "PlugIns/AudioUnits/MusicDevice.h"

namespace platform::au {

// Called on the thread of AUParameterListenerNotify with the unit and the parameter.
typedef void (*ParameterObserver)(void* inContext, AudioUnit inUnit, AudioUnitParameterID inParameter);

// One line of a unit's log: what the tests read through AUTesting::UnitLog.
struct UnitLogEntry {
  enum Kind : UInt8 { PropertySet, MIDIEvent, SysEx, Render, BeatAndTempo, MusicalTime, Reset };
  Kind kind = PropertySet;
  bool onMainThread = false;  // the thread that opened the unit
  UInt32 a = 0;               // property ID; status; SysEx length; render frames
  UInt32 b = 0;               // scope; first data byte
  UInt32 c = 0;               // element; second data byte; offset
  Float64 time = 0.0;         // the render's sample time
  OSStatus answer = 0;        // a host callback's answer; the render's result
};

class UnitBase : public platform::components::ComponentImplementation {
public:
  explicit UnitBase(const ComponentDescription& inDescription);
  // Forgotten by the render and MIDI calls.
  ~UnitBase() override;

  const ComponentDescription& Description() const { return mDescription; }
  bool IsMusicDevice() const { return mDescription.componentType == kAudioUnitType_MusicDevice; }
  bool TakesMIDI() const { return mDescription.componentType != kAudioUnitType_Effect; }

  virtual OSStatus Initialize() = 0;
  virtual OSStatus Uninitialize() = 0;
  virtual OSStatus GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                   UInt32* outSize, Boolean* outWritable) = 0;
  virtual OSStatus GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               void* outData, UInt32* ioSize) = 0;
  virtual OSStatus SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               const void* inData, UInt32 inSize) = 0;
  virtual OSStatus Render(AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* inTimeStamp, UInt32 inBus,
                          UInt32 inFrames, AudioBufferList* ioData) = 0;
  virtual OSStatus Reset(AudioUnitScope inScope, AudioUnitElement inElement) = 0;
  virtual OSStatus GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                AudioUnitParameterValue* outValue) = 0;
  virtual OSStatus SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                AudioUnitParameterValue inValue, UInt32 inBufferOffset) = 0;
  virtual OSStatus MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffset) = 0;
  virtual OSStatus SysEx(const UInt8* inData, UInt32 inLength) = 0;
  // The IDs AUParameterListenerNotify passes for kAUParameterListener_AnyParameter.
  virtual std::vector<AudioUnitParameterID> ParameterIDs() const = 0;

  // Observers (main thread): a token for RemoveObserver.
  int AddObserver(ParameterObserver inObserver, void* inContext);
  void RemoveObserver(int inToken);
  size_t ObserverCount() const { return mObservers.size(); }
  void NotifyObservers(AudioUnitParameterID inParameter);

  // The log (any thread writes, without allocating; entries beyond its room are dropped).
  void Log(const UnitLogEntry& inEntry);
  std::vector<UnitLogEntry> LogEntries() const;

  // The instance the unit is open as, once a main-thread call reached it (the dispatch sets it).
  AudioUnit Self() const { return mSelf; }
  void Bind(AudioUnit inSelf);

protected:
  bool OnMainThread() const { return std::this_thread::get_id() == mMainThread; }

private:
  struct Observer {
    int token;
    ParameterObserver function;
    void* context;
  };
  static constexpr size_t kLogRoom = 2048;
  struct LogSlot {
    std::atomic<bool> ready{false};
    UnitLogEntry entry;
  };

  ComponentDescription mDescription;
  AudioUnit mSelf = nullptr;
  std::thread::id mMainThread;
  std::vector<Observer> mObservers;
  int mNextToken = 1;
  std::unique_ptr<std::array<LogSlot, kLogRoom>> mLog;
  std::atomic<size_t> mLogCount{0};
};

// What a SimpleUnit is: its parameters (index = position in the list), presets (values in parameter
// order; a shorter list leaves the rest at their defaults), channel configurations, latency and views.
struct ParameterSpec {
  AudioUnitParameterID id = 0;
  std::string name;
  AudioUnitParameterUnit unit = kAudioUnitParameterUnit_Generic;
  Float32 minValue = 0.0f;
  Float32 maxValue = 1.0f;
  Float32 defaultValue = 0.0f;
};

struct PresetSpec {
  SInt32 number = 0;
  std::string name;
  std::vector<Float32> values;
};

struct UnitSpec {
  std::vector<ParameterSpec> parameters;
  std::vector<PresetSpec> presets;
  std::vector<AUChannelInfo> channels{{-1, -1}};
  Float64 latencySeconds = 0.0;
  std::vector<ComponentDescription> views;
  SInt32 version = 0x00010000;
};

// A unit's signal processing for one render state (render thread; made and freed on the main thread).
class Kernel {
public:
  virtual ~Kernel() = default;
  virtual void Reset() {}
  virtual void MIDI(UInt8 /*inStatus*/, UInt8 /*inData1*/, UInt8 /*inData2*/) {}
  virtual void SysEx(const UInt8* /*inData*/, UInt32 /*inLength*/) {}
  // inInput is null for an instrument. inParameters holds the values in the UnitSpec's order.
  virtual void Process(const float* const* inInput, float* const* outOutput, UInt32 inChannels, UInt32 inFrames,
                       const Float32* inParameters) = 0;
};

class SimpleUnit : public UnitBase {
public:
  SimpleUnit(const ComponentDescription& inDescription, UnitSpec inSpec);
  ~SimpleUnit() override;

  OSStatus Initialize() override;
  OSStatus Uninitialize() override;
  OSStatus GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                           UInt32* outSize, Boolean* outWritable) override;
  OSStatus GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement, void* outData,
                       UInt32* ioSize) override;
  OSStatus SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                       const void* inData, UInt32 inSize) override;
  OSStatus Render(AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* inTimeStamp, UInt32 inBus,
                  UInt32 inFrames, AudioBufferList* ioData) override;
  OSStatus Reset(AudioUnitScope inScope, AudioUnitElement inElement) override;
  OSStatus GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                        AudioUnitParameterValue* outValue) override;
  OSStatus SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                        AudioUnitParameterValue inValue, UInt32 inBufferOffset) override;
  OSStatus MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffset) override;
  OSStatus SysEx(const UInt8* inData, UInt32 inLength) override;
  std::vector<AudioUnitParameterID> ParameterIDs() const override;

  const UnitSpec& Spec() const { return mSpec; }

protected:
  // The processing for a state of that many channels at that rate; the base passes the input through
  // (an instrument renders silence).
  virtual std::unique_ptr<Kernel> MakeKernel(UInt32 inChannels, Float64 inSampleRate);

private:
  struct State;
  struct Connections;
  struct MIDIRing;

  int IndexOf(AudioUnitParameterID inID) const;
  OSStatus CheckGlobal(AudioUnitScope inScope, AudioUnitElement inElement) const;
  OSStatus CheckFormat(AudioUnitScope inScope, AudioUnitElement inElement, const AudioStreamBasicDescription& inFormat) const;
  bool ChannelsAllowed(UInt32 inChannels) const;
  // Makes the render state for the current format, rate and slice size and puts it in place (main thread).
  OSStatus MakeState();
  void ReplaceState(State* inState);
  void ReplaceConnections(Connections* inConnections);
  void ApplyPreset(const PresetSpec& inPreset);
  CFPropertyListRef CopyClassInfo() const;
  OSStatus SetClassInfo(CFPropertyListRef inInfo);

  UnitSpec mSpec;
  std::unique_ptr<std::atomic<Float32>[]> mValues;
  std::vector<AUPreset> mPresetRecords;  // the names are the unit's references
  CFStringRef mCurrentPresetName = nullptr;
  SInt32 mCurrentPresetNumber = -1;
  Float64 mSampleRate = 44100.0;
  UInt32 mChannels = 2;
  UInt32 mMaxFrames = 1156;
  bool mInitialized = false;
  std::atomic<State*> mState{nullptr};
  std::atomic<const Connections*> mConnections{nullptr};
  std::atomic<int> mInRender{0};
  std::atomic<bool> mResetPending{false};
  std::unique_ptr<MIDIRing> mMIDI;
};

// Registration (main thread). The factory makes a fresh unit at every open.
Component RegisterUnit(const ComponentDescription& inDescription, const std::string& inName,
                       std::function<std::unique_ptr<UnitBase>()> inFactory);
template <class T>
Component RegisterUnitClass(const ComponentDescription& inDescription, const std::string& inName) {
  return RegisterUnit(inDescription, inName, [inDescription] { return std::make_unique<T>(inDescription); });
}
// Removes every unit registered through RegisterUnit (open ones stay usable until closed).
void UnregisterAllUnits();

// "none" registers nothing; "test" the built-in test units (once). Anything else: nothing, false.
bool RegisterBuiltInUnits(const std::string& inMode);
// The mode TESSAPHON_AU_UNITS names ("none" when unset).
bool RegisterBuiltInUnitsFromEnvironment();

// The observers of a unit (its views): called by AUParameterListenerNotify. 0 on an unknown unit.
int AddParameterObserver(AudioUnit inUnit, ParameterObserver inObserver, void* inContext);
void RemoveParameterObserver(AudioUnit inUnit, int inToken);

// The unit behind an instance, from the main thread (binds it for the render and MIDI calls).
UnitBase* UnitOf(AudioUnit inUnit);

}  // namespace platform::au
