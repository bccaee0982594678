// The preferences file in the Preferences folder: a chunk stream starting with the chunk "main" whose
// 4-byte payload is the preferences version; the preference records' chunks follow it. The data fork
// stays closed between operations; a save is a save by exchange (CSaveFile).
#pragma once

#include "Core/Files/CSaveFile.h"

class CPreferencesFile : public CSaveFile {
public:
  CPreferencesFile(const FSRef* inRef, const NumVersion& inVersion, Boolean inIsNewFile);
  ~CPreferencesFile() override;

  // The file of that name in the Preferences folder, with the wanted version: an existing file whose
  // version matches (or cannot be read) is used as it is; one of another version is reported, kept as
  // a backup ("<name>.old") and replaced by a new file holding only the chunk "main". The leftovers of
  // saves that never ended are removed from the folder first. The caller holds the one reference; null
  // on failure.
  static CPreferencesFile* CreatePreferencesFile(CFStringRef inName, UInt32 inFileType, UInt32 inCreator,
                                                 NumVersion inVersion);

  // Keeps the preferences file as "<name>.old" beside it (an older backup goes), so that the settings
  // it holds are not lost when a new file replaces it; false when it cannot be kept.
  static Boolean KeepAsBackup(FSRef* ioRef);

  // Reads the chunk "main" into the object and into outVersion.
  virtual SInt16 GetVersion(NumVersion* outVersion);
  // Starts a save: the chunk "main" at offset 0, the marker after it for the records' chunks. The save
  // goes into a new file beside the preferences file (with its Finder information, mode and
  // attributes), which EndSaveChunks puts in place only when every write succeeded, so that a failed
  // save leaves the old preferences as they were.
  virtual SInt16 BeginSaveChunks();
  // Ends the save (the file ends after the last chunk written); the save's first error, or 0.
  virtual SInt16 EndSaveChunks();
  virtual Boolean IsItNewFile() const;

  // Opens the data fork read-only around the search and read, and closes it in every case.
  SInt16 LoadChunk(UInt32 inType, void* outBuffer, UInt32 inSize) override;

private:
  SInt16 SaveMainChunk();

  NumVersion mVersion;
  UInt8 mNewFile;
};
