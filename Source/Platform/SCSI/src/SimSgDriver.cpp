/*
 * Keeps a list of simulated targets and serves them through the same driver interface as real
 * devices. A request goes from descriptor to key to attached entry to target, and the target
 * executes it outside the driver's lock. The SCSISim functions at the end work on the layer's
 * merged list and number devices by type. Locks are taken in one order: the layer's, then the
 * driver's, then the target's own.
 */
#include "SimSgDriver.h"

#include <algorithm>
#include <cerrno>

#include "Registry.h"

SCSISimDevice::~SCSISimDevice() = default;

namespace platform::scsi {

namespace {
constexpr int kSimulatedHost = 32;
}

// The pointer is into mAttached, so it holds only while the lock is held and nothing is attached
// or detached.
SimDriver::Attached* SimDriver::FindLocked(UInt64 inKey) {
  for (Attached& attached : mAttached)
    if (attached.device.key == inKey) return &attached;
  return nullptr;
}

std::vector<SCSITest::SgDevice> SimDriver::Enumerate() {
  std::lock_guard lock(mMutex);
  std::vector<SCSITest::SgDevice> devices;
  for (const Attached& attached : mAttached) devices.push_back(attached.device);
  return devices;
}

int SimDriver::Open(const SCSITest::SgDevice& inDevice, int* outFD) {
  // Under the one lock: the target takes its own (never the driver's) for a scripted exclusive-access fault.
  std::lock_guard lock(mMutex);
  Attached* attached = FindLocked(inDevice.key);
  if (attached == nullptr) return ENODEV;
  // A set error wins over EBUSY, and it stays in force until it is set to 0.
  if (attached->openError != 0) return attached->openError;
  if (attached->open) return EBUSY;
  // Asked last, so an open already refused for another reason does not reach the target's fault
  // script.
  if (attached->target->TakeExclusiveFault()) return EBUSY;
  attached->open = true;
  *outFD = mNextFD++;
  mDescriptors.emplace_back(*outFD, inDevice.key);
  return 0;
}

std::pair<int, UInt64>* SimDriver::DescriptorLocked(int inFD) {
  for (auto& descriptor : mDescriptors)
    if (descriptor.first == inFD) return &descriptor;
  return nullptr;
}

int SimDriver::Io(int inFD, sg_io_hdr_t* ioHeader) {
  // This copy keeps the target alive if it is detached during the request, and lets Execute run
  // without the lock, so a slow command does not hold up other descriptors.
  std::shared_ptr<SCSISimDevice> target;
  {
    std::lock_guard lock(mMutex);
    const auto* found = DescriptorLocked(inFD);
    if (found == nullptr) return EBADF;
    Attached* attached = FindLocked(found->second);
    if (attached == nullptr) return ENODEV;
    target = attached->target;
  }
  return target->Execute(ioHeader);
}

void SimDriver::Close(int inFD) {
  std::lock_guard lock(mMutex);
  auto* found = DescriptorLocked(inFD);
  if (found == nullptr) return;
  // A detached target has no entry to mark, but its descriptor must still be removed below.
  if (Attached* attached = FindLocked(found->second)) attached->open = false;
  *found = mDescriptors.back();
  // The last entry has just been copied over the closed one: closing the first of a, b, c leaves
  // c, b.
  mDescriptors.pop_back();
}

UInt64 SimDriver::Attach(std::shared_ptr<SCSISimDevice> inTarget, SCSISim::Address inAddress) {
  std::lock_guard lock(mMutex);
  Attached attached;
  attached.device.host = inAddress.host < 0 ? kSimulatedHost : inAddress.host;
  attached.device.lun = inAddress.lun;
  if (inAddress.target < 0) {
    // The next free target is one past the highest on that host, not the first gap: with 0 and 5
    // taken it is 6.
    int target = 0;
    for (const Attached& other : mAttached)
      if (other.device.host == attached.device.host) target = std::max(target, other.device.target + 1);
    attached.device.target = target;
  } else {
    attached.device.target = inAddress.target;
  }
  const SCSISimOptions& options = inTarget->Options();
  attached.device.type = options.type;
  attached.device.vendor = options.vendor;
  attached.device.model = options.product;
  attached.device.revision = options.revision;
  // Keys are not reused, so a target attached again gets a new key and descriptors from its
  // earlier attachment still answer ENODEV.
  attached.device.key = mNextKey++;
  attached.device.node = "sim:" + std::to_string(attached.device.host) + ":0:" +
                         std::to_string(attached.device.target) + ":" + std::to_string(attached.device.lun);
  attached.target = std::move(inTarget);
  mAttached.push_back(std::move(attached));
  return mAttached.back().device.key;
}

void SimDriver::Detach(const std::shared_ptr<SCSISimDevice>& inTarget) {
  std::lock_guard lock(mMutex);
  // Open descriptors stay in mDescriptors: Io on them finds no entry for the key, and Close still
  // removes them.
  std::erase_if(mAttached, [&](const Attached& a) { return a.target == inTarget; });
}

void SimDriver::DetachAll() {
  std::lock_guard lock(mMutex);
  mAttached.clear();
  // With the descriptors gone too, a later Io on an old one answers EBADF rather than ENODEV.
  // mNextFD runs on, so an old number does not match a new open.
  mDescriptors.clear();
}

void SimDriver::SetOpenError(UInt64 inKey, int inErrno) {
  std::lock_guard lock(mMutex);
  if (Attached* attached = FindLocked(inKey)) attached->openError = inErrno;
}

void SimDriver::RegisterKind(const std::string& inKind, std::function<std::shared_ptr<SCSISimDevice>()> inFactory) {
  std::lock_guard lock(mMutex);
  mKinds[inKind] = std::move(inFactory);
}

void SimDriver::AttachKind(const std::string& inItem, int inDefaultTarget) {
  std::string kind = inItem;
  SCSISim::Address address;
  address.target = inDefaultTarget;
  if (const size_t at = inItem.find('@'); at != std::string::npos) {
    kind = inItem.substr(0, at);
    const std::string number = inItem.substr(at + 1);
    // One or two digits are taken, so targets run from 0 to 99; "kind@7" gives target 7, while
    // "kind@", "kind@-1" and "kind@100" attach nothing.
    if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos) return;
    address.target = std::stoi(number);
  }
  std::function<std::shared_ptr<SCSISimDevice>()> factory;
  {
    std::lock_guard lock(mMutex);
    auto found = mKinds.find(kind);
    if (found != mKinds.end()) factory = found->second;
    // A target already taken on the adapter goes to the next free one.
    for (const Attached& other : mAttached)
      if (other.device.host == kSimulatedHost && other.device.target == address.target) address.target = -1;
  }
  // Called after the lock is released, because Attach takes the same mutex, which is not
  // recursive. An unregistered kind is passed over silently.
  if (factory) Attach(factory(), address);
}

}  // namespace platform::scsi

namespace SCSISim {

UInt32 Attach(std::shared_ptr<SCSISimDevice> inTarget, Address inAddress) {
  using namespace platform::scsi;
  // Read before inTarget is moved from below.
  const int type = inTarget->Options().type;
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  StartLocked(layer);
  const UInt64 key = Simulation().Attach(std::move(inTarget), inAddress);
  UInt32 index = 0;
  // The index counts only devices of the same type ahead of the new one: in a list of types 5, 0,
  // 5 with the new device last, it is 1. It can shift when devices come or go.
  for (const Listed& listed : ListLocked(layer)) {
    if (listed.device.type != type) continue;
    if (listed.driver == SimulationDriver() && listed.device.key == key) break;
    ++index;
  }
  return index;
}

void Detach(const std::shared_ptr<SCSISimDevice>& inTarget) { platform::scsi::Simulation().Detach(inTarget); }

void SetOpenError(UInt32 inIndex, int inErrno, int inType) {
  using namespace platform::scsi;
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  UInt32 index = 0;
  for (const Listed& listed : ListLocked(layer)) {
    if (listed.device.type != inType) continue;
    if (index++ == inIndex) {
      // The index may fall on another driver's device; it is then left alone, as it is when the
      // index is past the end.
      if (listed.driver == SimulationDriver()) Simulation().SetOpenError(listed.device.key, inErrno);
      return;
    }
  }
}

void RegisterKind(const std::string& inKind, std::function<std::shared_ptr<SCSISimDevice>()> inFactory) {
  platform::scsi::Simulation().RegisterKind(inKind, std::move(inFactory));
}

}  // namespace SCSISim
