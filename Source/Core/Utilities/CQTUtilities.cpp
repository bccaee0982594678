/*
 * Opens movies, looks for sound tracks and converts movies to files through QuickTime.
 * SaveMovieToAIFF first surveys the sound descriptions of the movie, then sets up an AIFF exporter
 * with one description made from them and converts without a dialog. ExportMovie leaves file,
 * format and settings to QuickTime's own dialog. Inside OpenMovie and SaveMovieToAIFF failures
 * travel as LException and are turned into a null movie or -1 before they return.
 */
#include "Core/Utilities/CQTUtilities.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Media/UQuickTime.h"
#include "System/MacMemory.h"

namespace {

constexpr OSType kCreator = 'Tph+';
// The program's AIFF files hold at most two channels: an import mixes more down to two.
constexpr SInt16 kMostImportChannels = 2;

// Releases what SaveMovieToAIFF took, whatever way it ends.
struct ExportResources {
  ComponentInstance exporter = nullptr;
  SoundDescriptionHandle description = nullptr;
  // Each member is tested because a failure can come before either was taken.
  ~ExportResources() {
    if (exporter != nullptr) CloseComponent(exporter);
    if (description != nullptr) DisposeHandle(reinterpret_cast<Handle>(description));
  }
};

}  // namespace

Movie CQTUtilities::OpenMovie(FSSpec* inSpec) {
  if (!UQuickTime::QuickTimeIsPresent()) return nullptr;
  Movie movie = nullptr;
  SInt16 file = 0;
  bool opened = false;
  try {
    ThrowIfNil_(inSpec);
    ThrowIfOSErr_(OpenMovieFile(inSpec, &file, fsRdPerm));
    // Set only after a successful opening, so that a failed one is not followed by CloseMovieFile.
    opened = true;
    SInt16 resId = 0;
    ThrowIfOSErr_(NewMovieFromFile(&movie, file, &resId, nullptr, newMovieActive, nullptr));
  } catch (const LException& e) {
    DoErrorDebug("CQTUtilities::OpenMovie failed", e.GetErrorCode());
    movie = nullptr;
  }
  // The file is closed on success too; the movie stays usable, as its media open their data
  // themselves.
  if (opened) CloseMovieFile(file);
  return movie;
}

bool CQTUtilities::HasSoundTrack(Movie inMovie) {
  if (inMovie == nullptr) return false;
  const SInt32 tracks = GetMovieTrackCount(inMovie);
  // QuickTime counts tracks from 1, so the last index equals the count.
  for (SInt32 i = 1; i <= tracks; ++i) {
    OSType type = 0;
    GetMediaHandlerDescription(GetTrackMedia(GetMovieIndTrack(inMovie, i)), &type, nullptr, nullptr);
    if (type == SoundMediaType) return true;
  }
  return false;
}

SInt16 CQTUtilities::SaveMovieToAIFF(Movie inMovie, FSSpec* inFile) {
  if (inMovie == nullptr || inFile == nullptr || !UQuickTime::QuickTimeIsPresent() || !HasSoundTrack(inMovie)) {
    return -1;
  }
  // Declared outside the try block, so it lives until the function returns, after the conversion
  // has finished with the exporter and the description.
  ExportResources taken;
  try {
    ComponentDescription looking{MovieExportType, kQTFileTypeAIFF, SoundMediaType, 0, 0};
    Component exporter = FindNextComponent(nullptr, &looking);
    ThrowIfNil_(exporter);
    ThrowIfOSErr_(OpenAComponent(exporter, &taken.exporter));

    // The richest sound of all sound tracks: the largest channel count and the largest rate (saturated
    // rates of 65536 Hz and above compare as largest).
    SInt16 channels = 0;
    // A 16.16 fixed-point number, unsigned so that 44100 Hz (0xAC440000) does not compare as
    // negative.
    UnsignedFixed rate = 0;
    auto description = reinterpret_cast<SampleDescriptionHandle>(NewHandleClear(sizeof(SoundDescription)));
    ThrowIfNil_(description);
    // Both names refer to one handle; storing it here at once gives it an owner before anything
    // below can throw.
    taken.description = reinterpret_cast<SoundDescriptionHandle>(description);
    const SInt32 tracks = GetMovieTrackCount(inMovie);
    ThrowIfNot_(tracks > 0, -1);
    for (SInt32 i = 1; i <= tracks; ++i) {
      Media media = GetTrackMedia(GetMovieIndTrack(inMovie, i));
      OSType type = 0;
      GetMediaHandlerDescription(media, &type, nullptr, nullptr);
      if (type != SoundMediaType) continue;
      const SInt32 count = GetMediaSampleDescriptionCount(media);
      for (SInt32 d = 1; d <= count; ++d) {
        GetMediaSampleDescription(media, d, description);
        // GetMediaSampleDescription returns no error itself, so it is fetched here, before the
        // handle's contents are read.
        ThrowIfOSErr_(GetMoviesError());
        // Points straight into the handle's block, so it is taken afresh in each pass: the next
        // description may resize or move that block.
        const SoundDescription& sound = **taken.description;
        // Channels and rate are maximised separately: a mono track at 48000 Hz and a stereo one at
        // 22050 Hz give two channels at 48000 Hz.
        channels = std::max(channels, sound.numChannels);
        rate = std::max(rate, sound.sampleRate);
      }
    }

    // The survey leaves the handle at the size of the last description read, so it is brought back
    // to the plain record before being filled in.
    SetHandleSize(reinterpret_cast<Handle>(taken.description), sizeof(SoundDescription));
    ThrowIfOSErr_(MemError());
    SoundDescription& asked = **taken.description;
    // Clears what the last surveyed track left, so only the fields set below carry values.
    asked = SoundDescription{};
    asked.descSize = sizeof(SoundDescription);
    asked.dataFormat = kSoundNotCompressed;
    asked.dataRefIndex = 1;
    asked.numChannels = std::min(channels, kMostImportChannels);
    asked.sampleSize = 16;
    asked.sampleRate = rate;
    ThrowIfOSErr_(OSErr(MovieExportSetSampleDescription(
        taken.exporter, reinterpret_cast<SampleDescriptionHandle>(taken.description), SoundMediaType)));

    SetMovieProgressProc(inMovie, DefaultMovieProgressUPP(), 0);
    // The file and type are given and the flags are 0, so no dialog appears; the exporter passed
    // last carries the format set above.
    ThrowIfOSErr_(ConvertMovieToFile(inMovie, nullptr, inFile, kQTFileTypeAIFF, kCreator, smSystemScript, nullptr, 0,
                                     taken.exporter));
  } catch (const LException& e) {
    DoErrorDebug("CQTUtilities::SaveMovieToAIFF failed", e.GetErrorCode());
    return -1;
  }
  return 0;
}

SInt16 CQTUtilities::ExportMovie(Movie inMovie) {
  if (inMovie == nullptr) return -1;
  SetMovieProgressProc(inMovie, DefaultMovieProgressUPP(), 0);
  const SInt32 flags = SInt32(createMovieFileDeleteCurFile | showUserSettingsDialog | movieToFileOnlyExport);
  // Null file, type 0 and no exporter leave these choices to the settings dialog. A cancel returns
  // an error as well and so ends as -1.
  const OSErr err = ConvertMovieToFile(inMovie, nullptr, nullptr, 0, kCreator, smSystemScript, nullptr, flags, nullptr);
  if (err != noErr) {
    DoErrorDebug("CQTUtilities::ExportMovie failed", err);
    return -1;
  }
  return 0;
}
