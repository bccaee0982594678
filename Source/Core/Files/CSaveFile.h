// A file saved by exchange, the one way the program replaces a file of the user's (projects,
// preferences, audio files). While a save runs, the stream's data fork, and its resource fork, are those
// of a new file beside the file: hidden, named ".tph-save-" and 12 hexadecimal digits, made exclusively,
// carrying from the start the old file's mode, owner and group (as far as this process may give them)
// and its user.* attributes. The save ends in two steps: the writing (every write checked, the new file
// flushed to the disk and closed), then the exchange with the file, after which the Files layer flushes
// the folder, and the old contents go. A failure at any step leaves the file as it was and takes the
// new file with it.
//
// The object names the file it was made with, so that the stream's users see that name. A symbolic
// link is followed: the save writes the file the link leads to, and the link stays. Other hard links of
// the file keep the old contents: the exchange gives the name a new file.
//
// Each save first removes the leftovers of saves that never ended (a crash, a kill) lying in its folder
// that no process has open; DeleteLeftovers does the same for a folder at start-up.
#pragma once

#include "Core/Files/CFile.h"

class CSaveFile : public CFile {
public:
  explicit CSaveFile(const FSRef* inRef);
  // A save that has not ended is abandoned.
  ~CSaveFile() override;

  // Starts a save: the data fork becomes the new file's, open for reading and writing, its marker at 0.
  // The new file has the catalog information given (inWhichInfo: its Finder information); a null
  // inInfo gives it the file's own Finder information. With inWithResourceFork it has an empty resource
  // fork, which OpenResourceFork opens while the save runs. "asrt" while a fork is open or a save runs;
  // notAFileErr when the file (or what a link leads to) is not a regular file.
  SInt16 BeginSave(UInt32 inWhichInfo, const FSCatalogInfo* inInfo, bool inWithResourceFork);
  // The first write error since BeginSave, else the flush and the closing of the forks.
  SInt16 EndWriting();
  // After EndWriting: the new file takes the file's place, the old contents are deleted.
  SInt16 PutInPlace();
  // The same, the old contents kept under the new file's name: their reference goes to the caller, who
  // deletes them.
  SInt16 PutInPlace(FSRef* outOldContents);
  // EndWriting then PutInPlace.
  SInt16 CommitSave();
  // Closes the forks and deletes the new file; the file stays as it was.
  void AbandonSave();
  Boolean IsSaving() const { return mSaving; }
  // The file the save goes to (a link followed); valid from a successful BeginSave on.
  const FSRef& GetSaveTarget() const { return mTarget; }
  // The new file while a save runs, for a writer that opens it itself (its forks closed again before
  // EndWriting).
  const FSRef& GetNewFile() const { return mNewRef; }

  // While a save runs: the new file's resource fork.
  SInt16 OpenResourceFork(SInt16 inPermission) override;

  // Deletes the leftovers of saves in the folder that no process has open; the platform's code.
  static SInt16 DeleteLeftovers(const FSRef* inFolder);

  // The names of the new files: the Files layer's save-file names (".tph-save-" and 12 hexadecimal digits).
  static constexpr const char* kNamePrefix = platform::files::kSaveFileNamePrefix;

private:
  SInt16 CreateNewFile(const FSRef& inFolder, UInt32 inWhichInfo, const FSCatalogInfo* inInfo,
                       bool inWithResourceFork);

  FSRef mTarget;
  FSRef mNewRef;
  bool mSaving = false;
};
