/*
 * Test support for the media layer: presets and reads the shared TestState(), makes tone files
 * with the layer's own writer, and swaps the FFmpeg libraries in use. Reset puts the state, the
 * hooks and the libraries back between tests. FFmpeg objects have to be gone before a swap,
 * because their deleters call whichever libraries are current.
 */
#include "Media/Testing/MediaTesting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Media/src/FFmpeg.h"
#include "Media/src/MovieRecords.h"
#include "Media/src/TargetFile.h"
#include "Media/src/Writers.h"

namespace {

using namespace platform::media;

// The tone as float frames, through the same conversion a decoded stream takes into an encoder.
OSErr WriteTone(FSIORefNum inFork, const EncoderSpec& inSpec, double inSeconds) {
  EncoderWriter writer;
  OSErr err = writer.Begin(inFork, inSpec);
  if (err != noErr) return err;
  constexpr int kBlock = 4096;
  const SInt64 total = std::llround(inSeconds * inSpec.rate);
  FramePtr frame(AV().av_frame_alloc());
  if (frame == nullptr) return memFullErr;
  FrameConverter converter(writer);
  // Half a second at 44100 is 22050 frames: five blocks of 4096 and a last one of 1570. A length
  // of 0 skips the loop and gives a file without samples.
  for (SInt64 done = 0; done < total && err == noErr; done += kBlock) {
    const int count = int(std::min<SInt64>(kBlock, total - done));
    AV().av_frame_unref(frame.get());
    frame->nb_samples = count;
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = inSpec.rate;
    AV().av_channel_layout_default(&frame->ch_layout, inSpec.channels);
    if (AV().av_frame_get_buffer(frame.get(), 0) < 0) return memFullErr;
    auto* samples = reinterpret_cast<float*>(frame->data[0]);
    for (int i = 0; i < count; ++i) {
      // The phase comes from the position in the whole tone, not in the block, so the 440 Hz sine
      // at half scale runs on smoothly across blocks.
      const float value = float(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * double(done + i) / double(inSpec.rate)));
      // Samples are interleaved and equal in all channels: in stereo, frame 3 fills indexes 6 and
      // 7.
      std::fill_n(samples + size_t(i) * size_t(inSpec.channels), inSpec.channels, value);
    }
    err = converter.Convert(frame.get());
  }
  // The converter is flushed before Finish, which empties the writer's FIFO and closes the file
  // with the trailer.
  if (err == noErr) err = converter.Flush();
  if (err == noErr) err = writer.Finish();
  return err;
}

}  // namespace

namespace MediaTesting {

using namespace platform::media;

void SetExportChoice(OSType inFormat, const MovieExportSettings& inSettings, const std::string& inPath) {
  MediaTestState& test = TestState();
  test.hasChoice = true;
  test.choice.format = inFormat;
  test.choice.settings = inSettings;
  test.choice.path = inPath;
}

void SetCancelAtFraction(float inFraction) { TestState().cancelAt = inFraction; }

std::vector<float> ProgressCalls() { return TestState().progress; }

MovieExportOffer LastExportOffer() { return TestState().lastOffer; }

OSErr MakeToneFile(const std::string& inPath, const std::string& inCodec, UInt32 inChannels, UInt32 inRate,
                   double inSeconds) {
  // Has to come before the first AV(), which dereferences the loaded table.
  if (LoadedFFmpeg() == nullptr) return paramErr;
  EncoderSpec spec;
  spec.encoder = AV().avcodec_find_encoder_by_name(inCodec.c_str());
  // The container follows from the path's extension, independently of the codec asked for.
  spec.muxer = AV().av_guess_format(nullptr, inPath.c_str(), nullptr);
  spec.channels = int(inChannels);
  spec.rate = int(inRate);
  // The limits are tested on the unsigned arguments, not the converted ints. The negated
  // comparison rejects NaN as well as negative lengths.
  if (spec.encoder == nullptr || spec.muxer == nullptr || inChannels == 0 || inChannels > 64 || inRate == 0 ||
      inRate > 768000 || !(inSeconds >= 0)) {
    return paramErr;
  }
  FSRef folder{};
  OSErr err = TargetOfPath(inPath, &folder, &spec.fileName);
  TargetFile target;
  if (err == noErr) err = target.Create(folder, spec.fileName);
  if (err == noErr) err = WriteTone(target.Fork(), spec, inSeconds);
  // Commit is reached only when the complete tone, trailer included, was written.
  if (err != noErr) return err;
  return target.Commit(0, 0);
}

std::vector<std::string> FFmpegLibraryNames() {
  const platform::media::FFmpegLibraryNames names = CompiledFFmpegLibraryNames();
  return {names.begin(), names.end()};
}

// The names must be in the order avutil, swresample, avcodec, avformat. A wrong count brings the
// process's own libraries back, whereas four names that fail to load leave the layer without
// FFmpeg.
bool LoadFFmpegFrom(const std::vector<std::string>& inNames, std::string* outReason) {
  platform::media::FFmpegLibraryNames names;
  if (inNames.size() != names.size()) {
    if (outReason != nullptr) *outReason = "four library names are needed";
    UseFFmpegLibrariesForTesting(nullptr, nullptr);
    return false;
  }
  std::copy(inNames.begin(), inNames.end(), names.begin());
  return UseFFmpegLibrariesForTesting(&names, outReason);
}

void Reset() {
  UseFFmpegLibrariesForTesting(nullptr, nullptr);
  TestState() = MediaTestState{};
  SetMovieUIHooks(nullptr);
}

}  // namespace MediaTesting
