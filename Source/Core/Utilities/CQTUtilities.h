// Movies opened for import and export: a file opened as a movie, whether it holds sound, its sound saved
// as a 16-bit AIFF, and its export into a file, format and settings the user picks. Failures give a
// null movie or -1 (reported to the debug trace); no alert is shown here. Main thread.
#pragma once

#include "Files/Files.h"
#include "Media/Movies.h"
#include "System/MacTypes.h"

class CQTUtilities {
public:
  CQTUtilities() = delete;

  // The movie of the file (read-only, from its first movie, active); null when a step fails. The caller
  // disposes it (DisposeMovie).
  static Movie OpenMovie(FSSpec* inSpec);
  // True when a track of the movie has sound media.
  static bool HasSoundTrack(Movie inMovie);
  // Converts the movie's sound into the file (which may exist; it keeps its contents on failure): a
  // 16-bit AIFF, type 'AIFF' and creator 'Tph+', with the largest channel count of its sound tracks but
  // at most two (the program's AIFF files hold no more) and the largest rate; the default progress.
  // 0, or -1 without sound or on any failure.
  static SInt16 SaveMovieToAIFF(Movie inMovie, FSSpec* inFile);
  // The movie converted into a file, format and settings the user chooses; the default progress. 0, or
  // -1 on failure or when the user cancels.
  static SInt16 ExportMovie(Movie inMovie);
};
