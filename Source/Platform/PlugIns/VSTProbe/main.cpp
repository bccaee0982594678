// tessaphon-vst-probe --report-fd <fd> <plug-in path>: probes one VST 2 plug-in and writes its report
// (256 bytes) to the descriptor, whatever the probe answered, then ends at once: no module is unloaded and
// no static destructor runs, so a plug-in that crashes while torn down cannot spoil a good report. Exit
// status 0 when the probe succeeded, 2 when it refused the plug-in, 64 for a wrong command line.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "PlugIns/VST/VSTProbe.h"

namespace {

bool WriteAll(int inFd, const UInt8* inBytes, size_t inSize) {
  while (inSize > 0) {
    const ssize_t written = ::write(inFd, inBytes, inSize);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    inBytes += written;
    inSize -= size_t(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A plug-in that crashes here leaves no core file behind.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (argc != 4 || std::strcmp(argv[1], "--report-fd") != 0) _exit(64);
  char* end = nullptr;
  const long fd = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != 0 || fd < 0 || fd > 1024) _exit(64);
  VSTProbeReport report;
  const OSErr result = VSTProbeInThisProcess(argv[3], &report);
  UInt8 bytes[kVSTProbeWireSize];
  VSTEncodeProbeReport(report, bytes);
  const bool sent = WriteAll(int(fd), bytes, sizeof bytes);
  _exit(!sent ? 1 : result == 0 ? 0 : 2);
}
