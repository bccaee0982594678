// What the fuzzer runs on one input, shared with the test that replays the kept inputs: the bytes as a
// file opened as a movie, its sound descriptions read, its sound imported into an AIFF by the exporter
// and exported into one of the layer's own AIFF and WAVE layouts. Nothing may crash, leave a temporary
// file, or write a file whose sizes differ from what its header says.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Files/Testing/FilesTesting.h"
#include "Media/Movies.h"
#include "Media/Testing/MediaTesting.h"
#include "Support/FuzzCheck.h"
#include "System/MacMemory.h"

namespace tph::fuzz {

inline UInt32 BigEndian32(const std::string& inBytes, size_t inAt) {
  return (UInt32(UInt8(inBytes[inAt])) << 24) | (UInt32(UInt8(inBytes[inAt + 1])) << 16) |
         (UInt32(UInt8(inBytes[inAt + 2])) << 8) | UInt32(UInt8(inBytes[inAt + 3]));
}
inline UInt32 LittleEndian32(const std::string& inBytes, size_t inAt) {
  return UInt32(UInt8(inBytes[inAt])) | (UInt32(UInt8(inBytes[inAt + 1])) << 8) |
         (UInt32(UInt8(inBytes[inAt + 2])) << 16) | (UInt32(UInt8(inBytes[inAt + 3])) << 24);
}

// A file the layer wrote: its outer chunk counts every byte after its first eight.
inline void CheckWritten(const std::string& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TPH_FUZZ_CHECK(bytes.size() >= 12);
  if (bytes.size() < 12) return;
  const bool aiff = bytes.compare(0, 4, "FORM") == 0;
  TPH_FUZZ_CHECK(aiff || bytes.compare(0, 4, "RIFF") == 0);
  const UInt32 size = aiff ? BigEndian32(bytes, 4) : LittleEndian32(bytes, 4);
  TPH_FUZZ_CHECK(UInt64(size) + 8 == bytes.size());
}

inline bool NoTemporaryFile(const std::string& inFolder) {
  for (const auto& entry : std::filesystem::directory_iterator(inFolder))
    if (entry.path().filename().string().rfind(".tph-", 0) == 0) return false;
  return true;
}

// The fuzzer's set-up: nothing of the run goes into the user's state folder, the Movie Toolbox is entered.
inline void SetUpMedia() {
  FilesTesting::UseMemoryIdRegistry(true);
  EnterMovies();
}

inline void ConvertInput(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  static const char* const kExtensions[] = {".mp3", ".flac", ".ogg", ".m4a", ".wav", ".aif"};
  static const OSType kLayouts[] = {'AI16', 'AI24', 'WV16', 'WV24', 'WVfl'};
  const std::string source = inFolder + "/input" + kExtensions[inSize % 6];
  const std::string imported = inFolder + "/imported.aif";
  const std::string exported = inFolder + "/exported";
  for (const std::string& path : {source, imported, exported}) std::remove(path.c_str());
  {
    std::ofstream out(source, std::ios::binary);
    out.write(reinterpret_cast<const char*>(inData), std::streamsize(inSize));
  }
  FSRef ref;
  FSSpec spec;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(source.c_str()), &ref, nullptr) != noErr ||
      FSRefMakeFSSpec(&ref, &spec) != noErr) {
    return;
  }
  SInt16 file = 0;
  if (OpenMovieFile(&spec, &file, fsRdPerm) != noErr) return;
  Movie movie = nullptr;
  const OSErr made = NewMovieFromFile(&movie, file, nullptr, nullptr, newMovieActive, nullptr);
  CloseMovieFile(file);
  if (made != noErr) return;
  SoundDescription largest{};
  for (SInt32 i = 1; i <= GetMovieTrackCount(movie); ++i) {
    Media media = GetTrackMedia(GetMovieIndTrack(movie, i));
    auto handle = reinterpret_cast<SampleDescriptionHandle>(NewHandleClear(0));
    for (SInt32 d = 1; d <= GetMediaSampleDescriptionCount(media); ++d) {
      GetMediaSampleDescription(media, d, handle);
      TPH_FUZZ_CHECK(GetMoviesError() == noErr);
      SoundDescription sound;
      std::memcpy(&sound, *handle, sizeof sound);
      largest.numChannels = std::max(largest.numChannels, sound.numChannels);
      largest.sampleRate = std::max(largest.sampleRate, sound.sampleRate);
    }
    DisposeHandle(reinterpret_cast<Handle>(handle));
  }
  ComponentInstance exporter = nullptr;
  if (largest.numChannels > 0 && OpenADefaultComponent(MovieExportType, kQTFileTypeAIFF, &exporter) == noErr) {
    auto handle = reinterpret_cast<SoundDescriptionHandle>(NewHandleClear(sizeof(SoundDescription)));
    (**handle).descSize = sizeof(SoundDescription);
    (**handle).numChannels = SInt16(std::min<SInt16>(largest.numChannels, SInt16(1 + inSize % 2)));
    (**handle).sampleSize = 16;
    (**handle).sampleRate = largest.sampleRate;
    MovieExportSetSampleDescription(exporter, reinterpret_cast<SampleDescriptionHandle>(handle), SoundMediaType);
    DisposeHandle(reinterpret_cast<Handle>(handle));
    std::ofstream(imported, std::ios::binary).close();
    FSRef out;
    FSSpec outSpec;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(imported.c_str()), &out, nullptr) == noErr &&
        FSRefMakeFSSpec(&out, &outSpec) == noErr &&
        ConvertMovieToFile(movie, nullptr, &outSpec, kQTFileTypeAIFF, 'Tph+', smSystemScript, nullptr, 0, exporter) ==
            noErr) {
      CheckWritten(imported);
    }
    CloseComponent(exporter);
  }
  MediaTesting::SetExportChoice(kLayouts[inSize % 5], {}, exported);
  if (ConvertMovieToFile(movie, nullptr, nullptr, 0, 'Tph+', smSystemScript, nullptr,
                         SInt32(createMovieFileDeleteCurFile | showUserSettingsDialog | movieToFileOnlyExport),
                         nullptr) == noErr) {
    CheckWritten(exported);
  }
  DisposeMovie(movie);
  TPH_FUZZ_CHECK(NoTemporaryFile(inFolder));
}

}  // namespace tph::fuzz
