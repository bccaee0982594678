/*
 * Keeps the section's reference on its file in step with mFile: constructors, assignment and
 * destructor all go through SetFile, so a copy holds a reference of its own.
 */
#include "AudioFiles/CAudioSectionItem.h"

#include "Core/Files/CFile.h"

CAudioSectionItem::CAudioSectionItem(CFile* inFile, UInt32 inFrom, UInt32 inHowManyBytes, UInt32 inOffset) {
  SetAudioSectionItem(inFile, inFrom, inHowManyBytes, inOffset);
}

CAudioSectionItem::CAudioSectionItem(const CAudioSectionItem& inOther) {
  SetAudioSectionItem(inOther.mFile, inOther.mFrom, inOther.mHowManyBytes, inOther.mOffset);
}

CAudioSectionItem& CAudioSectionItem::operator=(const CAudioSectionItem& inOther) {
  if (this != &inOther) SetAudioSectionItem(inOther.mFile, inOther.mFrom, inOther.mHowManyBytes, inOther.mOffset);
  return *this;
}

CAudioSectionItem::~CAudioSectionItem() { SetFile(nullptr); }

void CAudioSectionItem::SetAudioSectionItem(CFile* inFile, UInt32 inFrom, UInt32 inHowManyBytes, UInt32 inOffset) {
  SetFile(inFile);
  mFrom = inFrom;
  mHowManyBytes = inHowManyBytes;
  mOffset = inOffset;
}

void CAudioSectionItem::SetFile(CFile* inFile) {
  if (inFile == mFile) return;
  // The new file is referenced and stored before the old one is released, so mFile does not name a
  // released file while Release runs.
  if (inFile != nullptr) inFile->AddRef(this);
  CFile* old = mFile;
  mFile = inFile;
  if (old != nullptr) old->Release(this);
}
