// The PlayList: one timeline on which regions of audio files lie, each placed by its entry
// (CPlayListTrackPrms: the offset) in one ordered list; a region's play order is its 1-based place in
// the list. The list operations keep the timeline consistent: an insertion shifts the regions after the
// newcomer so it starts where its predecessor ends and the others keep their placement, a removal closes
// the span it leaves, and the total length is the end of the last region in play order. Offsets and
// lengths are summed in 64 bits; a shift that would pass the 32-bit frame axis is refused.
//
// Class-wide preferences: the default CD-track pause (2000 ms), whether new regions open it before them
// (0), dither on CD images (1).
//
// The PlayList is also a source of the audio graph (CPlayListPlayback.cpp: its transport, locating, cycle
// range and render), its commands carry their undo steps (CPlayListCommands.cpp), its regions are
// edited on the timeline (CPlayListEditing.cpp) and it keeps the CD tracks over the regions
// (CPlayListCDTracks.cpp).
//
// Threads: main thread, but for the render (audio thread). Every change of the list holds the
// PlayList's lock, so the render skips a cycle (3290) instead of meeting a half-changed list, and the
// first Lock waits for a render inside; the list's storage is reserved at construction so that it does
// not move while it grows within that capacity. The render writes only the playback position, its
// playing region and the play mode (0 at the range's end); the 30 Hz poll reads them.
#pragma once

#include <atomic>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "Files/Files.h"
#include "PlayList/CAudioTrack.h"
#include "PlayList/CAudioTrackItemFadePrms.h"
#include "System/MacTypes.h"

class CAudioCDROMBurner;
class CAudioFile;
class CAudioFilePlayer;
class CAudioMarker;
class CFile;
class CPLNewTrackPrms;
class CPLRegionClipboard;
class CPlayListCDTrackPrms;
class CPlayListTrack;
class CPlayListTrackPrms;
class CReferenceable;
class CUndoRedoAction;
class CXString;

enum : SInt32 {
  kPlayListCmd_UndoWillRestore = 112,
  kPlayListCmd_SetPlaybackPosition = 144,
  kPlayListCmd_AddRegion = 153,
  kPlayListCmd_DeleteRegion = 154,
  kPlayListCmd_DeleteSelectedRegions = 155,
  kPlayListCmd_SelectRegion = 177,
  kPlayListCmd_UnselectRegion = 178,
  kPlayListCmd_UnselectAllRegions = 179,
  kPlayListCmd_ToggleRegionSelection = 180,
  kPlayListCmd_SelectPlayingRegion = 181,
  kPlayListCmd_StartMoveRegion = 183,
  kPlayListCmd_EndMoveRegion = 184,
  kPlayListCmd_MoveRegionBy = 185,
  kPlayListCmd_MoveRegionTo = 186,
  kPlayListCmd_CutRegion = 187,
  kPlayListCmd_DuplicateRegion = 188,
  kPlayListCmd_SetRegionPlayOrder = 189,
  kPlayListCmd_SetRegionName = 190,
  kPlayListCmd_SetRegionGain = 191,
  kPlayListCmd_SetRegionLength = 192,
  kPlayListCmd_SetRegionFadeIn = 193,
  kPlayListCmd_SetRegionFadeInLength = 194,
  kPlayListCmd_SetRegionFadeInPoint = 195,
  kPlayListCmd_MoveRegionFadeInPoint = 196,
  kPlayListCmd_ResetRegionFadeInCurve = 197,
  kPlayListCmd_SetRegionFadeOut = 198,
  kPlayListCmd_SetRegionFadeOutLength = 199,
  kPlayListCmd_SetRegionFadeOutPoint = 200,
  kPlayListCmd_MoveRegionFadeOutPoint = 201,
  kPlayListCmd_ResetRegionFadeOutCurve = 202,
  kPlayListCmd_SetRegionFadeInManual = 203,
  kPlayListCmd_SetRegionFadeOutManual = 204,
  kPlayListCmd_ResetRegionGain = 205,
  kPlayListCmd_SetRegionComment = 206,
  kPlayListCmd_OpenRegionSheet = 207,
  kPlayListCmd_CloseRegionSheet = 208,
  kPlayListCmd_StartTrimStart = 211,
  kPlayListCmd_EndTrimStart = 212,
  kPlayListCmd_TrimStart = 213,
  kPlayListCmd_StartTrimEnd = 214,
  kPlayListCmd_EndTrimEnd = 215,
  kPlayListCmd_TrimEnd = 216,
  kPlayListCmd_StartFadeInDrag = 217,
  kPlayListCmd_EndFadeInDrag = 218,
  kPlayListCmd_StartFadeOutDrag = 219,
  kPlayListCmd_EndFadeOutDrag = 220,
  kPlayListCmd_StartGainDrag = 221,
  kPlayListCmd_EndGainDrag = 222,
  kPlayListCmd_StartFadeInCurveDrag = 223,
  kPlayListCmd_EndFadeInCurveDrag = 224,
  kPlayListCmd_StartFadeOutCurveDrag = 225,
  kPlayListCmd_EndFadeOutCurveDrag = 226,
  kPlayListCmd_Clear = 227,
  kPlayListCmd_GoToRegion = 228,
  kPlayListCmd_GoToNextRegion = 229,
  kPlayListCmd_GoToPrevRegion = 230,
  kPlayListCmd_SetCycleOnRegion = 240,
  kPlayListCmd_SetTimeDisplayMode = 242,
  kPlayListMsg_RegionFileChanged = 243,
  kPlayListMsg_PlayingRegionChanged = 245,
  kPlayListCmd_SetMouseClickMode = 260,
  // The regions' own sends windows: 236 {ID, flag} (a TrackValueParams: value not 0 shows) shows or hides
  // that of the region (2397 for an unknown ID), 237 (a UInt8 flag) that of every selected region; a null
  // parameter 2397.
  kPlayListCmd_ShowHideRegionSends = 236,
  kPlayListCmd_ShowHideSelectedSends = 237,
  // The CD tracks (CPlayListCDTracks.cpp).
  kPlayListCmd_AddCDTrack = 156,
  kPlayListCmd_CutCDTrack = 157,
  kPlayListCmd_SplitCDTrack = 158,
  kPlayListCmd_DeleteCDTrack = 159,
  kPlayListCmd_DeleteAllCDTracks = 160,
  kPlayListCmd_DeleteSelectedCDTracks = 161,
  kPlayListCmd_StartSetCDTrackMarker = 162,
  kPlayListCmd_EndSetCDTrackMarker = 163,
  kPlayListCmd_SetCDTrackPause = 164,
  kPlayListCmd_SetCDTrackStart = 165,
  // A CD track's title (TrackNameParams): stored and heard by the GUIs, no undo step of its own (the
  // file-owner message 166 comes as a message, never as a command).
  kPlayListCmd_SetCDTrackTitle = 166,
  kPlayListCmd_SetCDTrackLength = 167,
  kPlayListCmd_SetCDTrackCopyProt = 168,
  kPlayListCmd_SetCDTrackEmphasis = 169,
  kPlayListCmd_SetCDTrackISRC = 170,
  kPlayListCmd_SetCDTrackPauseAutoMode = 171,
  kPlayListCmd_SetCDTrackComment = 172,
  kPlayListCmd_SelectCDTrack = 173,
  kPlayListCmd_UnselectCDTrack = 174,
  kPlayListCmd_UnselectAllCDTracks = 175,
  kPlayListCmd_ToggleCDTrackSelection = 176,
  kPlayListCmd_GoToCDTrack = 231,
  kPlayListCmd_GoToNextCDTrack = 232,
  kPlayListCmd_GoToPrevCDTrack = 233,
  kPlayListCmd_SetAllCDTrackPauses = 239,
  kPlayListCmd_SetCycleOnCDTrack = 241,
  kPlayListMsg_CDTracksRead = 244,
  kPlayListMsg_CDTracksChanged = 248,
  kPlayListMsg_CDTracksRebuilt = 249
};

// CD-track answers: removing the last CD track of a PlayList with audio; pause auto mode refused.
enum : SInt16 { kPlayListKeepsOneCDTrack = -9375, kPlayListPauseAutoModeRefused = -9374 };
// A cycle over the selected regions asked for while none is selected: the shared out-of-range code.

// The answer to a file player that asks whether it may go while regions play its file.
enum : SInt16 { kPlayListFileInUse = 2417 };

// A PlayList record (or PlayList file) that is cut short or damaged; a region file that cannot be found
// when its record is read.
enum : SInt16 { kPlayListRecordDamaged = 5924, kPlayListMissingFile = -9372 };

// The application's command that adds a region for a range of a file (it opens the file's document).
enum : SInt32 { kAppCmd_AddRegionOfFile = 1713 };
// The export commands: the PlayList rendered into an audio file, or as a CD image.
enum : SInt32 { kPlayListCmd_ExportAudioFile = 234, kPlayListCmd_ExportCDImage = 235 };
// Told to the views when a region takes the ID stored in a record.
enum : SInt32 { kPlayListMsg_RegionIDRestored = 247 };

// The PlayList is the file dialogs' client of its own chooser: the file chosen to replace a region's moved
// file comes back through NavDoGetTempFSRefCallback.
class CPlayList : public CAudioTrack, public CXFileNavigationClient {
public:
  // The parameter of the region commands that take an ID and values: frames are the first value clamped
  // to 0 .. 2^32 - 1, play orders likewise.
  struct TrackValueParams {
    SInt32 id = 0;
    double value = 0.0;
    double value2 = 0.0;
  };
  // The parameter of the name and comment commands: the region's ID and the text (not owned).
  struct TrackNameParams {
    SInt32 id = 0;
    CFStringRef text = nullptr;
  };
  // The parameter of the whole-fade commands: the region's ID and the fade (its ID set by the command).
  struct TrackFadeParams {
    SInt32 id = 0;
    CAudioTrackItemFadePrms fade;
  };
  // The parameter of set-all-pauses: the pause in frames, whether the first-track pause takes it too, and
  // whether the pauses are made by moving the regions.
  struct PlayListSetAllPauseMsg {
    UInt32 pause = 0;
    UInt8 firstTrackToo = 0;
    UInt8 moveRegions = 0;
  };
  // The parameter of the CD-track cut: where, and the template of the new track (null: none).
  struct CDTrackCutParams {
    UInt32 frame = 0;
    CPlayListCDTrackPrms* record = nullptr;
  };
  // One region as the PlayList's record stores it: its file, ID, range in the file, name (Mac OS Roman,
  // "Untitled" for none), offset on the timeline, gain, both fades and their manual-length flags.
  struct PlayListTrackInfo {
    FSRef file{};
    SInt32 id = 0;
    UInt32 start = 0;
    UInt32 length = 0;
    Str255 name{};
    UInt32 offset = 0;
    float gain = 1.0f;
    CAudioTrackItemFadePrms fadeIn;
    CAudioTrackItemFadePrms fadeOut;
    UInt8 fadeInManual = 0;
    UInt8 fadeOutManual = 0;
  };
  // Makes the GUI object of a new region (null: none); installed by the PlayList's window.
  using TrackGUIMaker = CReferenceable* (*)(CPlayListTrack* inTrack);

  CPlayList();
  ~CPlayList() override;

  static void SetTrackGUIMaker(TrackGUIMaker inMaker);
  static UInt32 GetPLDefaultPauseValue();  // milliseconds
  static void SetPLDefaultPauseValue(UInt32 inMilliseconds);
  static Boolean GetPLUseDefaultPauseValue();
  static void SetPLUseDefaultPauseValue(Boolean inUse);
  static Boolean GetPLDitherOnCDImage();
  static void SetPLDitherOnCDImage(Boolean inDither);

  // Under the lock (disposing first when asked): two render buffer sets of 4 x frames, 2 channels.
  virtual SInt16 Initialize(UInt32 inEffectSlots, UInt32 inFrames, UInt8 inReset);
  virtual SInt16 Dispose();
  Boolean IsInitializedPlayList() const { return mInitialized != 0; }
  UInt32 GetNumOfInsertEffects() override { return mEffectSlots; }

  // --- Lookups (never fail: 0, false, null or -1) ---
  UInt32 GetTracksCount() override;
  virtual Boolean GetTrackPrmsByPlayOrder(UInt32 inPlayOrder, CPlayListTrackPrms** outPrms);
  virtual Boolean GetTrackPrmsByID(SInt32 inID, CPlayListTrackPrms** outPrms);
  virtual UInt32 GetTrackPlayOrder(const CPlayListTrackPrms* inPrms);
  virtual UInt32 TrackIDToPlayOrder(SInt32 inID);
  virtual SInt32 PlayOrderToTrackID(UInt32 inPlayOrder);
  virtual CPlayListTrack* GetTrackByPlayOrder(UInt32 inPlayOrder);
  virtual CPlayListTrack* GetTrackByID(SInt32 inID);
  virtual UInt32 GetTrackOffsetByPlayOrder(UInt32 inPlayOrder);
  virtual UInt32 GetTrackOffsetByID(SInt32 inID);
  virtual UInt32 GetTrackStart(SInt32 inPlayOrder);
  virtual UInt32 GetTrackEnd(SInt32 inPlayOrder);
  virtual UInt32 GetTotalLength() const { return mTotalLength; }
  virtual UInt32 GetNumOfFrames() { return mTotalLength; }
  virtual Boolean TrackNameAlreadyExits(CFStringRef inName);
  // The name itself, then "name - 1", "name - 2" ... up to limit - 1 candidates; 2397 when all are
  // taken (the name stays), "nilP" for null.
  virtual SInt16 GetNotExistingTrackName(CXString* ioName, UInt32 inLimit);
  // False for null or another rate than the first region's file (the alert shown); true when empty.
  virtual Boolean IsNewTrackCompatible(CAudioFilePlayer* inPlayer);
  // The first region's rate: 44100 for an empty PlayList, 0 when the file has none.
  virtual float GetCurrentSampleRate();
  // The previous region's end less this one's offset (for the first, minus its offset); the next
  // region's overlap with this one (0 for the last). 0 for a play order with no region.
  virtual SInt64 GetPrevTrackOverlap(SInt32 inPlayOrder);
  virtual SInt64 GetNextTrackOverlap(SInt32 inPlayOrder);
  virtual Boolean IsPlayListDirty() const { return mDirty != 0; }
  virtual void ClearDirtyFlag() { mDirty = 0; }
  Boolean IsDirty() override { return IsPlayListDirty(); }

  // --- List operations ---
  // Adds a region of the request's player's file; the request's position becomes its play order.
  virtual SInt16 DoAddPlayListTrack(CPLNewTrackPrms* ioRequest);
  // The entry goes in at play order P (after the last for P outside 1 .. count); the list takes it.
  virtual SInt16 DoInsertPlayListTrackAt(SInt32 inPlayOrder, CPlayListTrackPrms** ioPrms);
  // 2397 for an unknown ID; the span it leaves closed. With dispose clear the caller takes the entry.
  virtual SInt16 DoRemovePlayListTrack(SInt32 inID, UInt8 inDispose, CPlayListTrackPrms** outPrms = nullptr);
  virtual SInt16 UpdatePlayListOffsetsByItemInsertion(UInt32 inPlayOrder);
  // Every region whose offset is above from moves by delta (not below 0).
  virtual SInt16 UpdatePlayListOffsetsBy(SInt64 inFrom, SInt64 inDelta);
  virtual SInt16 UpdatePlayListEnd();
  // When forced or automatic, the fade becomes 0; an overlap with the neighbour is opened up by moving
  // the regions after it later.
  virtual SInt16 ResetTrackFadeIn(UInt32 inPlayOrder, UInt8 inForce);
  virtual SInt16 ResetTrackFadeOut(UInt32 inPlayOrder, UInt8 inForce);
  // Both truncated to a multiple of 588 frames; with warn, a range shorter than 4 s at 44.1 kHz asks
  // first (-128 when the user cancels, nothing changed).
  virtual SInt16 AdjustRegionForRedBook(UInt32* ioStart, UInt32* ioEnd, UInt8 inWarn);

  // A new region of the same file range at play order P, after the gap that precedes the source; the
  // source stays. "asrt" for an unknown ID.
  virtual SInt16 DoDuplicatePlayListTrack(SInt32 inID, UInt32 inPlayOrder);
  // The region leaves its place and comes back at play order P (P counted without it, beyond the count
  // taken as the count) as a new region with the gap that preceded it; P = 0 changes nothing.
  virtual SInt16 DoSetTrackPlayOrder(SInt32 inID, UInt32 inPlayOrder);

  // --- Commands, undo and the regions' files (CPlayListCommands.cpp) ---
  // Every change is a command. The list commands, the property setters that name an undo step and the
  // cut each record one step, released with the command's result (none when it failed); a drag opens
  // its step with its start command and closes it with its end command (a start finding a drag open
  // commits that one first); the region sheet's commands 207 and 208 make everything in between one
  // step. A command that needs a parameter and gets null does nothing and answers 0 (144: 2397).
  using CAudioTrack::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  static SInt32 GetMouseTrackClickMode();
  static SInt16 SetMouseTrackClickMode(SInt32 inMode);
  // The messages of the regions' file players and editor samples: 165 (2417 while a region plays the
  // player's file), 166 (its regions deleted, each by command 154), 170 and 171 (message 243 to the
  // GUIs), 199 (a resampling of a region's file asks once: OK 0, else -128) and 200 (before a
  // resampling the file's regions go).
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  virtual SInt16 DoAskPermissionToDisposeFileOwner(CAudioFilePlayer* inPlayer);
  virtual SInt16 DoRemoveItemsByFileOwner(CAudioFilePlayer* inPlayer);
  virtual SInt16 DoEditByFileOwner(CAudioFilePlayer* inPlayer);
  virtual SInt16 DoAskPermissionToEdit(SInt32 inEdit, CAudioFilePlayer* inSample);
  virtual SInt16 DoItWillEdit(SInt32 inEdit, CAudioFilePlayer* inSample);
  // Every region deleted by command 154, last first (each its own step), the position at 0.
  virtual SInt16 DoClearPlayList();
  // Whether a region plays that player's file.
  Boolean IsFileOwnerInUse(const CAudioFilePlayer* inPlayer) const;
  Boolean HasOpenDragStep() const { return mDragAction != nullptr; }
  Boolean HasOpenSheetStep() const { return mSheetAction != nullptr; }
  // The list's storage is pinned whenever no lock is held: the render reads it only then.
  void Lock() override;
  void Unlock() override;
  Boolean IsListPinned() const { return mListPinned.load(std::memory_order_acquire) != 0; }

  // --- Undo data (CPlayListCommands.cpp): every region's entry, restored as new regions ---
  // The data is gathered (the regions' entries, the CD-track block, the generator's fields) and written
  // in one go; PrepareFullDataUndoSelf writes the same data to the stream given.
  Boolean GathersUndoData() const override;
  SInt16 GatherUndoData(CUndoRedoAction* inAction, std::vector<CXStream::Piece>& ioPieces) override;
  SInt16 PrepareFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream) override;
  SInt16 DoFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream) override;
  SInt16 DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) override;

  // --- The record, the text listing, the exports and the burn (CPlayListRecord.cpp, CPlayListExport.cpp) ---
  // The PlayList's whole state (see CPlayListRecord.cpp): the generator part, "aGen" and 3.1, the
  // regions' entries, their own records, the CD-track block. Reading rebuilds the PlayList with undo
  // recording suspended; what was rebuilt before a failure stays. Both report the bytes passed.
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  // The region at a play order (1 ..) as the record stores it: 2397 past the count or for 0, "asrt" for a
  // name Mac OS Roman cannot hold in 255 bytes.
  virtual SInt16 GetTrackInfo(UInt32 inPlayOrder, PlayListTrackInfo& outInfo);
  // The file of the region of that ID: 2397 for an unknown ID, "nilP" for a null out.
  virtual SInt16 GetTrackSpecifier(SInt32 inID, FSRef* outFile);
  // The text listing at the file's marker: its two header lines. 2397 for a null file.
  virtual SInt16 PrintOnTextFile(CFile* inFile);
  // The mix from frame 0 to the end into the file (its format and channels), under the lock, in
  // 8192-frame blocks read synchronously; another rate than the PlayList's goes through a temporary
  // image resampled into the file. A CD image carries the CD tracks as start and pause markers.
  virtual SInt16 DoExportPlayList(CAudioFile* inFile, UInt8 inCDImage, void* inList);
  // The whole source resampled into the destination at its rate (quality: the converter's filter).
  virtual SInt16 DoResampleTempImage(CAudioFile* inSource, CAudioFile* inDestination, SInt32 inQuality);
  // The chooser's answer: the URL's file as the temporary file reference; 0, or 2397 for a null URL or one
  // that names no file (the reference is then cleared).
  virtual SInt32 DoGetTempFSRefCallback(CFURLRef inURL);
  // The file dialogs' callback: the PlayList that is the client takes the URL; -1 without a client.
  static SInt32 NavDoGetTempFSRefCallback(CFURLRef inURL, unsigned char inFlag, CXFileNavigationClient* inClient,
                                          SInt32* inUserData);
  // The temporary file reference (the file the chooser last gave), or null.
  const FSRef* GetTempFSRef() const { return mHasTempFSRef ? &mTempFSRef : nullptr; }
  // The disc image rendered at the URL (16-bit stereo AIFF at 44100 Hz), its burn list, the burn.
  virtual SInt16 DoBurnAudioCDROM(CFURLRef inURL, CAudioCDROMBurner* inBurner);
  // The burn list of an image of the PlayList: one record per CD track, positions in image frames.
  virtual SInt16 WriteBurnList(CXStream* inStream, const FSRef& inImage, double inImageRate);

  // --- Playback (CPlayListPlayback.cpp) ---
  // The render: the regions at the playback position summed, the PlayList's sends, its rate converted
  // to the output's; see the file for the rules at the range's end.
  SInt16 DoPlay(SInt32 inDirection) override;
  using CAudioTrack::DoStop;
  SInt16 DoStop(UInt8 inReturnToStart) override;
  SInt16 DoPause() override;
  SInt16 DoStartFastForward() override;
  SInt16 DoStopFastForward() override;
  SInt16 DoStartFastBackward() override;
  SInt16 DoStopFastBackward() override;
  // The position, not beyond the PlayList's end; command 144 and the playing region resynchronised.
  SInt16 DoGoTo(UInt32 inFrame) override;
  UInt32 GetCurrentRelativePosition() override { return GetPlaybackPosition(); }
  // Mode 3 keeps the range (ordered, within the PlayList); any other mode is 0 over the whole PlayList.
  SInt16 SetCycleMode(SInt16 inMode, UInt32 inStart, UInt32 inEnd) override;
  virtual SInt16 CheckCycleMode();
  virtual SInt16 SetCycleModeOn(UInt32 inStart, UInt32 inEnd);
  // The cycle over the whole PlayList; over the first selected region's start to the last one's end in play
  // order (-9373 with none selected, the range as it was).
  virtual SInt16 SetCycleModeOnPlayLIst();
  virtual SInt16 SetCycleModeOnSelectedRegions();
  virtual SInt16 DoSetPlaybackCycleOnRegion(SInt32 inID, UInt8 inExtend);
  void DoTimePoll(EventRecord* inEvent) override;
  virtual SInt16 FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                  UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate, UInt8 inAsync);
  using CAudioTrack::FillAudioBuffers;
  virtual SInt16 ProcessAudioSendsManager(UInt32 inFrame, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                          UInt32 inFrames, UInt32* outFrames, float inSampleRate, UInt8 inAsync);
  virtual SInt16 DoPrepareIOLatencyBuffers(UInt32 inUnused);
  virtual SInt32 GetTrackPlayingID() const { return mTrackPlayingID; }
  virtual SInt16 ResyncTrackPlayingID();
  virtual SInt16 ResyncSendEffxSampleRate();
  virtual SInt16 GetRegionsPlayingAt(UInt32 inFrame, CPlayListTrackPrms** outFirst, CPlayListTrackPrms** outSecond);
  virtual UInt32 GetPlayListTracksInRange(CPlayListTrackPrms** outArray, UInt32 inSize, UInt32 inFrom, UInt32 inTo,
                                          SInt32* outFirstPlayOrder);
  virtual SInt32 GetPlaybackPositionRelativeToRegion(CPlayListTrackPrms** outRegion);
  virtual SInt32 GetPlaybackPositionRelativeToRegionEnd(CPlayListTrackPrms** outRegion);
  virtual SInt16 DoGoToRegion(UInt32 inPlayOrder);
  virtual SInt16 DoGoToNextRegion();
  virtual SInt16 DoGoToPrevRegion();
  // True when called again within 30 ticks.
  virtual Boolean IsDoubleClickOnTransport();
  virtual SInt32 GetTransportTimeDisplayMode() const { return mTimeDisplayMode; }
  virtual SInt16 DoSetTransportTimeDisplayMode(SInt32 inMode);

  // --- Region editing (CPlayListEditing.cpp) ---
  virtual Boolean IsARegionOverlapPoint(UInt32 inFrame);
  virtual Boolean IsARegionOverlapPoint(SInt32 inID, UInt32 inFrameInRegion);
  virtual Boolean IsItARegionStart(UInt32 inFrame, CPlayListTrackPrms** outFound);
  virtual SInt16 DoSelectTrack(SInt32 inID, Boolean inSelect);
  virtual SInt16 DoUnselectAllTracks();
  virtual Boolean IsRegionSelected(SInt32 inID);
  virtual UInt32 GetSelectedRegionCount();
  virtual CPlayListTrackPrms* GetSelectedRegionPrmsByCounter(UInt32 inCounter);
  virtual SInt16 DoRemoveAllSelectedPlayListTracks();
  // Shows or hides the sends window of the region (2397 for an unknown ID) or of every selected region (0).
  virtual SInt16 DoShowHideRegionSends(SInt32 inID, Boolean inShow);
  virtual SInt16 DoShowHideSelectedSends(Boolean inShow);
  // The fade-in of P and the fade-out of P - 1 (and the mirror) follow their overlap unless manual.
  virtual SInt16 UpdateTrackXFadeIn(UInt32 inPlayOrder);
  virtual SInt16 UpdateTrackXFadeOut(UInt32 inPlayOrder);
  // The delta limited so the region keeps the order of the layout (see the file).
  virtual SInt16 GetMaximunTrackDeltaX(SInt32 inID, SInt64* ioDelta, UInt8 inRipple);
  // The delta limited; with ripple every region after it in play order moves by the same delta, else
  // the cross-fades with both neighbours follow; the cycle range follows a move from at or before it.
  virtual SInt16 DoMoveTrackBy(SInt32 inID, SInt64 inDelta, UInt8 inRipple);
  virtual SInt16 DoMoveTrackTo(SInt32 inID, UInt32 inOffset, UInt8 inRipple);
  virtual SInt16 DoStartMoveTrackBy(SInt32 inID, UInt32 inFrameInRegion);
  // Side 0 the start, 1 the end: the later regions follow the change of length.
  virtual SInt16 DoTrimTrack(SInt32 inSide, const TrackValueParams* inParams);
  // The region in two at the frame (relative to its start); the halves abut, the fades at the outer
  // edges kept. In an overlap the alert, nothing cut; at 0 or from the length on nothing.
  virtual SInt16 DoCutTrackAt(const TrackValueParams* inParams);
  virtual SInt16 DoSetTrackName(const TrackNameParams* inParams);
  virtual SInt16 DoSetTrackComment(const TrackNameParams* inParams);
  virtual SInt16 DoSetTrackLength(const TrackValueParams* inParams);
  virtual SInt16 DoSetTrackGain(const TrackValueParams* inParams);
  virtual SInt16 DoSetTrackFade(UInt32 inFadeID, TrackFadeParams* ioParams);
  virtual SInt16 DoSetTrackFadeLength(UInt32 inFadeID, const TrackValueParams* inParams);
  virtual SInt16 DoSetTrackFadeControlPoint(UInt32 inFadeID, SInt32 inID, float inX, float inY);
  virtual SInt16 DoMoveTrackFadeControlPointBy(UInt32 inFadeID, const TrackValueParams* inParams);
  virtual SInt16 DoResetTrackFadeCurve(UInt32 inFadeID, SInt32 inID);
  virtual SInt16 DoSetTrackFadeLenManualMode(UInt32 inFadeID, const TrackValueParams* inParams);

  // --- CD tracks (CPlayListCDTracks.cpp) ---
  // A second list over the regions: the CD tracks in CD order (CD index 1 .. count), each from <= start,
  // each to the next one's from, the last to the PlayList's end; the pause before CD index 1 is the
  // first-track pause, kept apart. Lookups by an unknown ID or index answer 0, false, -1 or null.
  virtual UInt32 GetCDTracksCount() const { return UInt32(mCDTracks.size()); }
  virtual Boolean GetCDTrackPrmsByCDIndex(SInt32 inCDIndex, CPlayListCDTrackPrms** outPrms);
  virtual Boolean GetCDTrackPrmsByID(SInt32 inID, CPlayListCDTrackPrms** outPrms);
  virtual SInt32 CDIndexToCDTrackID(SInt32 inCDIndex);
  virtual UInt32 CDTrackIDToCDIndex(SInt32 inID);
  // The first track whose to lies beyond the frame; the count past the PlayList's end; 1 when none.
  virtual UInt32 GetCDTrackIndexAt(UInt32 inFrame);
  virtual Boolean IsItACDTrackFrom(UInt32 inFrame);
  virtual Boolean IsItACDTrackStart(UInt32 inFrame);
  virtual UInt32 GetNextCDTrackFrom(UInt32 inCDIndex);
  virtual UInt32 GetPrevCDTrackTo(UInt32 inCDIndex);
  virtual CAudioMarker* GetCDTrackStartMarkerByCDIndex(SInt32 inCDIndex);
  virtual CAudioMarker* GetCDTrackPauseMarkerByCDIndex(SInt32 inCDIndex);
  // The pause marker into the first, the start marker into the second.
  virtual SInt16 GetCDTrackMarkersByCDIndex(SInt32 inCDIndex, CAudioMarker** outFirst, CAudioMarker** outSecond);
  virtual CAudioMarker* GetCDTrackStartMarkerByTrackID(SInt32 inID);
  virtual CAudioMarker* GetCDTrackPauseMarkerByTrackID(SInt32 inID);
  virtual SInt16 GetCDTrackMarkersByTrackID(SInt32 inID, CAudioMarker** outFirst, CAudioMarker** outSecond);
  virtual UInt32 GetCDTrackStart(SInt32 inID);
  virtual UInt32 GetCDTrackLength(SInt32 inID);
  virtual UInt32 GetCDTrackEnd(SInt32 inID);
  virtual UInt32 GetCDTrackPause(SInt32 inID);  // the first-track pause for CD index 1
  virtual Boolean IsCDTrackCopyProtected(SInt32 inID);
  virtual Boolean GetCDTrackPreemphasis(SInt32 inID);
  virtual Boolean GetCDTrackPauseAutoModeOn(SInt32 inID);
  virtual Boolean IsCDTrackSelected(SInt32 inID);
  // "asrt" for an unknown ID, "nilP" for a null out; "Untitled" when the track yields no text.
  virtual SInt16 GetCDTrackName(SInt32 inID, CXString* outName);
  virtual SInt16 GetCDTrackComment(SInt32 inID, CXString* outComment);
  virtual SInt16 GetCDTrackISRCCode(SInt32 inID, CXString* outCode);
  UInt32 GetFirstCDTrackPause() const { return mFirstCDTrackPause; }
  virtual SInt16 DoSelectCDTrack(SInt32 inID, Boolean inSelect);
  virtual Boolean IsThereASelectedCDTrack();
  virtual SInt16 DoUnselectAllCDTracks();
  // Inserted in the order of from; one before the first sets the first-track pause to the default and
  // moves every later track by the new length. The list takes the record.
  virtual SInt16 DoAddPlayListCDTrack(CPlayListCDTrackPrms* inPrms);
  // -9375 for the only track of a PlayList with audio; 2397 for an unknown ID (248 still sent).
  virtual SInt16 DoRemovePlayListCDTrack(SInt32 inID, UInt8 inDestroy, UInt8 inNotify);
  virtual SInt16 DoRemoveAllSelectedCDTracks();
  virtual SInt16 DoRemoveAllCDTracks();
  virtual SInt16 DoRemoveCDTracksByOwnerID(SInt32 inOwnerID, UInt8 inUnused);
  virtual SInt16 DoUpdateCDTrackOwner(CPlayListCDTrackPrms* ioPrms);
  virtual SInt16 SetCDTracksOwnerByRegionID(SInt32 inRegionID);
  virtual SInt16 FreeCDTracksOwnerByRegionID(SInt32 inRegionID);
  virtual SInt16 FreeAllCDTracksOwners();
  virtual SInt16 DoSetCDTrackComment(const TrackNameParams* inParams);
  virtual SInt16 DoSetCDTrackTitle(const TrackNameParams* inParams);
  // An empty text clears the code; a code the disc cannot carry is refused with the check's alert and
  // 2399, nothing changed.
  virtual SInt16 DoSetCDTrackISRCCode(const TrackNameParams* inParams);
  virtual SInt16 DoSetCDTrackCopyProt(const TrackValueParams* inParams);
  virtual SInt16 DoSetCDTrackEmphasis(const TrackValueParams* inParams);
  virtual Boolean CDTrackPauseAutoModeAllowed(SInt32 inID);

  // The layout: lengths from the froms, a track held to the PlayList's end, the marker drags, split and
  // cut, start and pause within their neighbours, pause auto mode, every pause at once, and the updates
  // after region edits.
  virtual SInt16 UpdateAllCDTracksLengths();
  virtual SInt16 UpdateCDtrackByPlayListEnd(CPlayListCDTrackPrms* ioPrms);
  virtual SInt16 DoStartSetCDTrackMarker(CAudioMarker* inMarker);
  virtual SInt16 DoEndSetCDTrackMarker(CAudioMarker* inMarker);
  virtual SInt16 DoSplitPlayListCDTrack(UInt32 inFrame, UInt8 inUnused);
  virtual SInt16 DoCutPlayListCDTrack(UInt32 inFrame, CPlayListCDTrackPrms* inTemplate, UInt8 inNotify);
  virtual SInt16 DoSetCDTrackStart(SInt32 inID, UInt32 inStart);
  virtual SInt16 DoSetCDTrackPause(SInt32 inID, UInt32 inPause);
  virtual SInt16 DoSetCDTrackLength(SInt32 inID, UInt32 inLength);
  virtual SInt16 DoSetCDTrackPauseAutoMode(SInt32 inID, UInt8 inOn, UInt8 inTestOnly);
  virtual SInt16 DoSetAllCDTrackPausesTo(const PlayListSetAllPauseMsg* inMessage);
  virtual SInt16 UpdatePlayListCDTracksBy(SInt64 inPosition, SInt64 inDelta, UInt8 inShiftFollowing);
  virtual SInt16 DoUpdatePlayListCDTracksByRegionShift(SInt32 inRegionID, UInt32 inOldOffset, SInt64 inDelta,
                                                       UInt8 inRipple);
  // True (out: the track's start) on a track's pause; else false, out its to (past every from: the end).
  virtual Boolean IsItOnCDTrackPause(UInt32 inFrame, UInt32* outFrame);

  // Transport by CD track.
  virtual SInt16 DoGoToCDTrack(UInt32 inCDIndex);
  virtual SInt16 DoGoToNextCDTrack();
  virtual SInt16 DoGoToPrevCDTrack();
  virtual SInt16 SetCycleModeOnCDTrackAt(UInt32 inFrame, UInt8 inExtend);
  virtual SInt16 DoSetPlaybackCycleOnCDTrack(SInt32 inID, UInt8 inExtend);
  virtual SInt32 GetPlaybackPositionRelativeToCDTrack(CPlayListCDTrackPrms** outTrack);
  virtual SInt32 GetPlaybackPositionRelativeToCDTrackEnd(CPlayListCDTrackPrms** outTrack);

  // The CD-track block of the PlayList's record: a count, then each record in CD order. Reading replaces
  // the list (message 244 unless quiet); a count the bytes left cannot hold is refused, nothing changed.
  virtual SInt16 WriteCDTracksBlock(CXStream* inStream);
  virtual SInt16 ReadCDTracksBlock(CXStream* inStream, UInt8 inQuiet);

  // Checks: with the switch on, the render walks every entry and its region as it finds them instead of
  // its own copy of their spans (the same sound). Under the lock.
  void SetRenderWalksEveryEntry(bool inOn) { mRenderWalksEveryEntry = inOn; }

  UInt32 GetPlaybackPosition() const { return mPlaybackPosition.load(std::memory_order_acquire); }
  void SetPlaybackPosition(UInt32 inFrame) { mPlaybackPosition.store(inFrame, std::memory_order_release); }

protected:
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

private:
  SInt16 RenderInCycle(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                       UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate, UInt8 inAsync);
  CPlayListTrackPrms* EntryAt(UInt32 inPlayOrder) const;
  // A new region of the held region's file range at play order P, after the gap (the request's extra
  // shift), with the held CD tracks re-owned and cut in at the same place in the copy.
  SInt16 AddCopyOf(const CPLRegionClipboard& inClip, UInt32 inPlayOrder, UInt32 inGap);
  // The entry and the CD tracks it owns into the holder; an error is thrown.
  void FillClipboard(const CPlayListTrackPrms* inEntry, CPLRegionClipboard& ioClip);
  // The gap before the region at a play order (its offset for the first, else the space after the
  // previous region's end; 0 where they overlap).
  UInt32 GapBefore(UInt32 inPlayOrder);
  void SetDirty() { mDirty = 1; }
  // The undo patterns: one step around an operation; a drag's start and end; the sheet's.
  SInt16 WithUndoStep(CFStringRef inName, UInt32 inActionID, SInt16 (*inRun)(CPlayList&, void*), void* ioParam);
  void StartDragStep(CFStringRef inName, UInt32 inActionID);
  void EndDragStep(SInt16 inResult);
  // The render of one stretch of output: n source frames from the position, resampled into covered
  // output frames at the output offset; the PlayList's rate as the buffer found it.
  UInt32 RenderSpan(UInt32 inPosition, UInt32 inSourceFrames, float** ioOut, UInt32 inOutOffset, UInt32 inCovered,
                    UInt16 inChannels, UInt8 inMix, double inRatio, float inPlayListRate, UInt8 inAsync);
  // The cycle over the span (widened to the current cycle with extend), the transport to its start.
  SInt16 SetCycleOnSpan(UInt32 inStart, UInt32 inEnd, UInt8 inExtend);
  // The record's reader: a region of the file range added at the end (through the application's 1713,
  // else over a player of its own) that takes the stored ID (message 247); its stored values.
  SInt16 AddStoredRegion(const FSRef& inFile, UInt32 inStart, UInt32 inLength, SInt32 inPause, SInt32 inStoredID);
  SInt16 RestoreRegionValues(const PlayListTrackInfo& inInfo);
  // The mix from frame 0 to the end into the file at the PlayList's rate, under the lock.
  SInt16 RenderInto(CAudioFile* ioFile, UInt8 inDither);
  // The CD tracks as CD index and pause markers of an image at the given rate, stored in its file.
  SInt16 SaveCDTrackMarkers(CAudioFile* ioFile, double inImageRate);
  // The region command to a region by ID; "nilP" without it.
  SInt16 SendToRegion(SInt32 inID, SInt32 inCommand, void* ioParam);

  UInt8 mDirty = 0;
  UInt8 mInitialized = 0;
  std::vector<CPlayListTrackPrms*> mTracks;
  UInt32 mTotalLength = 0;
  FSRef mTempFSRef{};
  bool mHasTempFSRef = false;
  std::atomic<UInt32> mPlaybackPosition{0};
  UInt32 mPublishedPosition = 0;
  UInt32 mEffectSlots = 0;
  SInt32 mTrackPlayingID = 0;
  std::atomic<SInt32> mRenderPlayingID{0};
  // The render's own: the fraction of a source frame a converted buffer left over, taken by the next, so
  // that the PlayList keeps its speed whatever the buffer size. Zeroed by a locate, under the lock.
  double mSourceCarry = 0.0;
  UInt32 mClickStamp = 0;
  SInt32 mTimeDisplayMode = 0;
  CUndoRedoAction* mDragAction = nullptr;
  CUndoRedoAction* mSheetAction = nullptr;
  UInt8 mSheetSuspended = 0;  // the sheet suspended the recording
  std::atomic<UInt8> mListPinned{0};

  // The render's own copy of the regions' spans on the timeline, in play order (entries without a region
  // left out), taken again from the entries whenever the layout stamp (CAudioTrackItem) has moved since;
  // the render then walks these instead of every entry and its region. Beside each span the lowest start
  // of it and every later one, and in the reach the furthest end of it and every earlier one: the render
  // starts at the first span whose reach passes the stretch's start and stops where no later span starts
  // before its end, so that it meets the same regions in the same order as a walk over every entry
  // (offsets restored from a project need not be in play order). Both arrays are sized on the main
  // thread under the lock as the list grows (the render never allocates); kRenderSpansStale until the
  // first take.
  struct RenderSpanEntry {
    SInt64 from = 0;
    SInt64 to = 0;
    SInt64 lowestLaterFrom = 0;
    CPlayListTrack* track = nullptr;
    SInt32 playOrder = 0;
  };
  static constexpr UInt64 kRenderSpansStale = ~UInt64(0);
  // False when the list does not fit the arrays (the render then walks the entries).
  bool TakeRenderSpans();
  std::vector<RenderSpanEntry> mRenderSpans;
  std::vector<SInt64> mRenderSpanReach;
  size_t mRenderSpanCount = 0;
  size_t mRenderSpanFirst = 0;  // where the last stretch's walk began
  UInt64 mRenderSpansStamp = kRenderSpansStale;
  bool mRenderWalksEveryEntry = false;

  // CD tracks.
  CPlayListCDTrackPrms* CDTrackAt(UInt32 inCDIndex) const;
  CPlayListCDTrackPrms* CDTrackByID(SInt32 inID) const;
  UInt32 DefaultCDPauseFrames();
  void DestroyCDTracks();
  std::vector<CPlayListCDTrackPrms*> mCDTracks;
  UInt32 mFirstCDTrackPause = 0;
  CUndoRedoAction* mCDMarkerAction = nullptr;
  UInt8 mCDTracksFrozen = 0;  // while a region is cut in two: nothing on the timeline moves
};
