// Every system call of the Files layer that a test may want to fail goes through here: the test
// implementation (FilesTesting) injects errors, short transfers and latency, free-space figures and the
// absence of extended attributes or of RENAME_EXCHANGE. Calls return what the system call returns and
// leave errno set as it would.
#pragma once

#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <string>
#include <vector>

#include "System/MacTypes.h"

namespace platform::files::posix {

// What a call is about, for matching faults: the path of the file and the fork refnum (0 when none).
struct Ctx {
  const char* path;
  SInt16 refNum;
};

int Open(const char* path, int flags, mode_t mode);
int Close(int fd);
ssize_t PRead(const Ctx& ctx, int fd, void* buffer, size_t count, off_t offset);
ssize_t PWrite(const Ctx& ctx, int fd, const void* buffer, size_t count, off_t offset);
// The pieces one after another from the offset in one call; a short transfer a test asks for cuts them
// at its count.
ssize_t PWriteV(const Ctx& ctx, int fd, const struct iovec* pieces, int count, off_t offset);
int FDataSync(const Ctx& ctx, int fd);
int FSync(const Ctx& ctx, int fd);
int FTruncate(const Ctx& ctx, int fd, off_t length);
int Rename(const char* from, const char* to, unsigned int flags);  // renameat2 flags
int Link(const char* from, const char* to);                        // faults of Op::Rename
// Flushes a folder's entries to the disk (fsync of the folder), counted for the tests; the faults of
// Op::Fsync on the folder's path apply. A file system that cannot flush a folder counts as done.
int SyncFolder(const char* path);
int Unlink(const char* path);
int Rmdir(const char* path);
int Mkdir(const char* path, mode_t mode);
ssize_t GetXattr(const char* path, const char* name, void* value, size_t size);
int SetXattr(const char* path, const char* name, const void* value, size_t size);
// The same on an open descriptor of the file the path names (the faults of the path apply).
int FSetXattr(const char* path, int fd, const char* name, const void* value, size_t size);
// The names of the object's extended attributes (a final link not followed): 0, or -1 with errno.
int ListXattrNames(const char* path, std::vector<std::string>* names);
int StatVfs(const char* path, struct statvfs* out);

// Sizes set by the test for a volume (false when none).
bool FreeSpaceOverride(SInt16 vRefNum, UInt64* freeBytes, UInt64* totalBytes);
bool RenameExchangeDisabled();
void ResetTesting();
void NoteRenameExchange();

}  // namespace platform::files::posix
