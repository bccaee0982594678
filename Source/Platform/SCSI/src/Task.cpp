// A task: one command block, the caller's ranges, a time-out; executed as one SG_IO request whose
// sg_io_hdr_t is built here and whose outcome SgDriver.cpp maps.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "Interfaces.h"

namespace platform::scsi {
namespace {

constexpr UInt32 kDefaultTimeoutMS = 60000;
constexpr size_t kMaxRanges = 16;

// The table pointer must stay the first member: callers hold the object's address as a
// SCSITaskInterface**, and the functions cast it back. Only the reference count is atomic; the
// other fields are set and read without a lock.
struct TaskObject {
  SCSITaskInterface* table = nullptr;
  std::atomic<ULONG> references{1};
  DeviceObject* device = nullptr;
  UInt8 cdb[16] = {};
  UInt8 cdbSize = 0;
  std::array<IOVirtualRange, kMaxRanges> ranges = {};  // in place: no allocation a command
  UInt8 rangeCount = 0;
  UInt64 transferCount = 0;
  UInt8 direction = kSCSIDataTransfer_NoDataTransfer;
  UInt32 timeoutMS = kDefaultTimeoutMS;
  SCSIServiceResponse response = kSCSIServiceResponse_Request_In_Process;
};

TaskObject* AsTask(void* inThis) { return static_cast<TaskObject*>(inThis); }

// A task offers no other interface, so each query fails with the output cleared.
HRESULT TaskQuery(void*, REFIID, LPVOID* outInterface) {
  if (outInterface != nullptr) *outInterface = nullptr;
  return E_NOINTERFACE;
}
ULONG TaskAddRef(void* inThis) { return ++AsTask(inThis)->references; }
ULONG TaskRelease(void* inThis) {
  TaskObject* task = AsTask(inThis);
  // The count is taken from the decrement itself, so of two threads releasing at once only one
  // sees zero and deletes.
  const ULONG left = --task->references;
  if (left == 0) {
    // Gives back the reference NewTask took, which kept the device alive for as long as the task.
    ReleaseDevice(task->device);
    delete task;
    --gLiveInterfaces;
  }
  return left;
}

IOReturn TaskSetCDB(void* inThis, UInt8* inCDB, UInt8 inSize) {
  if (inCDB == nullptr) return kIOReturnBadArgument;
  // The sizes of 6, 10, 12 and 16 bytes are accepted; a refused call leaves the earlier command in
  // place.
  if (inSize != 6 && inSize != 10 && inSize != 12 && inSize != 16) return kIOReturnBadArgument;
  TaskObject* task = AsTask(inThis);
  // Clears the tail, so a 6-byte command set after a 16-byte one leaves none of the old bytes
  // behind. The block is copied, and the caller's buffer is not needed afterwards.
  std::memset(task->cdb, 0, sizeof(task->cdb));
  std::memcpy(task->cdb, inCDB, inSize);
  task->cdbSize = inSize;
  return kIOReturnSuccess;
}

// Everything is checked before the task is changed, so a refused call keeps the earlier ranges.
// The range list is copied but the memory it points to is not: that must stay valid until
// TaskExecute has returned.
IOReturn TaskSetRanges(void* inThis, IOVirtualRange* inRanges, UInt8 inCount, UInt64 inTransferCount,
                       UInt8 inDirection) {
  TaskObject* task = AsTask(inThis);
  if (inDirection > kSCSIDataTransfer_FromTargetToInitiator) return kIOReturnBadArgument;
  if (inDirection == kSCSIDataTransfer_NoDataTransfer) {
    task->rangeCount = 0;
    task->transferCount = 0;
    task->direction = inDirection;
    return kIOReturnSuccess;
  }
  // The count has to fit the header's 32-bit dxfer_len.
  if (inCount > kMaxRanges || inTransferCount > 0xFFFFFFFFull) return kIOReturnBadArgument;
  if (inCount > 0 && inRanges == nullptr) return kIOReturnBadArgument;
  UInt64 covered = 0;
  for (UInt8 i = 0; i < inCount; ++i) {
    if (inRanges[i].length > 0 && inRanges[i].address == 0) return kIOReturnBadArgument;
    covered += inRanges[i].length;
  }
  // The ranges may hold more than the count but not less: two of 512 bytes accept a count of 1000
  // and refuse 1100.
  if (covered < inTransferCount) return kIOReturnBadArgument;
  std::copy(inRanges, inRanges + inCount, task->ranges.begin());
  task->rangeCount = inCount;
  task->transferCount = inTransferCount;
  task->direction = inDirection;
  return kIOReturnSuccess;
}

IOReturn TaskSetTimeout(void* inThis, UInt32 inMS) {
  AsTask(inThis)->timeoutMS = inMS == 0 ? kDefaultTimeoutMS : inMS;
  return kIOReturnSuccess;
}

IOReturn TaskExecute(void* inThis, SCSI_Sense_Data* outSense, SCSITaskStatus* outStatus, UInt64* outRealized) {
  TaskObject* task = AsTask(inThis);
  // The outputs are cleared before the checks, so an early return leaves no values from a previous
  // command in them.
  if (outSense != nullptr) std::memset(outSense, 0, sizeof(*outSense));
  if (outRealized != nullptr) *outRealized = 0;
  if (outStatus != nullptr) *outStatus = kSCSITaskStatus_No_Status;
  DeviceObject* device = task->device;
  if (device->fd < 0) return kIOReturnNotOpen;
  if (task->cdbSize == 0) return kIOReturnBadArgument;

  UInt8 sense[32] = {};
  // The vectors, like the sense buffer, live on this stack frame and the header points at them;
  // that holds because Io does not return until the request is done.
  std::array<sg_iovec_t, kMaxRanges> vectors;
  size_t vectorCount = 0;
  sg_io_hdr_t header;
  std::memset(&header, 0, sizeof(header));
  header.interface_id = 'S';
  header.cmd_len = task->cdbSize;
  header.cmdp = task->cdb;
  header.mx_sb_len = sizeof(sense);
  header.sbp = sense;
  header.timeout = task->timeoutMS;
  header.dxfer_direction = SG_DXFER_NONE;
  // A direction with a count of zero goes out as a command without data.
  if (task->direction != kSCSIDataTransfer_NoDataTransfer && task->transferCount > 0) {
    header.dxfer_direction =
        task->direction == kSCSIDataTransfer_FromInitiatorToTarget ? SG_DXFER_TO_DEV : SG_DXFER_FROM_DEV;
    header.dxfer_len = static_cast<unsigned>(task->transferCount);
    // The ranges cut to the count: the request moves exactly that many bytes.
    UInt64 left = task->transferCount;
    for (UInt8 i = 0; i < task->rangeCount && left > 0; ++i) {
      const IOVirtualRange& range = task->ranges[i];
      if (range.length == 0) continue;
      // With ranges of 512, 0 and 512 bytes and a count of 700, the vectors are 512 and 188 bytes;
      // the empty range takes no entry.
      const UInt64 length = range.length < left ? range.length : left;
      vectors[vectorCount++] = {reinterpret_cast<void*>(static_cast<uintptr_t>(range.address)),
                                static_cast<size_t>(length)};
      left -= length;
    }
    // A single range is passed as a plain buffer with iovec_count left at 0; with more, dxferp
    // points to the vector list instead.
    if (vectorCount == 1) {
      header.dxferp = vectors[0].iov_base;
    } else {
      header.iovec_count = static_cast<unsigned short>(vectorCount);
      header.dxferp = vectors.data();
    }
  }

  int error;
  do {
    // Io returns the errno value itself, not -1. Anything but EINTR ends the loop and goes to
    // MapOutcome.
    error = device->listed.driver->Io(device->fd, &header);
  } while (error == EINTR);
  const SCSITest::Outcome outcome = SCSITest::MapOutcome(header, error);
  // Kept for TaskGetResponse. The early returns above do not touch it, so after them it still
  // tells of the previous execution, or Request_In_Process if there was none.
  task->response = outcome.response;
  if (outSense != nullptr) *outSense = outcome.sense;
  if (outStatus != nullptr) *outStatus = outcome.status;
  if (outRealized != nullptr) *outRealized = outcome.realized;
  if (Debugging())
    std::fprintf(stderr, "[scsi] %s cdb %02x (%u bytes) -> errno %d, status 0x%02x, host 0x%02x, driver 0x%02x, "
                 "%llu of %u bytes (0x%08x)\n", device->listed.device.node.c_str(), task->cdb[0],
                 unsigned(task->cdbSize), error, unsigned(header.status), unsigned(header.host_status),
                 unsigned(header.driver_status), static_cast<unsigned long long>(outcome.realized),
                 header.dxfer_len, static_cast<unsigned>(outcome.result));
  return outcome.result;
}

IOReturn TaskGetResponse(void* inThis, SCSIServiceResponse* outResponse) {
  if (outResponse == nullptr) return kIOReturnBadArgument;
  *outResponse = AsTask(inThis)->response;
  return kIOReturnSuccess;
}

// One table serves all tasks. Its entries are matched by position, so they must follow the order
// in which SCSITaskInterface declares them.
SCSITaskInterface gTaskTable = {nullptr,        TaskQuery,      TaskAddRef,  TaskRelease,   TaskSetCDB,
                                TaskSetRanges, TaskSetTimeout, TaskExecute, TaskGetResponse};

}  // namespace

// The caller receives the task's first reference and gives it up through TaskRelease. When memory
// runs out the result is null, and neither the device's references nor the live count has changed.
SCSITaskInterface** NewTask(DeviceObject* inDevice) {
  TaskObject* task = new (std::nothrow) TaskObject;
  if (task == nullptr) return nullptr;
  task->table = &gTaskTable;
  task->device = inDevice;
  AddRefDevice(inDevice);
  ++gLiveInterfaces;
  return reinterpret_cast<SCSITaskInterface**>(task);
}

}  // namespace platform::scsi
