// The simulation's driver: the attached targets as SCSI generic devices. An open for exclusive access
// is refused with EBUSY while another holds the target, with the errno a test set, or when the target's
// fault script says it is held elsewhere; a request on a detached target's descriptor answers ENODEV.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "SCSI/Testing/SCSISgDriver.h"
#include "SCSI/Testing/SCSISimTarget.h"

namespace platform::scsi {

class SimDriver : public SCSITest::SgDriver {
 public:
  std::vector<SCSITest::SgDevice> Enumerate() override;
  int Open(const SCSITest::SgDevice& inDevice, int* outFD) override;
  int Io(int inFD, sg_io_hdr_t* ioHeader) override;
  void Close(int inFD) override;

  UInt64 Attach(std::shared_ptr<SCSISimDevice> inTarget, SCSISim::Address inAddress);
  void Detach(const std::shared_ptr<SCSISimDevice>& inTarget);
  void DetachAll();
  void SetOpenError(UInt64 inKey, int inErrno);
  // "kind" or "kind@target" (on the simulated adapter); a kind without a target goes to the given one
  // (-1: the next free).
  void AttachKind(const std::string& inItem, int inDefaultTarget = -1);
  void RegisterKind(const std::string& inKind, std::function<std::shared_ptr<SCSISimDevice>()> inFactory);

 private:
  struct Attached {
    std::shared_ptr<SCSISimDevice> target;
    SCSITest::SgDevice device;
    bool open = false;
    int openError = 0;
  };
  Attached* FindLocked(UInt64 inKey);
  std::mutex mMutex;
  std::vector<Attached> mAttached;
  // The open descriptors and their devices' keys (a few at a time: searched in turn, no node a command).
  std::vector<std::pair<int, UInt64>> mDescriptors;
  std::pair<int, UInt64>* DescriptorLocked(int inFD);
  std::map<std::string, std::function<std::shared_ptr<SCSISimDevice>()>> mKinds;
  UInt64 mNextKey = 1;
  int mNextFD = 1000;
};

}  // namespace platform::scsi
