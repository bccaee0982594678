// The Folder Manager on the XDG base directories:
//   preferences 'pref'           $XDG_CONFIG_HOME/Tessaphon (default ~/.config/Tessaphon), made 0700
//   application support 'asup'   $XDG_DATA_HOME (default ~/.local/share; callers add "Tessaphon")
//   music documents              $XDG_MUSIC_DIR, else the user-dirs.dirs entry, else ~/Music
//   documents, desktop           likewise with XDG_DOCUMENTS_DIR, XDG_DESKTOP_DIR
//   temporary items 'temp'       a private (0700) folder of ours on the volume asked for
// A missing folder with create false gives fnfErr.
#pragma once

#include "Files/Files.h"

enum : SInt16 {
  kOnSystemDisk = -32768,
  kOnAppropriateDisk = -32767,
  kSystemDomain = -32766,
  kLocalDomain = -32765,
  kNetworkDomain = -32764,
  kUserDomain = -32763,
  kClassicDomain = -32762,
};

enum : Boolean { kDontCreateFolder = false, kCreateFolder = true };

enum : OSType {
  kPreferencesFolderType = 'pref',
  kApplicationSupportFolderType = 'asup',
  kTemporaryFolderType = 'temp',
  kMusicDocumentsFolderType = 0xB5646F63,  // 'µdoc'
  kDocumentsFolderType = 'docs',
  kDesktopFolderType = 'desk',
  kCurrentUserFolderType = 'cusr',
  kVolumeRootFolderType = 'root',
};

OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum, SInt32* foundDirID);
OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef);
