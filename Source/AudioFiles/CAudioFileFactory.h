// The audio file factory: the one place where the program's audio files are made and where its working
// folders are kept. It exists once (created at start-up, disposed at the end); every other object
// reaches it through GetAudioFileFactory.
//
// Static, usable before the instance exists:
// - the five working folders (temporary files, overview files, new recordings, support files, the
//   Batch Processor's output), their defaults, setters with their alerts, and the low-disk-space warning;
// - the file types, extensions and names of audio files, and the format and bit-depth IDs of the
//   dialogs and the recorder's settings.
// The instance makes every temporary file (in the temporary folder, created exclusively under an
// unpredictable name), the overview files, the names of new recordings and the empty audio files that
// saves, edits and recordings write into; it keeps the temporary files asked to be kept until it is
// disposed, and then deletes the program's overview files left in the overview folder. While it exists,
// the undo history's step files are its temporary files.
//
// Results are signed 16-bit, 0 for success; failures inside are caught at the operation's boundary and
// go to the debug trace. Main thread only.
#pragma once

#include "ClassLib/TPPArray.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioFile;
class CAudioFileFactoryGUI;
class CAudioFilePrms;
class CFile;
class CPhysicalFile;
class CSaveFile;
class CXString;

class CAudioFileFactory : public CXFileNavigationClient {
public:
  enum : SInt16 {
    kFileNotLoadedErr = 23478,     // no loaded physical file views the disk file (a request's answer)
    kNotLoadedByFactoryErr = 23487,  // the physical file is not in the loaded-file list
    kStillViewedErr = 23488,       // another handle still views the physical file: it stays listed
    kFileIsLoadedErr = 23489,      // the file is loaded: it may be neither deleted nor replaced
    kFolderMissingErr = 23490,     // a folder to be set neither exists nor can be made
    kNotPreparedErr = 23491        // the physical file was never prepared
  };

  // File codes of the program's own files.
  enum : OSType {
    kProgramCreator = 'Tph+',
    kOverviewFileType = 'TPov',
    kTrashFileType = 'trsh'  // type and creator of undo data and the effect-chain clipboard
  };

  // --- The instance ---
  // Disposes an existing instance first; "nilP" when it cannot be made.
  static SInt16 CreateAudioFileFactoryStaticInstance();
  // Null before creation and after disposal.
  static CAudioFileFactory* GetAudioFileFactory();
  static void DisposeAudioFileFactoryStaticInstance();

  // Installs itself as the source of the undo history's step files (GetTempFile, 'trsh', not kept), and
  // makes its dialogs when a maker is installed.
  CAudioFileFactory();
  // ReleaseAll, then the undo history's previous source is put back.
  ~CAudioFileFactory() override;
  CAudioFileFactory(const CAudioFileFactory&) = delete;
  CAudioFileFactory& operator=(const CAudioFileFactory&) = delete;

  // The factory's dialogs: made by the maker the program installs (CAudioFileFactoryGUI::Install), so that
  // what shows no dialog links none; null without one, or when they could not be made.
  struct GUIMaker {
    CAudioFileFactoryGUI* (*make)(CAudioFileFactory* inOwner);
    void (*dispose)(CAudioFileFactoryGUI* inGUI);
  };
  static void SetGUIMaker(const GUIMaker& inMaker);
  CAudioFileFactoryGUI* GetFactoryGUI() const { return mGUI; }

  // --- Opening and sharing ---
  // A new handle on the disk file. A loaded file is served by its loaded physical file (SearchForFSRef),
  // whatever the share, editable and raw flags; otherwise a new physical file and streamed handle are
  // made (CreateNewAudioFileHD), and with gSetFileCreatorOnOpen the file's creator becomes "Tph+". The
  // failure is shown (PostFileErrorMessage).
  virtual SInt16 GetAudioFileFromFile(CAudioFile** outFile, FSRef* inFile, UInt8 inWithOverview, UInt16 inProperties,
                                      UInt8 inShare, UInt8 inEditable, UInt8 inRaw, CAudioFilePrms* inRawPrms);
  // A new handle on the loaded physical file of the disk file: streamed with properties 7 (the overview
  // built when asked and missing), or in memory with properties 15 (the shared sample buffer filled by
  // the first of them). kFileNotLoadedErr when it is not loaded.
  virtual SInt16 SearchForFSRef(CAudioFile** outFile, FSRef* inFile, UInt16 inProperties, UInt8 inWithOverview,
                                UInt8 inInMemory);
  // A new physical file (editable or direct; opened for writing only with property 4 or 8) and a
  // streamed handle on it, whose first read-ahead is queued at frame 0. Shared, the physical file is
  // listed; otherwise the handle alone holds it. A failure leaves nothing made.
  virtual SInt16 CreateNewAudioFileHD(CAudioFile** outFile, FSRef* inFile, UInt8 inWithOverview, UInt16 inProperties,
                                      UInt8 inShare, UInt8 inEditable, UInt8 inTemporary, UInt8 inRaw,
                                      CAudioFilePrms* inRawPrms);
  // A new streamed handle on a physical file the caller holds (not listed); kNotPreparedErr for one
  // that was never prepared. The failure is shown.
  virtual SInt16 GetAudioFileFromPhFile(CAudioFile** outFile, CPhysicalFile* inFile, UInt16 inProperties);
  // Whether a listed physical file views the disk file (a file opened without sharing is not listed). A
  // symbolic link names the file it leads to, here and in SearchForFSRef: a file opened by one name is
  // found by every other.
  virtual bool IsAudioFileLoaded(const FSRef* inFile);
  virtual bool IsAudioFileLoaded(const FSSpec* inFile);
  // Called by a handle once it released its reference: the physical file leaves the list, and the list's
  // reference goes, when no other reference remains (kStillViewedErr otherwise; kNotLoadedByFactoryErr for
  // one not listed).
  virtual SInt16 ReleasePhysicalFile(CPhysicalFile* inFile);
  // The parameters of an audio file (a copy into out); a link or alias is resolved in place first, so that
  // the caller's reference names its target. A loaded file answers through its loaded physical file,
  // undisturbed; another one is opened read-only for the question, its header alone read. A folder
  // answers -1302. The failure is shown.
  virtual SInt16 GetAudioFileInfo(FSRef* ioFile, CAudioFilePrms* outPrms);
  // The same without showing the failure (the file dialogs' information of a selected file).
  virtual SInt16 ReadAudioFileInfo(FSRef* ioFile, CAudioFilePrms* outPrms);
  // The same for a spec; a spec that names nothing gives its error without an alert.
  virtual SInt16 GetAudioFileInfo(FSSpec* inFile, CAudioFilePrms* outPrms);
  // Deletes a file from the disk unless the program has it loaded: then the "AudioFileFactory" alert and
  // kFileIsLoadedErr, nothing deleted. A file the program holds open otherwise is refused by the file
  // system (fBsyErr). "nilP" without a reference or without the instance; the failure is shown.
  static SInt16 DeleteFile(const FSRef* inFile);
  static SInt16 DeleteFile(const FSSpec* inFile);

  // --- New files with their handles ---
  // GetNewAudioFileFSRef, then a new physical file and streamed handle on it (CreateNewAudioFileHD). The
  // failure is shown; a file already written stays on the disk.
  virtual SInt16 GetNewEmptyAudioFile(CAudioFile** outFile, CFURLRef inURL, CAudioFilePrms* inPrms,
                                      UInt8 inWithOverview, UInt16 inProperties, UInt8 inShare, UInt8 inEditable,
                                      UInt8 inRaw);
  // A new empty file for a recording (with a null file under the next free name of the recordings
  // folder, GetNewRecCFURL), of the given parameters or the new-file defaults, and a direct, unshared
  // handle with properties 15 on it. The failure is shown.
  virtual SInt16 GetNewRecAudioFile(CAudioFile** outFile, CFStringRef inName, FSRef* inFile, CAudioFilePrms* inPrms);
  // GetNewEmptyTempAudioFileFSRef, then an editable, unshared handle with properties 15 on it.
  virtual SInt16 GetNewEmptyTempAudioFile(CAudioFile** outFile, CAudioFilePrms* inPrms, SInt16 inVolume);
  // A new empty temporary audio file (deleted from the disk with the physical file) as a physical file
  // the caller owns, opened for reading and writing, not listed. The failure is shown.
  virtual SInt16 GetTempPhysicalFile(CPhysicalFile** outFile, CAudioFilePrms* inPrms, UInt8 inEditable,
                                     UInt8 inWithOverview, UInt8 inInMemory, SInt16 inVolume);

  // The alert of a file operation's failure: the format readers' codes, -10890 and -1302 (a folder, a
  // pipe or a device where a file was expected) by string list 12001, -108 the memory alert, others the
  // Mac OS error text (12001 item 10 when there is none); 0 none.
  static void PostFileErrorMessage(SInt32 inCode);
  // When set, a file opened and not yet loaded gets the creator "Tph+" (its type stays).
  static void SetSetFileCreatorOnOpen(UInt8 inFlag);
  static UInt8 GetSetFileCreatorOnOpen();

  // Writes an empty audio file (the header of the parameters' file type with 0 frames and the default
  // loop; 'Sd2f' with its resources in a new sidecar, types other than 'AIFF', 'WAVE' and 'Sd2f' raw,
  // that is nothing) of Finder type the parameters' and creator "Tph+", and gives its reference. A new
  // name is created; an existing file is replaced by a complete new file written beside it and exchanged
  // with it (fBsyErr while the program holds it open), so that no old byte stays and nothing is lost
  // when the write fails. A failure leaves no file made.
  virtual SInt16 GetNewAudioFileFSRef(CFURLRef inURL, CAudioFilePrms* inPrms, FSRef* outRef);
  // Creates the file of a URL that names nothing (dupFNErr when the name is taken: nothing existing is
  // ever opened) and writes the empty audio file into it; the file is deleted again on a failure.
  static SInt16 WriteNewEmptyAudioFile(CFURLRef inURL, const CAudioFilePrms& inPrms, FSRef* outRef);
  // The start of a save by exchange of an existing file with an empty audio file of the parameters:
  // the save begun with the type's Finder type and creator "Tph+" (a sidecar for 'Sd2f'), the empty file
  // written into its new file, flushed and closed, so that the caller fills the new file before the
  // save puts it in place. A failure abandons the save.
  static SInt16 BeginEmptyAudioFileSave(CSaveFile* ioSave, const CAudioFilePrms& inPrms);
  // A new URL (the caller releases it) of a name that is free now: with a volume of 0 or above in the
  // temporary folder (set up first when it is not yet), with a negative one in that volume's temporary
  // items folder. Null on failure.
  virtual CFURLRef GetTempFileCFURL(SInt16 inVolume);
  // An empty audio file of a new name in a temporary folder: of the given parameters, or of the new-file
  // defaults when null (GetNewAudioFileDefaults).
  virtual SInt16 GetNewEmptyTempAudioFileFSRef(FSRef* outRef, CAudioFilePrms* inPrms, SInt16 inVolume);
  // Creates a temporary file (type, creator, no resource fork) and opens it for reading and writing. The
  // caller gets its one reference, or, when keep is set, the factory keeps it until it is disposed (a
  // caller that goes on using a kept file takes a reference of its own). The file deletes itself from the
  // disk when its last reference goes.
  virtual SInt16 GetTempFile(CFile** outFile, SInt16 inVolume, UInt8 inKeep, UInt32 inType, UInt32 inCreator);
  // The next free name for a recording in the recordings folder: the name (or "New Recording" for null)
  // with the extension of the recorder's format, then " - 002", " - 003" ... before it. Null on failure,
  // also for a name that cannot be a file name.
  virtual CFURLRef GetNewRecCFURL(CFStringRef inName);
  // A new kept temporary file for a waveform overview ("TPov", "Tph+"), in the temporary folder.
  virtual SInt16 GetOvrwFile(CFile** outFile);
  // At disposal: releases the list's reference of every loaded physical file, then the kept temporary
  // files (one still held elsewhere is traced and goes with its last holder), then, when gDelOvrwFilesOnDispose is set, deletes every file lying directly in the
  // overview folder that is of type "TPov" and begins with an "afOh" chunk.
  virtual void ReleaseAll();

  // --- Working folders ---
  // The defaults, in the order temporary, overview, recordings, support; the first failure is returned.
  static SInt16 InitializeFolderFSSpecFromApp();
  // With a folder: its setter (whose result is not passed on) and 0. With null: the default folder, a
  // named subfolder (string list 6000) of the support base or, for recordings, of the music folder's
  // folder named after the application; made when missing. Recordings also set the Batch Processor's
  // output folder.
  static SInt16 InitializeTempFolderFSSpec(const FSSpec* inFolder);
  static SInt16 InitializeOvrwFolderFSSpec(const FSSpec* inFolder);
  static SInt16 InitializeRecFolderFSSpec(const FSSpec* inFolder);
  static SInt16 InitializeSuppFolderFSSpec(const FSSpec* inFolder);
  // The support base, the folder named after the application in the user's application support folder
  // (made when missing), once it may be read and written: until then the warning of string list 12007
  // item inWarningItem offers to choose another folder (-128 when the user gives up).
  static SInt16 GetApplicationSupportFolder(FSSpec* outFolder, SInt32 inWarningItem);
  // A chosen folder becomes the working folder: a missing one is made; one that cannot be shows the
  // missing-folder alert and gives kFolderMissingErr; one that may not be read and written asks for
  // another (the chooser) and, when the user gives up, shows the access-refused alert and gives 0. On
  // every failure the folder stays as it was.
  static SInt16 SetTempFolderFSSpec(const FSSpec& inFolder);
  static SInt16 SetOvrwFolderFSSpec(const FSSpec& inFolder);
  static SInt16 SetRecFolderFSSpec(const FSSpec& inFolder);
  static SInt16 SetSuppFolderFSSpec(const FSSpec& inFolder);
  static SInt16 SetBatchProcFolderFSSpec(const FSSpec& inFolder);
  // The Batch Processor's own setter: 2397 for null; a missing folder shows the missing-folder alert
  // and gives kFolderMissingErr; one that may not be read and written shows the access-refused alert and
  // gives 0 (no chooser); nothing changes on a failure.
  static SInt16 SetBatchProcFolderFSRef(const FSRef* inFolder);
  // 2397 for a null out.
  static SInt16 GetTempFolderFSRef(FSRef* outFolder);
  static SInt16 GetOvrwFolderFSRef(FSRef* outFolder);
  static SInt16 GetRecFolderFSRef(FSRef* outFolder);
  static SInt16 GetSuppFolderFSRef(FSRef* outFolder);
  static SInt16 GetBatchProcFolderFSRef(FSRef* outFolder);
  static SInt16 GetTempFolderFSSpec(FSSpec* outFolder);
  static SInt16 GetOvrwFolderFSSpec(FSSpec* outFolder);
  static SInt16 GetRecFolderFSSpec(FSSpec* outFolder);
  static SInt16 GetSuppFolderFSSpec(FSSpec* outFolder);
  static SInt16 GetBatchProcFolderFSSpec(FSSpec* outFolder);
  // The folder's volume; 0 while it is not set (or no longer exists).
  static SInt16 GetTempFoldervRefNum();
  static SInt16 GetOvrwFoldervRefNum();
  static SInt16 GetRecFoldervRefNum();
  // The start-up step that confirms the folders: they were checked when they were set; 0.
  static SInt16 VerifyRdWrPrivilegesAccessToFolders();
  // At start-up, before the instance makes a temporary file: the program's claim on the temporary folder
  // (set up first when it is not), held as long as the program runs. When no other running instance holds
  // one, the temporary files earlier runs left there go (the program's: a name of decimal digits, made
  // by the program or for its undo steps, lying directly in the folder), but those a process has open.
  // The Files layer's code of the claim; the claim of a folder that changes later stays with it.
  static SInt16 ClaimTempFolder();
  static void ReleaseTempFolderClaims();
  // Before an edit: when a volume asked for (that of the overview, temporary or recordings folder) has at
  // most inBytes free, the caution alert asks whether to go on. 0 to go on, -128 when the user stops. A
  // volume whose space cannot be read counts as having enough.
  static SInt16 DoWarningLowHDSpace(UInt8 inOvrwVolume, UInt8 inTempVolume, UInt8 inRecVolume, UInt32 inBytes);
  static SInt16 SetDelOvrwFilesOnDispose(UInt8 inFlag);
  static UInt8 GetDelOvrwFilesOnDispose();

  // --- Audio file types, extensions and names ---
  // Every extension test is a case-sensitive test of the name's end, in this order: AIFF ".aif" ".AIF"
  // ".Aif" ".Aiff" ".aiff", WAVE ".wav" ".WAV" ".Wav" ".wave" ".Wave", Sound Designer II ".sd2" ".SD2"
  // ".Sd2" ".sd2f" ".Sd2f", then the import extensions ".mp3" ".Mp3" ".MP3" ('MPG3').
  // The type the name's extension implies; no match leaves type alone and answers false.
  static bool ExtensionToOSType(CFStringRef inName, UInt32* outType);
  // The Finder type (for a file without one, the Files layer's type from its extension) when it is
  // 'AIFF', 'WAVE' or 'Sd2f', else the type the name's extension implies; without a match the Finder type
  // stays in type and the answer is false.
  static bool GetAudioFileType(const FSRef* inFile, UInt32* outType);
  static bool IsAudioFileFormatSupported(const FSRef* inFile);
  // The name ends with an import extension (the Finder type is not looked at).
  static bool IsAudioFileFormatSupportedByImport(const FSRef* inFile);
  // The first extension the name ends with, copied into extension when it is given.
  static bool HasExtension(CFStringRef inName, CXString* outExtension);
  static bool RemoveExtension(CXString* ioName);
  // Replaces a known extension by the given one, or appends it.
  static SInt16 AddExtension(CXString* ioName, CFStringRef inExtension);
  // The name keeps an extension that implies the type; otherwise a wrong one goes and ".aif", ".wav" or
  // ".sd2" comes by the type (nothing for other types). extension receives the name's extension then.
  static SInt16 AddExtension(CXString* ioName, UInt32 inType, CXString* outExtension);
  // Puts the suffix before the name's extension ("Take.aif" + " - Mono" = "Take - Mono.aif").
  static SInt16 AppendToFileName(CXString* ioName, CFStringRef inSuffix);
  // Format IDs 1 'AIFF', 2 'WAVE', 3 'Sd2f'; others '****' and 0.
  static UInt32 AudioFileFormatID2Type(SInt16 inFormatID);
  static SInt16 AudioFileType2FormatID(UInt32 inType);
  // Bit-depth IDs 1 to 4: 8, 16, 24, 32 bits; 5: 32-bit float. Another ID gives 2397, bits unchanged.
  static SInt16 AudioFileBitSampleID2BitSample(SInt16 inBitSampleID, UInt32* outBits, UInt8* outIsFloat);
  // The parameters of a new file from the recorder's settings and the audio driver's rate, two
  // channels; the name, when given, becomes "Untitled" with the type's extension.
  static SInt16 GetNewAudioFileDefaults(CAudioFilePrms* ioPrms, CXString* ioName);

  // The extensions the editor preferences show (at most 15 bytes; longer texts are cut), and the save
  // dialog's add-extension box.
  static unsigned char* GetAIFFFileExtension();
  static unsigned char* GetWAVEFileExtension();
  static unsigned char* GetSDIIFileExtension();
  static void SetAIFFFileExtension(const unsigned char* inText);
  static void SetWAVEFileExtension(const unsigned char* inText);
  static void SetSDIIFileExtension(const unsigned char* inText);
  static UInt8 GetAddFileExtension();
  static void SetAddFileExtension(UInt8 inFlag);

  // What the factory reads of the audio engine for new files: the recorder's new-recording format ID and
  // bit-depth ID (the tables above) and the current audio driver's output rate. The engine installs its
  // answers; until then (and for a null entry) AIFF, 16-bit and 44100.0.
  struct EngineSettings {
    SInt16 (*newRecAudioFileFormat)();
    SInt16 (*newRecSampleResolution)();
    double (*audioDriverOutSampleRate)();
  };
  static void SetEngineSettings(const EngineSettings& inSettings);
  static EngineSettings DefaultEngineSettings();

private:
  // The listed physical file that views the disk file the reference names; null when none.
  CPhysicalFile* LoadedFileOf(const FSRef* inFile);
  // The file type of the recorder's new-recording format ('****' for an unknown one).
  static OSType NewRecordingFileType();
  static SInt16 ReplaceWithEmptyAudioFile(const FSRef& inExisting, const CAudioFilePrms& inPrms, FSRef* outRef);
  void DeleteOverviewFiles();

  TPPArray<CPhysicalFile*> mLoadedFiles;  // each entry owns one reference
  TPPArray<CFile*> mKeptTempFiles;  // each entry owns one reference
  CUndoRedoAction::DataStreamSource mPreviousUndoSource;
  CAudioFileFactoryGUI* mGUI = nullptr;
  void (*mDisposeGUI)(CAudioFileFactoryGUI*) = nullptr;
};

// The program-wide state of the factory (plain globals: the preferences push and collect them).
extern CAudioFileFactory* gAudioFileFactory;
extern FSRef gTempFolderFSRef;       // temporary files
extern FSRef gOvrwFolderFSRef;       // overview files
extern FSRef gRecFolderFSRef;        // new recordings
extern FSRef gSuppFolderFSRef;       // support files
extern FSRef gBatchProcFolderFSRef;  // the Batch Processor's output
extern UInt8 gDelOvrwFilesOnDispose; // 1: overview files in the overview folder go at disposal
extern Str15 gAIFFFileExtension;     // ".aif"
extern Str15 gWAVEFileExtension;     // ".wav"
extern Str15 gSDIIFileExtension;     // ".sd2"
extern UInt8 gAddFileExtension;      // 1
extern UInt8 gSetFileCreatorOnOpen;  // 0
