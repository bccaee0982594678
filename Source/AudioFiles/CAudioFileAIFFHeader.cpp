/*
 * Translates between the parameters of a sound file and the bytes of an AIFF or AIFC header, and
 * keeps markers and regions in an 'APPL' chunk of the same file. On reading, each Take step
 * searches for its chunk, finds its place in mChunkPosition and hands its results on through
 * mFormType, mMarkerTable and mPrms. The next search moves mChunkPosition, so a place needed
 * longer is copied first. InitializeAudioFilePrms turns parameters into the fields of the header
 * image, and BuildHeaderImage only lays those fields out, so the first must have run before the
 * second.
 */
#include "AudioFiles/CAudioFileAIFFHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CPhysicalFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"

using namespace tph::audiofiles;

namespace {

// Two bytes of ID, four of position and a 256-byte name field. LoadAppChunk steps by this size, so
// it must stay equal to what BuildAppChunk writes for a marker.
constexpr UInt32 kMarkerRecordSize = 262;
// Four bytes each for start and end, then a 256-byte name field; a region record carries no ID.
constexpr UInt32 kRegionRecordSize = 264;
constexpr UInt32 kLargestFileSize = 0xFFFFFFFFu;

// The text must have at least eight characters, as eight are copied whatever its length. The pad
// byte brings the nine bytes of the name to ten, which keeps the next marker record at an even
// offset.
void PutName10(Bytes& b, const char* inText) {
  // length byte 8, the eight characters, one pad byte
  b.push_back(8);
  PutBytes(b, inText, 8);
  b.push_back(0);
}

// A 256-byte name field: the Str255 and zero filler.
void PutNameField(Bytes& b, const unsigned char* inName) {
  // A null name leaves the whole field zero. The longest name, 255 characters and its length byte,
  // fills the 256 bytes exactly.
  UInt8 field[256] = {};
  if (inName != nullptr) std::memcpy(field, inName, size_t(inName[0]) + 1);
  PutBytes(b, field, sizeof field);
}

}  // namespace

CAudioFileAIFFHeader::CAudioFileAIFFHeader() { ClearMarkerTable(); }

CAudioFileAIFFHeader::~CAudioFileAIFFHeader() = default;

// Zeroing the table also turns filled off in each entry, so that TakeINSTChunk cannot resolve a
// loop marker left by an earlier read.
void CAudioFileAIFFHeader::ClearMarkerTable() {
  std::memset(mMarkerTable, 0, sizeof mMarkerTable);
  mMarkersRead = 0;
}

// ---------------------------------------------------------------------------------------------------
// The image

SInt16 CAudioFileAIFFHeader::InitializeAudioFilePrms(CAudioFilePrms* inPrms) {
  // Null stands for the header's own parameters, which is how Load calls it.
  CAudioFilePrms* prms = inPrms != nullptr ? inPrms : mPrms;
  if (prms == nullptr) return kResultMissingObject;
  const UInt16 bits = prms->GetBitPerSample();
  const bool floats = bits == 32 && prms->GetAre32BitsFloats() != 0;
  const UInt64 soundBytes = UInt64(prms->GetNumOfBytesPerSample()) * prms->GetNumOfSamples();
  // Floats are tested first, so byte order plays no part in their format. Of the integer formats
  // only little-endian samples need AIFC, because plain AIFF holds big-endian samples.
  if (floats) {
    mFormType = 'AIFC';
    mCompressionType = 'fl32';
    const char* name = "32-bit floating point";
    // A length-prefixed string: the count 21, then the characters without a terminating zero.
    mCompressionName[0] = UInt8(std::strlen(name));
    std::memcpy(mCompressionName + 1, name, mCompressionName[0]);
    // The sample size of a 'fl32' file is 32: readers elsewhere refuse another one.
    mSampleSize = 32;
  } else if (prms->GetByteOrder() == kByteOrderLittleEndian) {
    mFormType = 'AIFC';
    mCompressionType = 'sowt';
    mCompressionName[0] = 0;
    mSampleSize = bits;
  } else {
    mFormType = 'AIFF';
    mCompressionType = 'NONE';
    mCompressionName[0] = 0;
    mSampleSize = bits;
  }
  const UInt32 headerLength = mFormType == 'AIFC' ? kAIFCHeaderLength : kAIFFHeaderLength;
  // Every size and offset of the file must stay countable in 32 bits (with a pad byte after odd data).
  if (soundBytes + headerLength + 1 > kLargestFileSize) return kAudioFileTooLargeErr;
  mChannels = prms->GetNumOfChannels();
  mFrames = prms->GetNumOfFrames();
  const double rate = prms->GetSamplingFreq();
  dtox80(&rate, &mRate);
  mLoopStart = prms->GetLoopStart();
  mLoopEnd = prms->GetLoopEnd();
  switch (prms->GetLoopType()) {
    case kLoopForward:
      mSustainPlayMode = 1;
      break;
    case kLoopForwardBackward:
      mSustainPlayMode = 2;
      break;
    default:
      mSustainPlayMode = 0;
      break;
  }
  CAudioMidiPrms midi;
  prms->GetAudioMidiPrms(&midi);
  mBaseNote = UInt8(midi.GetBaseNote());
  mLowNote = UInt8(midi.GetLowNote());
  mHighNote = UInt8(midi.GetHighNote());
  mLowVelocity = UInt8(midi.GetLowVelocity());
  mHighVelocity = UInt8(midi.GetHighVelocity());
  // The 8 covers the offset and block size fields, which belong to the chunk and stand before the
  // samples.
  mSSNDSize = UInt32(soundBytes + 8);
  const UInt32 commSize = mFormType == 'AIFC' ? 56 : 18;
  // The size of everything after the first 8 bytes of the file. The 32 is four chunk headers of 8
  // bytes, the 44 adds the 12-byte 'FVER' chunk, and the final 4 is the form type. An AIFF file
  // with 1000 sound bytes gives 18 + 32 + 34 + 20 + 1008 + 4 = 1116, for a file of 1124 bytes.
  mFormSize = commSize + (mFormType == 'AIFC' ? 44 : 32) + 34 + 20 + mSSNDSize + 4;
  return noErr;
}

// The image ends where the samples begin: 124 bytes for AIFF, 174 for AIFC. A field added or
// widened here also changes the chunk sizes, the sum in mFormSize and the header length constants,
// which must all agree.
Bytes CAudioFileAIFFHeader::BuildHeaderImage() const {
  Bytes b;
  b.reserve(kAIFCHeaderLength);
  const bool aifc = mFormType == 'AIFC';
  PutCode(b, 'FORM');
  PutBE32(b, mFormSize);
  PutCode(b, mFormType);
  if (aifc) {
    PutCode(b, 'FVER');
    PutBE32(b, 4);
    PutBE32(b, kAIFCVersion1);
  }
  PutCode(b, 'COMM');
  PutBE32(b, aifc ? 56 : 18);
  PutBE16(b, mChannels);
  PutBE32(b, mFrames);
  PutBE16(b, mSampleSize);
  PutBytes(b, mRate.bytes, sizeof mRate.bytes);
  if (aifc) {
    PutCode(b, mCompressionType);
    // 34 bytes of name field after the 22 fixed bytes make the chunk size of 56. The compression
    // name with its length byte must fit in them; the rest stays zero.
    UInt8 field[34] = {};
    std::memcpy(field, mCompressionName, size_t(mCompressionName[0]) + 1);
    PutBytes(b, field, sizeof field);
  }
  PutCode(b, 'MARK');
  // Two bytes of count and two markers of 16 bytes each: ID, position and a ten-byte name.
  PutBE32(b, 34);
  PutBE16(b, 2);
  PutBE16(b, 1);
  PutBE32(b, mLoopStart);
  PutName10(b, "beg loop");
  PutBE16(b, 2);
  PutBE32(b, mLoopEnd);
  PutName10(b, "end loop");
  PutCode(b, 'INST');
  PutBE32(b, 20);
  b.push_back(mBaseNote);
  b.push_back(0);  // detune
  b.push_back(mLowNote);
  b.push_back(mHighNote);
  b.push_back(mLowVelocity);
  b.push_back(mHighVelocity);
  PutBE16(b, 0);  // gain
  PutBE16(b, UInt16(mSustainPlayMode));
  // The sustain loop names its ends by marker ID, so these two values must match the IDs written
  // in 'MARK' above.
  PutBE16(b, 1);
  PutBE16(b, 2);
  PutZeros(b, 6);  // release loop: no looping
  PutCode(b, 'SSND');
  PutBE32(b, mSSNDSize);
  PutBE32(b, 0);  // offset
  PutBE32(b, 0);  // block size
  return b;
}

UInt32 CAudioFileAIFFHeader::GetMyAudioFileHeaderDefLength() {
  return mFormType == 'AIFC' ? kAIFCHeaderLength : kAIFFHeaderLength;
}

// True when the samples already start where a header built now would end, so that the header can
// be rewritten without moving them. The answer depends on mFormType: an AIFC file of type 'twos'
// is described as plain AIFF once loaded, and then 124 is compared with its longer header.
Boolean CAudioFileAIFFHeader::IsOrgAudioFileHeaderCompatible() {
  return mSoundStartMarker == GetMyAudioFileHeaderDefLength();
}

// ---------------------------------------------------------------------------------------------------
// The chunk walk

namespace {
constexpr CAudioFileHeader::ChunkLayout kAIFFChunks{true, 'FORM', 0};
}  // namespace

SInt16 CAudioFileAIFFHeader::FindChunk(UInt32 inChunkID, SInt64 inStart) {
  return FindChunkIn(kAIFFChunks, inChunkID, inStart);
}

SInt16 CAudioFileAIFFHeader::GoAfterLastChunk() { return GoAfterLastChunkIn(kAIFFChunks); }

// ---------------------------------------------------------------------------------------------------
// Reading

SInt16 CAudioFileAIFFHeader::TakeFORMChunk() {
  if (FindChunk('FORM', 0) != noErr) return kAIFFNoFORMErr;
  UInt8 header[12];
  if (ReadAt(mChunkPosition, header, sizeof header) != noErr) return kAIFFNoFORMErr;
  const UInt32 formType = LoadBE32(header + 8);
  if (formType != 'AIFF' && formType != 'AIFC') return kAIFFNoFORMErr;
  mFormType = formType;
  return noErr;
}

// Needs mFormType from TakeFORMChunk. Apart from the byte order, nothing is stored in the
// parameters until the checks have passed, so the channels, frames, bits and rate of a refused
// file do not reach them.
SInt16 CAudioFileAIFFHeader::TakeCOMMChunk() {
  if (FindChunk('COMM', 0) != noErr) return kAIFFNoCOMMErr;
  mPrms->SetByteOrder(kByteOrderBigEndian);
  const bool aifc = mFormType == 'AIFC';
  if (!aifc && mFormType != 'AIFF') return kAIFFCompressionErr;
  UInt8 comm[8 + 22];
  // AIFC adds the four-byte compression code to the 18 common bytes. The compression name after it
  // is not read, so its length does not matter.
  const UInt32 needed = aifc ? 22 : 18;
  SInt16 err = ReadAt(mChunkPosition, comm, 8);
  if (err != noErr) return err;
  if (LoadBE32(comm + 4) < needed) return kAIFFNoCOMMErr;
  err = ReadAt(mChunkPosition + 8, comm + 8, needed);
  if (err != noErr) return err;
  const UInt16 channels = LoadBE16(comm + 8);
  const UInt32 frames = LoadBE32(comm + 10);
  UInt16 bits = LoadBE16(comm + 14);
  extended80 rate80;
  std::memcpy(rate80.bytes, comm + 16, 10);
  UInt8 floats = 0;
  if (aifc) {
    const UInt32 compression = LoadBE32(comm + 26);
    switch (compression) {
      case 'fl32':
      case 'FL32':
        floats = 1;
        // The sample size is forced to 32, whatever the chunk states, since the code alone fixes
        // the format.
        bits = 32;
        break;
      case 'sowt':
        mPrms->SetByteOrder(kByteOrderLittleEndian);
        break;
      // Big-endian integers, which is the byte order already set above.
      case 'twos':
        break;
      default:
        return kAIFFCompressionErr;
    }
  }
  if (channels != 1 && channels != 2) return kAudioFileChannelsErr;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return kAudioFileBitsErr;
  // A rate beyond the usable ones would make every time and position meaningless.
  const float rate = float(x80tod(&rate80));
  if (!IsUsableSampleRate(rate)) return kAIFFNoCOMMErr;
  mPrms->Set32BitsAreFloats(floats);
  mPrms->SetNumOfChannels(channels);
  mPrms->SetNumOfFrames(frames);
  mPrms->SetBitPerSample(bits);
  mPrms->SetSamplingFreq(rate);
  return noErr;
}

SInt16 CAudioFileAIFFHeader::TakeMARKChunk() {
  ClearMarkerTable();
  SInt16 err = FindChunk('MARK', 0);
  if (err != noErr) return kAIFFNoMARKErr;
  UInt8 header[10];
  err = ReadAt(mChunkPosition, header, sizeof header);
  if (err != noErr) return err;
  const UInt32 size = LoadBE32(header + 4);
  if (size < 2) return kAIFFNoMARKErr;
  const UInt16 count = LoadBE16(header + 8);
  // The markers are read from the chunk's bytes that the file holds, never past them.
  const SInt64 available = FileLength() - (mChunkPosition + 10);
  // The size field can claim up to 4 GB, so the buffer is sized by what the file really holds. The
  // 2 taken off is the marker count, which has been read already.
  const UInt32 bodySize = UInt32(std::min<SInt64>(std::max<SInt64>(available, 0), SInt64(size) - 2));
  Bytes body(bodySize);
  if (bodySize > 0) {
    err = ReadAt(mChunkPosition + 10, body.data(), bodySize);
    if (err != noErr) return err;
  }
  size_t at = 0;
  // At most 16 records are examined, however many the chunk announces. A record cut short ends the
  // loop, and the markers before it are kept.
  for (UInt16 i = 0; i < count && i < 16; ++i) {
    if (at + 7 > body.size()) break;
    const SInt16 id = SInt16(LoadBE16(&body[at]));
    const UInt32 position = LoadBE32(&body[at + 2]);
    const UInt8 nameLength = body[at + 6];
    size_t recordSize = 6 + 1 + size_t(nameLength);
    // Records have even length: a name of 8 characters gives 15 bytes, stepped over as 16, while a
    // name of 7 gives 14 and needs no pad.
    recordSize += recordSize & 1;
    if (at + 7 + nameLength > body.size()) break;
    // The ID is the table index. A marker with an ID outside 0 to 15 is counted but not kept, and
    // a repeated ID replaces the earlier marker.
    if (id >= 0 && id < 16) {
      MarkerEntry& entry = mMarkerTable[id];
      entry.id = id;
      entry.position = position;
      DecodeFileText(&body[at + 7], nameLength, entry.name);
      entry.filled = true;
    }
    ++mMarkersRead;
    at += recordSize;
  }
  return noErr;
}

SInt16 CAudioFileAIFFHeader::TakeINSTChunk() {
  if (FindChunk('INST', 0) != noErr) return kAIFFNoINSTErr;
  UInt8 inst[8 + 20];
  SInt16 err = ReadAt(mChunkPosition, inst, 8);
  if (err != noErr) return err;
  if (LoadBE32(inst + 4) < 20) return kAIFFNoINSTErr;
  err = ReadAt(mChunkPosition + 8, inst + 8, 20);
  if (err != noErr) return err;
  // After the 8-byte chunk header, bytes 8 to 10 of the instrument data describe the sustain loop:
  // its play mode, then the IDs of its begin and end markers from bytes 10 and 12. TakeMARKChunk
  // must have filled the table by now.
  const SInt16 playMode = SInt16(LoadBE16(inst + 16));
  const SInt16 beginID = SInt16(LoadBE16(inst + 18));
  const SInt16 endID = SInt16(LoadBE16(inst + 20));
  switch (playMode) {
    case 1:
      mPrms->SetLoopType(kLoopForward);
      break;
    case 2:
      mPrms->SetLoopType(kLoopForwardBackward);
      break;
    case 0:
      mPrms->SetLoopType(kLoopNone);
      break;
    default:
      break;
  }
  // A marker ID that no marker of the 'MARK' chunk had counts as one outside the table.
  const bool beginKnown = beginID >= 0 && beginID < 16 && mMarkerTable[beginID].filled;
  mPrms->SetLoopStart(beginKnown ? mMarkerTable[beginID].position : 0);
  // An unknown start becomes 0, but an unknown end leaves the loop end as it stands, such as the
  // end of the file that Load sets when the markers could not be read.
  if (endID >= 0 && endID < 16 && mMarkerTable[endID].filled) mPrms->SetLoopEnd(mMarkerTable[endID].position);
  return noErr;
}

SInt16 CAudioFileAIFFHeader::TakeSSNDChunk() {
  if (FindChunk('SSND', 0) != noErr) return kAIFFNoSSNDErr;
  UInt8 ssnd[16];
  SInt16 err = ReadAt(mChunkPosition, ssnd, sizeof ssnd);
  if (err != noErr) return err;
  const UInt32 size = LoadBE32(ssnd + 4);
  const UInt32 offset = LoadBE32(ssnd + 8);
  const SInt64 length = FileLength();
  // The samples start after the 16 bytes of chunk header, offset and block size, plus the offset
  // the chunk gives.
  const SInt64 start = mChunkPosition + 16 + SInt64(offset);
  if (start > length || start > SInt64(kLargestFileSize)) return kAIFFNoSSNDErr;
  mSoundStartMarker = UInt32(start);
  // The frames that COMM announces are kept only as far as the 'SSND' chunk holds them (whatever its
  // pad byte), and the file: the bytes of a chunk after it are no samples.
  const UInt64 inChunk = size >= 8 + UInt64(offset) ? size - 8 - UInt64(offset) : 0;
  const UInt64 present = std::min<UInt64>(inChunk, UInt64(length - start));
  // This needs the channels and sample size from TakeCOMMChunk. The frame count is only ever
  // lowered: a chunk size of 1008 with offset 0 holds 1000 bytes, or 250 frames of 16-bit stereo,
  // so an announced 300 becomes 250 and an announced 200 stays.
  const UInt64 frameBytes = UInt64(mPrms->GetNumOfBytesPerSample()) * mPrms->GetNumOfChannels();
  if (frameBytes > 0 && mPrms->GetNumOfFrames() > present / frameBytes)
    mPrms->SetNumOfFrames(UInt32(present / frameBytes));
  return noErr;
}

SInt16 CAudioFileAIFFHeader::Load() {
  return Guarded("CAudioFileAIFFHeader::Load() failed", [&]() -> SInt16 {
    if (mFile == nullptr || mPrms == nullptr) return kNilResult;
    mPrms->SetByteOrder(kByteOrderBigEndian);
    // The order matters: the form type decides how 'COMM' is read, 'COMM' gives the frame count
    // used as the default loop end, and 'INST' looks up the markers of 'MARK'. The form, common
    // and sound chunks are required; without markers or instrument data the load goes on.
    SInt16 err = TakeFORMChunk();
    if (err != noErr) return err;
    err = TakeCOMMChunk();
    if (err != noErr) return err;
    if (TakeMARKChunk() != noErr) {
      mPrms->SetLoopType(kLoopNone);
      mPrms->SetLoopStart(0);
      mPrms->SetLoopEnd(mPrms->GetNumOfFrames());
    }
    TakeINSTChunk();
    err = TakeSSNDChunk();
    if (err != noErr) return err;
    const UInt32 frames = mPrms->GetNumOfFrames();
    // Done after TakeSSNDChunk because that may have lowered the frame count. With 1000 frames, a
    // loop from 200 to 5000 becomes 200 to 1000, and one from 1200 to 5000 becomes 0 to 1000.
    // Testing the start first keeps it at or below the clipped end.
    if (mPrms->GetLoopStart() > mPrms->GetLoopEnd() || mPrms->GetLoopStart() > frames) mPrms->SetLoopStart(0);
    if (mPrms->GetLoopEnd() > frames) mPrms->SetLoopEnd(frames);
    // The image now describes the file as read, so that a save in place is recognised as one.
    InitializeAudioFilePrms(nullptr);
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// Writing

SInt16 CAudioFileAIFFHeader::Save() {
  return SaveHeaderImage(ImageTarget::PhysicalFile, nullptr, "CAudioFileAIFFHeader::Save() failed");
}

SInt16 CAudioFileAIFFHeader::SaveTo(CFile* inFile) {
  return SaveHeaderImage(ImageTarget::OtherFile, inFile, "CAudioFileAIFFHeader::SaveTo() failed");
}

// ---------------------------------------------------------------------------------------------------
// The application chunk

Bytes CAudioFileAIFFHeader::BuildAppChunk(const CAppSpecificChunk& inChunk) {
  const UInt32 m = UInt32(inChunk.GetMarkersCount());
  const UInt32 r = UInt32(inChunk.GetRegionsCount());
  // The 16 is the signature, version, marker count and region count. Two markers and one region
  // give 16 + 524 + 264 = 804, stored in 812 bytes with the chunk header. Both record sizes are
  // even, so the chunk needs no pad byte.
  const UInt64 size = 16 + UInt64(kMarkerRecordSize) * m + UInt64(kRegionRecordSize) * r;
  // Thrown because the return value is the bytes themselves; SaveAppChunk makes the call inside
  // Guarded.
  if (size + 8 > kLargestFileSize) throw LException(kAudioFileTooLargeErr);
  Bytes b;
  b.reserve(size_t(size + 8));
  PutCode(b, 'APPL');
  PutBE32(b, UInt32(size));
  PutCode(b, kAppSignature);
  UInt32 version;
  // The version is a float; its bit pattern is copied into an integer so that it can be written
  // big-endian like the other fields.
  std::memcpy(&version, &kAppChunkVersion, 4);
  PutBE32(b, version);
  PutBE32(b, m);
  // Markers and regions are fetched by index from 1, and a marker's index is also written as its
  // ID.
  for (UInt32 i = 1; i <= m; ++i) {
    MarkerPositionParams record{};
    inChunk.GetMarkerData(SInt32(i), record);
    PutBE16(b, i);
    PutBE32(b, record.position);
    PutNameField(b, record.name);
  }
  PutBE32(b, r);
  for (UInt32 i = 1; i <= r; ++i) {
    AudioRegionParams record{};
    inChunk.GetRegionData(SInt32(i), record);
    PutBE32(b, record.start);
    PutBE32(b, record.end);
    PutNameField(b, record.name);
  }
  return b;
}

Boolean CAudioFileAIFFHeader::IsOrgAppSpecificChunkCompatible() {
  if (mFile == nullptr) return false;
  if (FindChunk('APPL', 0) != noErr) {
    // None: the chunk goes after the last whole chunk, which must not lie before a chunk cut short.
    return GoAfterLastChunk() == noErr && !mWalkMetTruncatedChunk;
  }
  UInt8 header[12];
  if (ReadAt(mChunkPosition, header, sizeof header) != noErr) return false;
  if (LoadBE32(header + 8) != kAppSignature) return false;
  const UInt32 size = LoadBE32(header + 4);
  const SInt64 length = FileLength();
  if (mChunkPosition + 8 + SInt64(size) > length) return false;
  // Only a chunk that ends the file passes, as it can then grow without overwriting another. The
  // pad byte is added before the comparison so that an odd chunk counts as last whether or not the
  // file has its pad.
  return mChunkPosition + 8 + SInt64(size) + (size & 1) >= length;
}

SInt16 CAudioFileAIFFHeader::SaveAppChunk(CAppSpecificChunk* inChunk) {
  return Guarded("CAudioFileAIFFHeader::SaveAppChunk() failed", [&]() -> SInt16 {
    if (inChunk == nullptr) return noErr;
    if (mFile == nullptr) return kNilResult;
    Bytes data = BuildAppChunk(*inChunk);
    const SInt64 length = FileLength();
    SInt64 position;
    SInt16 err = FindChunk('APPL', 0);
    if (err == noErr) {
      position = mChunkPosition;
      UInt8 header[12];
      err = ReadAt(position, header, sizeof header);
      if (err != noErr) return err;
      if (LoadBE32(header + 8) != kAppSignature) return kAppChunkForeignErr;
      const UInt32 oldSize = LoadBE32(header + 4);
      const UInt32 newSize = UInt32(data.size() - 8);
      const SInt64 oldEnd = position + 8 + SInt64(oldSize) + (oldSize & 1);
      // An old chunk cut short by the end of the file tells nothing about the room there is.
      if (position + 8 + SInt64(oldSize) > length) return kAppChunkForeignErr;
      // For example, a new size of 804 over an old one of 1064 is filled up to 1064 and stored
      // with that size. LoadAppChunk goes by the record counts, so it does not take the zeros for
      // records.
      if (newSize <= oldSize) {
        // Kept at its old length, the bytes after the records zero: nothing after it moves, and no
        // stale bytes are left outside a chunk.
        data.resize(size_t(oldSize) + 8, 0);
        platform::byteorder::StoreBE32(data.data() + 4, oldSize);
      } else if (oldEnd < length) {
        // Longer, with chunks after it that it would overwrite.
        return kAppChunkForeignErr;
      }
    } else if (err == eofErr) {
      // With no such chunk yet, the new one is appended. A chunk cut short at the end leaves no
      // reliable place to append, so the save is refused.
      err = GoAfterLastChunk();
      if (err != noErr) return err;
      if (mWalkMetTruncatedChunk) return kAppChunkForeignErr;
      position = mChunkPosition;
      if (position > length) {
        // The pad byte after an odd last chunk that the file lacks.
        const UInt8 pad = 0;
        UInt32 actual = 0;
        err = mFile->WriteOrigSync(&pad, 1, &actual, length);
        if (err != noErr) return err;
      }
    } else {
      return err;
    }
    UInt32 actual = 0;
    err = mFile->WriteOrigSync(data.data(), UInt32(data.size()), &actual, position);
    if (err != noErr) return err;
    // A write that ends early without an error code is still reported as a failure.
    return actual == data.size() ? SInt16(noErr) : SInt16(ioErr);
  });
}

// The caller owns the result. Null means there is no 'APPL' chunk or reading it failed; a chunk
// with another signature gives the newly made object, with nothing from the file added.
CAppSpecificChunk* CAudioFileAIFFHeader::LoadAppChunk() {
  if (mFile == nullptr || FindChunk('APPL', 0) != noErr) return nullptr;
  std::unique_ptr<CAppSpecificChunk> chunk;
  SInt16 err = Guarded("CAudioFileAIFFHeader::LoadAppChunk() failed", [&]() -> SInt16 {
    chunk = std::make_unique<CAppSpecificChunk>(1);
    const SInt64 position = mChunkPosition;
    UInt8 header[12];
    SInt16 result = ReadAt(position, header, sizeof header);
    if (result != noErr) return result;
    if (LoadBE32(header + 8) != kAppSignature) return noErr;
    const UInt32 size = LoadBE32(header + 4);
    // The whole chunk must lie in the file before anything is allocated for it.
    if (size < 16 || position + 8 + SInt64(size) > FileLength()) return memFullErr;
    Bytes data(size_t(size) + 8);
    result = ReadAt(position, data.data(), UInt32(data.size()));
    if (result != noErr) return result;
    float version;
    const UInt32 versionBits = LoadBE32(&data[12]);
    std::memcpy(&version, &versionBits, 4);
    const UInt32 m = LoadBE32(&data[16]);
    size_t at = 20;
    // The product is formed in 64 bits: a count of 16777216 needs 4395630592 bytes, which would
    // wrap to 100663296 in 32 bits and could pass. Once this holds, each record lies within the
    // data, and so does its name, whose length byte cannot exceed 255.
    if (UInt64(m) * kMarkerRecordSize > data.size() - at) return memFullErr;
    chunk->ClearMarkersData();
    for (UInt32 i = 0; i < m; ++i, at += kMarkerRecordSize) {
      Str255 name;
      // Within a record the ID takes bytes 0 and 1 and is skipped, the position starts at 2, the
      // name length is at 6 and the text follows.
      DecodeFileText(&data[at + 7], data[at + 6], name);
      MarkerPositionParams record{0, 2, LoadBE32(&data[at + 2]), name, nullptr};
      result = chunk->AddMarkerData(record);
      if (result != noErr) return result;
    }
    chunk->ClearRegionsData();
    // A chunk of an earlier version is read for its markers only, and its regions stay empty.
    if (version >= kAppChunkVersion) {
      if (at + 4 > data.size()) return memFullErr;
      const UInt32 r = LoadBE32(&data[at]);
      at += 4;
      if (UInt64(r) * kRegionRecordSize > data.size() - at) return memFullErr;
      for (UInt32 i = 0; i < r; ++i, at += kRegionRecordSize) {
        Str255 name;
        DecodeFileText(&data[at + 9], data[at + 8], name);
        AudioRegionParams record{0, LoadBE32(&data[at]), LoadBE32(&data[at + 4]), name, nullptr};
        result = chunk->AddRegionData(record);
        if (result != noErr) return result;
      }
    }
    return noErr;
  });
  return err == noErr ? chunk.release() : nullptr;
}
