/*
 * Converts between the bytes of an audio file and float buffers, clamping each read to the whole
 * frames the data still hold. InitializeCoding must run first: until SetBitPerSample has derived a
 * nonzero sample code, the read and write methods do nothing. That code and the order argument
 * select the conversion, done mostly by CXDataUtilities and, for one channel out of two, by the
 * strided readers here. Writes may pass through a private block where dither is added.
 */
#include "AudioFiles/CAudioFileSampleData.h"

#include <algorithm>
#include <new>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CXDataUtilities.h"
#include "AudioFiles/SampleCoding.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Signal/CDither.h"

using namespace tph::coding;

namespace {

// One channel of a two-channel block: every second sample.
template <int Code>
void ReadEverySecond(const UInt8* inData, UInt32 inFrames, float* ioBuffer, bool inBig, bool inAdd) {
  if (inBig) {
    inAdd ? Read<Code, true, true, 2>(inData, inFrames, ioBuffer) : Read<Code, true, false, 2>(inData, inFrames, ioBuffer);
  } else {
    inAdd ? Read<Code, false, true, 2>(inData, inFrames, ioBuffer)
          : Read<Code, false, false, 2>(inData, inFrames, ioBuffer);
  }
}

using StridedReader = void (*)(const UInt8*, UInt32, float*, bool, bool);
// Indexed by sample code minus 1, so code 0 has to be rejected before the lookup.
constexpr StridedReader kEverySecond[] = {ReadEverySecond<1>, ReadEverySecond<2>, ReadEverySecond<3>,
                                          ReadEverySecond<4>, ReadEverySecond<5>};

}  // namespace

CAudioFileSampleData::CAudioFileSampleData() = default;

CAudioFileSampleData::~CAudioFileSampleData() = default;

SInt16 CAudioFileSampleData::InitializeCoding(const Coding* inCoding) {
  // Dropped first, so a failure further down leaves no processor set up for the previous coding.
  mDither.reset();
  SInt32 err = 0;
  if (inCoding == nullptr) {
    err = err_NilPointer;
  } else {
    // The coding is stored before the dither processor is made. If that fails, reads still work
    // and PutData writes without dither.
    mChannels = inCoding->channels;
    mByteOrder = inCoding->byteOrder;
    SetBitPerSample(inCoding->bitsPerSample, inCoding->floats);
    mDither.reset(new (std::nothrow) CDither);
    if (!mDither) {
      err = err_NilPointer;
    } else {
      err = mDither->Initialize(1, mBitsPerSample);
      if (err != 0) mDither.reset();
    }
  }
  if (err != 0) DoErrorDebug("Error in CAudioFileSampleData::Initialize()", err);
  return SInt16(err);
}

// The float flag changes the code only at 32 bits: 16 bits with the flag set is still code 2. The
// dither processor is not touched here, because PutData gives it the current bit depth before each
// dithered write.
SInt16 CAudioFileSampleData::SetBitPerSample(UInt16 inBits, bool inFloats) {
  mBitsPerSample = inBits;
  mFloats = inFloats;
  switch (inBits) {
    case 8: mSampleCode = 1; break;
    case 16: mSampleCode = 2; break;
    case 24: mSampleCode = 3; break;
    case 32: mSampleCode = inFloats ? 5 : 4; break;
    default: mSampleCode = 0; break;
  }
  return 0;
}

UInt32 CAudioFileSampleData::GetNumOfBytesPerSample() { return CNumericalUtilities::Bits2Bytes(mBitsPerSample); }

bool CAudioFileSampleData::Are32BitsFloats() { return mFloats; }

SInt16 CAudioFileSampleData::GetByteOrder() { return mByteOrder; }

// The two numberings run opposite ways: big-endian is 1 in the file parameters but 2 here, and
// little-endian is 2 there but 1 here.
SInt32 CAudioFileSampleData::GetOrderArgument() const {
  if (mByteOrder == kLittleEndianFile) return 1;
  if (mByteOrder == kBigEndianFile) return 2;
  return 0;
}

void CAudioFileSampleData::GetData(float* const* ioBuffers, UInt32 inChannels, UInt32 inFrames,
                                   UInt32 inBufferOffset, const char* inData, UInt32 inDataLength,
                                   UInt32 inDataOffset, UInt32* outFramesRead, bool inAdd) {
  *outFramesRead = 0;
  const UInt32 bytesPerSample = GetNumOfBytesPerSample();
  if (inFrames == 0 || inData == nullptr || ioBuffers == nullptr || bytesPerSample == 0 || inChannels == 0 ||
      inChannels > mChannels || mSampleCode == 0)
    return;
  // An offset at or past the end leaves nothing to read (the difference would wrap).
  if (inDataOffset >= inDataLength) return;
  // Computed in 64 bits so the product cannot wrap. With 1000 bytes left of 24-bit stereo, a frame
  // takes 6 bytes, so at most 166 frames are read and the last 4 bytes are ignored.
  const UInt64 frameBytes = UInt64(inChannels) * bytesPerSample;
  const UInt32 frames = UInt32(std::min<UInt64>(inFrames, (inDataLength - inDataOffset) / frameBytes));
  if (frames == 0) return;
  CXDataUtilities::GetData(inData + inDataOffset, inChannels, frames, ioBuffers, inBufferOffset, mSampleCode,
                           GetOrderArgument(), inAdd);
  *outFramesRead = frames;
}

bool CAudioFileSampleData::GetFadedData(float* const* ioFaded, float* const* ioMix, const float* inGains, bool inWrite,
                                        float* ioPeaks, UInt32 inFrames, UInt32 inBufferOffset, const char* inData,
                                        UInt32 inDataLength, UInt32 inDataOffset, UInt32* outFramesRead,
                                        float inKeepLevel, bool* ioKept, float* ioMixPeaks, UInt32* ioMixMeasured) {
  *outFramesRead = 0;
  // False tells the caller to fall back on GetData. The empty cases below return true with 0
  // frames instead, since the format is accepted and there is just nothing to read.
  if (mSampleCode != 2 || mChannels != 2 || GetNumOfBytesPerSample() != 2) return false;
  if (inFrames == 0 || inData == nullptr || inDataOffset >= inDataLength) return true;
  // A frame is 4 bytes here: two channels of 2 bytes.
  const UInt32 frames = std::min<UInt32>(inFrames, (inDataLength - inDataOffset) / 4);
  if (frames == 0) return true;
  float* faded[2] = {ioFaded[0] + inBufferOffset, ioFaded[1] + inBufferOffset};
  float* mix[2] = {ioMix[0] + inBufferOffset, ioMix[1] + inBufferOffset};
  // Every product reaches a level of 0 or below: those are kept from the first frame on.
  const bool keep = ioKept == nullptr || *ioKept || !(inKeepLevel > 0.0f);
  // Peaks of this call alone, so the test against the keep level does not see those of earlier
  // calls. They are merged into ioPeaks at the end.
  float peaks[2] = {0.0f, 0.0f};
  // While the products are not kept, faded is passed as null and this pass only feeds the mix and
  // measures the peaks.
  if (!CXDataUtilities::GetFadedData(inData + inDataOffset, frames, inGains + inBufferOffset, keep ? faded : nullptr,
                                     mix, mSampleCode, GetOrderArgument(), inWrite, peaks, ioMixPeaks))
    return false;
  if (ioMixMeasured != nullptr && ioMixPeaks != nullptr) *ioMixMeasured += frames;
  // With a level of 0.5, a call peaking at 0.2 leaves faded alone. A next call peaking at 0.6 in
  // either channel lands here, and later calls find ioKept set and store directly.
  if (!keep && (peaks[0] >= inKeepLevel || peaks[1] >= inKeepLevel)) {
    // From here on the products are kept: decoded again (the same floats), the frames before them of
    // this read set to 0, below the level.
    for (UInt16 c = 0; c < 2; ++c) std::fill_n(ioFaded[c], inBufferOffset, 0.0f);
    // The second pass gets no mix buffers, or the block would go into the mix twice. Its peaks
    // repeat those already measured and are discarded.
    float again[2] = {0.0f, 0.0f};
    CXDataUtilities::GetFadedData(inData + inDataOffset, frames, inGains + inBufferOffset, faded, nullptr, mSampleCode,
                                  GetOrderArgument(), inWrite, again);
    *ioKept = true;
  }
  ioPeaks[0] = std::max(ioPeaks[0], peaks[0]);
  ioPeaks[1] = std::max(ioPeaks[1], peaks[1]);
  *outFramesRead = frames;
  return true;
}

void CAudioFileSampleData::PutData(const float* const* inBuffers, UInt32 inChannels, UInt32 inFrames,
                                   UInt32 inBufferOffset, char* outData, UInt32 inDataOffset, bool inDither) {
  if (inFrames == 0 || inChannels == 0 || mSampleCode == 0) return;
  // A missing processor, as after a failed initialization, means plain coding and not an error.
  const bool dither = inDither && mDither != nullptr &&
                      (!CAudioFile::GetDitherDoNotApplyOn24BitFiles() || mBitsPerSample < 24);
  char* data = outData + inDataOffset;
  if (!dither) {
    CXDataUtilities::PutData(inBuffers, inChannels, inFrames, inBufferOffset, data, mSampleCode, GetOrderArgument());
    return;
  }
  // The noise goes into a copy of each block: the caller's samples stay as they are.
  mDither->SetDitherBitLevel(mBitsPerSample);
  // Any count other than 1 is handled as two channels, which is all mDitherBlock has room for.
  const UInt32 codedChannels = inChannels == 1 ? 1 : 2;
  // Used to step through the output: in 16-bit stereo a frame is 4 bytes, so the second block
  // starts at byte 512 * 4 = 2048.
  const size_t frameBytes = size_t(codedChannels) * GetNumOfBytesPerSample();
  const float* const block[2] = {mDitherBlock[0], mDitherBlock[1]};
  for (UInt32 done = 0; done < inFrames;) {
    // 1200 frames are coded as blocks of 512, 512 and 176.
    const UInt32 n = std::min(kDitherBlockFrames, inFrames - done);
    for (UInt32 c = 0; c < codedChannels; ++c) {
      std::copy_n(inBuffers[c] + inBufferOffset + done, n, mDitherBlock[c]);
      mDither->ProcessInPlace(mDitherBlock[c], n, nullptr);
    }
    // The buffer offset is 0 because the copy above already applied the caller's offset and the
    // frames done.
    CXDataUtilities::PutData(block, inChannels, n, 0, data + size_t(done) * frameBytes, mSampleCode,
                             GetOrderArgument());
    done += n;
  }
}

void CAudioFileSampleData::GetData(float* ioBuffer, UInt32 inFrames, const char* inData, UInt32 inDataLength,
                                   UInt32* outFramesRead, UInt32 inDataOffset, SInt16 inChannel, bool inAdd) {
  *outFramesRead = 0;
  const UInt32 bytesPerSample = GetNumOfBytesPerSample();
  if (inFrames == 0 || inData == nullptr || ioBuffer == nullptr || bytesPerSample == 0 || mChannels == 0 ||
      mSampleCode == 0 || inDataOffset >= inDataLength)
    return;
  // Counts all channels of the file, unlike the other GetData, because the data stay interleaved
  // although one channel is taken.
  const UInt64 frameBytes = UInt64(mChannels) * bytesPerSample;
  const UInt32 frames = UInt32(std::min<UInt64>(inFrames, (inDataLength - inDataOffset) / frameBytes));
  *outFramesRead = frames;
  if (frames == 0) return;
  const char* data = inData + inDataOffset;
  if (mChannels == 2) {
    // The second channel starts one sample in. For 24-bit stereo its samples lie at bytes 3, 9, 15
    // and so on, the reader stepping two samples at a time.
    const UInt8* first = reinterpret_cast<const UInt8*>(data) + (inChannel == 1 ? bytesPerSample : 0);
    // Order arguments 0 and 2 both read as big-endian; only 1 selects little-endian.
    kEverySecond[mSampleCode - 1](first, frames, ioBuffer, GetOrderArgument() != 1, inAdd);
  } else {
    float* const buffers[1] = {ioBuffer};
    CXDataUtilities::GetData(data, 1, frames, buffers, 0, mSampleCode, GetOrderArgument(), inAdd);
  }
}
