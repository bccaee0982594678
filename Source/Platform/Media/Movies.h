// The Movie Toolbox as the program uses it: audio and video files opened as movies, their tracks, media
// and sound descriptions, the AIFF movie-export component, and conversion of a movie's sound into a new
// file (an AIFF of the asked channels and rate, or a format the user picks).
//
// Files are read through the Files layer and FFmpeg's demuxers for audio containers only (AIFF, WAVE,
// Wave64, MP3, FLAC, Ogg, MPEG-4/QuickTime, Matroska/WebM, CAF, AU, AAC, AC-3, WavPack, Monkey's Audio,
// TTA); playlists, concatenation scripts and images are refused, and no demuxer may open another file.
// A movie has one track per stream of its file: 'soun' for audio, 'vide' for video, 'text' otherwise.
//
// Movie, Track and Media are checked: a disposed or unknown one is refused (invalidMovie, invalidTrack,
// invalidMedia from GetMoviesError) and never followed. Main thread only.
#pragma once

#include "Files/Files.h"
#include "System/Components.h"
#include "System/MacErrors.h"
#include "System/MacMemory.h"
#include "System/MacTypes.h"

typedef struct OpaqueMovie* Movie;
typedef struct OpaqueTrack* Track;
typedef struct OpaqueMedia* Media;
typedef ComponentInstance MovieExportComponent;

enum : OSType {
  MovieExportType = 'spit',
  SoundMediaType = 'soun',
  VideoMediaType = 'vide',
  TextMediaType = 'text',
  kQTFileTypeAIFF = 'AIFF',
  kQTFileTypeWave = 'WAVE',
  kSoundNotCompressed = 'NONE',
};

enum : SInt16 { newMovieActive = 1 << 0 };
enum : ScriptCode { smSystemScript = -1 };

// ConvertMovieToFile flags.
enum : UInt32 {
  showUserSettingsDialog = 1u << 1,
  movieToFileOnlyExport = 1u << 2,
  movieFileSpecValid = 1u << 3,
  createMovieFileDeleteCurFile = 1u << 31,
};

#pragma pack(push, 2)
struct SampleDescription {
  SInt32 descSize;
  OSType dataFormat;
  SInt32 resvd1;
  SInt16 resvd2;
  SInt16 dataRefIndex;
};
struct SoundDescription {
  SInt32 descSize;
  OSType dataFormat;
  SInt32 resvd1;
  SInt16 resvd2;
  SInt16 dataRefIndex;
  SInt16 version;
  SInt16 revlevel;
  SInt32 vendor;
  SInt16 numChannels;
  SInt16 sampleSize;
  SInt16 compressionID;
  SInt16 packetSize;
  UnsignedFixed sampleRate;  // 16.16; 0xFFFFFFFF stands for every rate of 65536 Hz and above
};
#pragma pack(pop)
static_assert(sizeof(SampleDescription) == 16);
static_assert(sizeof(SoundDescription) == 36);
typedef SampleDescription* SampleDescriptionPtr;
typedef SampleDescriptionPtr* SampleDescriptionHandle;
typedef SoundDescription* SoundDescriptionPtr;
typedef SoundDescriptionPtr* SoundDescriptionHandle;

// Progress procedures: an open message, updates with the fraction done (16.16, 0 to 1), a close message.
// A result other than noErr stops the conversion with progressProcAborted.
enum : SInt16 { movieProgressOpen = 0, movieProgressUpdatePercent = 1, movieProgressClose = 2 };
enum : SInt16 { progressOpExportMovie = 12 };
typedef OSErr (*MovieProgressProcPtr)(Movie theMovie, SInt16 message, SInt16 whatOperation, Fixed percentDone,
                                      SInt32 refcon);
typedef MovieProgressProcPtr MovieProgressUPP;
// The default progress: the installed MovieUIHooks (MediaUIHooks.h), cancelled by the user with -128.
inline MovieProgressUPP DefaultMovieProgressUPP() { return reinterpret_cast<MovieProgressUPP>(-1L); }

// noErr; registers the AIFF movie-export component (again: nothing changes). ExitMovies leaves it.
OSErr EnterMovies();
void ExitMovies();
// The result of the last call of this header that returns none.
OSErr GetMoviesError();

// Opens the file for reading (fsRdPerm or fsCurPerm; any other permission is paramErr): fnfErr for a
// missing file. The reference number stands for the file until CloseMovieFile.
OSErr OpenMovieFile(const FSSpec* fileSpec, SInt16* resRefNum, SInt8 permission);
OSErr CloseMovieFile(SInt16 resRefNum);
// The movie of an open movie file; it keeps reading the file after CloseMovieFile, until DisposeMovie.
// noMovieFound when no demuxer of the list takes the file or no stream of it can be decoded. resId,
// resName and dataRefWasChanged may be null (resId: 0, dataRefWasChanged: false).
OSErr NewMovieFromFile(Movie* theMovie, SInt16 resRefNum, SInt16* resId, StringPtr resName, SInt16 newMovieFlags,
                       Boolean* dataRefWasChanged);
void DisposeMovie(Movie theMovie);

SInt32 GetMovieTrackCount(Movie theMovie);
Track GetMovieIndTrack(Movie theMovie, SInt32 index);  // from 1; null and badTrackIndex outside
Media GetTrackMedia(Track theTrack);
// The media type ('soun', 'vide', 'text'), the handler's name (may be null) and manufacturer ('appl').
void GetMediaHandlerDescription(Media theMedia, OSType* mediaType, Str255 creatorName, OSType* creatorManufacturer);
// One description per audio stream, none for other media.
SInt32 GetMediaSampleDescriptionCount(Media theMedia);
// Resizes the handle to the SoundDescription of the stream (index from 1): the codec's data format, its
// channels, 16 bits unless the codec says more, its rate in 16.16 (0xFFFFFFFF from 65536 Hz on).
void GetMediaSampleDescription(Media theMedia, SInt32 index, SampleDescriptionHandle descH);

// The procedure that hears the movie's conversions: null for none, DefaultMovieProgressUPP() for the
// default progress.
void SetMovieProgressProc(Movie theMovie, MovieProgressUPP proc, SInt32 refcon);

// The AIFF exporter's output: numChannels (1 or more) and sampleRate of a sound description (0 or
// 0xFFFFFFFF: the largest rate of the movie's audio streams), always 16 bits. paramErr for other media,
// a null or short description or no channels; badComponentInstance for another instance.
ComponentResult MovieExportSetSampleDescription(MovieExportComponent ci, SampleDescriptionHandle desc,
                                                OSType mediaType);

// Converts the movie's default audio stream (other audio streams are not mixed in) into a new file.
// With outputFile: a 16-bit big-endian AIFF with the exporter's channels and rate (the source's without
// an exporter), fileType 'AIFF' and the creator. Without outputFile and with showUserSettingsDialog: the
// installed MovieUIHooks chooses the file, the format and its settings (userCanceledErr when none is
// installed or the user cancels). onlyTrack, resID and scriptTag are ignored.
// The file is written beside the target under a temporary name, flushed and exchanged (or renamed) into
// place: on any failure the target keeps its previous contents. Errors: fnfErr, dirNFErr, dskFulErr,
// ioErr, memFullErr, noMovieFound (nothing decodable, a truncated stream), fsDataTooBigErr (past the
// format's 4 GB), userCanceledErr (the default progress cancelled), progressProcAborted (the movie's own
// progress procedure answered an error).
OSErr ConvertMovieToFile(Movie theMovie, Track onlyTrack, FSSpec* outputFile, OSType fileType, OSType creator,
                         ScriptCode scriptTag, SInt16* resID, SInt32 flags, ComponentInstance userComp);
