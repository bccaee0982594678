/*
 * Lists PortAudio's ALSA and JACK devices in the layer and runs their streams. PortAudioSystem
 * starts the library, matches its list with the known devices by UID and makes tombstones of the
 * missing ones; PortAudioDevice opens one stream, whose callback hands PortAudio's buffers to the
 * device's engine. A finished stream or a lost JACK server just sets an atomic flag and wakes the
 * notification thread, whose Housekeeping closes and posts under the layer lock. The AudioTest
 * functions at the end hold the naming and error rules, which work on plain values.
 */
#include "PortAudioBackend.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <pa_jack.h>
#include <pa_linux_alsa.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "AlsaCardWatch.h"
#include "Audio/Testing/AudioBackendRules.h"

namespace {
constexpr UInt32 kHardwareChannelCap = 64;  // ALSA hardware devices
// The caps cut what PortAudio reports: a software PCM that offers 128 channels is listed with 2.
constexpr UInt32 kSoftwareChannelCap = 2;   // ALSA's software PCMs (default, pulse, pipewire ...)
}  // namespace

namespace platform::audio {

namespace {

using AudioTest::BackendDevice;
using AudioTest::HostApi;
using AudioTest::Listing;

// Probed in this order, so the rate list of a device is ascending.
constexpr Float64 kProbedRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};

// Process-wide: once the JACK server went away under an initialised PortAudio, PortAudio is never
// terminated again in this process.
std::atomic<bool> sJackDown{false};
// Not atomic, as it is used under the layer lock, while the flags beside it are also used in
// library callbacks.
bool sWedged = false;
std::atomic<bool> sDebug{false};

// Replaces ALSA's own handler, which prints to stderr; without the debug option the messages are
// dropped.
void AlsaMessage(const char* inFile, int inLine, const char* inFunction, int inError, const char* inFormat, ...) {
  if (!sDebug.load()) return;
  std::fprintf(stderr, "[audio] ALSA %s:%d (%s) %d: ", inFile, inLine, inFunction, inError);
  va_list args;
  va_start(args, inFormat);
  std::vfprintf(stderr, inFormat, args);
  va_end(args);
  std::fputc('\n', stderr);
}

void JackMessage(const char* inMessage) {
  if (sDebug.load()) std::fprintf(stderr, "[audio] JACK %s\n", inMessage);
}

// JACK calls this on a thread of its own, so it records the loss and leaves the closing of devices
// to Housekeeping.
void JackShutdown(void*) {
  sJackDown.store(true);
  TheLayer().queue.Wake();
}

HostApi ApiOf(PaHostApiTypeId inType) {
  if (inType == paALSA) return HostApi::ALSA;
  if (inType == paJACK) return HostApi::JACK;
  return HostApi::Other;
}

// A busy ALSA device gives, for example, "[audio] Pa_OpenStream(default): Device unavailable
// (-9985, ALSA -16)".
std::string ErrorLine(const char* inCall, const std::string& inDevice, PaError inError) {
  std::string line = std::string("[audio] ") + inCall + "(" + inDevice + "): " + Pa_GetErrorText(inError) + " (" +
                     std::to_string(inError);
  if (inError == paUnanticipatedHostError || inError == paDeviceUnavailable) {
    const PaHostErrorInfo* host = Pa_GetLastHostErrorInfo();
    if (host != nullptr && host->errorCode != 0) {
      line += std::string(host->hostApiType == paALSA ? ", ALSA " : ", host ") + std::to_string(host->errorCode);
    }
  }
  return line + ")";
}

long HostError(PaError inError) {
  // PortAudio's last host error may stem from an earlier call, so it is read just for the two
  // codes that can come with one.
  if (inError != paUnanticipatedHostError && inError != paDeviceUnavailable) return 0;
  const PaHostErrorInfo* host = Pa_GetLastHostErrorInfo();
  return host != nullptr ? host->errorCode : 0;
}

class PortAudioDevice final : public Device {
public:
  PortAudioDevice(PaDeviceIndex inIndex, PaHostApiTypeId inApi, const PaDeviceInfo& inInfo)
      : Device(Kind::PortAudio), index(inIndex), api(inApi), paName(inInfo.name),
        lowInput(inInfo.defaultLowInputLatency), lowOutput(inInfo.defaultLowOutputLatency) {}

  OSStatus OpenBackend() override;
  void CloseBackend() override;

  // The stream stopped without being asked (the finished callback, or neither active nor stopped).
  bool StreamEnded() const;
  // The loss of the server ends JACK streams only; an ALSA stream runs on.
  bool StreamGone() const { return api == paJACK && sJackDown.load(); }

  // What PortAudio tells of it; a rescan may renumber it.
  PaDeviceIndex index;
  const PaHostApiTypeId api;
  std::string paName;
  PaTime lowInput;
  PaTime lowOutput;
  // The open stream; its callbacks reach this device (an abandoned one keeps it alive).
  PaStream* stream = nullptr;
  // Set by StreamFinished on a PortAudio thread and read by the notification thread through
  // StreamEnded.
  std::atomic<bool> finished{false};
  // Tells a stop that was asked for from a stream that ended by itself.
  std::atomic<bool> stopping{false};
  std::shared_ptr<Device> keepAlive;  // set when a stream is abandoned
};

// PortAudio's buffers are the cycle's: one interleaved buffer per side, handed over as they are (a side
// PortAudio has no buffer for this time, as after an input overrun, has none in its list).
int StreamCallback(const void* inInput, void* outOutput, unsigned long inFrames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* inUser) {
  DeviceEngine& engine = static_cast<PortAudioDevice*>(inUser)->engine;
  const UInt64 hostTime = engine.EnterCycle();
  const auto frames = static_cast<UInt32>(inFrames);
  const UInt32 inputs = inInput != nullptr ? engine.InterleavedInputs() : 0;
  const UInt32 outputs = outOutput != nullptr ? engine.InterleavedOutputs() : 0;
  // A side without a buffer gets a list of zero buffers. For 512 stereo frames the size is 512 * 4
  // * 2 = 4096 bytes. The const_cast is needed because an AudioBuffer's data pointer is not const.
  const AudioBufferList input{inputs != 0, {{inputs, frames * 4 * inputs, const_cast<void*>(inInput)}}};
  AudioBufferList output{outputs != 0, {{outputs, frames * 4 * outputs, outOutput}}};
  engine.RunCycle(&input, &output, frames, hostTime);
  engine.LeaveCycle(frames);
  return paContinue;
}

void StreamFinished(void* inUser) {
  static_cast<PortAudioDevice*>(inUser)->finished.store(true);
  TheLayer().queue.Wake();
}

// The member stream is set once the stream has both opened and started, so after a failure
// CloseBackend finds nothing to close.
OSStatus PortAudioDevice::OpenBackend() {
  UInt32 inputs = Channels(1);
  const UInt32 outputs = Channels(0);
  PaStreamParameters in{index, static_cast<int>(inputs), paFloat32, lowInput, nullptr};
  PaStreamParameters out{index, static_cast<int>(outputs), paFloat32, lowOutput, nullptr};
  PaStream* opened = nullptr;
  // Reset before the new stream exists; a flag left from the previous stream would make
  // StreamEnded report this one as ended.
  finished.store(false);
  stopping.store(false);
  PaError error = Pa_OpenStream(&opened, inputs > 0 ? &in : nullptr, outputs > 0 ? &out : nullptr, rate, frameSize,
                                paNoFlag, &StreamCallback, this);
  // When the two sides do not open together, the output is tried alone. The engine is then told of
  // 0 input channels, while the device still lists its input stream.
  if (error != paNoError && inputs > 0 && outputs > 0) {
    Diagnostic(ErrorLine("Pa_OpenStream", paName, error) + "; output only");
    inputs = 0;
    error = Pa_OpenStream(&opened, nullptr, &out, rate, frameSize, paNoFlag, &StreamCallback, this);
  }
  if (error != paNoError) {
    Diagnostic(ErrorLine("Pa_OpenStream", paName, error));
    return AudioTest::BackendStatus(error, ApiOf(api), HostError(error));
  }
  if (api == paALSA) PaAlsa_EnableRealtimeScheduling(opened, 1);
  // PortAudio takes a finished callback only while the stream is stopped. The channel counts and
  // latencies are also set before the start, since the first cycle may come before Pa_StartStream
  // returns.
  Pa_SetStreamFinishedCallback(opened, &StreamFinished);
  engine.SetInterleaved(inputs, outputs);
  if (const PaStreamInfo* info = Pa_GetStreamInfo(opened)) {
    // PortAudio gives seconds; the engine gets frames and nanoseconds. At 44100 Hz, 0.01 s becomes
    // 441 frames and 10000000 ns.
    engine.SetLatency({info->inputLatency * rate, info->outputLatency * rate,
                       static_cast<UInt64>(info->inputLatency * 1.0e9),
                       static_cast<UInt64>(info->outputLatency * 1.0e9)});
  }
  error = Pa_StartStream(opened);
  if (error != paNoError) {
    Diagnostic(ErrorLine("Pa_StartStream", paName, error));
    Pa_CloseStream(opened);
    return AudioTest::BackendStatus(error, ApiOf(api), HostError(error));
  }
  stream = opened;
  return kAudioHardwareNoError;
}

bool PortAudioDevice::StreamEnded() const {
  if (stream == nullptr) return false;
  // Tested first, so that PortAudio is not asked about a stream whose server is gone.
  if (finished.load() || StreamGone()) return true;
  // Both calls answer errors with a negative code, which is not 0 and so does not count as an end.
  return Pa_IsStreamActive(stream) == 0 && Pa_IsStreamStopped(stream) == 0;
}

void PortAudioDevice::CloseBackend() {
  PaStream* closing = stream;
  // Cleared at once, so a second call returns early and the stream is not closed twice.
  stream = nullptr;
  if (closing == nullptr) return;
  if (StreamGone()) {
    // Stopping or closing it would wait for a cycle that never comes: the stream is left as it is, and
    // this device with it (its callbacks reach it).
    Diagnostic("[audio] the JACK server has gone: the stream of " + paName + " is abandoned");
    // Needs the device to be owned by a shared_ptr, as List creates it.
    keepAlive = shared_from_this();
    return;
  }
  stopping.store(true);
  if (Pa_IsStreamStopped(closing) == 0) {
    if (const PaError error = Pa_StopStream(closing); error != paNoError) {
      Diagnostic(ErrorLine("Pa_StopStream", paName, error));
    }
  }
  // A failed stop is reported, but the close follows all the same, or the stream would stay open.
  if (const PaError error = Pa_CloseStream(closing); error != paNoError) {
    Diagnostic(ErrorLine("Pa_CloseStream", paName, error));
  }
  engine.Quiesce();
}

std::vector<Float64> ProbeRates(PaDeviceIndex inIndex, UInt32 inInputs, UInt32 inOutputs, PaTime inLowIn,
                                PaTime inLowOut) {
  std::vector<Float64> rates;
  PaStreamParameters in{inIndex, static_cast<int>(inInputs), paFloat32, inLowIn, nullptr};
  PaStreamParameters out{inIndex, static_cast<int>(inOutputs), paFloat32, inLowOut, nullptr};
  // The first pass asks for both sides together. If no rate is accepted, the second asks for the
  // output alone, matching the fallback in OpenBackend. A device with one side needs a single
  // pass, and the break below ends the loop after it.
  for (bool both : {true, false}) {
    for (Float64 rate : kProbedRates) {
      const PaStreamParameters* input = inInputs > 0 && (both || inOutputs == 0) ? &in : nullptr;
      const PaStreamParameters* output = inOutputs > 0 ? &out : nullptr;
      if (Pa_IsFormatSupported(input, output, rate) == paFormatIsSupported) rates.push_back(rate);
    }
    if (!rates.empty() || inInputs == 0 || inOutputs == 0) break;
  }
  return rates;
}

}  // namespace

void PortAudioSystem::Start(Layer& ioLayer) {
  sDebug.store(ioLayer.options.debug);
  // The final 0 keeps a value already set in the environment. The variable stops libjack from
  // launching a server when PortAudio looks for one.
  setenv("JACK_NO_START_SERVER", "1", 0);
  // The handlers and the client name have to be in place before Initialize, because Pa_Initialize
  // already probes ALSA and connects to JACK.
  snd_lib_error_set_handler(&AlsaMessage);
  jack_set_error_function(&JackMessage);
  jack_set_info_function(&JackMessage);
  PaJack_SetClientName("Tessaphon");
  if (Initialize()) List(ioLayer);
}

bool PortAudioSystem::Initialize() {
  if (const PaError error = Pa_Initialize(); error != paNoError) {
    Diagnostic(ErrorLine("Pa_Initialize", "", error));
    return false;
  }
  mInitialized = true;
  // A fresh start of PortAudio connects to JACK anew, so an earlier loss is forgotten. Once wedged
  // the flag stays set, and List then skips the JACK devices.
  if (!sWedged) sJackDown.store(false);
  return true;
}

// Brings the layer's hardware list in line with PortAudio's. A known device keeps its object and
// its ID, even when PortAudio has renumbered it. The result tells whether a device came or went;
// the change of the device list is not posted here.
bool PortAudioSystem::List(Layer& ioLayer) {
  std::vector<std::shared_ptr<Device>> listed;
  bool changed = false;
  const PaDeviceIndex count = Pa_GetDeviceCount();
  for (PaDeviceIndex index = 0; index < count; ++index) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    const PaHostApiInfo* host = info != nullptr ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
    if (host == nullptr || info->name == nullptr) continue;
    const BackendDevice candidate{ApiOf(host->type), info->name, static_cast<UInt32>(std::max(0, info->maxInputChannels)),
                                  static_cast<UInt32>(std::max(0, info->maxOutputChannels))};
    if (candidate.api == HostApi::JACK && sJackDown.load()) continue;
    const Listing listing = AudioTest::ListBackendDevice(candidate, ioLayer.options.alsaAll, &AlsaCardID);
    if (!listing.listed) continue;
    mJackListed = mJackListed || candidate.api == HostApi::JACK;
    // Two PortAudio devices can yield the same UID. One matched earlier in this pass is not taken
    // again, so the second gets a Device of its own.
    auto same = std::find_if(ioLayer.hardware.begin(), ioLayer.hardware.end(), [&](const auto& d) {
      return d->alive && d->uid == listing.uid &&
             std::find(listed.begin(), listed.end(), d) == listed.end();
    });
    if (same != ioLayer.hardware.end()) {
      // Known by its UID: the same device, perhaps renumbered.
      auto& device = static_cast<PortAudioDevice&>(**same);
      device.index = index;
      device.paName = info->name;
      device.lowInput = info->defaultLowInputLatency;
      device.lowOutput = info->defaultLowOutputLatency;
      listed.push_back(*same);
      continue;
    }
    auto device = std::make_shared<PortAudioDevice>(index, host->type, *info);
    device->uid = listing.uid;
    device->name = listing.name;
    // The stream IDs are 0 until Register assigns them, which is why the lists are filled before
    // that call.
    if (listing.outputs > 0) device->streams[0] = {{0, listing.outputs}};
    if (listing.inputs > 0) device->streams[1] = {{0, listing.inputs}};
    device->rates = ProbeRates(index, listing.inputs, listing.outputs, device->lowInput, device->lowOutput);
    // Guarantees at least one rate, which the call of front() below relies on.
    if (device->rates.empty()) device->rates.push_back(info->defaultSampleRate);
    auto has = [&](Float64 r) { return std::find(device->rates.begin(), device->rates.end(), r) != device->rates.end(); };
    // Prefers 44100, then PortAudio's default, then the lowest rate: with 48000 and 96000 listed
    // and a default of 96000, the device starts at 96000.
    device->rate = has(44100.0) ? 44100.0 : has(info->defaultSampleRate) ? info->defaultSampleRate : device->rates.front();
    Register(ioLayer, device);
    listed.push_back(device);
    changed = true;
  }
  // What was not found in this pass has gone. It must be handled before hardware is replaced
  // below; afterwards the device is reachable by its ID through the layer's devices map.
  for (const auto& device : ioLayer.hardware) {
    if (!device->alive || std::find(listed.begin(), listed.end(), device) != listed.end()) continue;
    MakeTombstone(ioLayer, *device, /*inPostList=*/false);
    changed = true;
  }
  ioLayer.hardware = std::move(listed);
  if (mJackListed) WatchJack();
  return changed;
}

void PortAudioSystem::WatchJack() {
  if (mWatch != nullptr || sJackDown.load()) return;
  jack_status_t status{};
  // A client beside PortAudio's own, opened when a JACK device is first listed, so the loss of the
  // server is noticed even while no stream is open.
  mWatch = jack_client_open("Tessaphon watch", JackNoStartServer, &status);
  if (mWatch != nullptr) {
    // Registered before the activation, so that a shutdown right after it is not missed.
    jack_on_shutdown(mWatch, &JackShutdown, nullptr);
    if (jack_activate(mWatch) != 0) Diagnostic("[audio] the JACK watch client could not be activated");
  } else {
    Diagnostic("[audio] the JACK watch client could not be opened (" + std::to_string(status) + ")");
  }
}

bool PortAudioSystem::StreamOpen(const Layer& inLayer) const {
  return std::any_of(inLayer.hardware.begin(), inLayer.hardware.end(), [](const auto& d) { return d->open; });
}

// A rescan has to terminate PortAudio, which is ruled out after a JACK loss. The second test
// covers the time until Housekeeping has set sWedged.
bool PortAudioSystem::CanRescan() const { return !sWedged && !(mJackListed && sJackDown.load()); }

bool PortAudioSystem::Rescan(Layer& ioLayer) {
  // Pa_Terminate closes any stream still open, so the rescan waits until there is none. False
  // means that the list did not change, including when no rescan took place.
  if (!CanRescan() || StreamOpen(ioLayer)) return false;
  if (mInitialized) Pa_Terminate();
  mInitialized = false;
  if (!Initialize()) {
    // Nothing listed until PortAudio starts again: every device is gone.
    bool changed = false;
    for (const auto& device : ioLayer.hardware) {
      if (device->alive) {
        MakeTombstone(ioLayer, *device, /*inPostList=*/false);
        changed = true;
      }
    }
    ioLayer.hardware.clear();
    return changed;
  }
  return List(ioLayer);
}

void PortAudioSystem::Stop() {
  // Decided first, because the lines below skip both the closing of the watch client and
  // Pa_Terminate when the server is gone.
  if (mJackListed && sJackDown.load()) sWedged = true;
  if (mWatch != nullptr && !sJackDown.load()) jack_client_close(mWatch);
  mWatch = nullptr;
  if (mInitialized && !sWedged) Pa_Terminate();
  mInitialized = false;
}

bool PortAudioSystem::Housekeeping(Layer& ioLayer) {
  // mJackHandled lets the loss be handled once, although the flag stays set and this runs at each
  // wake.
  if (mJackListed && sJackDown.load() && !mJackHandled) {
    mJackHandled = true;
    sWedged = true;
    Diagnostic("[audio] the JACK server has gone");
    for (const auto& device : ioLayer.hardware) {
      // The cast holds because List puts nothing but PortAudioDevice objects in hardware.
      // MakeTombstone reaches CloseBackend, which abandons the stream.
      if (static_cast<PortAudioDevice&>(*device).api == paJACK) MakeTombstone(ioLayer, *device);
    }
  }
  bool watching = false;
  for (const auto& entry : ioLayer.hardware) {
    auto& device = static_cast<PortAudioDevice&>(*entry);
    if (!device.alive || !device.open) continue;
    if (device.stream != nullptr && !device.stopping.load() && device.StreamEnded()) {
      Diagnostic("[audio] the stream of " + device.paName + " ended");
      // The device stays alive and listed; its stream is closed and its procedures are stopped, so
      // a client can start it again.
      device.CloseBackend();
      device.open = false;
      device.engine.StopAll();
      PostDevice(ioLayer, device, kAudioDevicePropertyDeviceIsRunning);
      continue;
    }
    // Asks for another look soon: polling StreamEnded also finds a stream that ended without its
    // finished callback.
    watching = true;
  }
  return watching;
}

}  // namespace platform::audio

namespace AudioTest {

// Decides whether a backend device is listed, and under which UID and name. "HDA Intel (hw:0,3)"
// with the card ID "PCH" becomes "alsa:PCH:3", named "HDA Intel". The ID is preferred to the card
// number, which can change when cards are plugged in another order.
Listing ListBackendDevice(const BackendDevice& inDevice, bool inAlsaAll,
                          const std::function<std::string(int inCard)>& inCardID) {
  Listing listing;
  const std::string& name = inDevice.name;
  if (inDevice.api == HostApi::JACK) {
    listing = {true, "jack:" + name, "JACK " + name, inDevice.maxInputs, inDevice.maxOutputs};
  } else if (inDevice.api == HostApi::ALSA) {
    int card = -1;
    int pcm = -1;
    int consumed = 0;
    const size_t open = name.rfind(" (hw:");
    // sscanf does not count %n, and consumed stays 0 when the closing bracket is missing. The
    // length check therefore accepts only a name that ends with the complete suffix.
    if (open != std::string::npos &&
        std::sscanf(name.c_str() + open, " (hw:%d,%d)%n", &card, &pcm, &consumed) == 2 &&
        open + static_cast<size_t>(consumed) == name.size() && card >= 0 && pcm >= 0) {
      std::string id = inCardID ? inCardID(card) : std::string();
      if (id.empty()) id = std::to_string(card);
      listing = {true, "alsa:" + id + ":" + std::to_string(pcm), name.substr(0, open),
                 std::min(inDevice.maxInputs, kHardwareChannelCap), std::min(inDevice.maxOutputs, kHardwareChannelCap)};
    } else if (name != "null") {
      const char* shown = name == "default" ? "ALSA default" : name == "pulse" ? "PulseAudio"
                          : name == "pipewire"                ? "PipeWire"
                                                              : nullptr;
      // Apart from the three names above, a software PCM is listed only with the option, under its
      // own name.
      if (shown != nullptr || inAlsaAll) {
        listing = {true, "alsa:pcm:" + name, shown != nullptr ? shown : name,
                   std::min(inDevice.maxInputs, kSoftwareChannelCap), std::min(inDevice.maxOutputs, kSoftwareChannelCap)};
      }
    }
  }
  // Covers a device without channels as well as one that no branch above accepted, whose counts
  // are still 0.
  if (listing.inputs == 0 && listing.outputs == 0) listing.listed = false;
  return listing;
}

OSStatus BackendStatus(int inPaError, HostApi inApi, long inHostError) {
  switch (inPaError) {
    case paNoError:
      return kAudioHardwareNoError;
    case paInvalidSampleRate:
    case paSampleFormatNotSupported:
    case paInvalidChannelCount:
      return kAudioDeviceUnsupportedFormatError;
    case paDeviceUnavailable:
    case paUnanticipatedHostError:
      // ALSA's host errors are negative errno values and say more than PortAudio's code: a device
      // in use gives -EBUSY and so kAudioDevicePermissionsError. Other values, 0 included, get the
      // general answer below.
      if (inApi == HostApi::ALSA) {
        if (inHostError == -EBUSY || inHostError == -EACCES || inHostError == -EPERM) return kAudioDevicePermissionsError;
        if (inHostError == -ENODEV || inHostError == -ENOENT) return kAudioHardwareBadDeviceError;
        if (inHostError == -EINVAL) return kAudioDeviceUnsupportedFormatError;
      }
      return inPaError == paDeviceUnavailable ? kAudioHardwareBadDeviceError : kAudioHardwareUnspecifiedError;
    default:
      return kAudioHardwareUnspecifiedError;
  }
}

}  // namespace AudioTest
