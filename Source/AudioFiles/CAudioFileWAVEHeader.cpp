/*
 * Reads and writes the header and the trailing marker chunks of a WAVE file around one shared set
 * of audio parameters and one chunk position. Loading runs in a fixed order, since each search
 * leaves the chunk position for the reads after it, and the sample count needs the sample width
 * that the format chunk supplies. For writing, the parameters are first turned into stored header
 * fields, and the image is then built from those fields alone. Markers and regions travel
 * separately, after the samples; their byte count feeds back into the RIFF size the next time the
 * fields are computed.
 */
#include "AudioFiles/CAudioFileWAVEHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CPhysicalFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Text/CNumericalUtilities.h"

using namespace tph::audiofiles;

namespace {

// The size fields of a RIFF file are 32 bits wide, so this bounds the whole file, and sums checked
// against it are made in 64 bits.
constexpr UInt32 kLargestFileSize = 0xFFFFFFFFu;
// Six 32-bit fields, the same six that CuePoint holds.
constexpr UInt32 kCuePointSize = 24;

// The extensible 'fmt ': tag 0xFFFE, the 16 bytes of the plain form, an extension of at least 22 bytes
// (valid bits, channel mask, sub-format), 40 bytes in all. The sub-format is a GUID whose first word is
// the plain form's tag and whose other 12 bytes are these.
constexpr UInt16 kExtensibleTag = 0xFFFE;
constexpr UInt32 kExtensibleFmtSize = 40;
constexpr UInt8 kStandardSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A value converted to an unsigned 32-bit integer: truncated, negative (and not a number) 0, too large
// the largest.
UInt32 ToUInt32(double inValue) {
  // Written as a negated comparison because any comparison with a not-a-number is false, so that
  // value lands here as well.
  if (!(inValue > 0.0)) return 0;
  // The bound has to be tested before the cast: converting a double that does not fit the integer
  // type is undefined in C++.
  if (inValue >= 4294967295.0) return kLargestFileSize;
  return UInt32(inValue);
}

// A 'labl' or 'ltxt' text: the bytes up to the first zero byte or the end of the entry.
void ReadEntryText(const UInt8* inText, size_t inLength, unsigned char* outName) {
  // When no zero byte is found, std::find returns the end of the entry, so an unterminated text is
  // read whole and not beyond its data.
  const UInt8* end = std::find(inText, inText + inLength, UInt8(0));
  DecodeFileText(inText, UInt32(std::min<size_t>(size_t(end - inText), 255 * 4)), outName);
}

// The size is taken before the pad byte and does not count it. A label of 4 ID bytes, 4 characters
// and a zero has size 9 and occupies 8 + 9 + 1 = 18 bytes.
void PutEntry(Bytes& b, UInt32 inID, const Bytes& inData) {
  PutCode(b, inID);
  PutLE32(b, UInt32(inData.size()));
  b.insert(b.end(), inData.begin(), inData.end());
  if (inData.size() & 1) b.push_back(0);
}

// The name is a Pascal string: its first byte is the length and the characters follow. A null name
// still yields the terminating zero, so the entry holds a valid empty text.
void PutText(Bytes& b, const unsigned char* inName) {
  if (inName != nullptr) PutBytes(b, inName + 1, inName[0]);
  b.push_back(0);
}

}  // namespace

CAudioFileWAVEHeader::CAudioFileWAVEHeader() = default;

CAudioFileWAVEHeader::~CAudioFileWAVEHeader() = default;

// One factor is widened first so that the product is made in 64 bits. The sample count covers both
// channels of a stereo file, so the channel count does not enter here.
UInt64 CAudioFileWAVEHeader::SoundBytes() const {
  return mPrms != nullptr ? UInt64(mPrms->GetNumOfBytesPerSample()) * mPrms->GetNumOfSamples() : 0;
}

// ---------------------------------------------------------------------------------------------------
// The image

SInt16 CAudioFileWAVEHeader::InitializeAudioFilePrms(CAudioFilePrms* inPrms) {
  // A null argument means the header's own parameters. The fields set below are what
  // BuildHeaderImage writes, so this has to run again after the parameters or the byte count of
  // the marker chunks change.
  CAudioFilePrms* prms = inPrms != nullptr ? inPrms : mPrms;
  if (prms == nullptr) return kResultMissingObject;
  const UInt32 bytesPerSample = prms->GetNumOfBytesPerSample();
  const UInt64 soundBytes = UInt64(bytesPerSample) * prms->GetNumOfSamples();
  // The extra 1 leaves room for a pad byte after odd sample data. The test comes before the first
  // field is set, so a refusal leaves the previous header fields intact, and it makes the
  // narrowing of the sizes at the end lossless.
  if (soundBytes + kWAVEHeaderLength + 1 + mAppChunksByteCount > kLargestFileSize) return kAudioFileTooLargeErr;
  mFormatTag = prms->GetBitPerSample() == 32 && prms->GetAre32BitsFloats() ? 3 : 1;
  mChannels = prms->GetNumOfChannels();
  mRate = ToUInt32(prms->GetSamplingFreq());
  // Capped instead of wrapped if the product exceeds 32 bits. For 44100 Hz, stereo, 16 bits it is
  // 44100 * 2 * 2 = 176400, with a block align of 4.
  mBytesPerSecond = UInt32(std::min<UInt64>(UInt64(mRate) * mChannels * bytesPerSample, kLargestFileSize));
  mBlockAlign = UInt16(mChannels * bytesPerSample);
  mBitsPerSample = prms->GetBitPerSample();
  CAudioMidiPrms midi;
  prms->GetAudioMidiPrms(&midi);
  // Bytes 1, 2 and 7 stay zero; the first two are the fine tune and the gain of an 'inst' chunk.
  std::memset(mInst, 0, sizeof mInst);
  mInst[0] = UInt8(midi.GetBaseNote());
  mInst[3] = UInt8(midi.GetLowNote());
  mInst[4] = UInt8(midi.GetHighNote());
  mInst[5] = UInt8(midi.GetLowVelocity());
  mInst[6] = UInt8(midi.GetHighVelocity());
  mSamplePeriod = ToUInt32(CNumericalUtilities::Hz2nsec(prms->GetSamplingFreq()));
  mUnityNote = midi.GetBaseNote();
  if (prms->GetLoopType() == kLoopNone) {
    mSampleLoops = 0;
    mLoopType = 0;
    mLoopStart = 0;
    mLoopEnd = 0;
  } else {
    mSampleLoops = 1;
    // In a 'smpl' loop record, type 0 is a forward loop and 1 an alternating one; TakeSmplChunk
    // maps them back the same way.
    mLoopType = prms->GetLoopType() == kLoopForwardBackward ? 1 : 0;
    mLoopStart = prms->GetLoopStart();
    mLoopEnd = prms->GetLoopEnd();
  }
  mDataSize = UInt32(soundBytes);
  // The RIFF size leaves out its own 8-byte header. 16, 8 and 60 are the bodies of 'fmt ', 'inst'
  // and 'smpl'; 36 is the 'WAVE' code plus four chunk headers of 8 bytes. They add up to 120,
  // which is the 128-byte header less 8.
  mRIFFSize = UInt32(soundBytes + 16 + 8 + 60 + mAppChunksByteCount + 36);
  return noErr;
}

// The parts must add up to kWAVEHeaderLength: 12 for the RIFF start, 24 for 'fmt ', 16 for 'inst',
// 68 for 'smpl' and 8 for the 'data' header make 128. Adding or resizing a chunk here also means
// changing that constant and the sum behind mRIFFSize.
Bytes CAudioFileWAVEHeader::BuildHeaderImage() const {
  Bytes b;
  b.reserve(kWAVEHeaderLength);
  PutCode(b, 'RIFF');
  PutLE32(b, mRIFFSize);
  PutCode(b, 'WAVE');
  PutCode(b, 'fmt ');
  PutLE32(b, 16);
  PutLE16(b, mFormatTag);
  PutLE16(b, mChannels);
  PutLE32(b, mRate);
  PutLE32(b, mBytesPerSecond);
  PutLE16(b, mBlockAlign);
  PutLE16(b, mBitsPerSample);
  PutCode(b, 'inst');
  PutLE32(b, 8);
  PutBytes(b, mInst, sizeof mInst);
  PutCode(b, 'smpl');
  PutLE32(b, 60);
  // The manufacturer and product fields are numbers in a 'smpl' chunk, so they go out low byte
  // first, unlike the chunk codes written by PutCode.
  PutLE32(b, 'q4  ');
  PutLE32(b, 'Tpou');
  PutLE32(b, mSamplePeriod);
  PutLE32(b, mUnityNote);
  PutLE32(b, 0);  // pitch fraction
  PutLE32(b, 0);  // SMPTE format
  PutLE32(b, 0);  // SMPTE offset
  PutLE32(b, mSampleLoops);
  PutLE32(b, 0);  // sampler data
  // The 24-byte loop record is written even when the loop count is 0, so the header keeps its
  // fixed length with or without a loop.
  PutLE32(b, 0);  // cue point ID
  PutLE32(b, mLoopType);
  PutLE32(b, mLoopStart);
  PutLE32(b, mLoopEnd);
  PutLE32(b, 0);  // fraction
  PutLE32(b, 0);  // play count
  PutCode(b, 'data');
  PutLE32(b, mDataSize);
  return b;
}

UInt32 CAudioFileWAVEHeader::GetMyAudioFileHeaderDefLength() { return kWAVEHeaderLength; }

Boolean CAudioFileWAVEHeader::IsOrgAudioFileHeaderCompatible() {
  // A new header covers the old one exactly only when the samples start at byte 128. Any other
  // start, for instance from an extra chunk ahead of 'data', would make the image overwrite
  // samples or leave a gap. The marker is set by TakeDataChunk.
  return mSoundStartMarker == kWAVEHeaderLength;
}

// ---------------------------------------------------------------------------------------------------
// The chunk walk

namespace {
// The search and the walk to the end share this one layout, so they agree on which chunks are
// containers to step into.
constexpr CAudioFileHeader::ChunkLayout kWAVEChunks{false, 'RIFF', 'SDSS'};
}  // namespace

SInt16 CAudioFileWAVEHeader::FindChunk(UInt32 inChunkID, SInt64 inStart) {
  return FindChunkIn(kWAVEChunks, inChunkID, inStart);
}

SInt16 CAudioFileWAVEHeader::GoToNextChunk(SInt64 inOffset) {
  if (mFile == nullptr) return kNilResult;
  UInt8 header[8];
  SInt16 err = ReadAt(inOffset, header, sizeof header);
  if (err != noErr) return err;
  const UInt32 size = LoadLE32(header + 4);
  // A chunk at 100 with size 5 ends at 113 and, with its pad byte, leads to 114. The sum is
  // 64-bit, so a huge size cannot wrap back into the file.
  const SInt64 next = inOffset + 8 + SInt64(size) + (size & 1);
  // A next position equal to the file length is accepted: it is the end after the last chunk. On
  // failure the chunk position does not move.
  if (next > FileLength()) return eofErr;
  mChunkPosition = next;
  return noErr;
}

SInt16 CAudioFileWAVEHeader::GoAfterLastChunk() { return GoAfterLastChunkIn(kWAVEChunks); }

// ---------------------------------------------------------------------------------------------------
// Reading

SInt16 CAudioFileWAVEHeader::TakeRIFFChunk() {
  // Both containers are accepted. The read that follows makes sure that a whole 8-byte chunk
  // header is present.
  if (FindChunk('RIFF', 0) != noErr && FindChunk('SDSS', 0) != noErr) return kWAVENoRIFFErr;
  UInt8 header[8];
  return ReadAt(mChunkPosition, header, sizeof header);
}

SInt16 CAudioFileWAVEHeader::TakeWAVEChunk() {
  if (FindChunk('fmt ', 0) != noErr) return kWAVENoFmtErr;
  // Sized for the longer extensible form. The plain 16 bytes are read first and the other 24 only
  // when the tag asks for them, so a short plain chunk at the end of a file does not fail.
  UInt8 fmt[8 + kExtensibleFmtSize];
  SInt16 err = ReadAt(mChunkPosition, fmt, 8);
  if (err != noErr) return err;
  const UInt32 size = LoadLE32(fmt + 4);
  if (size < 16) return kWAVENoFmtErr;
  err = ReadAt(mChunkPosition + 8, fmt + 8, 16);
  if (err != noErr) return err;
  UInt16 tag = LoadLE16(fmt + 8);
  const UInt16 channels = LoadLE16(fmt + 10);
  const UInt32 rate = LoadLE32(fmt + 12);
  const UInt16 blockAlign = LoadLE16(fmt + 20);
  UInt16 bits = LoadLE16(fmt + 22);
  if (tag == kExtensibleTag) {
    // The extensible form (every 24- and 32-bit PCM file of sox and ffmpeg): the sub-format names the
    // coding, and the bits per sample are the container's, as the plain form gives them.
    if (size < kExtensibleFmtSize) return kWAVEFormatTagErr;
    err = ReadAt(mChunkPosition + 8 + 16, fmt + 8 + 16, kExtensibleFmtSize - 16);
    if (err != noErr) return err;
    const UInt16 extension = LoadLE16(fmt + 8 + 16);
    const UInt8* subFormat = fmt + 8 + 24;
    // The extension size must be at least 40 - 18 = 22 bytes, enough to hold the valid bits, the
    // channel mask and the sub-format.
    if (extension < kExtensibleFmtSize - 18) return kWAVEFormatTagErr;
    if (std::memcmp(subFormat + 4, kStandardSubFormatTail, sizeof kStandardSubFormatTail) != 0)
      return kWAVEFormatTagErr;
    // The first word is compared at its full 32 bits before it is narrowed to a tag; otherwise a
    // value such as 0x00010001 would pass as 1.
    const UInt32 subTag = LoadLE32(subFormat);
    if (subTag != 1 && subTag != 3) return kWAVEFormatTagErr;
    tag = UInt16(subTag);
  }
  if (tag != 1 && tag != 3) return kWAVEFormatTagErr;
  if (bits > 32) return kAudioFileBitsErr;
  if (channels != 1 && channels != 2) return kAudioFileChannelsErr;
  if (!IsUsableSampleRate(rate)) return kWAVENoFmtErr;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    // Samples of other widths (12, 20 bits) stand left-justified in containers of the block align's
    // width, and are read by that width as other readers do.
    const UInt32 container = blockAlign % channels == 0 ? blockAlign / channels : 0;
    // 20-bit stereo with a block align of 6 has containers of 3 bytes and is read as 24 bits. A
    // block align that does not divide by the channels gives a container of 0 and is refused, as
    // is a container too narrow for the bits.
    if (bits == 0 || container < 1 || container > 4 || container * 8 < bits) return kAudioFileBitsErr;
    bits = UInt16(container * 8);
  }
  // Floats are coded at 32 bits only; other widths would be read as integers.
  if (tag == 3 && bits != 32) return kAudioFileBitsErr;
  // The parameters are touched only after every check has passed, so a refused format leaves them
  // as they were. TakeDataChunk relies on the width set here.
  mPrms->Set32BitsAreFloats(tag == 3 ? 1 : 0);
  mPrms->SetBitPerSample(bits);
  mPrms->SetNumOfChannels(channels);
  mPrms->SetSamplingFreq(float(rate));
  mPrms->SetByteOrder(kByteOrderLittleEndian);
  return noErr;
}

SInt16 CAudioFileWAVEHeader::TakeDataChunk() {
  if (FindChunk('data', 0) != noErr) return kWAVENoDataErr;
  UInt8 header[8];
  SInt16 err = ReadAt(mChunkPosition, header, sizeof header);
  if (err != noErr) return err;
  const SInt64 start = mChunkPosition + 8;
  // The start is kept in a 32-bit marker, so a 'data' chunk beyond that range cannot be used.
  if (start > SInt64(kLargestFileSize)) return kWAVENoDataErr;
  // The samples the size announces are kept only as far as the file holds them.
  const UInt64 present = UInt64(std::max<SInt64>(FileLength() - start, 0));
  // If the chunk announces 1000 bytes but the file holds 601, 601 are taken; at 2 bytes per sample
  // that gives 300 samples, and the odd byte is dropped.
  const UInt64 size = std::min<UInt64>(LoadLE32(header + 4), present);
  const UInt32 bytesPerSample = mPrms->GetNumOfBytesPerSample();
  mPrms->SetNumOfSamples(bytesPerSample > 0 ? UInt32(size / bytesPerSample) : 0);
  mSoundStartMarker = UInt32(start);
  return noErr;
}

SInt16 CAudioFileWAVEHeader::TakeInstChunk() {
  if (FindChunk('inst', 0) != noErr) return kWAVENoInstErr;
  UInt8 inst[16] = {};
  SInt16 err = ReadAt(mChunkPosition, inst, 8);
  if (err != noErr) return err;
  // At most 8 bytes are taken. A shorter chunk, such as the 7 bytes the format defines, leaves the
  // rest at zero, and mInst is replaced only once the read has succeeded.
  const UInt32 size = std::min<UInt32>(LoadLE32(inst + 4), 8);
  if (size > 0) err = ReadAt(mChunkPosition + 8, inst + 8, size);
  if (err == noErr) std::memcpy(mInst, inst + 8, sizeof mInst);
  return err;
}

SInt16 CAudioFileWAVEHeader::TakeSmplChunk() {
  if (FindChunk('smpl', 0) != noErr) return kWAVENoSmplErr;
  UInt8 smpl[8 + 36 + 24];
  SInt16 err = ReadAt(mChunkPosition, smpl, 8);
  if (err != noErr) return err;
  const UInt32 size = LoadLE32(smpl + 4);
  if (size < 36) return kWAVENoSmplErr;
  err = ReadAt(mChunkPosition + 8, smpl + 8, 36);
  if (err != noErr) return err;
  // The loop count stands 28 bytes into the chunk's data and the first loop record at 36. Only
  // that first record is read, however many the count announces.
  const UInt32 loops = LoadLE32(smpl + 8 + 28);
  if (loops == 0) {
    mLoopType = 0;
    mLoopStart = 0;
    mLoopEnd = 0;
    return noErr;
  }
  if (size < 36 + 24) return kWAVENoSmplErr;
  err = ReadAt(mChunkPosition + 8 + 36, smpl + 44, 24);
  if (err != noErr) return err;
  const UInt32 type = LoadLE32(smpl + 44 + 4);
  mPrms->SetLoopStart(LoadLE32(smpl + 44 + 8));
  mPrms->SetLoopEnd(LoadLE32(smpl + 44 + 12));
  // A type other than 0 or 1 leaves the loop type of the parameters unchanged, though the bounds
  // are still taken.
  if (type == 0) mPrms->SetLoopType(kLoopForward);
  if (type == 1) mPrms->SetLoopType(kLoopForwardBackward);
  return noErr;
}

SInt16 CAudioFileWAVEHeader::TakeCueChunk() {
  mCuePoints.clear();
  if (mFile == nullptr) return kNilResult;
  if (FindChunk('cue ', 0) != noErr) return kWAVENoCueErr;
  UInt8 header[12];
  if (ReadAt(mChunkPosition, header, sizeof header) != noErr) return noErr;
  const UInt32 size = LoadLE32(header + 4);
  if (size < 4) return noErr;
  const SInt64 available = FileLength() - (mChunkPosition + 12);
  const UInt64 room = std::min<UInt64>(size - 4, UInt64(std::max<SInt64>(available, 0)));
  // The count in the file is limited to the points that both the chunk size and the file can hold,
  // before memory is allocated. A size of 100 leaves 96 bytes for points, so at most 4 are read.
  const UInt32 count = UInt32(std::min<UInt64>(LoadLE32(header + 8), room / kCuePointSize));
  if (count == 0) return noErr;
  Bytes points(size_t(count) * kCuePointSize);
  SInt16 err = ReadAt(mChunkPosition + 12, points.data(), UInt32(points.size()));
  if (err != noErr) return err;
  for (UInt32 i = 0; i < count; ++i) {
    const UInt8* p = &points[size_t(i) * kCuePointSize];
    // The third field is a four-character code, so it is read big-endian and compares equal to a
    // constant such as 'data'; the other five are little-endian numbers.
    mCuePoints.push_back(CuePoint{LoadLE32(p), LoadLE32(p + 4), LoadBE32(p + 8), LoadLE32(p + 12), LoadLE32(p + 16),
                                  LoadLE32(p + 20)});
  }
  return noErr;
}

SInt16 CAudioFileWAVEHeader::Load() {
  return Guarded("CAudioFileWAVEHeader::Load() failed", [&]() -> SInt16 {
    if (mFile == nullptr || mPrms == nullptr) return kNilResult;
    SInt16 err = TakeRIFFChunk();
    if (err != noErr) return err;
    err = TakeWAVEChunk();
    if (err != noErr) return err;
    err = TakeDataChunk();
    if (err != noErr) return err;
    // The result is ignored because the key range is optional; a file without it still loads.
    TakeInstChunk();
    // Without a usable 'smpl' chunk, the loop bounds span the whole sound.
    if (TakeSmplChunk() != noErr) {
      mPrms->SetLoopStart(0);
      mPrms->SetLoopEnd(mPrms->GetNumOfFrames());
    }
    const UInt32 frames = mPrms->GetNumOfFrames();
    // Together with the next line this leaves start <= end <= frames. With 1000 frames, a loop of
    // 200 to 5000 becomes 200 to 1000, and one of 1200 to 5000 becomes 0 to 1000.
    if (mPrms->GetLoopStart() > mPrms->GetLoopEnd() || mPrms->GetLoopStart() > frames) mPrms->SetLoopStart(0);
    if (mPrms->GetLoopEnd() > frames) mPrms->SetLoopEnd(frames);
    mPrms->SetByteOrder(kByteOrderLittleEndian);
    // Has to follow the 'data' chunk, because the count depends on the number of sample bytes.
    CountAppChunksInFile();
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// Writing

SInt16 CAudioFileWAVEHeader::Save() {
  return SaveHeaderImage(ImageTarget::PhysicalFile, nullptr, "CAudioFileWAVEHeader::Save() failed");
}

SInt16 CAudioFileWAVEHeader::SaveTo(CFile* inFile) {
  return SaveHeaderImage(ImageTarget::OtherFile, inFile, "CAudioFileWAVEHeader::SaveTo() failed");
}

// ---------------------------------------------------------------------------------------------------
// Markers and regions

Bytes CAudioFileWAVEHeader::BuildAppChunks(const CAppSpecificChunk& inChunk) {
  // Markers get the cue IDs 1 to m and regions m + 1 to m + r, and the names and lengths refer to
  // them by these IDs. Two markers and one region give IDs 1, 2 and 3 and a cue size of 4 + 3 * 24
  // = 76.
  const UInt32 m = UInt32(inChunk.GetMarkersCount());
  const UInt32 r = UInt32(inChunk.GetRegionsCount());
  Bytes b;
  if (m + r == 0) return b;
  const UInt64 cueSize = 4 + UInt64(kCuePointSize) * (UInt64(m) + r);
  if (cueSize > kLargestFileSize / 2) throw LException(kAudioFileTooLargeErr);
  PutCode(b, 'cue ');
  PutLE32(b, UInt32(cueSize));
  PutLE32(b, m + r);
  // The position is written twice, as the play position and as the sample offset; LoadAppChunk
  // reads it back from the last field.
  auto putPoint = [&](UInt32 inID, UInt32 inPosition) {
    PutLE32(b, inID);
    PutLE32(b, inPosition);
    PutCode(b, 'data');
    PutLE32(b, 0);
    PutLE32(b, 0);
    PutLE32(b, inPosition);
  };
  for (UInt32 i = 1; i <= m; ++i) {
    MarkerPositionParams record{};
    inChunk.GetMarkerData(SInt32(i), record);
    putPoint(i, record.position);
  }
  for (UInt32 j = 1; j <= r; ++j) {
    AudioRegionParams record{};
    inChunk.GetRegionData(SInt32(j), record);
    putPoint(m + j, record.start);
  }
  Bytes list;
  PutCode(list, 'adtl');
  for (UInt32 i = 1; i <= m; ++i) {
    MarkerPositionParams record{};
    inChunk.GetMarkerData(SInt32(i), record);
    Bytes entry;
    PutLE32(entry, i);
    PutText(entry, record.name);
    PutEntry(list, 'labl', entry);
  }
  for (UInt32 j = 1; j <= r; ++j) {
    AudioRegionParams record{};
    inChunk.GetRegionData(SInt32(j), record);
    Bytes entry;
    PutLE32(entry, m + j);
    PutText(entry, record.name);
    PutEntry(list, 'labl', entry);
  }
  // A region is a cue point at its start plus this entry with its length. This entry is what makes
  // LoadAppChunk turn the point back into a region.
  for (UInt32 j = 1; j <= r; ++j) {
    AudioRegionParams record{};
    inChunk.GetRegionData(SInt32(j), record);
    Bytes entry;
    PutLE32(entry, m + j);
    // The test keeps an end at or before the start from wrapping to a huge unsigned length.
    PutLE32(entry, record.end > record.start ? record.end - record.start : 0);
    PutCode(entry, 'capt');
    PutZeros(entry, 8);  // country, language, dialect, code page
    PutText(entry, record.name);
    PutEntry(list, 'ltxt', entry);
  }
  if (list.size() > kLargestFileSize / 2) throw LException(kAudioFileTooLargeErr);
  PutCode(b, 'LIST');
  // No pad byte is needed after the list: the type code takes 4 bytes and PutEntry brings each
  // entry to an even length.
  PutLE32(b, UInt32(list.size()));
  b.insert(b.end(), list.begin(), list.end());
  return b;
}

SInt16 CAudioFileWAVEHeader::LocateAppChunks(SInt64* outPosition, bool* outExisting) {
  const SInt64 length = FileLength();
  *outExisting = false;
  SInt16 err = FindChunk('cue ', 0);
  if (err == noErr) {
    const SInt64 cue = mChunkPosition;
    UInt8 header[8];
    err = ReadAt(cue, header, sizeof header);
    if (err != noErr) return err;
    const UInt32 cueSize = LoadLE32(header + 4);
    const SInt64 next = cue + 8 + SInt64(cueSize) + (cueSize & 1);
    // Fewer than 8 bytes after the chunk cannot hold another chunk header, so the chunk counts as
    // the last one.
    bool last = next + 8 > length;
    if (!last && ReadAt(next, header, sizeof header) == noErr && LoadBE32(header) == 'LIST') {
      const UInt32 listSize = LoadLE32(header + 4);
      last = next + 8 + SInt64(listSize) + (listSize & 1) + 8 > length;
    }
    // Another chunk follows the markers, and writing or truncating at the 'cue ' position would
    // destroy it.
    if (!last) return kAppChunkForeignErr;
    *outPosition = cue;
    *outExisting = true;
    return noErr;
  }
  // eofErr is the search's answer when there is no 'cue ' chunk, and then the end of the file is
  // used. Other errors are real read failures and are passed on.
  if (err != eofErr) return err;
  err = GoAfterLastChunk();
  if (err != noErr) return err;
  // After a chunk cut short by the end of the file (a recording that was not closed), nothing can be
  // written without landing inside it.
  if (mWalkMetTruncatedChunk) return kAppChunkForeignErr;
  *outPosition = mChunkPosition;
  return noErr;
}

void CAudioFileWAVEHeader::CountAppChunksInFile() {
  // Cleared first, so a file without usable marker chunks counts 0.
  mAppChunksByteCount = 0;
  SInt64 position = 0;
  bool existing = false;
  if (LocateAppChunks(&position, &existing) != noErr || !existing) return;
  const SInt64 length = FileLength();
  const UInt64 soundEnd = kWAVEHeaderLength + SoundBytes();
  SInt64 count = length - position;
  // With 101 sample bytes the samples end at 229 and 'cue ' starts at 230. The pad byte at 229 is
  // in neither the sample bytes nor the chunks, so it is counted here to keep the RIFF size right.
  if (UInt64(position) == soundEnd + 1) ++count;  // the pad byte after odd sample data
  if (count > 0 && count < SInt64(kLargestFileSize)) mAppChunksByteCount = UInt32(count);
}

Boolean CAudioFileWAVEHeader::IsOrgAppSpecificChunkCompatible() {
  if (mFile == nullptr) return false;
  SInt64 position = 0;
  bool existing = false;
  return LocateAppChunks(&position, &existing) == noErr;
}

SInt16 CAudioFileWAVEHeader::SaveAppChunk(CAppSpecificChunk* inChunk) {
  return Guarded("CAudioFileWAVEHeader::SaveAppChunk() failed", [&]() -> SInt16 {
    if (inChunk == nullptr) return noErr;
    if (mFile == nullptr) return kNilResult;
    // Stays 0 if a later step fails, so a header computed afterwards does not count chunks that
    // were not fully written.
    mAppChunksByteCount = 0;
    SInt64 position = 0;
    bool existing = false;
    SInt16 err = LocateAppChunks(&position, &existing);
    if (err != noErr) return err;
    const Bytes data = BuildAppChunks(*inChunk);
    const SInt64 length = FileLength();
    if (data.empty()) {
      // Without markers and regions the old chunks go, so that they do not come back at the next load.
      if (existing) {
        if (mFile->GetOrgFile() == nullptr) return kNilResult;
        // The 'cue ' chunk and its optional 'LIST' are the end of the file, so cutting at its
        // position removes both and nothing else.
        return mFile->GetOrgFile()->SetLength(position, streamFrom_Start);
      }
      return noErr;
    }
    const UInt64 soundBytes = SoundBytes();
    const bool padBefore = (soundBytes & 1) != 0 && UInt64(position) == kWAVEHeaderLength + soundBytes + 1;
    const UInt64 count = data.size() + (padBefore ? 1 : 0);
    if (kWAVEHeaderLength + soundBytes + count > kLargestFileSize) return kAudioFileTooLargeErr;
    UInt32 actual = 0;
    if (position > length) {
      // The pad byte after an odd last chunk that the file lacks.
      const UInt8 pad = 0;
      // The chunk walk rounds up to an even position, which can lie one byte past the end of the
      // file. This zero fills that gap before the chunks are written.
      err = mFile->WriteOrigSync(&pad, 1, &actual, length);
      if (err != noErr) return err;
    }
    err = mFile->WriteOrigSync(data.data(), UInt32(data.size()), &actual, position);
    if (err != noErr) return err;
    if (actual != data.size()) return ioErr;
    const SInt64 end = position + SInt64(data.size());
    if (existing && end < length) {
      // What is left of longer old chunks would follow as bytes of no chunk.
      if (mFile->GetOrgFile() == nullptr) return kNilResult;
      err = mFile->GetOrgFile()->SetLength(end, streamFrom_Start);
      if (err != noErr) return err;
    }
    // Set only after everything is written. It reaches the RIFF size when InitializeAudioFilePrms
    // computes the header fields again, so the header has to be saved after the chunks.
    mAppChunksByteCount = UInt32(count);
    return noErr;
  });
}

CAppSpecificChunk* CAudioFileWAVEHeader::LoadAppChunk() {
  if (mFile == nullptr) return nullptr;
  CountAppChunksInFile();
  if (FindChunk('cue ', 0) != noErr) return nullptr;
  // Owns the chunk while it is being filled, so each failure below frees it. On success, ownership
  // passes to the caller.
  std::unique_ptr<CAppSpecificChunk> chunk;
  SInt16 err = Guarded("CAudioFileWAVEHeader::LoadAppChunk() failed", [&]() -> SInt16 {
    chunk = std::make_unique<CAppSpecificChunk>(1);
    const SInt64 cue = mChunkPosition;
    const SInt64 length = FileLength();
    UInt8 header[8];
    SInt16 result = ReadAt(cue, header, sizeof header);
    if (result != noErr) return result;
    const UInt32 cueSize = LoadLE32(header + 4);
    // Malformed chunks (a size beyond the file, a count beyond the size) are refused before anything
    // is allocated for them.
    if (cueSize < 4 || cue + 8 + SInt64(cueSize) > length) return memFullErr;
    Bytes data(cueSize);
    result = ReadAt(cue + 8, data.data(), cueSize);
    if (result != noErr) return result;
    const UInt32 count = LoadLE32(data.data());
    // The product is made in 64 bits, so a huge count cannot wrap and pass the test.
    if (UInt64(count) * kCuePointSize > cueSize - 4) return memFullErr;
    chunk->ClearMarkersData();
    for (UInt32 i = 0; i < count; ++i) {
      const UInt8* p = &data[4 + size_t(i) * kCuePointSize];
      MarkerPositionParams record{SInt32(LoadLE32(p)), 2, LoadLE32(p + 20), nullptr, nullptr};
      result = chunk->AddMarkerData(record);
      if (result != noErr) return result;
    }
    // The search starts at the 'cue ' chunk, so a 'LIST' before it is not taken for the labels.
    // Without a list the points remain as unnamed markers.
    if (FindChunk('LIST', cue) != noErr) return noErr;
    const SInt64 listPosition = mChunkPosition;
    result = ReadAt(listPosition, header, sizeof header);
    if (result != noErr) return result;
    const UInt32 listSize = LoadLE32(header + 4);
    if (listPosition + 8 + SInt64(listSize) > length) return memFullErr;
    Bytes list(listSize);
    if (listSize > 0) {
      result = ReadAt(listPosition + 8, list.data(), listSize);
      if (result != noErr) return result;
    }
    if (listSize < 4 || LoadBE32(list.data()) != 'adtl') return noErr;
    // Returns a 1-based index, or 0 for an unknown ID. The search is made anew for each entry
    // because markers are removed as regions are formed.
    auto findMarker = [&](UInt32 inID) -> SInt32 {
      for (SInt32 i = 1; i <= chunk->GetMarkersCount(); ++i) {
        MarkerPositionParams record;
        chunk->GetMarkerData(i, record);
        if (UInt32(record.markerID) == inID) return i;
      }
      return 0;
    };
    // Every entry, cut at the end of the list's data.
    auto forEachEntry = [&](auto&& inVisit) {
      size_t at = 4;
      while (at + 8 <= list.size()) {
        const UInt32 id = LoadBE32(&list[at]);
        const UInt32 size = LoadLE32(&list[at + 4]);
        const size_t start = at + 8;
        const size_t available = std::min<size_t>(size, list.size() - start);
        inVisit(id, list.data() + start, available);
        // An entry that claims more than the list holds has been visited with what is there; no
        // further entry can be located after it.
        if (size > list.size() - start) break;
        at = start + size + (size & 1);
      }
    };
    SInt16 failure = noErr;
    // Names are applied in a pass of their own before the regions are formed, because a region
    // takes its name from its marker, whichever order the entries have in the file.
    forEachEntry([&](UInt32 inID, const UInt8* inData, size_t inSize) {
      if (failure != noErr || inID != 'labl' || inSize < 4) return;
      const SInt32 index = findMarker(LoadLE32(inData));
      if (index == 0) return;
      MarkerPositionParams record;
      chunk->GetMarkerData(index, record);
      Str255 name;
      ReadEntryText(inData + 4, inSize - 4, name);
      record.name = name;
      failure = chunk->SetMarkerData(index, record);
    });
    if (failure != noErr) return failure;
    forEachEntry([&](UInt32 inID, const UInt8* inData, size_t inSize) {
      if (failure != noErr || inID != 'ltxt' || inSize < 8) return;
      const SInt32 index = findMarker(LoadLE32(inData));
      if (index == 0) return;
      MarkerPositionParams marker;
      chunk->GetMarkerData(index, marker);
      // Added in 64 bits and then capped at the largest 32-bit value. A marker at 1000 with a
      // length of 500 becomes the region 1000 to 1500.
      const UInt64 end = UInt64(marker.position) + LoadLE32(inData + 4);
      AudioRegionParams region{0, marker.position, UInt32(std::min<UInt64>(end, kLargestFileSize)), marker.name,
                               nullptr};
      failure = chunk->AddRegionData(region);
      // The marker goes only after the region has been added, so the same cue point does not
      // appear as both and is not dropped when adding fails.
      if (failure == noErr) failure = chunk->RemoveMarkerData(index);
    });
    return failure;
  });
  return err == noErr ? chunk.release() : nullptr;
}
