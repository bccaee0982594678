// AIFF and AIFC files: the 'FORM' container, 'COMM' (format, with the 80-bit extended sample rate),
// 'MARK' and 'INST' (the sample loop and the MIDI key range), 'SSND' (the samples), 'FVER' for AIFC, and
// the program's application chunk 'APPL' with markers and regions, appended after the FORM chunk.
//
// Written files: 32-bit float samples as AIFC 'fl32' (sample size 32), little-endian samples as AIFC
// 'sowt', everything else as plain AIFF, with the header lengths 174 (AIFC) and 124 (AIFF). Reading takes
// 'fl32' as 32-bit floats whatever sample size the file gives, and no more frames than the 'SSND' chunk
// holds, whatever 'COMM' announces.
#pragma once

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "System/FP80.h"

class CAudioFileAIFFHeader : public CAudioFileHeader {
public:
  static constexpr UInt32 kAIFFHeaderLength = 124;
  static constexpr UInt32 kAIFCHeaderLength = 174;
  static constexpr UInt32 kAIFCVersion1 = 0xA2805140;
  static constexpr UInt32 kAppSignature = 'Tph+';
  // The version of the application chunk: 4.1 as an IEEE single (bytes 40 83 33 33).
  static constexpr float kAppChunkVersion = 4.1f;

  CAudioFileAIFFHeader();
  ~CAudioFileAIFFHeader() override;

  SInt16 InitializeAudioFilePrms(CAudioFilePrms* inPrms) override;
  SInt16 Load() override;
  SInt16 Save() override;
  SInt16 SaveTo(CFile* inFile) override;
  SInt16 SaveAppChunk(CAppSpecificChunk* inChunk) override;
  CAppSpecificChunk* LoadAppChunk() override;
  UInt32 GetMyAudioFileHeaderDefLength() override;
  Boolean IsOrgAudioFileHeaderCompatible() override;
  // True without an 'APPL' chunk or with the program's own one, as long as the program's data can go
  // there without touching other chunks: false for another application's chunk, for the program's
  // chunk followed by other chunks, and for a file whose last chunk runs past its end.
  Boolean IsOrgAppSpecificChunkCompatible() override;

  // Walks the chunks from the start offset (stepping into 'FORM'): 0 with the chunk position at the
  // header of the first chunk of the ID, else the code that ended the walk (-39 at the end of the file,
  // also at a chunk whose padded end lies beyond it).
  virtual SInt16 FindChunk(UInt32 inChunkID, SInt64 inStart);
  // Walks every chunk from offset 0 and leaves the chunk position at the end of the last whole chunk
  // (for a last chunk of odd size whose pad byte the file lacks: after that pad byte). 0, or the code
  // other than -39 that stopped the walk.
  virtual SInt16 GoAfterLastChunk();
  virtual SInt16 TakeFORMChunk();
  virtual SInt16 TakeCOMMChunk();
  virtual SInt16 TakeMARKChunk();
  virtual SInt16 TakeINSTChunk();
  virtual SInt16 TakeSSNDChunk();

  // The bytes Save writes, as the image holds them now.
  tph::audiofiles::Bytes BuildHeaderImage() const override;
  // The application chunk of the markers and regions, header included.
  static tph::audiofiles::Bytes BuildAppChunk(const CAppSpecificChunk& inChunk);

private:
  struct MarkerEntry {
    SInt16 id;
    UInt32 position;
    Str255 name;
    bool filled;
  };

  void ClearMarkerTable();

  // The image of the header Save writes (host order).
  UInt32 mFormType = 'AIFF';
  UInt32 mFormSize = 0;
  UInt16 mChannels = 0;
  UInt32 mFrames = 0;
  UInt16 mSampleSize = 0;
  extended80 mRate{};
  UInt32 mCompressionType = 'NONE';
  Str255 mCompressionName{};
  UInt32 mLoopStart = 0;
  UInt32 mLoopEnd = 0;
  UInt8 mBaseNote = 60;
  UInt8 mLowNote = 0;
  UInt8 mHighNote = 127;
  UInt8 mLowVelocity = 0;
  UInt8 mHighVelocity = 127;
  SInt16 mSustainPlayMode = 0;
  UInt32 mSSNDSize = 8;

  // What reading fills: markers by ID 0 to 15.
  MarkerEntry mMarkerTable[16];
  UInt16 mMarkersRead = 0;
};
