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
// releases the sample, leaves no window and is shown (the code's own text, else list 12000 item 3 with
// 2396). The destructor runs every one of its steps whatever an earlier one did.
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

#include "Application/CAudioGeneratorDoc.h"
#include "System/MacTypes.h"

class CAudioFilePrms;
class CAudioMarker;
class CAudioSelection;
class CEditParameters;
class CAudioManager;
class CAudioSample;
class CXAudioFileEditorWnd;
class CXMarkerMgrWnd;
class CXWaveLoopWnd;

enum : UInt16 { kAudioFileEditorDocType = 1 };

// A receiver's answer to the sample's question before it goes (165): another document still uses the
// file, which is kept.
enum : SInt16 { kEditorFileStillInUse = 2417 };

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

private:
  // Every step of taking the document apart, each run whatever the others did.
  void Teardown() noexcept;
  // The receivers' question (165) and, when they agree, the broadcast that the sample goes (166).
  Boolean AskReceiversAndDispose(Boolean inForce);
  // The sample's command; a thrown code is the answer.
  SInt16 SendToSample(SInt32 inCommand, void* ioParam);

  CAudioSample* mSample = nullptr;  // one reference, the document's
  CXMarkerMgrWnd* mMarkerWnd = nullptr;
  UInt8 mMarkerWndWasVisible = 0;
  CXWaveLoopWnd* mLoopWnd = nullptr;
  UInt8 mLoopWndWasVisible = 0;
  SInt32 mPeakMarkerCounter = 0;
  bool mSaveAnswerPending = false;  // the save-changes sheet is up: its close still asks the receivers

  static UInt8 gSetCycleONFlag;
  static UInt32 gOffsetBeforeTrim;
  static UInt32 gOffsetAfterTrim;
  static inline bool sClosingAll = false;
};
