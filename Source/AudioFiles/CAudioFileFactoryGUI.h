// The audio file factory's own dialogs: the open dialogs that choose existing audio files (folders and
// the files the factory can open are shown), and the save dialog that also chooses the format (AIFF,
// WAVE, Sound Designer II) and the sample size of the file to write, through a custom area (the item
// list 'DITL' 12002) whose choices stay for the next save dialog. The factory makes one, with itself as
// the owner, and deletes it with itself, once the program has installed them (Install).
//
// What the dialogs need from above this subsystem comes through hooks its parts install: the preview
// player of the open dialog (none until one is installed) and the new-file format dialog (without one
// no new file can be asked for).
//
// Dialog answers are true when something was chosen; failures inside are caught at the operation's
// boundary, go to the debug trace and answer false. Main thread.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "System/MacTypes.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/Navigation.h"

class CAudioFileFactory;
class CFileDescriptor;
class LArray;
class LFileTypeList;

class CAudioFileFactoryGUI {
public:
  // The items of the save dialog's custom area, counted from the first custom item number.
  enum : DialogItemIndex {
    kItem8Bit = 1,
    kItem16Bit = 2,
    kItem24Bit = 3,
    kItemAIFF = 4,
    kItemSDII = 5,
    kItemWAVE = 6,
    kItem32Bit = 7,
    kItem32BitFloat = 8,
    kItemFormatTitle = 9,
    kItemSampleSizeTitle = 10,
    kItemAddExtension = 11
  };
  static constexpr SInt16 kCustomAreaList = 12002;
  // The custom area is never smaller than this, nor than its item list.
  static constexpr SInt16 kLeastAreaWidth = 160;
  static constexpr SInt16 kLeastAreaHeight = 100;
  static constexpr SInt16 kItemListWidth = 366;
  static constexpr SInt16 kItemListHeight = 124;

  // The preview player of an open dialog, there while the dialog runs: the one file selected in the
  // dialog plays from its start (what played before stops); a selection of none or of several stops it.
  class PreviewPlayer {
  public:
    virtual ~PreviewPlayer() = default;
    virtual SInt16 DoStartPlay(FSRef* inFile) = 0;
    virtual SInt16 DoStopPlay() = 0;
  };
  struct Hooks {
    // Makes the preview player, ready on the master mixing bus; a failure fails the dialog. Null: no
    // preview.
    SInt16 (*newPreviewPlayer)(PreviewPlayer** outPlayer);
    // The new-file format dialog, in the window of that name, starting from the values given, which it
    // updates when the user accepts; false when the user refuses. Null: refused.
    bool (*getNewFilePrms)(CFStringRef inWindow, UInt32* ioType, UInt32* ioSampleRate, UInt32* ioBitDepthID,
                           UInt32* ioStereoMonoID);
  };
  static void SetHooks(const Hooks& inHooks);
  static Hooks GetHooks();
  static Hooks DefaultHooks();

  // Makes every factory created from now on make its dialogs (CAudioFileFactory::SetGUIMaker).
  static void Install();

  explicit CAudioFileFactoryGUI(CAudioFileFactory* inOwner);
  virtual ~CAudioFileFactoryGUI();
  CAudioFileFactoryGUI(const CAudioFileFactoryGUI&) = delete;
  CAudioFileFactoryGUI& operator=(const CAudioFileFactoryGUI&) = delete;

  // --- Open dialogs: the chosen files as FSSpec records into files (emptied first) ---
  // AskToGetFileListNS_X with the types 'AIFF', 'WAVE', 'Sd2f'.
  virtual bool DesignateNewFileToLoad(LArray* outFiles, UInt8 inAllowSeveral, UInt8& ioFlag);
  // AskToGetFileListNS2 with the same types.
  virtual bool ChooseExistingAudioFile2(unsigned char* inPrompt, LArray* outFiles, UInt8 inAllowSeveral);
  // The classic get-file call: title string list 6000 item 7, the prompt as the message, buttons from
  // list 1002 items 14 and 2, several files only when allowed, all readable items offered. The type
  // list does not filter (NavObjectFilter does).
  virtual bool AskToGetFileListNS2(const LFileTypeList& inTypes, unsigned char* inPrompt, LArray* outFiles,
                                   UInt8 inAllowSeveral);
  // The application-modal get-file dialog with the preview player: title list 6000 item 5, buttons list
  // 1002 items 14 and 2; several files only when allowed; the flag comes back as it went in.
  virtual bool AskToGetFileListNS_X(const LFileTypeList& inTypes, LArray* outFiles, UInt8 inAllowSeveral,
                                    UInt8& ioFlag);

  // --- Save dialogs ---
  // The general put-file dialog of the core's file utilities, with the same arguments.
  virtual bool DesignateNewFileToSave(const unsigned char* inName, CFileDescriptor* outFile, unsigned char* outReplacing,
                                      UInt32 inType, unsigned char* inUnused, unsigned char* inMessage);
  // Stores the bit-depth ID and the type as the settings (each only when valid), then asks with
  // AskToPutAudioFileNS_X. False for a null argument.
  virtual bool DesignateNewAudioFileToSave(const unsigned char* inName, CFileDescriptor* outFile,
                                           unsigned char* outReplacing, UInt32* ioBitDepthID, UInt32* ioType);
  // The application-modal put-file dialog with the format and sample-size area, of file type gFileType
  // and creator "Tph+": title list 6000 item 6, buttons list 1002 items 11 and 2, the name proposed. On
  // a save the choices come back in bit-depth ID and type, the replacing flag, and the descriptor holds
  // the name, the folder and, for an existing file, its reference and spec.
  virtual bool AskToPutAudioFileNS_X(const unsigned char* inName, CFileDescriptor* outFile,
                                     unsigned char* outReplacing, UInt32* ioBitDepthID, UInt32* ioType);
  // Asks the format of a new file (the window "CXNewFileFormatDLG" with first-layout, else
  // "CXNewFileFormatDLG2"), then where to put it (the put-file dialog of that type, proposing the name);
  // out receives the chosen file's spec. A file the program has loaded cannot be chosen to be replaced:
  // string list 12007 item 1 and false. Any other existing file stays where it is: it is replaced only
  // once the new file is written whole (the factory's GetNewAudioFileFSRef), so that a failed write
  // loses nothing.
  virtual bool ChooseToGetNewAudioFile(FSSpec* outFile, UInt32* ioType, UInt32* ioSampleRate, UInt32* ioBitDepthID,
                                       UInt32* ioStereoMonoID, UInt8 inFirstLayout, unsigned char* inName);

  // --- The dialogs' callbacks ---
  // The save dialog's: the custom area's size, its items at the start, the clicks on them with their
  // rules, its end. The context is the dialog operation's PutDialogRecord.
  static void NavServicesPutFileDlgHook(NavEventCallbackMessage inMessage, NavCBRecPtr ioRecord, void* inUserData);
  // The open dialogs': a selection in the file list reaches the preview player (the context is the GUI).
  static void NavServicesGetFileDlgHook(NavEventCallbackMessage inMessage, NavCBRecPtr ioRecord, void* inUserData);
  // What an open dialog shows: folders, and files (as 'fsrf' or 'fss ' items) the factory can open.
  static Boolean NavObjectFilter(AEDesc* inItem, void* inInfo, void* inUserData, SInt16 inFilterMode);

  // The record the save dialog's callback works with.
  struct PutDialogRecord {
    WindowRef window = nullptr;  // the custom area's
    Rect customRect{};
    DialogItemIndex firstItem = 0;
  };

  // A code from 1 to 5 (bit-depth IDs); others are ignored.
  static void SetDefaultBitDepthCode(SInt32 inCode);
  // 'AIFF', 'WAVE' or 'Sd2f'; others are ignored.
  static void SetDefaultFileType(UInt32 inType);

  PreviewPlayer* GetPreviewPlayer() const { return mPreviewPlayer; }

private:
  CAudioFileFactory* mOwner;
  PreviewPlayer* mPreviewPlayer = nullptr;  // while an open dialog runs
};

// The choices of the save dialog, kept for the next one.
extern SInt16 gBitsPerSampleCode;          // 2: a bit-depth ID (1 8-bit ... 4 32-bit, 5 32-bit float)
extern UInt32 gFileType;                   // 'AIFF', 'WAVE' or 'Sd2f'
extern DialogRef gNavServDITLResource;     // the custom area's items while a save dialog runs
