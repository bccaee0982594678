// Exports: the formats offered, each decoding back with its channels, rate and length, the chooser's
// answers, and a replaced file that stays whole until the new one is complete.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Media/MediaUIHooks.h"
#include "Media/Movies.h"
#include "Support/CaseName.h"
#include "Support/MovieTestSupport.h"

namespace tph::test {
namespace {

// Makes a tone, opens it as a movie, exports it with ConvertMovieToFile, then judges the written
// file by ffprobe, by its bytes or by its Finder info. The format and the path reach the layer
// through a chooser: a choice scripted with MediaTesting::SetExportChoice, or a ScriptedHooks
// object installed with SetMovieUIHooks. One of them has to be in place before Export runs, or the
// export counts as cancelled. The hooks are process-wide state, so the fixture clears them after
// each test.
constexpr SInt32 kExportFlags = SInt32(createMovieFileDeleteCurFile | showUserSettingsDialog | movieToFileOnlyExport);

// The null file and the zero file type leave the destination and the format to the chooser. The
// result is therefore the chooser's refusal or the conversion's own error.
OSErr Export(Movie inMovie) {
  return ConvertMovieToFile(inMovie, nullptr, nullptr, 0, 'Tph+', smSystemScript, nullptr, kExportFlags, nullptr);
}

struct Expected {
  OSType format;
  const char* encoder;  // FFmpeg's encoder the format needs; null for the layer's own files
  const char* codec;    // as ffprobe names the stream
  const char* extension;
  int rate;             // of a 44.1 kHz source
  SInt64 slack;         // frames the decoded length may differ by (as FFmpeg's own files of the codec do)
  // Zero means no Finder type is expected; the format test then checks that the creator is not
  // 'Tph+'.
  OSType fileType;
};

// The codec names also become the test instances' names, which GoogleTest needs to be unique, so
// two rows cannot share a codec. Opus is the one row whose rate differs from the source: its
// decoders put out 48 kHz.
const Expected kFormats[] = {
    {kMovieExportAIFF16, nullptr, "pcm_s16be", ".aif", 44100, 0, 'AIFF'},
    {kMovieExportAIFF24, nullptr, "pcm_s24be", ".aif", 44100, 0, 'AIFF'},
    {kMovieExportWAVE16, nullptr, "pcm_s16le", ".wav", 44100, 0, 'WAVE'},
    {kMovieExportWAVE24, nullptr, "pcm_s24le", ".wav", 44100, 0, 'WAVE'},
    {kMovieExportWAVEFloat, nullptr, "pcm_f32le", ".wav", 44100, 0, 'WAVE'},
    {kMovieExportFLAC, "flac", "flac", ".flac", 44100, 0, 0},
    {kMovieExportVorbis, "libvorbis", "vorbis", ".ogg", 44100, 256, 0},
    {kMovieExportOpus, "libopus", "opus", ".opus", 48000, 960, 0},
    {kMovieExportMP3, "libmp3lame", "mp3", ".mp3", 44100, 1152, 0},
    {kMovieExportAAC, "aac", "aac", ".m4a", 44100, 2048, 0},  // the encoder's priming stays in
};

// The encoder list is fetched on the first call and kept for the whole process. The spaces around
// the name make it match a whole column: "aac" is not found inside a longer name such as
// "libfdk_aac".
bool EncoderInstalled(const char* inName) {
  static const std::string sEncoders = RunCommand("ffmpeg -hide_banner -encoders 2>/dev/null");
  return sEncoders.find(std::string(" ") + inName + " ") != std::string::npos;
}

// Hooks that answer with a choice and record what they were asked and told.
class ScriptedHooks : public MovieUIHooks {
public:
  bool answer = true;
  // Handed out only while answer is true, so a cancelling test may fill it in and show that it has
  // no effect.
  MovieExportChoice choice;
  std::vector<MovieExportOffer> offers;
  // Holds beginnings and ends but no progress steps, so a test can compare the whole list without
  // knowing how often progress is reported.
  std::vector<std::string> events;
  // Runs in the middle of a conversion, which lets a test look at the disk before the export has
  // finished. It may stay empty.
  std::function<void(float)> onProgress;

  // The offer is recorded before the answer is given, so a cancelled export is counted too.
  bool ChooseExport(const MovieExportOffer& inOffer, MovieExportChoice& outChoice) override {
    offers.push_back(inOffer);
    if (answer) outChoice = choice;
    return answer;
  }
  void ProgressBegin(MovieConversionKind inKind, const std::string& inName) override {
    events.push_back(std::string(inKind == MovieConversionKind::kExport ? "export " : "import ") + inName);
  }
  bool Progress(float inFraction) override {
    if (onProgress) onProgress(inFraction);
    return true;
  }
  void ProgressEnd() override { events.push_back("end"); }
};

class MovieExport : public MediaSandbox {
protected:
  // The hooks are locals of the test body and are already destroyed when this runs. The pointer to
  // them is dropped before the base class tears down, so nothing there can call into a dead
  // object.
  void TearDown() override {
    SetMovieUIHooks(nullptr);
    MediaSandbox::TearDown();
  }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expected; without it a failure would show the struct as raw bytes.
void PrintTo(const Expected& inFormat, std::ostream* outStream) { *outStream << inFormat.codec; }

class ExportFormats : public MovieExport, public ::testing::WithParamInterface<Expected> {};

TEST_P(ExportFormats, AreOfferedWhenInstalledAndDecodeBackWithTheirChannelsRateAndLength) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  const Expected& e = GetParam();
  Movie movie = OpenMovieAt(Tone("source.wav", "pcm_s16le", 2, 44100, 1.0));
  ASSERT_NE(movie, nullptr);
  SetMovieProgressProc(movie, DefaultMovieProgressUPP(), 0);
  // The table's null encoder counts as installed, so those rows can never take the refusal branch
  // below.
  const bool installed = e.encoder == nullptr || EncoderInstalled(e.encoder);
  const std::string path = Path(std::string("export") + e.extension);
  MediaTesting::SetExportChoice(e.format, {}, path);
  const OSErr result = Export(movie);
  // The movie goes before the first assertion on the result, since a failing ASSERT returns at
  // once and would leave it open.
  DisposeMovie(movie);
  // A local copy, because the iterator found in its formats is still used further down.
  const MovieExportOffer offer = MediaTesting::LastExportOffer();
  const auto offered = std::find_if(offer.formats.begin(), offer.formats.end(),
                                    [&](const MovieExportFormat& f) { return f.format == e.format; });
  // The layer's own formats always, the others where FFmpeg has their encoder.
  ASSERT_EQ(offered != offer.formats.end(), installed);
  // A format left out of the offer was chosen all the same, and the export has to refuse it.
  if (!installed) {
    EXPECT_EQ(result, paramErr);
    return;
  }
  ASSERT_EQ(result, noErr);
  EXPECT_EQ(offered->extension, e.extension);
  const ProbedAudio back = ProbeAudio(path);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.codec, e.codec);
  EXPECT_EQ(back.channels, 2);
  EXPECT_EQ(back.rate, e.rate);
  // Counted at the decoded rate, not the source's: one second of Opus is 48000 frames, though the
  // source had 44100.
  const SInt64 frames = SInt64(e.rate);  // one second
  // With MP3's slack of 1152, for example, 42948 to 45252 frames pass; a slack of 0 demands the
  // exact length.
  EXPECT_LE(std::abs(back.frames - frames), e.slack) << back.frames;
  // A file of the right length could still be silent or at a wrong level; half a decibel leaves
  // room for the lossy codecs.
  EXPECT_NEAR(back.rmsDB, ToneRmsDB(), 0.5);
  const FInfo info = FinderInfoAt(path);
  if (e.fileType != 0) {
    EXPECT_EQ(info.fdType, e.fileType);
    EXPECT_EQ(info.fdCreator, OSType('Tph+'));
  } else {
    EXPECT_NE(info.fdCreator, OSType('Tph+')) << "only the extension tells what the file is";
  }
}

INSTANTIATE_TEST_SUITE_P(Media, ExportFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& inInfo) { return CaseName(inInfo.param.codec); });

TEST_F(MovieExport, TheOfferDescribesTheSourceAndTheChosenSettingsApply) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  Movie movie = OpenMovieAt(Tone("Song Take.flac", "flac", 6, 48000, 1.0));
  ASSERT_NE(movie, nullptr);
  ScriptedHooks hooks;
  SetMovieUIHooks(&hooks);
  hooks.choice.format = kMovieExportMP3;
  hooks.choice.settings.bitRate = 96000;
  hooks.choice.path = Path("song.mp3");
  SetMovieProgressProc(movie, DefaultMovieProgressUPP(), 0);
  ASSERT_EQ(Export(movie), noErr);
  DisposeMovie(movie);
  ASSERT_EQ(hooks.offers.size(), 1u);
  const MovieExportOffer& offer = hooks.offers[0];
  // The suggested name loses the source's extension, while the progress name checked below keeps
  // it.
  EXPECT_EQ(offer.defaultName, "Song Take");
  EXPECT_EQ(offer.defaultFolder, Path(""));
  EXPECT_EQ(offer.channels, 6u);
  EXPECT_EQ(offer.sampleRate, 48000u);
  EXPECT_EQ(hooks.events, (std::vector<std::string>{"export Song Take.flac", "end"}));
  const ProbedAudio back = ProbeAudio(hooks.choice.path);
  EXPECT_EQ(back.channels, 2) << "MP3 holds at most two channels: the 5.1 source is mixed down";
  EXPECT_EQ(back.rate, 48000);
  // ffprobe prints the line bit_rate=96000, and the part after the equals sign is compared as
  // text.
  const std::string bitRate =
      ValueOf(RunCommand("ffprobe -v error -show_entries stream=bit_rate -of default=noprint_wrappers=1 '" +
                         hooks.choice.path + "'"),
              "bit_rate", '=');
  EXPECT_EQ(bitRate, "96000");
}

TEST_F(MovieExport, WithoutAChooserOrWhenTheUserCancelsNothingIsWritten) {
  Movie movie = OpenMovieAt(Tone("source.wav", "pcm_s16le", 2, 44100, 0.2));
  ASSERT_NE(movie, nullptr);
  // No hooks are installed yet, which gives the same result as a user who cancels.
  EXPECT_EQ(Export(movie), userCanceledErr);
  ScriptedHooks hooks;
  hooks.answer = false;
  hooks.choice.path = Path("never.aif");
  SetMovieUIHooks(&hooks);
  EXPECT_EQ(Export(movie), userCanceledErr);
  // One offer, not two: the first export ran before these hooks were installed.
  EXPECT_EQ(hooks.offers.size(), 1u);
  EXPECT_TRUE(hooks.events.empty()) << "no conversion started";
  // A format the offer does not hold, and an export without the settings flag.
  MediaTesting::SetExportChoice('XXXX', {}, Path("never.aif"));
  // paramErr instead of userCanceledErr shows that the scripted choice now answers, not the
  // cancelling hooks.
  EXPECT_EQ(Export(movie), paramErr);
  EXPECT_EQ(ConvertMovieToFile(movie, nullptr, nullptr, 0, 'Tph+', smSystemScript, nullptr, 0, nullptr), paramErr);
  MediaTesting::SetExportChoice(kMovieExportWAVE16, {}, Path("missing/folder.wav"));
  EXPECT_EQ(Export(movie), dirNFErr);
  DisposeMovie(movie);
  // The cancelled export and the unknown format both named this path, so one check covers the two.
  EXPECT_FALSE(std::filesystem::exists(Path("never.aif")));
}

TEST_F(MovieExport, AnExistingFileIsReplacedOnlyOnceTheNewOneIsComplete) {
  Movie movie = OpenMovieAt(Tone("source.wav", "pcm_s16le", 2, 44100, 1.0));
  ASSERT_NE(movie, nullptr);
  const std::string target = Path("existing.flac");
  SandboxHome::WriteFile(target, "the user's old file");
  ::chmod(target.c_str(), 0600);
  // A leftover of an export that never ended, and a file of another name beside it.
  SandboxHome::WriteFile(Path(".tph-save-0123456789ab"), "half an export");
  // It shares the leftover's prefix but has no hexadecimal digits after it; the prefix alone must
  // not get a file deleted.
  SandboxHome::WriteFile(Path(".tph-save-notmine"), "someone's");
  ScriptedHooks hooks;
  hooks.choice.format = kMovieExportFLAC;
  hooks.choice.path = target;
  std::vector<std::string> seen;
  // Reads the target once, at the first report of half or more. The comparison with one element
  // below thus also proves that progress got that far.
  hooks.onProgress = [&](float inFraction) {
    if (inFraction >= 0.5f && seen.empty()) seen.push_back(SandboxHome::ReadFile(target));
  };
  SetMovieUIHooks(&hooks);
  SetMovieProgressProc(movie, DefaultMovieProgressUPP(), 0);
  ASSERT_EQ(Export(movie), noErr);
  DisposeMovie(movie);
  EXPECT_EQ(seen, std::vector<std::string>{"the user's old file"});
  // The four bytes that open a native FLAC stream, so the old text is gone.
  EXPECT_EQ(SandboxHome::ReadFile(target).substr(0, 4), "fLaC");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
  EXPECT_EQ(info.st_mode & 07777, 0600u) << "the new file keeps the old one's mode";
  EXPECT_FALSE(std::filesystem::exists(Path(".tph-save-0123456789ab")));
  EXPECT_TRUE(std::filesystem::exists(Path(".tph-save-notmine")));
}

TEST_F(MovieExport, AnExportOverItsOwnSourceIsRefusedAndTheSourceStays) {
  const std::string source = Tone("source.wav", "pcm_s16le", 2, 44100, 0.2);
  // Taken before the movie is opened, so that any change made by the opening or by the refused
  // export would show.
  const std::string before = SandboxHome::ReadFile(source);
  Movie movie = OpenMovieAt(source);
  ASSERT_NE(movie, nullptr);
  MediaTesting::SetExportChoice(kMovieExportFLAC, {}, source);
  EXPECT_EQ(Export(movie), fBsyErr) << "the movie still reads the file";
  DisposeMovie(movie);
  EXPECT_EQ(SandboxHome::ReadFile(source), before);
}

}  // namespace
}  // namespace tph::test
