/*
 * Encodes audio that is already in the encoder's sample format and muxes it into an open fork.
 * Begin has to succeed first: it builds the muxer, encoder and FIFO and writes the header. Write
 * then queues samples in the FIFO and cuts them into frames of mFrameSize, which pass through
 * EncodeFrames and SendToMuxer to the muxer and on to the fork by way of mIO. Finish encodes the
 * remainder, drains the encoder and writes the trailer.
 */
#include <algorithm>

#include "Media/src/Writers.h"

namespace platform::media {

namespace {

constexpr int kVariableFrameSize = 4096;

bool Supports(const AVCodec* inCodec, AVSampleFormat inFormat) {
  if (inCodec->sample_fmts == nullptr) return false;
  for (const AVSampleFormat* f = inCodec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
    if (*f == inFormat) return true;
  }
  return false;
}

// Float for the lossy encoders, the integer width of the source for the lossless ones.
AVSampleFormat PickSampleFormat(const AVCodec* inCodec, int inSourceBits) {
  if (inCodec->sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
  // A 24-bit source gets S32 from an encoder that lists S16 and S32, but FLTP from one that lists
  // FLTP alone.
  if (inSourceBits > 16) {
    for (AVSampleFormat f : {AV_SAMPLE_FMT_S32, AV_SAMPLE_FMT_S32P, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT}) {
      if (Supports(inCodec, f)) return f;
    }
  }
  for (AVSampleFormat f : {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P}) {
    if (Supports(inCodec, f)) return f;
  }
  // None of the wanted formats is listed, as with an encoder that takes doubles alone, so its
  // first one is used.
  return inCodec->sample_fmts[0];
}

}  // namespace

EncoderWriter::~EncoderWriter() {
  if (mMuxer != nullptr) {
    // The I/O context belongs to mIO, whose Close flushes and frees it; the fork must therefore
    // still be open when the writer is destroyed.
    mMuxer->pb = nullptr;
    AV().avformat_free_context(mMuxer);
  }
  mIO.Close();
}

OSErr EncoderWriter::Failure(int inError, OSErr inFallback) const {
  // The fork's own code goes first, since FFmpeg's error for the same failure is less exact.
  if (mIO.Error() != noErr) return mIO.Error();
  return FromAVError(inError, inFallback);
}

OSErr EncoderWriter::Begin(FSIORefNum inFork, const EncoderSpec& inSpec) {
  // An encoder is found only once FFmpeg is loaded.
  if (inSpec.encoder == nullptr || inSpec.muxer == nullptr || inSpec.channels <= 0 || inSpec.rate <= 0) {
    return paramErr;
  }
  int ret = AV().avformat_alloc_output_context2(&mMuxer, inSpec.muxer, nullptr, inSpec.fileName.c_str());
  if (ret < 0 || mMuxer == nullptr) return FromAVError(ret, paramErr);
  mEncoder.reset(AV().avcodec_alloc_context3(inSpec.encoder));
  mFrame.reset(AV().av_frame_alloc());
  mPacket.reset(AV().av_packet_alloc());
  if (mEncoder == nullptr || mFrame == nullptr || mPacket == nullptr) return memFullErr;
  AVCodecContext* encoder = mEncoder.get();
  encoder->sample_rate = inSpec.rate;
  AV().av_channel_layout_default(&encoder->ch_layout, inSpec.channels);
  // The encoder's own layout of that count, where it lists its layouts.
  if (inSpec.encoder->ch_layouts != nullptr) {
    for (const AVChannelLayout* l = inSpec.encoder->ch_layouts; l->nb_channels > 0; ++l) {
      if (l->nb_channels == inSpec.channels && l->order == AV_CHANNEL_ORDER_NATIVE) {
        AV().av_channel_layout_uninit(&encoder->ch_layout);
        AV().av_channel_layout_copy(&encoder->ch_layout, l);
        break;
      }
    }
  }
  encoder->sample_fmt = PickSampleFormat(inSpec.encoder, inSpec.sourceBits);
  if (inSpec.sourceBits > 16 && (encoder->sample_fmt == AV_SAMPLE_FMT_S32 || encoder->sample_fmt == AV_SAMPLE_FMT_S32P)) {
    // The 32-bit samples are declared to carry 24 significant bits, for a 32-bit source too.
    encoder->bits_per_raw_sample = 24;
  }
  if (inSpec.bitRate > 0) encoder->bit_rate = inSpec.bitRate;
  encoder->time_base = AVRational{1, inSpec.rate};
  encoder->thread_count = 1;
  // Has to be set before avcodec_open2, where the encoder makes the global header that is then
  // copied to the stream's parameters.
  if ((mMuxer->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ret = AV().avcodec_open2(encoder, inSpec.encoder, nullptr);
  if (ret < 0) return FromAVError(ret, paramErr);
  mStream = AV().avformat_new_stream(mMuxer, nullptr);
  if (mStream == nullptr) return memFullErr;
  ret = AV().avcodec_parameters_from_context(mStream->codecpar, encoder);
  if (ret < 0) return FromAVError(ret, paramErr);
  // This is a request: avformat_write_header may choose another time base, which is why
  // SendToMuxer rescales the packets.
  mStream->time_base = encoder->time_base;
  const bool variable = (inSpec.encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
  // An encoder with a fixed frame size, say 1024, must get exactly that many samples per channel
  // until the last frame; the others get 4096 at a time.
  mFrameSize = encoder->frame_size > 0 && !variable ? encoder->frame_size : kVariableFrameSize;
  // mFrameSize is just the starting capacity: av_audio_fifo_write grows the FIFO when a block
  // needs more room.
  mFifo.reset(AV().av_audio_fifo_alloc(encoder->sample_fmt, inSpec.channels, mFrameSize));
  if (mFifo == nullptr) return memFullErr;
  mMuxer->pb = mIO.OpenWriter(inFork);
  if (mMuxer->pb == nullptr) return memFullErr;
  ret = AV().avformat_write_header(mMuxer, nullptr);
  if (ret < 0) return Failure(ret, paramErr);
  mHeaderWritten = true;
  return noErr;
}

SinkFormat EncoderWriter::Format() const {
  SinkFormat format;
  format.channels = mEncoder->ch_layout.nb_channels;
  if (mEncoder->ch_layout.order == AV_CHANNEL_ORDER_NATIVE) format.channelMask = mEncoder->ch_layout.u.mask;
  format.rate = mEncoder->sample_rate;
  format.format = mEncoder->sample_fmt;
  return format;
}

// inData holds the planes in the sample format and channel count that Format() tells. With
// mFrameSize 1024 and an empty FIFO, 5000 frames make four encoder frames (4096) and leave 904
// queued for the next Write or for Finish.
OSErr EncoderWriter::Write(const uint8_t* const* inData, int inFrames) {
  if (inFrames <= 0) return noErr;
  const int written =
      AV().av_audio_fifo_write(mFifo.get(), reinterpret_cast<void**>(const_cast<uint8_t**>(inData)), inFrames);
  if (written < inFrames) return memFullErr;
  while (AV().av_audio_fifo_size(mFifo.get()) >= mFrameSize) {
    if (const OSErr err = EncodeFrames(mFrameSize); err != noErr) return err;
  }
  return noErr;
}

OSErr EncoderWriter::EncodeFrames(int inFrames) {
  AVFrame* frame = mFrame.get();
  // The encoder may still hold a reference to the previous buffer, so a new one is allocated each
  // time. The unref also resets the fields, which av_frame_get_buffer needs set again.
  AV().av_frame_unref(frame);
  frame->nb_samples = inFrames;
  frame->format = mEncoder->sample_fmt;
  frame->sample_rate = mEncoder->sample_rate;
  if (AV().av_channel_layout_copy(&frame->ch_layout, &mEncoder->ch_layout) < 0) return memFullErr;
  int ret = AV().av_frame_get_buffer(frame, 0);
  if (ret < 0) return FromAVError(ret, memFullErr);
  if (AV().av_audio_fifo_read(mFifo.get(), reinterpret_cast<void**>(frame->data), inFrames) < inFrames) {
    return memFullErr;
  }
  // Time stamps count samples, as the time base is 1/rate: frames of 1024 lie 1024 apart.
  frame->pts = mNextPts;
  mNextPts += inFrames;
  return SendToMuxer(frame);
}

// A null frame starts the encoder's drain. Packets are taken until the encoder wants input or has
// ended, so it has room for the next frame; one frame may yield no packet or several.
OSErr EncoderWriter::SendToMuxer(const AVFrame* inFrame) {
  int ret = AV().avcodec_send_frame(mEncoder.get(), inFrame);
  if (ret < 0 && ret != AVERROR_EOF) return FromAVError(ret, ioErr);
  for (;;) {
    ret = AV().avcodec_receive_packet(mEncoder.get(), mPacket.get());
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return noErr;
    if (ret < 0) return FromAVError(ret, ioErr);
    AV().av_packet_rescale_ts(mPacket.get(), mEncoder->time_base, mStream->time_base);
    mPacket->stream_index = mStream->index;
    // Takes over the packet's reference and leaves the packet blank for the next receive.
    ret = AV().av_interleaved_write_frame(mMuxer, mPacket.get());
    if (ret < 0) return Failure(ret, ioErr);
    if (mIO.Error() != noErr) return mIO.Error();
  }
}

OSErr EncoderWriter::Finish() {
  if (!mHeaderWritten) return paramErr;
  while (AV().av_audio_fifo_size(mFifo.get()) > 0) {
    if (const OSErr err = EncodeFrames(std::min(AV().av_audio_fifo_size(mFifo.get()), mFrameSize)); err != noErr) {
      return err;
    }
  }
  if (const OSErr err = SendToMuxer(nullptr); err != noErr) return err;
  const int ret = AV().av_write_trailer(mMuxer);
  // Cleared even when the trailer failed, so a second Finish gets paramErr instead of writing
  // another trailer.
  mHeaderWritten = false;
  if (ret < 0) return Failure(ret, ioErr);
  return mIO.Flush();
}

}  // namespace platform::media
