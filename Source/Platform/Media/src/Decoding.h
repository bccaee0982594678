// Reading a movie file: the demuxer over a fork, limited to the audio containers of the list, and the
// decoding of one audio stream into a sink, resampled and mixed to the sink's channels and rate.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Media/src/FFmpeg.h"
#include "Media/src/ForkIO.h"

namespace platform::media {

// The demuxers a movie file may be read by (FFmpeg's names).
extern const char* const kMovieDemuxers;

class Demuxer {
public:
  Demuxer() = default;
  ~Demuxer();
  Demuxer(const Demuxer&) = delete;
  Demuxer& operator=(const Demuxer&) = delete;

  // Reads the file through the open fork from its start; the path names it for the probe (its
  // extension). noMovieFound when no demuxer of the list takes the file or none of its streams decodes.
  OSErr Open(FSIORefNum inFork, const std::string& inPath);
  AVFormatContext* Context() const { return mContext; }
  // The fork's failure that stopped a read (noErr at the end of the file).
  OSErr ReadError() const { return mIO.Error(); }
  // The number of bytes of the file.
  SInt64 FileSize() const { return mFileSize; }
  // A WAVE file whose data chunk says it runs past the end of the file (the demuxer itself reads what is
  // there as the whole stream).
  bool CutShort() const { return mCutShort; }
  // Whether only the stream information was read so far (a decode needs a fresh demuxer).
  bool Fresh() const { return mFresh; }
  void MarkUsed() { mFresh = false; }

private:
  OSErr Failure(int inError) const;

  ForkIO mIO;
  FSIORefNum mFork = 0;
  AVFormatContext* mContext = nullptr;
  SInt64 mFileSize = 0;
  bool mCutShort = false;
  bool mFresh = false;
};

// What a decoded stream is converted to.
struct SinkFormat {
  int channels = 0;
  UInt64 channelMask = 0;  // the layout's channels; 0: FFmpeg's default layout of the count
  int rate = 0;
  AVSampleFormat format = AV_SAMPLE_FMT_S16;
};

class SampleSink {
public:
  virtual ~SampleSink() = default;
  virtual SinkFormat Format() const = 0;
  // Frames in the sink's format: one plane for interleaved formats, one per channel for planar ones.
  virtual OSErr Write(const uint8_t* const* inData, int inFrames) = 0;
};

// Converts decoded frames into a sink's format (rate, channels mixed down or up, sample format), following
// the frames when their format changes on the way.
class FrameConverter {
public:
  explicit FrameConverter(SampleSink& ioSink);
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  OSErr Convert(const AVFrame* inFrame);
  // Writes what the resampler still holds.
  OSErr Flush();

private:
  OSErr Start(const AVFrame* inFrame);
  OSErr Push(const uint8_t** inData, int inFrames);
  OSErr Reserve(int inFrames);

  SampleSink& mSink;
  const SinkFormat mFormat;
  ResamplerPtr mResampler;
  AVChannelLayout mInLayout{};
  int mInFormat = -1;
  int mInRate = 0;
  std::vector<std::vector<uint8_t>> mStorage;
  std::vector<uint8_t*> mPlanes;
  int mCapacity = 0;
};

// Answers noErr to go on, or the code that stops the decoding.
using ProgressReport = std::function<OSErr(float inFraction)>;

// Decodes the stream of the demuxer to its end into the sink. noMovieFound for a stream that cannot be
// decoded or mixed to the sink's channels, or that ends before its header says (cut short); the fork's
// error when reading fails; the sink's or the report's error as they come.
OSErr DecodeStream(Demuxer& ioDemuxer, int inStream, SampleSink& ioSink, const ProgressReport& inReport);

}  // namespace platform::media
