// The document manager: the single object through which every generator document is opened, created,
// found, shown, hidden, closed, saved and reverted, by numbered command (DoCommand, 501 to 541) with a
// request record. It owns the master bus (gAudioManager) and the output manager that feeds the audio
// driver from it, starts and ends the plug-in hosts, keeps the recent documents (the lists, their file
// "Tessaphon RecentFiles" in the audio file factory's support folder, and the submenu of the menu-bar
// item of command 1260), joins a left and a right file into a stereo file and saves the audio clipboard
// as a new file.
//
// Commands (answers signed 16-bit; a code thrown inside is the answer, and a document made for the
// command is deleted again):
//   501 open the record's file in an editor: 2399 when a document has it already (brought to the front
//       when the record says show; the recent list untouched), 2397 when it is missing; the file goes to
//       the top of the recent audio files.
//   502 the document of the record's file into mDocument: -3829 (and null) when none has it.
//   503 listens to mDocument.  504 nothing.
//   505 a new audio input, 506 a new recording, 507 the master output's recorder, 508/509 an instrument of
//       number *mUserData, 514 a PlayList: each initialised with the master bus and the default slots (507
//       none); the document in mDocument.
//   510/511 the recent audio file or project of number *mUserData opened (501) or loaded (512): 0 past
//       the list, 2403/2404 when its file is gone.
//   512 the project of the record's file loaded (project command 3296), added to the recent projects.
//   513 the project the user chooses loaded (3295), its file added to the recent projects.
//   515 a sample received by Sample Dump into a new file (the transfer manager's receive; -128 when the
//       user cancelled, else its failure, already shown), then opened in an editor (501) when the setting
//       to open a received file is on.
//   516-524 the samples the user picks received from a sampler into new files (516-518 the Roland models
//       10, 11, 12 over MIDI; 519-524 the SCSI kinds 1, 6, 5, 2, 4, 3), then each opened in an editor (501)
//       when the setting to open a received file is on; -128 when the user cancelled, else the failure.
//   525 the document of a unique ID (PutInFrontDocumentParams) to the front, then obeying mCommand: -3829
//       when none has the ID.
//   526/528 the document given shown/hidden (null: 0); -3829 when it is not in the list.
//   527/529 every document shown / hidden (hiding only those that let themselves be hidden).
//   530/531 the close record's document closed, asked first with mAttempt: its answer (0 when it is not
//       in the list or for a null record).
//   532 the note that a document closed (for the GUIs).  533 2397.  536, 537 nothing.
//   534/535 every document closed / every modified one saved, in the list's order, with the record's
//       flags (attempt and not quitting without one): the first non-zero answer stops the walk.
//   538 a left and a right file joined into a new stereo file (dialogs), opened in an editor.
//   539 the close record's document reverted: asked ("rvrt") with mAttempt, else closed and opened again
//       (a new document); 0 when it is not modified.
//   540 the audio clipboard saved as a new file, opened in an editor; 3721 (after its message) when empty.
//   541 every document redraws its waveforms (1302).
// After 501, 502, 504, 505, 506, 508 and 509 answer 0 with a document, and always on 503, the manager
// listens to the document: its closing message (10030) becomes command 532 with a close record, so the
// GUIs drop it. Every walk over the documents walks a copy of the list taken at its start.
//
// The join and the clipboard file never delete the chosen file: the new file replaces it only when it is
// complete. A destination that is one of the sources or open in a document is refused with the audio
// file factory's 23489 and its alert.
//
// Threads: main thread only. The master bus and the output manager are shared with the render thread
// through their own locks.
#pragma once

#include <vector>

#include "Core/Files/CXFileNavigationClient.h"
#include "Core/Objects/CManager.h"
#include "Core/Objects/CReceiver.h"
#include "Core/Objects/CReferenceable.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioDriverRouter;
class CAudioFilePrms;
class CAudioGenerator;
class CAudioGeneratorDoc;
class CAudioManager;
class CAudioOutputManager;
class CFile;
class CXMenu;
class CXStream;

enum : SInt32 {
  kAGMCmd_OpenAudioFileEditorDoc = 501,
  kAGMCmd_GetDocByFSRef = 502,
  kAGMCmd_RegisterDocument = 503,
  kAGMCmd_NewXYSynthesizer = 504,
  kAGMCmd_OpenAudioInput = 505,
  kAGMCmd_NewRecording = 506,
  kAGMCmd_NewMasterOutRecording = 507,
  kAGMCmd_NewVSTi = 508,
  kAGMCmd_NewAUi = 509,
  kAGMCmd_OpenRecentAudioFile = 510,
  kAGMCmd_OpenRecentProject = 511,
  kAGMCmd_LoadProjectByFSRef = 512,
  kAGMCmd_LoadProject = 513,
  kAGMCmd_NewPlayList = 514,
  kAGMCmd_MidiSDSRx = 515,
  kAGMCmd_LastSamplerRx = 524,
  kAGMCmd_PutInFrontDocByUniqueID = 525,
  kAGMCmd_ShowDocument = 526,
  kAGMCmd_ShowAllDocuments = 527,
  kAGMCmd_HideDocument = 528,
  kAGMCmd_HideAllDocuments = 529,
  kAGMCmd_AttemptToCloseDocument = 530,
  kAGMCmd_CloseDocument = 531,
  kAGMCmd_DocumentClosed = 532,
  kAGMCmd_CloseCurrentDoc = 533,
  kAGMCmd_CloseAllDocuments = 534,
  kAGMCmd_SaveAllDocuments = 535,
  kAGMCmd_LRToStereo = 538,
  kAGMCmd_RevertAudioFileEditorDoc = 539,
  kAGMCmd_NewAudioFileFromClip = 540,
  kAGMCmd_WaveformsColorsChanged = 541
};

enum : SInt16 {
  kAGMRecentAudioFileGone = 2403,
  kAGMRecentProjectGone = 2404,
  kAGMClipboardEmpty = 3721,
  kAGMNoSuchDocument = -3829
};

// The kinds of the recent lists.
enum : SInt32 { kRecentAudioFiles = 1, kRecentProjects = 2 };

// The plug-in menus: every folder item carries command 1105; the menu-bar items of 5998 and 5999 carry
// the Audio Unit instruments and effects, 5997 the VST effects (2299 + n); an Audio Unit effect is 6000 + i and an instrument 7000 + i (i
// its number in the catalogue's folder tree, below 1000), a VST instrument 2599 + n (2600 to 2999); the
// generated submenus take IDs from 21000 (gCurrentPlugInMenuID).
enum : SInt32 {
  kPlugInFolderCmd = 1105,
  kVSTEffectsMenuCmd = 5997,
  kAUInstrumentsMenuCmd = 5998,
  kAUEffectsMenuCmd = 5999,
  kAUEffectCmdBase = 6000,
  kAUInstrumentCmdBase = 7000,
  kVSTInstrumentCmdBase = 2599,
  kVSTEffectCmdBase = 2299,  // the n-th VST effect 2299 + n (2300 to 2599)
  kVSTEffectCmdLast = 2599,
  kFirstPlugInMenuID = 21000
};

// The recent-documents submenu: the menu-bar item of command 1260 carries it; audio files are its
// commands 1261 on, projects 1281 on.
enum : SInt32 { kRecentDocMenuCmd = 1260, kRecentAudioFileCmdBase = 1260, kRecentProjectCmdBase = 1280 };

// The record of the open, new, find and register commands.
class OpenDocumentParams {
public:
  OpenDocumentParams() = default;
  OpenDocumentParams(FSRef* inFSRef, CAudioDriverRouter* inRouter, CAudioGeneratorDoc* inDocument, UInt8 inShow,
                     UInt8 inRawFile, void* inUserData)
      : mFSRef(inFSRef), mAudioDriverRouter(inRouter), mDocument(inDocument), mShow(inShow), mRawFile(inRawFile),
        mUserData(inUserData) {}
  virtual ~OpenDocumentParams() = default;

  FSRef* mFSRef = nullptr;
  CAudioDriverRouter* mAudioDriverRouter = nullptr;  // the application's; not read here
  CAudioGeneratorDoc* mDocument = nullptr;           // in (503), out
  UInt8 mShow = 1;
  UInt8 mRawFile = 0;
  void* mUserData = nullptr;  // 501: the raw file's CAudioFilePrms*; 508-511: an SInt32* number from 1
};

// The record of the close, close-all, save-all and revert commands.
struct CloseDocumentParams {
  UInt8 mAttempt = 0;   // ask the document first
  UInt8 mQuitting = 0;  // handed to its question
  CAudioGeneratorDoc* mDocument = nullptr;
};

class CAudioGeneratorManager : public CManager,
                               public CReferenceable,
                               public CReceiver,
                               public CXFileNavigationClient {
public:
  struct PutInFrontDocumentParams {
    SInt32 mUniqueID = 0;
    SInt32 mCommand = 0;  // 0: none
    void* mCommandData = nullptr;
  };
  // The user data of the join's save dialog.
  struct LRToStereoCallbackStruct {
    FSRef mLeftFSRef;
    FSRef mRightFSRef;
  };

  // Disposes an existing instance, then makes a new one (not initialised); a failure shows its alert
  // and is the answer.
  static SInt16 CreateAGMgrStaticInstance();
  static CAudioGeneratorManager* GetAudioGeneratorManager();
  // One Release of the instance; the global is cleared.
  static void DisposeAGMgrStaticInstance();
  // Installs the makers of the generator documents the shell holds itself: the input recorder and the
  // master-output recorder (commands 506 and 507, project chunks of types 5 and 4), the VST and Audio Unit
  // instruments (508 and 509, chunks of types 6 and 8; the request's number is the plug-in's position in
  // its catalogue's instrument list, from 1).
  static void InstallShellDocMakers();

  CAudioGeneratorManager();
  // The recent list saved first (when its file is known), then the output manager, the master bus, the
  // plug-in hosts and the recent file go.
  ~CAudioGeneratorManager() override;

  // The master bus, the output manager (signed to the audio driver router), the plug-in hosts (a failed
  // start is shown; start-up goes on without them), the plug-in menus (a failure is shown and start-up goes
  // on), the bus initialised (8192 frames, the default slots),
  // the recent documents, the bus and its sends chain on the time poller. 0 or the code, without an alert.
  virtual SInt32 Initialize();

  using CManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // The first document whose window is selected; null when none.
  virtual CAudioGeneratorDoc* GetCurrentAudioGeneratorDoc();
  // 502: the first document whose file equals the record's; -3829 and a null mDocument when none.
  virtual SInt16 GetAudioGeneratorDocByFSRef(OpenDocumentParams* ioParams);
  // The limits of the recent lists (10 each).
  virtual UInt32 GetNumOfRecentAudioFiles();
  virtual UInt32 GetNumOfRecentProjects();
  // A registered document's closing message (10030) becomes command 532; others go to the receiver base.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // The file filters of the manager's own dialogs: "AIFF", "Sd2f", "WAVE"; names ending in ".aif", ".wav",
  // ".sd2", ".aiff", ".wave", ".sd2f" (case-sensitive).
  Boolean SupportFileIdentifiedByOSType(UInt32 inFileType) override;
  Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName) override;
  // The audio files the program edits as they are, by type (AIFF, Sound Designer II, WAVE) and by
  // extension; the application's open dialogs ask the same.
  static Boolean IsEditableAudioFileType(UInt32 inFileType);
  static Boolean HasEditableAudioFileExtension(CFStringRef inName);

  // The recent documents. Update: the file to the top of the list of the kind (1 audio files, 2
  // projects), the oldest dropping past the limit, then the submenu rebuilt; "nilP" for null, 2397 for a
  // file that does not exist or another kind.
  virtual SInt16 UpdateRecentDocList(FSRef* inFile, SInt32 inKind);
  // True with the 1-based position when the list of the kind has the file (index 0 when not).
  virtual Boolean IsAlreadyInRecentDocList(const FSRef* inFile, SInt32 inKind, UInt32* outIndex);
  // Finds or creates the file in the support folder, reads it when it existed, rebuilds the submenu.
  virtual SInt16 InitRecentDocList();
  // The file read into the lists ("RfID", 2.0; "asrt" for another tag or version; a count above the limit
  // reads and drops the surplus), the submenu rebuilt.
  virtual SInt16 LoadRecentDocList();
  // The lists written into the file by exchange: a failure leaves the old file as it was.
  virtual SInt16 SaveRecentDocList();
  // The submenu: vanished files leave the lists; the audio files, a separator and the projects, or the
  // disabled placeholder alone.
  virtual SInt16 UpdateRecentDocListMenu();
  const std::vector<FSRef>& GetRecentAudioFiles() const { return mRecentAudioFiles; }
  const std::vector<FSRef>& GetRecentProjects() const { return mRecentProjects; }
  CFile* GetRecentDocFile() const { return mRecentDocFile; }

  // The plug-in menus (CPlugInCmdsTable.h holds their command table). BuildPlugInMenus: the table emptied,
  // submenu IDs from 21000 again, then the submenus of the menu bar's items of commands 5999 and 5998
  // filled, their plug-in items disabled (the menu-state questions enable them); a menu bar without those
  // items has nothing to fill. BuildAUPlugInMenus fills either menu given: its items (and the submenus
  // they carried) removed; each sub-folder of the kind's tree a folder item (1105) carrying a new submenu
  // of its plug-ins, "(" and ")" shown as spaces, each plug-in's command entered in the table once; the
  // placeholder (list 1002 item 3) alone for a kind without plug-ins; after the instruments a separator
  // and the VST instruments. A program without an Audio Unit catalogue lists none (the placeholders);
  // one whose catalogue is gone (its manager did not start) fails with "nilP". A failure keeps the items
  // built so far, is shown (" CAudioGeneratorManager::BuildPlugInMenus() FAILED") and is the answer.
  static SInt16 BuildPlugInMenus();
  static SInt16 BuildAUPlugInMenus(CXMenu* inEffectsMenu, CXMenu* inInstrumentsMenu, UInt8 inEnable);
  // The menu bar's "VST Effects" (the item of command 5997): its items removed, then the VST effects'
  // folders as above, the n-th effect of the list 2299 + n (to 2599); the placeholder without any.
  static SInt16 BuildVSTEffectsMenu(CXMenu* inMenu, UInt8 inEnable);
  // The document manager's command of an instrument's menu command: 2600-2999 a VST instrument (508 with
  // n = c - 2599), 7000-7999 an Audio Unit instrument (509 with n = c - 6999); false for any other.
  static Boolean GetInstrumentDocCommand(SInt32 inMenuCommand, SInt32* outCommand, SInt32* outNumber);
  // That command run with the record (its mUserData pointing at n); the new document in mDocument.
  // 2397 for a menu command of no instrument, "nilP" for a null record.
  virtual SInt16 NewInstrumentByMenuCommand(SInt32 inMenuCommand, OpenDocumentParams* ioParams);

  // The file operations (538, 540) and their save dialogs' work.
  virtual SInt16 DoLRToStereo();
  virtual SInt16 DoLRToStereo(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                              LRToStereoCallbackStruct* inUserData);
  virtual SInt16 DoNewAudioFileFromClip();
  virtual SInt16 DoNewAudioFileFromClip(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms);
  // 515: the receive, then the new file in an editor when the setting says so.
  virtual SInt16 DoMidiSDSRx();
  // 516-524: the list receive of the command's sampler, then the files made in editors.
  virtual SInt16 DoSamplerListRx(SInt32 inCommand);

  // The master bus's auxiliary list, as the previews reach it: -10245 without a master bus or a
  // generator. Attaching leaves any bus first (a second attach keeps it there once); detaching answers
  // -23400 when it is not on the master bus's auxiliary list; solo is the bus's command 122.
  static SInt16 AttachAGToAuxChannel(CAudioGenerator* inGenerator);
  static SInt16 DetachAGFromAuxChannel(CAudioGenerator* inGenerator);
  static SInt16 SetOnOffSoloAuxChannel(UInt8 inOn);
  // The master bus (null before start-up made it).
  static CAudioManager* GetAudioManager();
  // The effect slots of new documents' strips and whether a received sample opens in an editor: the
  // settings the preferences broadcast (CAppSeams), 4 and 1 until they do. The slot count answered is at
  // most what a chain holds (CAudioExtSendsMgr::kMaxNumOfAudioEffectControls), whatever was set.
  static UInt32 GetDefaultNumOfEffxSlots();
  static void SetDefaultNumOfEffxSlots(UInt32 inSlots);
  static UInt8 GetOpenAudioFileAfterRx();
  static void SetOpenAudioFileAfterRx(UInt8 inFlag);

  CAudioOutputManager* GetAudioOutputManager() const { return mAudioOutputManager; }

private:
  SInt16 DoOpenAudioFileEditorDoc(OpenDocumentParams* ioParams);
  SInt16 DoNewDocument(SInt32 inCommand, OpenDocumentParams* ioParams);
  SInt16 DoOpenRecent(OpenDocumentParams* ioParams, SInt32 inKind);
  SInt16 DoLoadProjectByFSRef(OpenDocumentParams* ioParams);
  SInt16 DoLoadProject();
  SInt16 DoPutInFrontDocByUniqueID(PutInFrontDocumentParams* inParams);
  SInt16 DoShowHideDocument(CAudioGeneratorDoc* inDocument, bool inShow);
  SInt16 DoShowHideAllDocuments(bool inShow);
  SInt16 DoAttemptToCloseDocument(CloseDocumentParams* inParams);
  SInt16 DoCloseAllDocuments(CloseDocumentParams* inParams);
  SInt16 DoSaveAllDocuments(CloseDocumentParams* inParams);
  SInt16 DoRevertAudioFileEditorDoc(CloseDocumentParams* inParams);
  SInt16 DoWaveformsColorsChanged();
  void RegisterDocument(CAudioGeneratorDoc* inDocument);
  // The start of a plug-in host; a failure shows its alert and the host is ended again.
  void CreateVSTPlugInManager();
  void CreateAUPlugInManager();
  // The recent list of a kind; null for another kind.
  std::vector<FSRef>* RecentList(SInt32 inKind);
  // 23489 with the factory's alert when the destination is a source or open in a document.
  SInt16 RefuseDestination(const FSRef& inDestination, const FSRef* inSourceA, const FSRef* inSourceB);
  // The new file of a join or clipboard save: written beside the destination, then put in its place.
  SInt16 OpenNewFileInEditor(const FSRef& inFile);

  CAudioOutputManager* mAudioOutputManager = nullptr;  // owned
  CFile* mRecentDocFile = nullptr;                     // one reference
  std::vector<FSRef> mRecentAudioFiles;                // most recent first
  std::vector<FSRef> mRecentProjects;
  UInt32 mNumOfRecentAudioFiles = 10;
  UInt32 mNumOfRecentProjects = 10;
};

extern CAudioGeneratorManager* gAudioGeneratorManager;
extern SInt32 gCurrentPlugInMenuID;      // 21000

// The save dialogs' callbacks: -1 without a client, else the client's DoLRToStereo or
// DoNewAudioFileFromClip.
SInt32 CXAFFactoryDoLRToStereo(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                               CXFileNavigationClient* inClient, SInt32* inUserData);
SInt32 CXAFFactoryDoNewAudioFileFromClip(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                         CXFileNavigationClient* inClient, SInt32* inUserData);
