/*
 * Turns one audio stream of an open fork into samples of a sink's channels, rate and sample
 * format. Demuxer opens the container and notes whether a WAVE file is shorter than it declares;
 * DecodeStream then pulls packets from it, decodes them and passes the frames to a FrameConverter,
 * which resamples them and writes to the sink. Errors travel back as OSErr, and the fork's own
 * failure takes precedence over what FFmpeg reports. A Demuxer must be opened before it is
 * decoded, and decoding uses it up, since it moves the read position and discards the other
 * streams.
 */
#include "Media/src/Decoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "System/ByteOrder.h"

namespace platform::media {
using namespace platform::byteorder;

const char* const kMovieDemuxers = "aiff,wav,w64,mp3,flac,ogg,mov,mp4,m4a,matroska,webm,caf,au,aac,ac3,wv,ape,tta";

namespace {

// No demuxer of a movie file opens another file (playlists, references, concatenation).
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// The end of the data chunk a RIFF WAVE file declares, or -1 when it is no such file or leaves the size
// open (0 or all ones, as streaming writers do). Every step stays inside the file.
SInt64 DeclaredWaveDataEnd(FSIORefNum inFork, SInt64 inFileSize) {
  // Walks the RIFF chunks from byte 12 until the data chunk. With a data header at 36 declaring
  // 1000 bytes the answer is 36 + 8 + 1000 = 1044, even when the file has only 900.
  UInt8 head[12];
  ByteCount actual = 0;
  if (inFileSize < 12 || FSReadFork(inFork, fsFromStart, 0, sizeof head, head, &actual) != noErr || actual != 12 ||
      std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    return -1;
  }
  SInt64 position = 12;
  // The chunk limit bounds the walk over a file made of tiny or empty chunks. Positions are
  // 64-bit, so adding a 32-bit chunk size cannot wrap round.
  for (int chunk = 0; chunk < 4096 && position + 8 <= inFileSize; ++chunk) {
    UInt8 header[8];
    if (FSReadFork(inFork, fsFromStart, position, sizeof header, header, &actual) != noErr || actual != 8) return -1;
    const UInt32 size = LoadLE32(header + 4);
    if (std::memcmp(header, "data", 4) == 0) {
      return size == 0 || size == 0xFFFFFFFFu ? -1 : position + 8 + SInt64(size);
    }
    // Chunks are padded to an even length that their size leaves out: a size of 17 advances by 8 +
    // 17 + 1 = 26.
    position += 8 + SInt64(size) + (size & 1);
  }
  return -1;
}

}  // namespace

// Holds the sink by reference, so the sink must outlive the converter. Its format is read once,
// here.
FrameConverter::FrameConverter(SampleSink& ioSink) : mSink(ioSink), mFormat(ioSink.Format()) {}

FrameConverter::~FrameConverter() { AV().av_channel_layout_uninit(&mInLayout); }

OSErr FrameConverter::Convert(const AVFrame* inFrame) {
  // A change of sample format, rate or layout needs a new resampler. The old one is flushed first,
  // so its tail reaches the sink ahead of the new frames.
  if (mResampler == nullptr || inFrame->format != mInFormat || inFrame->sample_rate != mInRate ||
      AV().av_channel_layout_compare(&inFrame->ch_layout, &mInLayout) != 0) {
    if (const OSErr err = Flush(); err != noErr) return err;
    if (const OSErr err = Start(inFrame); err != noErr) return err;
  }
  return Push(const_cast<const uint8_t**>(inFrame->extended_data), inFrame->nb_samples);
}

OSErr FrameConverter::Flush() {
  if (mResampler == nullptr) return noErr;
  const OSErr err = Push(nullptr, 0);
  // Dropped even when the push failed; the next Convert then starts a new resampler.
  mResampler.reset();
  return err;
}

OSErr FrameConverter::Start(const AVFrame* inFrame) {
  AV().av_channel_layout_uninit(&mInLayout);
  // Keeps the layout as the frame gives it, even an unspecified one. Storing the default that
  // replaces it below would make the comparison in Convert differ on every frame and restart the
  // resampler each time.
  if (AV().av_channel_layout_copy(&mInLayout, &inFrame->ch_layout) < 0) return memFullErr;
  mInFormat = inFrame->format;
  mInRate = inFrame->sample_rate;
  if (mInRate <= 0 || mInLayout.nb_channels <= 0) return noMovieFound;
  AVChannelLayout in{};
  if (mInLayout.order == AV_CHANNEL_ORDER_UNSPEC) {
    AV().av_channel_layout_default(&in, mInLayout.nb_channels);
  } else if (AV().av_channel_layout_copy(&in, &mInLayout) < 0) {
    return memFullErr;
  }
  AVChannelLayout out{};
  // A mask that does not describe exactly the sink's number of channels gives way to the default
  // layout of that number.
  if (mFormat.channelMask == 0 || AV().av_channel_layout_from_mask(&out, mFormat.channelMask) < 0 ||
      out.nb_channels != mFormat.channels) {
    AV().av_channel_layout_default(&out, mFormat.channels);
  }
  SwrContext* resampler = nullptr;
  int ret = AV().swr_alloc_set_opts2(&resampler, &out, mFormat.format, mFormat.rate, &in,
                                static_cast<AVSampleFormat>(mInFormat), mInRate, 0, nullptr);
  // Taken before the uninit, which clears the layout's count.
  const int inChannels = in.nb_channels;
  AV().av_channel_layout_uninit(&in);
  AV().av_channel_layout_uninit(&out);
  // Mixing down never goes past full scale, whatever the sample format.
  if (ret >= 0) ret = AV().av_opt_set_double(resampler, "rematrix_maxval", 1.0, 0);
  // One channel goes to every channel at its own level, as a mono file played in stereo sounds.
  if (ret >= 0 && inChannels == 1 && mFormat.channels > 1) {
    // One row per output channel and one column for the single input, hence the stride of 1. The
    // matrix has to be set before swr_init, which would otherwise build its own.
    const std::vector<double> everywhere(size_t(mFormat.channels), 1.0);
    ret = AV().swr_set_matrix(resampler, everywhere.data(), 1);
  }
  if (ret >= 0) ret = AV().swr_init(resampler);
  if (ret < 0) {
    AV().swr_free(&resampler);
    // Channels that FFmpeg cannot place (no layout of their count) cannot be mixed down.
    return FromAVError(ret, noMovieFound);
  }
  mResampler.reset(resampler);
  return noErr;
}

OSErr FrameConverter::Push(const uint8_t** inData, int inFrames) {
  for (;;) {
    // An upper bound of the frames this call can yield, including those the resampler holds back
    // from earlier input; with no input it covers the held frames alone.
    const int room = AV().swr_get_out_samples(mResampler.get(), inFrames);
    if (room < 0) return FromAVError(room, noMovieFound);
    if (room == 0) return noErr;
    if (const OSErr err = Reserve(room); err != noErr) return err;
    const int made = AV().swr_convert(mResampler.get(), mPlanes.data(), room, inData, inFrames);
    if (made < 0) return FromAVError(made, noMovieFound);
    if (made > 0) {
      if (const OSErr err = mSink.Write(mPlanes.data(), made); err != noErr) return err;
    }
    // Input goes in once; a flush repeats until the resampler is empty.
    if (inData != nullptr || made == 0) return noErr;
  }
}

OSErr FrameConverter::Reserve(int inFrames) {
  // Buffers only grow. Their old contents may be lost, because Push hands each block to the sink
  // before it reserves again.
  if (inFrames <= mCapacity) return noErr;
  const bool planar = AV().av_sample_fmt_is_planar(mFormat.format) != 0;
  const int planes = planar ? mFormat.channels : 1;
  // For 1024 frames of 16-bit stereo: one interleaved plane of 4096 bytes, or two planar ones of
  // 2048.
  const size_t bytes =
      size_t(inFrames) * size_t(AV().av_get_bytes_per_sample(mFormat.format)) * size_t(planar ? 1 : mFormat.channels);
  try {
    mStorage.assign(size_t(planes), std::vector<uint8_t>(bytes));
    mPlanes.assign(size_t(planes), nullptr);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  for (int i = 0; i < planes; ++i) mPlanes[size_t(i)] = mStorage[size_t(i)].data();
  mCapacity = inFrames;
  return noErr;
}

Demuxer::~Demuxer() {
  // The context goes first, as it reads through mIO; with custom I/O, FFmpeg leaves closing that
  // to its owner.
  if (mContext != nullptr) AV().avformat_close_input(&mContext);
  mIO.Close();
}

OSErr Demuxer::Failure(int inError) const {
  // FFmpeg's demuxers say EIO for a file that ends too soon too: only the fork knows a real failure.
  if (mIO.Error() != noErr) return mIO.Error();
  return inError == AVERROR(ENOMEM) ? OSErr{memFullErr} : OSErr{noMovieFound};
}

OSErr Demuxer::Open(FSIORefNum inFork, const std::string& inPath) {
  // Without FFmpeg no file is a movie.
  if (LoadedFFmpeg() == nullptr) return noMovieFound;
  mFork = inFork;
  if (const OSErr err = FSGetForkSize(inFork, &mFileSize); err != noErr) return err;
  const SInt64 dataEnd = DeclaredWaveDataEnd(inFork, mFileSize);
  // An undeclared end is -1 and so never counts as cut short.
  mCutShort = dataEnd > mFileSize;
  if (const OSErr err = FSSetForkPosition(inFork, fsFromStart, 0); err != noErr) return err;
  AVIOContext* io = mIO.OpenReader(inFork);
  if (io == nullptr) return memFullErr;
  mContext = AV().avformat_alloc_context();
  if (mContext == nullptr) return memFullErr;
  mContext->pb = io;
  mContext->flags |= AVFMT_FLAG_CUSTOM_IO;
  mContext->io_open = &RefuseNestedOpen;
  // The context frees both lists itself, so they must be copies from FFmpeg's allocator, not the
  // constant.
  mContext->format_whitelist = AV().av_strdup(kMovieDemuxers);
  mContext->protocol_whitelist = AV().av_strdup("file");
  if (mContext->format_whitelist == nullptr || mContext->protocol_whitelist == nullptr) return memFullErr;
  int ret = AV().avformat_open_input(&mContext, inPath.c_str(), nullptr, nullptr);
  if (ret < 0) {
    mContext = nullptr;  // freed by the failed open
    return Failure(ret);
  }
  ret = AV().avformat_find_stream_info(mContext, nullptr);
  if (ret < 0) return Failure(ret);
  bool decodable = false;
  for (unsigned i = 0; i < mContext->nb_streams; ++i) {
    const AVCodecParameters* codec = mContext->streams[i]->codecpar;
    if (AV().avcodec_find_decoder(codec->codec_id) == nullptr) continue;
    // An audio stream without a rate or channels cannot be converted, so it does not count. A
    // decodable stream of another type is enough to open the file, though DecodeStream refuses it.
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO && (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)) {
      continue;
    }
    decodable = true;
  }
  if (!decodable) return noMovieFound;
  mFresh = true;
  return noErr;
}

OSErr DecodeStream(Demuxer& ioDemuxer, int inStream, SampleSink& ioSink, const ProgressReport& inReport) {
  AVFormatContext* context = ioDemuxer.Context();
  if (context == nullptr || inStream < 0 || unsigned(inStream) >= context->nb_streams) return noMovieFound;
  // Marked before the checks that follow, so the demuxer counts as used even when the decode fails
  // early.
  ioDemuxer.MarkUsed();
  if (ioDemuxer.CutShort()) return noMovieFound;
  AVStream* stream = context->streams[inStream];
  const AVCodec* codec = AV().avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr || stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) return noMovieFound;
  CodecContextPtr decoder(AV().avcodec_alloc_context3(codec));
  if (decoder == nullptr) return memFullErr;
  int ret = AV().avcodec_parameters_to_context(decoder.get(), stream->codecpar);
  if (ret < 0) return FromAVError(ret, noMovieFound);
  decoder->pkt_timebase = stream->time_base;
  decoder->thread_count = 1;
  ret = AV().avcodec_open2(decoder.get(), codec, nullptr);
  if (ret < 0) return FromAVError(ret, noMovieFound);
  if (decoder->sample_rate <= 0 || decoder->ch_layout.nb_channels <= 0) return noMovieFound;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    // The demuxer may skip these packets altogether. The setting stays on the context, so another
    // stream needs a fresh demuxer.
    if (int(i) != inStream) context->streams[i]->discard = AVDISCARD_ALL;
  }

  // The length the header gives, when it gives one: decoding less than that is a stream cut short.
  SInt64 declared = -1;
  // Only a duration taken from the streams themselves counts; one estimated from the bit rate
  // could refuse a whole file. It becomes samples at the decoder's rate: 10000 ticks of 1/1000 s
  // at 48000 Hz are 480000.
  if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE &&
      context->duration_estimation_method == AVFMT_DURATION_FROM_STREAM) {
    declared = AV().av_rescale_q(stream->duration, stream->time_base, AVRational{1, decoder->sample_rate});
  }
  const SInt64 fileSize = ioDemuxer.FileSize();

  PacketPtr packet(AV().av_packet_alloc());
  FramePtr frame(AV().av_frame_alloc());
  if (packet == nullptr || frame == nullptr) return memFullErr;
  FrameConverter converter(ioSink);
  SInt64 decoded = 0;
  int reported = -1;
  auto report = [&]() -> OSErr {
    float fraction = 0;
    if (declared > 0) {
      fraction = float(double(decoded) / double(declared));
    } else if (fileSize > 0) {
      // Without a declared length, the position in the file stands in for the work done.
      fraction = float(double(AV().avio_seek(context->pb, 0, SEEK_CUR)) / double(fileSize));
    }
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const int hundredth = int(fraction * 100);
    // Reports once per new hundredth: 0.257 gives 25, and 0.259 after it is silent. 100 is never
    // reported from here, nor is a step backwards.
    if (hundredth <= reported || hundredth >= 100) return noErr;
    reported = hundredth;
    return inReport(fraction);
  };
  auto drain = [&]() -> OSErr {
    for (;;) {
      const int got = AV().avcodec_receive_frame(decoder.get(), frame.get());
      // Either the decoder wants another packet or it has been emptied; both end this round.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return noErr;
      if (got < 0) {
        // A damaged frame: left out, as players do.
        if (got == AVERROR_INVALIDDATA) continue;
        return FromAVError(got, noMovieFound);
      }
      // Counted before resampling, at the decoder's rate, to compare with the declared length.
      decoded += frame->nb_samples;
      const OSErr err = converter.Convert(frame.get());
      AV().av_frame_unref(frame.get());
      if (err != noErr) return err;
    }
  };

  OSErr result = noErr;
  for (;;) {
    ret = AV().av_read_frame(context, packet.get());
    if (ret < 0) {
      // The end, or a demuxer that cannot go on: what was read stands, unless the header says more.
      if (ioDemuxer.ReadError() != noErr) return ioDemuxer.ReadError();
      if (ret == AVERROR(ENOMEM)) result = memFullErr;
      break;
    }
    if (packet->stream_index == inStream) {
      ret = AV().avcodec_send_packet(decoder.get(), packet.get());
      AV().av_packet_unref(packet.get());
      if (ret < 0 && ret != AVERROR_INVALIDDATA) return FromAVError(ret, noMovieFound);
      // Taking out every frame after each packet leaves the decoder ready to accept the next one.
      if (const OSErr err = drain(); err != noErr) return err;
      if (const OSErr err = report(); err != noErr) return err;
    } else {
      AV().av_packet_unref(packet.get());
    }
  }
  if (result != noErr) return result;
  // A null packet makes the decoder give up the frames it still holds. Only after those are
  // converted can the resampler be flushed.
  AV().avcodec_send_packet(decoder.get(), nullptr);
  if (const OSErr err = drain(); err != noErr) return err;
  if (const OSErr err = converter.Flush(); err != noErr) return err;
  if (decoded == 0) return noMovieFound;
  // Codecs that code each sample on its own (PCM, FLAC) decode what the header says, exactly; the others
  // may drop their encoder's delay and padding.
  const AVCodecDescriptor* descriptor = AV().avcodec_descriptor_get(codec->id);
  const bool exact = descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0 &&
                     (descriptor->props & AV_CODEC_PROP_LOSSLESS) != 0;
  // A frame size of 1152 allows max(2048, 2304) = 2304 missing samples, so a declared 441000
  // passes from 438696 on; an exact codec may miss none.
  const SInt64 slack = exact ? 0 : std::max<SInt64>(2048, 2 * SInt64(decoder->frame_size));
  if (declared > 0 && decoded + slack < declared) return noMovieFound;
  return noErr;
}

}  // namespace platform::media
