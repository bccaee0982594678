// The fork table: refnums 1..32767 index fixed slots. Looking a refnum up takes no lock and allocates
// nothing, so the render thread and the I/O worker can resolve refnums; opening and closing happen on
// the main thread under the table's mutex.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <string>

#include "Files/Files.h"

namespace platform::files {

enum : UInt8 { kSlotNeverIssued = 0, kSlotOpen = 1, kSlotClosed = 2 };

struct ForkSlot {
  std::atomic<UInt8> state{kSlotNeverIssued};
  int fd = -1;
  SInt8 permission = 0;
  bool canRead = false;
  bool canWrite = false;
  bool resource = false;  // the sidecar's resource fork, read only
  SInt64 base = 0;        // resource fork: where its bytes start in the sidecar
  SInt64 length = 0;      // resource fork: how many there are
  std::atomic<SInt64> mark{0};
  std::atomic<UInt32> inFlight{0};
  dev_t dev = 0;  // the file's identity (for a resource fork, the data file's)
  ino_t ino = 0;
  std::string path;  // the file the descriptor reads (for faults and the temporary-folder choice)
};

constexpr SInt16 kMaxRefNum = 32767;

// rfNumErr for a refnum never given out (or out of range), fnOpnErr for a closed one.
ForkSlot* SlotOf(SInt16 refNum, OSErr* error);

// Where a transfer of the mode and offset starts; posErr when before the start.
OSErr ResolvePosition(ForkSlot& slot, UInt16 mode, SInt64 offset, SInt64* position);
SInt64 ForkLength(ForkSlot& slot);

// Transfers on the caller's thread: eofErr with the bytes up to the end, the mapped errno with the
// partial count on failure.
OSErr DoRead(ForkSlot& slot, SInt16 refNum, SInt64 position, ByteCount count, void* buffer, ByteCount* actual,
             UInt16 hints);
OSErr DoWrite(ForkSlot& slot, SInt16 refNum, SInt64 position, ByteCount count, const void* buffer, ByteCount* actual);

// Puts the descriptor (-1 for an empty resource fork) in a free slot with the slot's fields; a data fork
// open for writing is checked against other writers of the file first. opWrErr or tmfoErr close it.
OSErr InstallFork(const ForkSlot& slot, int fd, SInt8 permissions, FSIORefNum* forkRefNum);
// The data fork of a descriptor just opened on the regular file at the path (st: the descriptor's fstat).
OSErr InstallNewDataFork(int fd, const struct stat& st, SInt8 permissions, bool canRead, bool canWrite,
                         const std::string& path, FSIORefNum* forkRefNum);

// A refnum for a resource file the Resource Manager opened (no descriptor: its map is in memory), so
// that the file counts as open; 0 when no refnum is free.
SInt16 RegisterResourceFile(dev_t dev, ino_t ino, const std::string& path);
void ReleaseResourceFile(SInt16 refNum);

// AsyncIO.cpp: waits (main thread) until the transfers queued on the refnum have completed; in manual
// mode it completes them on the calling thread.
void WaitForTransfers(ForkSlot& slot, SInt16 refNum);
void EnsureWorker();
void ResetAsync();

}  // namespace platform::files
