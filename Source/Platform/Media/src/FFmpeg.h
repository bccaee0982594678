// FFmpeg's C interfaces, included in one place, with the owners of their objects and the mapping of their
// errors to the platform's codes.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <memory>

#include "System/MacErrors.h"
#include "System/MacTypes.h"

namespace platform::media {

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ResamplerFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFree>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFree>;

// An FFmpeg error as the platform's code: out of memory memFullErr, a full disk dskFulErr, an I/O failure
// ioErr, anything else (bad data, an unsupported stream, a refused format) the fallback.
OSErr FromAVError(int inError, OSErr inFallback);

// FFmpeg's log goes to the debug trace: errors only, to stderr in a debug build when TPH_DEBUG_TRACE is set.
void InstallLogOnce();

}  // namespace platform::media
