/*
 * Lets FFmpeg read, write and seek a fork through an AVIOContext whose callbacks call the Files
 * layer at the fork's current mark. The object itself is the callbacks' opaque pointer, so it must
 * outlive the context. The callbacks can return only FFmpeg codes; mError therefore keeps the
 * platform code of the first failed transfer for Error and Flush.
 */
#include "Media/src/ForkIO.h"

#include <cerrno>
#include <cstdio>

namespace platform::media {

namespace {

constexpr int kBufferSize = 1 << 16;

// Disk-full and memory errors survive the way back through FromAVError; the rest collapse to an
// I/O error.
int AVErrorOf(OSErr inError) {
  switch (inError) {
    case dskFulErr:
      return AVERROR(ENOSPC);
    case memFullErr:
      return AVERROR(ENOMEM);
    default:
      return AVERROR(EIO);
  }
}

}  // namespace

ForkIO::~ForkIO() { Close(); }

AVIOContext* ForkIO::OpenReader(FSIORefNum inFork) { return Open(inFork, false); }
AVIOContext* ForkIO::OpenWriter(FSIORefNum inFork) { return Open(inFork, true); }

AVIOContext* ForkIO::Open(FSIORefNum inFork, bool inWrite) {
  // One context at a time: an earlier one is flushed to its own fork before mFork changes.
  Close();
  mFork = inFork;
  mError = noErr;
  auto* buffer = static_cast<unsigned char*>(AV().av_malloc(kBufferSize));
  if (buffer == nullptr) return nullptr;
  mContext = AV().avio_alloc_context(buffer, kBufferSize, inWrite ? 1 : 0, this, inWrite ? nullptr : &ForkIO::Read,
                                inWrite ? &ForkIO::Write : nullptr, &ForkIO::Seek);
  // The context takes the buffer over only on success.
  if (mContext == nullptr) AV().av_free(buffer);
  return mContext;
}

OSErr ForkIO::Flush() {
  if (mContext != nullptr && mContext->write_flag) AV().avio_flush(mContext);
  // Checked before the context's error, which holds just the reduced code.
  if (mError != noErr) return mError;
  if (mContext != nullptr && mContext->error < 0) return FromAVError(mContext->error, ioErr);
  return noErr;
}

void ForkIO::Close() {
  if (mContext == nullptr) return;
  if (mContext->write_flag) AV().avio_flush(mContext);
  // Freed through the context, since FFmpeg may have replaced the buffer Open allocated, and
  // avio_context_free does not free it. That call also nulls mContext, which makes a second Close
  // harmless.
  AV().av_freep(&mContext->buffer);
  AV().avio_context_free(&mContext);
}

int ForkIO::Read(void* inOpaque, uint8_t* outBuffer, int inSize) {
  auto* self = static_cast<ForkIO*>(inOpaque);
  ByteCount actual = 0;
  const OSErr err = FSReadFork(self->mFork, fsAtMark, 0, static_cast<ByteCount>(inSize), outBuffer, &actual);
  // Bytes that arrived win over the code that came with them: 300 bytes with eofErr return 300,
  // and a later empty read reports the end.
  if (actual > 0) return static_cast<int>(actual);
  if (err == eofErr || err == noErr) return AVERROR_EOF;
  if (self->mError == noErr) self->mError = err;
  return AVErrorOf(err);
}

int ForkIO::Write(void* inOpaque, uint8_t* inBuffer, int inSize) {
  auto* self = static_cast<ForkIO*>(inOpaque);
  // After one failure nothing more is written, so no later block lands behind a gap.
  if (self->mError != noErr) return AVErrorOf(self->mError);
  ByteCount actual = 0;
  const OSErr err = FSWriteFork(self->mFork, fsAtMark, 0, static_cast<ByteCount>(inSize), inBuffer, &actual);
  if (err != noErr || actual != static_cast<ByteCount>(inSize)) {
    self->mError = err != noErr ? err : OSErr{ioErr};
    return AVErrorOf(self->mError);
  }
  return inSize;
}

int64_t ForkIO::Seek(void* inOpaque, int64_t inOffset, int inWhence) {
  auto* self = static_cast<ForkIO*>(inOpaque);
  // A size query, which must leave the mark where it is.
  if ((inWhence & AVSEEK_SIZE) != 0) {
    SInt64 size = 0;
    if (FSGetForkSize(self->mFork, &size) != noErr) return AVERROR(EIO);
    return size;
  }
  UInt16 mode = fsFromStart;
  switch (inWhence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      mode = fsFromStart;
      break;
    case SEEK_CUR:
      mode = fsFromMark;
      break;
    case SEEK_END:
      mode = fsFromLEOF;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (FSSetForkPosition(self->mFork, mode, inOffset) != noErr) return AVERROR(EINVAL);
  SInt64 position = 0;
  if (FSGetForkPosition(self->mFork, &position) != noErr) return AVERROR(EIO);
  return position;
}

}  // namespace platform::media
