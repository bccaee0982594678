// The generic simulated target: the standard commands, the fault script, the trace and the pace.
#include "SCSI/Testing/SCSISimTarget.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Runs SG requests against the simulated device. Execute picks an outcome in order: a scripted
// fault, the not-ready count, the subclass's Command, then Generic; it then copies data out, fills
// in status and sense, records the trace and waits out the bus time. Results go into the request
// header, whose host and driver status take these values, and mMutex guards the state shared
// between commands.
constexpr unsigned kDidTimeOut = 0x03, kDidError = 0x07;
constexpr unsigned kDriverSense = 0x08;

// Seconds on the steady clock, so that setting the system time cannot stretch or cut the pace.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Cuts or blank-pads the text to exactly inWidth bytes. The buffer must already reach inAt +
// inWidth.
void PutText(std::vector<UInt8>& ioBytes, size_t inAt, const std::string& inText, size_t inWidth) {
  for (size_t i = 0; i < inWidth; ++i) ioBytes[inAt + i] = i < inText.size() ? UInt8(inText[i]) : UInt8(' ');
}

// The request's data as ranges: one buffer, or the iovec the header points to (kept in place up to a few).
struct Ranges {
  explicit Ranges(const sg_io_hdr_t& inHeader) {
    if (inHeader.dxfer_len == 0 || inHeader.dxferp == nullptr) return;
    if (inHeader.iovec_count == 0) {
      Add(static_cast<UInt8*>(inHeader.dxferp), inHeader.dxfer_len);
      return;
    }
    const sg_iovec_t* vectors = static_cast<const sg_iovec_t*>(inHeader.dxferp);
    size_t left = inHeader.dxfer_len;
    for (unsigned i = 0; i < inHeader.iovec_count && left > 0; ++i) {
      // The ranges never add up to more than dxfer_len: with 100 to transfer, entries of 60 and 60
      // become 60 and 40.
      const size_t length = std::min(left, vectors[i].iov_len);
      Add(static_cast<UInt8*>(vectors[i].iov_base), length);
      left -= length;
    }
  }
  void Add(UInt8* inBytes, size_t inLength) {
    if (count < kInPlace) few[count] = {inBytes, inLength};
    else many.push_back({inBytes, inLength});
    // Runs once, when the fifth range arrives. The first four are put in front of it, so that many
    // holds the full list in order and begin can switch over to it.
    if (count == kInPlace) many.insert(many.begin(), few, few + kInPlace);
    ++count;
  }
  size_t size() const { return count; }
  const std::pair<UInt8*, size_t>* begin() const { return count <= kInPlace ? few : many.data(); }
  const std::pair<UInt8*, size_t>* end() const { return begin() + count; }
  const std::pair<UInt8*, size_t>& operator[](size_t inIndex) const { return begin()[inIndex]; }

  static constexpr size_t kInPlace = 4;
  std::pair<UInt8*, size_t> few[kInPlace] = {};
  std::vector<std::pair<UInt8*, size_t>> many;
  size_t count = 0;
};

}  // namespace

SCSISimTarget::SCSISimTarget(SCSISimOptions inOptions) : mOptions(std::move(inOptions)) {}
SCSISimTarget::~SCSISimTarget() = default;

void SCSISimTarget::SetReady(bool inReady) {
  std::lock_guard lock(mMutex);
  mReady = inReady;
}

void SCSISimTarget::FailNext(SCSISimFault inFault, UInt32 inCount, int inOpcode) {
  std::lock_guard lock(mMutex);
  if (inFault.kind == SCSISimFault::Kind::NotReadyFor) {
    // This kind is a plain counter, not a queue entry: a new call replaces the count, and inCount
    // and inOpcode play no part.
    mNotReadyLeft = inFault.count;
  } else {
    mFaults.push_back({inFault, inCount, inOpcode});
    // Counted separately so that TakeExclusiveFault can find out without the lock that there is
    // nothing to do.
    if (inFault.kind == SCSISimFault::Kind::ExclusiveHeldElsewhere) ++mExclusiveFaults;
  }
  NoteScriptLocked();
}

// The caller must hold mMutex. Call it after any change to the faults or the not-ready count,
// since Execute reads mScripted to decide whether to look at them at all.
void SCSISimTarget::NoteScriptLocked() { mScripted = !mFaults.empty() || mNotReadyLeft > 0; }

std::vector<SCSISimTraceEntry> SCSISimTarget::Trace() const {
  std::lock_guard lock(mMutex);
  return mTrace;
}

void SCSISimTarget::ClearTrace() {
  std::lock_guard lock(mMutex);
  mTrace.clear();
}

bool SCSISimTarget::TakeExclusiveFault() {
  if (mExclusiveFaults.load() == 0) return false;  // every open of an unscripted target
  std::lock_guard lock(mMutex);
  for (auto it = mFaults.begin(); it != mFaults.end(); ++it) {
    if (it->fault.kind != SCSISimFault::Kind::ExclusiveHeldElsewhere) continue;
    // Each call uses up one of the entry's repeats, and the entry goes with the last. The erase
    // ends the loop by returning, so the dead iterator is not used again.
    if (--it->left == 0) {
      mFaults.erase(it);
      --mExclusiveFaults;
      NoteScriptLocked();
    }
    return true;
  }
  return false;
}

std::optional<SCSISimReply> SCSISimTarget::Command(std::span<const UInt8>, std::span<const UInt8>, UInt32) {
  // No answer means that Execute falls back to Generic. A subclass handles its own opcodes and
  // returns this for the rest.
  return std::nullopt;
}

// Execute calls this with mMutex held, because it reads mReady and reads and clears the last
// sense. The CDB must not be empty.
SCSISimReply SCSISimTarget::Generic(std::span<const UInt8> inCDB, UInt32 inAllocation) {
  switch (inCDB[0]) {
    case 0x12: {  // INQUIRY
      std::vector<UInt8> data(36 + mOptions.inquiryExtra.size(), 0);
      data[0] = UInt8(mOptions.type & 0x1F);
      data[2] = 2;  // SCSI-2
      data[3] = 2;  // response data format
      // Counts the bytes after this one: 31 for the plain 36-byte reply. It is set before the
      // trimming below, so a short read still reveals the full length.
      data[4] = UInt8(std::min<size_t>(data.size() - 5, 255));
      PutText(data, 8, mOptions.vendor, 8);
      PutText(data, 16, mOptions.product, 16);
      PutText(data, 32, mOptions.revision, 4);
      std::copy(mOptions.inquiryExtra.begin(), mOptions.inquiryExtra.end(), data.begin() + 36);
      // A six-byte CDB states its own allocation in byte 4, and the smallest limit wins: 36 in the
      // CDB with a 96-byte buffer returns at most 36.
      const size_t asked = inCDB.size() == 6 ? inCDB[4] : inAllocation;
      data.resize(std::min({data.size(), asked, size_t(inAllocation)}));
      return SCSISimReply::Good(std::move(data));
    }
    case 0x00:  // TEST UNIT READY
      return mReady ? SCSISimReply::Good() : SCSISimReply::Check(0x02, 0x04, 0x01);
    case 0x03: {  // REQUEST SENSE: the last sense, then none
      std::vector<UInt8> data(18, 0);
      data[0] = 0x70;
      // Fixed format: key in byte 2, the two codes in bytes 12 and 13, and 10 in byte 7 for the
      // bytes that follow the first eight.
      data[2] = mLastSense[0];
      data[7] = 10;
      data[12] = mLastSense[1];
      data[13] = mLastSense[2];
      // Sense is reported once. A second REQUEST SENSE with no failure in between returns key 0.
      std::memset(mLastSense, 0, sizeof(mLastSense));
      const size_t asked = inCDB.size() == 6 ? inCDB[4] : inAllocation;
      data.resize(std::min({data.size(), asked, size_t(inAllocation)}));
      return SCSISimReply::Good(std::move(data));
    }
    default:
      return SCSISimReply::Check(0x05, 0x20, 0x00);
  }
}

int SCSISimTarget::Execute(sg_io_hdr_t* ioHeader) {
  // The lock before the command only when a fault or a not-ready count is scripted: an unscripted
  // command takes it once, after the subclass's handler.
  std::unique_lock lock(mMutex, std::defer_lock);
  if (mScripted.load()) lock.lock();
  const std::span<const UInt8> cdb(ioHeader->cmdp, ioHeader->cmdp == nullptr ? 0 : ioHeader->cmd_len);
  SCSISimTraceEntry entry;
  if (mOptions.trace) entry.cdb.assign(cdb.begin(), cdb.end());
  entry.direction = ioHeader->dxfer_direction == SG_DXFER_TO_DEV     ? 1
                    : ioHeader->dxfer_direction == SG_DXFER_FROM_DEV ? 2
                                                                     : 0;
  entry.asked = ioHeader->dxfer_len;
  ioHeader->status = 0;
  ioHeader->masked_status = 0;
  ioHeader->host_status = 0;
  ioHeader->driver_status = 0;
  ioHeader->sb_len_wr = 0;
  // Starts as if nothing was transferred. A timeout or transport error leaves it that way.
  ioHeader->resid = static_cast<int>(ioHeader->dxfer_len);
  ioHeader->info = 0;
  const Ranges ranges(*ioHeader);

  // The scripted fault for this command, if any.
  std::optional<SCSISimFault> fault;
  const int opcode = cdb.empty() ? -1 : cdb[0];
  bool notReady = false;
  if (lock.owns_lock()) {
    for (auto it = mFaults.begin(); it != mFaults.end(); ++it) {
      // These faults are meant for opens and are used up by TakeExclusiveFault, so commands pass
      // over them.
      if (it->fault.kind == SCSISimFault::Kind::ExclusiveHeldElsewhere) continue;
      // A negative opcode in the script matches any command. The first entry that fits is used, in
      // the order scripted.
      if (it->opcode >= 0 && it->opcode != opcode) continue;
      // Copied out, as the next line may erase the entry.
      fault = it->fault;
      if (--it->left == 0) mFaults.erase(it);
      break;
    }
    // Not ready unless another fault answers first (a short transfer does not).
    const bool answered = cdb.empty() || (fault && fault->kind != SCSISimFault::Kind::ShortTransfer);
    // INQUIRY and REQUEST SENSE get through to a device that is not ready, as SCSI expects, and do
    // not use up the count.
    notReady = !answered && mNotReadyLeft > 0 && opcode != 0x12 && opcode != 0x03;
    if (notReady) --mNotReadyLeft;
    NoteScriptLocked();
  }

  SCSISimReply reply;
  UInt32 limit = ioHeader->dxfer_len;
  bool delivered = true;
  if (fault && (fault->kind == SCSISimFault::Kind::Timeout || fault->kind == SCSISimFault::Kind::TransportError)) {
    // The command fails below the SCSI level: the handler does not run, and no SCSI status, sense
    // or data is returned.
    ioHeader->host_status = fault->kind == SCSISimFault::Kind::Timeout ? kDidTimeOut : kDidError;
    delivered = false;
  } else if (cdb.empty()) {
    reply = SCSISimReply::Check(0x05, 0x20, 0x00);
  } else if (fault && fault->kind == SCSISimFault::Kind::CheckCondition) {
    reply = SCSISimReply::Check(fault->key, fault->asc, fault->ascq);
  } else if (fault && fault->kind == SCSISimFault::Kind::Busy) {
    reply.status = 0x08;
  } else if (fault && fault->kind == SCSISimFault::Kind::ReservationConflict) {
    reply.status = 0x18;
  } else if (notReady) {
    reply = SCSISimReply::Check(0x02, 0x04, 0x01);
  } else {
    // Shortens the transfer but still runs the command. With a count of 100 on a 512-byte read, at
    // most 100 bytes arrive and the residue is at least 412.
    if (fault && fault->kind == SCSISimFault::Kind::ShortTransfer) limit = std::min(limit, fault->count);
    // What the initiator sent: its one buffer read in place, several gathered into one.
    std::vector<UInt8> gathered;
    std::span<const UInt8> out;
    if (entry.direction == 1 && ranges.size() == 1) {
      out = std::span<const UInt8>(ranges[0].first, ranges[0].second);
    } else if (entry.direction == 1) {
      for (const auto& [bytes, length] : ranges) gathered.insert(gathered.end(), bytes, bytes + length);
      // The span points into gathered, which therefore has to outlive the Command call.
      out = gathered;
    }
    if (out.size() > limit) out = out.first(limit);
    if (lock.owns_lock()) lock.unlock();  // a subclass's handler may take its own locks
    std::optional<SCSISimReply> own = Command(cdb, out, entry.direction == 2 ? limit : 0);
    // Taken again before Generic, which needs the target's state.
    lock.lock();
    reply = own ? std::move(*own) : Generic(cdb, entry.direction == 2 ? limit : 0);
    if (entry.direction == 1 && reply.status == 0) {
      // A successful write counts everything offered up to the limit, however much of it the
      // handler used.
      entry.realized = static_cast<UInt32>(out.size());
      if (mOptions.trace && mOptions.traceBytes) entry.bytes.assign(out.begin(), out.end());
    }
  }

  if (!lock.owns_lock()) lock.lock();  // the sense, the trace and the pace are the target's state
  if (delivered) {
    if (entry.direction == 2 && reply.status == 0) {
      // The reply's two parts, one after the other, into the initiator's ranges.
      const size_t count = std::min<size_t>(reply.Size(), limit);
      const std::span<const UInt8> parts[2] = {std::span<const UInt8>(reply.data), reply.tail};
      size_t part = 0, from = 0, at = 0;
      for (const auto& [bytes, length] : ranges) {
        size_t filled = 0;
        while (filled < length && at < count && part < 2) {
          // The piece ends at the nearest of three borders: the range, the total count or the
          // current part. A 14-byte head and a long tail in one range take two rounds; an empty
          // part gives a piece of 0 and is stepped over.
          const size_t piece = std::min({length - filled, count - at, parts[part].size() - from});
          if (piece > 0) std::memcpy(bytes + filled, parts[part].data() + from, piece);
          filled += piece;
          at += piece;
          from += piece;
          if (from == parts[part].size()) {
            ++part;
            from = 0;
          }
        }
        if (at >= count) break;
      }
      if (mOptions.trace && mOptions.traceBytes) {
        const size_t head = std::min(count, reply.data.size());
        entry.bytes.assign(reply.data.begin(), reply.data.begin() + static_cast<std::ptrdiff_t>(head));
        entry.bytes.insert(entry.bytes.end(), reply.tail.begin(),
                           reply.tail.begin() + static_cast<std::ptrdiff_t>(count - head));
      }
      entry.realized = static_cast<UInt32>(count);
    }
    ioHeader->status = reply.status;
    // The older SG form of the status, shifted right by one: 0x02 becomes 0x01.
    ioHeader->masked_status = reply.status >> 1;
    ioHeader->resid = static_cast<int>(ioHeader->dxfer_len - entry.realized);
    if (reply.status == 0x02) {
      // Remembered for a later REQUEST SENSE, even when the caller gave no sense buffer.
      mLastSense[0] = reply.key;
      mLastSense[1] = reply.asc;
      mLastSense[2] = reply.ascq;
      UInt8 sense[18] = {};
      size_t length = 18;
      // Descriptor format is 8 bytes with key and codes in bytes 1 to 3; the fixed format below is
      // 18 bytes long.
      if (mOptions.descriptorSense) {
        sense[0] = 0x72;
        sense[1] = reply.key;
        sense[2] = reply.asc;
        sense[3] = reply.ascq;
        length = 8;
      } else {
        sense[0] = 0x70;
        sense[2] = reply.key;
        sense[7] = 10;
        sense[12] = reply.asc;
        sense[13] = reply.ascq;
      }
      if (ioHeader->sbp != nullptr && ioHeader->mx_sb_len > 0) {
        // Cut to the caller's buffer, and sb_len_wr tells how much is really there. The driver
        // status flag is set only when sense was written.
        const size_t written = std::min<size_t>(length, ioHeader->mx_sb_len);
        std::memcpy(ioHeader->sbp, sense, written);
        ioHeader->sb_len_wr = static_cast<unsigned char>(written);
        ioHeader->driver_status = kDriverSense;
      }
    }
  }
  entry.status = delivered ? reply.status : 0;
  entry.hostStatus = ioHeader->host_status;

  // The pace: the data takes the bus's time, from when the bus is free.
  if (mOptions.bytesPerSecond > 0 && entry.realized > 0) {
    // Transfers line up behind each other. At 1,000,000 bytes a second, 2,000,000 bytes hold the
    // bus for 2 s; an equal transfer starting half a second later ends at 4 s, not 2.5. Commands
    // that move no data skip the wait.
    const double start = std::max(Now(), mBusFreeAt);
    mBusFreeAt = start + entry.realized / mOptions.bytesPerSecond;
    // A local copy, since another command may push mBusFreeAt further once the lock is released.
    const double until = mBusFreeAt;
    if (mOptions.trace) mTrace.push_back(std::move(entry));
    // Released before the wait, so that other commands can be handled and book their own bus time
    // meanwhile.
    lock.unlock();
    // Sleep to just short of the end, then wait it out: a sleep alone overshoots by the timer's slack,
    // which would be counted against the initiator.
    if (until - Now() > 1.5e-3)
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(until - 1e-3))));
    // Spins through roughly the last millisecond, or the whole wait when it is 1.5 ms or less.
    while (Now() < until) {
    }
    return 0;
  }
  if (mOptions.trace) mTrace.push_back(std::move(entry));
  return 0;
}
