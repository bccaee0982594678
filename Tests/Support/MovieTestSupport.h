// Helpers of the tests of movie import and export: specs of files that may not exist yet, movies opened
// from paths, what FFmpeg's own tools read from a file, and levels of decoded samples.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Media/Movies.h"
#include "Media/Testing/MediaTesting.h"
#include "Support/FilesTestSupport.h"
#include "Support/ToolRunner.h"

namespace tph::test {

// The spec of the file at the path, which need not exist (its folder must).
inline FSSpec SpecAt(const std::string& inPath) {
  FSSpec spec{};
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) == noErr) {
    EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr) << inPath;
    return spec;
  }
  const size_t slash = inPath.rfind('/');
  const std::string folder = inPath.substr(0, slash);
  const std::string name = inPath.substr(slash + 1);
  FSRef folderRef{};
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &folderRef, nullptr), noErr) << folder;
  FSCatalogInfo info{};
  FSSpec folderSpec{};
  EXPECT_EQ(FSGetCatalogInfo(&folderRef, kFSCatInfoNodeID, &info, nullptr, &folderSpec, nullptr), noErr);
  Str255 pascal{};
  pascal[0] = static_cast<unsigned char>(name.size());
  std::memcpy(pascal + 1, name.data(), name.size());
  const OSErr err = FSMakeFSSpec(folderSpec.vRefNum, SInt32(info.nodeID), pascal, &spec);
  EXPECT_TRUE(err == noErr || err == fnfErr) << inPath << ": " << err;
  return spec;
}

// The movie of the file at the path (null with the failing call's code in outError).
inline Movie OpenMovieAt(const std::string& inPath, OSErr* outError = nullptr) {
  const FSSpec spec = SpecAt(inPath);
  SInt16 file = 0;
  OSErr err = OpenMovieFile(&spec, &file, fsRdPerm);
  Movie movie = nullptr;
  if (err == noErr) {
    err = NewMovieFromFile(&movie, file, nullptr, nullptr, newMovieActive, nullptr);
    CloseMovieFile(file);
  }
  if (outError != nullptr) *outError = err;
  return err == noErr ? movie : nullptr;
}

// What FFmpeg reads from a file: the first audio stream's codec, channels and rate, and the frames and
// RMS level of its samples decoded as ffmpeg does (float, every channel).
struct ProbedAudio {
  bool ok = false;
  std::string codec;
  int channels = 0;
  int rate = 0;
  SInt64 frames = 0;
  double rmsDB = -200;
};

inline ProbedAudio ProbeAudio(const std::string& inPath) {
  ProbedAudio probed;
  int status = 0;
  const std::string info = RunCommand("ffprobe -v error -select_streams a:0 -show_entries "
                                      "stream=codec_name,channels,sample_rate -of default=noprint_wrappers=1 '" +
                                          inPath + "' 2>/dev/null",
                                      &status);
  if (status != 0) return probed;
  probed.codec = ValueOf(info, "codec_name", '=');
  probed.channels = std::atoi(ValueOf(info, "channels", '=').c_str());
  probed.rate = std::atoi(ValueOf(info, "sample_rate", '=').c_str());
  const std::string raw =
      RunCommand("ffmpeg -v error -i '" + inPath + "' -map 0:a:0 -f f32le -acodec pcm_f32le - 2>/dev/null", &status);
  if (status != 0 || probed.channels <= 0) return probed;
  const size_t samples = raw.size() / 4;
  probed.frames = SInt64(samples / size_t(probed.channels));
  double sum = 0;
  for (size_t i = 0; i < samples; ++i) {
    float v;
    std::memcpy(&v, raw.data() + i * 4, 4);
    sum += double(v) * v;
  }
  if (samples > 0 && sum > 0) probed.rmsDB = 10 * std::log10(sum / double(samples));
  probed.ok = true;
  return probed;
}

// A file with one video stream and no sound, made by ffmpeg (false when ffmpeg failed).
inline bool MakeVideoOnlyFile(const std::string& inPath) {
  int status = 0;
  RunCommand("ffmpeg -v error -f lavfi -i testsrc=duration=0.3:size=32x32:rate=10 -c:v mpeg4 '" + inPath + "' 2>&1",
             &status);
  return status == 0;
}

// The RMS level of the tone the Media layer's test files hold (a sine at half of full scale).
inline double ToneRmsDB() { return 20 * std::log10(0.5 / std::sqrt(2.0)); }

// The Finder type and creator of a file.
inline FInfo FinderInfoAt(const std::string& inPath) {
  FInfo info{};
  const FSSpec spec = SpecAt(inPath);
  EXPECT_EQ(FSpGetFInfo(&spec, &info), noErr) << inPath;
  return info;
}

// The Files sandbox with the Media layer reset and entered, and tone files made in it.
class MediaSandbox : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    MediaTesting::Reset();
    EnterMovies();
  }
  void TearDown() override {
    MediaTesting::Reset();
    FilesSandbox::TearDown();
  }
  // A tone file of the sandbox (see MediaTesting::MakeToneFile).
  std::string Tone(const std::string& inName, const std::string& inCodec, UInt32 inChannels, UInt32 inRate,
                   double inSeconds = 1.0) {
    const std::string path = Path(inName);
    EXPECT_EQ(MediaTesting::MakeToneFile(path, inCodec, inChannels, inRate, inSeconds), noErr) << inName;
    return path;
  }
};

}  // namespace tph::test
