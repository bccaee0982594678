/*
 * Works out the limits and builds the header bytes of AIFF and WAVE files. PcmHeaderImage checks
 * the format and bounds the frame count before it writes, so the narrowing stores lose nothing.
 * Its helpers write at a cursor and move it on, which makes the order of the calls the layout of
 * the file. The length depends on the layout alone, so PcmWriter can write a header for 0 frames
 * first and replace it in place at the end.
 */
#include "Media/src/PcmHeader.h"

#include "System/ByteOrder.h"
#include "System/FP80.h"
#include "System/MacErrors.h"

namespace platform::media {
using namespace platform::byteorder;

namespace {

constexpr size_t kAIFFHeaderSize = 12 + 8 + 18 + 8 + 8;  // FORM AIFF, COMM, SSND with offset and block size
constexpr size_t kWAVEHeaderSize = 12 + 8 + 16 + 8;      // RIFF WAVE, fmt (16), data
constexpr size_t kWAVEFloatHeaderSize = 12 + 8 + 18 + 12 + 8;  // fmt (18, no extension), fact, data
constexpr UInt64 kMaxSize = 0xFFFFFFFFull;

// The array reference takes exactly four characters and the terminator, so a code of another
// length does not compile.
void Code(UInt8*& p, const char (&inCode)[5]) {
  for (int i = 0; i < 4; ++i) *p++ = UInt8(inCode[i]);
}
void BE16(UInt8*& p, UInt32 v) {
  StoreBE16(p, UInt16(v));
  p += 2;
}
void BE32(UInt8*& p, UInt64 v) {
  StoreBE32(p, UInt32(v));
  p += 4;
}
void LE16(UInt8*& p, UInt32 v) {
  StoreLE16(p, UInt16(v));
  p += 2;
}
void LE32(UInt8*& p, UInt64 v) {
  StoreLE32(p, UInt32(v));
  p += 4;
}

// The frame count is 64 bits wide and comes first, so the whole product is computed in 64 bits.
UInt64 DataBytes(const PcmFormat& inFormat, UInt64 inFrames) {
  return inFrames * inFormat.channels * PcmBytesPerSample(inFormat.layout);
}

}  // namespace

UInt32 PcmBytesPerSample(PcmLayout inLayout) {
  switch (inLayout) {
    case PcmLayout::kAIFF16:
    case PcmLayout::kWAVE16:
      return 2;
    case PcmLayout::kAIFF24:
    case PcmLayout::kWAVE24:
      return 3;
    case PcmLayout::kWAVEFloat:
      return 4;
  }
  return 2;
}

bool PcmIsAIFF(PcmLayout inLayout) { return inLayout == PcmLayout::kAIFF16 || inLayout == PcmLayout::kAIFF24; }

size_t PcmHeaderSize(PcmLayout inLayout) {
  if (PcmIsAIFF(inLayout)) return kAIFFHeaderSize;
  return inLayout == PcmLayout::kWAVEFloat ? kWAVEFloatHeaderSize : kWAVEHeaderSize;
}

OSErr CheckPcmFormat(const PcmFormat& inFormat) {
  if (inFormat.channels == 0 || inFormat.rate == 0) return paramErr;
  const UInt64 blockAlign = UInt64(inFormat.channels) * PcmBytesPerSample(inFormat.layout);
  // The AIFF channel count is a signed 16-bit field, hence 0x7FFF; its rate is an 80-bit float and
  // needs no upper limit.
  if (PcmIsAIFF(inFormat.layout)) return inFormat.channels <= 0x7FFF ? OSErr{noErr} : OSErr{paramErr};
  // The WAVE format chunk keeps the channels and the block in 16 bits, the bytes per second in 32.
  if (inFormat.channels > 0xFFFF || blockAlign > 0xFFFF || blockAlign * inFormat.rate > kMaxSize) return paramErr;
  return noErr;
}

UInt64 PcmMaxFrames(const PcmFormat& inFormat) {
  // Also keeps a block of 0 bytes out of the division below.
  if (CheckPcmFormat(inFormat) != noErr) return 0;
  const UInt64 blockAlign = UInt64(inFormat.channels) * PcmBytesPerSample(inFormat.layout);
  // The outer chunk's size counts everything after its first 8 bytes, the pad byte included.
  const UInt64 room = kMaxSize - (PcmHeaderSize(inFormat.layout) - 8) - 1;
  // For 16-bit stereo AIFF, with its 54-byte header, room is 4294967295 - 46 - 1 = 4294967248,
  // which at 4 bytes a frame gives 1073741812 frames.
  UInt64 frames = room / blockAlign;
  if (PcmIsAIFF(inFormat.layout) && frames > 0xFFFFFFFFull) frames = 0xFFFFFFFFull;
  return frames;
}

OSErr PcmHeaderImage(const PcmFormat& inFormat, UInt64 inFrames, std::vector<UInt8>* outHeader) {
  if (const OSErr err = CheckPcmFormat(inFormat); err != noErr) return err;
  if (inFrames > PcmMaxFrames(inFormat)) return fsDataTooBigErr;
  const UInt64 data = DataBytes(inFormat, inFrames);
  // Chunks start at even offsets, so odd data takes a pad byte. That happens with 24-bit samples
  // when channels and frames are both odd.
  const UInt64 pad = data & 1;
  const size_t size = PcmHeaderSize(inFormat.layout);
  outHeader->assign(size, 0);
  UInt8* p = outHeader->data();
  const UInt32 bytes = PcmBytesPerSample(inFormat.layout);
  if (PcmIsAIFF(inFormat.layout)) {
    Code(p, "FORM");
    // Three mono frames of 24 bits are 9 bytes and a pad, so this size is 46 + 9 + 1 = 56, while
    // the SSND size below is 8 + 9 = 17, without the pad.
    BE32(p, size - 8 + data + pad);
    Code(p, "AIFF");
    Code(p, "COMM");
    BE32(p, 18);
    BE16(p, inFormat.channels);
    BE32(p, inFrames);
    BE16(p, bytes * 8);
    const double rate = inFormat.rate;
    extended80 rate80;
    // The rate in COMM is an 80-bit extended number, stored as the ten bytes of the conversion.
    dtox80(&rate, &rate80);
    for (UInt8 b : rate80.bytes) *p++ = b;
    Code(p, "SSND");
    BE32(p, 8 + data);
    BE32(p, 0);  // offset
    BE32(p, 0);  // block size
    return noErr;
  }
  const bool floats = inFormat.layout == PcmLayout::kWAVEFloat;
  const UInt32 blockAlign = inFormat.channels * bytes;
  Code(p, "RIFF");
  LE32(p, size - 8 + data + pad);
  Code(p, "WAVE");
  Code(p, "fmt ");
  LE32(p, floats ? 18 : 16);
  LE16(p, floats ? 3 : 1);
  LE16(p, inFormat.channels);
  LE32(p, inFormat.rate);
  // Bytes per second: float stereo at 48000 Hz has blocks of 8 bytes and gives 384000.
  LE32(p, UInt64(inFormat.rate) * blockAlign);
  LE16(p, blockAlign);
  LE16(p, bytes * 8);
  if (floats) {
    LE16(p, 0);  // no extension
    Code(p, "fact");
    LE32(p, 4);
    // Counts frames, not single samples, so the number of channels does not change it.
    LE32(p, inFrames);
  }
  Code(p, "data");
  LE32(p, data);
  return noErr;
}

}  // namespace platform::media
