// S-760: a 60-s mono sample (575 wave blocks of 9224 bytes) sent to and received from a SCSISimS760 paced at
// 10 MB/s, remote mode over its MIDI loopback peer included: the blocks' bytes over the measured time less the
// fixed remote-mode pauses (30 ticks after opening, 30 before closing) at least 0.9 x the bus rate, each way.
// SMDI: a 60-s stereo 16-bit sample at 44.1 kHz (2,646,000 frames, 10,584,000 bytes of words) received from
// and sent to a SCSISimSMDISampler with 16384-byte packets. Paced at 10 MB/s: the words' bytes over the
// measured time at least 0.9 x the bus rate, each way. Unpaced: the receive at most 1.25 x the time of
// writing the same frames with SaveOrigSync alone (in the same packet-sized blocks) into a 16-bit AIFF on
// disk, measured in the same run: the floor a receive into such a file cannot beat.
// Akai: a 60-s mono 16-bit sample (2,646,000 words) received from and sent to a SCSISimAkaiSampler, in its
// blocks of 16384 and 8192 words, with the same goals (the floor a mono AIFF written in 16384-frame blocks).
// Each row runs several times on a fresh target and files, and the fastest run of each side counts: the
// shared machine's load only ever adds time, to the transfer and to its floor alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <memory>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/EditModel/CAudioSelection.h"
#include "CoreFoundation/CFURL.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Sim/SCSISimAkaiSampler.h"
#include "SCSI/Sim/SCSISimS760.h"
#include "SCSI/Sim/SCSISimSMDISampler.h"
#include "Samplers/Drivers/CAkaiSampler.h"
#include "Samplers/Drivers/CS760Sampler.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CCoreMIDIInPort.h"
#include "Samplers/MIDI/CCoreMIDIOutPort.h"
#include "Samplers/SCSI/CRolandSCSIMsg.h"
#include "Samplers/Drivers/CSMDISampler.h"
#include "Samplers/Drivers/MemoryAudioFile.h"
#include "Support/LongAudioFile.h"
#include "Support/SoxRuns.h"

namespace {

constexpr UInt32 kFrames = 60 * 44100;
constexpr double kBusRate = 10e6;
constexpr UInt32 kPacket = 16384;
constexpr int kPacedRuns = 3;
constexpr int kUnpacedRuns = 9;

double Seconds(std::chrono::steady_clock::time_point inStart) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inStart).count();
}

SMDISimSample Sample() {
  SMDISimSample sample;
  sample.channels = 2;
  sample.frames = kFrames;
  sample.name = "BENCH";
  sample.words.resize(size_t(kFrames) * 2);
  for (size_t i = 0; i < sample.words.size(); ++i) sample.words[i] = SInt32(SInt16(i * 7));
  return sample;
}

// A simulated sampler of the kind attached, the bus paced (0: not), and its address.
template <class Sampler>
struct Bus {
  std::shared_ptr<Sampler> sim;
  SCSIInterface address = {};
};

template <class Sampler, class Options>
Bus<Sampler> Attach(Options inOptions, double inPace) {
  Bus<Sampler> bus;
  inOptions.scsi.bytesPerSecond = inPace;
  inOptions.scsi.traceBytes = false;
  inOptions.scsi.trace = false;  // the simulator's own record of the bus, which no row reads
  bus.sim = std::make_shared<Sampler>(inOptions);
  bus.address.devIdent.targetID = UInt8(SCSISim::Attach(bus.sim));
  bus.address.useDeviceInterface = 1;
  bus.address.peripheralDeviceType = 3;
  return bus;
}

Bus<SCSISimSMDISampler> Attach(double inPace) { return Attach<SCSISimSMDISampler>(SMDISimOptions{}, inPace); }

// An Akai sampler holding the mono sample as number 0.
Bus<SCSISimAkaiSampler> AttachAkai(double inPace) {
  auto bus = Attach<SCSISimAkaiSampler>(AkaiSimOptions{}, inPace);
  std::vector<SInt16> words(kFrames);
  for (size_t i = 0; i < words.size(); ++i) words[i] = SInt16(i * 7);
  bus.sim->Store(0, AkaiSimSample::Make("BENCH", std::move(words)));
  return bus;
}

// A new 16-bit AIFF (stereo unless told) in the folder, open for writing.
CAudioFile* NewFile(const std::string& inPath, UInt16 inChannels = 2) {
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(inPath.c_str()),
                                                         CFIndex(inPath.size()), false);
  CAudioFilePrms prms;
  prms.SetNumOfChannels(inChannels);
  prms.SetBitPerSample(16);
  prms.SetFileType('AIFF');
  FSRef made{};
  const SInt16 created = CAudioFileFactory::GetAudioFileFactory()->GetNewAudioFileFSRef(url, &prms, &made);
  CFRelease(url);
  if (created != 0) return nullptr;
  CAudioFile* file = nullptr;
  CAudioFileFactory::GetAudioFileFactory()->GetAudioFileFromFile(
      &file, &made, 0, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, 0, 0, 0, nullptr);
  return file;
}

// The seconds SaveOrigSync alone takes to write the frames in blocks (channel c's samples i x (7 + 4c)).
double SaveFloor(CAudioFile* ioFile, UInt16 inChannels, UInt32 inBlock) {
  std::vector<std::vector<float>> samples(inChannels, std::vector<float>(inBlock));
  std::vector<float*> from;
  for (UInt16 c = 0; c < inChannels; ++c) {
    for (UInt32 i = 0; i < inBlock; ++i) samples[c][i] = float(SInt16(i * (7 + 4 * c))) / 32768.0f;
    from.push_back(samples[c].data());
  }
  const auto start = std::chrono::steady_clock::now();
  for (UInt32 at = 0; at < kFrames; at += inBlock) {
    UInt32 written = 0;
    ioFile->SaveOrigSync(from.data(), inChannels, std::min(inBlock, kFrames - at), &written, at, 0);
  }
  return Seconds(start);
}

// One unpaced row: the receive's time against the floor's; whether the goal was met.
bool ReportUnpaced(const char* inWho, SInt16 inResult, double inReceive, double inFloor) {
  const double ratio = inReceive / inFloor;
  std::printf("%s receive unpaced into a 16-bit AIFF: result %d  %.4f s; SaveOrigSync alone %.4f s; ratio %.2f "
              "(goal <= 1.25)\n",
              inWho, inResult, inReceive, inFloor, ratio);
  return inResult == 0 && ratio <= 1.25;
}

// The paced rows of one kind: each run on a fresh target receives the sample into a memory file and sends
// it back; the fastest receive and send against the bus.
template <class AttachBus, class Receive, class Send>
bool PacedRows(const char* inWho, UInt16 inChannels, double inBytes, AttachBus&& inAttach, Receive&& inReceive,
               Send&& inSend) {
  SInt16 received = 0, sent = 0;
  double rxSeconds = 1e9, txSeconds = 1e9;
  for (int run = 0; run < kPacedRuns; ++run) {
    auto bus = inAttach();
    auto* file = new tph::test::MemoryAudioFile(inChannels, 0);
    auto start = std::chrono::steady_clock::now();
    const SInt16 r1 = inReceive(bus.address, file);
    rxSeconds = std::min(rxSeconds, Seconds(start));
    start = std::chrono::steady_clock::now();
    const SInt16 s1 = inSend(bus.address, file);
    txSeconds = std::min(txSeconds, Seconds(start));
    if (received == 0) received = r1;
    if (sent == 0) sent = s1;
    file->Release(nullptr);
    SCSISim::Detach(bus.sim);
  }
  bool met = true;
  for (auto [name, result, seconds] : {std::tuple{"receive", received, rxSeconds}, {"send", sent, txSeconds}}) {
    const double ratio = inBytes / seconds / kBusRate;
    std::printf("%s %-8s paced 10 MB/s: result %d  %.3f s  %.2f MB/s  ratio %.3f of the bus (goal >= 0.9)\n", inWho,
                name, result, seconds, inBytes / seconds / 1e6, ratio);
    met &= result == 0 && ratio >= 0.9;
  }
  return met;
}

const Str255 kClientName = {5, 'B', 'e', 'n', 'c', 'h'};

// The S-760 rows: the sampler and its MIDI peer, the client's two ports on it, a send and a receive.
bool S760Rows() {
  auto sim = std::make_shared<SCSISimS760>(S760SimOptions{.freeSegments = 2000, .bytesPerSecond = kBusRate});
  SCSIInterface address = {};
  address.devIdent.targetID = UInt8(SCSISim::Attach(sim));
  address.useDeviceInterface = 1;
  address.peripheralDeviceType = 3;
  CCoreMIDIClient* client = CCoreMIDIClient::CreateCoreMIDIClientStaticInstance();
  bool met = client != nullptr && client->Initialize('Tph+', kClientName) == noErr &&
             client->SignInToMidi() == noErr;
  auto in = std::make_unique<CCoreMIDIInPort>();
  auto out = std::make_unique<CCoreMIDIOutPort>();
  met = met && in->Initialize(client, 0, 128, 128) == noErr && out->Initialize(client, 0, 128, 128) == noErr;
  if (!met) {
    std::fprintf(stderr, "SCSISamplersBench: no MIDI client on the S-760's peer\n");
    return false;
  }
  auto* file = new tph::test::MemoryAudioFile(1, kFrames);
  for (UInt32 f = 0; f < kFrames; ++f) file->samples[0][f] = float(SInt16(f * 7)) / 32768.0f;
  const UInt32 blocks = (kFrames + CS760Sampler::kSegmentFrames - 1) / CS760Sampler::kSegmentFrames;
  const double bytes = double(blocks) * CRolandSCSIMsg::kWaveBlockBytes;
  const double pauses = 2.0 * CS760Sampler::kTicksToWaitSetRemote / 60.0;
  CS760Sampler driver(&address);
  CAudioSelection selection(0, 0, kFrames);
  SInt16 sent = 0, received = 0;
  double txSeconds = 1e9, rxSeconds = 1e9;
  auto* back = new tph::test::MemoryAudioFile(1, 0);
  for (int run = 0; run < kPacedRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    const SInt16 s1 = driver.ScsiTx(file, &selection, 1, reinterpret_cast<const unsigned char*>("\005BENCH"), in.get(),
                                    out.get(), 0);
    txSeconds = std::min(txSeconds, Seconds(start));
    start = std::chrono::steady_clock::now();
    const SInt16 r1 = driver.ScsiRx(back, 1, in.get(), out.get(), 0);
    rxSeconds = std::min(rxSeconds, Seconds(start));
    if (sent == 0) sent = s1;
    if (received == 0) received = r1;
  }
  for (auto [name, result, seconds] : {std::tuple{"send", sent, txSeconds}, {"receive", received, rxSeconds}}) {
    const double ratio = bytes / (seconds - pauses) / kBusRate;
    std::printf("S-760 %-8s paced 10 MB/s: result %d  %.3f s (%.3f s of remote-mode pauses)  ratio %.3f of the bus "
                "(goal >= 0.9)\n", name, result, seconds, pauses, ratio);
    met &= result == 0 && ratio >= 0.9;
  }
  file->Release(nullptr);
  back->Release(nullptr);
  in.reset();
  out.reset();
  SCSISim::Detach(sim);
  sim.reset();
  CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance();
  return met;
}

}  // namespace

int main() {
  SCSILayer::Configure({.sg = false});
  ::setenv("TESSAPHON_MIDI", "loopback", 0);
  CSMDISampler::SetNegSMDIBufferLength(kPacket);
  const double bytes = double(kFrames) * 4;
  bool met = S760Rows();

  met &= PacedRows(
      "SMDI", 2, bytes,
      [] {
        auto bus = Attach(kBusRate);
        bus.sim->Store(1, Sample());
        return bus;
      },
      [](SCSIInterface& ioAddress, CAudioFile* ioFile) { return CSMDISampler(1, &ioAddress).ScsiRx(ioFile, 1); },
      [](SCSIInterface& ioAddress, CAudioFile* ioFile) {
        CAudioSelection selection(2, 0, kFrames);
        return CSMDISampler(1, &ioAddress)
            .ScsiTx(ioFile, &selection, 2, reinterpret_cast<const unsigned char*>("\005BENCH"));
      });

  const std::string folder = tph::bench::MakeBenchFolder("tph-scsi-samplers-bench");
  if (folder.empty() || !tph::bench::MakeFactoryIn(folder)) {
    std::fprintf(stderr, "SCSISamplersBench: no working folder\n");
    return 1;
  }
  // One unpaced row: each run receives into a new file, then writes the same frames into another with
  // SaveOrigSync alone; the fastest of each.
  auto unpaced = [&](const char* inWho, UInt16 inChannels, UInt32 inBlock, auto&& inReceive) {
    SInt16 received = 0;
    double rxSeconds = 1e9, floorSeconds = 1e9;
    for (int run = 0; run < kUnpacedRuns; ++run) {
      const std::string name = folder + "/" + inWho + "-" + std::to_string(run);
      CAudioFile* file = NewFile(name + "-received.aif", inChannels);
      CAudioFile* floor = NewFile(name + "-saved.aif", inChannels);
      if (file == nullptr || floor == nullptr) {
        std::fprintf(stderr, "SCSISamplersBench: the %s files could not be made\n", inWho);
        return false;
      }
      double seconds = 0;
      const SInt16 r1 = inReceive(file, &seconds);
      rxSeconds = std::min(rxSeconds, seconds);
      floorSeconds = std::min(floorSeconds, SaveFloor(floor, inChannels, inBlock));
      if (received == 0) received = r1;
      floor->Release(nullptr);
      file->Release(nullptr);
      std::error_code error;
      std::filesystem::remove(name + "-received.aif", error);
      std::filesystem::remove(name + "-saved.aif", error);
    }
    return ReportUnpaced(inWho, received, rxSeconds, floorSeconds);
  };
  met &= unpaced("SMDI", 2, kPacket / 4, [](CAudioFile* ioFile, double* outSeconds) {
    auto bus = Attach(0);
    bus.sim->Store(1, Sample());
    CSMDISampler receiver(1, &bus.address);
    const auto start = std::chrono::steady_clock::now();
    const SInt16 received = receiver.ScsiRx(ioFile, 1);
    *outSeconds = Seconds(start);
    SCSISim::Detach(bus.sim);
    return received;
  });

  // Akai: paced, both ways.
  met &= PacedRows(
      "Akai", 1, double(kFrames) * 2, [] { return AttachAkai(kBusRate); },
      [](SCSIInterface& ioAddress, CAudioFile* ioFile) { return CAkaiSampler(&ioAddress).ScsiRx(ioFile, 0); },
      [](SCSIInterface& ioAddress, CAudioFile* ioFile) {
        CAudioSelection selection(0, 0, kFrames);
        return CAkaiSampler(&ioAddress)
            .ScsiTx(ioFile, &selection, 1, reinterpret_cast<const unsigned char*>("\005BENCH"));
      });
  // Akai: unpaced receive beside SaveOrigSync of the same frames alone.
  met &= unpaced("Akai", 1, CAkaiSampler::kRxBlockWords, [](CAudioFile* ioFile, double* outSeconds) {
    auto bus = AttachAkai(0);
    CAkaiSampler receiver(&bus.address);
    const auto start = std::chrono::steady_clock::now();
    const SInt16 received = receiver.ScsiRx(ioFile, 0);
    *outSeconds = Seconds(start);
    SCSISim::Detach(bus.sim);
    return received;
  });
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  SCSILayer::ResetForTests();
  return met ? 0 : 1;
}
