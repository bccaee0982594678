// The file a conversion writes: a new file beside its target under a temporary name, created exclusively,
// put in place only once it is complete (flushed, then exchanged with the target or renamed to its name).
// Until then, and on any failure, the target keeps its previous contents.
#pragma once

#include <string>

#include "Files/Files.h"

namespace platform::media {

// The folder and the name (UTF-8) of the file an FSSpec or a path names, whether it exists or not:
// fnfErr or dirNFErr when the folder does not exist.
OSErr TargetOfSpec(const FSSpec& inSpec, FSRef* outFolder, std::string* outName);
OSErr TargetOfPath(const std::string& inPath, FSRef* outFolder, std::string* outName);
// The UTF-8 name and folder path of an existing file.
OSErr NameOfFile(const FSRef& inFile, std::string* outName, std::string* outFolderPath);

class TargetFile {
public:
  TargetFile() = default;
  ~TargetFile();  // a file not put in place is closed and deleted
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Creates the temporary file in the folder and opens it for writing; notAFileErr when the target is a
  // folder.
  OSErr Create(const FSRef& inFolder, const std::string& inName);
  FSIORefNum Fork() const { return mFork; }
  // Flushes and closes the file, gives it the Finder type and creator (both 0: none) and puts it in place;
  // the target's old contents are deleted. On failure the temporary file is deleted and the target stays.
  OSErr Commit(OSType inType, OSType inCreator);
  // Closes and deletes the file (nothing after Commit).
  void Discard();

private:
  FSRef mFolder{};
  std::u16string mName;
  FSRef mTemporary{};
  FSIORefNum mFork = 0;
  bool mOpen = false;
  bool mExists = false;
};

}  // namespace platform::media
