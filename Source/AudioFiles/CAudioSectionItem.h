// One section of an edited file's stream of sample bytes: a byte range of a disk file and the place of
// that range in the stream. Stream position p inside the section is read from file position
// offset + (p - from); the offset is absolute in the file's data fork (it includes the file's sound
// start). The item holds one reference on its file, so that a temporary edit file stays on the disk
// exactly as long as some section, in a list or saved in an undo step, names it.
#pragma once

#include "System/MacTypes.h"

class CFile;

class CAudioSectionItem {
public:
  CAudioSectionItem() = default;
  CAudioSectionItem(CFile* inFile, UInt32 inFrom, UInt32 inHowManyBytes, UInt32 inOffset);
  CAudioSectionItem(const CAudioSectionItem& inOther);
  // The four values; a reference on the new file, the old one released.
  CAudioSectionItem& operator=(const CAudioSectionItem& inOther);
  virtual ~CAudioSectionItem();

  void SetAudioSectionItem(CFile* inFile, UInt32 inFrom, UInt32 inHowManyBytes, UInt32 inOffset);
  CFile* GetFile() const { return mFile; }
  UInt32 GetFrom() const { return mFrom; }
  UInt32 GetHowManyBytes() const { return mHowManyBytes; }
  UInt32 GetOffset() const { return mOffset; }
  void SetFrom(UInt32 inFrom) { mFrom = inFrom; }
  void SetHowManyBytes(UInt32 inBytes) { mHowManyBytes = inBytes; }
  void SetOffset(UInt32 inOffset) { mOffset = inOffset; }
  // The stream position just after the section, in 64 bits.
  UInt64 GetEnd() const { return UInt64(mFrom) + mHowManyBytes; }

private:
  void SetFile(CFile* inFile);

  CFile* mFile = nullptr;
  UInt32 mFrom = 0;
  UInt32 mHowManyBytes = 0;
  UInt32 mOffset = 0;
};
