// The PlayList's render, one 512-frame buffer at 44.1 kHz per iteration, over 32 stereo regions of two
// seconds each, every one overlapping half of the one before: at the PlayList's own rate, a 48 kHz
// PlayList converted to 44.1 kHz, and winding forward (twice the frames). Beside it, in the same run,
// the same ranges read through the files' streamed reads alone (every region sounding at the position,
// the frames the render takes from it: 512, 557 or 558 of the 48 kHz file, 1024 winding). After the runs
// a table gives the time per buffer against the 11.6 ms period (goal: under 0.10) and against the reads
// of its own ranges (goal: at most 2), and beside them against the 512-frame reads at 44.1 kHz. Those rows
// have the PlayList's sends off. The sends-on rows load a built-in effect (the parametric filter) into
// the PlayList's first send, as a user does from its sends; their peer is the same reads followed by the
// same effect, loaded into a slot of its own, run over the frames the render hands the send.
//
// Both sides run thousands of times faster than the buffers play, much faster than the regions' file
// thread loads their read-ahead: a streamed read that finds its block still in flight delivers nothing
// (most reads did so here, the render's and the peers' alike, at shares that followed the machine's
// load). So before each buffer, untimed, every region's transfers in flight are waited for, as the real
// period leaves them time to end, and the buffer alone is timed (manual time); the reads' read_share
// counter gives the share of the frames asked for that the streamed reads delivered.
//
// About one buffer in eleven, on either side, a streamed read queues its file's next block and signals the
// file thread (an eventfd write). Such a buffer takes several microseconds more on a virtual machine (the
// signal wakes another processor), more than the rest of the buffer: a second table gives each row's mean
// over the buffers that signalled nothing, their share and what a signalling buffer adds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Files/Files.h"
#include "Files/Testing/FilesTesting.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "Support/LongAudioFile.h"
#include "Support/PlayListOverFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kBuffer = 512;
constexpr UInt32 kRegions = 32;
constexpr UInt32 kRegionSeconds = 2;
constexpr double kPeriodMs = 1000.0 * kBuffer / 44100.0;
constexpr UInt32 kSendSlots = 4;   // a document's sends
constexpr SInt32 kSendEffect = 6;  // the parametric filter among the built-in effects

// The built-in effect loaded into the slot as the slot's menu loads it.
bool LoadSendEffect(CAudioEffectControl& ioSlot) {
  CAudioEffectControl::NewEffectMsg message{kAudioEffectTypeIntEffect, kSendEffect};
  return ioSlot.DoCommand(kAudioEffectCtrlCmd_NewEffect, &message) == 0 && ioSlot.GetAudioEffect() != nullptr &&
         ioSlot.IsAudioGeneratorOn();
}

struct PlayListOnFile : tph::bench::PlayListOverFile {
  bool ready = false;

  PlayListOnFile(const std::string& inPath, UInt32 inRate, bool inSends) : PlayListOverFile(inPath, kBuffer, kSendSlots) {
    if (!opened) return;
    const UInt32 length = kRegionSeconds * inRate;
    for (UInt32 i = 0; i < kRegions; ++i) {
      CPLNewTrackPrms request(kPLPositionAppend, player, 0, i * length / 2, i * length / 2 + length, 0, 0, 0);
      if (playList.DoAddPlayListTrack(&request) != 0) return;
      if (i > 0 && playList.DoMoveTrackBy(request.GetTrackRef()->GetAudioTrackItemID(), -SInt64(length / 2), 1) != 0)
        return;
    }
    UInt8 on = 1;
    playList.DoCommand(kAudioGenCmd_TurnOn, &on);
    playList.DoCommand(kTransportCmd_SetCycleOnOff, &on);
    UInt8 sends = inSends ? 1 : 0;
    playList.DoCommand(kAudioGenCmd_SetSendsOn, &sends);
    if (inSends) {
      CAudioSendsMgr* chain = playList.GetAudioSendsManager();
      CAudioEffectControl* send = chain ? chain->GetAudioEffectControl(1) : nullptr;
      if (!send || !LoadSendEffect(*send) || !chain->WillProcessAudioBuffers()) return;
    }
    ready = true;
  }
};

// Untimed: every region's read-ahead transfers in flight ended (a second at the most, so that a transfer
// that never ends cannot hold the run).
void WaitForTheReadAhead(CPlayList& ioPlayList) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (UInt32 order = 1; order <= ioPlayList.GetTracksCount(); ++order) {
    CPlayListTrack* track = ioPlayList.GetTrackByPlayOrder(order);
    auto* file = track ? dynamic_cast<CAudioFileHD*>(track->GetAudioFile()) : nullptr;
    while (file && file->IsASyncInProgress() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }
}

// One run's buffers, apart by whether they signalled the file thread: their count and time in seconds.
struct WakeSplit {
  double time[2] = {0.0, 0.0};
  UInt64 count[2] = {0, 0};
};

// Of every row, the run whose buffers that signalled nothing took the least on average (the runs of
// enough buffers: the fastest repetition, as the ratio table's).
struct QuietestRun {
  double quiet = 0.0;   // us a buffer that signalled nothing
  double share = 0.0;   // of the buffers, those that signalled
  double added = 0.0;   // us a signalling buffer took more
};
std::map<std::string, QuietestRun> gQuietest;

void KeepQuietest(const std::string& inRow, const WakeSplit& inSplit) {
  if (inSplit.count[0] + inSplit.count[1] < 1000 || inSplit.count[0] == 0) return;
  QuietestRun run;
  run.quiet = 1e6 * inSplit.time[0] / double(inSplit.count[0]);
  run.share = double(inSplit.count[1]) / double(inSplit.count[0] + inSplit.count[1]);
  run.added = inSplit.count[1] > 0 ? 1e6 * inSplit.time[1] / double(inSplit.count[1]) - run.quiet : 0.0;
  const auto [entry, added] = gQuietest.try_emplace(inRow, run);
  if (!added && run.quiet < entry->second.quiet) entry->second = run;
}

// The time of one buffer's work, for the manual time, counted with the buffers that did or did not
// signal the file thread.
template <class Work>
void TimeOneBuffer(benchmark::State& ioState, WakeSplit& ioSplit, Work&& inWork) {
  const UInt32 wakes = FilesTesting::WorkerWakeCount();
  const auto start = std::chrono::steady_clock::now();
  inWork();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ioState.SetIterationTime(seconds);
  const int woke = FilesTesting::WorkerWakeCount() != wakes ? 1 : 0;
  ioSplit.time[woke] += seconds;
  ++ioSplit.count[woke];
}

PlayListOnFile* g44 = nullptr;
PlayListOnFile* g48 = nullptr;
PlayListOnFile* g44Sends = nullptr;
PlayListOnFile* g48Sends = nullptr;

void Render(benchmark::State& ioState, const char* inRow, PlayListOnFile* inPlayList, SInt32 inTransport) {
  if (!inPlayList || !inPlayList->ready) {
    ioState.SkipWithError("the PlayList could not be made");
    return;
  }
  CPlayList& playList = inPlayList->playList;
  playList.DoCommand(kTransportCmd_Stop, nullptr);
  playList.DoCommand(inTransport, nullptr);
  std::vector<float> left(kBuffer), right(kBuffer);
  float* buffers[2] = {left.data(), right.data()};
  SInt16 result = 0;
  WakeSplit split;
  for (auto _ : ioState) {
    WaitForTheReadAhead(playList);
    UInt32 delivered = 0;
    TimeOneBuffer(ioState, split,
                  [&] { result = playList.FillAudioBuffers(0, buffers, 2, kBuffer, &delivered, 0, 44100.0f, 1); });
    if (result != 0) {
      ioState.SkipWithError("the render failed");
      break;
    }
    benchmark::DoNotOptimize(left.data());
  }
  playList.DoCommand(kTransportCmd_Stop, nullptr);
  KeepQuietest(inRow, split);
}

// The reads alone: every region sounding at the position reads, from its file, the frames the render
// takes from it for one buffer: 512 at the PlayList's own rate, 512 x 48000 / 44100 (the fraction carried
// on) from the 48 kHz PlayList, twice 512 while winding forward.
// With inEffect, the effect of the sends-on rows follows the reads over the frames the send is handed.
void ReadsAlone(benchmark::State& ioState, const char* inRow, PlayListOnFile* inPlayList, double inRatio,
                bool inEffect) {
  if (!inPlayList || !inPlayList->ready) {
    ioState.SkipWithError("the PlayList could not be made");
    return;
  }
  CAudioEffectControl slot;
  if (inEffect) {
    UInt32 rate = UInt32(inPlayList->playList.GetCurrentSampleRate());
    if (slot.Initialize(0, 8192) != 0 || slot.DoCommand(kAudioProcCmd_SetSampleRate, &rate) != 0 ||
        !LoadSendEffect(slot)) {
      ioState.SkipWithError("the effect could not be loaded");
      return;
    }
  }
  std::vector<float> sentLeft(2 * kBuffer), sentRight(2 * kBuffer);
  float* sent[2] = {sentLeft.data(), sentRight.data()};
  CPlayList& playList = inPlayList->playList;
  std::vector<float> left(2 * kBuffer), right(2 * kBuffer);
  float* buffers[2] = {left.data(), right.data()};
  UInt32 position = 0;
  double carry = 0.0;
  double asked = 0.0, got = 0.0;
  WakeSplit split;
  for (auto _ : ioState) {
    WaitForTheReadAhead(playList);
    const double exact = kBuffer * inRatio + carry;
    const UInt32 frames = UInt32(exact);
    carry = exact - frames;
    TimeOneBuffer(ioState, split, [&] {
      // As a render entry does: the reads' wake-ups of the file thread held to the buffer's end.
      const platform::files::DeferredWorkerWakes wakes;
      CPlayListTrackPrms* first = nullptr;
      CPlayListTrackPrms* second = nullptr;
      playList.GetRegionsPlayingAt(position, &first, &second);
      for (CPlayListTrackPrms* entry : {first, second}) {
        if (!entry) continue;
        CPlayListTrack* track = entry->GetPlayListTrackRef();
        UInt32 read = 0;
        track->ReadASync(buffers, 2, frames, &read,
                         track->GetAudioTrackItemStartFrame() + (position - entry->GetTrackOffset()), 0, 1);
        asked += frames;
        got += read;
      }
      if (inEffect) {
        UInt32 done = 0;
        slot.ProcessAudioBuffersASync(position, buffers, sent, 2, frames, frames, &done, 0, 44100.0f);
      }
    });
    benchmark::DoNotOptimize(sentLeft.data());
    benchmark::DoNotOptimize(left.data());
    position += frames;
    if (position >= playList.GetTotalLength()) position = 0;
  }
  ioState.counters["read_share"] = asked > 0 ? got / asked : 0.0;
  KeepQuietest(inRow, split);
}

// A row registered under its name, which its body is handed too (the second table's key), timed by hand.
template <class... Args>
void RegisterRow(const char* inName, void (*inBody)(benchmark::State&, const char*, Args...),
                 std::type_identity_t<Args>... inArgs) {
  benchmark::RegisterBenchmark(inName, inBody, inName, inArgs...)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = tph::bench::MakeBenchFolder("PlayListRenderBench");
  if (folder.empty() || !tph::bench::MakeFactoryIn(folder)) return 1;
  const UInt32 seconds = kRegions * kRegionSeconds / 2 + kRegionSeconds;
  const std::string at44 = folder + "/tone44.wav";
  const std::string at48 = folder + "/tone48.wav";
  if (!tph::bench::WriteToneWAVE(at44, 44100, seconds * 44100) || !tph::bench::WriteToneWAVE(at48, 48000, seconds * 48000)) {
    std::perror("the tone files");
    return 1;
  }
  RegisterIntEffectCreators();
  CEffectSlotHost::Install();
  g44 = new PlayListOnFile(at44, 44100, false);
  g48 = new PlayListOnFile(at48, 48000, false);
  g44Sends = new PlayListOnFile(at44, 44100, true);
  g48Sends = new PlayListOnFile(at48, 48000, true);
  RegisterRow("render_44k", Render, g44, kTransportCmd_PlayForward);
  RegisterRow("render_48k_to_44k", Render, g48, kTransportCmd_PlayForward);
  RegisterRow("render_fast_forward", Render, g44, kTransportCmd_StartFastForward);
  RegisterRow("render_44k_sends", Render, g44Sends, kTransportCmd_PlayForward);
  RegisterRow("render_48k_to_44k_sends", Render, g48Sends, kTransportCmd_PlayForward);
  RegisterRow("reads_alone", ReadsAlone, g44, 1.0, false);
  RegisterRow("reads_alone_48k", ReadsAlone, g48, 48000.0 / 44100.0, false);
  RegisterRow("reads_alone_fast_forward", ReadsAlone, g44, 2.0, false);
  RegisterRow("reads_and_effect", ReadsAlone, g44Sends, 1.0, true);
  RegisterRow("reads_and_effect_48k", ReadsAlone, g48Sends, 48000.0 / 44100.0, true);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Each render against the reads of its own ranges; the last column against the 512 frames at 44.1 kHz.
  std::printf("\n%-24s %12s %22s %20s %14s\n", "benchmark", "us/buffer", "/ period (goal <0.10)", "/ reads (goal <=2)",
              "/ 44.1k reads");
  const char* const rows[][2] = {{"render_44k", "reads_alone"},
                                 {"render_48k_to_44k", "reads_alone_48k"},
                                 {"render_fast_forward", "reads_alone_fast_forward"},
                                 {"render_44k_sends", "reads_and_effect"},
                                 {"render_48k_to_44k_sends", "reads_and_effect_48k"}};
  for (const auto& [name, reads] : rows)
    std::printf("%-24s %12.2f %22.4f %20.2f %14.2f\n", name, reporter.Time(name), reporter.Time(name) / 1000.0 / kPeriodMs,
                reporter.Ratio(name, reads), reporter.Ratio(name, "reads_alone"));
  // The same rows over the buffers that did not signal the file thread (a measure beside the table above).
  std::printf("\nWithout the file thread's signal: the buffers that sent none (the run of the least mean)\n");
  std::printf("%-24s %12s %10s %16s %12s\n", "benchmark", "us/buffer", "signalled", "+us signalling", "/ reads");
  const auto quiet = [](const std::string& inRow) {
    const auto found = gQuietest.find(inRow);
    return found != gQuietest.end() ? found->second : QuietestRun{};
  };
  for (const auto& [name, reads] : rows) {
    const QuietestRun render = quiet(name), peer = quiet(reads);
    if (render.quiet <= 0.0) continue;
    std::printf("%-24s %12.2f %9.1f%% %16.2f %12.2f\n", name, render.quiet, 100.0 * render.share, render.added,
                peer.quiet > 0.0 ? render.quiet / peer.quiet : 0.0);
  }
  for (const auto& [name, reads] : rows) {  // each peer once: every row has its own
    const QuietestRun peer = quiet(reads);
    if (peer.quiet > 0.0)
      std::printf("%-24s %12.2f %9.1f%% %16.2f\n", reads, peer.quiet, 100.0 * peer.share, peer.added);
  }
  delete g44;
  delete g48;
  delete g44Sends;
  delete g48Sends;
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return 0;
}
