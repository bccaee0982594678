// The built-in test units: small, exact processing that tests can predict sample by sample.
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace platform::au {
namespace {

// Five small units, each a subclass of SimpleUnit built from the UnitSpec its own static Spec()
// returns. Four of them override MakeKernel to supply the processing, and ThruUnit leaves that to
// the base. A kernel reads its parameters by position, so the order of the list in Spec() must
// match the indexes used in Process(), and preset values follow the same order. Kernels keep
// running state (delay lines, phases, voices) in plain members without locks, so Reset, MIDI and
// Process on one kernel must not overlap.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

ComponentDescription Describe(OSType inType, OSType inSubType) {
  return ComponentDescription{inType, inSubType, kTestUnitsManufacturer, 0, 0};
}

// Shared by DelayUnit and SineUnit. It has the view component type, not a unit type, with the
// manufacturer of the units.
const ComponentDescription kParameterView = Describe(kAudioUnitCarbonViewComponentType, kTestParameterViewSubType);

// Gain: out = in x 10^(dB / 20), or 0 when muted.
class GainKernel : public Kernel {
public:
  void Process(const float* const* inInput, float* const* outOutput, UInt32 inChannels, UInt32 inFrames,
               const Float32* inParameters) override {
    // Mute is a float parameter, so 0.5 and above counts as on. The gain is worked out once per
    // block: -6 dB gives 10^(-0.3), about 0.501.
    const float gain = inParameters[1] >= 0.5f ? 0.0f : std::pow(10.0f, inParameters[0] / 20.0f);
    for (UInt32 c = 0; c < inChannels; ++c)
      for (UInt32 i = 0; i < inFrames; ++i) outOutput[c][i] = inInput[c][i] * gain;
  }
};

class GainUnit : public SimpleUnit {
public:
  explicit GainUnit(const ComponentDescription& inDescription) : SimpleUnit(inDescription, Spec()) {}
  // Static because the constructor passes the result to the base class before the object itself
  // exists.
  static UnitSpec Spec() {
    UnitSpec spec;
    // The IDs equal the positions in the list; GainKernel reads [0] as the gain and [1] as the
    // mute.
    spec.parameters = {{0, "Gain", kAudioUnitParameterUnit_Decibels, -96.0f, 12.0f, 0.0f},
                       {1, "Mute", kAudioUnitParameterUnit_Boolean, 0.0f, 1.0f, 0.0f}};
    spec.presets = {{0, "Unity", {0.0f, 0.0f}},
                    {1, "-6 dB", {-6.0f, 0.0f}},
                    {2, "Gain Preset With A Forty Character Name!", {-12.0f, 0.0f}}};
    return spec;
  }

protected:
  // The kernel keeps nothing between blocks, so channel count and rate are ignored.
  std::unique_ptr<Kernel> MakeKernel(UInt32, Float64) override { return std::make_unique<GainKernel>(); }
};

// Delay: a feedback delay line of up to one second, mixed with the dry input at equal power.
class DelayKernel : public Kernel {
public:
  // One cell more than a second of samples, so that a full second still fits: at 44100 the line
  // has 44101 cells and the longest delay is 44100. One line is made per channel, so Process must
  // not be given more channels than this.
  DelayKernel(UInt32 inChannels, Float64 inRate)
      : mRate(inRate), mLength(static_cast<size_t>(inRate) + 1), mLines(inChannels, std::vector<float>(mLength)) {}
  void Reset() override {
    for (auto& line : mLines) std::fill(line.begin(), line.end(), 0.0f);
  }
  void Process(const float* const* inInput, float* const* outOutput, UInt32 inChannels, UInt32 inFrames,
               const Float32* inParameters) override {
    // Milliseconds to whole samples, fraction dropped: 250 ms at 44100 is 11025. The lower bound
    // of 1 matters because a delay of 0 would read the cell about to be overwritten, which holds
    // the oldest sample.
    const size_t delay = std::clamp<size_t>(static_cast<size_t>(inParameters[0] * 0.001 * mRate), 1, mLength - 1);
    const float feedback = inParameters[1] * 0.01f;
    // Maps 0 ... 100 % to a quarter circle. The squares of cosine and sine add up to 1, so the
    // power stays level: at 50 % both are about 0.707.
    const double angle = inParameters[2] * 0.01 * std::numbers::pi / 2.0;
    const float dry = static_cast<float>(std::cos(angle)), wet = static_cast<float>(std::sin(angle));
    size_t at = mAt;
    for (UInt32 c = 0; c < inChannels; ++c) {
      std::vector<float>& line = mLines[c];
      // Each channel starts again from the same position; mAt moves on only after the last
      // channel, which keeps the lines in step.
      at = mAt;
      for (UInt32 i = 0; i < inFrames; ++i) {
        // Adding mLength first keeps the unsigned subtraction from wrapping: at 0 with a delay of
        // 11025 and 44101 cells, it reads cell 33076.
        const float delayed = line[(at + mLength - delay) % mLength];
        const float x = inInput[c][i];
        // Stores the input plus the fed-back echo, so each repeat is scaled by the feedback again.
        // The parameter ends at 95 %, a factor below 1, so the echoes die away.
        line[at] = x + feedback * delayed;
        outOutput[c][i] = dry * x + wet * delayed;
        at = (at + 1) % mLength;
      }
    }
    mAt = at;
  }

private:
  Float64 mRate;
  size_t mLength;
  std::vector<std::vector<float>> mLines;
  size_t mAt = 0;
};

class DelayUnit : public SimpleUnit {
public:
  explicit DelayUnit(const ComponentDescription& inDescription) : SimpleUnit(inDescription, Spec()) {}
  static UnitSpec Spec() {
    UnitSpec spec;
    spec.parameters = {{0, "Time", kAudioUnitParameterUnit_Milliseconds, 1.0f, 1000.0f, 250.0f},
                       {1, "Feedback", kAudioUnitParameterUnit_Percent, 0.0f, 95.0f, 30.0f},
                       {2, "Mix", kAudioUnitParameterUnit_EqualPowerCrossfade, 0.0f, 100.0f, 50.0f}};
    spec.latencySeconds = 0.01;
    spec.views = {kParameterView};
    return spec;
  }

protected:
  std::unique_ptr<Kernel> MakeKernel(UInt32 inChannels, Float64 inRate) override {
    return std::make_unique<DelayKernel>(inChannels, inRate);
  }
};

// Equal temperament around note 69 at 440 Hz; 12 notes up doubles it, so note 81 gives 880 Hz.
double NoteFrequency(UInt8 inNote) { return 440.0 * std::pow(2.0, (double(inNote) - 69.0) / 12.0); }

// Ring: out = in x sin(carrier phase); a note-on sets the carrier until the parameter changes.
class RingKernel : public Kernel {
public:
  explicit RingKernel(Float64 inRate) : mRate(inRate) {}
  // Only the phase restarts; a carrier set by a note stays.
  void Reset() override { mPhase = 0.0; }
  void MIDI(UInt8 inStatus, UInt8 inData1, UInt8 inData2) override {
    // The channel in the low four bits is ignored. A note-on with velocity 0 means note-off in
    // MIDI and leaves the carrier alone.
    if ((inStatus & 0xF0) == 0x90 && inData2 > 0) mNoteFrequency = NoteFrequency(inData1);
  }
  void Process(const float* const* inInput, float* const* outOutput, UInt32 inChannels, UInt32 inFrames,
               const Float32* inParameters) override {
    // Compares with the value of the block before, so setting the parameter to the value it
    // already has does not take the carrier back from a note.
    if (inParameters[0] != mLastParameter) {
      mLastParameter = inParameters[0];
      mNoteFrequency = 0.0;
    }
    // A note frequency of 0 stands for no note.
    const double frequency = mNoteFrequency > 0.0 ? mNoteFrequency : inParameters[0];
    const double step = kTwoPi * frequency / mRate;
    double phase = mPhase;
    for (UInt32 c = 0; c < inChannels; ++c) {
      // Every channel runs through the same phases; the end phase is kept once, after the loop, so
      // the carrier continues smoothly into the next block.
      phase = mPhase;
      for (UInt32 i = 0; i < inFrames; ++i) {
        outOutput[c][i] = inInput[c][i] * static_cast<float>(std::sin(phase));
        // Wrapping at a full turn keeps the phase small, so the sine does not lose precision in a
        // long run.
        phase = std::fmod(phase + step, kTwoPi);
      }
    }
    mPhase = phase;
  }

private:
  Float64 mRate;
  double mPhase = 0.0;
  double mNoteFrequency = 0.0;
  Float32 mLastParameter = -1.0f;
};

class RingUnit : public SimpleUnit {
public:
  explicit RingUnit(const ComponentDescription& inDescription) : SimpleUnit(inDescription, Spec()) {}
  static UnitSpec Spec() {
    UnitSpec spec;
    spec.parameters = {{0, "Carrier", kAudioUnitParameterUnit_Hertz, 20.0f, 5000.0f, 440.0f}};
    return spec;
  }

protected:
  std::unique_ptr<Kernel> MakeKernel(UInt32, Float64 inRate) override { return std::make_unique<RingKernel>(inRate); }
};

// Sine: 16 voices; a note-on takes a free voice (else the oldest), a note-off releases it linearly.
class SineKernel : public Kernel {
public:
  explicit SineKernel(Float64 inRate) : mRate(inRate) {}
  void Reset() override {
    for (Voice& v : mVoices) v = Voice{};
  }
  void MIDI(UInt8 inStatus, UInt8 inData1, UInt8 inData2) override {
    const UInt8 kind = inStatus & 0xF0;
    if (kind == 0x90 && inData2 > 0) {
      // Starts from voice 0 and keeps the lowest age seen, but the first silent voice ends the
      // search and wins over it. With all 16 sounding, the earliest started note is cut off.
      Voice* chosen = &mVoices[0];
      for (Voice& v : mVoices) {
        if (v.level <= 0.0f) {
          chosen = &v;
          break;
        }
        if (v.age < chosen->age) chosen = &v;
      }
      // Velocity 127 gives level 1.0. The values below follow the field order of Voice, and
      // replacing the whole voice also clears an old release flag.
      const float velocity = inData2 / 127.0f;
      *chosen = Voice{inData1, 0.0, velocity, false, ++mAge, velocity};
    } else if (kind == 0x80 || (kind == 0x90 && inData2 == 0)) {
      // Repeated note-ons of one note occupy several voices, and one note-off releases them all.
      for (Voice& v : mVoices)
        if (v.note == inData1 && v.level > 0.0f) v.releasing = true;
    } else if (kind == 0xB0 && inData1 == 123) {
      // Controller 123 is All Notes Off. Flagging silent voices too does no harm, since Process
      // skips them and a note-on overwrites them.
      for (Voice& v : mVoices) v.releasing = true;
    }
  }
  void Process(const float*const*, float* const* outOutput, UInt32 inChannels, UInt32 inFrames,
               const Float32* inParameters) override {
    // The drop per sample for a voice of full velocity; the floor of 0.001 s avoids a division by
    // zero. Scaled by the voice's velocity below, it makes loud and soft notes fade in the same
    // time: 0.2 s at 44100 is about 8820 samples.
    const float fall = static_cast<float>(1.0 / (std::max(inParameters[0], 0.001f) * mRate));
    const float volume = inParameters[1];
    const double tune = std::pow(2.0, inParameters[2] / 1200.0);
    // The voices are added into channel 0, so it has to start from silence.
    for (UInt32 i = 0; i < inFrames; ++i) outOutput[0][i] = 0.0f;
    for (Voice& v : mVoices) {
      if (v.level <= 0.0f) continue;
      const double step = kTwoPi * NoteFrequency(v.note) * tune / mRate;
      // Ends early once a release reaches 0 or slips just below it, which also marks the voice as
      // free for MIDI.
      for (UInt32 i = 0; i < inFrames && v.level > 0.0f; ++i) {
        outOutput[0][i] += static_cast<float>(std::sin(v.phase)) * v.level * volume;
        v.phase = std::fmod(v.phase + step, kTwoPi);
        if (v.releasing) v.level -= fall * v.velocity;
      }
    }
    // All voices are mixed once in channel 0 and copied, so every channel carries the same signal.
    for (UInt32 c = 1; c < inChannels; ++c) std::memcpy(outOutput[c], outOutput[0], inFrames * sizeof(float));
  }

private:
  struct Voice {
    UInt8 note = 0;
    double phase = 0.0;
    float level = 0.0f;  // starts at the velocity, falls to 0 while releasing
    bool releasing = false;
    // The running number of the note-on; the lowest belongs to the oldest note.
    UInt32 age = 0;
    float velocity = 1.0f;
  };
  Float64 mRate;
  Voice mVoices[16];
  UInt32 mAge = 0;
};

class SineUnit : public SimpleUnit {
public:
  explicit SineUnit(const ComponentDescription& inDescription) : SimpleUnit(inDescription, Spec()) {}
  static UnitSpec Spec() {
    UnitSpec spec;
    spec.parameters = {{0, "Release", kAudioUnitParameterUnit_Seconds, 0.001f, 5.0f, 0.2f},
                       {1, "Volume", kAudioUnitParameterUnit_LinearGain, 0.0f, 1.0f, 0.5f},
                       {2, "Tune", kAudioUnitParameterUnit_Cents, -100.0f, 100.0f, 0.0f}};
    spec.presets = {{0, "Soft", {0.5f, 0.25f, 0.0f}}, {1, "Bright", {0.1f, 0.8f, 0.0f}}};
    // No input, with stereo or mono output.
    spec.channels = {{0, 2}, {0, 1}};
    spec.views = {kParameterView};
    return spec;
  }

protected:
  std::unique_ptr<Kernel> MakeKernel(UInt32, Float64 inRate) override { return std::make_unique<SineKernel>(inRate); }
};

class ThruUnit : public SimpleUnit {
public:
  explicit ThruUnit(const ComponentDescription& inDescription) : SimpleUnit(inDescription, Spec()) {}
  static UnitSpec Spec() {
    UnitSpec spec;
    spec.channels = {{1, 1}, {2, 2}};
    return spec;
  }
};

}  // namespace

void RegisterTestUnitSet() {
  RegisterUnitClass<GainUnit>(Describe(kAudioUnitType_Effect, kTestGainSubType), "Test Units: Gain");
  RegisterUnitClass<DelayUnit>(Describe(kAudioUnitType_Effect, kTestDelaySubType), "Test Units: Delay");
  // Registered as a music effect, not a plain effect, because plain effects refuse the MIDI that
  // sets the carrier.
  RegisterUnitClass<RingUnit>(Describe(kAudioUnitType_MusicEffect, kTestRingSubType), "Test Units: Ring");
  RegisterUnitClass<SineUnit>(Describe(kAudioUnitType_MusicDevice, kTestSineSubType), "Test Units: Sine");
  RegisterUnitClass<ThruUnit>(Describe(kAudioUnitType_Effect, kTestThruSubType), "Test Units: Thru");
}

}  // namespace platform::au
