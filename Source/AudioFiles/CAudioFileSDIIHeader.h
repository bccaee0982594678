// Sound Designer II files: the data fork holds nothing but the big-endian samples, from offset 0; the
// format, the loop, the markers, the regions and the audio-CD information are resources of the file's
// resource fork (kept in the AppleDouble sidecar): 'STR ' 1000 to 1002 (sample size, rate and channels
// as decimal text), 'sdLL' 1000 (loop), 'sdML' 1000 (markers), 'ddRL' 1000 (regions), 'TAid' 0 and
// 'TAit' 1 to n (disc and track information). The only format that stores CD information.
#pragma once

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileHeader.h"

class CAudioFileSDIIHeader : public CAudioFileHeader {
public:
  static constexpr UInt32 kLoopRecordSize = 24;
  static constexpr UInt32 kRegionRecordSize = 56;

  CAudioFileSDIIHeader();
  ~CAudioFileSDIIHeader() override;

  SInt16 InitializeAudioFilePrms(CAudioFilePrms* inPrms) override;
  SInt16 Load() override;
  SInt16 Save() override;
  SInt16 SaveTo(CFile* inFile) override;
  SInt16 SaveAppChunk(CAppSpecificChunk* inChunk) override;
  CAppSpecificChunk* LoadAppChunk() override;
  SInt16 SaveAdaptecCDInfo(CAppSpecificChunk* inChunk) override;
  SInt16 LoadAdaptecCDInfo(CAppSpecificChunk* inChunk) override;
  Boolean IsOrgAudioFileHeaderCompatible() override { return true; }
  Boolean IsOrgAppSpecificChunkCompatible() override { return true; }

  // The resource part of Load.
  virtual SInt16 TakeSDIIResources();
  // The sound starts at offset 0.
  virtual SInt16 TakeSDIISoundData();

  // The texts and the loop record as the image holds them now.
  const unsigned char* GetSampleSizeText() const { return mSampleSize; }
  const unsigned char* GetSampleRateText() const { return mSampleRate; }
  const unsigned char* GetChannelsText() const { return mChannels; }
  tph::audiofiles::Bytes BuildLoopRecord() const;
  static tph::audiofiles::Bytes BuildMarkersResource(const CAppSpecificChunk& inChunk);
  // inCreated: seconds since 1904.
  static tph::audiofiles::Bytes BuildRegionsResource(const CAppSpecificChunk& inChunk, UInt32 inCreated);

private:
  // Writes the texts and the loop record into the current resource file.
  SInt16 WriteFormatResources();

  Str255 mSampleSize;
  Str255 mSampleRate;
  Str255 mChannels;
  // The loop record's fields.
  UInt16 mLoopField0 = 1;
  UInt16 mLoopField2 = 1;
  UInt16 mLoopField4 = 9;
  SInt16 mLoopFlag = 1;
  UInt32 mLoopStart = 0;
  UInt32 mLoopEnd = 0;
  UInt16 mLoopField16 = 1;
  UInt16 mLoopMode = 117;
  UInt16 mLoopField20 = 0;
};
