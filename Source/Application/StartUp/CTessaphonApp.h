// The program's application object: one instance, made by the program's entry, alive for the whole run.
// It starts every program-wide service in a fixed order behind the splash window (21 steps, each
// announced by its line of string list 6160 with the bar at (step - 1) x 255 of 4845), runs the event
// loop, answers the quit request and takes everything down in order. A start-up that fails shows the
// alert of its code (else "Sorry, the process to initialize the application FAILED" with it) and the loop
// is not entered; the teardown then touches only what was made. The objects of subsystems built later
// (the audio control and master effects windows, the document manager's window, the PlayList, the Batch
// Processor, the CD burner, the MIDI client) are made when their makers exist; without one their step
// is skipped without a word. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "Core/Errors/ResultCodes.h"

class CAudioDriverRouter;
class CAudioGeneratorManager;
struct CloseDocumentParams;
class CAudioFilePrms;
class CAudioGeneratorDoc;
class CDocument;
class CXStream;
class CLevelDisplayerSetter;
class CTimeDisplayerSetter;
class CTphPrefManager;
class LArray;

// The product name as users see it, length-prefixed ("Tessaphon"); the preferences file is named from it.
extern Str255 gApplicationName;

// The string lists of start-up's alerts and steps.
enum : SInt16 { kAppStartUpAlertsList = 12005, kAppStartUpStepsList = 6160 };
enum : SInt32 { kAppSplashMaximum = 4845, kAppSplashStep = 255, kAppStartUpSteps = 21 };

class CTessaphonApp : public CXApplication {
public:
  CTessaphonApp(CFStringRef inMenuBarName, CFStringRef inNibName);
  ~CTessaphonApp() override;

  // PreInitialize, then InitApplication; on success the state becomes running, the menu bar's window shows
  // and the event loop runs until the quit is accepted. Answers 0 after a quit, else the code that stopped
  // start-up.
  virtual SInt32 RunApplication();
  // The working folders; their error.
  SInt32 PreInitialize() override;
  // The start-up sequence; 0 or the code that stopped it (its alert shown, the splash closed).
  virtual SInt32 InitApplication();
  // The teardown; every step tests for its object first, so it also runs after a failed start-up.
  void Uninitialize() override;

  // Systems before the fourth answer of the running-system question: string list 12005 item 6 with
  // kResultRefused, then kResultSystemTooOld.
  virtual SInt32 CheckSystemVersion();
  virtual SInt32 CheckVirtualMemory() { return 0; }

  // The factory operations: 0 or the code (none throws).
  virtual SInt32 CreateCAppTextTraits();
  virtual SInt32 CreateTimePoller();
  virtual SInt32 CreateAudioDriverManager();
  // The preferences file "<name> 3.0 Preferences"; a failure shows string list 12005 item 3 with its code.
  virtual SInt32 CreatePreferencesManager();
  // The master-output recorder on the master bus (kResultMissingObject without one).
  virtual SInt32 CreateAudioMasterRecOut(UInt32 inNumOfEffectSlots);

  // The quit request: refused ("asrt") while a document's commands are locked; then every document is
  // closed in turn, each asked first as at any quit (a cancel, -128, refuses with "asrt"); the first
  // other failure is the answer.
  SInt32 DoAttemptQuit(UInt32 inSaveOption) override;
  // Every document closed through the document manager's close-all with the record (attempt, quitting),
  // the editors told meanwhile that all documents are closing; the manager's answer, 0 without it.
  virtual SInt32 CloseAllDocuments(CloseDocumentParams* inParams);
  // Hides the application's windows; 0.
  virtual SInt32 DoCloseAllAppWindows();
  // The about box with "Tessaphon " and the version text.
  void DoShowAboutBox() override;
  // The preferences dialog when there is a preferences manager; 0.
  SInt32 DoPreferences() override;
  // The test dialog; whatever it throws is swallowed.
  virtual void DoTest();

  // Opening files by kind: a file open already comes to the front; a folder, a pipe or a device is refused
  // unread with the audio file factory's alert for -1302 (the code is the result), a file gone with its
  // alert for -43; one the audio file factory reads opens in an editor (501); one it can only import is
  // converted to AIFF after the question of the table "AudioFileFactory"; a project ("TPpj") is loaded;
  // anything else opens as headerless audio at a proposed 44100 Hz (the document manager asks for its
  // format). 0 in the other cases, "nilP" for a null file.
  SInt32 OpenDocument(FSRef* inFile) override;
  // A file named to be opened that is not there (the command line's, a later launch's): the factory's
  // alert for -43 (File not found); -43.
  SInt32 DocumentNotFound(CFURLRef inURL) override;
  // An editor for the file at the URL (show flag); "nilP" without the document manager, "asrt" for a URL
  // that names no file; 0 otherwise.
  virtual SInt32 DoOpenAudioFile(CFURLRef inURL, UInt8 inShow);
  // The same for a headerless file with its parameters ("nilP" without them).
  virtual SInt32 DoOpenRawAudioFile(CFURLRef inURL, UInt8 inShow, CAudioFilePrms* inPrms);
  // The conversion of an importable file: the user names the AIFF destination (the file's name with
  // ".aif"; -128 on cancel), the sound is converted into a hidden file beside it that replaces the
  // destination only when complete, and the result opens in an editor. A failed conversion shows string
  // list 12015 item 1 and leaves the destination as it was. 0, or the dialog's or the file system's code.
  virtual SInt32 DoImportByQuickTime(FSRef* inFile);
  // The open dialog of audio files (several files, each handed to the callback with the show flag), on
  // the parent window or application-modal; the dialog's code, "nilP" when it cannot be made. Without a
  // callback: CXAFFactoryDoOpenAudioFile, application-modal.
  virtual SInt32 DoOpenAudioFileByUser(UInt8 inShow);
  virtual SInt32 DoOpenAudioFileByUser(NavAudioOpenCallback inOpen, UInt8 inShow, WindowRef inParent);
  // The raw-data dialog: one file and its format, opened through NavDoOpenRawDataCallback; 0 without the
  // document manager.
  virtual SInt32 AskImportRawAudioFile(UInt8 inShow);
  // The new-file dialog over the factory's defaults; the chosen file is made and opened through
  // CXAFFactoryDoNewAudioFile. 0 without the document manager, else the dialog's or the defaults' code.
  virtual SInt32 AskNewAudioFileByUser();
  // The new file at the URL (an existing one deleted first when replacing) opened in an editor; "nilP"
  // without the URL, the manager or the parameters, "asrt" for a URL that names no file to replace.
  virtual SInt32 DoNewAudioFileByUser(CFURLRef inURL, Boolean inReplace, CAudioFilePrms* inPrms);
  // The user chooses the file to convert (application-modal; -128 on cancel), then the conversion.
  virtual SInt32 DoImportByQuickTime();
  // Empties the list; "nilP" without the list, the document manager or the data.
  virtual SInt32 GetAudioFileListByUser(LArray* ioList, void* inData, UInt8 inFlag);
  // The open dialogs' filters: the types "AIFF", "WAVE" and "Sd2f"; names ending ".aif", ".wav", ".sd2",
  // ".aiff", ".wave" or ".sd2f" (case counts).
  Boolean SupportFileIdentifiedByOSType(UInt32 inFileType) override;
  Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName) override;
  // The dialogs' callbacks: the client back to the application, then the operation; -1 without a client.
  static SInt32 CXAFFactoryDoOpenAudioFile(CFURLRef inURL, UInt8 inShow, CXFileNavigationClient* inClient,
                                           SInt32* outError);
  static SInt32 CXAFFactoryDoNewAudioFile(CFURLRef inURL, bool inReplace, CAudioFilePrms* inPrms,
                                          CXFileNavigationClient* inClient, SInt32* outError);
  static SInt32 NavDoOpenRawDataCallback(CFURLRef inURL, UInt8 inShow, CAudioFilePrms* inPrms,
                                         CXFileNavigationClient* inClient, SInt32* outError);

  // The first step's work: finding the plug-in and effect-bank folders, which live in subsystems the shell
  // does not link; the program's entry installs it (none: the step does nothing). Answers the previous.
  using FolderLocator = std::function<void()>;
  static FolderLocator SetPlugInFolderLocator(FolderLocator inLocator);
  // The second step's work and its teardown: the MIDI client, signed in, with the system-exclusive port
  // manager and the shell's MIDI makers, which live in the sampler exchange; the program's entry installs
  // them. A start answering a code shows string list 12005 item 7 once and start-up goes on without MIDI;
  // the stop runs in the teardown after the sends clipboard goes (also after a failed start). Without
  // hooks the step does nothing. Answers the previous.
  struct MIDIHooks {
    std::function<SInt32()> start;
    std::function<void()> stop;
  };
  static MIDIHooks SetMIDIHooks(MIDIHooks inHooks);

  // The command table: the menus' commands and those the documents, windows and the project send; every
  // row answers handled, also when its target is missing (nothing happens then). Others: the base's.
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  // The menu state of the same commands (enabled, marked, the item's text from lists 1003 and 6008).
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override;
  // A menu's command through ObeyCommand, then the base; a menu's state question through
  // AskForCommandStatus applied to the item (enabled, mark, text), else the base.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  Boolean UpdateCommandStatus(const HICommandExtended& inCommand) override;
  // The document manager's 525 with the three values; -10245 without the manager.
  virtual SInt32 DoPutInFrontDocByUniqueID(SInt32 inUniqueID, SInt32 inCommand, void* inCommandData);
  // The output routing dialog of the document manager's output manager (when the mixer's interface
  // has installed it).
  virtual void DoSetMasterOutputs();
  // The burner's work on the PlayList's CD tracks, or on a file the user chooses; -10245 without them.
  virtual SInt32 DoBurnAudioCDByPlayList();
  virtual SInt32 DoBurnAudioCDByFile(Boolean inFlag);
  // Sends command 116 to the master bus (every effect of its sends chain cleared); "nilP" without the
  // document manager or the bus.
  virtual SInt32 DoDisposeAllMixerEffx();

  // The master effects window (nothing without it).
  virtual Boolean IsMixerWndVisible();
  virtual Boolean IsMixerWndSelected();
  virtual void SelectMixerWnd();
  // Shown and brought to the front, or hidden; without an argument, toggled.
  virtual void ShowHideMixerWnd(Boolean inShow);
  virtual void ShowHideMixerWnd();

  // The objects of later subsystems the application makes at start-up through CAppSeams (none without a
  // maker): 0 or the code, the alert of list 12005 item 2 shown for the windows.
  virtual SInt32 CreateAudioControlWnd();
  virtual SInt32 CreateMasterEffxWnd();
  virtual SInt32 CreateAudioGeneratorMgrWnd();
  virtual SInt32 CreatePlayList(UInt32 inNumOfEffectSlots);
  virtual SInt32 CreateBatchProcessor(UInt32 inNumOfEffectSlots);
  virtual SInt32 CreateAudioCDROMBurner();

  // The PlayList adders: the open dialog on the PlayList's window; a file (its regions or the whole file
  // added by its editor: 1725 or 1701) or a new-track record (1718 to the file's editor). The document
  // manager's answer, 2399 counting as 0; 0 without the PlayList.
  virtual SInt32 DoAddAudioFilesToPlayList(Boolean inFirst, UInt8 inShow);
  virtual SInt32 DoAddAudioFilesToPlayList(CFURLRef inURL, UInt8 inShow);
  virtual SInt32 DoAddAudioFileToPlayListByFSRef(FSRef* inFile, Boolean inAddRegions, UInt8 inShow);
  virtual SInt32 DoAddAudioFileToPlayListByFSRef(void* inTrackRecord, UInt8 inShow);
  static SInt32 CXPLDoOpenAudioFile(CFURLRef inURL, UInt8 inShow, CXFileNavigationClient* inClient, SInt32* outError);
  // The Batch Processor adders: the open dialog on its window; a file opened in an editor whose whole file
  // becomes a new item at the position (-1 the end), the item handed back when asked, the Batch Processor
  // then current. The document manager's answer (2399 counting as 0) or the item's code; 0 without the
  // Batch Processor.
  virtual SInt32 DoAddAudioFilesToBatchProcessor(UInt8 inShow);
  virtual SInt32 DoAddAudioFilesToBatchProcessor(CFURLRef inURL, UInt8 inShow);
  virtual SInt32 DoAddAudioFileToBatchProcByFSRef(FSRef* inFile, SInt32 inPosition, void** outItem, UInt8 inShow);
  static SInt32 CXBPDoOpenAudioFile(CFURLRef inURL, UInt8 inShow, CXFileNavigationClient* inClient, SInt32* outError);

  // The application's project chunk: "Tph+", 1.1, the level and time display modes, the flagged blocks
  // of the audio control window, the document manager's window, the master-output recorder, the master
  // bus and the output manager, the master effects window's visibility and bounds. 0, 2397 without a
  // stream, a nested writer's code; reading: 5923 for another ID, 5925 for another version, 5924 (kProjectDataTypeMismatch) for a
  // block whose object is missing. A read replaces the master-output recorder with the driver suspended
  // around the swap, and the new one is always initialised (from its block, else as at start-up).
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  // The "PrjC" body: "Tph+", 1.1, the PlayList's flag and block; 2397 without a stream.
  virtual SInt32 ProjectSaveEnd(CXStream* inFile);
  virtual SInt32 ProjectLoadEnd(CXStream* inFile);

  CAppPlayList* GetPlayList() const { return mPlayListDoc.get(); }
  CAppBatchProcessor* GetBatchProcessor() const { return mBatchProcessorDoc.get(); }
  CAppMixerWindow* GetAudioControlWnd() const { return mAudioControlWnd.get(); }
  CAppMixerWindow* GetAudioGeneratorMgrWnd() const { return mAudioGeneratorMgrWnd.get(); }
  CAppSendsWindow* GetMasterEffxWnd() const { return mMasterEffxWnd.get(); }
  CAppCDBurner* GetCDBurner() const { return mCDROMBurner.get(); }

  CAudioGeneratorManager* GetAudioGeneratorManager() const { return mAudioGeneratorMgr; }
  CTphPrefManager* GetPrefManager() const { return mPrefManager.get(); }
  CAudioMasterOutRecDoc* GetMasterOutRecDoc() const { return mMasterOutRecDoc.get(); }

protected:
  // Where the command table's rows reach the document manager and the project manager: their answer, 0
  // without them.
  virtual SInt32 SendToManager(SInt32 inCommand, void* ioParam);
  virtual SInt32 SendToProjectManager(SInt32 inCommand, void* ioParam);
  // One start-up step behind its splash line; the steps that abort throw their code.
  virtual void RunStartUpStep(SInt32 inStep);
  // Where the start-up's failure ends: its alert; the code.
  virtual SInt32 ReportStartUpFailure(SInt32 inCode);

private:
  CDocument* PlayListDocument() const;
  CDocument* BatchProcessorDocument() const;
  // The command to the document manager with a fresh open request of the file, document and user data
  // (show true, not raw).
  SInt32 OpenRequestToManager(SInt32 inCommand, FSRef* inFile, CAudioGeneratorDoc* inDocument, void* inUserData);
  // The command to a document; while it runs the same command coming back to the application is not
  // handled (a document that does not take it hands it on to the application).
  Boolean ForwardToDocument(CDocument* inDocument, SInt32 inCommand, void* ioParam);
  // 2268: the current editor's file through the master bus's sends chain, the driver suspended meanwhile.
  void DoProcessThroughMasterEffects();
  void ToggleMasterEffxWnd();
  // The Window menu's documents: each generator document with a window (creation order, 99 at most) gets
  // the command value 4022 + n and an item of its window's title below a separator; the others none.
  void RebuildWindowMenu(MenuRef inMenu);
  // The driver submenu's list: below a separator one item per driver of the router's system audio kind
  // (its name, command 1400 + n, 99 at most); none without a router or its manager.
  void RebuildDriverMenu(MenuRef inMenu);
  // A new master-output recorder replacing the old one, read from the stream when it has one.
  SInt32 ReplaceMasterOutRecDoc(CXStream* inStream, bool inHasBlock);

  std::unique_ptr<CAppMixerWindow> mAudioControlWnd;
  CAudioGeneratorManager* mAudioGeneratorMgr = nullptr;  // one reference held
  std::unique_ptr<CAppMixerWindow> mAudioGeneratorMgrWnd;
  CTimeDisplayerSetter* mTimeDisplayerSetter = nullptr;  // installed as the global setter
  CLevelDisplayerSetter* mLevelDisplayerSetter = nullptr;
  CAudioDriverRouter* mAudioDriverRouter = nullptr;      // the router's singleton, not owned
  std::unique_ptr<CTphPrefManager> mPrefManager;
  std::unique_ptr<CAudioMasterOutRecDoc> mMasterOutRecDoc;
  std::unique_ptr<CAppSendsWindow> mMasterEffxWnd;
  std::unique_ptr<CAppPlayList> mPlayListDoc;
  std::unique_ptr<CAppCDBurner> mCDROMBurner;
  std::unique_ptr<CAppBatchProcessor> mBatchProcessorDoc;
  SInt32 mForwardedCommand = 0;
  bool mProjectClientAdded = false;
  bool mTextTraitsMade = false;
};

// The program's entry: the class library's start, the application made, run and destroyed. 0 after a
// quit, 1 after a failed start-up (its alert shown).
int AppMain();
