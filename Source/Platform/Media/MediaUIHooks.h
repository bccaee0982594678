// What the Media layer asks of the program's user interface: the destination, format and settings of an
// export, and the progress of a conversion with its Cancel. The program installs its hooks at start-up
// (the application's put-file dialog and progress window); tests install their own or script the layer
// (Testing/MediaTesting.h). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "System/MacTypes.h"

// The formats an export can write; only those whose encoder and muxer the installed FFmpeg has are offered.
enum : OSType {
  kMovieExportAIFF16 = 'AI16',
  kMovieExportAIFF24 = 'AI24',
  kMovieExportWAVE16 = 'WV16',
  kMovieExportWAVE24 = 'WV24',
  kMovieExportWAVEFloat = 'WVfl',
  kMovieExportFLAC = 'FLAC',
  kMovieExportVorbis = 'OggV',
  kMovieExportOpus = 'Opus',
  kMovieExportMP3 = 'MP3 ',
  kMovieExportAAC = 'AAC ',
};

struct MovieExportFormat {
  OSType format = 0;
  std::string name;       // English, as the chooser shows it ("AIFF 16-bit"); the key of its localized text
  std::string extension;  // with its dot (".aif")
  bool hasBitRate = false;   // lossy: the settings' bit rate applies
  UInt32 defaultBitRate = 0; // bits per second; 0 without a bit rate
};

struct MovieExportOffer {
  std::vector<MovieExportFormat> formats;  // in the order the chooser lists them
  std::string defaultName;                 // the movie file's name without its extension (UTF-8)
  std::string defaultFolder;               // the movie file's folder (a path, UTF-8)
  UInt32 channels = 0;                     // of the source
  UInt32 sampleRate = 0;
};

struct MovieExportSettings {
  UInt32 bitRate = 0;  // bits per second; 0: the format's default
};

struct MovieExportChoice {
  OSType format = 0;         // one of the offer's formats
  MovieExportSettings settings;
  std::string path;          // the file to write (UTF-8); an existing file is replaced once the new one is complete
};

enum class MovieConversionKind { kImport, kExport };

class MovieUIHooks {
public:
  virtual ~MovieUIHooks() = default;
  // Fills the choice; false when the user cancels.
  virtual bool ChooseExport(const MovieExportOffer& inOffer, MovieExportChoice& outChoice) = 0;
  // A conversion starts: inName is the movie file's name (UTF-8).
  virtual void ProgressBegin(MovieConversionKind inKind, const std::string& inName) = 0;
  // The fraction done (0 to 1), at most once per hundredth of the work; false: the user cancelled.
  virtual bool Progress(float inFraction) = 0;
  // The conversion ended (completed, failed or cancelled).
  virtual void ProgressEnd() = 0;
};

// The hooks the layer asks from now on (not owned; null: none, so exports are cancelled and conversions
// show no progress).
void SetMovieUIHooks(MovieUIHooks* inHooks);
MovieUIHooks* GetMovieUIHooks();
