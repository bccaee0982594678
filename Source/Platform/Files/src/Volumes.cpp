// Volume information: sizes from statvfs, the name of the mount point, its root folder.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "Internal.h"
#include "PosixBackend.h"

using namespace platform::files;

// Finds the volume by its number, or by a nonzero index when the number is kFSInvalidVolumeRefNum,
// and fills whichever outputs are not null. A statvfs failure returns with actualVolume set and
// info zeroed, before the name and root are written.
OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, FSVolumeInfo* info, HFSUniStr255* volumeName, FSRef* rootDirectory) {
  SInt16 v = volume;
  if (v == kFSInvalidVolumeRefNum) {
    if (volumeIndex == 0) return nsvErr;
    v = VolumeAtIndex(volumeIndex);
    if (v == 0) return nsvErr;
  }
  std::string root;
  if (!VolumeRootOf(v, &root)) return nsvErr;
  struct stat st;
  if (::stat(root.c_str(), &st) != 0) return nsvErr;
  if (actualVolume != nullptr) *actualVolume = v;
  if (info != nullptr) {
    std::memset(info, 0, sizeof *info);
    // One statvfs call serves all three groups, so asking for any one fills them all.
    if (whichInfo & (kFSVolInfoSizes | kFSVolInfoBlocks | kFSVolInfoFlags)) {
      struct statvfs vfs;
      if (posix::StatVfs(root.c_str(), &vfs) != 0) return MapErrno(errno, ErrCtx::IO);
      UInt64 unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
      UInt64 total = static_cast<UInt64>(vfs.f_blocks) * unit;
      // f_bavail leaves out blocks reserved for privileged processes.
      UInt64 free = static_cast<UInt64>(vfs.f_bavail) * unit;
      // Comes before the fields are filled, so bytes and block counts derive from the same
      // figures.
      posix::FreeSpaceOverride(v, &free, &total);
      info->totalBytes = total;
      info->freeBytes = free;
      info->blockSize = static_cast<UInt32>(unit);
      UInt64 totalBlocks = unit != 0 ? total / unit : 0, freeBlocks = unit != 0 ? free / unit : 0;
      // Capped, not truncated: 4 TiB in 512-byte units is 2^33 blocks, which a bare cast would
      // turn into 0.
      info->totalBlocks = static_cast<UInt32>(totalBlocks > 0xFFFFFFFFULL ? 0xFFFFFFFFULL : totalBlocks);
      info->freeBlocks = static_cast<UInt32>(freeBlocks > 0xFFFFFFFFULL ? 0xFFFFFFFFULL : freeBlocks);
      if (vfs.f_flag & ST_RDONLY) info->flags |= kFSVolFlagHardwareLockedMask;
    }
    // The root folder's own modification time stands for the volume's.
    if (whichInfo & kFSVolInfoModDate) info->modifyDate = ToUTCDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  }
  if (volumeName != nullptr) FillUniName(VolumeName(root), volumeName);
  if (rootDirectory != nullptr) MakeRef(root, rootDirectory);
  return noErr;
}
