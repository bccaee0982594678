// Converting a movie's sound into a file: the AIFF the exporter asks for, the progress of a conversion,
// and every failure leaving the target as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Media/Movies.h"
#include "Support/CaseName.h"
#include "Support/MovieTestSupport.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

// Runs ConvertMovieToFile on generated tones and on damaged files, then compares the returned code
// and the target file with what each case expects. The fixture makes exporters and keeps them
// until TearDown, so a test can create one inside the call to Import; the movie stays the test's
// own to dispose of. Progress calls, the cancel point and injected faults live outside the fixture
// in shared test state, as do the records of the listening procedure. A test that loops over cases
// therefore has to reset what it set before the next round.
class Conversion : public MediaSandbox {
protected:
  // An opened AIFF exporter told the channels and the 16.16 rate.
  ComponentInstance Exporter(SInt16 inChannels, UnsignedFixed inRate) {
    ComponentInstance exporter = nullptr;
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(OpenADefaultComponent(MovieExportType, kQTFileTypeAIFF, &exporter), noErr);
    // The handle starts zeroed, so the description's fields not set below are zero.
    auto description = reinterpret_cast<SoundDescriptionHandle>(NewHandleClear(sizeof(SoundDescription)));
    (**description).descSize = sizeof(SoundDescription);
    (**description).dataFormat = kSoundNotCompressed;
    (**description).dataRefIndex = 1;
    (**description).numChannels = inChannels;
    (**description).sampleSize = 16;
    (**description).sampleRate = inRate;
    EXPECT_EQ(MovieExportSetSampleDescription(exporter, reinterpret_cast<SampleDescriptionHandle>(description),
                                              SoundMediaType),
              noErr);
    // The conversion runs after this disposal, so the tests rely on the exporter no longer needing
    // the handle by then.
    DisposeHandle(reinterpret_cast<Handle>(description));
    mExporters.push_back(exporter);
    return exporter;
  }

  OSErr Import(Movie inMovie, const std::string& inTarget, ComponentInstance inExporter) {
    FSSpec spec = SpecAt(inTarget);
    // No single track is named, so the whole movie is converted, and the flags are 0, so no
    // settings dialog is asked for. A null exporter is allowed and leaves the choice of channels
    // and rate to the conversion.
    return ConvertMovieToFile(inMovie, nullptr, &spec, kQTFileTypeAIFF, 'Tph+', smSystemScript, nullptr, 0,
                              inExporter);
  }

  // The names the folder holds that a conversion may have left (temporary files).
  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    // The iterator does not descend into subfolders. Searching with rfind from position 0 can
    // match only at the start of a name, so "a.tph-1" would not count.
    for (const auto& entry : std::filesystem::directory_iterator(Path("")))
      if (entry.path().filename().string().rfind(".tph-", 0) == 0) names.push_back(entry.path().filename());
    return names;
  }

  void TearDown() override {
    for (ComponentInstance exporter : mExporters) CloseComponent(exporter);
    MediaSandbox::TearDown();
  }

private:
  // Owned here and closed in TearDown, which also runs when a failed ASSERT ends a test early.
  std::vector<ComponentInstance> mExporters;
};

struct ImportCase {
  const char* name;
  const char* file;
  const char* codec;
  UInt32 channels;
  UInt32 rate;
  SInt16 askedChannels;
  // In 16.16, 48000 Hz is 0xBB800000. The whole part has 16 bits and ends at 65535, so 96000 Hz
  // cannot be written in this form.
  UnsignedFixed askedRate;
  // Plain hertz, kept apart from the asked rate because the two can differ.
  int expectedRate;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const ImportCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class Imports : public Conversion, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(Imports, WriteA16BitAIFFOfTheAskedChannelsAndRate) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  const ImportCase& c = GetParam();
  const std::string source = Tone(c.file, c.codec, c.channels, c.rate, 1.0);
  Movie movie = OpenMovieAt(source);
  ASSERT_NE(movie, nullptr);
  SetMovieProgressProc(movie, DefaultMovieProgressUPP(), 0);
  const std::string target = Path("imported.aif");
  SandboxHome::WriteFile(target, "");
  ASSERT_EQ(Import(movie, target, Exporter(c.askedChannels, c.askedRate)), noErr);
  DisposeMovie(movie);
  const ProbedAudio ours = ProbeAudio(target);
  const ProbedAudio theirs = ProbeAudio(source);
  // Fatal, because the expected frame count below divides by the rate probed from the source.
  ASSERT_TRUE(ours.ok && theirs.ok);
  EXPECT_EQ(ours.codec, "pcm_s16be");
  EXPECT_EQ(ours.channels, c.askedChannels);
  EXPECT_EQ(ours.rate, c.expectedRate);
  // The source's frames are probed rather than taken from its length, as a lossy codec such as MP3
  // may pad the sound. If the source has 44100 frames at 44100 Hz and 22050 Hz is asked for, 22050
  // frames are due, give or take one for rounding.
  const double expectedFrames = double(theirs.frames) * c.expectedRate / double(theirs.rate);
  EXPECT_NEAR(double(ours.frames), expectedFrames, 1.0);
  // Catches a wrong gain in the mix: adding two equal channels without halving the sum would raise
  // the level by about 6 dB.
  EXPECT_NEAR(ours.rmsDB, ToneRmsDB(), 0.5);
  const FInfo info = FinderInfoAt(target);
  EXPECT_EQ(info.fdType, OSType('AIFF'));
  EXPECT_EQ(info.fdCreator, OSType('Tph+'));
  EXPECT_TRUE(Leftovers().empty());
}

// The last case asks for 0xFFFFFFFF, just under 65536 Hz in 16.16, and expects the source's own
// 96000 Hz rather than a rate capped at 65535.
INSTANTIATE_TEST_SUITE_P(
    Media, Imports,
    ::testing::Values(
        ImportCase{"Flac51MixedToStereo", "tone.flac", "flac", 6, 48000, 2, 48000u << 16, 48000},
        ImportCase{"Mp3StereoMixedToMonoAndResampled", "tone.mp3", "libmp3lame", 2, 44100, 1, 22050u << 16, 22050},
        ImportCase{"WaveMonoAt96kSpreadToStereoAtTheLargestRate", "tone.wav", "pcm_s16le", 1, 96000, 2, 0xFFFFFFFFu,
                   96000}),
    [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(Conversion, WithoutAnExporterTheSourcesChannelsAndRateStay) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  // 32000 Hz for 0.25 seconds is 8000 frames. FLAC is lossless and nothing is resampled, so the
  // count is compared exactly.
  Movie movie = OpenMovieAt(Tone("tone.flac", "flac", 3, 32000, 0.25));
  ASSERT_NE(movie, nullptr);
  const std::string target = Path("imported.aif");
  ASSERT_EQ(Import(movie, target, nullptr), noErr) << "a target that does not exist yet is made";
  DisposeMovie(movie);
  const ProbedAudio ours = ProbeAudio(target);
  EXPECT_EQ(ours.channels, 3);
  EXPECT_EQ(ours.rate, 32000);
  EXPECT_EQ(ours.frames, 8000);
}

// A movie progress procedure that records what it hears and may stop the conversion. The refcon is
// 32 bits, so it names a record of this table, not its address.
struct Heard {
  // Grows in step with done: the same index in both belongs to one call.
  std::vector<SInt16> messages;
  std::vector<Fixed> done;
  OSErr answerAtHalf = noErr;
};
// Indexed directly by the refcon, so a test may pass only 0 or 1, and must clear the record before
// using it again.
Heard gHeard[2];

OSErr Listen(Movie, SInt16 inMessage, SInt16 inOperation, Fixed inDone, SInt32 inRefcon) {
  Heard& heard = gHeard[inRefcon];
  EXPECT_EQ(inOperation, progressOpExportMovie);
  heard.messages.push_back(inMessage);
  heard.done.push_back(inDone);
  // 0x10000 is the whole in 16.16, so 0x8000 is half. Open and close are answered with noErr
  // whatever the record holds; only updates from half onwards can stop the conversion.
  return inMessage == movieProgressUpdatePercent && inDone >= 0x8000 ? heard.answerAtHalf : OSErr{noErr};
}

TEST_F(Conversion, TheDefaultProgressReportsEachHundredthOnceInOrderThenTheEnd) {
  Movie movie = OpenMovieAt(Tone("tone.wav", "pcm_s16le", 2, 44100, 2.0));
  ASSERT_NE(movie, nullptr);
  SetMovieProgressProc(movie, DefaultMovieProgressUPP(), 0);
  ASSERT_EQ(Import(movie, Path("out.aif"), nullptr), noErr);
  DisposeMovie(movie);
  const std::vector<float> calls = MediaTesting::ProgressCalls();
  ASSERT_GE(calls.size(), 10u);
  // The hundredths from 0 to 100 make 101 values, the most there can be without a repeat.
  EXPECT_LE(calls.size(), 101u);
  // Compared as truncated hundredths: 0.421 followed by 0.429 would fail, since both give 42.
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GT(int(calls[i] * 100), int(calls[i - 1] * 100)) << i;
  EXPECT_EQ(calls.back(), 1.0f);
}

TEST_F(Conversion, TheMoviesOwnProgressProcedureHearsOpenUpdatesAndCloseAndMayStopIt) {
  const std::string source = Tone("tone.wav", "pcm_s16le", 2, 44100, 2.0);
  const std::string target = Path("out.aif");
  for (SInt32 record : {0, 1}) {
    SCOPED_TRACE(record);
    gHeard[record] = Heard{};
    // Record 0 lets the conversion finish. Record 1 answers -1 at half, and the conversion is
    // expected to return progressProcAborted, not the procedure's own code.
    gHeard[record].answerAtHalf = record == 0 ? OSErr{noErr} : OSErr{-1};
    SandboxHome::WriteFile(target, "previous");
    Movie movie = OpenMovieAt(source);
    ASSERT_NE(movie, nullptr);
    SetMovieProgressProc(movie, &Listen, record);
    EXPECT_EQ(Import(movie, target, nullptr), record == 0 ? OSErr{noErr} : OSErr{progressProcAborted});
    DisposeMovie(movie);
    const Heard& heard = gHeard[record];
    ASSERT_GE(heard.messages.size(), 3u);
    EXPECT_EQ(heard.messages.front(), movieProgressOpen);
    EXPECT_EQ(heard.messages.back(), movieProgressClose);
    // The bounds leave out the first and last messages, which were checked as open and close.
    for (size_t i = 1; i + 1 < heard.messages.size(); ++i) EXPECT_EQ(heard.messages[i], movieProgressUpdatePercent);
    if (record == 0) {
      // The last entry belongs to the close message, so the final update is the one before it. The
      // check for at least three messages keeps this index valid.
      EXPECT_EQ(heard.done[heard.done.size() - 2], 0x10000) << "the last update is the whole";
    } else {
      EXPECT_EQ(SandboxHome::ReadFile(target), "previous");
    }
    EXPECT_TRUE(MediaTesting::ProgressCalls().empty()) << "the default progress stays out of it";
  }
}

TEST_F(Conversion, FailuresLeaveTheTargetsPreviousContentsAndNoTemporaryFile) {
  const std::string flac = Tone("tone.flac", "flac", 2, 44100, 2.0);
  const std::string mp3 = Tone("tone.mp3", "libmp3lame", 2, 44100, 2.0);
  const std::string aiff = Tone("tone.aif", "pcm_s16be", 2, 44100, 2.0);
  const std::string wave = Tone("tone.wav", "pcm_s16le", 2, 44100, 2.0);
  struct Failure {
    const char* what;
    std::string source;  // the file converted
    OSErr expected;
    // Null where the damage is already in the source file.
    std::function<void()> arrange;
  };
  auto cutCopy = [&](const std::string& inPath, const char* inName, double inFraction) {
    const std::string bytes = SandboxHome::ReadFile(inPath);
    const std::string path = Path(inName);
    SandboxHome::WriteFile(path, bytes.substr(0, size_t(double(bytes.size()) * inFraction)));
    return path;
  };
  // The cut files must still open as movies, so their noMovieFound has to come from the
  // conversion. The cancelled case must stay last, because the checks after the loop read the last
  // progress call.
  const Failure failures[] = {
      {"a FLAC file cut in half", cutCopy(flac, "cut.flac", 0.5), noMovieFound, nullptr},
      {"an MP3 file cut in half", cutCopy(mp3, "cut.mp3", 0.5), noMovieFound, nullptr},
      {"an AIFF file cut in half", cutCopy(aiff, "cut.aif", 0.5), noMovieFound, nullptr},
      {"a WAVE file cut in half", cutCopy(wave, "cut.wav", 0.5), noMovieFound, nullptr},
      {"a full disk in the middle of the write", wave, dskFulErr,
       [] {
         FilesTesting::Fault fault;
         // Limits the fault to temporary files, so writes to the target by its own name do not
         // match. With the second write chosen, the disk fills after some data has already gone
         // out.
         fault.pathPattern = "*/.tph-*";
         fault.op = FilesTesting::Op::Write;
         fault.nthCall = 2;
         fault.error = ENOSPC;
         FilesTesting::InjectFault(fault);
       }},
      {"Cancel at half of the conversion", wave, userCanceledErr, [] { MediaTesting::SetCancelAtFraction(0.5f); }},
  };
  const std::string target = Path("target.aif");
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    SandboxHome::WriteFile(target, "previous contents");
    Movie movie = OpenMovieAt(f.source);
    ASSERT_NE(movie, nullptr);
    SetMovieProgressProc(movie, DefaultMovieProgressUPP(), 0);
    // Arranged only once the movie is open, so that the fault or the cancel meets the conversion
    // and not the opening.
    if (f.arrange) f.arrange();
    EXPECT_EQ(Import(movie, target, Exporter(2, 44100u << 16)), f.expected);
    FilesTesting::ClearFaults();
    // A negative fraction lies outside the range of progress and switches the cancel off for the
    // next round.
    MediaTesting::SetCancelAtFraction(-1);
    DisposeMovie(movie);
    EXPECT_EQ(SandboxHome::ReadFile(target), "previous contents");
    EXPECT_TRUE(Leftovers().empty());
  }
  EXPECT_GE(MediaTesting::ProgressCalls().size(), 1u);
  EXPECT_LT(MediaTesting::ProgressCalls().back(), 0.52f) << "the cancelled conversion stopped at half";
}

// A plain WAVE file (format tag 1, 16 bits) with the channels and rate its header says, and frames of silence.
std::string PlainWave(UInt32 inChannels, UInt32 inRate, UInt32 inFrames) {
  // Appends the low inSize bytes of the value, lowest first: 44100 is 0xAC44, written in four
  // bytes as 44 AC 00 00.
  auto le = [](std::string& ioBytes, UInt32 inValue, int inSize) {
    for (int i = 0; i < inSize; ++i) ioBytes += char((inValue >> (8 * i)) & 0xFF);
  };
  const UInt32 data = inFrames * inChannels * 2;
  std::string bytes = "RIFF";
  // The RIFF size leaves out its own first eight bytes. The 36 is 4 for "WAVE", 24 for the format
  // chunk with its header and 8 for the data chunk's header; 64 channels of 100 frames add 12800,
  // giving 12836.
  le(bytes, 36 + data, 4);
  bytes += "WAVEfmt ";
  le(bytes, 16, 4);
  le(bytes, 1, 2);
  le(bytes, inChannels, 2);
  le(bytes, inRate, 4);
  le(bytes, inRate * inChannels * 2, 4);
  le(bytes, inChannels * 2, 2);
  le(bytes, 16, 2);
  bytes += "data";
  le(bytes, data, 4);
  return bytes + std::string(data, '\0');
}

TEST_F(Conversion, DamagedAndStrangeInputsEndWithAClearCodeAndTheTargetAsItWas) {
  struct Input {
    std::string name;
    std::string bytes;
  };
  std::vector<Input> inputs = {
      {"64 channels.wav", PlainWave(64, 44100, 100)},
      {"rate 0.wav", PlainWave(2, 0, 100)},
  };
  // The format readers' fixtures, each cut inside its header and inside its samples (the offsets of their
  // sample data are those of the files); whole, they import. The raw Sound Designer data and the SDSS
  // file are taken by no demuxer.
  struct Fixture {
    const char* file;
    // How many bytes to keep from the start, one input for each entry.
    std::vector<size_t> cuts;
    bool wholeImports;
  };
  const Fixture fixtures[] = {
      {"aiff/aifc-fl32.aif", {12, 40, 80}, true},     {"aiff/aifc-sowt24.aif", {20, 120}, true},
      {"aiff/aiff16-loop-appl.aif", {30, 136}, true}, {"aiff/aiff8-odd.aif", {16, 67}, true},
      {"aiff/sox16.aif", {50, 104}, true},            {"wave/sox24-extensible.wav", {30, 128}, true},
      {"wave/wave-float.wav", {20, 64}, true},        {"wave/wave16-smpl-cue.wav", {40, 144}, true},
      {"wave/wave20-in-24.wav", {24, 53}, true},      {"wave/sdss8-odd.wav", {}, false},
      {"sdii/sdii16-all.bin", {}, false},
  };
  const std::string root = SourceDir() + "/Tests/AudioFiles/Fixtures/Fuzz/";
  std::vector<std::string> whole;
  for (const Fixture& f : fixtures) {
    const std::string bytes = SandboxHome::ReadFile(root + f.file);
    // An empty read must stop the test: its cuts would be empty files too, and their refusal would
    // look like a pass.
    ASSERT_FALSE(bytes.empty()) << f.file;
    const std::string file = f.file;
    const std::string name = file.substr(file.find('/') + 1);
    for (size_t cut : f.cuts) inputs.push_back({name + " cut at " + std::to_string(cut), bytes.substr(0, cut)});
    if (f.wholeImports) {
      whole.push_back(Path("whole-" + name));
      SandboxHome::WriteFile(whole.back(), bytes);
    } else {
      inputs.push_back({name, bytes});
    }
  }
  const std::string target = Path("target.aif");
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i].name);
    // Four characters from the first dot, which drops the note about the cut: "sox16.aif cut at
    // 50" gives ".aif".
    const std::string extension = inputs[i].name.substr(inputs[i].name.find('.'), 4);
    const std::string source = Path("input" + std::to_string(i) + extension);
    SandboxHome::WriteFile(source, inputs[i].bytes);
    SandboxHome::WriteFile(target, "previous contents");
    OSErr err = noErr;
    // An input may be refused here or later by the conversion; err holds the code of whichever
    // step refused it, and both must give the same one.
    Movie movie = OpenMovieAt(source, &err);
    if (movie != nullptr) {
      err = Import(movie, target, Exporter(2, 0xFFFFFFFFu));
      DisposeMovie(movie);
    }
    EXPECT_EQ(err, noMovieFound);
    EXPECT_EQ(SandboxHome::ReadFile(target), "previous contents");
  }
  // The uncut files have to convert, which shows that the refusals above come from the cuts and
  // not from the formats.
  for (const std::string& path : whole) {
    SCOPED_TRACE(path);
    Movie movie = OpenMovieAt(path);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(Import(movie, target, Exporter(2, 0xFFFFFFFFu)), noErr);
    DisposeMovie(movie);
  }
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace tph::test
