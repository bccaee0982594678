// Movies for import and export: opening, the sound test, the import into a 16-bit AIFF of the richest sound
// (at most two channels) and the export through the chooser.
#include <gtest/gtest.h>

#include <string>

#include "ClassLib/LException.h"
#include "Core/Utilities/CQTUtilities.h"
#include "Support/MovieTestSupport.h"
#include "Support/TestTraceRecorder.h"

namespace tph::test {
namespace {

// Adds nothing to MediaSandbox. A test that gets a movie opens it itself and calls DisposeMovie
// before it reads the written file back.
class CQTUtilitiesTest : public MediaSandbox {};

// Three different failures give the same null result, so the error code in the trace is what tells
// them apart. Those codes are checked only in builds without NDEBUG; the null results are checked
// in every build.
TEST_F(CQTUtilitiesTest, OpenMovieGivesNoMovieWhenAStepFails) {
  TraceRecorder trace;
  EXPECT_EQ(CQTUtilities::OpenMovie(nullptr), nullptr);
  FSSpec missing = SpecAt(Path("missing.mp3"));
  EXPECT_EQ(CQTUtilities::OpenMovie(&missing), nullptr);
  // The file exists but holds 2000 equal bytes, so the failure comes from its content
  // (noMovieFound) and not from a missing file (fnfErr).
  SandboxHome::WriteFile(Path("noise.mp3"), std::string(2000, '\x5A'));
  FSSpec noise = SpecAt(Path("noise.mp3"));
  EXPECT_EQ(CQTUtilities::OpenMovie(&noise), nullptr);
#ifndef NDEBUG
  EXPECT_TRUE(trace.Has("CQTUtilities::OpenMovie failed", err_NilPointer));
  EXPECT_TRUE(trace.Has("CQTUtilities::OpenMovie failed", fnfErr));
  EXPECT_TRUE(trace.Has("CQTUtilities::OpenMovie failed", noMovieFound));
#endif
}

TEST_F(CQTUtilitiesTest, SaveMovieToAIFFMixesTheRichestSoundDownToTwoChannels) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  FSSpec source = SpecAt(Tone("surround.flac", "flac", 6, 48000));
  Movie movie = CQTUtilities::OpenMovie(&source);
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(CQTUtilities::HasSoundTrack(movie));
  const std::string target = Path("surround.aif");
  SandboxHome::WriteFile(target, "");  // made by the caller, as the application does
  FSSpec out = SpecAt(target);
  EXPECT_EQ(CQTUtilities::SaveMovieToAIFF(movie, &out), 0);
  DisposeMovie(movie);
  const ProbedAudio imported = ProbeAudio(target);
  EXPECT_EQ(imported.codec, "pcm_s16be");
  EXPECT_EQ(imported.channels, 2);
  EXPECT_EQ(imported.rate, 48000);
  // 48000 frames at 48000 per second make one second, so the mix from six channels to two must
  // neither drop nor add frames.
  EXPECT_EQ(imported.frames, 48000);
  EXPECT_NEAR(imported.rmsDB, ToneRmsDB(), 0.5);
  const FInfo info = FinderInfoAt(target);
  EXPECT_EQ(info.fdType, OSType('AIFF'));
  EXPECT_EQ(info.fdCreator, OSType('Tph+'));
  EXPECT_FALSE(MediaTesting::ProgressCalls().empty()) << "the default progress followed it";
}

TEST_F(CQTUtilitiesTest, SaveMovieToAIFFTakesTheLargestChannelsAndRateOfAllSoundTracks) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string source = Path("two tracks.mka");
  int status = 0;
  // The first track is mono at 96000 and the second stereo at 44100, as -ac:a:1 2 touches only the
  // second audio stream. Neither track has both maxima: copying one track's format would give 1
  // channel at 96000 or 2 at 44100, while the test expects 2 at 96000.
  RunCommand("ffmpeg -v error -f lavfi -i sine=f=440:d=0.5:sample_rate=96000 -f lavfi -i "
             "sine=f=440:d=0.5:sample_rate=44100 -map 0 -map 1 -ac:a:1 2 -c:a pcm_s16le '" + source + "' 2>&1",
             &status);
  ASSERT_EQ(status, 0);
  FSSpec spec = SpecAt(source);
  Movie movie = CQTUtilities::OpenMovie(&spec);
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(GetMovieTrackCount(movie), 2);
  const std::string target = Path("two tracks.aif");
  // No file is written at this path first, so here the import also has to create its target.
  FSSpec out = SpecAt(target);
  EXPECT_EQ(CQTUtilities::SaveMovieToAIFF(movie, &out), 0);
  DisposeMovie(movie);
  const ProbedAudio imported = ProbeAudio(target);
  EXPECT_EQ(imported.channels, 2) << "the stereo track's channels";
  // An unsigned 16.16 fixed-point rate stays below 65536, so 96000 cannot fit, yet the capped
  // value still exceeds 44100.
  EXPECT_EQ(imported.rate, 96000) << "the mono track's rate, saturated in its description, still the largest";
}

TEST_F(CQTUtilitiesTest, SaveMovieToAIFFWithoutSoundOrOnFailureGivesMinusOneAndTheFileAsItWas) {
  TraceRecorder trace;
  const std::string target = Path("target.aif");
  // This content is compared once, after all the failing calls, so a write by any of them would
  // show.
  SandboxHome::WriteFile(target, "previous");
  FSSpec out = SpecAt(target);
  EXPECT_EQ(CQTUtilities::SaveMovieToAIFF(nullptr, &out), -1);
  if (HaveTool("ffmpeg")) {
    const std::string video = Path("video.mkv");
    ASSERT_TRUE(MakeVideoOnlyFile(video));
    FSSpec spec = SpecAt(video);
    Movie movie = CQTUtilities::OpenMovie(&spec);
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(CQTUtilities::HasSoundTrack(movie));
    EXPECT_EQ(CQTUtilities::SaveMovieToAIFF(movie, &out), -1);
    DisposeMovie(movie);
  }
  // Cancelled half way.
  FSSpec source = SpecAt(Tone("tone.mp3", "libmp3lame", 2, 44100));
  Movie movie = CQTUtilities::OpenMovie(&source);
  ASSERT_NE(movie, nullptr);
  // Must be set before the save. Stopping at 0.5 tests an import already under way, not just a
  // refused argument.
  MediaTesting::SetCancelAtFraction(0.5f);
  EXPECT_EQ(CQTUtilities::SaveMovieToAIFF(movie, &out), -1);
  EXPECT_EQ(CQTUtilities::SaveMovieToAIFF(movie, nullptr), -1);
  DisposeMovie(movie);
  EXPECT_EQ(SandboxHome::ReadFile(target), "previous");
#ifndef NDEBUG
  EXPECT_TRUE(trace.Has("CQTUtilities::SaveMovieToAIFF failed", userCanceledErr));
#endif
}

TEST_F(CQTUtilitiesTest, ExportMovieWritesTheChosenFileAndGivesMinusOneWhenCancelled) {
  EXPECT_EQ(CQTUtilities::ExportMovie(nullptr), -1);
  FSSpec source = SpecAt(Tone("tone.wav", "pcm_s16le", 2, 44100, 0.5));
  Movie movie = CQTUtilities::OpenMovie(&source);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(CQTUtilities::ExportMovie(movie), -1) << "no chooser: cancelled";
  // The same call on the same movie gave -1 before this choice was set, so the choice alone turns
  // a cancel into an export.
  MediaTesting::SetExportChoice(kMovieExportFLAC, {}, Path("exported.flac"));
  EXPECT_EQ(CQTUtilities::ExportMovie(movie), 0);
  DisposeMovie(movie);
  // A FLAC stream begins with these four bytes, so the check proves the format and not just the
  // file's name.
  EXPECT_EQ(SandboxHome::ReadFile(Path("exported.flac")).substr(0, 4), "fLaC");
  EXPECT_EQ(MediaTesting::ProgressCalls().back(), 1.0f);
}

}  // namespace
}  // namespace tph::test
