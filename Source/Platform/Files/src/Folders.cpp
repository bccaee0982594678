// The Folder Manager's special folders on the XDG base directories.
#include "Files/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Internal.h"

namespace platform::files {
namespace {

// Turns a classic folder type into a directory path and returns it either as a volume and
// directory number or as a reference. Both public calls go through FolderPath, which picks the
// path from the environment, user-dirs.dirs or a fixed default and then checks or creates it. The
// temporary folder goes its own way: it must lie on the requested volume and be private to the
// user, so several places are tried in turn. The code here keeps no state between calls.
constexpr const char* kAppFolder = "Tessaphon";

// A folder of user-dirs.dirs ("XDG_MUSIC_DIR="$HOME/Music""), or empty.
std::string UserDir(const char* key) {
  std::ifstream in(JoinPath(XdgDir("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"));
  std::string line, prefix = key;
  prefix += "=\"";
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    // The last quote on the line closes the value. When the only quote is the opening one, its
    // index is prefix.size() - 1, so the line is skipped.
    size_t end = line.rfind('"');
    if (end == std::string::npos || end < prefix.size()) continue;
    std::string value = line.substr(prefix.size(), end - prefix.size());
    // With the home directory /home/a, "$HOME/Music" becomes "/home/a" + "/Music".
    if (value.compare(0, 5, "$HOME") == 0) value = HomeDir() + value.substr(5);
    // A relative or empty value does not end the search: a later line with the same key may still
    // answer.
    if (!value.empty() && value[0] == '/') return NormalisePath(value);
  }
  return std::string();
}

// The environment wins over the file, and the file over the fallback below the home directory. A
// relative path in the environment counts as unset.
std::string UserFolder(const char* key, const char* fallback) {
  const char* value = std::getenv(key);
  if (value != nullptr && value[0] == '/') return NormalisePath(value);
  std::string fromFile = UserDir(key);
  if (!fromFile.empty()) return fromFile;
  return JoinPath(HomeDir(), fallback);
}

OSErr Existing(const std::string& path, bool create, mode_t mode) {
  struct stat st;
  // stat follows links, so a link to a directory is accepted. Something else under that name gives
  // dirNFErr even when create is set.
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? OSErr(noErr) : OSErr(dirNFErr);
  if (!create) return fnfErr;
  int err = MakeFolders(path, mode);
  if (err != 0) return MapErrno(err, ErrCtx::Modify);
  return noErr;
}

// A folder that is ours alone: a real directory (not a link) owned by us that nobody else may enter.
bool Private(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // Access for others is taken away rather than refused: 0755 & 077 leaves 055, so the folder is
  // set to 0700 and accepted if that succeeds.
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

OSErr TempFolder(SInt16 vRefNum, bool create, std::string* out) {
  Volume volume;
  if (vRefNum <= kClassicDomain || vRefNum == 0) {
    volume = VolumeOf(TempRoot());
  } else {
    std::string root;
    if (!VolumeRootOf(vRefNum, &root)) return nsvErr;
    volume = VolumeOf(root);
  }
  std::string uid = std::to_string(::geteuid());
  std::string ours = "tessaphon-", hidden = ".tessaphon-tmp-";
  ours += uid;
  hidden += uid;
  // The flag says whether missing parent folders may be made too; the order is the order of
  // preference.
  std::vector<std::pair<std::string, bool>> candidates = {
      {JoinPath(TempRoot(), ours), false},
      {JoinPath(JoinPath(XdgDir("XDG_DATA_HOME", ".local/share"), kAppFolder), ".tmp"), true},
      {JoinPath(HomeDir(), ".cache/tessaphon-tmp"), true},
  };
  std::string written;
  if (LastWriteFolderOn(volume, &written)) candidates.emplace_back(JoinPath(written, hidden), false);
  candidates.emplace_back(JoinPath(volume.root, hidden), false);
  for (const auto& [path, parents] : candidates) {
    // Tested before anything is created, so that no folder is left on a volume the caller did not
    // ask for.
    if (VolumeOf(path).root != volume.root) continue;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (!create) continue;
      if (parents && MakeFolders(ParentOf(path), 0700) != 0) continue;
      // EEXIST is let through because another process may have made the folder since the lstat;
      // Private then decides whether it can be used.
      if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) continue;
      if (VolumeOf(path).root != volume.root) continue;  // made on another mount after all
    }
    if (Private(path)) {
      *out = path;
      return noErr;
    }
  }
  return create ? dirNFErr : fnfErr;
}

// The path is filled in before the folder is checked, so it means something to the caller only
// with noErr.
OSErr FolderPath(SInt16 vRefNum, OSType type, bool create, std::string* path) {
  switch (type) {
    case kPreferencesFolderType:
      *path = JoinPath(XdgDir("XDG_CONFIG_HOME", ".config"), kAppFolder);
      return Existing(*path, create, 0700);
    case kApplicationSupportFolderType:
      *path = XdgDir("XDG_DATA_HOME", ".local/share");
      return Existing(*path, create, 0700);
    case kMusicDocumentsFolderType:
      *path = UserFolder("XDG_MUSIC_DIR", "Music");
      return Existing(*path, create, 0777);
    case kDocumentsFolderType:
      *path = UserFolder("XDG_DOCUMENTS_DIR", "Documents");
      return Existing(*path, create, 0777);
    case kDesktopFolderType:
      *path = UserFolder("XDG_DESKTOP_DIR", "Desktop");
      return Existing(*path, create, 0777);
    case kCurrentUserFolderType:
      *path = HomeDir();
      // The home directory is only looked up, never created, whatever the caller asked for.
      return Existing(*path, false, 0);
    case kTemporaryFolderType:
      return TempFolder(vRefNum, create, path);
    case kVolumeRootFolderType: {
      if (vRefNum <= kClassicDomain || vRefNum == 0) {
        path->assign(1, '/');
        return noErr;
      }
      return VolumeRootOf(vRefNum, path) ? OSErr(noErr) : OSErr(nsvErr);
    }
    default:
      return fnfErr;
  }
}

}  // namespace
}  // namespace platform::files

using namespace platform::files;

OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum, SInt32* foundDirID) {
  std::string path;
  OSErr result = FolderPath(vRefNum, folderType, createFolder, &path);
  if (result != noErr) return result;
  if (foundVRefNum != nullptr) *foundVRefNum = VRefNumOfPath(path);
  if (foundDirID != nullptr) *foundDirID = DirIdOf(path);
  return noErr;
}

OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef) {
  if (foundRef == nullptr) return paramErr;
  std::string path;
  OSErr result = FolderPath(vRefNum, folderType, createFolder, &path);
  if (result != noErr) return result;
  MakeRef(path, foundRef);
  return noErr;
}
