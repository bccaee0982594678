// The seam beneath the SCSI layer: a driver that lists SCSI generic devices, opens one, runs one SG_IO
// request on it and closes it. The layer builds every sg_io_hdr_t and maps every outcome itself; the
// drivers are Linux's (sysfs and the syscalls), the simulation's, and the fakes of tests. Only tests
// include this header.
#pragma once

#include <scsi/sg.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SCSI/IOKitLib.h"
#include "SCSI/SCSITaskLib.h"

namespace SCSITest {

struct SgDevice {
  int host = 0, channel = 0, target = 0, lun = 0;
  int type = 0;              // the peripheral device type
  std::string vendor, model, revision;
  std::string node;          // /dev/sgN, or the simulated target's name
  UInt64 key = 0;            // the driver's own identity of the device
};

class SgDriver {
 public:
  virtual ~SgDriver() = default;
  virtual std::vector<SgDevice> Enumerate() = 0;
  // 0 and a descriptor, or an errno.
  virtual int Open(const SgDevice& inDevice, int* outFD) = 0;
  // 0 when the request was run (its outcome in the header), or an errno.
  virtual int Io(int inFD, sg_io_hdr_t* ioHeader) = 0;
  virtual void Close(int inFD) = 0;
};

// A driver beside the layer's own (listed with them, merged in host, channel, target, LUN order) until
// SCSILayer::ResetForTests.
void InstallDriver(std::shared_ptr<SgDriver> inDriver);

// The SCSI generic driver over a sysfs root and a device root, with its syscalls replaceable.
struct Syscalls {
  std::function<int(const char* path, int flags)> open;      // a descriptor, or -1 with errno set
  std::function<int(int fd, sg_io_hdr_t* header)> sgIo;      // ioctl(fd, SG_IO, header)
  std::function<int(int fd)> close;
};
Syscalls RealSyscalls();
std::shared_ptr<SgDriver> MakeSysfsDriver(const std::string& inSysfsRoot, const std::string& inDevRoot,
                                          Syscalls inSyscalls = RealSyscalls());

// What the layer makes of one finished request (the pure mapping ExecuteTaskSync applies): the call's
// result, the task status, the service response, the realized count and the fixed-format sense.
struct Outcome {
  IOReturn result = kIOReturnSuccess;
  SCSITaskStatus status = kSCSITaskStatus_No_Status;
  SCSIServiceResponse response = kSCSIServiceResponse_Request_In_Process;
  UInt64 realized = 0;
  SCSI_Sense_Data sense = {};
};
// inIoError: what Io answered (0, or its errno). The sense bytes are the header's sbp, sb_len_wr long.
Outcome MapOutcome(const sg_io_hdr_t& inHeader, int inIoError);
// Sense of any format as 18 bytes of fixed format (descriptor format 0x72/0x73 converted; zeroed when
// the bytes are no sense data).
SCSI_Sense_Data FixedSense(const UInt8* inSense, size_t inCount);
// One sysfs device folder's texts (type, vendor, model, rev) and the name its device link points to
// ("H:C:T:L"): the device, or nothing when the texts are not those of a SCSI device.
std::optional<SgDevice> ParseSysfsDevice(const std::string& inType, const std::string& inVendor,
                                         const std::string& inModel, const std::string& inRevision,
                                         const std::string& inLinkName);
// The errno of a failed open or request as the layer's code.
IOReturn CodeForErrno(int inErrno);

// Objects of the layer alive now (services, iterators, plug-ins, device interfaces, tasks), and device
// interfaces holding exclusive access: both 0 after a caller released everything.
size_t LiveObjects();
size_t ExclusiveHolders();

}  // namespace SCSITest
