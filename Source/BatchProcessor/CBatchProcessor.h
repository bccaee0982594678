// The Batch Processor's model: an ordered list of audio files (CBatchProcessorItem, each a range of a file
// held by an open editor document, its file owner), the parameters of the files the run writes, the
// destination folder, the switches and values of the processing steps, its own effects chain and the
// offline processor of its sample-rate conversions. One instance; the batch document owns it. The control
// strip and the file table register as its GUIs and hear every command that answers 0 or 2398.
//
// Items are addressed by their place in the list, from 1 (their "ID" in every getter and command).
//
// Commands (a required parameter that is null does nothing and answers 0): 152 SInt32* close flag (null:
// 1) clear the list; 153 SInt32* remove at a place; 154 SInt32* close flag (null: 1) remove the selected
// items; 155 NewItemPrms* add (answers 0 whatever the outcome); 157 SInt32* toggle the selection (as 158
// or 159 through DoCommand); 158 / 159 SInt32* select / deselect; 160 / 161 select / deselect all; 162 /
// 163 SInt32* set / clear a function flag (0 .. 127); 165 reset; 166 CFURLRef the destination folder; 167
// CFURLRef load a preset file; 168 UInt8* the add-extension flag; 169 run every item, 170 the selected
// ones; 171 float* the normalize level (dB); 172 FadePrms*; 173 OutFilePrms*. Others go to the track. Broadcast besides: 174 after an item
// followed its owner's file, 175 CFStringRef the run's status text, 176 float* its progress (0 .. 1).
//
// Function flags: 0 DC-offset removal, 1 the effects chain, 2 the fades, 3 normalize, 4 dither the
// output (the run's export dithers exactly when it is on); 5 .. 127 are kept and reset only.
//
// The run (CBatchProcessorRun.cpp) walks the items in list order on the main thread: each item's range is copied
// (or converted) into a temporary work file of the output's format (without steps, into the output itself), the
// switched-on steps run in the order DC removal, effects, fades, normalize (each from one work file into the
// other), and the last pass writes into the output under a hidden name beside its place, which takes the output's
// name only once it is complete, so that a replaced file is never lost to a failure and no half-written output is
// left (with flag 4 the last pass is a final export that dithers). The first name conflict asks (replace or keep
// both); the answer holds for the rest of the run. A failing item is named in the status text and skipped, and the
// failures are reported in one alert at the end; a full volume (-34) and the user's cancel (-128) end the run.
// Sources are only read.
//
// Threads: the main thread. The list, the output parameters and the folder change under the engine's
// lock; the list keeps its storage reserved so that it never moves under the render thread.
#pragma once

#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Core/Errors/CRepeatedDialogsDisplayer.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Editor/Document/CEditorTransferRecords.h"
#include "Files/Files.h"
#include "PlayList/CAudioTrack.h"
#include "System/MacTypes.h"

class CAudioFile;
class CAudioFilePlayer;
class CAudioFilePrms;
class CAudioFileProcessor;
class CAudioSelection;
class CBatchProcessorItem;
class CEditParameters;
class CXStream;
class CXString;

enum : SInt32 {
  kBPCmd_ClearTable = 152,
  kBPCmd_RemoveItemAt = 153,
  kBPCmd_RemoveSelectedItems = 154,
  kBPCmd_AddItem = 155,
  kBPCmd_ToggleSelection = 157,
  kBPCmd_SelectItem = 158,
  kBPCmd_DeselectItem = 159,
  kBPCmd_SelectAll = 160,
  kBPCmd_DeselectAll = 161,
  kBPCmd_SetFunctionOn = 162,
  kBPCmd_SetFunctionOff = 163,
  kBPCmd_Reset = 165,
  kBPCmd_SetDestinationFolder = 166,
  kBPCmd_LoadPreset = 167,
  kBPCmd_SetAddFileExtension = 168,
  kBPCmd_ProcessAll = 169,
  kBPCmd_ProcessSelected = 170,
  kBPCmd_SetNormalizeTo = 171,
  kBPCmd_SetFades = 172,
  kBPCmd_SetFileFormat = 173,
  kBPMsg_ItemResynced = 174,
  kBPMsg_StatusText = 175,
  kBPMsg_Progress = 176
};

enum : SInt32 {
  kBPFuncDCOffset = 0,
  kBPFuncEffects = 1,
  kBPFuncFades = 2,
  kBPFuncNormalize = 3,
  kBPFuncDither = 4,
  kBPNumOfFunctions = 128
};

enum : SInt32 {
  kBPItemMissing = kResultEffectNoData,  // no item at that place
  kBPFolderMissing = -9375,    // the destination folder does not exist
  kBPFileOwnerHidden = 2417,   // the owner's document hides instead of closing
  kBPAskUser = -10000,         // the run's conflict policy before the first answer
  kBPReplaceFile = 0,
  kBPKeepBothFiles = 1,
  kBPDialogCancelled = 3
};

// The preset file: type and default name (the file holds the preset data alone, from byte 0).
enum : UInt32 { kBPPresetFileType = 'AFxP' };

class CBatchProcessor : public CAudioTrack, public CProgressBarUser, public CRepeatedDialogsDisplayer {
public:
  // The format of the files the run writes; the preset file keeps it byte for byte (little-endian).
  struct OutFilePrms {
    SInt32 mFileFormat = -1;    // -1 the source's; 1 AIFF, 2 WAVE, 3 Sound Designer II, other AIFF
    SInt32 mChannels = -1;      // -1 the item's (1 for one channel of a file)
    SInt32 mMonoSource = 1;     // a mono output of a wider item: 1 down-mix, 2 left, 3 right
    SInt32 mBitsPerSample = -1; // -1 the source's
    UInt8 mFloat = 0;           // 32-bit samples are floats
    UInt8 mReserved[3] = {0, 0, 0};
    SInt32 mSampleRate = -1;    // Hz; -1 the source's
    SInt32 mSRCQuality = 4;     // 1 .. 5
  };
  using NewItemPrms = BatchProcessorNewItemPrms;
  // The parameter of command 172.
  struct FadePrms {
    UInt32 mFadeIn = 0;   // ms
    UInt32 mFadeOut = 0;  // ms
    double mFadeInExp = 0.5;
    double mFadeOutExp = 0.75;
  };
  // The replace question of a name conflict: the code in (the preset choice) and out (0 replace, 1 keep
  // both, 3 cancelled); true for OK. The replace-file dialog unless a test installs its own.
  using ReplaceAsker = Boolean (*)(SInt32* ioCode);
  static ReplaceAsker SetReplaceAsker(ReplaceAsker inAsker);  // the previous one

  CBatchProcessor();
  ~CBatchProcessor() override;

  // Under the lock (Dispose first with the reset flag): the folder (required; an existing one, else the
  // alert and -9375), two render buffer sets of twice the frames, the effects chain of that many slots,
  // the file processor, the generator on.
  virtual SInt16 Initialize(const FSRef* inFolder, UInt32 inEffectSlots, UInt32 inBufferFrames, UInt8 inReset);
  virtual SInt16 Dispose();

  // --- The list ---
  UInt32 GetTracksCount() override;
  virtual CBatchProcessorItem* GetItemByID(SInt32 inID) const;
  virtual Boolean IsItemSelected(SInt32 inID);
  virtual Boolean IsThereASelectedItem(SInt32* outFirst);
  virtual UInt32 GetNumOfSelectedItems();
  virtual Boolean GetFirstAndLastSelectedItems(SInt32* outFirst, SInt32* outLast);

  // --- Item getters (texts as Str255: a length byte and at most 255 bytes) ---
  virtual SInt16 GetItemName(SInt32 inID, unsigned char* outName);
  virtual float GetItemSampleRate(SInt32 inID);
  virtual UInt32 GetItemLength(SInt32 inID);
  virtual UInt32 GetItemStart(SInt32 inID);
  virtual UInt32 GetItemEnd(SInt32 inID);
  virtual SInt16 GetItemSampleRate(SInt32 inID, unsigned char* outText);
  virtual SInt16 GetItemFileFormat(SInt32 inID, unsigned char* outText);
  virtual SInt16 GetItemChannelsFormat(SInt32 inID, unsigned char* outText);
  virtual SInt16 GetItemBitsFormat(SInt32 inID, unsigned char* outText);
  virtual SInt16 GetItemPathName(SInt32 inID, unsigned char* outText);

  // --- Output and step getters ---
  virtual SInt16 GetOutFileFileFormat(unsigned char* outText);
  virtual SInt16 GetOutFileChannelsFormat(unsigned char* outText);
  virtual SInt16 GetOutFileBitsFormat(unsigned char* outText);
  virtual SInt16 GetOutFileSampleRate(unsigned char* outText);
  virtual SInt16 GetOutFileSRCQuality(unsigned char* outText);
  virtual SInt16 GetFileFormat(OutFilePrms* outPrms);
  virtual UInt8 GetIsFuncOnByID(SInt32 inID);
  virtual SInt32 GetProcessingState() const { return mProcessingState; }
  virtual SInt32 GetItemUnderProcessingID() const { return mItemUnderProcessing; }
  virtual UInt8 GetAddFileExtension() const { return mAddFileExtension; }
  virtual float GetNormalizeToValue() const { return mNormalizeTo; }
  virtual UInt32 GetFadeInValue() const { return mFadeIn; }
  virtual UInt32 GetFadeOutValue() const { return mFadeOut; }
  virtual double GetFadeInCurveExp() const { return mFadeInExp; }
  virtual double GetFadeOutCurveExp() const { return mFadeOutExp; }
  virtual SInt16 GetAlwaysAllowDisposingFlag() const { return mAlwaysAllowDisposing; }
  virtual SInt16 SetAlwaysAllowDisposingFlag(SInt16 inMode);  // the previous mode
  static SInt16 GetDesFolderSpecifier(FSRef* outFolder);
  CAudioFileProcessor* GetFileProcessor() const { return mFileProcessor; }

  // --- Changes ---
  virtual SInt16 DoSelectItem(SInt32 inID, UInt8 inSelect);
  virtual SInt16 DoSelectAllItems(UInt8 inSelect);
  virtual SInt16 DoClearTable(UInt8 inCloseDocuments);
  virtual SInt16 DoRemoveSelectedItems(UInt8 inCloseDocuments);
  virtual SInt16 DoRemoveItemAt(SInt32 inID);
  virtual SInt16 DoAddItemAt(NewItemPrms* ioPrms);
  virtual SInt16 DoSetFileFormat(const OutFilePrms* inPrms);
  virtual SInt16 DoReset();
  virtual SInt16 DoSetDestinationFolder(CFURLRef inFolder);
  virtual SInt16 DoSetNormalizeTo(float inLevel);
  virtual SInt16 DoAddFileExtension(UInt8 inFlag);

  // --- File owners ---
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  virtual SInt16 DoAskPermissionToDisposeFileOwner(CAudioFilePlayer* inOwner);
  virtual SInt16 DoEditByFileOwner(CAudioFilePlayer* inOwner);
  virtual SInt16 DoRemoveItemsByFileOwner(CAudioFilePlayer* inOwner);
  virtual SInt16 DoResyncItemsWFileOwner(CAudioFilePlayer* inOwner);

  // --- Names ---
  virtual Boolean ItemNameAlreadyExits(CFStringRef inName);
  // The name with the channel's suffix (" - L", " - R"), else "name - NNN" and the suffix: 0, or 2397
  // (the name unchanged) when 001 .. 9998 are all taken.
  virtual SInt16 CheckDuplicateItemName(CXString* ioName, SInt32 inChannelCode);

  // --- The run ---
  // 1: every item; 0: the selected ones. 0, -34 (volume full), -128 (cancelled) or the first failure of
  // the run's set-up; an item's own failure is counted and reported, not returned.
  virtual SInt16 DoProcess(UInt8 inAllItems);
  // One item's way from its source into the destination folder under the name (extension included).
  virtual SInt16 DoProcess(CBatchProcessorItem* inItem, SInt32 inID, CFStringRef inName, SInt32* ioPolicy);
  virtual SInt16 OutFile2AudioFilePrms(CBatchProcessorItem* inItem, CAudioFilePrms* outPrms, SInt32 inChannelCode);
  virtual SInt16 DoCheckForDuplicateFiles(CXString* ioName, SInt32* ioPolicy);
  virtual SInt16 CreateFileForProcessing(SInt32 inID, CFStringRef inName, UInt32 inFileType, FSRef* outFile);
  virtual SInt16 DoProcessPrepareFirstFile(CAudioFile* inSource, CAudioFile* inWork, CAudioSelection* inSelection);
  // The steps: each reads the whole work file and writes the result into the other (direct writes, so
  // the work files never hold pending edits); 0 or the failure.
  virtual SInt16 DoProcessDCOffset(CAudioFile* inWork, CAudioFile* outResult);
  virtual SInt16 DoProcessEffx(CAudioFile* inWork, CAudioFile* outResult);
  virtual SInt16 DoProcessFadeInOut(CAudioFile* inWork, CAudioFile* outResult);
  virtual SInt16 DoProcessNormalizeTo(CAudioFile* inWork, CAudioFile* outResult);
  // The export of the whole work file into the output, dithered exactly when flag 4 is on; -34 when the
  // output's volume lacks room for it and 2 MB.
  virtual SInt16 DoSaveResult(CAudioFile* inWork, CAudioFile* inOutput);
  // The output's file name from an item's name: one component (no "/", NUL or control characters, not
  // "." or ".."), within 255 bytes cut at a character boundary; empty when nothing usable is left.
  static std::string MakeOutputFileName(const std::string& inName, const std::string& inExtension);

  // --- Presets (CBatchProcessorPreset.cpp) ---
  // The preset data at the stream's marker, big-endian but for the output record (in memory order):
  // the engine's ID code and version, the generator's record (with the effects chain), the output
  // parameters (28 bytes), the normalize level, the fade lengths and exponents, the flag count (128) and
  // the flags; 196 bytes and the generator's record. The bytes written or read go to outLength.
  // 2397 for a null stream.
  virtual SInt16 DoWritePresetData(CXStream* inStream, UInt32* outLength);
  // Reads and checks the whole preset before anything changes: another ID 5923, an older version 5925
  // (a newer one is read), the generator's refusals, data cut short -39, a value outside its range 2397
  // (the output record's, a value that is not finite, a fade exponent not above 0); a flag count above 128
  // reads 128 flags, the flags past a smaller count keep their values. A refused preset changes nothing
  // and leaves the marker where it was.
  virtual SInt16 DoReadPresetData(CXStream* inStream, UInt32* outLength);
  // A preset file (type 'AFxP', creator "Tph+") written beside the file and put in its place once
  // complete: a replaced preset is kept until then. 0 or the code.
  virtual SInt16 DoSavePreset(CFURLRef inURL, Boolean inReplace);
  // Command 167: the whole file read and checked, then the reset (165, which the GUIs hear) and the
  // preset applied. A refused preset changes nothing: 0 or the code.
  virtual SInt16 DoLoadPreset(CFURLRef inURL);
  // The output record's values within their ranges (channels -1, 1 or 2; mono source 1 .. 3; bits -1, 8,
  // 16, 24 or 32; the float flag only with 32; rate -1 or 8000 .. 192000; quality 1 .. 5). Any format
  // stands (the unknown ones write AIFF).
  static Boolean IsValidOutFilePrms(const OutFilePrms& inPrms);
  // The generator's own record (on flag, gains, the effects chain) as a project keeps it: written, and
  // read only after the whole record was checked (a refused or short record changes nothing, the marker
  // back where it was). 2397 for a null stream.
  virtual SInt16 WriteGeneratorRecord(CXStream* inStream);
  virtual SInt16 ReadGeneratorRecord(CXStream* inStream);

  using CAudioTrack::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

protected:
  SInt32 ShowRepeatedDialogSelf() override;

private:
  struct PresetValues;
  SInt16 CheckGeneratorRecord(CXStream& ioStream);
  SInt16 ReadPresetValues(CXStream& ioStream, PresetValues& outValues);
  SInt16 ApplyPresetValues(CXStream& ioStream, const PresetValues& inValues);
  // One operation of the engine's processor over the whole source (or the record's selection) into the
  // destination, written directly; the destination's frame count follows.
  SInt16 RunOnWholeFile(SInt32 inOpCode, CEditParameters* inEdit, CAudioFile* inSource, CAudioFile* inDestination);
  SInt32 PositionOf(const CBatchProcessorItem* inItem) const;
  void SetStatus(CFStringRef inText);
  void SetProgress(float inFraction);
  SInt16 RemoveWalk(std::vector<CBatchProcessorItem*> inItems, UInt8 inCloseDocuments, bool inStopAtError);

  std::vector<CBatchProcessorItem*> mItems;
  OutFilePrms mOutFilePrms;
  UInt8 mFunctions[kBPNumOfFunctions] = {};
  float mNormalizeTo = 0.0f;
  UInt32 mFadeIn = 0;
  UInt32 mFadeOut = 0;
  double mFadeInExp = 0.5;
  double mFadeOutExp = 0.75;
  CAudioFileProcessor* mFileProcessor = nullptr;
  SInt32 mProcessingState = 0;
  SInt32 mItemUnderProcessing = -1;
  UInt8 mAddFileExtension = 1;
  SInt16 mAlwaysAllowDisposing = 2;
  UInt32 mItemsFailed = 0;
};

static_assert(sizeof(CBatchProcessor::OutFilePrms) == 28, "the preset file keeps the record byte for byte");
