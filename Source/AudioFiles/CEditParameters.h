// The parameter records of the edit and processing operations of an audio file. The editor, the Batch
// Processor, the document manager and the audio files fill one and pass it with an opcode to the handle's
// edits or to the offline file processor; the operations read it, and some write results back (the
// selection after the edit, the adjust-positions flag, markers to add).
//
// A record is reference-counted (a new one holds one reference). It holds no reference on what its fields
// point to (selection, chunk, managers, effect, processor, files), except the file array of
// CEPrmsMultiAudioFileEffx: the caller keeps those alive while the operation runs. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "Core/EditModel/CAudioMarker.h"
#include "Core/Objects/CReferenceable.h"
#include "System/MacTypes.h"

class CAlgorithmInPlace;
class CAppSpecificChunk;
class CAudioEffect;
class CAudioFile;
class CAudioIOProcessor;
class CAudioSelection;
class CMarkerManager;
class CPhysicalFile;
class CRegionManager;

class CEditParameters : public CReferenceable {
public:
  CEditParameters();
  // Empties the new-marker list; releases nothing else.
  ~CEditParameters() override;
  CEditParameters(const CEditParameters&) = delete;
  CEditParameters& operator=(const CEditParameters&) = delete;

  // Nothing here; the effect records make their buffer length the class-wide default.
  virtual void SaveDefaultValues();
  virtual void ClearNewMarkerArray();
  // Appends a marker to add once the operation succeeded: ID 0, the channel code, the position and a copy
  // of the name (a Str255; null for the default name), no marker. 0.
  virtual SInt16 AddNewMarkerData(UInt16 inChannelCode, UInt32 inPosition, const unsigned char* inName);

  UInt32 GetNumOfNewMarkers() const { return UInt32(mNewMarkers.size()); }
  // The entry at a 0-based index (its name stays the record's); null past the end.
  const MarkerPositionParams* GetNewMarkerAt(UInt32 inIndex) const;

  // The frames and channel code the operation works on; in-place processing without one works on the
  // whole file on both channels.
  CAudioSelection* mAudioSelection = nullptr;
  // Set when the edit changed the length or the place of the span's content: positions inside the span
  // are then scaled when the result is put in place.
  SInt32 mScalePositions = 0;
  // The program's own data to write into the destination of processing into a new file.
  CAppSpecificChunk* mAppChunk = nullptr;
  // The markers that go to the clipboard with a cut or copy.
  CMarkerManager* mMarkerManager = nullptr;
  // Dither when the destination is written.
  UInt8 mDither = 0;
  // The processor writes into the destination file itself instead of its pending edit.
  UInt8 mWriteDirect = 0;
  // An operation's own value: the normalize target (a float), the test selector (an SInt32).
  void* mOperationData = nullptr;

private:
  struct NewMarker {
    MarkerPositionParams params;
    std::unique_ptr<unsigned char[]> name;
  };
  std::vector<NewMarker> mNewMarkers;
};

// Export of a selection or of the regions of a region manager into another file.
class CEPrmsExport : public CEditParameters {
public:
  enum : SInt32 { kExportSelection = 1, kExportRegionList = 2 };
  CAudioFile* mDestination = nullptr;
  // The channel layout is adapted by mixing where source and destination differ.
  UInt8 mMixChannels = 0;
  // kExportRegionList writes the regions in their play order one after the other; anything else the
  // selection.
  SInt32 mExportKind = kExportSelection;
  CRegionManager* mRegionManager = nullptr;
};

// A gain change: the linear factor.
class CEPrmsGain : public CEditParameters {
public:
  double mGain = 1.0;
};

// An effect run over the selection. The buffer length starts at the class-wide default.
class CEPrmsProcessEffx : public CEditParameters {
public:
  enum : UInt32 { kProcessEffect = 34, kProcessXFadeLoop = 35, kProcessMultiFileEffect = 36, kProcessTimeStretch = 37 };
  // The class-wide default: 4096 frames until the plug-ins preferences set theirs at start-up.
  static constexpr UInt32 kInitialBufferLength = 4096;
  static UInt32 GetDefaultBufferLength();
  static void SetDefaultBufferLength(UInt32 inFrames);

  CEPrmsProcessEffx();
  // The record's buffer length becomes the class-wide default.
  void SaveDefaultValues() override;

  // The opcode the editor runs the record with when its effect sheet closes (20, or 24 for the
  // cross-fade paste).
  UInt32 mEditOpCode = 0;
  // The mode of opcode 20.
  UInt32 mProcessCode = kProcessEffect;
  CAudioEffect* mEffect = nullptr;
  // The processor an effect run (mode 34, and opcodes 18 and 19) goes through when there is no effect: an
  // insert chain such as a source's own effect chain or the master bus's.
  CAudioIOProcessor* mProcessor = nullptr;
  // Frames per processing block.
  UInt32 mBufferLength;
};

// The cross-fade loop: the cross-fade length (frames, not more than the selection's start) and the
// number of cycles (0 does nothing).
class CEPrmsFaderEffx : public CEPrmsProcessEffx {
public:
  UInt32 mXFadeLength = 0;
  UInt32 mNumOfCycles = 1;
};

// Copy of one channel onto the other: 0 the left onto the right, 1 the right onto the left.
class CEPrmsCopyOnOtherCh : public CEPrmsProcessEffx {
public:
  SInt32 mCopyDirection = 0;
};

// An effect over several files; the record holds a reference on each file of its array.
class CEPrmsMultiAudioFileEffx : public CEPrmsProcessEffx {
public:
  CEPrmsMultiAudioFileEffx() = default;
  ~CEPrmsMultiAudioFileEffx() override;

  // Releases the files held, then copies the array, taking a reference on each file that is not null.
  // "nilP" when the array cannot be allocated; 0.
  SInt16 InitializeAudioFileArray(CAudioFile** inFiles, UInt32 inCount);
  // Null for an index not below the count.
  CAudioFile* GetAudioFileAt(UInt32 inIndex) const;
  UInt32 GetNumOfAudioFiles() const { return mNumOfAudioFiles; }
  void DisposeAudioFileArray();

private:
  CAudioFile** mAudioFiles = nullptr;
  UInt32 mNumOfAudioFiles = 0;
};

// The material that replaces the selection (the clipboard's physical file, or a file of silence).
class CEPrmsReplace : public CEditParameters {
public:
  CPhysicalFile* mSource = nullptr;
};

// A paste: the frame before which the material goes, and whether the markers move with it.
class CEPrmsPaste : public CEPrmsReplace {
public:
  UInt32 mPastePosition = 0;
  UInt8 mMoveMarkers = 0;
};

// Resampling: the new rate; the linear flag; the stop-band attenuation (dB) and the transition width (a
// fraction of the file's rate) of the converter's low-pass.
class CEPrmsResample : public CEditParameters {
public:
  // The editor's qualities 1 to 4 (any other: the best): the record's settings, and the opcode that runs
  // them (22 linear, 23 the converter).
  SInt32 SetQuality(SInt32 inQuality);

  float mNewRate = 44100.0f;
  UInt8 mLinear = 0;
  float mAttenuation = 60.0f;
  float mTransitionWidth = 1000.0f / 44100.0f;
};

// A stereo file from a left and a right file, with its own direct-write flag.
class CEPrmsLRToStereo : public CEditParameters {
public:
  CAudioFile* mLeftFile = nullptr;
  CAudioFile* mRightFile = nullptr;
  UInt8 mLRWriteDirect = 0;
};

// An algorithm run in place over the selection.
class CEPrmsAlgorithmInPlace : public CEditParameters {
public:
  CAlgorithmInPlace* mAlgorithm = nullptr;
};

// The development operation's record.
class CEPrmsForTesting : public CEditParameters {};
