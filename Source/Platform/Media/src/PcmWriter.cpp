/*
 * Writes decoded sound as the samples of an AIFF or WAVE file. Begin puts down a header for 0
 * frames, Write packs samples into a buffer that Drain empties to the fork, and Finish adds the
 * pad byte and replaces the header with the real counts. The calls must come in that order, as the
 * true sizes are known only at the end. Writes go to explicit positions, so the header can be
 * rewritten without disturbing the place where samples continue.
 */
#include <algorithm>
#include <cstring>

#include "System/ByteOrder.h"
#include "Media/src/Writers.h"

namespace platform::media {
using namespace platform::byteorder;

namespace {

// Need not be a multiple of the sample size: 262144 bytes hold 87381 samples of 3 bytes, and the
// last byte stays unused.
constexpr size_t kBufferBytes = 1 << 18;

// A write that reports success but stores fewer bytes becomes ioErr, so a short file is not taken
// for a complete one.
OSErr WriteAt(FSIORefNum inFork, SInt64 inPosition, const UInt8* inBytes, size_t inCount) {
  ByteCount actual = 0;
  const OSErr err = FSWriteFork(inFork, fsFromStart, inPosition, inCount, inBytes, &actual);
  if (err != noErr) return err;
  return actual == inCount ? OSErr{noErr} : OSErr{ioErr};
}

// Samples as the sink receives them (native 16-bit, 32-bit or float) in the file's byte order and width.
void Pack(PcmLayout inLayout, const uint8_t* inSource, UInt8* outBytes, size_t inCount) {
  // Samples are copied through a local with memcpy, which asks no alignment of the source. The
  // 24-bit layouts keep the upper three bytes of a 32-bit sample: 0x12345678 becomes 12 34 56 in
  // AIFF and 56 34 12 in WAVE. Float samples keep their bits and change byte order only where the
  // machine is not little-endian.
  switch (inLayout) {
    case PcmLayout::kAIFF16:
    case PcmLayout::kWAVE16: {
      const bool big = inLayout == PcmLayout::kAIFF16;
      for (size_t i = 0; i < inCount; ++i, inSource += 2, outBytes += 2) {
        UInt16 v;
        std::memcpy(&v, inSource, 2);
        big ? StoreBE16(outBytes, v) : StoreLE16(outBytes, v);
      }
      break;
    }
    case PcmLayout::kAIFF24:
      for (size_t i = 0; i < inCount; ++i, inSource += 4, outBytes += 3) {
        UInt32 v;
        std::memcpy(&v, inSource, 4);
        outBytes[0] = UInt8(v >> 24);
        outBytes[1] = UInt8(v >> 16);
        outBytes[2] = UInt8(v >> 8);
      }
      break;
    case PcmLayout::kWAVE24:
      for (size_t i = 0; i < inCount; ++i, inSource += 4, outBytes += 3) {
        UInt32 v;
        std::memcpy(&v, inSource, 4);
        outBytes[0] = UInt8(v >> 8);
        outBytes[1] = UInt8(v >> 16);
        outBytes[2] = UInt8(v >> 24);
      }
      break;
    case PcmLayout::kWAVEFloat:
      for (size_t i = 0; i < inCount; ++i, inSource += 4, outBytes += 4) {
        UInt32 v;
        std::memcpy(&v, inSource, 4);
        StoreLE32(outBytes, v);
      }
      break;
  }
}

}  // namespace

OSErr PcmWriter::Begin(FSIORefNum inFork, const PcmFormat& inFormat) {
  mFork = inFork;
  mFormat = inFormat;
  if (const OSErr err = CheckPcmFormat(inFormat); err != noErr) return err;
  mMaxFrames = PcmMaxFrames(inFormat);
  std::vector<UInt8> header;
  // Has the same length as the final header, so the samples that follow it never need to move.
  if (const OSErr err = PcmHeaderImage(inFormat, 0, &header); err != noErr) return err;
  try {
    mBuffer.resize(kBufferBytes);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  mPosition = 0;
  if (const OSErr err = WriteAt(mFork, 0, header.data(), header.size()); err != noErr) return err;
  mPosition = SInt64(header.size());
  return noErr;
}

SinkFormat PcmWriter::Format() const {
  SinkFormat format;
  format.channels = int(mFormat.channels);
  format.rate = int(mFormat.rate);
  // Tells the decoder what to deliver. FFmpeg has no packed 24-bit format, so those layouts ask
  // for 32 bits and Pack drops the lowest byte. The formats are interleaved, so Write reads the
  // first plane alone.
  switch (mFormat.layout) {
    case PcmLayout::kAIFF16:
    case PcmLayout::kWAVE16:
      format.format = AV_SAMPLE_FMT_S16;
      break;
    case PcmLayout::kAIFF24:
    case PcmLayout::kWAVE24:
      format.format = AV_SAMPLE_FMT_S32;
      break;
    case PcmLayout::kWAVEFloat:
      format.format = AV_SAMPLE_FMT_FLT;
      break;
  }
  return format;
}

OSErr PcmWriter::Write(const uint8_t* const* inData, int inFrames) {
  if (inFrames <= 0) return noErr;
  // Checked before anything is packed, so a block that would pass the format's size limit is
  // refused whole.
  if (mFrames + UInt64(inFrames) > mMaxFrames) return fsDataTooBigErr;
  const size_t samples = size_t(inFrames) * mFormat.channels;
  const size_t bytes = PcmBytesPerSample(mFormat.layout);
  // The width of a sample as it arrives, which differs from the width in the file for 24 bits: 4
  // bytes in, 3 out.
  const size_t sourceBytes = size_t(AV().av_get_bytes_per_sample(Format().format));
  const uint8_t* source = inData[0];
  size_t done = 0;
  while (done < samples) {
    // Drains once not even one sample fits. The count below is then at least 1, so the loop always
    // advances.
    if (mBuffer.size() - mFill < bytes) {
      if (const OSErr err = Drain(); err != noErr) return err;
    }
    const size_t count = std::min(samples - done, (mBuffer.size() - mFill) / bytes);
    Pack(mFormat.layout, source + done * sourceBytes, mBuffer.data() + mFill, count);
    mFill += count * bytes;
    done += count;
  }
  mFrames += UInt64(inFrames);
  return noErr;
}

// Position and fill change only after a successful write, so a failed one leaves the buffered
// bytes and their place as they were.
OSErr PcmWriter::Drain() {
  if (mFill == 0) return noErr;
  const OSErr err = WriteAt(mFork, mPosition, mBuffer.data(), mFill);
  if (err != noErr) return err;
  mPosition += SInt64(mFill);
  mFill = 0;
  return noErr;
}

OSErr PcmWriter::Finish() {
  // The rest of the buffer goes first, so mPosition is the end of the samples when the pad byte is
  // written there.
  if (const OSErr err = Drain(); err != noErr) return err;
  const UInt64 data = mFrames * mFormat.channels * PcmBytesPerSample(mFormat.layout);
  if ((data & 1) != 0) {
    const UInt8 pad = 0;
    if (const OSErr err = WriteAt(mFork, mPosition, &pad, 1); err != noErr) return err;
    ++mPosition;
  }
  std::vector<UInt8> header;
  if (const OSErr err = PcmHeaderImage(mFormat, mFrames, &header); err != noErr) return err;
  // Comes last: until this write the header on disk still says 0 frames, so a conversion that
  // stops early leaves no header claiming samples that are missing.
  return WriteAt(mFork, 0, header.data(), header.size());
}

}  // namespace platform::media
