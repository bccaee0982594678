// The editor's sample: rendering through the master bus on a test device as a table of transport
// gestures, the frames cut at the buffers, short and failed reads, a file cut short while it plays, and
// the set-up from a file with its markers and regions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Files/Testing/FilesTesting.h"
#include "SampleTestSupport.h"
#include "Signal/CStateVariableFilter.h"
#include "Support/AllocationCounter.h"
#include "Support/CaseName.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Plays files of known samples through the editor's sample and compares the output frame by frame
// with what the transport should have reached. The table rows share one path: load, turn on,
// connect to the bus, prime the read-ahead, run the row's gestures, play some device cycles,
// check. The later tests mostly call the sample directly, so that they can hold file transfers
// back, lock the sample or render from a second thread. Rendering just requests a stop; the
// playing state follows at DoTimePoll, which the tests call themselves.
constexpr UInt32 kCycle = 256;
// Long enough that the plain rows stay clear of the end: the fastest takes 2 x 256 x 2 = 1024
// frames.
constexpr UInt32 kFileFrames = 4000;

// For commands that need no parameter. A failed assertion leaves this helper and not the test,
// which runs on with the failure recorded; the same holds for the helpers below.
void Command(CAudioSample& ioSample, SInt32 inCommand) { ASSERT_EQ(ioSample.DoCommand(inCommand, nullptr), 0); }
void Tune(CAudioSample& ioSample, float inTune) { ASSERT_EQ(ioSample.DoSetTune(inTune), 0) << inTune; }
void GoTo(CAudioSample& ioSample, UInt32 inFrame) { ASSERT_EQ(ioSample.DoGoTo(inFrame), 0); }
void CycleOn(CAudioSample& ioSample) {
  UInt8 on = 1;
  ASSERT_EQ(ioSample.DoCommand(kTransportCmd_SetCycleOnOff, &on), 0);
}
void Select(CAudioSample& ioSample, UInt32 inStart, UInt32 inEnd, UInt16 inChannel) {
  // The selection lives on this stack frame, so the pointer in the parameters is good for the
  // length of the command and no longer.
  CAudioSelection selection(inChannel, inStart, inEnd);
  PlayerSelectionParams params{&selection, 0};
  ASSERT_EQ(ioSample.DoCommand(kPlayerCmd_SetSelection, &params), 0);
}
void PlayAtTune(CAudioSample& ioSample, float inTune) {
  Tune(ioSample, inTune);
  Command(ioSample, kTransportCmd_PlayForward);
}
// Plays from 1100 with the cycle on over the selection 1000 to 1200.
void PlayInCycle(CAudioSample& ioSample, SInt32 inPlay) {
  Select(ioSample, 1000, 1200, kChannelBoth);
  CycleOn(ioSample);
  // Frame 1100 lies 100 frames from both ends of the cycle, so either direction wraps after
  // exactly 100 output frames.
  GoTo(ioSample, 1100);
  Command(ioSample, inPlay);
}
// The device's output is interleaved: frame 3 has its left sample at index 6 and its right one at
// 7.
float Left(const std::vector<float>& inOut, UInt32 inFrame) { return inOut[inFrame * 2]; }
float Right(const std::vector<float>& inOut, UInt32 inFrame) { return inOut[inFrame * 2 + 1]; }
// The filter's coefficient for a cut-off, as the filter keeps it.
float Coefficient(float inCutOff) { return 2.0f * std::sin(float(M_PI) * inCutOff); }

// One row: the file (a stereo ramp unless a sine rate is given), the gestures before play, the cycles
// played, and what the device delivered.
struct RenderRow {
  const char* name;
  UInt32 sineRate;  // 0: the ramp
  std::function<void(CAudioSample&)> before;
  UInt32 cycles;
  std::function<void(CAudioSample&, const std::vector<float>&)> expect;
};
// googletest finds this by its name and signature and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const RenderRow& inRow, std::ostream* os) { *os << inRow.name; }


class SampleRender : public SampleSandbox, public ::testing::WithParamInterface<RenderRow> {};

// Priming comes before the row's gestures, so that the first frames are in memory when the device
// asks for them and the comparison does not depend on the speed of the disk.
TEST_P(SampleRender, ThroughTheMasterBus) {
  const RenderRow& row = GetParam();
  const std::string path = row.sineRate == 0 ? Wave("ramp.wav", Ramps(kFileFrames))
                                             : Wave("sine.wav", {Sine(8192, 1000.0, row.sineRate), Sine(8192, 1000.0, row.sineRate)},
                                                    row.sineRate);
  OpenDevice(kCycle);
  CAudioSample& sample = Load(path);
  TurnOn(sample);
  ASSERT_EQ(sample.SetAudioManager(&mBus, 0), 0);
  Prime(0);
  row.before(sample);
  const std::vector<float> out = Play(row.cycles);
  // Checked before the row looks at the samples, because Left and Right index the vector without a
  // bounds check.
  ASSERT_EQ(out.size(), size_t(row.cycles) * kCycle * 2);
  row.expect(sample, out);
}

const RenderRow kRenderRows[] = {
    {"unity plays the file bit for bit", 0, [](CAudioSample& s) { Command(s, kTransportCmd_PlayForward); }, 2,
     [](CAudioSample& s, const std::vector<float>& out) {
       for (UInt32 f = 0; f < 2 * kCycle; ++f) {
         // Exact equality is meant: at unity speed and gain no arithmetic may change a sample.
         ASSERT_EQ(Left(out, f), RampLeft(f)) << f;
         ASSERT_EQ(Right(out, f), RampRight(f)) << f;
       }
       EXPECT_EQ(s.GetSamplePosition(), 2 * kCycle);
     }},
    {"tune one half consumes half the frames", 0,
     [](CAudioSample& s) { PlayAtTune(s, 0.5f); },
     2, [](CAudioSample& s, const std::vector<float>& out) {
       // 512 output frames at speed 0.5 take 256 file frames. The last sample being non-zero shows
       // that the output was filled to its end.
       EXPECT_EQ(s.GetSamplePosition(), kCycle);
       EXPECT_NE(Left(out, 2 * kCycle - 1), 0.0f);
     }},
    {"tune two consumes twice the frames", 0,
     [](CAudioSample& s) { PlayAtTune(s, 2.0f); },
     2, [](CAudioSample& s, const std::vector<float>& out) {
       EXPECT_EQ(s.GetSamplePosition(), 4 * kCycle);
       // At speed 2 output frame 1 is file frame 2 itself, not a blend of its neighbours.
       EXPECT_EQ(Left(out, 1), RampLeft(2));
     }},
    {"fast forward doubles the speed", 0, [](CAudioSample& s) { Command(s, kTransportCmd_StartFastForward); }, 2,
     [](CAudioSample& s, const std::vector<float>&) { EXPECT_EQ(s.GetSamplePosition(), 4 * kCycle); }},
    {"a scrub at rest reads nothing and the filters ring out", 0,
     [](CAudioSample& s) {
       GoTo(s, 100);
       // A slow cycle first leaves the filters something to ring out.
       StereoBlock warm(kCycle);
       UInt32 delivered = 0;
       // A speed of 0.25 is low enough for the filters to run and keep some state. This cycle is
       // pulled from the sample directly, so it does not appear in the device's output.
       Tune(s, 0.25f);
       Command(s, kTransportCmd_PlayForward);
       s.FillAudioBuffers(0, warm.Pair(), 2, kCycle, &delivered, 0, 44100.0f);
       Command(s, kTransportCmd_Stop);
       // The warm cycle moved the position on by 0.25 x 256 = 64 frames, so it is set back to 100,
       // where the row expects to find it.
       GoTo(s, 100);
       Tune(s, 1.0f);
       Command(s, kTransportCmd_Scrub);
     },
     1, [](CAudioSample& s, const std::vector<float>& out) {
       EXPECT_EQ(s.GetSamplePosition(), 100u);
       EXPECT_NE(Left(out, 0), 0.0f) << "the tail";
       EXPECT_LT(std::fabs(Left(out, kCycle - 1)), std::fabs(Left(out, 0))) << "decaying";
       // At rest the speed is 0, and half its square lies below the least cut-off, so the filter
       // stands at that least value.
       EXPECT_FLOAT_EQ(s.GetLeftFilter()->GetFilterCutOffFreq(), Coefficient(0.005f));
     }},
    {"past the end with the cycle off a stop is asked and the cycle start is where it stands", 0,
     [](CAudioSample& s) {
       GoTo(s, kFileFrames - 100);
       Command(s, kTransportCmd_PlayForward);
     },
     1, [](CAudioSample& s, const std::vector<float>& out) {
       // Play starts at frame 3900, so output frame 99 is file frame 3999, the last one.
       EXPECT_EQ(Left(out, 99), RampLeft(kFileFrames - 1));
       EXPECT_EQ(Left(out, 100), 0.0f) << "the end is not stretched";
       // The render side leaves a request and no more; changing the state itself is left to the
       // poll.
       EXPECT_EQ(s.GetRequestedPlayingState(), kTransportStopped);
       EXPECT_EQ(s.GetPlayingState(), kTransportPlaying) << "until the poll";
       EXPECT_EQ(s.GetSamplePosition(), 0u);
     }},
    {"forward with the cycle on wraps to the cycle start", 0,
     [](CAudioSample& s) { PlayInCycle(s, kTransportCmd_PlayForward); },
     1, [](CAudioSample& s, const std::vector<float>& out) {
       // The end of the cycle is exclusive: output frames 0 to 99 are file frames 1100 to 1199,
       // and frame 100 is 1000 again. The remaining 156 frames end at 1155, which leaves the
       // position at 1156.
       EXPECT_EQ(Left(out, 99), RampLeft(1199));
       EXPECT_EQ(Left(out, 100), RampLeft(1000));
       EXPECT_EQ(Left(out, kCycle - 1), RampLeft(1000 + kCycle - 101));
       EXPECT_EQ(s.GetSamplePosition(), 1000 + kCycle - 100);
     }},
    {"backward with the cycle on wraps to the cycle end", 0,
     [](CAudioSample& s) { PlayInCycle(s, kTransportCmd_PlayBackward); },
     1, [](CAudioSample& s, const std::vector<float>& out) {
       // Backward, the position is the edge above the next frame, so play from 1100 begins with
       // frame 1099. After frame 1000 it goes on with 1199, and 156 frames further the position is
       // 1044.
       EXPECT_EQ(Left(out, 0), RampLeft(1099));
       EXPECT_EQ(Left(out, 99), RampLeft(1000));
       EXPECT_EQ(Left(out, 100), RampLeft(1199));
       EXPECT_EQ(s.GetSamplePosition(), 1200 - (kCycle - 100));
     }},
    {"a left only selection plays on both outputs", 0,
     [](CAudioSample& s) {
       Select(s, 0, 2000, kChannelFirst);
       Command(s, kTransportCmd_PlayForward);
     },
     1, [](CAudioSample&, const std::vector<float>& out) {
       for (UInt32 f = 0; f < kCycle; ++f) {
         ASSERT_EQ(Left(out, f), RampLeft(f)) << f;
         ASSERT_EQ(Right(out, f), RampLeft(f)) << f;
       }
     }},
    {"below speed three quarters the filters take speed squared by half", 0,
     [](CAudioSample& s) { PlayAtTune(s, 0.5f); },
     1, [](CAudioSample& s, const std::vector<float>&) {
       // Half the square of 0.5 is 0.125.
       EXPECT_FLOAT_EQ(s.GetLeftFilter()->GetFilterCutOffFreq(), Coefficient(0.125f));
       EXPECT_FLOAT_EQ(s.GetRightFilter()->GetFilterCutOffFreq(), Coefficient(0.125f));
     }},
    {"the cut off is never below its least", 0,
     [](CAudioSample& s) { PlayAtTune(s, 0.05f); },
     1, [](CAudioSample& s, const std::vector<float>&) {
       // Half the square of 0.05 is 0.00125, which is raised to the least value, 0.005.
       EXPECT_FLOAT_EQ(s.GetLeftFilter()->GetFilterCutOffFreq(), Coefficient(0.005f));
     }},
    {"a 48 kHz file keeps its pitch on a 44.1 kHz bus", 48000, [](CAudioSample& s) { Command(s, kTransportCmd_PlayForward); },
     8, [](CAudioSample& s, const std::vector<float>& out) {
       // 278.64 file frames a cycle of 256 device frames, the parts of a frame carried over.
       EXPECT_EQ(s.GetSamplePosition(), 2229u);
       int rising = 0;
       // A step from below zero to zero or above is counted, which a sine does once a period. The
       // bounds leave room for a period cut at either end.
       for (UInt32 f = 1; f < 8 * kCycle; ++f) rising += Left(out, f - 1) < 0.0f && Left(out, f) >= 0.0f;
       // 1 kHz over 2048 frames at 44.1 kHz is 46.4 periods; played at the file's rate it would be 42.7.
       EXPECT_GE(rising, 45);
       EXPECT_LE(rising, 47);
     }},
};

// googletest takes letters, digits and underscores in a parameter name, so the sentences of the
// table go through CaseName. Two rows must not come out with the same name.
INSTANTIATE_TEST_SUITE_P(Rows, SampleRender, ::testing::ValuesIn(kRenderRows),
                         [](const auto& inInfo) { return CaseName(inInfo.param.name); });

// ---- The frames of a call ----

class AudioSample : public SampleSandbox {
protected:
  // A sample on a long file, on, with transfers completed only when the test says: its two read-ahead
  // blocks hold the frames up to the frame answered, and the load of the block after them waits.
  UInt32 LoadWithTransfersHeld() {
    // Set before the load, so that no transfer of the set-up can finish on its own. The mode is
    // shared by the whole process, and a test that calls this must set it back to Worker.
    FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
    Load(Wave("long.wav", Ramps(40000)));
    TurnOn(Sample());
    float left[1], right[1];
    float* pair[] = {left, right};
    UInt32 read = 0;
    Sample().GetAudioFile()->ReadASync(pair, 2, 1, &read, 0, 0, 1);
    FilesTesting::CompleteAll();
    // A frame takes 4 bytes, two channels of 16 bits, and there are two blocks.
    return 2 * (CAudioFileHD::kReadBufferBytes / 4);
  }
};

TEST_F(AudioSample, ACallIsCutAtTheBuffersAndTheCountSaysSo) {
  Load(Wave("long.wav", Ramps(20000)));
  TurnOn(Sample());
  Prime(0);
  Command(Sample(), kTransportCmd_PlayForward);
  StereoBlock out(10000, 7.0f, 7.0f);
  UInt32 delivered = 0;
  Render(out, &delivered);
  // 10000 frames were asked and the sample's buffers hold 8192. The caller has to go by the count,
  // since the rest of its block keeps what was in it.
  EXPECT_EQ(delivered, 8192u);
  EXPECT_EQ(out.left[8192], 7.0f) << "nothing beyond the count";
  EXPECT_EQ(out.left[100], RampLeft(100));
  EXPECT_EQ(Sample().GetSamplePosition(), 8192u);
}

TEST_F(AudioSample, AReadHeldBackPlaysWhatCameAndSilenceAfterIt) {
  const UInt32 blockEnd = LoadWithTransfersHeld();
  GoTo(Sample(), blockEnd - 100);
  Command(Sample(), kTransportCmd_PlayForward);
  StereoBlock out(kCycle, 7.0f, 7.0f);
  UInt32 delivered = 0;
  Render(out, &delivered);
  // The silence counts as delivered: 100 frames of the file and 156 of zeros make the full cycle.
  EXPECT_EQ(delivered, kCycle);
  for (UInt32 f = 0; f < 100; ++f) ASSERT_EQ(out.left[f], RampLeft(blockEnd - 100 + f)) << f;
  for (UInt32 f = 100; f < kCycle; ++f) ASSERT_EQ(out.left[f], 0.0f) << f;
  // The position moves by the 100 frames that came and not by the 256 delivered, so nothing of the
  // file is skipped when the block arrives.
  EXPECT_EQ(Sample().GetSamplePosition(), blockEnd);
  EXPECT_EQ(Sample().GetRequestedPlayingState(), kTransportPlaying) << "it goes on once the block came";
  FilesTesting::CompleteAll();
  Render(out, &delivered);
  EXPECT_EQ(out.left[0], RampLeft(blockEnd));
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
}

TEST_F(AudioSample, AFileCutShortWhilePlayingFallsSilentAndStopsAtThePoll) {
  const UInt32 blockEnd = LoadWithTransfersHeld();
  // The cut is at 1000 bytes, while the blocks read earlier are still in memory. Play therefore
  // starts at the first frame after them, which has to come from the file.
  std::filesystem::resize_file(Path("long.wav"), 1000);  // another program cut it short
  GoTo(Sample(), blockEnd);
  Command(Sample(), kTransportCmd_PlayForward);
  StereoBlock out(kCycle, 7.0f, 7.0f);
  UInt32 delivered = 0;
  // The failed read is known when its transfer completes, so the stop may be asked some cycles
  // after the first silent one. The limit of 4 keeps a missing request from looping for good.
  for (int cycle = 0; cycle < 4 && Sample().GetRequestedPlayingState() != kTransportStopped; ++cycle) {
    Render(out, &delivered);
    FilesTesting::CompleteAll();
    for (UInt32 f = 0; f < kCycle; ++f) ASSERT_EQ(out.left[f], 0.0f) << f;
  }
  EXPECT_EQ(Sample().GetRequestedPlayingState(), kTransportStopped);
  Sample().DoTimePoll(nullptr);
  EXPECT_EQ(Sample().GetPlayingState(), kTransportStopped);
  // The GUI hears of the stop once, from the poll.
  EXPECT_EQ(mGUI.Count(kTransportCmd_Stop), 1u);
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
}

TEST_F(AudioSample, NothingRendersWhileStoppedOffOrWithoutAFile) {
  CAudioSample empty;
  StereoBlock out(kCycle, 7.0f, 7.0f);
  // A start value other than 0 shows that a refused call still writes the count.
  UInt32 delivered = 9;
  EXPECT_EQ(empty.FillAudioBuffers(0, out.Pair(), 2, kCycle, &delivered, 0, 44100.0f), kResultBuffersNotAllocated);
  EXPECT_EQ(delivered, 0u);
  Load(Wave("ramp.wav", Ramps(1000)));
  EXPECT_EQ(Render(out, &delivered), 0) << "off";
  TurnOn(Sample());
  EXPECT_EQ(Render(out, &delivered), 0) << "stopped";
  EXPECT_EQ(delivered, 0u);
  // While off or stopped, the block is left as it was and not filled with silence, so a caller
  // must look at the count.
  EXPECT_EQ(out.left[0], 7.0f);
  Command(Sample(), kTransportCmd_PlayForward);
  Prime(0);
  Render(out, &delivered);
  Sample().DoTimePoll(nullptr);
  EXPECT_GT(Sample().GetVMeterMsg().leftLevel, 0.0f);
  Sample().Lock();
  // A locked sample answers at once and does not wait, which a render thread could not afford.
  EXPECT_EQ(Render(out, &delivered), kResultLockedSkipped);
  Sample().Unlock();
  Sample().DoTimePoll(nullptr);
  EXPECT_EQ(Sample().GetVMeterMsg().leftLevel, 0.0f) << "a locked sample's levels fall";
}

TEST_F(AudioSample, ARenderThreadPlaysOnWhileTheMainThreadChangesAndEditsTheSample) {
  Load(Wave("ramp.wav", Ramps(4000)));
  TurnOn(Sample());
  Prime(0);
  CycleOn(Sample());
  Command(Sample(), kTransportCmd_PlayForward);
  std::atomic<bool> stop{false};
  std::atomic<UInt32> cycles{0};
  std::atomic<int> unexpected{0};
  // The count is cleared before the thread starts, so it holds what this run allocates.
  ResetCountedAllocations();
  std::thread render([&] {
    StereoBlock out(kCycle);
    // Armed after the block is made, so that the block's own allocation is not counted.
    const CountAllocationsHere armed;
    while (!stop.load(std::memory_order_acquire)) {
      UInt32 delivered = 0;
      const SInt16 answer = Render(out, &delivered);
      // Being skipped while the main thread holds the lock is allowed. A call that does render
      // must deliver the full cycle, and with the cycle on, play does not run out of frames.
      if (answer != kResultLockedSkipped && delivered != kCycle) unexpected.fetch_add(1);
      cycles.fetch_add(1, std::memory_order_release);
    }
  });
  const auto comeRound = [&] {
    const UInt32 seen = cycles.load(std::memory_order_acquire);
    // Waits until the render thread has finished at least one more call, so that each change meets
    // a render. The spin is bounded, so a stuck render thread cannot hang the main one here.
    for (int spin = 0; spin < 100000 && cycles.load(std::memory_order_acquire) == seen; ++spin) std::this_thread::yield();
  };
  for (UInt32 i = 0; i < 60; ++i) {
    // The speeds go round 0.25, 0.75, 1.25 and 1.75, on both sides of the point where the filters
    // come in.
    Tune(Sample(), 0.25f + 0.5f * float(i % 4));
    Select(Sample(), i * 10, i * 10 + 400, UInt16(i % 3));
    // True for i = 19, 39 and 59, so three edits run beside the rendering.
    if (i % 20 == 19) {
      CEditParameters clear;
      CAudioSelection range(kChannelBoth, 0, 10);
      clear.mAudioSelection = &range;
      EXPECT_EQ(Sample().DoEdit(kOpCodeClear, &clear), 0);
    }
    comeRound();
  }
  stop.store(true, std::memory_order_release);
  render.join();
  EXPECT_EQ(CountedAllocations(), 0) << "the render thread allocated";
  EXPECT_EQ(unexpected.load(), 0);
  // Three edits of 10 frames each: 4000 - 30.
  EXPECT_EQ(Sample().GetNumOfFrames(), 3970u);
}

// ---- Set-up ----

TEST_F(AudioSample, TheFilesChunkGivesTheMarkersAndRegionsAndLeavesThemClean) {
  const std::string path = Wave("marked.wav", Ramps(1000));
  {
    CAudioSample& sample = Load(path);
    MarkerPositionParams marker{0, kChannelBoth, 250, nullptr, nullptr};
    ASSERT_EQ(sample.DoCommand(kCmdAddGenericMarker, &marker), 0);
    AudioRegionParams region{0, 100, 400, nullptr, nullptr};
    ASSERT_EQ(sample.DoCommand(kCmdAddRegion, &region), 0);
    // The chunk a save hands the file, saved into the file's own chunk.
    std::unique_ptr<CAppSpecificChunk> chunk(sample.NewAppChunk());
    EXPECT_EQ(chunk->GetMarkersCount(), 1);
    EXPECT_EQ(chunk->GetRegionsCount(), 1);
    ASSERT_EQ(sample.GetAudioFile()->DoSave(chunk.get()), 0);
  }
  // The first sample is destroyed before the file is loaded again, so what is found below comes
  // from the file and not from memory. The chunk has already gone with the block above.
  mSample.reset();
  CAudioSample& again = Load(path);
  ASSERT_EQ(again.GetNumOfGenericMarkers(), 1u);
  // Markers and regions are counted from 1.
  EXPECT_EQ(again.GetGenericMarkerAtIndex(1)->GetPosition(), 250u);
  ASSERT_EQ(again.GetNumOfRegions(), 1u);
  EXPECT_EQ(again.GetAudioRegionAtIndex(1)->GetRegionStart(), 100u);
  EXPECT_EQ(again.GetAudioRegionAtIndex(1)->GetRegionEnd(), 400u);
  // Filling the managers from the file is not a change by the user, so nothing is left to save.
  EXPECT_FALSE(again.IsMarkerManagerDirty());
  EXPECT_FALSE(again.IsRegionManagerDirty());
  EXPECT_FALSE(again.IsRamBased());
}

TEST_F(AudioSample, AFileThatCannotBeOpenedLeavesTheSampleEmpty) {
  Load(Wave("ramp.wav", Ramps(100)));
  FSRef missing{};
  EXPECT_EQ(Sample().Initialize(nullptr, 0, kEditorProperties, 0, 8192, 0, nullptr), SInt16(err_NilPointer));
  // The failed call has already let go of the file loaded before; the sample does not fall back to
  // it.
  EXPECT_EQ(Sample().GetAudioFile(), nullptr);
  const std::string path = Wave("gone.wav", Ramps(100));
  missing = RefOf(path);
  std::filesystem::remove(path);
  TBTest::Alert(1);  // the factory shows why it cannot open the file
  EXPECT_NE(Sample().Initialize(&missing, 0, kEditorProperties, 0, 8192, 0, nullptr), 0);
  EXPECT_FALSE(Sample().IsInitialized());
}

}  // namespace
}  // namespace tph::test
