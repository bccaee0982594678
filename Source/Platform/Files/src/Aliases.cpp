/*
 * Follows symbolic links for the two alias calls, which differ only in how they name the object,
 * an FSRef or an FSSpec. Each turns its argument into a path, lets Resolve follow one link or the
 * whole chain, and writes the target back only if a link was followed. The optional flags are set
 * last, so they stay untouched on an error.
 */
#include "Files/Aliases.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "Internal.h"

namespace platform::files {
namespace {

constexpr int kMaxLinks = 32;

// The object a path leads to after one link (or the whole chain).
OSErr Resolve(const std::string& path, bool chains, std::string* out, bool* isFolder, bool* wasAliased) {
  std::string current = path;
  *wasAliased = false;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0) return MapErrno(errno, ErrCtx::Object);
    // Without chains the second pass stops here even on another link. isFolder then describes that
    // link itself and is false.
    if (!S_ISLNK(st.st_mode) || (*wasAliased && !chains)) {
      *out = current;
      *isFolder = S_ISDIR(st.st_mode);
      return noErr;
    }
    // hops is the number of links already followed, so 32 links in a row still resolve and a 33rd
    // is refused.
    if (hops >= kMaxLinks) return fnfErr;  // a loop
    char target[PATH_MAX];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
    if (n < 0) return MapErrno(errno, ErrCtx::Object);
    target[n] = '\0';
    // A relative target counts from the folder holding the link, not from the process's working
    // directory.
    std::string next = target[0] == '/' ? std::string(target) : JoinPath(ParentOf(current), target);
    current = NormalisePath(next);
    *wasAliased = true;
    if (::lstat(current.c_str(), &st) != 0) return fnfErr;  // a link to nothing
  }
}

}  // namespace
}  // namespace platform::files

using namespace platform::files;

OSErr FSResolveAliasFile(FSRef* theRef, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased) {
  if (theRef == nullptr) return paramErr;
  std::string path;
  OSErr result = RefPath(theRef, &path);
  if (result != noErr) return result;
  std::string target;
  bool isFolder = false, aliased = false;
  result = Resolve(path, resolveAliasChains, &target, &isFolder, &aliased);
  if (result != noErr) return result;
  if (aliased) MakeRef(target, theRef);
  if (targetIsFolder != nullptr) *targetIsFolder = isFolder;
  if (wasAliased != nullptr) *wasAliased = aliased;
  return noErr;
}

OSErr ResolveAliasFile(FSSpec* theSpec, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased) {
  if (theSpec == nullptr) return paramErr;
  std::string path;
  OSErr result = SpecToPath(theSpec, &path);
  if (result != noErr) return result;
  std::string target;
  bool isFolder = false, aliased = false;
  result = Resolve(path, resolveAliasChains, &target, &isFolder, &aliased);
  if (result != noErr) return result;
  if (aliased) {
    result = PathToSpec(target, theSpec);
    if (result != noErr) return result;
  }
  if (targetIsFolder != nullptr) *targetIsFolder = isFolder;
  if (wasAliased != nullptr) *wasAliased = aliased;
  return noErr;
}
