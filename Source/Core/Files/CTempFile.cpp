/*
 * Ties a disk file's life to its references: ReleaseSelf closes both forks once the count is zero,
 * so that the destructor finds them closed and can delete the file.
 */
#include "Core/Files/CTempFile.h"

#include "Core/Errors/CAppError.h"

CTempFile::CTempFile(const FSRef* inRef) : CFile(inRef) {}

CTempFile::CTempFile(const FSRef* inRef, SInt16 inDataFork, SInt16 inPermission) : CFile(inRef) {
  AdoptDataFork(inDataFork, inPermission);
}

void CTempFile::ReleaseSelf() {
  if (GetNumOfReferences() != 0) return;
  CloseDataFork();
  CloseResourceFork();
}

CTempFile::~CTempFile() {
  // A refnum of -1 marks a closed fork.
  if (mDataForkRefNum != -1 || mResourceForkRefNum != -1) {
    DoErrorDebug("ERROR: CTempFile is still open calling ~CTempFile", fBsyErr);
    return;
  }
  OSErr err = FSDeleteObject(&mFileRef);
  if (err != noErr) DoErrorDebug("Error deleting ~CTempFile from HD", err);
}
