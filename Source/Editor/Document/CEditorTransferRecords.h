// The requests the editor document sends to the application for the PlayList (command 1706) and the
// Batch Processor (command 1656), and the seams of the transfers whose other end lives elsewhere: the CD
// burner's EAN/UPC code, the MIDI Sample Dump send, the development test generator. Plain structs passed
// by pointer: every field is a field of its own type.
#pragma once

#include <string>

#include "Files/Files.h"
#include "System/MacTypes.h"

class CAlgorithmInPlace;
class CAudioFilePlayer;
class CAudioSample;
class CAudioSelection;
class CBatchProcessorItem;
struct DiscImageTrackInfo;

enum : SInt32 {
  kAppCmd_AddRegionToPlayList = 1706,
  kAppCmd_AddItemToBatchProcessor = 1656
};

// Add a region of a file to the PlayList: the editor's side of command 1706, which the PlayList's receiver
// turns into its own new-region request (CPLNewTrackPrms of the PlayList; the editor lies below it).
struct CPLNewTrackRequest {
  SInt32 mPosition = -1;                                // play order; -1 appends
  CAudioFilePlayer* mOwner = nullptr;                   // the file's player, referenced while the request lives
  UInt8 mWholeFile = 0;
  UInt32 mStart = 0;                                    // frames
  UInt32 mEnd = 0;
  SInt32 mPause = -1;                                   // the CD track's pause in frames; negative: the default
  const DiscImageTrackInfo* mDiscImageTrack = nullptr;  // the file's stored CD track record, or none
  UInt8 mAddCDTrack = 1;
  UInt32 mReserved = 0;
  void* mTrack = nullptr;                               // out: the region made
  void* GetTrackRef() const { return mTrack; }
};

// The same request naming its range by file (command 1718 to the editor of the file).
struct CPLNewTrackPrmsByFSRef {
  FSRef mFile{};
  SInt32 mPosition = -1;
  UInt8 mWholeFile = 0;
  UInt32 mStart = 0;
  UInt32 mEnd = 0;
  SInt32 mOption = -1;  // passed on as the CD track's pause
  void* mTrack = nullptr;
  void SetTrackRef(void* inTrack) { mTrack = inTrack; }
};

// Add an item to the Batch Processor.
struct BatchProcessorNewItemPrms {
  SInt32 mPosition = -1;
  CAudioFilePlayer* mPlayer = nullptr;
  CAudioSelection* mSelection = nullptr;  // null: the whole file
  CBatchProcessorItem* mItem = nullptr;   // out
};

// The parameter of the editor's command 1664: the selection to hand on and the item made.
struct BatchProcessorAddRequest {
  SInt32 mReserved1 = 0;
  SInt32 mReserved2 = 0;
  CAudioSelection* mSelection = nullptr;
  CBatchProcessorItem* mItem = nullptr;
};

// The CD burner's disc code: its check (no messages) and the code it takes.
class CDiscCodeTaker {
public:
  virtual ~CDiscCodeTaker() = default;
  virtual bool CheckEANCode(const std::string& inCode) = 0;
  virtual void SetEANUPCCode(const std::string& inCode) = 0;
};

// The MIDI side of a Sample Dump send: whether the program's MIDI client is signed in, and the send of
// the sample's edit selection (ports, the send dialog, the sample's command 194), its answer.
class CSampleDumpSender {
public:
  virtual ~CSampleDumpSender() = default;
  virtual bool IsSignedToMidi() = 0;
  virtual SInt32 SendSampleDump(CAudioSample* inSample) = 0;
  // The other samplers' sends of the edit selection: a Roland sampler of the model (10, 11, 12) over
  // MIDI, a SCSI sampler of the kind (1 Akai, 2-5 SMDI, 6 S-760). 2394 where the sender has none.
  virtual SInt32 SendToRoland(CAudioSample* inSample, UInt32 inModel);
  virtual SInt32 SendToSCSISampler(CAudioSample* inSample, SInt16 inKind);
};

// The development test generator (kept by its maker; null: none).
using TestGeneratorMaker = CAlgorithmInPlace* (*)();
