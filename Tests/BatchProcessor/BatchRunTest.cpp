// The batch run over editor samples: the output parameters of an item, the files it writes read back
// with our reader and beside sox (mono from the left channel, normalize, rate conversion, fades), the
// state the GUIs see during the run, name conflicts (asked once; keep both; replace only with a complete
// file; cancel), names that are no file name, and sources left as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "BatchTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/ProgressDouble.h"
#include "Support/InvertingSlot.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

// Runs the engine over generated wave files and compares what lands in home/out with the expected
// samples, and with sox where it is installed. A test adds items, sets the format with Output()
// and the functions with On(), queues its answers and starts Run(). Name conflicts go to
// ScriptedAsker, which takes its replies from gAnswers by the index gAsked; both are shared by the
// whole file and cleared in SetUp. Answers and alert replies must be queued before the run,
// because the questions come up inside it.
std::vector<SInt32> gAnswers;  // the scripted replace answers, first first
// Both the number of questions asked and the index of the next answer. A test that sets new
// answers after a question was asked puts this back to 0, or the first new answer is skipped.
size_t gAsked = 0;
Boolean ScriptedAsker(SInt32* ioCode) {
  EXPECT_EQ(*ioCode, kBPKeepBothFiles);  // the dialog opens on "keep both"
  // Past the end of the script the answer is cancel, so a question the test did not expect ends
  // the run with -128.
  const SInt32 answer = gAsked < gAnswers.size() ? gAnswers[gAsked] : kBPDialogCancelled;
  ++gAsked;
  *ioCode = answer;
  // The return value tells the engine whether to go on; false goes with the cancelled code.
  return answer != kBPDialogCancelled;
}

// inAmplitude is a fraction of full scale and must not exceed 1, or the result no longer fits 16
// bits; 0.5 peaks near 16384. The phase starts at 0, so the first sample is 0.
std::vector<SInt16> Tone(size_t inFrames, double inFrequency, double inAmplitude, double inRate = 44100.0) {
  std::vector<SInt16> samples(inFrames);
  for (size_t i = 0; i < inFrames; ++i)
    samples[i] = SInt16(std::lround(32767.0 * inAmplitude * std::sin(2.0 * M_PI * inFrequency * double(i) / inRate)));
  return samples;
}


// Adds to the sandbox the scripted asker and short forms of the engine's commands.
class BatchRun : public BatchSandbox {
protected:
  void SetUp() override {
    BatchSandbox::SetUp();
    gAnswers.clear();
    gAsked = 0;
    // The asker is set for the class and not for one engine, so the previous one is kept here and
    // put back in TearDown.
    mPreviousAsker = CBatchProcessor::SetReplaceAsker(ScriptedAsker);
  }
  void TearDown() override {
    CBatchProcessor::SetReplaceAsker(mPreviousAsker);
    BatchSandbox::TearDown();
  }
  // A -1 takes the item's own value. Mono sources are 1 for a mix of both channels, 2 for the left
  // and 3 for the right; they matter when inChannels is 1. The float flag stays 0 here.
  void Output(SInt32 inFormat, SInt32 inChannels, SInt32 inMonoSource, SInt32 inBits, SInt32 inRate, SInt32 inQuality = 4) {
    CBatchProcessor::OutFilePrms out{inFormat, inChannels, inMonoSource, inBits, 0, {}, inRate, inQuality};
    ASSERT_EQ(mEngine->DoCommand(kBPCmd_SetFileFormat, &out), 0);
  }
  // Turns a function on and never off, so functions add up over the runs of one test until a
  // reset.
  void On(SInt32 inFlag) { mEngine->DoCommand(kBPCmd_SetFunctionOn, &inFlag); }
  // Returns 0 even when single items failed; those are reported by an alert. A cancel or a full
  // volume ends the run with its error.
  SInt16 Run() { return mEngine->DoCommand(kBPCmd_ProcessAll, nullptr); }
  CBatchProcessor::ReplaceAsker mPreviousAsker = nullptr;
};

TEST_F(BatchRun, OutputParametersComeFromTheRecordOrTheItem) {
  CAudioSample* owner = Open(Wave("src.wav", {Tone(100, 440, 0.5), Tone(100, 440, 0.5)}, 48000));
  CAudioSelection left(0, 0, 50);
  CBatchProcessorItem* whole = Add(owner);
  CBatchProcessorItem* one = Add(owner, -1, &left);
  struct Case {
    CBatchProcessor::OutFilePrms out;
    CBatchProcessorItem* item;
    OSType type;
    UInt16 channels, bits;
    UInt8 isFloat;
    float rate;
  };
  // With -1 the two items differ: the whole file gives 2 channels and the selection of one channel
  // gives 1, both at the file's 48000. An explicit count wins over the item, so the one-channel
  // selection can go out as stereo. Format 9 is unknown and falls back to AIFF.
  const Case cases[] = {
      {{-1, -1, 1, -1, 0, {}, -1, 4}, whole, 'WAVE', 2, 16, 0, 48000.0f},
      {{-1, -1, 1, -1, 0, {}, -1, 4}, one, 'WAVE', 1, 16, 0, 48000.0f},
      {{2, 2, 1, 24, 0, {}, 44100, 4}, one, 'WAVE', 2, 24, 0, 44100.0f},
      {{3, 1, 1, 16, 0, {}, 22050, 4}, whole, 'Sd2f', 1, 16, 0, 22050.0f},
      {{1, 2, 1, 32, 1, {}, 96000, 4}, whole, 'AIFF', 2, 32, 1, 96000.0f},
      {{9, 2, 1, 16, 0, {}, 8000, 4}, whole, 'AIFF', 2, 16, 0, 8000.0f},
  };
  for (const Case& c : cases) {
    mEngine->DoSetFileFormat(&c.out);
    CAudioFilePrms prms;
    ASSERT_EQ(mEngine->OutFile2AudioFilePrms(c.item, &prms, c.item->GetChannelCode()), 0);
    EXPECT_EQ(prms.GetAudioFileType(), c.type) << c.out.mFileFormat;
    EXPECT_EQ(prms.GetNumOfChannels(), c.channels) << c.out.mFileFormat;
    EXPECT_EQ(prms.GetBitPerSample(), c.bits) << c.out.mFileFormat;
    EXPECT_EQ(prms.GetAre32BitsFloats(), c.isFloat) << c.out.mFileFormat;
    EXPECT_EQ(prms.GetSamplingFreq(), c.rate) << c.out.mFileFormat;
  }
  // A null item or a null result is answered with an error before either is used.
  EXPECT_EQ(mEngine->OutFile2AudioFilePrms(nullptr, nullptr, 2), SInt16(err_NilPointer));
}

TEST_F(BatchRun, AStereoItemIntoMonoTakesTheLeftChannelAndTheSourceStaysAsItWas) {
  const std::string path = Wave("lr.wav", {Tone(4410, 440, 0.5), Tone(4410, 1000, 0.25)});
  const std::string before = SandboxHome::ReadFile(path);
  CAudioSample* owner = Open(path);
  Add(owner);
  Output(2, 1, 2, 16, -1);
  mGUI.heard.clear();
  ASSERT_EQ(Run(), 0);
  const WaveData out = ReadWave(Out("lr.wav"));
  ASSERT_EQ(out.channels, 1);
  ASSERT_EQ(out.Frames(), 4410u);
  const WaveData in = ReadWave(before);
  // One step of 16 bits is allowed for rounding on the way through the engine.
  for (size_t i = 0; i < 4410; ++i) ASSERT_NEAR(out.samples[0][i], in.samples[0][i], 1.0f / 32768.0f) << i;
  if (HaveTool("sox")) {
    // remix 1 picks the first channel, which gives a second opinion from outside our own reader
    // and writer.
    RunCommand("sox '" + path + "' '" + Path("home/sox.wav") + "' remix 1");
    const WaveData sox = ReadWave(Read("home/sox.wav"));
    ASSERT_EQ(sox.Frames(), out.Frames());
    for (size_t i = 0; i < 4410; ++i) ASSERT_NEAR(out.samples[0][i], sox.samples[0][i], 1.0f / 32768.0f) << i;
  }
  // Mono source 3 takes the right channel.
  Output(2, 1, 3, 16, -1);
  // The first run left lr.wav in the folder, so this one asks. That run had no conflict, so gAsked
  // is still 0 and needs no reset.
  gAnswers = {kBPReplaceFile};
  ASSERT_EQ(Run(), 0);
  const WaveData right = ReadWave(Out("lr.wav"));
  ASSERT_EQ(right.Frames(), 4410u);
  for (size_t i = 0; i < 4410; ++i) ASSERT_NEAR(right.samples[0][i], in.samples[1][i], 1.0f / 32768.0f) << i;
  // The source: same bytes, its sample unmodified.
  EXPECT_EQ(SandboxHome::ReadFile(path), before);
  // Unchanged bytes on disk do not prove this: an edit of the open sample that was not saved would
  // show here.
  EXPECT_FALSE(owner->IsAudioFileDirty());
  // During the run the GUIs saw state 1 and the item; after, 0 and -1.
  ASSERT_FALSE(mGUI.states.empty());
  for (size_t i = 0; i < mGUI.states.size(); ++i) {
    EXPECT_EQ(mGUI.states[i], 1);
    EXPECT_EQ(mGUI.items[i], 1);
  }
  ASSERT_FALSE(mGUI.progress.empty());
  EXPECT_EQ(mGUI.progress.front(), 0.0f);
  EXPECT_EQ(mGUI.progress.back(), 1.0f);
  EXPECT_EQ(mEngine->GetProcessingState(), 0);
  EXPECT_EQ(mEngine->GetItemUnderProcessingID(), -1);
}

TEST_F(BatchRun, ProcessSelectedRunsOnlyTheSelectedItems) {
  Add(Open(Wave("s1.wav", {Tone(100, 440, 0.5)})));
  Add(Open(Wave("s2.wav", {Tone(100, 440, 0.5)})));
  Add(Open(Wave("s3.wav", {Tone(100, 440, 0.5)})));
  Output(2, -1, 1, 16, -1);
  mEngine->DoSelectItem(2, 1);
  EXPECT_EQ(mEngine->DoCommand(kBPCmd_ProcessSelected, nullptr), 0);
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/out") + "'"), "s2.wav\n");
  // gAnswers is empty, so the question about s2 is answered with cancel. The finished s1 stays, as
  // a cancel does not undo earlier items.
  EXPECT_EQ(Run(), -128);  // every item: s2 is there, the question is cancelled, the run ends before s3
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/out") + "'"), "s1.wav\ns2.wav\n");
}

TEST_F(BatchRun, NormalizeReachesTheLevel) {
  Add(Open(Wave("n.wav", {Tone(4410, 440, 0.25), Tone(4410, 440, 0.125)})));
  Output(2, -1, 1, 16, -1);
  On(kBPFuncNormalize);
  struct Case {
    float level, peak, tolerance;
  };
  // The level is in decibels of full scale: -6 gives 10^(-6/20), about 0.501. At 0 the peak is the
  // largest positive 16-bit value, one step below 1.0.
  for (const Case& c : {Case{0.0f, 32767.0f / 32768.0f, 1.5f / 32768.0f}, Case{-6.0f, 0.501f, 0.001f}}) {
    mEngine->DoCommand(kBPCmd_SetNormalizeTo, const_cast<float*>(&c.level));
    gAnswers = {kBPReplaceFile};
    gAsked = 0;
    ASSERT_EQ(Run(), 0) << c.level;
    const WaveData out = ReadWave(Out("n.wav"));
    ASSERT_EQ(out.channels, 2);
    // The level is set by the louder channel, and one gain serves both. Sources at 0.25 and 0.125
    // therefore keep the ratio 0.5 checked below.
    EXPECT_NEAR(std::max(Peak(out.samples[0]), Peak(out.samples[1])), c.peak, c.tolerance) << c.level;
    // The channels keep their ratio.
    EXPECT_NEAR(Peak(out.samples[1]) / Peak(out.samples[0]), 0.5f, 0.01f);
  }
}

TEST_F(BatchRun, DCRemovalComesBeforeNormalizeSoThePeakIsTheTarget) {
  // The wave runs from 0 to 0.5 around 0.25. Normalized first, it would be doubled, and taking out
  // the offset of 0.5 would leave a peak of 0.5; with the offset removed first, the peak reaches
  // full scale. 441 Hz gives whole cycles of 100 samples, so the mean of the source is the offset
  // itself.
  std::vector<SInt16> offset(44100);
  for (size_t i = 0; i < offset.size(); ++i)
    offset[i] = SInt16(std::lround(32767.0 * (0.25 + 0.25 * std::sin(2.0 * M_PI * 441.0 * double(i) / 44100.0))));
  Add(Open(Wave("dc.wav", {offset, offset})));
  Output(2, -1, 1, 16, -1);
  On(kBPFuncDCOffset);
  On(kBPFuncNormalize);
  // Without and with the dither switch (the last step into the output, or a final dithered export).
  for (int dither = 0; dither < 2; ++dither) {
    // The two functions set before the loop are still on, so the second pass runs all three.
    if (dither) On(kBPFuncDither);
    gAnswers = {kBPReplaceFile};
    gAsked = 0;
    ASSERT_EQ(Run(), 0);
    const WaveData out = ReadWave(Out("dc.wav"));
    ASSERT_EQ(out.Frames(), 44100u);
    double mean = 0;
    for (float v : out.samples[0]) mean += v;
    mean /= double(out.Frames());
    EXPECT_NEAR(mean, 0.0, 0.01) << dither;
    EXPECT_NEAR(Peak(out.samples[0]), 32767.0f / 32768.0f, 2.0f / 32768.0f) << dither;
  }
  // Several steps ran for this item, and their intermediate files must not stay in the output
  // folder.
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/out") + "'"), "dc.wav\n");
}

TEST_F(BatchRun, TheEffectsChainRunsOverTheWholeItem) {
  // Sets the engine up again with two effect slots, so that there is a chain to attach to.
  ASSERT_EQ(mEngine->Initialize(&mFolder, 2, 4096, 1), 0);
  CAudioSendsMgr* chain = mEngine->GetAudioSendsManager();
  ASSERT_NE(chain, nullptr);
  auto* slot = new InvertingSlot;
  ASSERT_EQ(slot->Initialize(0, chain->GetBufferFrames()), 0);
  ASSERT_EQ(chain->AttachAudioEffect(slot), 0);
  const std::vector<SInt16> tone = Tone(20000, 440, 0.5);
  Add(Open(Wave("fx.wav", {tone, tone})));
  Output(2, -1, 1, 16, -1);
  On(kBPFuncEffects);
  ASSERT_EQ(Run(), 0);
  const WaveData out = ReadWave(Out("fx.wav"));
  ASSERT_EQ(out.Frames(), 20000u);
  // A negated output proves that every frame went through the slot; a frame passed by would keep
  // its sign.
  for (size_t i = 0; i < 20000; ++i) ASSERT_NEAR(out.samples[0][i], -float(tone[i]) / 32768.0f, 1.5f / 32768.0f) << i;
  // The reset clears the chain's effects: the same run passes the item unchanged.
  ASSERT_EQ(mEngine->DoCommand(kBPCmd_Reset, nullptr), 0);
  Output(2, -1, 1, 16, -1);
  // The reset also turned the functions off. Without this line the tone would come back unchanged
  // whatever the chain holds, and the check would prove nothing.
  On(kBPFuncEffects);
  gAnswers = {kBPReplaceFile};
  ASSERT_EQ(Run(), 0);
  const WaveData again = ReadWave(Out("fx.wav"));
  ASSERT_EQ(again.Frames(), 20000u);
  for (size_t i = 0; i < 20000; ++i) ASSERT_NEAR(again.samples[0][i], float(tone[i]) / 32768.0f, 1.5f / 32768.0f) << i;
}

TEST_F(BatchRun, MonoSourceOneMixesBothChannels) {
  const std::vector<SInt16> left = Tone(4410, 440, 0.5), right = Tone(4410, 1000, 0.25);
  const std::string path = Wave("mix.wav", {left, right});
  Add(Open(path));
  Output(2, 1, 1, 16, -1);
  ASSERT_EQ(Run(), 0);
  const WaveData out = ReadWave(Out("mix.wav"));
  ASSERT_EQ(out.channels, 1);
  ASSERT_EQ(out.Frames(), 4410u);
  // Each channel counts half, so two full-scale channels cannot overflow the sum. The sox command
  // uses the same weights of 0.5.
  for (size_t i = 0; i < 4410; ++i)
    ASSERT_NEAR(out.samples[0][i], (float(left[i]) + float(right[i])) / 2.0f / 32768.0f, 1.5f / 32768.0f) << i;
  if (HaveTool("sox")) {
    RunCommand("sox '" + path + "' '" + Path("home/soxmix.wav") + "' remix 1v0.5,2v0.5");
    const WaveData sox = ReadWave(Read("home/soxmix.wav"));
    ASSERT_EQ(sox.Frames(), out.Frames());
    for (size_t i = 0; i < 4410; ++i) ASSERT_NEAR(out.samples[0][i], sox.samples[0][i], 1.5f / 32768.0f) << i;
  }
}

TEST_F(BatchRun, ABuiltInEffectInTheChainProcessesTheWholeItem) {
  RegisterIntEffectCreators();
  // Creators and host come before Initialize, as in the preset tests, so that the slot can make
  // the built-in effect.
  CEffectSlotHost::Install();
  ASSERT_EQ(mEngine->Initialize(&mFolder, 2, 4096, 1), 0);
  CAudioEffectControl* slot = mEngine->GetAudioSendsManager()->GetAudioEffectControl(1);
  ASSERT_NE(slot, nullptr);
  CAudioEffectControl::NewEffectMsg delay{kAudioEffectTypeIntEffect, 17};
  ASSERT_EQ(slot->DoCommand(kAudioEffectCtrlCmd_NewEffect, &delay), 0);
  const std::vector<SInt16> tone = Tone(2205, 440, 0.25);
  std::vector<SInt16> burst(88200, 0);
  std::copy_n(tone.begin(), 2205, burst.begin());  // 50 ms of tone, then silence the delay fills
  Add(Open(Wave("echo.wav", {burst, burst})));
  Output(2, -1, 1, 16, -1);
  On(kBPFuncEffects);
  ASSERT_EQ(Run(), 0);
  const WaveData first = ReadWave(Out("echo.wav"));
  ASSERT_EQ(first.Frames(), 88200u);
  double tail = 0;
  // The sum starts at frame 4410, 100 ms in and well after the 2205 frames of tone, so the burst
  // itself adds nothing to it.
  for (size_t i = 4410; i < 88200; ++i) tail += std::fabs(first.samples[0][i]);
  EXPECT_GT(tail, 1.0) << "the delay's repeats fill the silence after the burst";
  // the same run again gives the same file: the effect starts from its own state each time
  gAnswers = {kBPReplaceFile};
  ASSERT_EQ(Run(), 0);
  const WaveData second = ReadWave(Out("echo.wav"));
  ASSERT_EQ(second.Frames(), first.Frames());
  // Exact equality is meant: repeats left in the delay from the first run would change the start
  // of the second file.
  EXPECT_EQ(second.samples, first.samples);
  // The engine still holds the delay, so it lets go before the host and the creators are removed.
  // They were installed by this test and not by SetUp, so it takes them away itself.
  mEngine->Dispose();
  CAudioEffectHost::Install(nullptr);
  CAudioEffectCreators::Clear();
}

TEST_F(BatchRun, FadesTouchTheirFramesOnly) {
  Add(Open(Wave("f.wav", {std::vector<SInt16>(44100, 16384), std::vector<SInt16>(44100, 16384)})));
  Output(2, -1, 1, 16, -1);
  On(kBPFuncFades);
  struct Case {
    UInt32 in, out;
    UInt32 inFrames, outFrames;
  };
  // The file lasts one second. Two fades of 1000 ms do not fit and get half of it each, 22050
  // frames; 500 ms is 22050 frames without any shortening.
  for (const Case& c : {Case{1000, 1000, 22050, 22050}, Case{0, 500, 0, 22050}}) {
    CBatchProcessor::FadePrms fades{c.in, c.out, 0.5, 0.75};
    mEngine->DoCommand(kBPCmd_SetFades, &fades);
    gAnswers = {kBPReplaceFile};
    gAsked = 0;
    ASSERT_EQ(Run(), 0);
    const WaveData out = ReadWave(Out("f.wav"));
    ASSERT_EQ(out.Frames(), 44100u);
    const std::vector<float>& s = out.samples[0];
    // With no fade-in, the first frame stays at the full level of 0.5, so this check applies to
    // the first case only.
    if (c.inFrames > 0) {
      EXPECT_LT(s[0], 0.01f);
    }
    EXPECT_LT(s[44099], 0.01f);
    // Untouched frames keep the level; the fades' frames are below it.
    for (size_t i = c.inFrames; i < 44100 - c.outFrames; ++i) ASSERT_NEAR(s[i], 0.5f, 1.0f / 32768.0f) << i;
    if (c.inFrames > 0) {
      EXPECT_LT(s[c.inFrames / 2], 0.49f);
    }
    // The middle of the fade-out, frame 33075 in both cases, must already be clearly below 0.5.
    EXPECT_LT(s[44100 - c.outFrames / 2], 0.49f);
  }
}

TEST_F(BatchRun, AMultiToneFileConvertsTo48kHzLikeSox) {
  std::vector<SInt16> tones(44100);
  for (size_t i = 0; i < tones.size(); ++i) {
    double v = 0;
    // Four tones of 0.2 add up to 0.8 at most, so the sum cannot clip. The highest, 15000 Hz, lies
    // below half of both rates and has to survive the conversion.
    for (double f : {100.0, 1000.0, 5000.0, 15000.0}) v += 0.2 * std::sin(2.0 * M_PI * f * double(i) / 44100.0);
    tones[i] = SInt16(std::lround(32767.0 * v));
  }
  const std::string path = Wave("mt.wav", {tones, tones});
  Add(Open(path));
  Output(2, -1, 1, 16, 48000, 5);
  ASSERT_EQ(Run(), 0);
  const WaveData out = ReadWave(Out("mt.wav"));
  EXPECT_EQ(out.rate, 48000u);
  // The source lasts one second, so 48000 frames are due; two are allowed for rounding at the
  // ends.
  EXPECT_NEAR(double(out.Frames()), 48000.0, 2.0);
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed: the rate and length only";
  // -D turns off the dither of sox, whose noise would otherwise count as a difference, and -v asks
  // for its very high quality.
  RunCommand("sox -D '" + path + "' -r 48000 '" + Path("home/sox48.wav") + "' rate -v");
  const WaveData sox = ReadWave(Read("home/sox48.wav"));
  // The two lengths may differ by a few frames; the shorter one keeps both reads inside their
  // data.
  const size_t frames = std::min(out.Frames(), sox.Frames());
  ASSERT_GT(frames, 40000u);
  double sum = 0;
  // The ends differ by the filters' edges; the body is compared.
  for (size_t i = 1000; i < frames - 1000; ++i) {
    const double d = double(out.samples[0][i]) - double(sox.samples[0][i]);
    sum += d * d;
  }
  const double rms = std::sqrt(sum / double(frames - 2000));
  // The small constant keeps the logarithm finite when both files agree exactly. -70 dB is an RMS
  // difference of about 0.0003, some ten steps of 16 bits.
  EXPECT_LT(20.0 * std::log10(rms + 1e-12), -70.0);
}

TEST_F(BatchRun, TheFirstConflictAsksAndKeepBothHoldsForTheRun) {
  MakeFile("home/out/c.wav", "old");
  MakeFile("home/out/c - 001.wav", "older");
  CAudioSample* owner = Open(Wave("c.wav", {Tone(100, 440, 0.5)}));
  Add(owner);
  Add(owner);  // "c - 001": its output meets "c - 001.wav"
  Output(2, -1, 1, 16, -1);
  // One answer for two conflicts: a second question would run past the script and cancel the run.
  // Item "c" finds both c.wav and c - 001.wav taken and moves on to 002; item "c - 001" gets its
  // own suffix after its own name.
  gAnswers = {kBPKeepBothFiles};
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gAsked, 1u);
  EXPECT_EQ(Out("c.wav"), "old");
  EXPECT_EQ(Out("c - 001.wav"), "older");
  EXPECT_EQ(ReadWave(Out("c - 002.wav")).Frames(), 100u);
  EXPECT_EQ(ReadWave(Out("c - 001 - 001.wav")).Frames(), 100u);
}

TEST_F(BatchRun, ReplaceWritesTheNewFileCompleteAndCancelEndsTheRun) {
  MakeFile("home/out/r.wav", "old");
  Add(Open(Wave("r.wav", {Tone(100, 440, 0.5)})));
  Output(2, -1, 1, 16, -1);
  gAnswers = {kBPDialogCancelled};
  EXPECT_EQ(Run(), -128);
  EXPECT_EQ(Out("r.wav"), "old");
  gAnswers = {kBPReplaceFile};
  // The cancel used up index 0, so the count goes back for the new answer to be found.
  gAsked = 0;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ReadWave(Out("r.wav")).Frames(), 100u);
  // Nothing hidden is left beside it.
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/out") + "'"), "r.wav\n");
}

// The user's cancel in the progress window of a step.
class CancellingProgress : public ProgressDouble {
protected:
  // -128 is the system's code for a cancel by the user; it is returned at the first update, so the
  // step stops partway.
  SInt16 Updated(SInt32) override { return -128; }
};

TEST_F(BatchRun, ACancelInTheProgressWindowEndsTheRunAndKeepsTheOldOutput) {
  MakeFile("home/out/p.wav", "old");
  Add(Open(Wave("p.wav", {Tone(200000, 440, 0.5), Tone(200000, 440, 0.5)})));
  Add(Open(Wave("q.wav", {Tone(100, 440, 0.5)})));
  Output(2, -1, 1, 16, -1);
  On(kBPFuncNormalize);
  // The user agreed to replace the file, and the old one must survive all the same, since the new
  // one was never completed.
  gAnswers = {kBPReplaceFile};
  CProgressBarUser::AssignProgressBarImp(new CancellingProgress);
  // EXPECT and not ASSERT: the progress display is shared by the process, and the release on the
  // next line has to happen even when this fails.
  EXPECT_EQ(Run(), -128);
  CProgressBarUser::ReleaseProgressBarImp();
  EXPECT_EQ(Out("p.wav"), "old");
  // The run ended there: the second item was not written, nothing hidden is left.
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/out") + "'"), "p.wav\n");
  EXPECT_EQ(mEngine->GetProcessingState(), 0);
  EXPECT_EQ(mEngine->GetItemUnderProcessingID(), -1);
}

TEST_F(BatchRun, AFullVolumeEndsTheRunAndKeepsTheOldOutput) {
  MakeFile("home/out/full.wav", "old");
  Add(Open(Wave("full.wav", {Tone(1000, 440, 0.5)})));
  Add(Open(Wave("next.wav", {Tone(1000, 440, 0.5)})));
  Output(2, -1, 1, 16, -1);
  const SInt16 volume = FilesTesting::FakeVolume(Path("home/out"));
  // The mono output needs 2000 bytes for its 1000 samples, more than the 1000 left free.
  FilesTesting::SetFreeSpace(volume, 1000, 5000);
  gAnswers = {kBPReplaceFile};
  TBTest::Alert(1);
  const size_t alerts = TBTest::AlertLog().size();
  // -34 is the system's code for a full disk. Unlike a failure of one item, it ends the run, so
  // next.wav is not tried.
  EXPECT_EQ(Run(), -34);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_NE(TBTest::AlertLog().back().message.find("volume is full"), std::string::npos);
  EXPECT_EQ(Out("full.wav"), "old");
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/out") + "'"), "full.wav\n");
}

TEST_F(BatchRun, AnOutputOpenInTheProjectIsNotReplaced) {
  const std::string open = Path("home/out/o.wav");
  WriteWAVE16(open, {Tone(50, 440, 0.5)});
  const std::string before = SandboxHome::ReadFile(open);
  Open(open);  // the old output is open in an editor
  Add(Open(Wave("o.wav", {Tone(100, 440, 0.5)})));
  Output(2, -1, 1, 16, -1);
  gAnswers = {kBPReplaceFile};
  TBTest::Alert(1);  // the factory's refusal
  TBTest::Alert(1);  // the run's report of the item
  const size_t alerts = TBTest::AlertLog().size();
  EXPECT_EQ(Run(), 0);
  // Two alerts for one item, in the order of the queued replies. The run still returns 0, as a
  // refused item does not stop it.
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 2);
  EXPECT_NE(TBTest::AlertLog()[alerts].message.find("already loaded into the Project"), std::string::npos);
  EXPECT_EQ(SandboxHome::ReadFile(open), before);
}

TEST_F(BatchRun, AFolderThatVanishedFailsEveryItemAndWritesNothingElsewhere) {
  Add(Open(Wave("v.wav", {Tone(100, 440, 0.5)})));
  Add(Open(Wave("w.wav", {Tone(100, 440, 0.5)})));
  Output(2, -1, 1, 16, -1);
  // rmdir succeeds only on an empty folder, so this also confirms that nothing was written before
  // the run.
  ASSERT_EQ(::rmdir(Path("home/out").c_str()), 0);
  const std::string home = RunCommand("ls -A '" + Path("home") + "'");
  TBTest::Alert(1);
  const size_t alerts = TBTest::AlertLog().size();
  EXPECT_EQ(Run(), 0);
  // Two items failed and there is a single report, made for the run and not for the item.
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_NE(TBTest::AlertLog().back().message.find("could not be processed"), std::string::npos);
  EXPECT_EQ(RunCommand("ls -A '" + Path("home") + "'"), home);
}

TEST_F(BatchRun, ANameThatIsNoFileNameStaysInTheFolder) {
  CBatchProcessorItem* item = Add(Open(Wave("x.wav", {Tone(10, 440, 0.5)})));
  const std::string longName = "../" + std::string(300, 'a');
  const CFStringRef name = CFStringCreateWithCString(nullptr, longName.c_str(), kCFStringEncodingUTF8);
  item->DoCommand(kItemCmd_SetName, const_cast<void*>(static_cast<const void*>(name)));
  CFRelease(name);
  Output(2, -1, 1, 16, -1);
  ASSERT_EQ(Run(), 0);
  const std::string listed = RunCommand("ls -A '" + Path("home/out") + "'");
  // The slash became an underscore: 3 bytes of ".._", 248 letters and 4 bytes of extension make
  // 255, and the newline of ls is the 256th.
  ASSERT_EQ(listed.size(), 256u) << listed;  // one name of 255 bytes
  EXPECT_EQ(listed.substr(0, 3), ".._");
  EXPECT_EQ(listed.substr(250), "a.wav\n");
  // Had the slash been kept, the name would have led to home, the parent of the output folder.
  EXPECT_EQ(RunCommand("ls -A '" + Path("home") + "' | grep -c '^a'"), "0\n");
  // Kept beside the file of that name, it would need " - 001" past 255 bytes: refused, the old file kept.
  MakeFile("home/out/" + listed.substr(0, 255), "old");
  gAnswers = {kBPKeepBothFiles};
  TBTest::Alert(1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Out(listed.substr(0, 255)), "old");
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/out") + "'"), listed);
  // The two names that stand for folders give an empty result, which marks a name that cannot be
  // used.
  EXPECT_EQ(CBatchProcessor::MakeOutputFileName("..", ""), "");
  EXPECT_EQ(CBatchProcessor::MakeOutputFileName(".", ""), "");
  EXPECT_EQ(CBatchProcessor::MakeOutputFileName("a\nb", ".wav"), "a_b.wav");
  // A cut never leaves half a character: 127 two-byte letters and one byte over.
  std::string wide;
  for (int i = 0; i < 130; ++i) wide += "\xC3\xA9";
  const std::string cut = CBatchProcessor::MakeOutputFileName(wide, ".wav");
  // The letters take 260 bytes and the extension leaves room for 251. Since 251 would split a
  // two-byte letter, the cut goes back to 250.
  EXPECT_EQ(cut.size(), 250u + 4u);
  EXPECT_EQ(cut.substr(250), ".wav");
}

TEST_F(BatchRun, AFailingItemIsNamedSkippedAndReportedOnce) {
  CBatchProcessorItem* bad = Add(Open(Wave("b.wav", {Tone(100, 440, 0.5)})));
  Add(Open(Wave("g.wav", {Tone(100, 440, 0.5)})));
  bad->DoCommand(kItemCmd_SetName, const_cast<void*>(static_cast<const void*>(CFSTR(".."))));
  // With an extension added, the name would no longer be just two dots and could be written;
  // switched off, it has to fail.
  UInt8 noExtension = 0;
  mEngine->DoCommand(kBPCmd_SetAddFileExtension, &noExtension);
  Output(2, -1, 1, 16, -1);
  TBTest::Alert(1);
  const size_t alerts = TBTest::AlertLog().size();
  EXPECT_EQ(Run(), 0);
  // The item after the failed one is still processed, and its name has no extension because of the
  // switch above.
  EXPECT_EQ(ReadWave(Out("g")).Frames(), 100u);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_NE(TBTest::AlertLog().back().message.find("could not be processed"), std::string::npos);
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/out") + "'"), "g\n");
}

}  // namespace
}  // namespace tph::test
