// The document of one audio file opened for editing (type 1, "Audio Sample"): it owns the file's player
// (CAudioSample), attached to the master bus so that the file plays while it is edited, the editor window
// ("AudioFileEditor" of the nib "AudioEditor"), and, made on first use, the marker drawer and the loop
// window. Through its bases it has an undo history with its drawer, the sample's sends window and a chunk
// in the project file.
//
// Initialize runs its steps in this order: the file (an alias resolved), the sample opened on it, the
// document as the sample's owner and receiver, the window (placed, named after the file, bound to the
// sample), the undo history with its drawer, the sample's commands 117, 172 (its length) and 131 (the
// program's cycle setting), the bus, the sends button, the time poller (sends chain, sample, document),
// the project manager, the sample turned on (108) and no region left selected. A failure of any step
// releases the sample, leaves no window and is shown once: a file that cannot be opened by the audio file
// factory's own alert, which tells what is wrong with the file; any other failure by the code's own text,
// else list 12000 item 1 with 2396. The destructor runs every one of its steps whatever an earlier one did.
//
// Closing: a forced close asks nothing. Otherwise a file with unsaved changes is asked about first: a
// sheet on the window for the close of one window (Save saves in place and closes, a failing save keeps
// the document, Don't Save closes, Cancel keeps it), the application-modal quitting form while the
// program closes all its documents (Cancel -128 stops it). Then the sample's receivers are asked
// (message 165): 2417 (another document plays the file) hides the document and keeps it, any other
// refusal keeps it.
//
// The project chunk body (big-endian): ID code 1 (4), version 3.1 (float), the file's path (a C string
// with a 4-byte length), the window's global bounds (Rect; zeros without a window), the effect slots (4),
// the sample's own data, the sends window (0, or 1 + bounds + visible (4)) and the loop window (the same).
// Reading refuses another ID code (0 is taken as 1: 5923) or version (5925) before anything is made, holds
// the slots at 32, keeps the default place for empty or off-screen bounds, and applies the loop window's
// record. Neither way shows anything; the bytes consumed or written so far are given back.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Editor/Document/CEditorTransferRecords.h"
#include "Editor/Sheets/ProcessEfxMsg.h"
#include "System/MacTypes.h"

class CAudioFile;
class CAudioIOProcessor;
class CAEPreviewer;
class CAudioEffect;
class CAudioFilePrms;
class COfflineEffectMaker;
class COfflinePreviewerMaker;
class COfflineEffectSheet;
class CAudioMarker;
class CAudioSelection;
class CEditParameters;
class CEPrmsProcessEffx;
class CAudioManager;
class CAudioSample;
class CXAudioFileEditorWnd;
class CXMarkerMgrWnd;
class CXWaveLoopWnd;

enum : UInt16 { kAudioFileEditorDocType = 1 };

// A receiver's answer to the sample's question before it goes (165): another document still uses the
// file, which is kept.
enum : SInt16 { kEditorFileStillInUse = 2417 };
// The answer of the operations that change the audio when the file cannot be edited.
enum : SInt16 { kEditorFileNotEditable = 2410 };

// The flags the editor window's views ask (GetFlagByID).
enum : UInt32 {
  kEditorFlag_LoopOn = 1,
  kEditorFlag_LoopLengthLocked = 2,
  kEditorFlag_Editable = 3,
  kEditorFlag_HasSelection = 4
};

enum : SInt32 {
  kEditorCmd_Nothing = 40190,        // handled, does nothing
  kEditorCmd_DeselectRegion = 2186,  // a selected region of the file is deselected
  kAppCmd_RevertDocument = 1207      // the application's revert of a document's file
};

// The parameter of command 30201 (the document manager's join of a left and a right file into this
// stereo file): the two sources and whether the processor writes into the file directly.
struct EditorLRToStereoParams {
  CAudioFile* left = nullptr;
  CAudioFile* right = nullptr;
  UInt8 writeDirect = 0;
};

// The parameter of the application's command 1207.
struct RevertDocumentParams {
  UInt8 flag = 0;
  class CAudioFileEditorDoc* document = nullptr;
};

class CAudioFileEditorDoc : public CAudioGeneratorDoc {
public:
  // No sample, no window: ID code 1, project version 3.1.
  CAudioFileEditorDoc();
  ~CAudioFileEditorDoc() override;

  // --- The editor settings every newly initialised sample takes ---
  static void SetCycleONFlag(UInt8 inFlag) { gSetCycleONFlag = inFlag; }
  static UInt8 GetCycleONFlag() { return gSetCycleONFlag; }
  static void SetOffsetBeforeTrim(UInt32 inFrames) { gOffsetBeforeTrim = inFrames; }
  static UInt32 GetOffsetBeforeTrim() { return gOffsetBeforeTrim; }
  static void SetOffsetAfterTrim(UInt32 inFrames) { gOffsetAfterTrim = inFrames; }
  static UInt32 GetOffsetAfterTrim() { return gOffsetAfterTrim; }
  // The position less the offset before a trim when that stays above floor + offset, else the floor.
  static UInt32 AdjustByOffsetBeforeTrim(UInt32 inPosition, UInt32 inFloor);
  // The smaller of the position plus the offset after a trim and the ceiling (no wrap past 2^32 - 1).
  static UInt32 AdjustByOffsetAfterTrim(UInt32 inPosition, UInt32 inCeiling);

  // Makes the editor documents of the document manager and the project (CAppSeams): a request's document
  // initialised with its file, bus (the master bus when it names none), slots and raw format; without a
  // request a document that is not initialised. The application's close-all sets and clears
  // SetClosingAllDocuments through the same seam.
  static void InstallAsEditorMaker();

  // --- Initialisation ---
  // On the master bus; "nilP" for a null file or without the bus. Reports nothing itself.
  virtual SInt32 Initialize(FSRef* inFile, UInt32 inNumOfEffectSlots, UInt8 inRaw, CAudioFilePrms* inRawPrms);
  // The steps above; 0, or the failure's code after it was shown.
  virtual SInt32 Initialize(FSRef* inFile, CAudioManager* inBus, UInt32 inNumOfEffectSlots, UInt8 inRaw,
                            CAudioFilePrms* inRawPrms);

  // --- Simple answers (through the sample; the value in brackets without one) ---
  UInt16 GetType() const override;
  CFStringRef GetTypeDescriptor() override;
  CAudioGenerator* GetAudioGeneratorRef() override;
  CAudioSample* GetAudioSample() const { return mSample; }
  Boolean IsModified() override;               // the sample is dirty (false)
  void SetModified(Boolean inModified) override;  // nothing: the state is the sample's
  UInt32 GetFileType() const override;         // the file's type ("****")
  SInt32 GetFileSpecifier(FSRef* outFile) override;  // "nilP" without a sample or for a null out
  CFStringRef GetDescriptor() override;        // the window's title, else the file's name; null on failure
  Boolean UsesFileSpec(const FSSpec& inFile) override;
  virtual Boolean IsRamBased();
  virtual CAudioFilePrms* GetAudioFilePrms();  // a copy the caller releases (null)
  UInt32 GetNumOfRegions() override;
  UInt32 GetNumOfGenericMarkers() override;
  // The selection's channel when single-channel cut and paste is on and there is a selection, else 2.
  virtual UInt16 GetSelChannelCodeForCutPaste();
  // Flags 1 to 4 (see above), each false without a sample; others the base's.
  SInt32 GetFlagByID(UInt32 inID) override;

  // --- Windows ---
  SInt32 UnregisterCaller(void* inCaller) override;
  void Show() override;                // the overview built first when the file has none
  void HideDocumentWindow() override;  // the drawer and the loop window first
  void DoUpdateGrafPort(EventRecord* inEvent) override;
  SInt32 Activated() override;
  SInt32 Deactivated() override;
  // The marker drawer on the window's left edge (offsets 0 and 16): 0 when it exists or without a window;
  // "nilP" without a sample; a failed initialisation keeps the drawer and is the answer.
  virtual SInt32 CreateMarkerManagerWindow();
  virtual Boolean IsMarkerManagerWndVisible();
  virtual void ShowHideMarkerManagerWnd(UInt8 inShow);
  virtual void ShowHideMarkerManagerWnd();
  // The loop window, the document its command handler: 0 when it exists; "nilP" without a sample.
  virtual SInt32 CreateLoopWindow();
  virtual Boolean IsLoopWndVisible();
  // Showing it first clears the sample's selection.
  virtual void ShowHideLoopWnd(UInt8 inShow);
  virtual void ShowHideLoopWnd();
  CXMarkerMgrWnd* GetMarkerManagerWnd() const { return mMarkerWnd; }
  CXWaveLoopWnd* GetLoopWnd() const { return mLoopWnd; }
  CXAudioFileEditorWnd* GetEditorWnd() const;

  // --- Keys and messages ---
  // "S"/"s" restores the previous selection (157), backspace is "cut "; other keys are the base's.
  SInt32 HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  // 170 (an undo or redo restored the data) refreshes the window's file information.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  virtual void ListenToMessage(SInt32 inMessage, void* ioParam);
  void DoTimePoll(EventRecord* inEvent) override;

  // --- Commands ---
  // The editor's own commands run with the edit selection, the edit marker and the edit parameters
  // prepared and released around them; a failure leaving one is shown by its code and the command counts
  // as handled. "cut " and "copy" need a selection (a cut, done or not, leaves an empty selection at its
  // start with playback there), "past" inserts the clipboard at the playback position, "save" saves in
  // place. Every other command goes to the bases.
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  // The menu state of the editor's own commands ("cut " editable with a selection, "copy" a selection,
  // "past" editable with a clip, "save" and "rvrt" changes to save): answered, enabled only when the
  // condition holds and the commands are not locked; the others the bases'.
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override;
  // Inserts the clipboard at the position under the undo name, the pasted audio selected: 0 doing nothing
  // when the file is not editable, there is no clip, or the user declines a clip of another rate;
  // 2397 when the file would pass 2^32 - 1 frames; "nilP" without a sample.
  virtual SInt32 DoPaste(UInt32 inPosition, CFStringRef inUndoName);
  // Saves the file in place (sample command 192): its answer; "nilP" without a sample.
  SInt32 DoSave() override;
  // The insert-silence sheet on the window for that position: "nilP" without a sample, 2410 when the file
  // cannot be edited.
  virtual SInt32 DoInsertSilence(UInt32 inPosition);
  // That many frames of silence inserted at the position (one undo step, the silence selected): "asrt"
  // for 0 frames, 2410 when the file cannot be edited, 2397 when the file would pass 2^32 - 1 frames or
  // the position lies past its end.
  virtual SInt32 DoInsertSilence(UInt32 inPosition, UInt32 inFrames);
  // The resampling sheet on the window: "nilP" without a sample, 2410 when the file cannot be edited.
  virtual SInt32 DoResample();
  // The whole file converted to the rate at the quality (1 linear, 2 to 4 the converter at 50, 60 and
  // 70 dB, any other 90 dB): "asrt" for rate 0, 2397 for a rate outside the sheet's 8000 to 192000 Hz,
  // 2410 when the file cannot be edited, 0 and nothing changed for the file's own rate; the window's file
  // information refreshed whatever the result.
  virtual SInt32 DoResample(UInt32 inRate, SInt32 inQuality);
  // The peak-marker counter: the number the next marker named after its peak (21012) takes.
  SInt32 GetPeakMarkerCounter() const { return mPeakMarkerCounter; }

  // --- Saving and exports (CAudioFileEditorDocExports.cpp) ---
  // Every first step asks through a dialog on the window (application-modal without one) and answers 0 or
  // the code that stopped it; the dialog's callback runs the second step. A selection handed to a dialog
  // carries one reference, released by the second step or by the cancel callback.
  // Save As: the audio save dialog (kind 0) in the file's folder, the descriptor with the format's
  // extension proposed.
  SInt32 DoSaveAs() override;
  // The Save As dialog; with the flag its second step goes on to the media export once the file is saved.
  SInt32 AskSaveAs(bool inThenExport);
  // The chosen file with the file's own parameters.
  SInt32 DoSaveAs(CFURLRef inURL, bool inReplacing) override;
  // Saves as (190), then the window takes the new name, its file information is refreshed and the undo
  // history is cleared; a failure changes nothing of the document.
  virtual SInt32 DoSaveAs(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms);
  // A copy (191): the document stays on its file, with its name and history.
  SInt32 DoSaveACopyAs(CFURLRef inURL, bool inReplacing) override;
  // The worker of the two: the sample's command 190 or 191 with its record; the sample's answer.
  virtual SInt32 DoSaveAs(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms, SInt32 inSampleCommand);
  // The selection in a new file of the format the save dialog asks for (193 with channel mode 0).
  virtual SInt32 DoSaveAudioSelectionAs(CAudioSelection* inSelection, CFStringRef inDefaultName);
  virtual SInt32 DoSaveAudioSelectionAs(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                        CAudioSelection* inSelection, SInt32 inChannelMode);
  // The common first step of the exports to one file: a selection that is not the whole file asks
  // "Selection" / Cancel (-128) / "All" first; the put-file dialog proposes the name (else "Untitled"
  // with the file type's extension).
  using NavExportCallback = SInt32 (*)(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                       SInt32* inUserData);
  using NavExportToFolderCallback = SInt32 (*)(CFURLRef inFolder, CXFileNavigationClient* inClient,
                                               SInt32* inUserData);
  virtual SInt32 DoExportToFile(CAudioSelection* inSelection, CFStringRef inDefaultName, NavExportCallback inCallback);
  // The common first step of the exports into a folder: the choose-folder dialog in the file's folder.
  virtual SInt32 DoExportToFolder(CAudioSelection* inSelection, NavExportToFolderCallback inCallback);
  // DoExportToFile with the file's name and the suffix before its extension.
  virtual SInt32 DoExportToFileWithSuffix(CAudioSelection* inSelection, CFStringRef inSuffix,
                                          NavExportCallback inCallback);
  // The selection written in the file's own format with the channel mode of the sample's 193 (1 one
  // channel mixed, 2 two channels, 0 as the selection is); the selection is released.
  virtual SInt32 DoExportSelection(CFURLRef inURL, bool inReplacing, CAudioSelection* inSelection,
                                   SInt16 inChannelMode);
  // One channel (" - Mono"), two channels (" - Stereo"), the left and right channels into a folder
  // (" - L", " - R"), the raw sample data in the raw dialog's format.
  virtual SInt32 DoExportStereoToMono(CAudioSelection* inSelection);
  virtual SInt32 DoExportStereoToMono(CFURLRef inURL, bool inReplacing, CAudioSelection* inSelection, UInt8 inFlag);
  virtual SInt32 DoExportMonoToStereo(CAudioSelection* inSelection);
  virtual SInt32 DoExportMonoToStereo(CFURLRef inURL, bool inReplacing, CAudioSelection* inSelection, UInt8 inFlag);
  virtual SInt32 DoExportStereoToLR(CAudioSelection* inSelection);
  virtual SInt32 DoExportStereoToLR(CFURLRef inFolder, CAudioSelection* inSelection, UInt8 inFlag);
  virtual SInt32 DoExportRawData(CAudioSelection* inSelection);
  virtual SInt32 DoExportRawData(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                 CAudioSelection* inSelection);
  // The whole file through the media layer's export; a file with unsaved changes is saved first (Save,
  // Cancel, SaveAs): after Save at once, after SaveAs from the Save As dialog's second step, once the
  // document is on its new file (a cancelled dialog exports nothing). 0 without a sample.
  virtual SInt32 DoExportQuickTime(CAudioSelection* inSelection);
  // One file per region, per marker span (from each generic marker to the next, the last to the end), per
  // selection of the list, into the folder: names from the regions (flag 0) or numbered after the file
  // (flag 1), made safe, never over an existing file; the first failure stops and is the answer.
  virtual SInt32 DoRegionsToFiles(UInt8 inFlag);
  virtual SInt32 DoRegionsToFiles(CFURLRef inFolder, UInt8 inFlag);
  virtual SInt32 DoMarkersToFiles(UInt8 inFlag);
  virtual SInt32 DoMarkersToFiles(CFURLRef inFolder, UInt8 inFlag);
  struct NamedSelection {
    UInt32 start = 0;
    UInt32 end = 0;
    UInt16 channel = 2;
    std::string name;  // UTF-8, as the file's data gives it; empty: the file's own name numbered
  };
  virtual SInt32 DoSelectionsToFiles(CFURLRef inFolder, const std::vector<NamedSelection>& inSelections, UInt8 inFlag);
  // A new name: the file's with the suffix before its extension, "Untitled" with the type's extension for
  // a file without a name; null without a sample.
  virtual CFStringRef NewFileNameWithSuffix(CFStringRef inSuffix);
  // The dialogs' callbacks: -1 without a navigation client that is an editor.
  static SInt32 CXAFFactoryDoSaveAs(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                    CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavDoExportRawData(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                     CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavDoExportStereoToLR(CFURLRef inFolder, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavDoExportMonoToStereo(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                          SInt32* inUserData);
  static SInt32 CXNavDoExportStereoToMono(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                          SInt32* inUserData);
  // A dialog's second step has no caller to tell: its failure (not a cancel) is shown by its code, else
  // by list 12000 item 1 with the code. The code is the answer.
  static SInt32 ShowCallbackFailure(SInt32 inResult);
  // The cancel callback of the selection dialogs: releases the selection; -1 without one.
  static SInt32 CXNavReleaseAudioSelectionOnCancel(CXFileNavigationClient* inClient, SInt32* inUserData);

  // --- Offline effects (CAudioFileEditorDocEffects.cpp; the makers: Editor/COfflineEffectSeams.h) ---
  using ProcessEfxMsg = ::ProcessEfxMsg;
  // The makers of effects, previewers and the offline-effect sheet (null: none; the previewers' default
  // makes the effect framework's); each answers the one installed before.
  static COfflineEffectMaker* SetOfflineEffectMaker(COfflineEffectMaker* inMaker);
  static COfflinePreviewerMaker* SetOfflinePreviewerMaker(COfflinePreviewerMaker* inMaker);
  static COfflineEffectSheet* SetOfflineEffectSheet(COfflineEffectSheet* inSheet);
  // Sets up the effect of the kind (0 built-in, 1 VST, 2 Audio Unit) and identifier over the edit
  // selection and opens the offline-effect sheet with its pane, previewer and message: playback paused,
  // the loop switched off for an effect that cannot preview a loop, cycle play on. -10245 without a
  // sample; 2394 for 29; "nilP" for an identifier without an effect (0 to 5, 10, 21, above 36, or missing
  // data) before anything changes; -128 when the user keeps a one-channel selection.
  virtual SInt32 DoProcessEfx(SInt32 inKind, SInt32 inIdentifier, void* inData);
  // Applies the sheet's message as one undo step under its name (2054); the loop mode and cycle play from
  // before the sheet come back.
  virtual SInt32 DoProcessEfx(ProcessEfxMsg* inMessage);
  // The sheet was cancelled: the loop mode and cycle play from before it come back.
  virtual void DoProcessEfxCancelled(const ProcessEfxMsg& inMessage);
  // The preparations of the loop cross-fade and repeat (24, 25), the mix (28) and the cross-fade replace
  // (34): the effect, the previewer and the record; -10245 without a sample.
  virtual SInt32 PreparePrmsProcessEfxXFadeLoop(SInt32 inIdentifier, CAudioEffect** outEffect,
                                                CAEPreviewer** outPreviewer, CAudioSelection* ioSelection,
                                                CEditParameters** outPrms);
  virtual SInt32 PreparePrmsProcessEfxMix(CAudioEffect** outEffect, CAEPreviewer** outPreviewer,
                                          CAudioSelection* ioSelection, CEditParameters** outPrms);
  virtual SInt32 PreparePrmsProcessEfxXReplace(CAudioEffect** outEffect, CAEPreviewer** outPreviewer,
                                               CAudioSelection* ioSelection, CEditParameters** outPrms,
                                               SInt32 inRangeCode);
  // The cross-fade paste sheet for an insertion of the clipboard at the position: -10245 without a
  // sample, 2410 not editable, 0 without a clip, 2397 beyond the end, 0 when a clip of another rate is
  // declined; "nilP" without the cross-fade paste effect.
  virtual SInt32 DoXPaste(UInt32 inPosition);
  // The edit record of a run of the selection through the processor (an insert chain: the sample's own
  // effect chain, the master bus's) with the opcode (18 in place, 19 into a new file), in blocks of the
  // class-wide default, at most what a chain's buffers hold. The caller's reference.
  static CEPrmsProcessEffx* NewProcessorRecord(CAudioIOProcessor* inProcessor, CAudioSelection* inSelection,
                                               SInt32 inOpCode);
  // The selection through the processor into a new file (2265, 2275): the run into a temporary file at
  // once (playback paused, the sample kept from the render thread meanwhile), then the audio save dialog
  // as for the selection as a new file; its callback saves the frames to the chosen file and opens it in
  // an editor of its own (application command 1203); a cancelled dialog lets the temporary file go. The
  // file edited stays as it was. -10245 without a sample, "nilP" without a selection or processor, the
  // run's failure.
  virtual SInt32 DoProcessInsEfxIntoNewFile(CAudioSelection* inSelection, CAudioIOProcessor* inProcessor);
  // The second step: the processed file (whose reference it releases) saved at the URL in the dialog's
  // format, then opened; the save's or the opening's failure.
  virtual SInt32 DoProcessInsEfxIntoNewFile(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                            CAudioFile* inProcessed);
  // The dialog's callbacks: -1 without an editor (the save) or without a file (the cancel, which releases it).
  static SInt32 CXNavDoSaveProcessedFile(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                         CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavReleaseProcessedFileOnCancel(CXFileNavigationClient* inClient, SInt32* inUserData);
  // The normalize record of command 2029: the selection's peak statistics, the peak's time and a flag.
  struct NormalizeRecord {
    double mPeakValue = 0.0;
    UInt32 mPeakPosition = 0;
    double mRMS = 0.0;
    UInt32 mNumOfClippedSamples = 0;
    double mClippedRatio = 0.0;
    UInt32 mPeakTimeMSec = 0;
    UInt8 mFlag = 0;
  };

  // --- Transfers (CAudioFileEditorDocTransfers.cpp; the records: Editor/CEditorTransferRecords.h) ---
  // The seams of the other ends (null: none); each answers the one before.
  static CDiscCodeTaker* SetDiscCodeTaker(CDiscCodeTaker* inTaker);
  static CSampleDumpSender* SetSampleDumpSender(CSampleDumpSender* inSender);
  static TestGeneratorMaker SetTestGeneratorMaker(TestGeneratorMaker inMaker);
  // The range of the request (the whole file, or held inside it, an inverted range at its end) to the
  // PlayList (application command 1706); the region made handed back. "nilP" without a sample or request.
  virtual SInt32 DoAddTrkToPlayList(CPLNewTrackPrmsByFSRef* ioRequest);
  // Every region to the PlayList (one whole-file entry without regions): with the first flag the gaps
  // between them as pauses, with the second the file's stored CD track records and its EAN/UPC code.
  virtual SInt32 DoAddRegionListToPlayList(UInt8 inGapsAsPauses, UInt8 inUseStoredCDData);
  // The request for the selection held inside the file (none when nothing of it is left: the whole file).
  virtual SInt32 PrepareAddTrkToBatchProcessor(BatchProcessorNewItemPrms* outRequest, CAudioSelection* ioSelection);
  // Application command 1656 for a copy of the selection held inside the file, or the whole file.
  virtual SInt32 DoAddTrkToBatchProcessor(CAudioSelection* inSelection, CBatchProcessorItem** outItem);
  // The MIDI Sample Dump send of the edit selection: -10245 without a sample, "nilP" without MIDI.
  virtual SInt32 DoNetworkTxMidiSDS();
  // Not offered from the editor: 2394.
  virtual SInt32 DoNetworkTxMidiRoland(UInt32 inModel);
  virtual SInt32 DoNetworkTxAkaiSCSI();
  virtual SInt32 DoNetworkTxS760SCSI();
  virtual SInt32 DoNetworkTxSMDISCSI(SInt16 inKind);
  // The development edit over the edit selection (code 2: the test generator) as the undo step "Edit".
  SInt32 DoFunctionForTesting(UInt32 inTestCode) override;

  // --- The project chunk (see above): 0 or the code; 2397 for a null stream ---
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

  // --- Close, revert, tempo ---
  Boolean AskPermissionToClose(Boolean inForce) override;
  // The close the save-changes sheet asks for asks the receivers first; -128 when they keep the document.
  SInt32 DoClose() override;
  // While set (quit, close all), the save-changes question is the application-modal quitting form.
  static void SetClosingAllDocuments(bool inClosingAll) { sClosingAll = inClosingAll; }
  static bool IsClosingAllDocuments() { return sClosingAll; }
  // The application's 1207 with {0, the document}: the document manager reverts the file.
  SInt32 DoRevert() override;
  // Sample command 149 with the tempo; 0.
  virtual SInt32 DoSetBPM(float inBPM);
  // The tempo sheet over start..end on the window: 2397 for an empty or reversed range, 0 without a sample,
  // else the sheet's answer.
  virtual SInt32 DoDetectBPM(UInt32 inStart, UInt32 inEnd);
  // Before an edit that needs both channels of a stereo file: a one-channel selection asks (list 12016
  // item 2) and on the first button becomes both channels; -128 otherwise. 0 at once for a mono file or a
  // selection of both channels.
  virtual SInt32 ConfirmToEditOnBothChannels(CAudioSelection* ioSelection);

protected:
  // The makers of the sample and the window (replaced by tests); null when they cannot be made.
  virtual CAudioSample* NewAudioSample();
  virtual CXAudioFileEditorWnd* NewEditorWindow();
  // The steps of Initialize; every failure is thrown.
  virtual void InitializeSteps(FSRef* inFile, CAudioManager* inBus, UInt32 inNumOfEffectSlots, UInt8 inRaw,
                               CAudioFilePrms* inRawPrms);

  // The editor's own commands with their working objects; failures are thrown.
  virtual void ObeyEditorCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection,
                                 CAudioMarker* inEditMarker, CEditParameters* inPrms);
public:
  // The commands that save, export, process or hand the file on (CAudioFileEditorDocOutputs.cpp).
  static bool IsOutputCommand(SInt32 inCommand);
  static bool IsTransferCommand(SInt32 inCommand);

protected:
  // Their work with the edit selection (failures thrown, a user's cancel is not one) and their menu
  // condition.
  virtual void ObeyOutputCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection);
  virtual bool GetOutputCommandCondition(SInt32 inCommand);
  virtual void ObeyProcessingCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection);
  // The warning before using a clipboard of another rate (list 12016 item 7): true to go on.
  virtual bool ConfirmClipboardRate();
  virtual void ObeyTransferCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection);
  virtual bool GetTransferCommandCondition(SInt32 inCommand);

  // The edits, trims, clipboard replaces, sheets and tempo rows (CAudioFileEditorDocEdits.cpp) and the
  // selection, loop, marker, region, position and view rows (CAudioFileEditorDocNavigation.cpp): whether
  // the command is one of theirs, and its work (false: not theirs); failures are thrown.
  static bool IsEditsCommand(SInt32 inCommand);
  static bool IsNavigationCommand(SInt32 inCommand);
  bool ObeyEditsCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection, CEditParameters* inPrms);
  bool ObeyNavigationCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection, CAudioMarker* inEditMarker);
  // The menu state of those rows (CAudioFileEditorDocStatus.cpp): false when the command is not one of them.
  bool AskEditorRowStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText);
  // One edit of the sample (command 189) as one undo step under the name (none without a name): the
  // edit's answer; 0 and nothing done when the step cannot be prepared.
  SInt16 RunEdit(SInt32 inOpCode, CEditParameters* inPrms, CFStringRef inUndoName);
  // The sample's selection made the range (command 152, the previous one forgotten).
  void SetSampleSelection(UInt32 inStart, UInt32 inEnd, UInt16 inChannel, UInt8 inStorePrevious = 0);
  // The clipboard holds audio and, when it was taken at another rate, the user agrees to use it
  // (list 12016 item 7).
  bool ClipboardUsable();

private:
  // Every step of taking the document apart, each run whatever the others did.
  void Teardown() noexcept;
  // The receivers' question (165) and, when they agree, the broadcast that the sample goes (166).
  Boolean AskReceiversAndDispose(Boolean inForce);
  // The sample's command; a thrown code is the answer, kept whole (a four-character code cut to 16 bits
  // would name another failure, or none).
  SInt32 SendToSample(SInt32 inCommand, void* ioParam);

  // The marker named after its peak at the frame (the row 21012: list 6133 item 13, " - ", the counter),
  // with the sample's undo recording off.
  void AddPeakMarker(UInt32 inFrame);
  // The loop mode and cycle play from before an effect sheet, back.
  void RestoreAfterEffectSheet(const ProcessEfxMsg& inMessage);

  CAudioSample* mSample = nullptr;  // one reference, the document's
  CXMarkerMgrWnd* mMarkerWnd = nullptr;
  UInt8 mMarkerWndWasVisible = 0;
  CXWaveLoopWnd* mLoopWnd = nullptr;
  UInt8 mLoopWndWasVisible = 0;
  SInt32 mPeakMarkerCounter = 0;
  bool mSaveAnswerPending = false;  // the save-changes sheet is up: its close still asks the receivers
  bool mOpenFailureShown = false;   // the initialisation failed opening the file: the factory said why

  static UInt8 gSetCycleONFlag;
  static UInt32 gOffsetBeforeTrim;
  static UInt32 gOffsetAfterTrim;
  static inline bool sClosingAll = false;
};
