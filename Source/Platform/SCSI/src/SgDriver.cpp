// The mapping of one finished SG_IO request to what the task interface answers (devices.md's table):
// the driver's errno, a transport failure of the host or the driver, or a delivered command with its
// status, realized count and sense.
#include <cerrno>

#include "SCSI/Testing/SCSISgDriver.h"

namespace SCSITest {
namespace {

// Host statuses (the SCSI midlayer's DID_ values) and the driver status that carries sense.
constexpr unsigned kDidNoConnect = 0x01, kDidBusBusy = 0x02, kDidTimeOut = 0x03, kDidBadTarget = 0x04;
constexpr unsigned kDriverSense = 0x08;

}  // namespace

IOReturn CodeForErrno(int inErrno) {
  switch (inErrno) {
    case 0: return kIOReturnSuccess;
    case EBUSY: return kIOReturnExclusiveAccess;
    case EACCES:
    case EPERM: return kIOReturnNotPrivileged;
    case ENOENT:
    case ENXIO:
    case ENODEV: return kIOReturnNoDevice;
    case ENOMEM: return kIOReturnNoMemory;
    case EINVAL:
    case EFAULT: return kIOReturnBadArgument;
    case EIO: return kIOReturnIOError;
    default: return kIOReturnError;
  }
}

Outcome MapOutcome(const sg_io_hdr_t& inHeader, int inIoError) {
  Outcome outcome;
  if (inIoError != 0) {
    outcome.result = CodeForErrno(inIoError);
    outcome.status = outcome.result == kIOReturnNoDevice ? kSCSITaskStatus_DeviceNotPresent
                                                         : kSCSITaskStatus_DeliveryFailure;
    outcome.response = kSCSIServiceResponse_SERVICE_DELIVERY_OR_TARGET_FAILURE;
    return outcome;
  }
  const unsigned host = inHeader.host_status;
  const unsigned driver = inHeader.driver_status & 0x0F;
  if (host != 0 || (driver != 0 && driver != kDriverSense)) {
    switch (host) {
      case kDidTimeOut:
        outcome.result = kIOReturnTimeout;
        outcome.status = kSCSITaskStatus_TaskTimeoutOccurred;
        break;
      case kDidNoConnect:
      case kDidBadTarget:
        outcome.result = kIOReturnNoDevice;
        outcome.status = kSCSITaskStatus_DeviceNotPresent;
        break;
      case kDidBusBusy:
        outcome.result = kIOReturnNotResponding;
        outcome.status = kSCSITaskStatus_DeviceNotResponding;
        break;
      default:
        outcome.result = kIOReturnIOError;
        outcome.status = kSCSITaskStatus_DeliveryFailure;
        break;
    }
    outcome.response = kSCSIServiceResponse_SERVICE_DELIVERY_OR_TARGET_FAILURE;
    return outcome;
  }
  outcome.result = kIOReturnSuccess;
  outcome.status = inHeader.status & 0xFF;
  outcome.response = kSCSIServiceResponse_TASK_COMPLETE;
  // A residual outside 0..dxfer_len (a driver's fault) moves nothing or everything, never more.
  const long long asked = inHeader.dxfer_len;
  const long long resid = inHeader.resid;
  outcome.realized = static_cast<UInt64>(resid < 0 ? asked : resid > asked ? 0 : asked - resid);
  if (inHeader.sbp != nullptr && inHeader.sb_len_wr > 0) {
    const size_t count = std::min<size_t>(inHeader.sb_len_wr, inHeader.mx_sb_len);
    outcome.sense = FixedSense(inHeader.sbp, count);
  }
  return outcome;
}

}  // namespace SCSITest
