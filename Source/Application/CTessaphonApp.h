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

#include "Application/CXApplication.h"
#include "Application/CXAudioFileFactoryUtilities.h"
#include "Core/Errors/ResultCodes.h"

class CAudioDriverRouter;
class CAudioGeneratorManager;
struct CloseDocumentParams;
class CAudioFilePrms;
class CAudioMasterOutRecDoc;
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

  // Opening files by kind: a file open already comes to the front; one the audio file factory reads opens
  // in an editor (501); one it can only import is converted to AIFF after the question of the table
  // "AudioFileFactory"; a project ("TPpj") is loaded; anything else opens as headerless audio at a proposed
  // 44100 Hz (the document manager asks for its format). 0 in every case, "nilP" for a null file.
  SInt32 OpenDocument(FSRef* inFile) override;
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

  // The application's commands: "teSt" the test dialog, 1206 every document closed (each asked).
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;

  CAudioGeneratorManager* GetAudioGeneratorManager() const { return mAudioGeneratorMgr; }
  CTphPrefManager* GetPrefManager() const { return mPrefManager.get(); }
  CAudioMasterOutRecDoc* GetMasterOutRecDoc() const { return mMasterOutRecDoc.get(); }

protected:
  // One start-up step behind its splash line; the steps that abort throw their code.
  virtual void RunStartUpStep(SInt32 inStep);
  // Where the start-up's failure ends: its alert; the code.
  virtual SInt32 ReportStartUpFailure(SInt32 inCode);

private:
  CAudioGeneratorManager* mAudioGeneratorMgr = nullptr;  // one reference held
  CTimeDisplayerSetter* mTimeDisplayerSetter = nullptr;  // installed as the global setter
  CLevelDisplayerSetter* mLevelDisplayerSetter = nullptr;
  CAudioDriverRouter* mAudioDriverRouter = nullptr;      // the router's singleton, not owned
  std::unique_ptr<CTphPrefManager> mPrefManager;
  std::unique_ptr<CAudioMasterOutRecDoc> mMasterOutRecDoc;
  bool mProjectClientAdded = false;
  bool mTextTraitsMade = false;
};

// The program's entry: the class library's start, the application made, run and destroyed. 0 after a
// quit, 1 after a failed start-up (its alert shown).
int AppMain();
