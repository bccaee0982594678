// 16384-byte reads through the task layer's whole path: every command matches the devices, creates the
// plug-in and device interface, takes exclusive access, builds the task and its sg_io_hdr_t, and the
// simulated target answers it. Paced at 10 MB/s (a fast SCSI-2 bus, the fastest of these samplers) the
// throughput is to reach at least 0.95 of the bus; unpaced, the time per command is printed beside a
// memcpy of the same bytes. Where a SCSI generic device exists, sg_raw's loop is the comparison to run by
// hand (this program does not drive real hardware).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "SCSI/CSCSI.h"
#include "SCSI/CSCSIMessage.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Testing/SCSISimTarget.h"

namespace {

constexpr UInt32 kBytes = 16384;
constexpr double kBus = 10e6;

// Answers the 24-bit-length read 0x08 with that many bytes.
class ReadTarget : public SCSISimTarget {
 public:
  using SCSISimTarget::SCSISimTarget;

 protected:
  std::optional<SCSISimReply> Command(std::span<const UInt8> inCDB, std::span<const UInt8>,
                                      UInt32 inAllocation) override {
    if (inCDB[0] != 0x08) return std::nullopt;
    const UInt32 length = static_cast<UInt32>(CSCSIMessage::GetBytes(inCDB.data() + 2, 3));
    return SCSISimReply::Good(std::vector<UInt8>(std::min(length, inAllocation), 0x5A));
  }
};

double Seconds(std::chrono::steady_clock::duration inDuration) {
  return std::chrono::duration<double>(inDuration).count();
}

// Seconds for `count` reads through the whole path; false when one failed.
bool RunReads(int inCount, double* outSeconds) {
  std::vector<UInt8> buffer(kBytes);
  SCSI_Command read = {{0x08}};
  CSCSIMessage::SetBytes(kBytes, read.scsi + 2, 3);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < inCount; ++i) {
    unsigned long count = kBytes;
    if (CSCSI::ExecSCSIDeviceInterfaceCmd(3, 0, &read, 6, buffer.data(), &count, 2) != 0 || count != kBytes)
      return false;
  }
  *outSeconds = Seconds(std::chrono::steady_clock::now() - start);
  return true;
}

}  // namespace

int main() {
  SCSILayer::Configure({.sg = false});

  // Paced.
  SCSILayer::ResetForTests();
  SCSISim::Attach(std::make_shared<ReadTarget>(SCSISimOptions{.bytesPerSecond = kBus, .traceBytes = false}));
  const int pacedCount = 300;
  double paced = 0;
  if (!RunReads(pacedCount, &paced)) {
    std::printf("paced reads failed\n");
    return 1;
  }
  const double throughput = pacedCount * double(kBytes) / paced;
  std::printf("paced at %.1f MB/s: %d reads of %u bytes in %.3f s: %.3f MB/s, %.3f of the bus (goal: at least 0.95) %s\n",
              kBus / 1e6, pacedCount, kBytes, paced, throughput / 1e6, throughput / kBus,
              throughput / kBus >= 0.95 ? "met" : "NOT MET");

  // Unpaced, beside memcpy.
  SCSILayer::ResetForTests();
  SCSISim::Attach(std::make_shared<ReadTarget>(SCSISimOptions{.traceBytes = false}));
  const int count = 5000;
  double unpaced = 0;
  if (!RunReads(count, &unpaced)) {
    std::printf("unpaced reads failed\n");
    return 1;
  }
  std::vector<UInt8> from(kBytes, 1), to(kBytes);
  const int copies = 200000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < copies; ++i) {
    from[i % kBytes] = static_cast<UInt8>(i);
    std::memcpy(to.data(), from.data(), kBytes);
    asm volatile("" : : "r"(to.data()) : "memory");
  }
  const double copy = Seconds(std::chrono::steady_clock::now() - start) / copies;
  std::printf("unpaced: %.2f us per %u-byte command; memcpy of the same bytes %.3f us; ratio %.1f\n",
              unpaced / count * 1e6, kBytes, copy * 1e6, unpaced / count / copy);

  bool sg = false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error))
    if (entry.path().filename().string().rfind("sg", 0) == 0) sg = true;
  if (sg)
    std::printf("an sg device exists: compare by hand with sg_raw -r %u /dev/sgN 08 00 40 00 00 00 in a loop "
                "(goal: at most 1.5 times its time)\n", kBytes);
  else
    std::printf("no /dev/sg* on this machine: the comparison with sg_raw is not run\n");
  SCSILayer::ResetForTests();
  return 0;
}
