// 8000 16-bit words sent by Sample Dump with handshaking to a SimSDSSampler paced at 31250 baud, then
// received back. The line's ideal time is the bytes both ways at 10 bits a byte: the header (21) and its
// ACK (6), 200 packets (127) and their ACKs (6), the receive's request (7) on top: 8.52 s each way. Goals:
// ideal / measured at least 0.9, the main thread's CPU time at most 10 % of the measured time.
// Roland rows: 2 segments (24576 samples) sent to a SimRolandSampler of model 0x1E at the same pace: the
// record's write (WSD 15, ACK 6, two DATs of 139 and their ACKs, EOD 6), then WSD and its ACK, 384 DATs
// of 139 bytes with their ACKs of 6, and EOD: 17.93 s.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/Sim/SimRolandSampler.h"
#include "MIDI/Sim/SimSDSSampler.h"
#include "Samplers/Drivers/CRolandSampler.h"
#include "Samplers/Drivers/CSDSSampler.h"
#include "Samplers/Drivers/MemoryAudioFile.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CCoreMIDIInPort.h"
#include "Samplers/MIDI/CCoreMIDIOutPort.h"

namespace {

constexpr UInt32 kWords = 8000;
constexpr double kBaud = 31250.0;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Figures {
  double seconds, cpu, ideal;
  SInt16 result;
};

template <typename Transfer>
Figures Measure(double inIdealBytes, Transfer inTransfer) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadSeconds();
  const SInt16 result = inTransfer();
  const double cpu = ThreadSeconds() - cpuStart;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, cpu, inIdealBytes * 10.0 / kBaud, result};
}

bool Report(const char* inName, const Figures& inFigures) {
  const double ratio = inFigures.ideal / inFigures.seconds;
  const double share = inFigures.cpu / inFigures.seconds;
  std::printf("%-8s result %d  measured %.2f s  ideal %.2f s  ratio %.3f (goal >= 0.9)  main thread CPU %.1f %% "
              "(goal <= 10 %%)\n",
              inName, inFigures.result, inFigures.seconds, inFigures.ideal, ratio, share * 100.0);
  return inFigures.result == 0 && ratio >= 0.9 && share <= 0.10;
}

}  // namespace

int main() {
  CCoreMIDIClient* client = CCoreMIDIClient::CreateCoreMIDIClientStaticInstance();
  const Str255 name = {9, 'T', 'e', 's', 's', 'a', 'p', 'h', 'o', 'n'};
  if (client->Initialize('Tph+', name) != noErr || client->SignInToMidi() != noErr) {
    std::fprintf(stderr, "SampleDumpBench: no MIDI client\n");
    return 1;
  }
  bool met = true;
  {
    auto sampler = SimSDSSampler::Create({.baudRate = UInt32(kBaud)});
    CCoreMIDIInPort in;
    CCoreMIDIOutPort out;
    in.Initialize(client, 0, 128, 128);
    out.Initialize(client, 0, 128, 128);

    auto* file = new tph::test::MemoryAudioFile(1, kWords);
    for (UInt32 frame = 0; frame < kWords; ++frame)
      file->samples[0][frame] = float(SInt16(frame * 7)) / 32768.0f;
    CAudioSelection selection(kChannelBoth, 0, kWords);
    CSDSSampler sender;
    sender.SetUseMidiHandshaking(1);
    const double exchange = 21 + 6 + (kWords / 40) * (127.0 + 6.0);
    met &= Report("send", Measure(exchange, [&] {
                    return sender.SDSMidiTx(&in, &out, file, &selection, 1, 16, 0);
                  }));
    file->Release(nullptr);

    auto* back = new tph::test::MemoryAudioFile(1, 0);
    CSDSSampler receiver;
    met &= Report("receive", Measure(7 + exchange, [&] { return receiver.SDSMidiRx(&in, &out, back, 1, 0); }));
    if (back->prms.GetNumOfFrames() != kWords) {
      std::printf("receive: %u frames of %u\n", unsigned(back->prms.GetNumOfFrames()), unsigned(kWords));
      met = false;
    }
    back->Release(nullptr);
  }
  {
    auto sampler = SimRolandSampler::Create({.baudRate = UInt32(kBaud), .model = 0x1E});
    CCoreMIDIInPort in;
    CCoreMIDIOutPort out;
    in.Initialize(client, 0, 128, 128);
    out.Initialize(client, 0, 128, 128);
    constexpr UInt32 kSamples = 2 * CRolandSampler::kSegmentSamples;
    std::vector<RolSamplerDirPrm> directory(CRolandSampler::kDirectoryRecords, RolSamplerDirPrm{});
    directory[0].data[15] = 2;  // two segments from segment 0 of area 0
    auto* file = new tph::test::MemoryAudioFile(1, kSamples);
    for (UInt32 frame = 0; frame < kSamples; ++frame)
      file->samples[0][frame] = float(SInt16(frame * 16)) / 32768.0f;
    CAudioSelection selection(kChannelFirst, 0, kSamples);
    CRolandSampler sender(0x1E);
    const double record = 15 + 6 + 2 * (139.0 + 6.0) + 6;
    const double wave = 15 + 6 + (kSamples / 64) * (139.0 + 6.0) + 6;
    met &= Report("roland", Measure(record + wave, [&] {
                    return sender.DoMidiTx(directory.data(), &in, &out, file, &selection, 0);
                  }));
    file->Release(nullptr);
  }
  CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance();
  MIDILayer::Shutdown();
  return met ? 0 : 1;
}
