/*
 * Walks a folder tree for a caller's filter, and sets the type and creator of a file. The
 * iteration resolves its container to a path, packs the request into one Walk and passes that by
 * reference down the recursion. A stop asked for at any depth is therefore seen by the levels
 * above. A folder is reported before its contents.
 */
#include "Files/MoreFilesX.h"

#include <sys/stat.h>

#include "CatalogInternal.h"
#include "Internal.h"

namespace platform::files {
namespace {

struct Walk {
  ItemCount maxLevels;
  FSCatalogInfoBitmap which;
  bool wantSpec;
  bool wantName;
  IterateContainerFilterProcPtr filter;
  void* data;
  bool stopped = false;
};

void Visit(Walk& w, const std::string& folder, ItemCount level) {
  bool readable = false;
  std::vector<std::string> names = VisibleEntries(folder, &readable);
  for (const auto& name : names) {
    // Checked for every name because a nested Visit may have set it; the loops above then unwind
    // without calling the filter again.
    if (w.stopped) return;
    std::string path = JoinPath(folder, name);
    ObjectStat os;
    if (StatObject(path, &os) != 0) continue;  // gone meanwhile
    FSCatalogInfo info;
    // An item whose information can't be read is left out, and so is everything under it.
    if (FillCatalogInfo(path, os, w.which, &info) != noErr) continue;
    FSRef ref;
    MakeRef(path, &ref);
    FSSpec spec;
    if (w.wantSpec) PathToSpec(path, &spec);
    HFSUniStr255 uniName;
    if (w.wantName) FillUniName(name, &uniName);
    if (w.filter != nullptr &&
        w.filter(false, level, &info, &ref, w.wantSpec ? &spec : nullptr, w.wantName ? &uniName : nullptr, w.data)) {
      w.stopped = true;
      return;
    }
    // a link to a folder is an item, not a way into it (no loops)
    if (S_ISDIR(os.st.st_mode) && (w.maxLevels == 0 || level < w.maxLevels)) Visit(w, path, level + 1);
  }
}

}  // namespace
}  // namespace platform::files

using namespace platform::files;

OSErr FSChangeCreatorType(const FSRef* ref, OSType fileCreator, OSType fileType) {
  std::string path;
  ObjectStat os;
  OSErr result = LookupRef(ref, &path, &os);
  if (result != noErr) return result;
  if (S_ISDIR(os.st.st_mode)) return notAFileErr;
  return SetTypeAndCreator(path, fileType, fileCreator, true);
}

OSErr FSIterateContainer(const FSRef* container, ItemCount maxLevels, FSCatalogInfoBitmap whichInfo,
                         Boolean wantFSSpec, Boolean wantName, IterateContainerFilterProcPtr iterateFilter,
                         void* yourDataPtr) {
  std::string folder;
  OSErr result = LookupFolderRef(container, &folder);
  // Only nsvErr passes through; any other lookup failure is reported as dirNFErr.
  if (result != noErr) return result == nsvErr ? nsvErr : dirNFErr;
  Walk w{maxLevels, whichInfo, wantFSSpec != 0, wantName != 0, iterateFilter, yourDataPtr};
  // The container's own items are level 1, so maxLevels 1 never descends and 0 sets no limit.
  Visit(w, folder, 1);
  return noErr;
}
