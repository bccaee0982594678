// Movie files and movies: the AIFF exporter as a component, tracks, media and sound descriptions of files
// made with libavcodec's encoders, and the files that are no movies.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "Media/Movies.h"
#include "Media/UQuickTime.h"
#include "Support/CaseName.h"
#include "Support/MovieTestSupport.h"

namespace tph::test {
namespace {

// Opens small generated files as movies and checks what the track, media and sound description
// calls report, and which errors refused files and stale references give. A movie leads to its
// tracks by index, a track to its media, and a media to its sample descriptions; Describe walks
// that path for the tone tests. Calls that return a value or nothing leave their error in
// GetMoviesError, so the tests read it right after the call it belongs to. Disposing of a movie
// also invalidates the tracks and media taken from it.
class Movies : public MediaSandbox {};

// The description of a movie's only audio track.
struct Described {
  // Counts tracks of every kind, so a stray second track shows even if it is not sound.
  SInt32 tracks = 0;
  // Stays 0 when no sound track is found, which no expected value matches.
  OSType mediaType = 0;
  SInt32 descriptions = 0;
  SoundDescription sound{};
};

// Track indexes start at 1. Tracks of other kinds are passed over, and with several sound tracks
// the last one would win, which is why callers check the track count as well.
Described Describe(Movie inMovie) {
  Described d;
  d.tracks = GetMovieTrackCount(inMovie);
  for (SInt32 i = 1; i <= d.tracks; ++i) {
    Media media = GetTrackMedia(GetMovieIndTrack(inMovie, i));
    OSType type = 0;
    GetMediaHandlerDescription(media, &type, nullptr, nullptr);
    if (type != SoundMediaType) continue;
    d.mediaType = type;
    d.descriptions = GetMediaSampleDescriptionCount(media);
    // The handle starts empty and GetMediaSampleDescription grows it; the size check below relies
    // on that.
    auto handle = reinterpret_cast<SampleDescriptionHandle>(NewHandleClear(0));
    GetMediaSampleDescription(media, 1, handle);
    EXPECT_EQ(GetMoviesError(), noErr);
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(handle)), Size(sizeof(SoundDescription)));
    // Copied out because the handle is disposed of on the next line while the result outlives it.
    std::memcpy(&d.sound, *handle, sizeof d.sound);
    DisposeHandle(reinterpret_cast<Handle>(handle));
  }
  return d;
}

TEST_F(Movies, TheAIFFExporterIsAComponentOfManufacturerSound) {
  UQuickTime::Initialize();
  EXPECT_TRUE(UQuickTime::QuickTimeIsPresent());
  ComponentInstance exporter = nullptr;
  ASSERT_EQ(OpenADefaultComponent(MovieExportType, kQTFileTypeAIFF, &exporter), noErr);
  EXPECT_EQ(CloseComponent(exporter), noErr);
  // The last two zeros are the flags and their mask; a zero mask leaves the flags out of the
  // search.
  ComponentDescription looking{MovieExportType, kQTFileTypeAIFF, SoundMediaType, 0, 0};
  Component found = FindNextComponent(nullptr, &looking);
  ASSERT_NE(found, nullptr);
  // Continuing the search from the first match would turn up a second registration.
  EXPECT_EQ(FindNextComponent(found, &looking), nullptr) << "registered once, however often the layer is entered";
  ASSERT_EQ(OpenAComponent(found, &exporter), noErr);
  EXPECT_EQ(CloseComponent(exporter), noErr);
  EXPECT_NE(CloseComponent(exporter), noErr) << "a closed instance is refused";
}

struct ToneCase {
  const char* name;
  const char* file;
  const char* codec;
  UInt32 channels;
  UInt32 rate;
  OSType dataFormat;
  // The rate as 16.16 fixed point, with the whole hertz in the upper 16 bits.
  UnsignedFixed fixedRate;
};

// Prints the case's name in failure messages instead of the struct's bytes.
void PrintTo(const ToneCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class ToneDescriptions : public Movies, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(ToneDescriptions, GiveTheStreamsChannelsAndRateWithHighRatesSaturated) {
  const ToneCase& c = GetParam();
  const std::string path = Tone(c.file, c.codec, c.channels, c.rate, 0.5);
  OSErr err = noErr;
  Movie movie = OpenMovieAt(path, &err);
  ASSERT_NE(movie, nullptr) << err;
  const Described d = Describe(movie);
  EXPECT_EQ(d.tracks, 1);
  EXPECT_EQ(d.mediaType, SoundMediaType);
  EXPECT_EQ(d.descriptions, 1);
  EXPECT_EQ(d.sound.descSize, SInt32(sizeof(SoundDescription)));
  EXPECT_EQ(d.sound.dataFormat, c.dataFormat);
  EXPECT_EQ(d.sound.numChannels, SInt16(c.channels));
  // Every case expects 16, the compressed FLAC and MP3 tones included.
  EXPECT_EQ(d.sound.sampleSize, 16);
  // 65535 Hz is the highest whole rate that fits: shifted by 16 it is 0xFFFF0000. 65536 Hz would
  // wrap round to 0 in 32 bits, so from there on the field holds 0xFFFFFFFF, as it does for 96000.
  EXPECT_EQ(d.sound.sampleRate, c.fixedRate);
  DisposeMovie(movie);
}

// The rates are unsigned because 48000 shifted by 16 is 3145728000, more than a signed 32-bit
// integer holds. 'sowt' and 'twos' are little-endian and big-endian PCM, so the WAVE and AIFF rows
// differ in byte order as well.
INSTANTIATE_TEST_SUITE_P(
    Media, ToneDescriptions,
    ::testing::Values(ToneCase{"Flac51At48k", "tone.flac", "flac", 6, 48000, 'fLaC', 48000u << 16},
                      ToneCase{"Mp3StereoAt44k", "tone.mp3", "libmp3lame", 2, 44100, '.mp3', 44100u << 16},
                      ToneCase{"WaveMonoAt96k", "tone.wav", "pcm_s16le", 1, 96000, 'sowt', 0xFFFFFFFFu},
                      ToneCase{"AiffAt65536", "tone.aif", "pcm_s16be", 1, 65536, 'twos', 0xFFFFFFFFu},
                      ToneCase{"AiffAt65535", "tone.aiff", "pcm_s16be", 1, 65535, 'twos', 65535u << 16}),
    [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(Movies, AVideoOnlyFileHasAVideoTrackAndNoSoundToConvert) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string video = Path("video.mkv");
  ASSERT_TRUE(MakeVideoOnlyFile(video));
  Movie movie = OpenMovieAt(video);
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(GetMovieTrackCount(movie), 1);
  Media media = GetTrackMedia(GetMovieIndTrack(movie, 1));
  OSType type = 0;
  Str255 name{};
  OSType manufacturer = 0;
  GetMediaHandlerDescription(media, &type, name, &manufacturer);
  EXPECT_EQ(type, VideoMediaType);
  EXPECT_EQ(manufacturer, OSType('appl'));
  // The first byte of a Str255 is its length, so this says the handler has a name.
  EXPECT_GT(name[0], 0);
  EXPECT_EQ(GetMediaSampleDescriptionCount(media), 0);
  const std::string out = Path("out.aif");
  // The output exists beforehand, so the test can tell a refusal that leaves it alone from one
  // that empties or replaces it.
  SandboxHome::WriteFile(out, "previous");
  FSSpec spec = SpecAt(out);
  EXPECT_EQ(ConvertMovieToFile(movie, nullptr, &spec, kQTFileTypeAIFF, 'Tph+', smSystemScript, nullptr, 0, nullptr),
            noMovieFound);
  EXPECT_EQ(SandboxHome::ReadFile(out), "previous");
  DisposeMovie(movie);
}

// Whether the file was opened or read while the watch lived.
class OpenWatch {
public:
  // The watch reports what happens after it was added, so it has to be built before the call under
  // test. Without IN_NONBLOCK the read in Touched would wait forever on a file nobody opened.
  explicit OpenWatch(const std::string& inPath) : mFD(inotify_init1(IN_NONBLOCK)) {
    if (mFD >= 0) inotify_add_watch(mFD, inPath.c_str(), IN_OPEN | IN_ACCESS);
  }
  // Closing the descriptor also removes its watch.
  ~OpenWatch() {
    if (mFD >= 0) ::close(mFD);
  }
  bool Valid() const { return mFD >= 0; }
  // With no event queued the read fails and the answer is false. Reading takes events off the
  // queue, so a second call reports only what came since the first.
  bool Touched() const {
    char events[4096];
    return ::read(mFD, events, sizeof events) > 0;
  }

private:
  int mFD;
};

TEST_F(Movies, PlaylistsAndConcatenationScriptsAreRefusedWithoutOpeningWhatTheyName) {
  // A real, playable file, so a script's refusal cannot be put down to a missing or broken target.
  const std::string named = Tone("named.wav", "pcm_s16le", 1, 8000, 0.1);
  struct Script {
    const char* file;
    std::string text;
  };
  // The last two entries hold the same text under different extensions, so a concatenation script
  // has to be refused by its content too.
  const Script scripts[] = {
      {"list.m3u", named + "\n"},
      {"extended.m3u", "#EXTM3U\n#EXTINF:1,named\n" + named + "\n"},
      {"extended.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + named + "\n#EXT-X-ENDLIST\n"},
      {"list.ffconcat", "ffconcat version 1.0\nfile '" + named + "'\n"},
      {"list.txt", "ffconcat version 1.0\nfile '" + named + "'\n"},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.file);
    const std::string at = Path(script.file);
    SandboxHome::WriteFile(at, script.text);
    // A new watch for each script, made after the tone was written, keeps the writing and the
    // earlier scripts out of the result.
    OpenWatch watch(named);
    ASSERT_TRUE(watch.Valid());
    OSErr err = noErr;
    EXPECT_EQ(OpenMovieAt(at, &err), nullptr);
    EXPECT_EQ(err, noMovieFound);
    EXPECT_FALSE(watch.Touched()) << "the named file was opened";
  }
  // The watch sees an opening when there is one.
  OpenWatch watch(named);
  // Without this counter-check, a watch that reports nothing at all would pass the loop above.
  Movie movie = OpenMovieAt(named);
  EXPECT_NE(movie, nullptr);
  EXPECT_TRUE(watch.Touched());
  DisposeMovie(movie);
}

TEST_F(Movies, FilesThatAreNoMoviesAreRefused) {
  std::string random(4096, '\0');
  // A fixed seed gives the same bytes on every run. The multiplication wraps at 32 bits and the
  // top byte is taken, as the low bits of such a generator repeat quickly; the first step gives
  // 3554416254 and so the byte 0xD3.
  UInt32 seed = 12345;
  for (char& c : random) {
    seed = seed * 1103515245u + 12345u;
    c = char(seed >> 24);
  }
  struct Refused {
    const char* name;
    std::string bytes;
    // Opening does not judge the content: every row expects noErr here and the refusal from
    // NewMovieFromFile.
    OSErr open;  // OpenMovieFile
    OSErr movie; // NewMovieFromFile
  };
  // The AIFF row passes its length, 16, because the zero bytes would otherwise end the string. Its
  // header announces 0x40, that is 64, bytes, but only the 8 of AIFFCOMM follow. The literal is
  // split after \x40 since the A would be read as another hexadecimal digit.
  const Refused cases[] = {
      {"random.mp3", random, noErr, noMovieFound},
      {"empty.flac", "", noErr, noMovieFound},
      {"text.wav", "RIFF this is no wave file at all", noErr, noMovieFound},
      {"truncated.aif", std::string("FORM\0\0\0\x40" "AIFFCOMM", 16), noErr, noMovieFound},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    SandboxHome::WriteFile(Path(c.name), c.bytes);
    const FSSpec spec = SpecAt(Path(c.name));
    SInt16 file = 0;
    ASSERT_EQ(OpenMovieFile(&spec, &file, fsRdPerm), c.open);
    Movie movie = nullptr;
    EXPECT_EQ(NewMovieFromFile(&movie, file, nullptr, nullptr, newMovieActive, nullptr), c.movie);
    EXPECT_EQ(movie, nullptr);
    // The file reference outlives the refused movie and has to be closed on its own.
    EXPECT_EQ(CloseMovieFile(file), noErr);
  }
  // An image: FFmpeg's image demuxers are not among the movie demuxers.
  if (HaveTool("ffmpeg")) {
    const std::string image = Path("picture.png");
    int status = 0;
    RunCommand("ffmpeg -v error -f lavfi -i color=c=red:s=8x8 -frames:v 1 '" + image + "' 2>&1", &status);
    ASSERT_EQ(status, 0);
    OSErr err = noErr;
    EXPECT_EQ(OpenMovieAt(image, &err), nullptr);
    EXPECT_EQ(err, noMovieFound);
  }
}

TEST_F(Movies, MissingFilesFoldersAndOtherPermissionsAreRefusedAtOpen) {
  SInt16 file = 0;
  FSSpec missing = SpecAt(Path("missing.mp3"));
  EXPECT_EQ(OpenMovieFile(&missing, &file, fsRdPerm), fnfErr);
  FSSpec folder = SpecAt(Path("tmp"));
  EXPECT_EQ(OpenMovieFile(&folder, &file, fsRdPerm), notAFileErr);
  // The file exists and is readable, so the next refusal comes from the permission alone.
  const std::string tone = Tone("tone.wav", "pcm_s16le", 1, 8000, 0.1);
  FSSpec spec = SpecAt(tone);
  EXPECT_EQ(OpenMovieFile(&spec, &file, fsRdWrPerm), paramErr);
  EXPECT_EQ(OpenMovieFile(nullptr, &file, fsRdPerm), paramErr);
  // A number no open has returned; closing it and reading a movie from it give the same error.
  EXPECT_EQ(CloseMovieFile(1234), rfNumErr);
  Movie movie = nullptr;
  EXPECT_EQ(NewMovieFromFile(&movie, 1234, nullptr, nullptr, newMovieActive, nullptr), rfNumErr);
}

TEST_F(Movies, DisposedMoviesAndUnknownTracksAreRefusedNotFollowed) {
  const std::string tone = Tone("tone.wav", "pcm_s16le", 2, 8000, 0.1);
  Movie movie = OpenMovieAt(tone);
  ASSERT_NE(movie, nullptr);
  Track track = GetMovieIndTrack(movie, 1);
  ASSERT_NE(track, nullptr);
  // Indexes run from 1 to the track count, here 1, so 0 and 2 are the nearest values outside.
  EXPECT_EQ(GetMovieIndTrack(movie, 0), nullptr);
  EXPECT_EQ(GetMoviesError(), badTrackIndex);
  EXPECT_EQ(GetMovieIndTrack(movie, 2), nullptr);
  Media media = GetTrackMedia(track);
  auto handle = reinterpret_cast<SampleDescriptionHandle>(NewHandleClear(0));
  GetMediaSampleDescription(media, 2, handle);
  EXPECT_EQ(GetMoviesError(), invalidSampleDescIndex);
  // From here on the movie, track and media variables are stale on purpose. Each call has to
  // recognise that and return 0 or null with the error of its own kind.
  DisposeMovie(movie);
  EXPECT_EQ(GetMovieTrackCount(movie), 0);
  EXPECT_EQ(GetMoviesError(), invalidMovie);
  EXPECT_EQ(GetTrackMedia(track), nullptr);
  EXPECT_EQ(GetMoviesError(), invalidTrack);
  EXPECT_EQ(GetMediaSampleDescriptionCount(media), 0);
  EXPECT_EQ(GetMoviesError(), invalidMedia);
  GetMediaSampleDescription(media, 1, handle);
  EXPECT_EQ(GetMoviesError(), invalidMedia);
  FSSpec spec = SpecAt(Path("out.aif"));
  EXPECT_EQ(ConvertMovieToFile(movie, nullptr, &spec, kQTFileTypeAIFF, 'Tph+', smSystemScript, nullptr, 0, nullptr),
            invalidMovie);
  // The handle belongs to the test, not to the movie, and so survives DisposeMovie.
  DisposeHandle(reinterpret_cast<Handle>(handle));
}

}  // namespace
}  // namespace tph::test
