// A save of audio into the place a URL names, the one way the program writes a user's audio file: the
// new file is written whole under a hidden name beside its place (".tph-save-" and 12 hexadecimal
// digits, made exclusively; a file it replaces gives it its mode, owner and attributes), flushed and
// closed, and only then exchanged with the existing file or, for a name that is free, renamed to it.
// Until then the place stays as it was; an abandoned save takes the hidden file, and its sidecar, with
// it. A loaded file other than the one saved in place is refused (23489); one the program holds open
// otherwise is refused by the exchange (-47).
//
// The audio goes in through a direct, unshared handle of properties 7 on the new file, which the
// writer fills (the export edit of the saved file) and which is closed before the file is put in place.
// Main thread.
#pragma once

#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioFile;
class CAudioFilePrms;
class CPhysicalFile;
class CSaveFile;

class CAudioFileSave {
public:
  CAudioFileSave();
  // A save not put in place is abandoned.
  ~CAudioFileSave();
  CAudioFileSave(const CAudioFileSave&) = delete;
  CAudioFileSave& operator=(const CAudioFileSave&) = delete;

  // Makes the new file (an empty audio file of the parameters) and the handle on it. inSavedInPlace is
  // the physical file whose own disk file the save replaces (it is loaded, and not refused); null for
  // any other save. "nilP" for a null URL or parameters or without the factory.
  SInt16 Begin(CFURLRef inURL, CAudioFilePrms* inPrms, CPhysicalFile* inSavedInPlace);
  // The handle the writer fills; null before Begin.
  CAudioFile* GetAudioFile() const { return mFile; }
  // The handle's fork flushed and closed (every failure counts) and the handle released. A failure
  // abandons the save.
  SInt16 EndWriting();
  // After EndWriting: the new file takes its place. With outOldContents, a replace keeps the old
  // contents under the hidden name and hands their reference to the caller, who deletes them;
  // otherwise they are deleted. A failure abandons the save.
  SInt16 PutInPlace(FSRef* outOldContents = nullptr);
  // EndWriting, then PutInPlace.
  SInt16 Commit();
  void Abandon();
  // Whether the URL leads to the disk file of the physical file (a link on either side followed).
  static bool NamesDiskFileOf(CFURLRef inURL, CPhysicalFile* inFile);
  // The disk file saved (a link followed), valid after a successful Commit.
  const FSRef& GetPlace() const { return mPlace; }

private:
  SInt16 BeginReplace(const FSRef& inExisting, const CAudioFilePrms& inPrms, FSRef* outNewFile);
  SInt16 BeginNewName(CFURLRef inURL, const CAudioFilePrms& inPrms, FSRef* outNewFile);

  CSaveFile* mSave = nullptr;  // a replace of an existing file
  FSRef mHidden{};             // a new name: the hidden file, renamed at the end
  bool mHasHidden = false;
  bool mWritten = false;
  HFSUniStr255 mLeaf{};
  CAudioFile* mFile = nullptr;
  FSRef mPlace{};
};
