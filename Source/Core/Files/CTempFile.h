// A file that exists while someone holds a reference: the last Release closes its forks and deletes
// the file from the disk. A file still open when the object goes is left on disk (and reported).
#pragma once

#include "Core/Files/CFile.h"

class CTempFile : public CFile {
public:
  explicit CTempFile(const FSRef* inRef);
  // The file with its data fork open already (the refnum and permission it was opened with).
  CTempFile(const FSRef* inRef, SInt16 inDataFork, SInt16 inPermission);
  ~CTempFile() override;

protected:
  void ReleaseSelf() override;
};
