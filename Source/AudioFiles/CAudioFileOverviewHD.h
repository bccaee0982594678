// The waveform overview of a physical file at two resolutions:
// - the overview file, a file of its own: one point per 128 frames, each point per channel (first, then
//   second) the minimum and then the maximum of those frames as signed 16-bit little-endian values on the
//   peak scale of CXDataUtilities::GetMinMaxData;
// - the memory overview, a COverviewBuffer of one entry per 16384 frames ((frames >> 14) + 1 entries;
//   array 2c the maxima, 2c + 1 the minima of channel c), always in memory.
// GetOverviews answers any frames per pixel: below 128 from the samples, 128 to 16383 from the overview
// file, 16384 and more from the memory overview.
//
// The overview file (all numbers of the two chunk headers big-endian; chunks are a type, a length and
// exactly length bytes, never padded):
//    0  "afOh", 20, version 0x100
//   12  the audio file's creation date when the overview was made: the fraction, the low seconds and the
//       high seconds of its date record, in that order
//   20  the bytes the file system allocated to the audio file then
//   28  "afOd", the data length in bytes (0 until the first build has ended)
//   36  the points: point k covers frames 128k to 128k + 127; only whole points are stored
// Version, date and size are written and copied from one overview file to the next; nothing compares
// them with the audio file.
//
// Files: the main overview file (as last saved or first made) and, once anything was built or patched,
// a temporary one; the current file is the temporary one while it is in use, else the main one. Every
// build, patch or copy writes a new temporary file from the factory ("TPov", "Tph+", in the temporary
// folder) and lets the previous one go, so that an undo step that names it can give it back. An overview
// file the overview lets go of while another holder keeps it (an undo step) is closed, so that a long
// history does not hold a file open per step; it is opened again when it becomes current. Temporary
// files leave the disk with their last holder.
//
// Overview files are read back from the disk and may be damaged: every chunk length and count is checked
// against the file's size, nothing is read past the end of the file or of the data, and a file whose
// chunks cannot be found gives the search's code (-39) and can still be rebuilt.
//
// GetOverviews keeps its last few answers from the overview file by their request (first frame, count,
// frames per pixel, channels), so that a repaint of the same columns at the same zoom reads no file; a
// request inside a kept answer (its first frame a whole number of pixels in) is answered from it as well.
// Every change of the files or of what they hold (a build, a patch, a copy, saving, an undo, a new file)
// forgets them, before it starts and when it ends.
//
// The audio file is the physical file's inner handle; the samples are read through its synchronous reads.
// Results are signed 16-bit, 0 for success. Main thread only; the render thread never touches the
// overview.
#pragma once

#include <map>
#include <vector>

#include "AudioFiles/CAudioFileOverview.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CFile;
class COverviewBuffer;
class CUndoRedoAction;

class CAudioFileOverviewHD : public CAudioFileOverview {
public:
  enum : SInt16 {
    kOverviewZeroFramesPerPixelErr = -5358,  // frames per pixel of 0 (or below)
    kOverviewBufferTooSmallErr = -5360,      // the caller's overview buffer is shorter than the count
    kOverviewNoChannelsErr = -5361,          // the audio file has no channels
    kOverviewChannelsDifferErr = -5362,      // the caller's overview buffer has another channel count
    kOverviewPixelTooSmallErr = 2408,        // too few frames per pixel for one value from the file
    kOverviewNoHeaderChunkErr = 11230        // no "afOh" chunk that holds the version, date and size
  };
  enum : UInt32 {
    kHeaderChunkType = 'afOh',
    kDataChunkType = 'afOd',
    kHeaderChunkLength = 20,
    kOverviewVersion = 0x100,
    kHeaderBytes = 36,       // both chunk headers: the data offset of every file written here
    kPointFrames = 128,      // frames of one point of the overview file
    kMemoryFrames = 16384    // frames of one entry of the memory overview
  };

  // No files, no memory overview, temporary not in use, data offset 0.
  CAudioFileOverviewHD();
  // Deletes the memory overview, DisposeOverviewFile, releases the audio file.
  ~CAudioFileOverviewHD() override;

  // Opens the overview of an audio file. Without an overview file a new temporary file becomes the main
  // file; a given one is opened when closed and the overview takes a reference on it. Unless a file was
  // given with existing set, the header is written (the audio file's creation date and allocated size,
  // data length 0; a given file is cut after it). Then the data offset is found, the memory overview made
  // and InitializeOverviews(existing): a build of the whole file, or with existing the memory overview
  // read from the file. "nilP" for a null audio file; a search's code (-39) for a given file whose
  // chunks cannot be found (it can still be rebuilt).
  virtual SInt16 Initialize(CAudioFile* inFile, CFile* inOverviewFile, UInt8 inExisting);
  // The memory overview made for the file's frames: with existing 0 PrepareAll, else read from the
  // current file. -10245 without memory overview or audio file.
  virtual SInt16 InitializeOverviews(UInt8 inExisting);
  // RebuildGraphicOverview(0, frame count); -10245 without audio file.
  virtual SInt16 PrepareAll();
  // The memory overview read again from the current file (with progress).
  virtual SInt16 PrepareRAMOvrw();
  // Temporary not in use; both files let go and cleared. 0.
  virtual SInt16 DisposeOverviewFile();

  // The current overview file (null when there is none).
  virtual CFile* GetOverviewFile();
  // The current file's FSRef; "nilP" for a null out or without a current file.
  virtual SInt16 GetOverviewSpecifier(FSRef* outRef);
  // The version field of the main file's "afOh" chunk; 0 when it cannot be found or read.
  virtual UInt32 GetVersion();
  // The date and size fields of the main file's "afOh" chunk; 11230 without such a chunk (or one too
  // short to hold them), a read's failure otherwise.
  virtual SInt16 GetAudioInfo(UInt64* outDate, UInt64* outSize);

  // The chunk walk from byte 0 (no padding): 0 with the file's marker at the start of the first chunk of
  // the type; -39 when the walk reaches the end of the file first, also when a length runs past it;
  // "nilP" for a null file.
  SInt16 FindChunk(CFile* inFile, UInt32 inType);
  // The same on the current file.
  virtual SInt16 FindChunk(UInt32 inType);
  // The data length of the current file's "afOd" chunk, at most the bytes the file holds after the
  // chunk header; 0 on any failure.
  virtual UInt32 GetOverviewFileLength();
  // Writes the data length of the current file's "afOd" chunk.
  virtual SInt16 SetOverviewFileLength(UInt32 inLength);
  // Writes the two chunk headers at the start of the file (the header record takes their 36 bytes).
  // "nilP" for a null file.
  virtual SInt16 WriteOverviewFileHeader(CFile* inFile, UInt64 inDate, UInt64 inSize, UInt32 inLength);
  // Finds "afOd" in the current file and makes its position + 8 the data offset; the search's result.
  virtual SInt16 SetDataOffset();

  // The byte position of a point in the current file (the data offset found first while it is 0); 0
  // without audio file or when the data offset cannot be found.
  virtual UInt32 FromToFileBytes(UInt32 inPoint);
  // The point at a byte position at or after the data offset, else 0 (traced with 2396).
  virtual UInt32 FileBytesToFrom(UInt32 inPosition);
  // The whole points in a number of bytes; 0 without audio file or channels.
  virtual UInt32 BytesToFrames(UInt32 inBytes);
  // Reads up to *ioCount bytes at an absolute position of the current file; *ioCount becomes the bytes
  // read. The read's result (-39 at the end of the file); "nilP" for null arguments or without a file.
  virtual SInt16 GetBytesFromFileOvrw(UInt32 inPosition, char* outData, UInt32* ioCount);

  // Fills count entries of the caller's buffer (its from and frames per pixel say what) from the source
  // of its zoom. -5362 for another channel count, -5360 for a buffer shorter than count, 0 for count 0
  // (nothing changes), -5358 for frames per pixel below 1. The entries are zeroed first; pixels beyond
  // the end of the file stay 0.
  SInt16 GetOverviews(COverviewBuffer* outOverview, UInt32 inCount) override;
  // From the samples: each pixel the largest and smallest value of its frames, x 32767, limited to
  // +-32767 and truncated. -5361 without channels, -5358 for frames per pixel below 1; 2397 for files of
  // more than two channels.
  virtual SInt16 GetOverviewsFromFile(COverviewBuffer* outOverview, UInt32 inCount);
  // From the overview file: pixel i merges the points of frames from + i x fpp up to from + (i + 1) x fpp
  // (at least one point; for a whole multiple of 128 frames per pixel fpp / 128 points from from / 128
  // on). 2408 below 128 frames per pixel, 2397 for channels other than 1 or 2, "nilP" for null arrays.
  // The end of the data ends the reading (not an error).
  virtual SInt16 GetOverviewsFromFileOvrw(COverviewBuffer* outOverview, UInt32 inCount, UInt8 inProgress);
  virtual SInt16 GetOverviewsFromFileOvrw(SInt16** outArrays, UInt32 inChannels, float inFramesPerPixel,
                                          UInt32 inFrom, UInt32 inCount, UInt8 inProgress);
  // From the memory overview: each pixel the largest maximum and smallest minimum of its entries. -5358
  // for frames per pixel of 0 in either buffer; -10245 without memory overview.
  virtual SInt16 GetOverviewsFromRAMOvrw(COverviewBuffer* outOverview, UInt32 inCount);

  // The points of frames start up to end made again from the samples, into a new temporary copy of the
  // current file: from the 16384-frame block that holds start, 16384 frames a step (with progress), each
  // step also the memory overview's entry. A build to the file's end sets the exact data length; a build
  // of a middle part never shortens it. "nilP" without audio file; -5361 without channels, 2397 for more
  // than two; 2407 for a start beyond the memory overview. A failed build leaves what it wrote in the
  // temporary file, which stays in use.
  SInt16 RebuildGraphicOverview(UInt32 inStart, UInt32 inEnd) override;
  // A new temporary file becomes the temporary overview file, holding a copy of the temporary file (when
  // fromMain is 0 and there is one) or of the main file ("nilP" without either); a source without the
  // two chunks gives a fresh header instead. Then temporary in use; the previous one is let go. A failed
  // copy leaves everything as it was.
  virtual SInt16 InitializeTempOverviewFile(UInt8 inFromMain);

  // The patches after an edit, into a new temporary file: the whole points before the edit are copied,
  // the points at the edit made from the edited samples, and the old points after it copied, shifted by
  // whole points (the first of them merged with the partial point of edited frames before it). A cut or
  // replacement whose start, end and new length are multiples of 128 gives the points a rebuild gives. An
  // insertion (start equal to end) copies the old points from the one that holds start. Then the memory
  // overview is read again. "nilP" without audio file or source file; -5361 without channels, 2397 for
  // more than two.
  SInt16 CutGraphicOverviewFast(UInt32 inStart, UInt32 inEnd) override;
  SInt16 ReplaceGraphicOverviewFast(UInt32 inStart, UInt32 inEnd, UInt32 inLength) override;

  // With a temporary file in use: the two files closed, their contents exchanged on the disk (the main
  // file then holds the temporary content), the temporary file let go and temporary not in use, the main
  // file opened again for reading and writing. When an undo step names either file, the contents stay
  // where they are (the step gives back what it saw): the temporary file becomes the main one and the old
  // main file is let go. A temporary file not in use is only let go. Without one, nothing. A failed
  // exchange leaves both files as they were and open.
  SInt16 DoSave() override;

  // The undo block: the step's token of the main file, of the temporary file (0 for none), and the
  // temporary-in-use byte. The step holds a reference on each file it names, and the overview counts
  // the steps that name each file until they are disposed. An undo makes the step's files current (a
  // step without a temporary file lets the current one go) and, unless the low byte of the step's user
  // data is set, reads the memory overview again.
  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override;
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override;
  SInt16 DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) override;
  // Whether undo steps not yet disposed name any of its files.
  bool NamesFilesInSteps() const { return !mNamedBySteps.empty(); }

  CFile* GetMainOverviewFile() const { return mMainFile; }
  CFile* GetTempOverviewFile() const { return mTempFile; }
  Boolean IsTempOverviewFileInUse() const { return mTempInUse != 0; }
  COverviewBuffer* GetMemoryOverview() const { return mMemoryOverview; }
  UInt32 GetDataOffset() const { return mDataOffset; }

private:
  class PointReader;
  class ReadsForgotten;

  // An answer GetOverviews gave from the overview file: count values per array, the arrays (2 per
  // channel) one after the other.
  struct KeptRead {
    UInt32 from = 0;
    UInt32 count = 0;
    SInt32 framesPerPixel = 0;
    UInt32 channels = 0;
    std::vector<SInt16> values;
  };
  enum : UInt32 {
    kKeptReads = 4,         // answers kept
    kKeptReadMost = 4096    // the widest answer kept, in pixels
  };
  // The request answered from a kept read into the buffer's arrays; false when none holds it.
  bool AnswerFromKept(COverviewBuffer* outOverview, UInt32 inCount);
  void Keep(COverviewBuffer* inOverview, UInt32 inCount);
  void ForgetReads() { mKeptReads.clear(); }

  using CAudioFileOverview::Initialize;

  // The file reads use; null when there is none.
  CFile* Current() const;
  // The data offset of the current file, found while unknown; 0 or the search's code.
  SInt16 FindDataOffset();
  // A file held from now on (opened when closed); the previous holder of the slot is let go.
  void Hold(CFile*& ioSlot, CFile* inFile);
  void LetGo(CFile*& ioSlot);
  // A new temporary overview file from the factory, open for reading and writing.
  static SInt16 NewTempOverviewFile(CFile** outFile);
  // Copies bytes of the source from a position to the destination's marker, in pieces; the end of the
  // source counts as success. The bytes written go to *outWritten.
  static SInt16 CopyBytes(CFile* inSource, UInt64 inFrom, UInt64 inCount, CFile* outDestination,
                          UInt32 inPiece, UInt64* outWritten);
  // The header fields of the audio file now (creation date, allocated size).
  void AudioFileInfo(UInt64* outDate, UInt64* outSize);
  // InitializeTempOverviewFile copying at most the first bytes of the source (a build that writes
  // everything after them).
  SInt16 InitializeTempOverviewFile(UInt8 inFromMain, UInt64 inBytes);
  // The memory overview made (or kept, resized) for the channels and the frames of the file now.
  SInt16 FitMemoryOverview(UInt32 inChannels);
  // Whether an undo step of this overview names the file; the count of a step's file lowered.
  bool NamedBySteps(const CFile* inFile) const;
  void Unname(const CFile* inFile);
  // The shared patch of the fast cut and replacement.
  SInt16 PatchAfterEdit(UInt32 inStart, UInt32 inEnd, UInt32 inLength, bool inInsertion);

  CFile* mMainFile = nullptr;
  CFile* mTempFile = nullptr;
  UInt8 mTempInUse = 0;
  COverviewBuffer* mMemoryOverview = nullptr;
  UInt8 mHeaderRecord[kHeaderBytes] = {};
  UInt32 mDataOffset = 0;
  std::map<const CFile*, UInt32> mNamedBySteps;  // the undo steps that name each file
  std::vector<KeptRead> mKeptReads;  // the most recent first
  // The room of GetOverviewsFromFile's reads, kept between calls (a view redrawn at a frame a pixel reads
  // at every redraw): the samples of a pixel, their channels, the peaks and their arrays.
  std::vector<float> mReadSamples;
  std::vector<float*> mReadBuffers;
  std::vector<float> mReadPeaks;
  std::vector<float*> mReadPeakArrays;
};
