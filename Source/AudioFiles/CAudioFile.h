// The handle through which every other part of the program reads, writes and edits an audio file. A
// handle is reference-counted; several handles may view one physical file (CPhysicalFile), on which each
// holds one reference. Each handle carries its own access rights (its properties), its own cycle (the
// loop range of playback), its own offline file processor and, through its subclasses, its own sample
// buffering: CAudioFileHD streams from disk through file buffers.
//
// What belongs to the disk file is forwarded to the physical file; without one (before Initialize, after
// ReleasePhysicalFile) every forwarding operation answers 0, false, "****", null or -10245.
//
// The class-wide settings are read by the editor preferences and, for the dither, by the sample-data
// writer on the render thread, so they are atomic.
//
// Results are signed 16-bit, 0 for success. Main thread; the streamed subclass names what the render
// thread may call.
#pragma once

#include "Core/Objects/CLockable.h"
#include "Core/Objects/CReceiver.h"
#include "Core/Objects/CReferenceable.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "CoreFoundation/CFBase.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAppSpecificChunk;
class CAudioFile;
class CAudioFilePrms;
class CAudioFileProcessor;
class CAudioLoop;
class CAudioMidiPrms;
class CAudioSelection;
class CEditParameters;
class CMarkerManager;
class COverviewBuffer;
class CPhysicalFile;
class CRegionManager;

// The audio clipboard as the handles' edits reach it: a cut or copy fills it with a range of a file (its
// channel code: one channel gives a one-channel clip) and the markers inside it; a paste or replace whose
// material is the clip (or that names none) takes the clip and its markers. Installed by the audio engine's
// clipboard (tph::SetAudioFileClipboard); without one a cut or copy answers "nilP" before anything is
// removed.
class CAudioClipFiller {
public:
  virtual ~CAudioClipFiller() = default;
  virtual SInt16 FillClipboardWith(CAudioFile* inFile, CAudioSelection* inRange, CMarkerManager* inMarkers) = 0;
  // The clip's physical file (null before the first copy) and the manager of its markers (null: none).
  virtual CPhysicalFile* GetClipPhysicalFile() = 0;
  virtual CMarkerManager* GetClipMarkers() = 0;
};

class CAudioFile : public CReceiver, public CReferenceable, public CLockable, public CUndoRedoClient {
public:
  // Properties: the access rights of a handle. A disk file is opened for writing when 4 or 8 is set.
  enum : UInt16 {
    kSyncReading = 1,
    kASyncReading = 2,
    kSyncWriting = 4,
    kASyncWriting = 8,
    kPropertiesMask = 15
  };
  // The zero-crossing searches read blocks of at most this many frames.
  static constexpr UInt32 kZeroCrossingBlockFrames = 12288;

  // --- Class-wide settings ---
  // Cut and paste may work on one channel of a two-channel file (fixed on).
  static bool GetEnableSingleChannelCutPaste();
  // Temporary files take the edited file's resolution.
  static bool GetTempFileUseSameBitResolution();
  static void SetTempFileUseSameBitResolution(bool inValue);
  // The sample code of temporary files otherwise (1 8-bit ... 5 32-bit float).
  static SInt32 GetTempFileBitResolutionCode();
  static void SetTempFileBitResolutionCode(SInt32 inValue);
  static bool GetDitherApplyOnSave();
  static void SetDitherApplyOnSave(bool inValue);
  // The result of the peak statistics.
  struct PeakStatistics {
    double mPeakValue;             // the sample of largest magnitude, with its sign
    UInt32 mPeakPosition;          // its frame in the file
    double mRMS;                   // linear, full scale 1.0
    UInt32 mNumOfClippedSamples;   // samples of magnitude 1.0 or more
    double mClippedRatio;          // of the samples examined
  };

  // Writes to files of 24 bits or more are not dithered.
  static bool GetDitherDoNotApplyOn24BitFiles();
  static void SetDitherDoNotApplyOn24BitFiles(bool inValue);
  static bool GetDitherApplyOnTempFile();
  static void SetDitherApplyOnTempFile(bool inValue);

  // --- Making handles: through the audio file factory ---
  // A handle on an audio file, shared with every other shared handle on it and opened editable: the
  // factory's GetAudioFileFromFile with a copy of the reference. A file already loaded is served by its
  // loaded physical file with the properties the factory gives such handles; otherwise it is opened with
  // an overview when asked, as headerless samples described by the raw parameters when raw is set, and
  // the handle gets the properties asked for. The factory's failure is returned; "nilP" for a null out
  // or file and when there is no factory.
  static SInt16 CreateAudioFile(CAudioFile** outFile, const FSRef* inFile, UInt8 inWithOverview,
                                UInt16 inProperties, UInt8 inRaw, CAudioFilePrms* inRawPrms);
  // A further handle on the disk file of an existing handle (its GetSpecifier, then the form above);
  // "nilP" for a null other.
  static SInt16 CreateAudioFile(CAudioFile** outFile, CAudioFile* inOther, UInt8 inWithOverview,
                                UInt16 inProperties, UInt8 inRaw, CAudioFilePrms* inRawPrms);

  // --- Life ---
  // A new handle holds one reference; the last Release deletes it.
  CAudioFile();
  // ReleasePhysicalFile, then the cycle and the processor go.
  ~CAudioFile() override;

  // After an edit of the physical file (5724) the synchronous buffers are emptied, so that no handle on
  // the file reads pre-edit bytes from its cache; every other broadcast is ignored.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  // Keeps properties AND 15, takes the handle's reference on the file (a file viewed before is released
  // first), listens to its broadcasts, and makes the cycle (no loop) and the processor (from the installed
  // maker, tph::SetAudioFileProcessorMaker). "nilP" for a null
  // file or a failed allocation. The subclasses call it first and then set up their buffers.
  virtual SInt16 Initialize(CPhysicalFile* inFile, UInt16 inProperties);
  // AddRef on the physical file, the handle as the caller; -10245 without one.
  virtual SInt16 AddRefToPhysicalFile();
  // The handle stops listening to the file and drops its reference; -10245 without one.
  virtual SInt16 ReleasePhysicalFile();
  CPhysicalFile* GetPhysicalFile() const { return mPhysicalFile; }

  // --- Forwarded to the physical file ---
  virtual Boolean CanSave();
  virtual Boolean CanSaveIntoOriginal();

  // --- Saving (the physical file's saves; -10245 without a physical file) ---
  // Saves in place; on success the disk file's creator becomes "Tph+" (its type kept). Whatever the
  // result, the handle's buffers are emptied so that it reads the saved file afresh.
  virtual SInt16 DoSave(CAppSpecificChunk* inChunk);
  // "nilP" for a null URL or parameters; after a successful save the buffers are emptied.
  virtual SInt16 DoSaveAs(CFURLRef inURL, CAudioFilePrms* inPrms, CAppSpecificChunk* inChunk);
  // A copy of the whole file with the file's own parameters, unmixed; "nilP" for a null URL.
  virtual SInt16 DoSaveACopyAs(CFURLRef inURL, CAppSpecificChunk* inChunk);
  // A copy with the given parameters; mix asks for the channels to be mixed to the copy's count. The
  // handle keeps viewing its own file.
  virtual SInt16 DoSaveACopyAs(CFURLRef inURL, CAudioFilePrms* inPrms, UInt8 inMix, CAppSpecificChunk* inChunk);
  // The range in a new file, with the given parameters or the file's own (the caller's are not
  // changed). Channel mode 1 makes the new file mono and 2 stereo, both mixed; any other mode keeps the
  // channel count, but a range of one channel (code 0 or 1) makes a mono file of that channel, unmixed.
  // "nilP" for a null URL or range or without a physical file.
  virtual SInt16 DoSaveAudioSelectionAs(CFURLRef inURL, CAudioSelection* inRange, CAudioFilePrms* inPrms,
                                        UInt32 inChannelMode, CAppSpecificChunk* inChunk);
  // Nothing at this level (regions go out through the export edit): 0.
  virtual SInt16 DoExportRegionList(unsigned char* inFolder, CRegionManager* inRegions);
  virtual Boolean IsDirty();
  virtual void SetDirty(Boolean inFlag);
  virtual Boolean AreAudioFilePrmsDirty();
  virtual Boolean AreAudioFileSamplesDirty();
  virtual SInt16 SetAudioFilePrms(CAudioFilePrms* inPrms);
  // A new copy the caller releases; null without a physical file.
  virtual CAudioFilePrms* GetAudioFilePrms();
  virtual OSType GetAudioFileType();
  virtual UInt32 GetSampleDataFileOffset();
  virtual UInt16 GetNumOfBitsPerSample();
  virtual UInt32 GetNumOfBytesPerSample();
  virtual Boolean GetAre32BitsFloats();
  virtual UInt16 GetNumOfChannels();
  virtual UInt32 GetNumOfFrames();
  virtual float GetSamplingFreq();
  virtual void SetSamplingFreq(float inRate);
  virtual SInt32 GetByteOrder();
  virtual SInt16 SetBPMTempo(float inTempo);
  virtual float GetBPMTempo();
  virtual SInt16 GetAudioLoop(CAudioLoop* outLoop);
  virtual SInt16 SetAudioLoop(CAudioLoop* inLoop);
  virtual SInt16 LoadAudioFileHeader();
  virtual SInt16 SaveAudioFileHeader();
  // The next three also show a failure of the physical file to the user (DoErrorByCode).
  virtual SInt16 SaveAppChunk(CAppSpecificChunk* inChunk);
  virtual SInt16 SaveAdaptecCDInfo(CAppSpecificChunk* inChunk);
  virtual SInt16 LoadAdaptecCDInfo(CAppSpecificChunk* inChunk);
  // A new chunk the caller deletes; null without a physical file.
  virtual CAppSpecificChunk* LoadAppChunk();
  // The byte position in the disk file of a frame; 0 without a physical file.
  virtual UInt64 Frames2BytesOffset(UInt32 inFrames);
  // Without a physical file both answer the value of -10245 as an unsigned number.
  virtual UInt64 Frames2Bytes(UInt32 inFrames);
  virtual UInt32 Bytes2Frames(UInt64 inBytes);
  virtual Boolean HasGraphicOverview();
  virtual SInt16 GetOverviews(COverviewBuffer* outOverview, UInt32 inCount);
  virtual SInt16 RebuildGraphicOverview(UInt32 inFirstFrame, UInt32 inLastFrame);
  // Conversions between the file's sample bytes and per-channel floats, every argument passed on.
  virtual SInt16 GetData(float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                         const char* inData, UInt32 inDataLength, UInt32 inDataOffset, UInt32* outFramesRead,
                         UInt8 inAdd);
  virtual SInt16 PutData(float** inBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                         char* outData, UInt32 inDataOffset, UInt8 inDither);

  // --- The file and its names ---
  // 0, or -10245 without a physical file.
  virtual SInt16 GetSpecifier(FSSpec& outSpec);
  // 2397 for null; -10245 without a physical file.
  virtual SInt16 GetSpecifier(FSRef* outRef);
  // New strings the caller releases; null when the file cannot be had.
  virtual CFStringRef GetName();
  virtual CFStringRef GetFullPathName();
  // Into the caller's length-prefixed string.
  virtual SInt16 GetFullPathName(unsigned char* outPath);

  // --- The handle's own ---
  virtual UInt16 GetProperties() const { return mProperties; }
  virtual Boolean IsEditable() const { return mEditable; }
  // The cycle from start to end (loop type 0); -10245 (traced) without a cycle.
  virtual SInt16 SetCycle(UInt32 inStart, UInt32 inEnd);
  // Without a cycle -10245 is traced and both stay untouched.
  virtual SInt16 GetCycle(UInt32* outStart, UInt32* outEnd);
  // The MIDI values through a copy of the file parameters. "nilP" for null or a failed copy; -10245
  // without a physical file.
  virtual SInt16 GetAudioMidiPrms(CAudioMidiPrms* outPrms);
  virtual SInt16 SetAudioMidiPrms(CAudioMidiPrms* inPrms);

  // The boundary frame p of the nearest change of sign (frames p - 1 and p on different sides; 0.0 counts
  // as non-negative) after, or before, from, within maxDistance frames (negative: the rest of the file);
  // the end (or the start) of the file counts as a crossing. Files of one or two channels, read in blocks
  // of 12288 frames, each block's first frame its reference (a change exactly between two blocks is not
  // seen); the distance is tested between blocks only. False, with found = from, when none was found, for
  // files of more than two channels and when a read fails.
  virtual Boolean GetNextZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inMaxDistance);
  virtual Boolean GetPrevZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inMaxDistance);

  // The peak, RMS and clipped samples of a range (its channel, or every channel for channel code 2), by
  // the processor: "nilP" for a null range or without a processor; 2397 for an empty range.
  virtual SInt16 GetAudioFilePeakStatistic(CAudioSelection* inRange, PeakStatistics* outStatistics);
  CAudioFileProcessor* GetAudioFileProcessor() const { return mProcessor; }

  // --- Buffering, supplied by the subclasses ---
  virtual SInt16 ResetSyncAudioBuffers(UInt8 inClear) = 0;
  virtual SInt16 ResetAudioBuffers(UInt8 inClear) = 0;
  // The streamed buffers emptied once their transfers have ended (after an edit whose wait for them ran
  // out); ResetAudioBuffers(true) at this level.
  virtual void ResetAudioBuffersWhenTransfersEnd();
  virtual SInt16 PreLoadSync(UInt32 inPosition) = 0;
  virtual SInt16 PreLoadASync(UInt32 inPosition, SInt16 inBuffer) = 0;
  // Reads frames from position into per-channel buffers (1 or 2 channels; add: mix into them), forward or,
  // for a negative direction, the frames before position in reverse order.
  virtual SInt16 ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                           UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) = 0;
  virtual SInt16 ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                          UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) = 0;
  // What a streamed read fades its frames into: a gain for each frame asked for, the two channels of the
  // mix the products are added into (written into with write), and the largest magnitude of each
  // channel's products, raised (start them at 0).
  // The products are kept in the buffers too, all of them with a keep level of 0 (or below); with a
  // level above 0 only from the first stretch decoded whose products reach it on (kept then turns true,
  // the read's frames before it set to 0), so that while no peak reaches the level the buffers may hold
  // anything (CAudioFileSampleData::GetFadedData). Start kept at false.
  // With measureMix, a read that decodes and fades in one pass also raises mixPeaks by the largest
  // magnitude of each channel's frames as it stored them into the mix (GetMaxAbsFVett's over them) and
  // counts those frames in mixMeasured (start both at 0): where mixMeasured is the frames read, mixPeaks
  // are the mix's.
  struct FadedRead {
    const float* gains;
    float* const* mix;
    bool write;
    float peaks[2];
    float keepLevel = 0.0f;
    bool kept = false;
    bool measureMix = false;
    float mixPeaks[2] = {0.0f, 0.0f};
    UInt32 mixMeasured = 0;
  };
  // ReadASync of two channels forward, each frame delivered into buffers then multiplied there by its
  // gain and added into (or written into) the mix, the same floats as those three steps one after the
  // other; frames not delivered are left alone in both. The same results as ReadASync. This level reads,
  // then fades; the streamed file fades as it decodes.
  virtual SInt16 ReadASyncFadedInto(float** ioBuffers, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                                    FadedRead& ioFade);
  virtual SInt16 ReadEditSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                              UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) = 0;
  // The file's coded bytes of frames from position, undecoded.
  virtual SInt16 GetSampleDataSync(char* outData, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition) = 0;
  // Writing into the edit file (edit) or into the file itself.
  virtual SInt16 SaveEditASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                               UInt8 inDither);
  virtual SInt16 SaveEditSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                              UInt32 inPosition, UInt8 inDither);
  virtual SInt16 SaveOrigASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                               UInt8 inDither);
  virtual SInt16 SaveOrigSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                              UInt32 inPosition, UInt8 inDither);
  virtual SInt16 SaveASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt8 inEdit,
                           UInt8 inDither) = 0;
  virtual SInt16 SaveSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                          UInt32 inPosition, UInt8 inEdit, UInt8 inDither) = 0;
  virtual SInt16 EndSaveEditASync() = 0;
  virtual SInt16 EndSaveOrigASync() = 0;
  // 0 and nothing at this level.
  virtual UInt32 GetCurrentWritingPosition();
  virtual void ResetCurrentWritingPosition();
  virtual SInt16 WaitForIOASyncCompletition(UInt32 inTicks);

  // Deletes a disk file through the factory, which refuses files the program has loaded; "nilP" when
  // there is no factory.
  virtual SInt16 DeleteFile(const FSSpec* inFile);

  // --- Edits: every edit and offline processing of the file goes through DoEdit ---
  // The opcodes of EditOpCodes.h with their parameter record. Cut, clear, trim, paste and replace change
  // the editable physical file's section list (its lock held, no samples rewritten); copy goes to the
  // clipboard; every other code runs the processor into the file's pending edit, which then takes the
  // selection's place. The record's adjust-positions flag is set first. Before anything is edited the
  // user is warned when the overview or temporary folder's volume has 10 MB or less free (a cancel
  // answers -128). On a two-channel file a selection of channel 0 or 1 cuts, clears, pastes and replaces
  // that channel alone (trim and copy are not concerned). "nilP" for a null record; the processor's -1
  // for 26 and codes outside 1 to 33. The handle records no undo itself: the caller prepares it first.
  virtual SInt16 DoEdit(SInt32 inOpCode, CEditParameters* inPrms);
  // The physical file's BeginEdit with the temporary files' resolution code (9204: an edit is open
  // already). "nilP" without a physical file.
  virtual SInt16 DoBeginEditing();
  // The physical file's EndEdit (the new length frames of the edit file replace [start, end)), then the
  // buffers are dropped: the synchronous ones always, the streamed ones once outstanding transfers ended
  // within 60 ticks. "nilP" without a physical file.
  virtual SInt16 DoEndEditing(UInt32 inNewLength, UInt32 inStart, UInt32 inEnd, UInt8 inAdjustPositions);
  // In-place processing of the selection (the whole file on both channels without one) by the
  // processor into the pending edit; a failure aborts the edit, the file unchanged. After it the
  // selection holds the frames written from its start.
  virtual SInt16 DoCommonProcess(SInt32 inOpCode, CEditParameters* inPrms);
  // Processing of the selection into the first file of a CEPrmsMultiAudioFileEffx; the destination's
  // frame count becomes the frames written and a loop wholly inside the selection is moved with it.
  virtual SInt16 DoProcessIntoNewFile(CEditParameters* inPrms);
  // The installed clipboard's FillClipboardWith; "nilP" without a physical file, range or clipboard.
  virtual SInt16 DoCopyToClipboard(CAudioSelection* inRange, CMarkerManager* inMarkers);
  // A CEPrmsExport: the selection (or the regions) into its destination. -34 when the destination's
  // volume has not more than the frames' bytes and 2 MB free.
  virtual SInt16 DoExport(CEditParameters* inPrms);
  // A CEPrmsLRToStereo: its left and right files become this file's two channels (all its frames, the
  // selection then covering them). Only a file that takes no pending edit is written directly (with the
  // record's direct-write byte); an editable file takes the join into a pending edit, unchanged by a
  // failure.
  virtual SInt16 DoLRToStereo(CEditParameters* inPrms);
  // A CEPrmsPaste or CEPrmsReplace: the source's frames spliced in (converted first when their layout
  // differs; no source: the clipboard's clip); the selection then holds them. Material that is the clip
  // brings the clip's generic markers along as the record's new markers, at their places in the material.
  virtual SInt16 DoPaste(CEditParameters* inPrms);
  virtual SInt16 DoReplace(CEditParameters* inPrms);
  // A CEPrmsReplace (or CEPrmsPaste) into the selected channel alone, from the selection's start to the
  // end of the file.
  virtual SInt16 DoSingleChannelReplace(CEditParameters* inPrms);
  // The physical file whose frames can be spliced into this file, with a reference for the caller: the
  // source itself when its channels, sample size, type, byte order (and float flag) match, else a
  // temporary copy converted to this file's layout ("AIFF" unless this file is AIFF or WAVE). Without a
  // physical file 0 and nothing given.
  virtual SInt16 PreparePhFileToPaste(CPhysicalFile* inSource, CPhysicalFile** outReady);

  // --- Undo: the handle's block holds its cycle; the physical file's block follows it ---
  SInt16 DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) override;
  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override;
  // Under the handle's lock.
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override;

protected:
  CPhysicalFile* mPhysicalFile = nullptr;
  UInt16 mProperties = 0;
  CAudioLoop* mCycle = nullptr;
  SInt16 mDirection = 1;  // of the last streamed read: 1 forward, negative backward
  CAudioFileProcessor* mProcessor = nullptr;
  Boolean mEditable = false;

private:
  // One search of either direction (direction 1 or -1).
  Boolean FindZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inMaxDistance, SInt16 inDirection);
};

namespace tph {
// The clipboard the handles' cut and copy fill (null: none); answers the one installed before.
CAudioClipFiller* SetAudioFileClipboard(CAudioClipFiller* inClipboard);
CAudioClipFiller* GetAudioFileClipboard();
}  // namespace tph
