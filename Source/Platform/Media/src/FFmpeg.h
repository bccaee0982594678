// FFmpeg's C interfaces, included in one place: the table of the functions the layer calls, loaded from
// the shared libraries on first use, the owners of FFmpeg's objects, and the mapping of its errors to the
// platform's codes.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version.h>
#include <libavformat/avformat.h>
#include <libavformat/version.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libavutil/version.h>
#include <libswresample/swresample.h>
#include <libswresample/version.h>
}

#include <array>
#include <memory>
#include <string>

#include "System/MacErrors.h"
#include "System/MacTypes.h"

namespace platform::media {

// The libraries, in the order they are loaded (each after those it needs).
enum FFmpegLibrary { kAVUtil, kSwResample, kAVCodec, kAVFormat, kFFmpegLibraryCount };
using FFmpegLibraryNames = std::array<std::string, kFFmpegLibraryCount>;

// Every FFmpeg function the layer calls, with the library that exports it. The program is not linked to
// FFmpeg: its libraries (and the many they need) are loaded only when a movie or an encoder is first used.
#define TPH_FFMPEG_FUNCTIONS(X)                  \
  X(kAVUtil, av_audio_fifo_alloc)                \
  X(kAVUtil, av_audio_fifo_free)                 \
  X(kAVUtil, av_audio_fifo_read)                 \
  X(kAVUtil, av_audio_fifo_size)                 \
  X(kAVUtil, av_audio_fifo_write)                \
  X(kAVUtil, av_channel_layout_compare)          \
  X(kAVUtil, av_channel_layout_copy)             \
  X(kAVUtil, av_channel_layout_default)          \
  X(kAVUtil, av_channel_layout_from_mask)        \
  X(kAVUtil, av_channel_layout_uninit)           \
  X(kAVUtil, av_frame_alloc)                     \
  X(kAVUtil, av_frame_free)                      \
  X(kAVUtil, av_frame_get_buffer)                \
  X(kAVUtil, av_frame_unref)                     \
  X(kAVUtil, av_free)                            \
  X(kAVUtil, av_freep)                           \
  X(kAVUtil, av_get_bytes_per_sample)            \
  X(kAVUtil, av_log_format_line2)                \
  X(kAVUtil, av_log_set_callback)                \
  X(kAVUtil, av_log_set_level)                   \
  X(kAVUtil, av_malloc)                          \
  X(kAVUtil, av_opt_set_double)                  \
  X(kAVUtil, av_rescale_q)                       \
  X(kAVUtil, av_sample_fmt_is_planar)            \
  X(kAVUtil, av_strdup)                          \
  X(kSwResample, swr_alloc_set_opts2)            \
  X(kSwResample, swr_convert)                    \
  X(kSwResample, swr_free)                       \
  X(kSwResample, swr_get_out_samples)            \
  X(kSwResample, swr_init)                       \
  X(kSwResample, swr_set_matrix)                 \
  X(kAVCodec, av_get_bits_per_sample)            \
  X(kAVCodec, av_packet_alloc)                   \
  X(kAVCodec, av_packet_free)                    \
  X(kAVCodec, av_packet_rescale_ts)              \
  X(kAVCodec, av_packet_unref)                   \
  X(kAVCodec, avcodec_alloc_context3)            \
  X(kAVCodec, avcodec_descriptor_get)            \
  X(kAVCodec, avcodec_find_decoder)              \
  X(kAVCodec, avcodec_find_encoder_by_name)      \
  X(kAVCodec, avcodec_free_context)              \
  X(kAVCodec, avcodec_open2)                     \
  X(kAVCodec, avcodec_parameters_from_context)   \
  X(kAVCodec, avcodec_parameters_to_context)     \
  X(kAVCodec, avcodec_receive_frame)             \
  X(kAVCodec, avcodec_receive_packet)            \
  X(kAVCodec, avcodec_send_frame)                \
  X(kAVCodec, avcodec_send_packet)               \
  X(kAVFormat, av_find_best_stream)              \
  X(kAVFormat, av_guess_format)                  \
  X(kAVFormat, av_interleaved_write_frame)       \
  X(kAVFormat, av_read_frame)                    \
  X(kAVFormat, av_write_trailer)                 \
  X(kAVFormat, avformat_alloc_context)           \
  X(kAVFormat, avformat_alloc_output_context2)   \
  X(kAVFormat, avformat_close_input)             \
  X(kAVFormat, avformat_find_stream_info)        \
  X(kAVFormat, avformat_free_context)            \
  X(kAVFormat, avformat_new_stream)              \
  X(kAVFormat, avformat_open_input)              \
  X(kAVFormat, avformat_write_header)            \
  X(kAVFormat, avio_alloc_context)               \
  X(kAVFormat, avio_context_free)                \
  X(kAVFormat, avio_flush)                       \
  X(kAVFormat, avio_seek)

// The functions as typed pointers, each of the type of its own prototype in the headers.
struct FFmpegFunctions {
#define TPH_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  TPH_FFMPEG_FUNCTIONS(TPH_FFMPEG_POINTER)
#undef TPH_FFMPEG_POINTER
};

// The libraries of one load (dlopen, local scope, every symbol bound at once, never unloaded), closed with the
// object.
class FFmpegLibraries {
public:
  // Null when a library cannot be loaded or lacks one of the functions; the reason in outReason.
  static std::unique_ptr<FFmpegLibraries> Load(const FFmpegLibraryNames& inNames, std::string* outReason);
  ~FFmpegLibraries();
  FFmpegLibraries(const FFmpegLibraries&) = delete;
  FFmpegLibraries& operator=(const FFmpegLibraries&) = delete;

  const FFmpegFunctions& Functions() const { return mFunctions; }

private:
  FFmpegLibraries() = default;

  std::array<void*, kFFmpegLibraryCount> mHandles{};
  FFmpegFunctions mFunctions;
};

// The sonames of the libraries the layer is compiled against ("libavformat.so.59" ...).
FFmpegLibraryNames CompiledFFmpegLibraryNames();

// The process's FFmpeg, loaded on the first call (once, on any thread, its log then installed); null when
// it cannot be loaded (said once on stderr): then no movie opens (noMovieFound) and only the layer's own
// formats are offered for export.
const FFmpegFunctions* LoadedFFmpeg();
// The loaded functions: only after LoadedFFmpeg() answered non-null (every object of FFmpeg the layer holds
// was made after that).
const FFmpegFunctions& AV();

// Tests: the layer uses the libraries of these names, loaded now, in place of the process's (null: the
// process's again). False, and the layer without FFmpeg, when they do not load.
bool UseFFmpegLibrariesForTesting(const FFmpegLibraryNames* inNames, std::string* outReason);

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { AV().avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { AV().av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { AV().av_packet_free(&p); }
};
struct ResamplerFree {
  void operator()(SwrContext* s) const { AV().swr_free(&s); }
};
struct FifoFree {
  void operator()(AVAudioFifo* f) const { AV().av_audio_fifo_free(f); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFree>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFree>;

// An FFmpeg error as the platform's code: out of memory memFullErr, a full disk dskFulErr, an I/O failure
// ioErr, anything else (bad data, an unsupported stream, a refused format) the fallback.
OSErr FromAVError(int inError, OSErr inFallback);

}  // namespace platform::media
