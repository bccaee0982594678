// The records behind Movie, Track and Media, the registry that checks them, and the state the conversion
// shares with the test controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Media/MediaUIHooks.h"
#include "Media/Movies.h"
#include "Media/src/Decoding.h"

struct OpaqueMedia {
  OpaqueMovie* movie = nullptr;
  int stream = -1;          // the file's stream
  OSType type = TextMediaType;
  bool hasSound = false;    // an audio stream: one sound description
  SoundDescription sound{};
  int channels = 0;
  int rate = 0;
  int bits = 16;
};

struct OpaqueTrack {
  OpaqueMedia media;
};

struct OpaqueMovie {
  FSRef file{};
  FSIORefNum fork = 0;      // the movie's own reading of the file, closed by DisposeMovie
  std::string path;         // UTF-8
  std::string name;
  std::string folder;
  std::unique_ptr<platform::media::Demuxer> demuxer;  // the one NewMovieFromFile opened, while fresh
  std::vector<std::unique_ptr<OpaqueTrack>> tracks;
  int defaultSound = -1;    // the stream a conversion reads: FFmpeg's best audio stream
  MovieProgressUPP progress = nullptr;
  SInt32 refcon = 0;
};

namespace platform::media {

void SetMoviesError(OSErr inError);
bool IsLive(Movie inMovie);
bool IsLive(Track inTrack);
bool IsLive(Media inMedia);

// The media of the audio stream a conversion reads; null without one.
const OpaqueMedia* DefaultSound(const OpaqueMovie& inMovie);
// The highest rate of the movie's audio streams.
int LargestSoundRate(const OpaqueMovie& inMovie);
// A demuxer positioned at the start of the file for a conversion: the movie's own while fresh, else a
// new one over its fork.
OSErr TakeDemuxer(OpaqueMovie& ioMovie, std::unique_ptr<Demuxer>* outDemuxer);

// The AIFF exporter's component is registered (once).
void RegisterExportComponents();

// The test controls' state (Testing/MediaTesting.h).
struct MediaTestState {
  bool hasChoice = false;
  MovieExportChoice choice;
  float cancelAt = -1;
  std::vector<float> progress;
  MovieExportOffer lastOffer;
};
MediaTestState& TestState();

}  // namespace platform::media
