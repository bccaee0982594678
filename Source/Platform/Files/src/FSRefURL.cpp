/*
 * Converts between file references and CFURLs by way of file system paths; both directions need
 * the object to exist, and failure gives null or false.
 */
#include "Files/FSRefURL.h"

#include <sys/stat.h>

#include <climits>
#include <vector>

#include "CatalogInternal.h"
#include "Internal.h"

using namespace platform::files;

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* fsRef) {
  std::string path;
  ObjectStat os;
  if (LookupRef(fsRef, &path, &os) != noErr) return nullptr;
  return CFURLCreateFromFileSystemRepresentation(allocator, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), S_ISDIR(os.st.st_mode));
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef) {
  if (url == nullptr || fsRef == nullptr) return false;
  std::vector<UInt8> buffer(PATH_MAX + 1);
  if (!CFURLGetFileSystemRepresentation(url, true, buffer.data(), static_cast<CFIndex>(buffer.size()))) return false;
  std::string path = NormalisePath(reinterpret_cast<const char*>(buffer.data()));
  ObjectStat os;
  if (StatObject(path, &os) != 0) {
    if (path == "/") return false;
    struct stat st;
    std::string folder = ParentOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // The exact path failed, so the folder is searched for an entry matching the name; the
    // reference then takes that entry's path. The root has no folder to search, hence the check
    // above.
    std::string found = FindEntry(folder, LeafOf(path));
    if (found.empty()) return false;
    path = found;
  }
  MakeRef(path, fsRef);
  return true;
}
