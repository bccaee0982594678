// Data and resource forks: the fork table, FSOpenFork and the transfers on the caller's thread, the
// classic 32-bit calls and the synchronous parameter-block calls.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "AppleDouble.h"
#include "CatalogInternal.h"
#include "ForkTable.h"
#include "Internal.h"
#include "PosixBackend.h"

namespace platform::files {
namespace {

// Keeps the open forks in a fixed array of slots indexed by refnum and carries out transfers on
// them. An open fills a slot's fields and publishes it last with a release store of kSlotOpen, so
// SlotOf can resolve a refnum without a lock; the mutex here guards the inode index, the open
// count and the write folders. Reads and writes resolve the refnum, wait for queued transfers,
// turn mode and offset into an absolute position, transfer, and then move the mark. The classic
// calls convert 32-bit values and hand on to the FS calls.
struct Table {
  std::mutex mutex;  // opening and closing
  // Keyed by device and inode, so that two names of one file meet in the same list. A key exists
  // only while at least one refnum is listed under it.
  std::map<std::pair<dev_t, ino_t>, std::vector<SInt16>> byInode;
  SInt16 next = 2;  // 1 stays free: the application's resource file
  UInt32 open = 0;
  // Holds at most one entry per volume root; CloseAllForks empties it.
  std::vector<std::pair<Volume, std::string>> writeFolders;  // last folder written per volume
};

// Allocated on first use and never deleted, so the mutex stays usable while the program's static
// objects are being destroyed.
Table& Tab() {
  static Table* table = new Table;
  return *table;
}

// Null until the first refnum is allocated. SlotOf reads it directly and so never creates the
// array itself.
std::atomic<ForkSlot*> sSlots{nullptr};

ForkSlot* Slots() {
  ForkSlot* slots = sSlots.load(std::memory_order_acquire);
  if (slots == nullptr) {
    // first use on the main thread (an open); never freed, the I/O worker may run at exit
    static ForkSlot* made = new ForkSlot[kMaxRefNum + 1];
    // Pairs with the acquire loads: a thread that sees the pointer also sees the constructed
    // slots.
    sSlots.store(made, std::memory_order_release);
    slots = made;
  }
  return slots;
}

const UniChar kResourceForkName[] = {'R', 'E', 'S', 'O', 'U', 'R', 'C', 'E', '_', 'F', 'O', 'R', 'K'};
constexpr size_t kResourceForkNameLength = sizeof kResourceForkName / sizeof kResourceForkName[0];

// A free refnum (round robin, so that a closed refnum is not reused at once), or 0.
SInt16 AllocateLocked(Table& t) {
  // The caller holds the mutex. The slot returned is not yet marked open, so the caller must fill
  // and publish it before unlocking, or the same slot could be handed out again.
  ForkSlot* slots = Slots();
  for (int tries = 0; tries < kMaxRefNum; ++tries) {
    SInt16 r = t.next;
    // After 32767 the search goes on at 2, as one more would not fit in SInt16. There are 32766
    // candidates and 32767 tries, so each slot is looked at before giving up.
    t.next = r >= kMaxRefNum ? 2 : static_cast<SInt16>(r + 1);
    if (slots[r].state.load(std::memory_order_acquire) != kSlotOpen) return r;
  }
  return 0;
}

// The caller holds the mutex. Resource forks and read-only slots never conflict. Two writers get
// along only if both asked for fsRdWrShPerm: a shared request beside a slot opened with fsRdWrPerm
// still finds a conflict.
bool OtherWriter(Table& t, dev_t dev, ino_t ino, bool wantShared) {
  auto it = t.byInode.find({dev, ino});
  if (it == t.byInode.end()) return false;
  for (SInt16 r : it->second) {
    ForkSlot& s = Slots()[r];
    if (s.resource || !s.canWrite) continue;
    if (wantShared && s.permission == fsRdWrShPerm) continue;
    return true;
  }
  return false;
}

// The slot is released even when closing the descriptor fails; ioErr then only reports the failure
// and the refnum is gone all the same. Takes the mutex itself, so it must not be called with the
// mutex held.
OSErr CloseSlot(ForkSlot& slot, SInt16 refNum) {
  OSErr result = noErr;
  if (slot.fd >= 0 && posix::Close(slot.fd) != 0) result = ioErr;
  Table& t = Tab();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byInode.find({slot.dev, slot.ino});
  if (it != t.byInode.end()) {
    auto& refs = it->second;
    for (size_t i = 0; i < refs.size(); ++i)
      if (refs[i] == refNum) {
        refs.erase(refs.begin() + static_cast<long>(i));
        break;
      }
    // FileHasOpenFork tests only whether the key is present, so an empty list left behind would
    // make the file look open for good.
    if (refs.empty()) t.byInode.erase(it);
  }
  slot.fd = -1;
  slot.path.clear();
  slot.path.shrink_to_fit();  // a closed slot keeps no memory (refnums are not given out again soon)
  --t.open;
  // Stored last and under the mutex, so that AllocateLocked cannot give the slot out before its
  // old fields are cleared.
  slot.state.store(kSlotClosed, std::memory_order_release);
  return result;
}

// The position for the classic calls' 32-bit words: mode 1 reads the unsigned bit pattern.
SInt64 ClassicOffset(UInt16 mode, SInt32 offset) {
  // From the start, -1 becomes 4294967295, which lets 32-bit callers reach offsets up to 4 GB. In
  // the other modes the sign is kept, so -1 from the mark steps back one byte.
  if ((mode & 3) == fsFromStart) return static_cast<SInt64>(static_cast<UInt32>(offset));
  return offset;
}

}  // namespace

ForkSlot* SlotOf(SInt16 refNum, OSErr* error) {
  ForkSlot* slots = sSlots.load(std::memory_order_acquire);
  // Before the first open there is no array, so no refnum has ever been issued. An upper bound
  // needs no test, since the largest SInt16 is also the last index.
  if (refNum <= 0 || slots == nullptr) {
    *error = rfNumErr;
    return nullptr;
  }
  ForkSlot& slot = slots[refNum];
  UInt8 state = slot.state.load(std::memory_order_acquire);
  if (state == kSlotOpen) {
    *error = noErr;
    return &slot;
  }
  *error = state == kSlotClosed ? fnOpnErr : rfNumErr;
  return nullptr;
}

// A data fork's length is asked of the system each time, as the file can change through other
// descriptors. A failed fstat counts as length 0.
SInt64 ForkLength(ForkSlot& slot) {
  if (slot.resource) return slot.length;
  struct stat st;
  if (::fstat(slot.fd, &st) != 0) return 0;
  return st.st_size;
}

OSErr ResolvePosition(ForkSlot& slot, UInt16 mode, SInt64 offset, SInt64* position) {
  SInt64 pos;
  // Only the low two bits choose the base. Other bits, such as the cache hints FSReadFork passes
  // on to DoRead, do not matter here.
  switch (mode & 3) {
    // The offset is ignored in this mode.
    case fsAtMark:
      pos = slot.mark.load();
      break;
    case fsFromStart:
      pos = offset;
      break;
    case fsFromLEOF:
      pos = ForkLength(slot) + offset;
      break;
    default:
      pos = slot.mark.load() + offset;
      break;
  }
  // With the mark at 10, an offset of -12 gives -2 and posErr, and the output stays untouched. A
  // position past the end is let through: each caller deals with that in its own way.
  if (pos < 0) return posErr;
  *position = pos;
  return noErr;
}

OSErr DoRead(ForkSlot& slot, SInt16 refNum, SInt64 position, ByteCount count, void* buffer, ByteCount* actual,
             UInt16 hints) {
  *actual = 0;
  // An empty request succeeds before the buffer and the position are looked at, so a null buffer
  // is fine here.
  if (count == 0) return noErr;
  if (buffer == nullptr) return paramErr;
  // The full request is remembered because count may shrink below; comparing with the shrunken
  // count would hide that the end was reached.
  ByteCount wanted = count;
  SInt64 base = 0;
  if (slot.resource) {
    // With length 100, position 90 and count 30, left is 10: ten bytes are read and the result is
    // eofErr. An empty resource fork returns here, so its descriptor of -1 is never used.
    SInt64 left = slot.length - position;
    if (left <= 0) return eofErr;
    if (static_cast<UInt64>(left) < count) count = static_cast<ByteCount>(left);
    base = slot.base;
  }
  if (hints & pleaseCacheMask) ::posix_fadvise(slot.fd, base + position, count, POSIX_FADV_WILLNEED);
  posix::Ctx ctx{slot.path.c_str(), refNum};
  ByteCount done = 0;
  OSErr result = noErr;
  while (done < count) {
    // The offset is passed with each call, so the slot's mark, not a file position kept by the
    // system, decides where reading goes on.
    ssize_t got = posix::PRead(ctx, slot.fd, static_cast<char*>(buffer) + done, count - done,
                               static_cast<off_t>(base + position + done));
    if (got < 0) {
      // Interrupted before any byte arrived: the same range is asked for again, since done has not
      // moved.
      if (errno == EINTR) continue;
      result = MapErrno(errno, ErrCtx::IO);
      break;
    }
    if (got == 0) break;
    done += static_cast<ByteCount>(got);
  }
  if (hints & noCacheMask) ::posix_fadvise(slot.fd, base + position, done, POSIX_FADV_DONTNEED);
  *actual = done;
  // An I/O error takes precedence over eofErr; in both cases the bytes already read are reported.
  if (result == noErr && done < wanted) result = eofErr;
  return result;
}

namespace {

// The answer of one write call: true when the write goes on (*put the bytes it took, none after an
// interruption), false with the code that ends it.
bool TakeWriteAnswer(ssize_t answer, ByteCount* put, OSErr* result) {
  *put = 0;
  if (answer < 0) {
    if (errno == EINTR) return true;
    *result = MapErrno(errno, ErrCtx::IO);
    return false;
  }
  // No bytes taken without an error is reported as a full disk. Treating it as progress would make
  // the callers' loops repeat the same write forever.
  if (answer == 0) {
    *result = dskFulErr;
    return false;
  }
  *put = static_cast<ByteCount>(answer);
  return true;
}

}  // namespace

OSErr DoWrite(ForkSlot& slot, SInt16 refNum, SInt64 position, ByteCount count, const void* buffer, ByteCount* actual) {
  *actual = 0;
  // Tested before the count, so even an empty write to a read-only fork answers wrPermErr.
  if (slot.resource || !slot.canWrite) return wrPermErr;
  if (count == 0) return noErr;
  if (buffer == nullptr) return paramErr;
  posix::Ctx ctx{slot.path.c_str(), refNum};
  ByteCount done = 0;
  OSErr result = noErr;
  while (done < count) {
    ByteCount put = 0;
    if (!TakeWriteAnswer(posix::PWrite(ctx, slot.fd, static_cast<const char*>(buffer) + done, count - done,
                                       static_cast<off_t>(position + done)),
                         &put, &result))
      break;
    // Moves the buffer and the file position together: if 60 of 100 bytes are taken, the next call
    // offers the remaining 40 at position + 60.
    done += put;
  }
  *actual = done;
  return result;
}

namespace {

// The pieces one after another from the position, as many as the system takes in one call at a time; a
// partial transfer goes on from the byte where it stopped.
OSErr DoWriteGathered(ForkSlot& slot, SInt16 refNum, SInt64 position, const FSWritePiece* pieces, ItemCount count,
                      ByteCount* actual) {
  *actual = 0;
  if (slot.resource || !slot.canWrite) return wrPermErr;
  if (count == 0) return noErr;
  if (pieces == nullptr) return paramErr;
  // All pieces are checked before the first write, so a bad one in the middle does not leave the
  // earlier ones in the file. A null buffer is accepted for an empty piece.
  for (ItemCount i = 0; i < count; ++i)
    if (pieces[i].buffer == nullptr && pieces[i].count != 0) return paramErr;
  posix::Ctx ctx{slot.path.c_str(), refNum};
  constexpr size_t kBatch = IOV_MAX;
  std::vector<struct iovec> batch;
  batch.reserve(count < kBatch ? count : kBatch);
  ItemCount next = 0;    // the first piece not written whole
  ByteCount within = 0;  // the bytes of it written
  ByteCount done = 0;
  OSErr result = noErr;
  for (;;) {
    // Passes over finished pieces and empty ones, where 0 == 0. What remains starts with a piece
    // that has bytes left, so the batch below is never empty.
    while (next < count && pieces[next].count == within) {
      ++next;
      within = 0;
    }
    if (next >= count) break;
    batch.clear();
    for (ItemCount i = next; i < count && batch.size() < kBatch; ++i) {
      // Only the first piece of a batch can be partly written already; the others go in from their
      // first byte.
      const ByteCount skip = i == next ? within : 0;
      if (pieces[i].count > skip)
        batch.push_back({const_cast<char*>(static_cast<const char*>(pieces[i].buffer)) + skip, pieces[i].count - skip});
    }
    ByteCount put = 0;
    if (!TakeWriteAnswer(posix::PWriteV(ctx, slot.fd, batch.data(), static_cast<int>(batch.size()),
                                        static_cast<off_t>(position + done)),
                         &put, &result))
      break;
    done += put;
    // Spreads the bytes taken over the pieces. With pieces of 10, 0 and 20 bytes and 15 taken, the
    // first uses 10, the empty one is passed, and the third keeps within = 5, where the next batch
    // begins.
    for (ByteCount left = put; left > 0 && next < count;) {
      const ByteCount rest = pieces[next].count - within;
      if (left < rest) {
        within += left;
        break;
      }
      left -= rest;
      ++next;
      within = 0;
    }
  }
  *actual = done;
  return result;
}

}  // namespace

SInt16 RegisterResourceFile(dev_t dev, ino_t ino, const std::string& path) {
  Table& t = Tab();
  std::lock_guard<std::mutex> lock(t.mutex);
  SInt16 refNum = AllocateLocked(t);
  if (refNum == 0) return 0;
  ForkSlot& s = Slots()[refNum];
  // No descriptor and a length of 0: reads end at eofErr before touching the descriptor, and the
  // resource flag makes writes fail with wrPermErr.
  s.fd = -1;
  s.permission = fsRdPerm;
  s.canRead = true;
  s.canWrite = false;
  s.resource = true;
  s.base = 0;
  s.length = 0;
  s.mark.store(0);
  s.inFlight.store(0);
  s.dev = dev;
  s.ino = ino;
  s.path = path;
  t.byInode[{dev, ino}].push_back(refNum);
  ++t.open;
  // Stored after all other fields, so that a thread resolving the refnum without the lock sees
  // them complete.
  s.state.store(kSlotOpen, std::memory_order_release);
  return refNum;
}

// A refnum that is not open is ignored.
void ReleaseResourceFile(SInt16 refNum) {
  OSErr error;
  if (ForkSlot* slot = SlotOf(refNum, &error)) CloseSlot(*slot, refNum);
}

// Any kind of slot counts, whether a data fork, a resource fork or a file registered by
// RegisterResourceFile.
bool FileHasOpenFork(dev_t dev, ino_t ino) {
  Table& t = Tab();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.byInode.count({dev, ino}) != 0;
}

void NoteWriteFolder(const std::string& path) {
  Table& t = Tab();
  {
    // The folder noted last for its volume already (a folder written into again and again: the
    // temporary folder): nothing to look up.
    std::lock_guard<std::mutex> lock(t.mutex);
    for (const auto& entry : t.writeFolders)
      if (entry.second == path) return;
  }
  // Looked up with the mutex released, so other users of the table need not wait for it. The list
  // may have changed by then, so it is searched again by volume root.
  Volume volume = VolumeOf(path);
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto& entry : t.writeFolders)
    if (entry.first.root == volume.root) {
      entry.second = path;
      return;
    }
  t.writeFolders.emplace_back(volume, path);
}

bool LastWriteFolderOn(const Volume& volume, std::string* folder) {
  Table& t = Tab();
  std::lock_guard<std::mutex> lock(t.mutex);
  // The folder is copied out under the lock, so the caller holds no reference into a list that may
  // change.
  for (auto& entry : t.writeFolders)
    if (entry.first.root == volume.root) {
      *folder = entry.second;
      return true;
    }
  return false;
}

UInt32 OpenForkCount() {
  Table& t = Tab();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.open;
}

void CloseAllForks() {
  ForkSlot* slots = sSlots.load(std::memory_order_acquire);
  if (slots == nullptr || OpenForkCount() == 0) {  // nothing to look for in the table's slots
    Table& t = Tab();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.writeFolders.clear();
    return;
  }
  // No SInt16 exceeds 32767, so the first test alone would never end the loop; r > 0 does, once
  // the increment wraps to a negative value.
  for (SInt16 r = 1; r <= kMaxRefNum && r > 0; ++r) {
    if (slots[r].state.load() == kSlotOpen) {
      // Must come before CloseSlot: a queued transfer still needs the descriptor. The mutex is not
      // held here, since CloseSlot locks it.
      WaitForTransfers(slots[r], r);
      CloseSlot(slots[r], r);
    }
  }
  Table& t = Tab();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.writeFolders.clear();
}

}  // namespace platform::files

using namespace platform::files;

OSErr FSGetDataForkName(HFSUniStr255* dataForkName) {
  if (dataForkName == nullptr) return paramErr;
  // The data fork's name is the empty string, matching FSOpenFork, which takes a length of 0 as
  // the data fork.
  dataForkName->length = 0;
  return noErr;
}

OSErr FSGetResourceForkName(HFSUniStr255* resourceForkName) {
  if (resourceForkName == nullptr) return paramErr;
  resourceForkName->length = static_cast<UInt16>(kResourceForkNameLength);
  std::memcpy(resourceForkName->unicode, kResourceForkName, sizeof kResourceForkName);
  return noErr;
}

OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                 FSIORefNum* forkRefNum) {
  if (forkRefNum == nullptr) return paramErr;
  *forkRefNum = -1;
  if (forkNameLength > 0 && forkName == nullptr) return paramErr;
  if (permissions < fsCurPerm || permissions > fsRdWrShPerm) return paramErr;
  std::string path;
  OSErr result = RefPath(ref, &path);
  if (result != noErr) return result;
  bool resource = false;
  if (forkNameLength != 0) {
    // The length is compared first, so memcmp never reads past the end of a shorter name.
    if (forkNameLength != kResourceForkNameLength ||
        std::memcmp(forkName, kResourceForkName, sizeof kResourceForkName) != 0)
      return paramErr;
    resource = true;
  }
  ObjectStat os;
  if (int err = StatObject(path, &os)) return MapErrno(err, ErrCtx::Object);
  // Only a regular file has forks: a folder, FIFO, socket or device (or a link to one) is refused
  // before anything is opened.
  struct stat target;
  if (::stat(path.c_str(), &target) != 0) return MapErrno(errno, ErrCtx::Object);
  if (!S_ISREG(target.st_mode)) return notAFileErr;

  Table& t = Tab();
  ForkSlot slot;
  int fd = -1;
  if (resource) {
    bool found = false;
    SInt64 offset = 0, length = 0;
    result = LocateSidecarEntry(path, kADEntryResourceFork, &found, &offset, &length);
    if (result != noErr) return result;
    // Without a resource fork the descriptor stays -1 and the open still succeeds, giving a fork
    // of length 0.
    if (found) {
      std::string sidecar = SidecarPath(path);
      bool notRegular = false;
      fd = OpenRegular(sidecar, O_RDONLY, false, &notRegular);
      if (notRegular) return notAFileErr;
      if (fd < 0) return MapErrno(errno, ErrCtx::Open);
      slot.path = sidecar;
    }
    slot.resource = true;
    slot.base = offset;
    slot.length = found ? length : 0;  // no resource fork reads as an empty one
    // canWrite stays false whatever permission was asked for, so a write to this refnum fails
    // later with wrPermErr.
    slot.canRead = true;
    // The data file's identity, not the sidecar's, so that FileHasOpenFork finds the file when
    // only its resource fork is open.
    slot.dev = os.st.st_dev;
    slot.ino = os.st.st_ino;
  } else {
    int flags;
    bool canRead = true, canWrite = true;
    switch (permissions) {
      case fsRdPerm:
        flags = O_RDONLY;
        canWrite = false;
        break;
      case fsWrPerm:
        flags = O_WRONLY;
        canRead = false;
        break;
      default:
        flags = O_RDWR;
        break;
    }
    {
      // An early check, made before the file is opened. The mutex is released again before the
      // open, so InstallFork repeats the check under the same lock that adds the new refnum.
      std::lock_guard<std::mutex> lock(t.mutex);
      if (canWrite && OtherWriter(t, os.st.st_dev, os.st.st_ino, permissions == fsRdWrShPerm)) {
        if (permissions != fsCurPerm) return opWrErr;
        flags = O_RDONLY;  // "current" permission: the most this path may have now
        canWrite = false;
      }
    }
    bool notRegular = false;
    fd = OpenRegular(path, flags, true, &notRegular);
    // fsCurPerm also settles for reading when the system refuses write access. Testing for O_RDWR
    // leaves out the case already lowered above, and explicit write permissions report the error
    // instead.
    if (fd < 0 && !notRegular && permissions == fsCurPerm && flags == O_RDWR &&
        (errno == EACCES || errno == EROFS || errno == EPERM)) {
      canWrite = false;
      fd = OpenRegular(path, O_RDONLY, true, &notRegular);
    }
    if (notRegular) return notAFileErr;
    if (fd < 0) return MapErrno(errno, ErrCtx::Open);
    struct stat st;
    // The identity is taken from the descriptor, so it belongs to the file really opened even if
    // the path has come to name another one meanwhile.
    if (::fstat(fd, &st) != 0) {
      posix::Close(fd);
      return MapErrno(errno, ErrCtx::IO);
    }
    return InstallNewDataFork(fd, st, permissions, canRead, canWrite, path, forkRefNum);
  }

  return InstallFork(slot, fd, permissions, forkRefNum);
}

namespace platform::files {

OSErr InstallFork(const ForkSlot& slot, int fd, SInt8 permissions, FSIORefNum* forkRefNum) {
  Table& t = Tab();
  EnsureWorker();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!slot.resource && slot.canWrite && OtherWriter(t, slot.dev, slot.ino, permissions == fsRdWrShPerm)) {
    posix::Close(fd);  // another path opened for writing meanwhile
    return opWrErr;
  }
  SInt16 refNum = AllocateLocked(t);
  if (refNum == 0) {
    // An empty resource fork arrives with -1 and has nothing to close.
    if (fd >= 0) posix::Close(fd);
    return tmfoErr;
  }
  ForkSlot& s = Slots()[refNum];
  // Copied field by field because a slot holds atomics and cannot be assigned. The mark and the
  // transfer count are reset, as the slot may have served an earlier refnum.
  s.fd = fd;
  s.permission = permissions;
  s.canRead = slot.canRead;
  s.canWrite = slot.canWrite;
  s.resource = slot.resource;
  s.base = slot.base;
  s.length = slot.length;
  s.mark.store(0);
  s.inFlight.store(0);
  s.dev = slot.dev;
  s.ino = slot.ino;
  s.path = slot.path;
  t.byInode[{s.dev, s.ino}].push_back(refNum);
  ++t.open;
  // Publishes the slot: every field must be written above this line, because SlotOf reads them
  // without the lock.
  s.state.store(kSlotOpen, std::memory_order_release);
  *forkRefNum = refNum;
  return noErr;
}

OSErr InstallNewDataFork(int fd, const struct stat& st, SInt8 permissions, bool canRead, bool canWrite,
                         const std::string& path, FSIORefNum* forkRefNum) {
  ForkSlot slot;
  slot.canRead = canRead;
  slot.canWrite = canWrite;
  slot.dev = st.st_dev;
  slot.ino = st.st_ino;
  slot.path = path;
  // Must stay ahead of InstallFork's lock, since NoteWriteFolder takes the same mutex. The folder
  // is noted even if no refnum can be given out afterwards.
  if (canWrite) NoteWriteFolder(ParentOf(path));
  return InstallFork(slot, fd, permissions, forkRefNum);
}

}  // namespace platform::files

using namespace platform::files;

OSErr FSCloseFork(FSIORefNum forkRefNum) {
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  // Queued transfers use the descriptor and the slot's fields, both of which CloseSlot takes away.
  WaitForTransfers(*slot, forkRefNum);
  return CloseSlot(*slot, forkRefNum);
}

Boolean FSForkIsOfFile(FSIORefNum forkRefNum, const FSRef* ref) {
  OSErr result;
  const ForkSlot* slot = SlotOf(forkRefNum, &result);
  std::string path;
  ObjectStat os;
  if (slot == nullptr || ref == nullptr || LookupRef(ref, &path, &os) != noErr) return false;
  // A data fork opened through a symbolic link is one of the file the link leads to.
  if (!slot->resource && S_ISLNK(os.st.st_mode)) {
    struct stat target;
    return ::stat(path.c_str(), &target) == 0 && target.st_dev == slot->dev && target.st_ino == slot->ino;
  }
  // Compares device and inode rather than paths, so another hard link to the same file matches
  // too.
  return os.st.st_dev == slot->dev && os.st.st_ino == slot->ino;
}

OSErr FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount) {
  ByteCount got = 0;
  if (actualCount != nullptr) *actualCount = 0;
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  // The position is worked out only after the queued transfers are done, so calls on one refnum
  // take effect in order.
  WaitForTransfers(*slot, forkRefNum);
  SInt64 position;
  result = ResolvePosition(*slot, positionMode, positionOffset, &position);
  if (result != noErr) return result;
  result = DoRead(*slot, forkRefNum, position, requestCount, buffer, &got, positionMode);
  // The mark moves by the bytes really read, also on failure: 10 bytes from position 90 leave it
  // at 100, with or without eofErr.
  slot->mark.store(position + static_cast<SInt64>(got));
  if (actualCount != nullptr) *actualCount = got;
  return result;
}

namespace {

// A write on the caller's thread from the position the mode gives: the transfer's bytes move the mark.
template <class Transfer>
OSErr WriteFromPosition(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount* actualCount,
                        Transfer&& transfer) {
  ByteCount put = 0;
  if (actualCount != nullptr) *actualCount = 0;
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  // Refused before the wait, so a fork that cannot be written answers at once.
  if (slot->resource || !slot->canWrite) return wrPermErr;
  WaitForTransfers(*slot, forkRefNum);
  SInt64 position;
  result = ResolvePosition(*slot, positionMode, positionOffset, &position);
  if (result != noErr) return result;
  result = transfer(*slot, position, &put);
  // After a partial failure the mark stands behind the last byte written, where the caller can go
  // on.
  slot->mark.store(position + static_cast<SInt64>(put));
  if (actualCount != nullptr) *actualCount = put;
  return result;
}

}  // namespace

OSErr FSWriteFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount) {
  return WriteFromPosition(forkRefNum, positionMode, positionOffset, actualCount,
                           [&](ForkSlot& slot, SInt64 position, ByteCount* put) {
                             return DoWrite(slot, forkRefNum, position, requestCount, buffer, put);
                           });
}

OSErr FSWriteForkGathered(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                          const FSWritePiece* pieces, ItemCount pieceCount, ByteCount* actualCount) {
  return WriteFromPosition(forkRefNum, positionMode, positionOffset, actualCount,
                           [&](ForkSlot& slot, SInt64 position, ByteCount* put) {
                             return DoWriteGathered(slot, forkRefNum, position, pieces, pieceCount, put);
                           });
}

OSErr FSGetForkPosition(FSIORefNum forkRefNum, SInt64* position) {
  if (position == nullptr) return paramErr;
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  WaitForTransfers(*slot, forkRefNum);
  *position = slot->mark.load();
  return noErr;
}

OSErr FSSetForkPosition(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  WaitForTransfers(*slot, forkRefNum);
  SInt64 position;
  result = ResolvePosition(*slot, positionMode, positionOffset, &position);
  if (result != noErr) return result;
  // The start is never past the end: no need to ask the length (a step's stream goes back there).
  SInt64 length = position > 0 ? ForkLength(*slot) : 0;
  // Unlike a read or write position, the mark is not set past the end: position 150 in a fork of
  // 100 bytes leaves it at 100 and returns eofErr.
  if (position > length) {
    slot->mark.store(length);
    return eofErr;
  }
  slot->mark.store(position);
  return noErr;
}

OSErr FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize) {
  if (forkSize == nullptr) return paramErr;
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  WaitForTransfers(*slot, forkRefNum);
  // Asks the system directly instead of using ForkLength, which would turn a failed fstat into a
  // size of 0.
  if (!slot->resource) {
    struct stat st;
    if (::fstat(slot->fd, &st) != 0) return MapErrno(errno, ErrCtx::IO);
    *forkSize = st.st_size;
  } else {
    *forkSize = slot->length;
  }
  return noErr;
}

OSErr platform::files::ForkFileHasName(FSIORefNum forkRefNum, Boolean* outHasName) {
  if (outHasName == nullptr) return paramErr;
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  struct stat st;
  if (slot->fd < 0) return paramErr;  // a resource file the Resource Manager holds in memory
  // The link count drops to 0 when the file's last name is removed, although the open descriptor
  // keeps working.
  if (::fstat(slot->fd, &st) != 0) return MapErrno(errno, ErrCtx::IO);
  *outHasName = st.st_nlink > 0;
  return noErr;
}

OSErr FSSetForkSize(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  if (slot->resource || !slot->canWrite) return wrPermErr;
  WaitForTransfers(*slot, forkRefNum);
  SInt64 size;
  result = ResolvePosition(*slot, positionMode, positionOffset, &size);
  if (result != noErr) return result;
  posix::Ctx ctx{slot->path.c_str(), forkRefNum};
  // The size may be relative: fsFromLEOF with -10 on 100 bytes cuts the file to 90. A larger size
  // extends the file with zero bytes.
  if (posix::FTruncate(ctx, slot->fd, static_cast<off_t>(size)) != 0) return MapErrno(errno, ErrCtx::IO);
  // Keeps the mark from lying past the new end; growing the file leaves it where it was.
  if (slot->mark.load() > size) slot->mark.store(size);
  return noErr;
}

OSErr FSFlushFork(FSIORefNum forkRefNum) {
  OSErr result;
  ForkSlot* slot = SlotOf(forkRefNum, &result);
  if (slot == nullptr) return result;
  WaitForTransfers(*slot, forkRefNum);
  // A fork that cannot be written has nothing to flush, and an empty resource fork has no
  // descriptor to sync.
  if (slot->resource || !slot->canWrite) return noErr;
  posix::Ctx ctx{slot->path.c_str(), forkRefNum};
  if (posix::FDataSync(ctx, slot->fd) != 0) return MapErrno(errno, ErrCtx::IO);
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// Classic calls

OSErr FSRead(SInt16 refNum, SInt32* count, void* buffPtr) {
  // A negative count would turn into a huge unsigned one in the cast below.
  if (count == nullptr || *count < 0) return paramErr;
  ByteCount actual = 0;
  // The count is overwritten on errors too: a short read returns eofErr together with the bytes it
  // got. That number never exceeds the request, so it fits in 32 bits again.
  OSErr result = FSReadFork(refNum, fsAtMark, 0, static_cast<ByteCount>(*count), buffPtr, &actual);
  *count = static_cast<SInt32>(actual);
  return result;
}

OSErr FSWrite(SInt16 refNum, SInt32* count, const void* buffPtr) {
  if (count == nullptr || *count < 0) return paramErr;
  ByteCount actual = 0;
  // Starts at the mark and moves it on, so successive calls write one after another.
  OSErr result = FSWriteFork(refNum, fsAtMark, 0, static_cast<ByteCount>(*count), buffPtr, &actual);
  *count = static_cast<SInt32>(actual);
  return result;
}

OSErr SetFPos(SInt16 refNum, SInt16 posMode, SInt32 posOff) {
  UInt16 mode = static_cast<UInt16>(posMode);
  // The offset is widened according to the mode, so a value from GetFPos can be given back with
  // fsFromStart.
  return FSSetForkPosition(refNum, mode, ClassicOffset(mode, posOff));
}

OSErr GetFPos(SInt16 refNum, SInt32* filePos) {
  if (filePos == nullptr) return paramErr;
  SInt64 position = 0;
  OSErr result = FSGetForkPosition(refNum, &position);
  if (result != noErr) return result;
  // Positions up to 4294967295 are returned as a bit pattern: 3000000000 comes out as -1294967296,
  // which SetFPos turns back into 3000000000. Anything larger does not fit, and the output is left
  // alone.
  if (position > 0xFFFFFFFFLL) return posErr;
  *filePos = static_cast<SInt32>(static_cast<UInt32>(position));
  return noErr;
}

OSErr GetEOF(SInt16 refNum, SInt32* logEOF) {
  if (logEOF == nullptr) return paramErr;
  SInt64 size = 0;
  OSErr result = FSGetForkSize(refNum, &size);
  if (result != noErr) return result;
  // The same unsigned 32-bit limit as in GetFPos: a larger file gives posErr instead of a cut-off
  // size.
  if (size > 0xFFFFFFFFLL) return posErr;
  *logEOF = static_cast<SInt32>(static_cast<UInt32>(size));
  return noErr;
}

OSErr SetEOF(SInt16 refNum, SInt32 logEOF) {
  // The size is read as unsigned, the counterpart of GetEOF, so a negative argument means a size
  // of 2 GB or more and not an error.
  return FSSetForkSize(refNum, fsFromStart, static_cast<SInt64>(static_cast<UInt32>(logEOF)));
}
