// The single catalogue of the VST 2 plug-ins installed: it walks the plug-in folders (the user's, the
// local ones, then the application's "VstPlugIns"), probes every plug-in it has not met before in a helper
// process and remembers each answer in the plug-in database "VSTPlugInDBX" of the support folder, so that
// a later start loads no plug-in code at all while the files stay as they were. It keeps two lists sorted
// by name (effects: plug-ins with an input; instruments: synths; a synth with inputs is in both), a folder
// tree of each for the menus, lookups between list positions (1-based) and unique IDs, and makes loaded
// instances. Main thread only.
//
// The scan (BuildPlugInList), in order: the database opened and read (when it is used); both lists and
// trees emptied; a cancel asked for before the start ends the scan at once; each folder walked at every
// depth (linked folders are not entered), every candidate file probed or found in the database; at the
// end of a scan that was neither cancelled nor skipped, the entries not met are dropped and the database
// saved; then the trees. Probing a plug-in the database does not know: the first time in a scan the user
// is asked (string list 12006 item 6; "Skip" probes nothing new this scan and saves nothing); an entry of
// isValid 0 is saved before the probe, so that a plug-in whose probe fails (a crash, a hang, an exit of the
// helper) stays remembered as failed and is neither probed nor listed again while its file keeps its
// dates; a probe's answer is saved as soon as it comes. Without the database nothing is asked and every
// plug-in is probed at every scan.
//
// Opening a plug-in in the program is guarded the same way: its entry is marked "opening" (isValid 2) and
// saved before the open, and the mark is cleared when the open returns. A plug-in still marked at the next
// scan took the program down: it is not offered, and the user is told once (string list 12004 item 6).
//
// The database is outside input: its counts and lengths are checked against the file, a record whose file
// no longer exists is dropped, and every save writes a new file that replaces the old one only once it is
// complete. Paths up to PATH_MAX are kept; an entry that cannot be written is left out, not the save.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Core/Objects/CManager.h"
#include "Effects/Hosting/CPlugInManager.h"
#include "Effects/Hosting/VSTPlugInDescription.h"

class CVSTPlugIn;

class CVSTPlugInManager : public CPlugInManager, public CManager {
public:
  // An entry of the database: the description and whether the current scan met it.
  struct VSTPlugInDescriptionExt {
    VSTPlugInDescription description;
    SInt32 found = 0;
    std::string path;  // the file's POSIX path
  };

  CVSTPlugInManager();
  // The database object, the lists and the trees go (instances must have been disposed).
  ~CVSTPlugInManager() override;

  // Disposes an existing manager and makes a new one (not yet scanned). A failure shows the error alert
  // "CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance FAILED!!" with the code and answers it.
  static SInt16 CreateVSTPlugInManagerStaticInstance();
  static CVSTPlugInManager* GetVSTPlugInManager();
  // Gives up the static instance's reference: the manager goes with the last holder (a slot holds one).
  static void DisposeVSTPlugInManagerStaticInstance();
  // VST_DBClearDBFile on the manager; -10245 without one.
  static SInt16 ResetPlugInDataBase();

  // The application's plug-in folder: given, or (null) "VstPlugIns" in the application-named folder of
  // the user's application support folder, made when missing.
  static OSErr InitVSTPlugInFolderFSSpec(const FSSpec* inFolder);
  static void SetVSTPlugInFolderFSSpec(const FSSpec& inFolder);
  static void GetVSTPlugInFolderFSSpec(FSSpec* outFolder);
  static Boolean IsVSTPlugInFolderInitialized();

  // The plug-ins preferences' settings (each on until set).
  static Boolean GetMacOSXSearchUserFolderFlag();
  static void SetMacOSXSearchUserFolderFlag(Boolean inOn);
  static Boolean GetMacOSXSearchSystemFolderFlag();
  static void SetMacOSXSearchSystemFolderFlag(Boolean inOn);
  // Kept for the preferences; the scan asks whenever it meets a new plug-in with the database in use.
  static Boolean GetAskBeforeToScanVSTFlag();
  static void SetAskBeforeToScanVSTFlag(Boolean inOn);
  static Boolean GetUseVST_DBFlag();
  static void SetUseVST_DBFlag(Boolean inOn);

  // The cancel of a scan (the splash window sets it when the user asks): seen at the start of the scan
  // and before every item of a walk; the next scan clears it. A cancelled scan answers 0.
  static void CancelScan();
  // What the splash window shows while the scan probes: string list 6002 item 2 and the file's name
  // (none receives it when not set).
  static void SetScanStatusReceiver(std::function<void(ConstStr255Param)> inReceiver);

  SInt16 BuildPlugInList() override;
  UInt32 GetNumOfSynths() override;
  UInt32 GetNumOfEffects() override;
  // The placeholder (string list 1002 item 3) first: 0 for index 0, 2407 beyond the list.
  SInt16 GetSynthName(UInt32 inIndex, StringPtr outName) override;
  SInt16 GetEffectName(UInt32 inIndex, StringPtr outName) override;
  // From the list in its order: each file's path less the plug-in folder it lies in gives the folders
  // (each found anywhere below the current one, else made), the item its description's name.
  SInt16 BuildEffxPlugInFolder() override;
  SInt16 BuildInstPlugInFolder() override;

  // inKind 0 selects the effects list, any other value the instruments list. 2407 beyond the list; index 0
  // answers 0 with the output untouched.
  virtual SInt16 GetVSTPlugInFSSpec(SInt16 inKind, UInt32 inIndex, FSSpec* outFile);
  virtual SInt16 GetPlugInUniqueIDByIndex(SInt16 inKind, UInt32 inIndex, SInt32* outID);
  // The first of the list with that ID (the one sorting first); 0 and false with none. "nilP" thrown for
  // a null output.
  virtual Boolean GetPlugInIndexByUniqueID(SInt16 inKind, SInt32 inUniqueID, SInt32* outIndex);
  // A plug-in loaded at the rate, registered with the time poller (the caller owns its reference), or nil
  // after an alert (the load's own, the error's text, or string list 12011 item 6).
  virtual CVSTPlugIn* CreateVSTPlugInInstance(SInt16 inKind, UInt32 inIndex, float inSampleRate);
  // Taken from the time poller and released; the pointer set to nil. 0 for none.
  virtual SInt16 DisposeVSTPlugInInstance(CVSTPlugIn** ioInstance);
  // Probing one candidate of a walk.
  virtual SInt16 AssignIterateBundleEntry(const FSSpec* inFile);
  virtual SInt16 AddEffectSortingByName(const VSTPlugInDescription& inDescription);
  virtual SInt16 AddSynthSortingByName(const VSTPlugInDescription& inDescription);

  // The database (every one reports its failures to the debug trace only and answers the code).
  // Sets the file up in the support folder, made with an empty database when missing.
  virtual SInt16 VST_DBInitializeFile();
  // The list replaced by the file's records whose files exist (each with its current file).
  virtual SInt16 VST_DBLoadFile();
  // The list written to the file; "nilP" without a file.
  virtual SInt16 VST_DBSaveFile();
  // An empty database written; the list in memory stays. "nilP" without a file.
  virtual SInt16 VST_DBClearDBFile();
  // The first entry for the file with its current dates: copied out, its 1-based position stored.
  virtual Boolean VST_DBSearchPlugInInfo(const FSSpec* inFile, VSTPlugInDescription* outDescription,
                                         SInt32* outIndex);
  virtual SInt16 VST_DBRemoveNotFound();
  // The list replaced by the effects, then the instruments, all found. Nothing calls it.
  virtual SInt16 VST_DBResync();

  // The user's and the local plug-in folders that exist (VSTFolders.h); fnfErr when there is none.
  virtual OSErr GetVSTPlugInUserFolder(std::vector<FSRef>* outFolders);
  virtual OSErr GetVSTPlugInSystemFolder(std::vector<FSRef>* outFolders);
  // The path of a plug-in less the application's, user's or local plug-in folder (the longest that fits)
  // and its "/"; a path under none stays whole.
  virtual std::string RemoveVSTFolderFromFullNamePath(const std::string& inPath);
  // A path split at its last "/": the folder path before it (none without a "/" or with only a leading
  // one) and the name after it. False when there is no folder path.
  static bool GetFoldersAndPluginNames(const std::string& inPath, std::string* outFolders, std::string* outName);
  // The first component of a folder path (split at its first "/"), the rest left; false when none is left.
  static bool GetNextFolderName(std::string* ioFolders, std::string* outName);

  const std::vector<VSTPlugInDescription>& Effects() const { return mEffects; }
  const std::vector<VSTPlugInDescription>& Synths() const { return mSynths; }
  const std::vector<VSTPlugInDescriptionExt>& DatabaseList() const { return mDatabase; }
  Boolean HasDatabaseFile() const { return mHasDatabaseFile; }
  // Around effEditOpen of an instance of the file (its instances call it): the database's entry marked as
  // opening its editor, saved, and cleared again; a plug-in still marked at the next start is offered
  // without its editor. False without a database or an entry of a plug-in described.
  bool MarkEditorOpening(const std::string& inPath, bool inOpening);

private:
  enum class Walk { Done, Cancelled };
  Walk WalkFolder(const FSRef& inFolder);
  // Probing or finding one candidate whose dates are known.
  SInt16 AssignEntry(const FSSpec& inFile, const UTCDateTime& inCreated, const UTCDateTime& inModified);
  bool SearchEntry(const FSSpec& inFile, const UTCDateTime& inCreated, const UTCDateTime& inModified,
                   VSTPlugInDescription* outDescription, SInt32* outIndex) const;
  void Classify(const VSTPlugInDescription& inDescription, const std::string& inPath);
  SInt16 BuildFolder(const std::vector<VSTPlugInDescription>& inList, const std::vector<std::string>& inPaths,
                     CPlugInFolder* inRoot);
  // The entry of the file's path, or null.
  VSTPlugInDescriptionExt* EntryOf(const std::string& inPath);
  // The plug-ins left with their opening mark: told once, not offered.
  void TellOfPlugInsThatFailedToOpen();
  bool MarkOpening(const std::string& inPath, bool inOpening);
  std::vector<std::string> PlugInFolderPaths();
  static std::string RemoveFolder(const std::string& inPath, const std::vector<std::string>& inFolders);

  std::vector<VSTPlugInDescription> mEffects;
  std::vector<VSTPlugInDescription> mSynths;
  // The files' paths, in the lists' order.
  std::vector<std::string> mEffectPaths;
  std::vector<std::string> mSynthPaths;
  const std::string* mClassifiedPath = nullptr;  // the path of the description being classified
  std::vector<VSTPlugInDescriptionExt> mDatabase;
  std::vector<std::string> mDisabled;  // left with the opening mark by an earlier run
  std::vector<std::string> mEditorsDisabled;  // left with the editor's opening mark by an earlier run
  bool mHasDatabaseFile = false;
  std::vector<UInt8> mDatabaseOnDisk;  // the file's bytes as last read or written
  FSRef mDatabaseFile{};
  float mDatabaseVersion = 1.53f;
  UInt8 mAskFlag = 1;
  UInt8 mScanNewFlag = 1;
  SInt16 mCancelCode = 0;
};
