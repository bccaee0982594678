// Catalog helpers shared by the layer's files.
#pragma once

#include <string>
#include <vector>

#include "Internal.h"

namespace platform::files {

// The reference's path and status: nsvErr for a bad reference, fnfErr when nothing is there.
OSErr LookupRef(const FSRef* ref, std::string* path, ObjectStat* os);
// The same for a reference that must name a folder (dirNFErr otherwise).
OSErr LookupFolderRef(const FSRef* ref, std::string* path);
// The immutable or append-only flag.
bool HasLockFlag(const std::string& path, const struct stat& st);
// A folder's entries in directory order, without "." and "..", and without the sidecars of entries
// present; readable (when given) tells whether the folder could be read.
std::vector<std::string> VisibleEntries(const std::string& dir, bool* readable);
OSErr FillCatalogInfo(const std::string& path, const ObjectStat& os, FSCatalogInfoBitmap which, FSCatalogInfo* info);
std::string ObjectName(const std::string& path);
std::string FSSpecName(ConstStr255Param name);
std::string ResolveChild(const std::string& folder, const std::string& name);
OSErr FolderOf(SInt16 vRefNum, SInt32 dirID, std::string* folder);
// keepZero: a zero type or creator keeps the current one.
OSErr SetTypeAndCreator(const std::string& path, OSType type, OSType creator, bool keepZero);

}  // namespace platform::files
