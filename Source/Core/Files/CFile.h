// The stream on a file: names the file by an FSRef, opens and closes its data fork (the stream's bytes)
// and its resource fork (a resource file in the AppleDouble sidecar), and adds creation, renaming,
// names and paths, alias resolution, and file references kept inside other streams. Operations return
// 16-bit codes (0 for success; "nilP" and "asrt" as their low 16 bits) and catch their own failures.
#pragma once

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Core/Streams/CXStream.h"
#include "Files/Files.h"

class CFile : public CXStream {
public:
  explicit CFile(const FSSpec& inSpec);
  explicit CFile(const FSRef* inRef);
  ~CFile() override;

  // Stream transfers, all on the data fork. Mode 2 of SetMarker and SetLength takes a positive offset
  // as a distance back from the end.
  SInt16 SetMarker(SInt64 inOffset, UInt16 inMode) override;
  SInt64 GetMarker() const override;  // 0 when the platform fails
  SInt64 GetLength() const override;  // 0 when the platform fails
  SInt16 PutBytes(const void* inBuffer, SInt32& ioCount) override;
  // The pieces in one gathered write of the data fork.
  void WritePieces(const Piece* inPieces, size_t inCount) override;
  // A read that meets the end returns -39 with the bytes it got.
  SInt16 GetBytes(void* outBuffer, SInt32& ioCount) override;

  // The Str255 receives the empty text first, then the name or path when it can be had.
  virtual SInt16 GetFullPathName(unsigned char* outPath);
  virtual SInt16 GetFileName(unsigned char* outName);
  virtual SInt16 GetSpecifier(FSSpec& outSpec);
  virtual CFStringRef GetFullPathName();  // new, UTF-8 POSIX path; null on failure
  virtual CFStringRef GetFileName();      // new; null on failure
  virtual SInt16 GetSpecifier(FSRef* outRef);
  virtual SInt16 LoadFSRefFromStream(CXStream* inStream);
  virtual SInt16 SaveFSRefToStream(CXStream* inStream);
  virtual SInt16 GetDataForkRefNum() const;
  virtual SInt16 GetDataPrivileges() const;
  virtual SInt16 GetResourceForkRefNum() const;
  virtual SInt16 GetResourcePrivileges() const;
  // "asrt" when the fork is open already (the open fork stays as it is).
  virtual SInt16 OpenDataFork(SInt16 inPermission);
  virtual SInt16 OpenResourceFork(SInt16 inPermission);
  // 0 at once for a closed fork; otherwise the refnum and permission become -1 whatever the close says.
  virtual SInt16 CloseDataFork();
  virtual SInt16 CloseResourceFork();
  virtual SInt16 Rename(HFSUniStr255* inName);
  virtual SInt16 Rename(unsigned char* inName);
  virtual Boolean ExistsOnDisk();
  virtual SInt16 ResolveFileAlias();
  virtual Boolean IsFileOpen() const;
  virtual SInt16 SetLength(SInt64 inLength, UInt16 inMode);
  virtual SInt16 GetVRefNum();
  // Reads at an absolute offset (from the start, with the cache hint).
  virtual SInt16 GetBytesAt(SInt64 inOffset, void* outBuffer, SInt32& ioCount);
  virtual SInt16 FlushForks();
  virtual SInt16 FlushResourceFork();
  virtual SInt16 FlushDataFork();
  // After a save by exchange while this stream still has readers (undo steps of an edited file): the
  // stream names the file that now holds the contents it had (its forks closed, to be opened again),
  // and that file leaves the disk when the stream goes.
  virtual void MoveOntoOldContents(const FSRef* inOldContents);

  // Creates the file a URL names in its parent folder: -4960 when the parent or the name cannot be
  // had, or the name is empty. The selector is passed only with catalog information.
  static SInt16 CreateFileUsingCFURL(FSRef* outRef, CFURLRef inURL, UInt32 inWhichInfo, const FSCatalogInfo* inInfo,
                                     bool inWithResourceFork);
  static SInt16 CreateFileUsingCFURL(FSRef* outRef, CFURLRef inURL, UInt32 inFileType, UInt32 inCreator,
                                     bool inWithResourceFork);
  static SInt16 CreateNewDataFile(const FSSpec* inSpec, UInt32 inCreator, UInt32 inFileType, SInt16 inScript);
  // The catalog information that gives a new file this Finder type and creator (kFSCatInfoFinderInfo).
  static FSCatalogInfo FinderCatalogInfo(UInt32 inFileType, UInt32 inCreator);
  // A file reference in a stream: one C string holding the file's POSIX path after alias resolution.
  static SInt16 SaveFSRefToStream(CXStream* inStream, FSRef* inRef);
  // Reads the path back; a missing file fails with the platform's code and leaves outRef untouched.
  static SInt16 LoadFSRefFromStream(CXStream* inStream, FSRef* outRef);

  enum : SInt16 { kCannotMakeFileFromURL = -4960 };

protected:
  // The first write error since the data fork was opened (0 when none), so that a save that lost bytes
  // is not taken for a good one.
  SInt16 GetWriteError() const { return mWriteError; }
  // Makes a fork another file opened the stream's data fork (a save into a new file beside this one).
  void AdoptDataFork(SInt16 inRefNum, SInt16 inPermission);
  // OpenResourceFork on the resource file of the file given (this stream's own, or a new file's).
  SInt16 OpenResourceForkOf(const FSRef* inRef, SInt16 inPermission);

  FSRef mFileRef;
  SInt16 mDataForkRefNum = -1;
  SInt16 mResourceForkRefNum = -1;
  SInt16 mDataForkPerm = -1;
  SInt16 mResourceForkPerm = -1;

private:
  SInt16 mWriteError = 0;
  bool mDeleteWhenGone = false;
};
