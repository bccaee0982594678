// The format header of one audio file: reads the format's header into the file parameters, writes it
// back, knows where the samples begin in the data fork, and reads and writes the program's own data
// that travels in the file (markers, regions, audio-CD information: CAppSpecificChunk). The physical
// file creates and owns exactly one, of the class its file type asks for: CAudioFileAIFFHeader,
// CAudioFileWAVEHeader, CAudioFileSDIIHeader or CAudioFileRawHeader.
//
// Every operation catches its own failures, reports them to the debug trace and returns the code as a
// 16-bit result: "nilP" for a missing physical file, parameters or chunk, Files layer and Resource
// Manager codes, and the format codes below.
#pragma once

#include <cstdint>
#include <vector>

#include "System/MacTypes.h"

class CAppSpecificChunk;
class CAudioFilePrms;
class CFile;
class CPhysicalFile;

enum : SInt16 {
  // AIFF and AIFC
  kAIFFNoFORMErr = 11100,        // no 'FORM' chunk, or a form type other than "AIFF" and "AIFC"
  kAIFFNoCOMMErr = 11101,        // no usable 'COMM' chunk (also: a rate IsUsableSampleRate refuses)
  kAIFFNoSSNDErr = 11102,        // no usable 'SSND' chunk
  kAIFFNoMARKErr = 11103,        // no 'MARK' chunk (does not fail a load)
  kAIFFNoINSTErr = 11104,        // no 'INST' chunk (does not fail a load)
  kAIFFCompressionErr = 11107,   // an AIFC compression type other than 'fl32', 'FL32', 'sowt', 'twos'
  // Sound Designer II
  kSDIINoResourceErr = 11300,    // a missing or unusable 'STR ' 1000, 1001 or 1002 (a rate too)
  // WAVE
  kWAVENoRIFFErr = 11400,        // neither 'RIFF' nor 'SDSS'
  kWAVENoFmtErr = 11401,         // no usable 'fmt ' chunk (also: a rate IsUsableSampleRate refuses)
  kWAVENoDataErr = 11402,        // no 'data' chunk
  kWAVENoInstErr = 11403,        // no 'inst' chunk (does not fail a load)
  kWAVENoSmplErr = 11404,        // no 'smpl' chunk (does not fail a load)
  kWAVENoCueErr = 11405,         // no 'cue ' chunk
  kWAVEFormatTagErr = 11406,     // a format tag other than 1 (PCM) and 3 (IEEE float), in the plain or the
                                 // extensible form
  // Shared
  kAudioFileBitsErr = 11560,     // bits per sample the program cannot code
  kAudioFileChannelsErr = 11561, // channels other than 1 or 2
  kAppChunkForeignErr = 11562,   // the program's data cannot be written into the file in place
  // The samples would pass the 4 GB that the formats' 32-bit sizes can count.
  kAudioFileTooLargeErr = -1310
};

// Whether a rate read from a file is one the program can play and compute with: a positive finite number
// of hertz up to 768 kHz, the highest rate audio devices and files use. A file of any other rate is
// refused by its header's load with the format's code for an unusable format chunk.
inline bool IsUsableSampleRate(double inRate) { return inRate > 0.0 && inRate <= 768000.0; }

class CAudioFileHeader {
public:
  CAudioFileHeader();
  // Releases the physical file, then the parameters.
  virtual ~CAudioFileHeader();
  CAudioFileHeader(const CAudioFileHeader&) = delete;
  CAudioFileHeader& operator=(const CAudioFileHeader&) = delete;

  // Releases what it held, holds the given parameters and file (itself as the caller: the physical file
  // does not count its header's references), then InitializeAudioFilePrms(nullptr).
  virtual SInt16 Initialize(CAudioFilePrms* inPrms, CPhysicalFile* inFile);
  // Prepares the in-memory image of the header from the given parameters, or the held ones when null;
  // -10245 without either.
  virtual SInt16 InitializeAudioFilePrms(CAudioFilePrms* inPrms) = 0;
  // Reads the header into the held parameters and sets the sound start marker.
  virtual SInt16 Load() = 0;
  // Rebuilds the image from the held parameters, writes it into the physical file, sets the sound start.
  virtual SInt16 Save() = 0;
  // Writes the same header into another file from its offset 0; the sound start is not changed.
  virtual SInt16 SaveTo(CFile* inFile) = 0;
  // Base: 2394.
  virtual SInt16 SaveAppChunk(CAppSpecificChunk* inChunk);
  // A new chunk the caller deletes, or null. Base: null.
  virtual CAppSpecificChunk* LoadAppChunk();
  // Base: 2394 (only Sound Designer II files keep CD information).
  virtual SInt16 SaveAdaptecCDInfo(CAppSpecificChunk* inChunk);
  virtual SInt16 LoadAdaptecCDInfo(CAppSpecificChunk* inChunk);
  // Byte offset in the data fork of the first sample.
  virtual UInt32 GetSoundStartMarker();
  // The length of the header Save writes (the sound start of a file the program wrote). Base 0.
  virtual UInt32 GetMyAudioFileHeaderDefLength();
  // Whether Save may rewrite the header of the existing file in place. Base false.
  virtual Boolean IsOrgAudioFileHeaderCompatible();
  // Whether SaveAppChunk may write into the existing file. Base false.
  virtual Boolean IsOrgAppSpecificChunkCompatible();
  // Base true.
  virtual Boolean IsSaveSupported();

  CAudioFilePrms* GetAudioFilePrms() const { return mPrms; }
  CPhysicalFile* GetPhysicalFile() const { return mFile; }

  // While a read window is open the header's reads are served from blocks of the data fork read once, and
  // its length is asked once: a load walks the chunk headers from the start again and again, and they lie
  // close together. The physical file opens the window around Load and closes it after (ReadWindowScope,
  // also when Load throws); nothing writes while it is open, so no block can go stale.
  void OpenReadWindow();
  void CloseReadWindow();
  class ReadWindowScope {
  public:
    explicit ReadWindowScope(CAudioFileHeader& inHeader) : mHeader(inHeader) { mHeader.OpenReadWindow(); }
    ~ReadWindowScope() { mHeader.CloseReadWindow(); }
    ReadWindowScope(const ReadWindowScope&) = delete;
    ReadWindowScope& operator=(const ReadWindowScope&) = delete;

  private:
    CAudioFileHeader& mHeader;
  };

  // The chunk stream AIFF and WAVE share: an 8-byte chunk header (the ID big-endian, then the size in
  // the format's byte order), a pad byte after a chunk of odd size, and container chunks ('FORM',
  // 'RIFF', ...) whose 12-byte header is followed by the chunks they hold.
  struct ChunkLayout {
    bool bigEndianSizes;
    UInt32 container;
    UInt32 otherContainer;  // 0: none
    bool IsContainer(UInt32 inID) const {
      return inID == container || (otherContainer != 0 && inID == otherContainer);
    }
  };

protected:
  // Releases the held parameters and holds the given ones (null: none).
  void HoldAudioFilePrms(CAudioFilePrms* inPrms);
  void HoldPhysicalFile(CPhysicalFile* inFile);
  // The formats whose header is one image at the start of the data fork (AIFF, WAVE): the bytes Save
  // writes, as the image holds them now. Base: none.
  virtual std::vector<uint8_t> BuildHeaderImage() const;
  // Save and SaveTo of those formats: brings the held parameters into the image and writes it at the
  // start of the physical file's data fork, where the samples then begin after it, or at the start of
  // another file, leaving the sound start as it is. "nilP" without the file; 0, ioErr for a short write,
  // or the file's error. A failure goes to the debug trace with the note.
  enum class ImageTarget { PhysicalFile, OtherFile };
  SInt16 SaveHeaderImage(ImageTarget inTarget, CFile* inOtherFile, const char* inNote);

  // Reads bytes of the physical file's data fork; -39 when fewer than asked are there.
  SInt16 ReadAt(SInt64 inPosition, void* outData, UInt32 inCount);
  // The length of the physical file's data fork.
  SInt64 FileLength();
  // Walks from the start offset, stepping into containers: 0 with the chunk position at the header of
  // the first chunk of the ID, else the code that ended the walk (-39 at the end of the file, also at a
  // chunk whose padded end lies beyond it).
  SInt16 FindChunkIn(const ChunkLayout& inLayout, UInt32 inChunkID, SInt64 inStart);
  // Walks every chunk from offset 0 and leaves the chunk position at the end of the last whole chunk
  // (for a last chunk of odd size whose pad byte the file lacks: after that pad byte); sets
  // mWalkMetTruncatedChunk when a chunk runs past the end of the file. 0, or the code other than -39
  // that stopped the walk.
  SInt16 GoAfterLastChunkIn(const ChunkLayout& inLayout);

  CAudioFilePrms* mPrms = nullptr;
  CPhysicalFile* mFile = nullptr;
  UInt32 mSoundStartMarker = 0;
  // Working position of the chunk walks: the start of the chunk header last found, or the end of the last
  // whole chunk. 64 bits: files up to 4 GB (and beyond) are walked.
  SInt64 mChunkPosition = 0;
  // Set by GoAfterLastChunkIn when a chunk runs past the end of the file.
  bool mWalkMetTruncatedChunk = false;

private:
  struct ReadBlock {
    SInt64 start = 0;
    std::vector<uint8_t> bytes;
    bool Holds(SInt64 inPosition, UInt32 inCount) const {
      return !bytes.empty() && inPosition >= start && inPosition + SInt64(inCount) <= start + SInt64(bytes.size());
    }
  };
  // The open read window: the block at the start of the file and the last one read elsewhere.
  bool mWindowOpen = false;
  SInt64 mWindowLength = 0;
  ReadBlock mFirstBlock;
  ReadBlock mLastBlock;
};
