// FFmpeg loaded on first use: the compiled-against libraries load with every function the layer calls,
// and libraries that are missing or are not FFmpeg's leave the layer refusing movies with its own codes,
// never crashing, until the real ones are back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Media/Movies.h"
#include "Support/MovieTestSupport.h"

namespace tph::test {
namespace {

class FFmpegLoading : public MediaSandbox {};

TEST_F(FFmpegLoading, TheCompiledAgainstLibrariesLoadWithEveryFunction) {
  const std::vector<std::string> names = MediaTesting::FFmpegLibraryNames();
  ASSERT_EQ(names.size(), 4u);
  std::string reason;
  EXPECT_TRUE(MediaTesting::LoadFFmpegFrom(names, &reason)) << reason;
  Movie movie = OpenMovieAt(Tone("tone.flac", "flac", 2, 44100, 0.2));
  EXPECT_NE(movie, nullptr);
  DisposeMovie(movie);
}

struct BrokenLoad {
  const char* name;
  size_t library;           // the one replaced (0 libavutil ... 3 libavformat)
  const char* replacement;
  const char* reasonNames;  // what the loader's reason mentions
};

void PrintTo(const BrokenLoad& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class WithoutFFmpeg : public FFmpegLoading, public ::testing::WithParamInterface<BrokenLoad> {};

TEST_P(WithoutFFmpeg, MoviesAreRefusedWithTheLayersCodeUntilTheLibrariesAreBack) {
  const BrokenLoad& c = GetParam();
  const std::string tone = Tone("tone.wav", "pcm_s16le", 1, 22050, 0.2);
  std::vector<std::string> names = MediaTesting::FFmpegLibraryNames();
  names[c.library] = c.replacement;
  std::string reason;
  EXPECT_FALSE(MediaTesting::LoadFFmpegFrom(names, &reason));
  EXPECT_NE(reason.find(c.reasonNames), std::string::npos) << reason;

  OSErr err = noErr;
  EXPECT_EQ(OpenMovieAt(tone, &err), nullptr);
  EXPECT_EQ(err, noMovieFound);
  EXPECT_EQ(MediaTesting::MakeToneFile(Path("other.flac"), "flac", 1, 44100, 0.1), paramErr);

  MediaTesting::Reset();
  Movie movie = OpenMovieAt(tone, &err);
  EXPECT_EQ(err, noErr);
  EXPECT_NE(movie, nullptr);
  DisposeMovie(movie);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutFFmpeg,
                         ::testing::Values(BrokenLoad{"AMissingLibrary", 3, "libavformat.so.0", "libavformat.so.0"},
                                           BrokenLoad{"ALibraryOfOtherFunctions", 2, "libm.so.6", "libm.so.6 has no"}),
                         [](const auto& inInfo) { return std::string(inInfo.param.name); });

}  // namespace
}  // namespace tph::test
