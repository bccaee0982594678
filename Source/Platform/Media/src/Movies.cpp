// Movie files, movies, their tracks and media, and the sound descriptions of their audio streams.
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

#include "Media/Movies.h"
#include "Media/UQuickTime.h"
#include "Media/src/MovieRecords.h"
#include "Media/src/TargetFile.h"

using namespace platform::media;

namespace {

// Opens movie files, builds movies from what FFmpeg finds in them and answers questions about
// their tracks and media. OpenMovieFile gives a reference number that NewMovieFromFile looks up;
// the movie then opens a fork of its own, so the file may be closed while the movie lives on.
// Movies, tracks and media are registered in one set of live addresses, against which the calls
// check their arguments before touching them. Those calls store success as well as failure in
// sMoviesError, so GetMoviesError tells of the latest one.
OSErr sMoviesError = noErr;

// What NewMovieFromFile needs to open the file a second time.
struct MovieFile {
  FSRef file;
};

// Keyed by the fork's reference number. An entry exists from a successful OpenMovieFile until
// CloseMovieFile.
std::map<SInt16, MovieFile>& MovieFiles() {
  static auto* sFiles = new std::map<SInt16, MovieFile>;
  return *sFiles;
}

// Holds the addresses of movies, tracks and media together. A track's media is its first member
// and shares its address, so the pair takes up one entry and the second insert or erase changes
// nothing.
std::unordered_set<const void*>& Live() {
  static auto* sLive = new std::unordered_set<const void*>;
  return *sLive;
}

// The data format of a sound description: QuickTime's code of the codec where it has one.
OSType DataFormatOf(AVCodecID inCodec) {
  // For 16-bit PCM the code tells the byte order, 'twos' for big-endian and 'sowt' for
  // little-endian. The 24-bit, 32-bit and float codes stand for both orders, so the order cannot
  // be read back from them.
  switch (inCodec) {
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S8:
      return 'twos';
    case AV_CODEC_ID_PCM_S16LE:
      return 'sowt';
    case AV_CODEC_ID_PCM_U8:
      return 'raw ';
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_S24LE:
      return 'in24';
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_S32LE:
      return 'in32';
    case AV_CODEC_ID_PCM_F32BE:
    case AV_CODEC_ID_PCM_F32LE:
      return 'fl32';
    case AV_CODEC_ID_PCM_F64BE:
    case AV_CODEC_ID_PCM_F64LE:
      return 'fl64';
    case AV_CODEC_ID_PCM_ALAW:
      return 'alaw';
    case AV_CODEC_ID_PCM_MULAW:
      return 'ulaw';
    case AV_CODEC_ID_MP3:
      return '.mp3';
    case AV_CODEC_ID_MP2:
      return '.mp2';
    case AV_CODEC_ID_AAC:
      return 'mp4a';
    case AV_CODEC_ID_ALAC:
      return 'alac';
    case AV_CODEC_ID_FLAC:
      return 'fLaC';
    case AV_CODEC_ID_OPUS:
      return 'Opus';
    case AV_CODEC_ID_VORBIS:
      return 'vorb';
    case AV_CODEC_ID_AC3:
      return 'ac-3';
    case AV_CODEC_ID_EAC3:
      return 'ec-3';
    default:
      return 0x3F3F3F3F;  // "????"
  }
}

// 16.16, saturated from 65536 Hz on so that the largest rate still compares as largest.
UnsignedFixed FixedRate(int inRate) {
  // 44100 gives 0xAC440000. 65535 is the last rate that fits, as 0xFFFF0000; shifting 65536 would
  // wrap to 0.
  if (inRate <= 0) return 0;
  if (inRate >= 65536) return 0xFFFFFFFFu;
  return UnsignedFixed(inRate) << 16;
}

// Fills a media from its stream. Streams that are neither audio nor video count as text, and
// whatever is not audio returns early, with hasSound false and the sound fields at their defaults.
void Describe(const AVStream* inStream, OpaqueMedia* outMedia) {
  const AVCodecParameters* codec = inStream->codecpar;
  switch (codec->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      outMedia->type = SoundMediaType;
      break;
    case AVMEDIA_TYPE_VIDEO:
      outMedia->type = VideoMediaType;
      break;
    default:
      outMedia->type = TextMediaType;
      break;
  }
  outMedia->stream = inStream->index;
  if (outMedia->type != SoundMediaType) return;
  outMedia->hasSound = true;
  outMedia->channels = codec->ch_layout.nb_channels;
  outMedia->rate = codec->sample_rate;
  // The codec's own statement comes first, then the size its sample format implies, which FFmpeg
  // gives as 0 for codecs such as MP3. The clamp turns that 0, and 8-bit sound, into 16, and
  // 64-bit float into 32.
  int bits = codec->bits_per_raw_sample > 0 ? codec->bits_per_raw_sample : AV().av_get_bits_per_sample(codec->codec_id);
  outMedia->bits = std::clamp(bits, 16, 32);
  SoundDescription& sound = outMedia->sound;
  sound.descSize = sizeof(SoundDescription);
  sound.dataFormat = DataFormatOf(codec->codec_id);
  sound.dataRefIndex = 1;
  // The description's field is a signed 16-bit number; the media's own channels keep the full
  // count.
  sound.numChannels = SInt16(std::clamp(outMedia->channels, 0, 0x7FFF));
  sound.sampleSize = SInt16(outMedia->bits);
  sound.sampleRate = FixedRate(outMedia->rate);
}

// Records the result and passes a value through, so a call can end in one return statement. The
// return type follows the second argument, which is why callers spell it out, as in Track{nullptr}
// or OSErr{noErr}.
template <typename Result>
Result Fail(OSErr inError, Result inResult) {
  sMoviesError = inError;
  return inResult;
}

void FailVoid(OSErr inError) { sMoviesError = inError; }

}  // namespace

namespace platform::media {

void SetMoviesError(OSErr inError) { sMoviesError = inError; }
// Looks the address up without reading through it, so a pointer to a disposed movie can be tested
// too.
bool IsLive(Movie inMovie) { return inMovie != nullptr && Live().count(inMovie) != 0; }
bool IsLive(Track inTrack) { return inTrack != nullptr && Live().count(inTrack) != 0; }
bool IsLive(Media inMedia) { return inMedia != nullptr && Live().count(inMedia) != 0; }

// With defaultSound at -1 no track matches, as stream indexes start at 0, and the result is null.
// The pointer belongs to the movie and ends with it.
const OpaqueMedia* DefaultSound(const OpaqueMovie& inMovie) {
  for (const auto& track : inMovie.tracks) {
    if (track->media.stream == inMovie.defaultSound && track->media.hasSound) return &track->media;
  }
  return nullptr;
}

// Gives 0 when no track has sound, which PrepareImport then refuses as a rate.
int LargestSoundRate(const OpaqueMovie& inMovie) {
  int largest = 0;
  for (const auto& track : inMovie.tracks) {
    if (track->media.hasSound) largest = std::max(largest, track->media.rate);
  }
  return largest;
}

OSErr TakeDemuxer(OpaqueMovie& ioMovie, std::unique_ptr<Demuxer>* outDemuxer) {
  // Moving the demuxer out leaves the movie without one, so a second conversion of the same movie
  // opens a new one below.
  if (ioMovie.demuxer != nullptr && ioMovie.demuxer->Fresh()) {
    *outDemuxer = std::move(ioMovie.demuxer);
    return noErr;
  }
  // A used demuxer reads through the same fork, so it goes before the new one opens there.
  ioMovie.demuxer.reset();
  auto demuxer = std::make_unique<Demuxer>();
  const OSErr err = demuxer->Open(ioMovie.fork, ioMovie.path);
  if (err != noErr) return err;
  // The file changed under the movie: its tracks no longer describe it.
  if (demuxer->Context()->nb_streams != ioMovie.tracks.size()) return noMovieFound;
  *outDemuxer = std::move(demuxer);
  return noErr;
}

}  // namespace platform::media

// ---------------------------------------------------------------------------------------------------

void UQuickTime::Initialize() { EnterMovies(); }

bool UQuickTime::QuickTimeIsPresent() {
  // Registers here as well, so the exporter can be found by a program that asks this before it
  // calls EnterMovies.
  RegisterExportComponents();
  return true;
}

OSErr EnterMovies() {
  // FFmpeg is loaded when a movie or an encoder is first used, not here: the start-up needs none of it.
  RegisterExportComponents();
  sMoviesError = noErr;
  return noErr;
}

void ExitMovies() { sMoviesError = noErr; }

OSErr GetMoviesError() { return sMoviesError; }

OSErr OpenMovieFile(const FSSpec* fileSpec, SInt16* resRefNum, SInt8 permission) {
  if (resRefNum != nullptr) *resRefNum = 0;
  if (fileSpec == nullptr || resRefNum == nullptr) return Fail(paramErr, OSErr{paramErr});
  // Movies are only read, so a permission that asks for writing is refused rather than reduced.
  if (permission != fsRdPerm && permission != fsCurPerm) return Fail(paramErr, OSErr{paramErr});
  FSRef file{};
  OSErr err = FSpMakeFSRef(fileSpec, &file);
  FSCatalogInfo info{};
  if (err == noErr) err = FSGetCatalogInfo(&file, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr);
  // A directory also has a valid FSRef, so it is turned away before the fork is opened.
  if (err == noErr && (info.nodeFlags & kFSNodeIsDirectoryMask) != 0) err = notAFileErr;
  FSIORefNum fork = 0;
  if (err == noErr) err = FSOpenFork(&file, 0, nullptr, fsRdPerm, &fork);
  if (err != noErr) return Fail(err, err);
  MovieFiles()[fork] = MovieFile{file};
  *resRefNum = fork;
  return Fail(noErr, OSErr{noErr});
}

// Accepts only numbers that OpenMovieFile gave out; another open fork yields rfNumErr and stays
// open. The entry goes before the fork closes, so the number is forgotten even if closing fails.
OSErr CloseMovieFile(SInt16 resRefNum) {
  auto found = MovieFiles().find(resRefNum);
  if (found == MovieFiles().end()) return Fail(rfNumErr, OSErr{rfNumErr});
  MovieFiles().erase(found);
  const OSErr err = FSCloseFork(resRefNum);
  return Fail(err, err);
}

OSErr NewMovieFromFile(Movie* theMovie, SInt16 resRefNum, SInt16* resId, StringPtr resName, SInt16,
                       Boolean* dataRefWasChanged) {
  // The results are cleared before any check, so a caller never sees an old movie pointer after a
  // failure.
  if (theMovie != nullptr) *theMovie = nullptr;
  if (resId != nullptr) *resId = 0;
  if (resName != nullptr) resName[0] = 0;
  if (dataRefWasChanged != nullptr) *dataRefWasChanged = false;
  if (theMovie == nullptr) return Fail(paramErr, OSErr{paramErr});
  auto found = MovieFiles().find(resRefNum);
  if (found == MovieFiles().end()) return Fail(rfNumErr, OSErr{rfNumErr});
  auto movie = std::make_unique<OpaqueMovie>();
  movie->file = found->second.file;
  UInt8 path[4096];
  OSErr err = FSRefMakePath(&movie->file, path, sizeof path);
  if (err == noErr) {
    movie->path = reinterpret_cast<const char*>(path);
    err = NameOfFile(movie->file, &movie->name, &movie->folder);
  }
  // The movie reads through this fork, not through resRefNum, which makes it independent of
  // CloseMovieFile.
  if (err == noErr) err = FSOpenFork(&movie->file, 0, nullptr, fsRdPerm, &movie->fork);
  if (err != noErr) return Fail(err, err);
  movie->demuxer = std::make_unique<Demuxer>();
  err = movie->demuxer->Open(movie->fork, movie->path);
  if (err != noErr) {
    // The demuxer reads from the fork, so it is destroyed before the fork closes.
    movie->demuxer.reset();
    FSCloseFork(movie->fork);
    return Fail(err, err);
  }
  AVFormatContext* context = movie->demuxer->Context();
  // One track for each stream, in stream order, so a stream's index is also its place in tracks.
  // The default sound below and the count check in TakeDemuxer rely on it.
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    auto track = std::make_unique<OpaqueTrack>();
    track->media.movie = movie.get();
    Describe(context->streams[i], &track->media);
    movie->tracks.push_back(std::move(track));
  }
  // FFmpeg returns a negative error code when there is no audio stream. Such a movie still opens,
  // and a conversion of it ends in noMovieFound.
  movie->defaultSound = AV().av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (movie->defaultSound >= 0 && !movie->tracks[size_t(movie->defaultSound)]->media.hasSound) {
    movie->defaultSound = -1;
  }
  // Ownership passes to the caller, until DisposeMovie, once nothing can fail with an error code
  // any more; the addresses become live from here on.
  OpaqueMovie* made = movie.release();
  Live().insert(made);
  for (const auto& track : made->tracks) {
    Live().insert(track.get());
    Live().insert(&track->media);
  }
  *theMovie = made;
  return Fail(noErr, OSErr{noErr});
}

void DisposeMovie(Movie theMovie) {
  if (!IsLive(theMovie)) return FailVoid(invalidMovie);
  // The addresses leave the set while the objects still exist, so Track and Media pointers the
  // caller kept are refused from now on.
  for (const auto& track : theMovie->tracks) {
    Live().erase(track.get());
    Live().erase(&track->media);
  }
  Live().erase(theMovie);
  // Destroyed by hand, as the delete below would come after the fork it reads from is closed.
  theMovie->demuxer.reset();
  FSCloseFork(theMovie->fork);
  delete theMovie;
  sMoviesError = noErr;
}

SInt32 GetMovieTrackCount(Movie theMovie) {
  if (!IsLive(theMovie)) return Fail(invalidMovie, SInt32{0});
  return Fail(noErr, SInt32(theMovie->tracks.size()));
}

Track GetMovieIndTrack(Movie theMovie, SInt32 index) {
  if (!IsLive(theMovie)) return Fail(invalidMovie, Track{nullptr});
  // Indexes start at 1: with two tracks, 1 and 2 are valid, 0 and 3 give badTrackIndex. Testing
  // for less than 1 first keeps a negative index out of the unsigned comparison.
  if (index < 1 || size_t(index) > theMovie->tracks.size()) return Fail(badTrackIndex, Track{nullptr});
  return Fail(noErr, theMovie->tracks[size_t(index - 1)].get());
}

Media GetTrackMedia(Track theTrack) {
  if (!IsLive(theTrack)) return Fail(invalidTrack, Media{nullptr});
  return Fail(noErr, &theTrack->media);
}

void GetMediaHandlerDescription(Media theMedia, OSType* mediaType, Str255 creatorName, OSType* creatorManufacturer) {
  if (!IsLive(theMedia)) return FailVoid(invalidMedia);
  if (mediaType != nullptr) *mediaType = theMedia->type;
  if (creatorManufacturer != nullptr) *creatorManufacturer = 'appl';
  if (creatorName != nullptr) {
    const char* name = theMedia->type == SoundMediaType   ? "Sound Media Handler"
                       : theMedia->type == VideoMediaType ? "Video Media Handler"
                                                          : "Text Media Handler";
    // A Pascal string: the length comes first and no zero byte follows. "Sound Media Handler"
    // stores 19 and then its 19 characters.
    creatorName[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(creatorName + 1, name, creatorName[0]);
  }
  sMoviesError = noErr;
}

SInt32 GetMediaSampleDescriptionCount(Media theMedia) {
  if (!IsLive(theMedia)) return Fail(invalidMedia, SInt32{0});
  return Fail(noErr, SInt32{theMedia->hasSound ? 1 : 0});
}

void GetMediaSampleDescription(Media theMedia, SInt32 index, SampleDescriptionHandle descH) {
  if (!IsLive(theMedia)) return FailVoid(invalidMedia);
  if (descH == nullptr) return FailVoid(nilHandleErr);
  // Sound has a single description, numbered 1; other media have none.
  if (!theMedia->hasSound || index != 1) return FailVoid(invalidSampleDescIndex);
  SetHandleSize(reinterpret_cast<Handle>(descH), sizeof(SoundDescription));
  // SetHandleSize returns nothing, so MemError is the way to learn that the handle did not grow.
  // Without this check the copy could run past its end.
  if (const OSErr err = MemError(); err != noErr) return FailVoid(err);
  // The handle is dereferenced after the resize, which may have moved its block.
  std::memcpy(*descH, &theMedia->sound, sizeof(SoundDescription));
  sMoviesError = noErr;
}

void SetMovieProgressProc(Movie theMovie, MovieProgressUPP proc, SInt32 refcon) {
  if (!IsLive(theMovie)) return FailVoid(invalidMovie);
  // A null procedure switches progress off. The refcon is handed back unchanged as the last
  // argument of each call to the procedure.
  theMovie->progress = proc;
  theMovie->refcon = refcon;
  sMoviesError = noErr;
}
