/*
 * Holds one process-wide pointer to the dialog service, without owning it.
 */
#include "Core/Files/CFileDialogService.h"

#include <utility>

namespace {
CFileDialogService* sService = nullptr;
}  // namespace

CFileDialogService::~CFileDialogService() {
  // Only the installed service clears the pointer; one replaced earlier leaves its successor in
  // place.
  if (sService == this) sService = nullptr;
}

CFileDialogService* CFileDialogService::Get() { return sService; }

CFileDialogService* CFileDialogService::Install(CFileDialogService* inService) {
  return std::exchange(sService, inService);
}
