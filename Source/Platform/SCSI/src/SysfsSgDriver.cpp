// Linux's SCSI generic devices: listed from <sysfs>/class/scsi_generic/sgN/device/{type,vendor,model,rev}
// with host, channel, target and LUN from the name the device link points to; opened as <dev>/sgN for
// exclusive access (O_RDWR, O_EXCL, O_NONBLOCK; SG_IO blocks whatever the flag); one ioctl per request.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "SCSI/Testing/SCSISgDriver.h"

namespace SCSITest {
namespace {

namespace fs = std::filesystem;

// Text of blanks only gives an empty string.
std::string Trimmed(const std::string& inText) {
  const size_t first = inText.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = inText.find_last_not_of(" \t\r\n");
  return inText.substr(first, last - first + 1);
}

// A small sysfs attribute's text (at most a page, as sysfs gives).
std::string ReadAttribute(const fs::path& inPath) {
  std::ifstream file(inPath, std::ios::binary);
  std::string text(4096, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file that cannot be opened reads zero bytes, so a missing attribute comes back as empty text
  // rather than as an error.
  text.resize(static_cast<size_t>(file.gcount()));
  return text;
}

// A whole decimal number in 0..limit, nothing else but blanks around it.
bool ReadNumber(const std::string& inText, int inLimit, int* outValue) {
  const std::string text = Trimmed(inText);
  // Nine digits at most keep the value within 999999999, so the sum below cannot overflow an int
  // before the limit is checked.
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > inLimit) return false;
  *outValue = value;
  return true;
}

// Holds nothing but its two roots and its system calls, so Enumerate reads the tree afresh each
// time, and other roots or calls can be put in place of the real ones.
class SysfsDriver : public SgDriver {
 public:
  SysfsDriver(std::string inSysfs, std::string inDev, Syscalls inCalls)
      : mSysfs(std::move(inSysfs)), mDev(std::move(inDev)), mCalls(std::move(inCalls)) {}

  std::vector<SgDevice> Enumerate() override {
    std::vector<SgDevice> devices;
    std::error_code error;
    const fs::path classDir = fs::path(mSysfs) / "class" / "scsi_generic";
    // With the error code given, a missing class directory yields an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(classDir, error)) {
      const std::string name = entry.path().filename().string();
      int number = 0;
      // "sg3" gives 3; "sg" alone and names with anything but digits after the prefix are skipped.
      if (name.size() < 3 || name.compare(0, 2, "sg") != 0 || !ReadNumber(name.substr(2), 1 << 20, &number))
        continue;
      const fs::path device = entry.path() / "device";
      std::error_code linkError;
      // Only the link's own text is needed: its last component carries the address, such as
      // "2:0:1:0".
      fs::path target = fs::read_symlink(device, linkError);
      if (linkError) continue;
      std::optional<SgDevice> parsed =
          ParseSysfsDevice(ReadAttribute(device / "type"), ReadAttribute(device / "vendor"),
                           ReadAttribute(device / "model"), ReadAttribute(device / "rev"),
                           target.filename().string());
      if (!parsed) continue;
      parsed->node = (fs::path(mDev) / name).string();
      // The key is the number in the node's name, so sg3 has key 3.
      parsed->key = static_cast<UInt64>(number);
      devices.push_back(*parsed);
    }
    // Directory order is unspecified. The numeric comparison puts target 2 before target 10, which
    // sorting the names as text would not.
    std::sort(devices.begin(), devices.end(), [](const SgDevice& a, const SgDevice& b) {
      return std::tie(a.host, a.channel, a.target, a.lun) < std::tie(b.host, b.channel, b.target, b.lun);
    });
    return devices;
  }

  int Open(const SgDevice& inDevice, int* outFD) override {
    // Cleared first so that a call that fails without setting errno is reported as EIO, not as
    // some earlier error or as success.
    errno = 0;
    const int fd = mCalls.open(inDevice.node.c_str(), O_RDWR | O_EXCL | O_NONBLOCK);
    if (fd < 0) return errno != 0 ? errno : EIO;
    *outFD = fd;
    return 0;
  }

  // The result covers only the ioctl itself. A command the device or host failed still returns 0
  // here, and its statuses are left in the header for MapOutcome.
  int Io(int inFD, sg_io_hdr_t* ioHeader) override {
    errno = 0;
    if (mCalls.sgIo(inFD, ioHeader) < 0) return errno != 0 ? errno : EIO;
    return 0;
  }

  void Close(int inFD) override { mCalls.close(inFD); }

 private:
  std::string mSysfs, mDev;
  Syscalls mCalls;
};

}  // namespace

// Gives no value when the type or the address is malformed, so such a device is left out of the
// list. Missing vendor, model or revision text only leaves those fields empty.
std::optional<SgDevice> ParseSysfsDevice(const std::string& inType, const std::string& inVendor,
                                         const std::string& inModel, const std::string& inRevision,
                                         const std::string& inLinkName) {
  SgDevice device;
  if (!ReadNumber(inType, 31, &device.type)) return std::nullopt;
  // "H:C:T:L", each a decimal number.
  int* const parts[4] = {&device.host, &device.channel, &device.target, &device.lun};
  std::istringstream link(inLinkName);
  std::string part;
  int count = 0;
  while (std::getline(link, part, ':')) {
    // The count is tested first because a fifth part would index past the end of parts. Each
    // number may be at most 214748364; a larger one rejects the whole name.
    if (count == 4 || !ReadNumber(part, 0x7FFFFFFF / 10, parts[count])) return std::nullopt;
    ++count;
  }
  if (count != 4) return std::nullopt;
  // The lengths 8, 16 and 4 are the widths of these fields in standard INQUIRY data. Blanks are
  // trimmed before the cut, so leading ones do not use up the width.
  device.vendor = Trimmed(inVendor).substr(0, 8);
  device.model = Trimmed(inModel).substr(0, 16);
  device.revision = Trimmed(inRevision).substr(0, 4);
  return device;
}

Syscalls RealSyscalls() {
  Syscalls calls;
  // O_CLOEXEC keeps a program started by this process from inheriting the descriptor and, with it,
  // the exclusive hold on the device.
  calls.open = [](const char* inPath, int inFlags) { return ::open(inPath, inFlags | O_CLOEXEC); };
  calls.sgIo = [](int inFD, sg_io_hdr_t* ioHeader) { return ::ioctl(inFD, SG_IO, ioHeader); };
  calls.close = [](int inFD) { return ::close(inFD); };
  return calls;
}

std::shared_ptr<SgDriver> MakeSysfsDriver(const std::string& inSysfsRoot, const std::string& inDevRoot,
                                          Syscalls inSyscalls) {
  return std::make_shared<SysfsDriver>(inSysfsRoot, inDevRoot, std::move(inSyscalls));
}

}  // namespace SCSITest
