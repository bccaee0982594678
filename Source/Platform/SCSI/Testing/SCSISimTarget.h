// Simulated SCSI targets: devices attached beneath the layer's SG_IO seam, which take the very sg_io_hdr_t
// the layer builds. The generic target answers INQUIRY, TEST UNIT READY and REQUEST SENSE (other opcodes
// CHECK CONDITION, illegal request, invalid command operation code); subclasses (the samplers) answer
// their own commands first. Faults are scripted per command, every command is traced, and a pace makes
// data transfers take the time of a real bus. A target runs on the caller's thread and never sleeps but
// for its pace. Only tests (and the program's start when TESSAPHON_SCSI_SIM asks) use this header.
#pragma once

#include <scsi/sg.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "System/MacTypes.h"

struct SCSISimOptions {
  int type = 3;                         // the peripheral device type (3 processor)
  std::string vendor = "TESSA";         // at most 8 characters (blank-padded in INQUIRY)
  std::string product = "SIMULATED";    // at most 16
  std::string revision = "1.0";         // at most 4
  std::vector<UInt8> inquiryExtra = {}; // bytes after the 36 standard ones
  double bytesPerSecond = 0;            // 0: transfers take no time; else the bus's pace
  bool descriptorSense = false;         // sense in descriptor format (0x72) instead of fixed (0x70)
  bool traceBytes = true;               // false: the trace leaves out the bytes that moved (long runs)
  bool trace = true;                    // false: no trace is kept at all (benchmarks' long runs)
};

struct SCSISimFault {
  enum class Kind {
    CheckCondition,          // CHECK CONDITION with key, ASC, ASCQ
    Busy,                    // status BUSY
    ReservationConflict,     // status RESERVATION CONFLICT
    Timeout,                 // the host's time-out, answered at once
    TransportError,          // the host failed to deliver (DID_ERROR)
    ShortTransfer,           // only `count` bytes move
    NotReadyFor,             // not ready (2/04/01) for `count` commands (INQUIRY, REQUEST SENSE excepted)
    ExclusiveHeldElsewhere   // an open for exclusive access finds the device busy (EBUSY)
  };
  Kind kind;
  UInt8 key = 0, asc = 0, ascq = 0;
  UInt32 count = 0;

  static SCSISimFault CheckCondition(UInt8 inKey, UInt8 inASC, UInt8 inASCQ) {
    return {Kind::CheckCondition, inKey, inASC, inASCQ, 0};
  }
  static SCSISimFault Busy() { return {Kind::Busy}; }
  static SCSISimFault ReservationConflict() { return {Kind::ReservationConflict}; }
  static SCSISimFault Timeout() { return {Kind::Timeout}; }
  static SCSISimFault TransportError() { return {Kind::TransportError}; }
  static SCSISimFault ShortTransfer(UInt32 inBytes) { return {Kind::ShortTransfer, 0, 0, 0, inBytes}; }
  static SCSISimFault NotReadyFor(UInt32 inCommands) { return {Kind::NotReadyFor, 0, 0, 0, inCommands}; }
  static SCSISimFault ExclusiveHeldElsewhere() { return {Kind::ExclusiveHeldElsewhere}; }
};

struct SCSISimTraceEntry {
  std::vector<UInt8> cdb;
  int direction = 0;          // 0 none, 1 to the target, 2 from it (the task's directions)
  UInt32 asked = 0;           // dxfer_len
  UInt32 realized = 0;        // bytes that moved
  UInt8 status = 0;           // the SCSI status byte (0 when the host failed)
  UInt16 hostStatus = 0;
  std::vector<UInt8> bytes;   // what moved, either way
};

// What a command answers: the status, the sense of a CHECK CONDITION, the data read (direction 2): `data`
// followed by `tail`, bytes the target serves from its own memory without copying them first (`keep` holds
// that memory until the command has moved them).
struct SCSISimReply {
  UInt8 status = 0;
  UInt8 key = 0, asc = 0, ascq = 0;
  std::vector<UInt8> data;
  std::span<const UInt8> tail = {};
  std::shared_ptr<const void> keep = {};

  size_t Size() const { return data.size() + tail.size(); }

  static SCSISimReply Good(std::vector<UInt8> inData = {}) { return {0, 0, 0, 0, std::move(inData)}; }
  static SCSISimReply Check(UInt8 inKey, UInt8 inASC, UInt8 inASCQ) { return {2, inKey, inASC, inASCQ, {}}; }
  // `head` then `tail`, the tail read in place from memory `keep` holds.
  static SCSISimReply Good(std::vector<UInt8> inHead, std::span<const UInt8> inTail,
                           std::shared_ptr<const void> inKeep) {
    return {0, 0, 0, 0, std::move(inHead), inTail, std::move(inKeep)};
  }
};

// What the SCSI layer's simulation driver asks of a target (the layer holds targets by this base, so it
// needs nothing of the simulation library).
class SCSISimDevice {
 public:
  virtual ~SCSISimDevice();
  virtual const SCSISimOptions& Options() const = 0;
  // Runs one request in place (status, resid, sense, host status, the data read) and answers 0; the
  // driver answers ENODEV itself once the target was detached.
  virtual int Execute(sg_io_hdr_t* ioHeader) = 0;
  // Whether the next open for exclusive access is refused as held elsewhere (consumes the fault).
  virtual bool TakeExclusiveFault() = 0;
};

class SCSISimTarget : public SCSISimDevice {
 public:
  explicit SCSISimTarget(SCSISimOptions inOptions = {});
  ~SCSISimTarget() override;
  SCSISimTarget(const SCSISimTarget&) = delete;
  SCSISimTarget& operator=(const SCSISimTarget&) = delete;

  const SCSISimOptions& Options() const override { return mOptions; }

  // Readiness: TEST UNIT READY answers not ready (2/04/01) while false.
  void SetReady(bool inReady);
  // The fault for the next `count` commands (of that opcode, when given; an open for ExclusiveHeldElsewhere).
  void FailNext(SCSISimFault inFault, UInt32 inCount = 1, int inOpcode = -1);
  // Every command since attachment (or the last ClearTrace), in order.
  std::vector<SCSISimTraceEntry> Trace() const;
  void ClearTrace();

  int Execute(sg_io_hdr_t* ioHeader) override;
  bool TakeExclusiveFault() override;

 protected:
  // A subclass's own commands: the reply, or nothing to leave the command to the generic target. `out`
  // holds the bytes the initiator sent (direction 1), `allocation` what it reads at most (direction 2).
  virtual std::optional<SCSISimReply> Command(std::span<const UInt8> inCDB, std::span<const UInt8> inOut,
                                              UInt32 inAllocation);

 private:
  SCSISimReply Generic(std::span<const UInt8> inCDB, UInt32 inAllocation);
  void NoteScriptLocked();  // mScripted from the faults and the not-ready count
  struct Scripted {
    SCSISimFault fault;
    UInt32 left;
    int opcode;
  };
  SCSISimOptions mOptions;
  mutable std::mutex mMutex;
  bool mReady = true;
  UInt32 mNotReadyLeft = 0;
  std::vector<Scripted> mFaults;
  std::atomic<size_t> mExclusiveFaults{0};  // of them ExclusiveHeldElsewhere (an open asks without the lock)
  std::atomic<bool> mScripted{false};  // any fault or not-ready count waits (a command asks without the lock)
  std::vector<SCSISimTraceEntry> mTrace;
  UInt8 mLastSense[3] = {0, 0, 0};  // key, ASC, ASCQ for REQUEST SENSE
  double mBusFreeAt = 0;            // the pace's clock, in seconds
};

namespace SCSISim {

struct Address {
  int host = -1;    // -1: the simulated adapter (host 32)
  int target = -1;  // -1: the next free target on that host
  int lun = 0;
};

// Attaches a target; answers its position among the listed devices of its peripheral type (the device
// index of the sampler exchange) at the time of attachment.
UInt32 Attach(std::shared_ptr<SCSISimDevice> inTarget, Address inAddress = {});
// The target leaves the bus: its services answer kIOReturnNoDevice, its open descriptors ENODEV.
void Detach(const std::shared_ptr<SCSISimDevice>& inTarget);
// The errno the next opens of the device at that index (among devices of the type) fail with; 0 clears.
void SetOpenError(UInt32 inIndex, int inErrno, int inType = 3);

// Kinds TESSAPHON_SCSI_SIM may name: a factory per kind (the samplers register theirs).
void RegisterKind(const std::string& inKind, std::function<std::shared_ptr<SCSISimDevice>()> inFactory);

}  // namespace SCSISim
