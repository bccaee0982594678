// WAVE files: the 'RIFF' container (or 'SDSS'), 'fmt ', 'data' with the samples, 'inst' with the MIDI key
// range, 'smpl' with the sample loop, and the program's markers and regions as 'cue ' points named by
// 'labl' entries of a 'LIST' chunk of type 'adtl' ('ltxt' entries give the regions' lengths). Numbers are
// little-endian; chunks are padded to an even length by a byte their size does not count.
//
// Read: a 'fmt ' of the plain form or of the extensible form (tag 0xFFFE, as sox and ffmpeg write every
// 24- and 32-bit file), whose sub-format PCM or IEEE float is read as the plain tag 1 or 3; the frames are
// those the 'data' chunk holds, as far as the file holds them.
//
// Written files: a 128-byte header ('fmt ', 'inst', 'smpl', the 'data' header), the samples, then the
// program's own 'cue ' and 'LIST' chunks, which the RIFF size counts.
#pragma once

#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileHeader.h"

class CAudioFileWAVEHeader : public CAudioFileHeader {
public:
  static constexpr UInt32 kWAVEHeaderLength = 128;

  // One point of a 'cue ' chunk.
  struct CuePoint {
    UInt32 id;
    UInt32 position;
    UInt32 chunkID;
    UInt32 chunkStart;
    UInt32 blockStart;
    UInt32 sampleOffset;
  };

  CAudioFileWAVEHeader();
  ~CAudioFileWAVEHeader() override;

  SInt16 InitializeAudioFilePrms(CAudioFilePrms* inPrms) override;
  SInt16 Load() override;
  SInt16 Save() override;
  SInt16 SaveTo(CFile* inFile) override;
  SInt16 SaveAppChunk(CAppSpecificChunk* inChunk) override;
  CAppSpecificChunk* LoadAppChunk() override;
  UInt32 GetMyAudioFileHeaderDefLength() override;
  Boolean IsOrgAudioFileHeaderCompatible() override;
  // True when the program's chunks can be written at the end of the file: no 'cue ' chunk (and no chunk
  // cut short by the end of the file), or a 'cue ' chunk that is the last chunk or is followed only by
  // one 'LIST' chunk that is the last.
  Boolean IsOrgAppSpecificChunkCompatible() override;

  virtual SInt16 TakeRIFFChunk();
  virtual SInt16 TakeWAVEChunk();
  virtual SInt16 TakeDataChunk();
  virtual SInt16 TakeInstChunk();
  virtual SInt16 TakeSmplChunk();
  // The points of the 'cue ' chunk into the header's own list: 11405 without one; 0 when its count
  // cannot be read or is 0.
  virtual SInt16 TakeCueChunk();
  // As the AIFF walk, little-endian, stepping into 'RIFF' and 'SDSS'.
  virtual SInt16 FindChunk(UInt32 inChunkID, SInt64 inStart);
  // Reads the chunk header at the offset and leaves the chunk position after that chunk (and its pad).
  virtual SInt16 GoToNextChunk(SInt64 inOffset);
  virtual SInt16 GoAfterLastChunk();

  const std::vector<CuePoint>& GetCuePoints() const { return mCuePoints; }
  // The byte count of the program's own chunks that the RIFF size includes.
  UInt32 GetAppChunksByteCount() const { return mAppChunksByteCount; }

  tph::audiofiles::Bytes BuildHeaderImage() const override;
  // The 'cue ' and 'LIST' chunks of the markers and regions, headers included; empty for a chunk with
  // neither.
  static tph::audiofiles::Bytes BuildAppChunks(const CAppSpecificChunk& inChunk);

private:
  // Where the program's own chunks are or go: the 'cue ' chunk's position when it and an optional
  // 'LIST' chunk after it end the file (outExisting true), else after the last whole chunk. 11562 when
  // neither can be used.
  SInt16 LocateAppChunks(SInt64* outPosition, bool* outExisting);
  // The bytes of the program's own chunks at the end of the file as the RIFF size must count them.
  void CountAppChunksInFile();
  UInt64 SoundBytes() const;

  // The image of the header Save writes (host order).
  UInt32 mRIFFSize = 0;
  UInt16 mFormatTag = 1;
  UInt16 mChannels = 0;
  UInt32 mRate = 0;
  UInt32 mBytesPerSecond = 0;
  UInt16 mBlockAlign = 0;
  UInt16 mBitsPerSample = 0;
  UInt8 mInst[8] = {};
  UInt32 mSamplePeriod = 0;
  UInt32 mUnityNote = 60;
  UInt32 mSampleLoops = 0;
  UInt32 mLoopType = 0;
  UInt32 mLoopStart = 0;
  UInt32 mLoopEnd = 0;
  UInt32 mDataSize = 0;

  std::vector<CuePoint> mCuePoints;
  UInt32 mAppChunksByteCount = 0;
};
