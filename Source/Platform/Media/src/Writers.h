// The sinks a conversion writes into an open fork: the layer's own AIFF and WAVE files, and the files of
// FFmpeg's encoders and muxers (FLAC, Ogg Vorbis, Opus, MP3, AAC in MPEG-4, and any pair a test names).
#pragma once

#include <string>
#include <vector>

#include "Files/Files.h"
#include "Media/src/Decoding.h"
#include "Media/src/FFmpeg.h"
#include "Media/src/ForkIO.h"
#include "Media/src/PcmHeader.h"

namespace platform::media {

class SampleWriter : public SampleSink {
public:
  // Everything written so far is in the fork (headers completed): noErr or the first failure.
  virtual OSErr Finish() = 0;
};

class PcmWriter : public SampleWriter {
public:
  // Writes the header of an empty file; the samples follow. paramErr for a format the layout cannot hold.
  OSErr Begin(FSIORefNum inFork, const PcmFormat& inFormat);
  SinkFormat Format() const override;
  // fsDataTooBigErr once the samples would pass the format's 32-bit sizes.
  OSErr Write(const uint8_t* const* inData, int inFrames) override;
  OSErr Finish() override;

private:
  OSErr Drain();

  FSIORefNum mFork = 0;
  PcmFormat mFormat;
  UInt64 mFrames = 0;
  UInt64 mMaxFrames = 0;
  std::vector<UInt8> mBuffer;
  size_t mFill = 0;
  SInt64 mPosition = 0;
};

struct EncoderSpec {
  const AVCodec* encoder = nullptr;
  const AVOutputFormat* muxer = nullptr;
  int channels = 0;
  int rate = 0;
  SInt64 bitRate = 0;  // 0: the encoder's default
  int sourceBits = 16; // a lossless encoder keeps more than 16 bits when the source has them
  std::string fileName;
};

class EncoderWriter : public SampleWriter {
public:
  EncoderWriter() = default;
  ~EncoderWriter() override;
  // paramErr when the encoder refuses the channels, rate or bit rate, or the muxer the stream.
  OSErr Begin(FSIORefNum inFork, const EncoderSpec& inSpec);
  SinkFormat Format() const override;
  OSErr Write(const uint8_t* const* inData, int inFrames) override;
  OSErr Finish() override;

private:
  OSErr EncodeFrames(int inFrames);
  OSErr SendToMuxer(const AVFrame* inFrame);
  OSErr Failure(int inError, OSErr inFallback) const;

  ForkIO mIO;
  AVFormatContext* mMuxer = nullptr;
  AVStream* mStream = nullptr;
  CodecContextPtr mEncoder;
  FifoPtr mFifo;
  FramePtr mFrame;
  PacketPtr mPacket;
  int mFrameSize = 0;
  SInt64 mNextPts = 0;
  bool mHeaderWritten = false;
};

}  // namespace platform::media
