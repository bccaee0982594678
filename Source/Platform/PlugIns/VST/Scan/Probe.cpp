// The probe in the helper process: spawned (never forked: the program runs threads) in a process group of
// its own, stdin /dev/null, stdout and stderr into the trace, the report on descriptor 3, nothing else
// inherited, no display named; waited for at most the time-out, then its group is killed and reaped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "PlugIns/VST/VSTProbe.h"
#include "Settings.h"

// Runs a plug-in probe in a separate helper process and turns what became of it into one result, a
// report and a log record. VSTProbe resolves the path and picks the mode; ProbeInChild then calls
// Spawn, Await and the decoder in that order. Spawn hands over the read ends of two pipes in a
// Child, and Await drains, kills, reaps and closes them, so each successful Spawn needs exactly
// one Await. The ProbeRecord is filled along the way and logged at the end.
extern char** environ;

namespace {

constexpr OSErr kRefused = -30200;
constexpr size_t kMaxTrace = 64 * 1024;
constexpr int kReportFd = 3;
// Pipe ends the child gets are moved above the descriptors it is given, so that no dup2 is a no-op.
constexpr int kLowestEnd = 10;

// Takes over the descriptor: a low one is closed once duplicated, and the caller must use the
// returned number. A write end at 4 becomes 10 if 10 is free, or the next free number above it.
int MoveUp(int inFd) {
  if (inFd < 0 || inFd >= kLowestEnd) return inFd;
  const int moved = ::fcntl(inFd, F_DUPFD_CLOEXEC, kLowestEnd);
  ::close(inFd);
  return moved;
}

long long NowMs() {
  // The monotonic clock keeps a deadline right when the system time is changed.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

std::vector<char*> ProbeEnvironment(std::vector<std::string>* outStore) {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "DISPLAY=", 8) == 0 || std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) == 0) continue;
    outStore->emplace_back(*entry);
  }
  std::vector<char*> pointers;
  // Pointers are taken only once the store is complete, since growing the vector can move the
  // strings. The store must outlive the spawn call that uses them.
  for (std::string& entry : *outStore) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads what is there; false at the end (or an error).
bool Drain(int inFd, std::string* ioBytes, size_t inLimit) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(inFd, buffer, sizeof buffer);
    if (n > 0) {
      // Bytes past the limit are still read but dropped, so a talkative helper does not block on a
      // full pipe.
      if (ioBytes->size() < inLimit) ioBytes->append(buffer, std::min(size_t(n), inLimit - ioBytes->size()));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Empty for now but still open. This relies on the non-blocking mode Spawn sets; otherwise the
    // read would wait past the deadline.
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

struct Child {
  pid_t pid = -1;
  int report = -1;
  int output = -1;
};

// 0, or the errno of a helper that could not be started.
int Spawn(const std::string& inHelper, const std::string& inPath, Child* outChild) {
  int report[2] = {-1, -1}, output[2] = {-1, -1};
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  if (::pipe2(output, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }
  // The actions below run in order in the child. A pipe end numbered 0 to 3 could be overwritten
  // by an earlier action before its own dup2 used it.
  report[1] = MoveUp(report[1]);
  output[1] = MoveUp(output[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  posix_spawn_file_actions_adddup2(&actions, report[1], kReportFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, kReportFd + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // A spawned program inherits blocked and ignored signals from its parent; the empty mask and the
  // default actions give the helper a fresh start.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Group 0 means a new group numbered as the child's own pid, which is what lets Await kill by
  // the negative pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string fd = std::to_string(kReportFd);
  std::string helper = inHelper, path = inPath, option = "--report-fd";
  char* arguments[] = {helper.data(), option.data(), fd.data(), path.data(), nullptr};
  std::vector<std::string> store;
  std::vector<char*> environment = ProbeEnvironment(&store);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, helper.c_str(), &actions, &attributes, arguments, environment.data());
  // Cleanup runs whether or not the spawn worked. The parent's write ends are closed too: while it
  // held one, the pipe would never reach its end and Await would run to the deadline.
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(report[1]);
  ::close(output[1]);
  if (error != 0) {
    ::close(report[0]);
    ::close(output[0]);
    return error;
  }
  ::fcntl(report[0], F_SETFL, O_NONBLOCK);
  ::fcntl(output[0], F_SETFL, O_NONBLOCK);
  *outChild = Child{pid, report[0], output[0]};
  return 0;
}

// Waits for the report and the end of the helper's output, at most the time-out; then the helper's group
// goes in any case and the helper is reaped.
void Await(Child& ioChild, UInt32 inTimeoutMs, std::string* outReport, std::string* outTrace,
           VSTTesting::ProbeRecord* ioRecord) {
  const long long deadline = NowMs() + inTimeoutMs;
  bool reportOpen = true, outputOpen = true;
  // Both pipes must end, not just the report. A process the helper leaves behind with the output
  // open therefore prolongs the wait to the deadline.
  while (reportOpen || outputOpen) {
    const long long left = deadline - NowMs();
    if (left <= 0) {
      ioRecord->timedOut = true;
      break;
    }
    // poll ignores an entry whose descriptor is -1, so a pipe that has ended no longer wakes the
    // loop.
    pollfd fds[2] = {{reportOpen ? ioChild.report : -1, POLLIN, 0}, {outputOpen ? ioChild.output : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    // One byte more than a report is kept, so an overlong one arrives as 257 bytes and fails the
    // decoder's size check instead of passing as 256.
    if (reportOpen && fds[0].revents != 0) reportOpen = Drain(ioChild.report, outReport, kVSTProbeWireSize + 1);
    if (outputOpen && fds[1].revents != 0) outputOpen = Drain(ioChild.output, outTrace, kMaxTrace);
  }
  ::kill(-ioChild.pid, SIGKILL);
  // Reaping comes after the kill: until waitpid the pid stays taken, so the kill cannot hit an
  // unrelated group.
  int status = 0;
  while (::waitpid(ioChild.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) ioRecord->exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ioRecord->signal = WTERMSIG(status);
  ::close(ioChild.report);
  ::close(ioChild.output);
}

OSErr ProbeInChild(const std::string& inPath, VSTProbeReport* outReport, VSTTesting::ProbeRecord* ioRecord) {
  Child child;
  const int error = Spawn(platform::vst::ProbeHelperPath(), inPath, &child);
  if (error != 0) {
    ioRecord->spawnError = error;
    platform::vst::Trace("the probe helper could not be started (" + std::string(std::strerror(error)) +
                         "): probing here " + inPath);
    // Only a helper that did not start leads here. Once one has run, its failure is final, as
    // retrying here could bring down the program.
    return VSTProbeInThisProcess(inPath.c_str(), outReport);
  }
  ioRecord->spawned = true;
  ++platform::vst::CurrentSettings().spawns;
  std::string report, trace;
  Await(child, platform::vst::ProbeTimeoutMs(), &report, &trace, ioRecord);
  if (!trace.empty()) platform::vst::Trace("the probe of " + inPath + " said: " + trace);
  VSTProbeReport decoded;
  const bool good = VSTDecodeProbeReport(reinterpret_cast<const UInt8*>(report.data()), report.size(), &decoded);
  // A decoded report reaches the caller even when the probe is refused below, and its stage shows
  // how far the plug-in got.
  if (good) {
    ioRecord->stage = decoded.stage;
    *outReport = decoded;
  }
  // Asked before the signal, because after a time-out the signal is normally Await's own SIGKILL
  // and would hide the cause.
  if (ioRecord->timedOut) {
    platform::vst::Trace("the probe of " + inPath + " timed out");
    return kRefused;
  }
  if (ioRecord->signal != 0) {
    platform::vst::Trace("the probe of " + inPath + " ended by signal " + std::to_string(ioRecord->signal));
    return kRefused;
  }
  // Exit status 0 alone is not enough: a plug-in that calls exit(0) midway gives it too, without
  // reaching kVSTProbeClosed.
  if (!good || ioRecord->exitStatus != 0 || decoded.stage != kVSTProbeClosed) {
    platform::vst::Trace("the probe of " + inPath + " failed (exit " + std::to_string(ioRecord->exitStatus) +
                         ", stage " + std::to_string(ioRecord->stage) + ")");
    return kRefused;
  }
  return 0;
}

}  // namespace

OSErr VSTProbe(const FSSpec* inFile, VSTProbeReport* outReport) {
  // Failures up to the path lookup return without a log record.
  if (inFile == nullptr || outReport == nullptr) return paramErr;
  *outReport = VSTProbeReport();
  FSRef ref{};
  OSErr result = FSpMakeFSRef(inFile, &ref);
  if (result != noErr) return result;
  UInt8 path[4096] = {};
  result = FSRefMakePath(&ref, path, sizeof path);
  if (result != noErr) return result;
  VSTTesting::ProbeRecord record;
  record.path = reinterpret_cast<const char*>(path);
  if (platform::vst::ProbeMode() == VSTTesting::ProbeMode::InProcess) {
    result = VSTProbeInThisProcess(record.path.c_str(), outReport);
    record.stage = outReport->stage;
  } else {
    result = ProbeInChild(record.path, outReport, &record);
  }
  record.result = result;
  platform::vst::CurrentSettings().log.push_back(record);
  return result;
}
