// The program's small file-system operations on FSSpec and FSRef references: volume space, file types,
// dates and sizes, comparing and initialising references, aliases, files and folders that exist (or
// are made on request), the application's bundle and folder, the per-application folder inside a user
// folder, long names and full paths, the put-file dialog that designates a new file, and the check that
// a working folder can be read and written. Every operation is static; failures inside are caught at
// its end and returned as a 16-bit result (0 for success).
#pragma once

#include "CoreFoundation/CFString.h"
#include "Files/Files.h"

class CFileDescriptor;

// What the put-file dialog is asked.
struct SPutFileQuestion {
  CFStringRef clientName;
  CFStringRef windowTitle;
  CFStringRef actionButton;
  CFStringRef cancelButton;
  CFStringRef defaultName;
  CFStringRef message;  // null for none
  UInt32 fileType;
  OSType creator;
};

// Its answer: the folder and name chosen, and whether the user agreed to replace a file of that name.
struct SPutFileAnswer {
  FSRef folder;
  CFStringRef name;  // a reference for the receiver
  Boolean replacing;
};

class CFileUtilities {
public:
  CFileUtilities() = delete;

  static SInt16 FSGetVInfo(SInt16 inVRefNum, HFSUniStr255* outName, UInt64* outFreeBytes, UInt64* outTotalBytes);
  static SInt16 GetDiskSpace(SInt16 inVRefNum, UInt64* outFreeBytes, UInt64* outTotalBytes);
  // dskFulErr when the volume has less than 4 GB free and the bytes asked for reach the free space.
  static SInt16 CheckDiskSpace(FSSpec& inSpec, UInt32 inBytes, UInt32 inMoreBytes);
  // Four spaces, then the Finder type when it can be read.
  static SInt16 GetFileType(const FSSpec* inSpec, UInt32* outType);
  // The dates are UTCDateTime records as they lie in memory, in 64-bit words.
  static SInt16 GetFileDatesAndSizes(const FSSpec* inSpec, UInt64* outCreated, UInt64* outModified,
                                     UInt64* outDataSize, UInt64* outResourceSize);
  static bool CompareFSSpecs(const FSSpec* inA, const FSSpec* inB);
  static SInt16 InitFSSpec(FSSpec* outSpec);
  static SInt16 ResolveFileAlias(FSSpec* ioSpec);
  static bool ExistsOnDisk(const FSSpec* inSpec);
  // The named folder of the folder dirID; made when missing and create is set.
  static bool IsFolderExisting(SInt16 inVRefNum, SInt32 inDirID, unsigned char* inName, bool inCreate,
                               SInt16* outError);
  static bool IsFolderExisting(FSSpec* inFolder, bool inCreate, SInt16* outError);
  static SInt16 GetApplicationFSSpec(FSSpec& outSpec);
  static SInt16 GetDirFromFileFSSpec(const FSSpec& inFile, FSSpec* outFolder);
  static SInt16 GetApplicationDirFSSpec(FSSpec& outSpec);
  // The application-named folder inside the user's folder of the type (made when missing).
  static SInt16 GetUserFolderFSSpecByID(FSSpec& outFolder, UInt32 inFolderType);
  // A name of fewer than 32 characters goes through FSMakeFSSpec (a new file gives -43 with a valid
  // spec); a longer one through its Unicode form.
  static SInt16 GetFSSpecByDirAndName(FSSpec& outFile, unsigned char* inName, const FSSpec* inFolder);
  static SInt16 GetLongFileName(const FSSpec* inSpec, unsigned char* outName);
  static SInt16 GetFullFilePathName(const FSSpec* inSpec, unsigned char* outPath);
  // The put-file dialog: true when a file was designated (the descriptor then holds it).
  static bool DesignateNewFileToSave(const unsigned char* inDefaultName, CFileDescriptor* outFile,
                                     unsigned char* outReplacing, UInt32 inFileType, unsigned char* inUnused,
                                     unsigned char* inMessage);
  // A put-file answer into the descriptor: the name and folder chosen and, when a file of that name
  // exists there, its reference and spec.
  static SInt16 SetFileDescriptor(const SPutFileAnswer& inAnswer, CFileDescriptor* outFile);
  // A warning from the string list, then, on its first button, the folder chooser; -128 when the user
  // does not choose a folder.
  static SInt16 AskChooseFolderWithWarning(FSSpec* ioFolder, SInt32* outDirID, SInt32 inListID, SInt32 inIndex);
  // Until the folder may be read and written, asks for another one; -128 when the user gives up.
  static SInt16 VerifyDirRdWrPrivileges(FSSpec* ioFolder, SInt32 inListID, SInt32 inIndex);

  // The two dialogs. By default they are the Navigation Services put-file dialog (application-modal, no
  // type popup, previews and multiple selection off) and the class library's folder chooser; a test may
  // install others, and a null hook answers as cancelled. Each answers false when the user cancels or
  // the dialog fails.
  struct NavigationHooks {
    bool (*askPutFile)(const SPutFileQuestion& inQuestion, SPutFileAnswer* outAnswer);
    bool (*askChooseFolder)(FSSpec* outFolder, SInt32* outDirID);
  };
  static void SetNavigationHooks(const NavigationHooks& inHooks);
  static NavigationHooks DefaultNavigationHooks();
};
