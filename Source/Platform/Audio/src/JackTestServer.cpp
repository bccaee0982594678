/*
 * Runs a JACK server with the dummy driver for tests, and a client that feeds known samples into
 * it and records what comes back. The server's constructor spawns jackd and lets jack_wait tell
 * when it is up; End reaps the process and clears its files from shared memory. In JackProbe,
 * Connect wires the ports, Arm asks for a fresh recording, and Process, on JACK's thread, takes
 * that request and fills buffers allocated beforehand. Process stores its counters with release
 * after the data they cover, and the readers load them with acquire.
 */
#include "Audio/Testing/JackTestServer.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace AudioTest {

namespace {

bool OnPath(const char* inProgram) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    // Without a further colon, find answers npos and min turns it into the length, which ends the
    // loop after this entry. In "/bin::/usr" the entries start at 0, 5 and 6; the empty one at 5
    // is skipped.
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string candidate = list.substr(start, end - start) + "/" + inProgram;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Spawns the program with its standard streams on /dev/null; -1 when it cannot run.
pid_t Spawn(const std::vector<std::string>& inArguments) {
  std::vector<char*> argv;
  // The pointers lead into the caller's strings, which must outlive the spawn call; the null after
  // them ends the list.
  for (const std::string& argument : inArguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Waits for the process for at most the given time; answers whether it ended (and its status).
bool WaitFor(pid_t inPid, std::chrono::milliseconds inLimit, int* outStatus) {
  const auto deadline = std::chrono::steady_clock::now() + inLimit;
  for (;;) {
    const pid_t done = waitpid(inPid, outStatus, WNOHANG);
    // 0 means still running. An error, such as a child already reaped, counts as ended, so the
    // caller does not poll until the deadline.
    if (done == inPid || done < 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

UInt64 Nanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<UInt64>(now.tv_sec) * 1000000000u + static_cast<UInt64>(now.tv_nsec);
}

}  // namespace

bool JackTestServer::Installed() { return OnPath("jackd") && OnPath("jack_wait"); }

// The process id in the name keeps test processes running at the same time from sharing a server.
JackTestServer::JackTestServer(const Options& inOptions) : mName("tph-" + std::to_string(getpid())), mOptions(inOptions) {
  if (!Installed()) return;
  // Clients that name no server, JackProbe among them, read this variable when they open, so it is
  // set before any of them.
  setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
  Launch();
}

JackTestServer::~JackTestServer() { Stop(); }

void JackTestServer::Launch() {
  mPid = Spawn({"jackd", "--no-realtime", "-S", "-n", mName, "-d", "dummy", "-r", std::to_string(mOptions.rate), "-p",
                std::to_string(mOptions.period), "-C", std::to_string(mOptions.channels), "-P",
                std::to_string(mOptions.channels)});
  if (mPid <= 0) return;
  // jack_wait gives up by itself after 10 seconds; the 15 allowed below leave it time to report
  // that.
  const pid_t waiter = Spawn({"jack_wait", "-w", "-t", "10", "-s", mName, "-n", mName + "-wait"});
  int status = 0;
  const bool up = waiter > 0 && WaitFor(waiter, std::chrono::seconds(15), &status) && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0;
  if (!up) Stop();
}

// Answers whether the server ended by itself and could tidy up: false for SIGKILL, and false when
// it outlasted five seconds and had to be killed.
bool JackTestServer::Signal(int inSignal) {
  kill(mPid, inSignal);
  int status = 0;
  bool clean = inSignal != SIGKILL;
  if (!WaitFor(mPid, std::chrono::seconds(5), &status)) {
    kill(mPid, SIGKILL);
    WaitFor(mPid, std::chrono::seconds(5), &status);
    clean = false;
  }
  // The process has been waited for and its id may be reused, so it must not be signalled again.
  mPid = -1;
  return clean;
}

void JackTestServer::End(int inSignal) {
  // Makes a second End do nothing, and keeps -1 from reaching kill, where it would address every
  // process the caller may signal.
  if (mPid <= 0) return;
  if (!Signal(inSignal)) {
    // Killed, the server left its entry in JACK's table of servers (which holds eight). A server under
    // the same name takes the dead one's entry over; stopped cleanly, it frees it.
    Launch();
    if (mPid > 0) Signal(SIGTERM);
  }
  // What the server leaves behind in shared memory: the semaphores of clients still open when it went,
  // and its own segments when it was killed.
  std::error_code error;
  // The closing underscore keeps the names apart: "_tph-12_" does not match a file of tph-123.
  const std::string semaphores = "_" + mName + "_";
  const std::string segments = "jack_" + mName + "_";
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string file = entry.path().filename().string();
    // A search from the right limited to position 0 is a prefix test.
    if ((file.rfind("jack_sem.", 0) == 0 && file.find(semaphores) != std::string::npos) ||
        file.rfind(segments, 0) == 0) {
      std::filesystem::remove(entry, error);
    }
  }
}

// Room for 262144 cycle times and for the whole recording is taken here, so the process callback
// never has to allocate.
JackProbe::JackProbe(const std::string& inName, size_t inMaxFrames) : mCycleTimes(1 << 18) {
  mRecord[0].assign(inMaxFrames, 0.0f);
  mRecord[1].assign(inMaxFrames, 0.0f);
  jack_status_t status{};
  // With JackNoStartServer the open fails when no server runs, instead of launching one.
  mClient = jack_client_open(inName.c_str(), JackNoStartServer, &status);
  if (mClient == nullptr) return;
  for (int k = 0; k < 2; ++k) {
    const std::string out = "out_" + std::to_string(k);
    const std::string in = "in_" + std::to_string(k);
    mOut[k] = jack_port_register(mClient, out.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    mIn[k] = jack_port_register(mClient, in.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  }
  // JACK accepts the callback only before activation, and the ports must exist by then because
  // Process uses all four.
  jack_set_process_callback(mClient, &JackProbe::Process, this);
  if (mOut[0] == nullptr || mOut[1] == nullptr || mIn[0] == nullptr || mIn[1] == nullptr ||
      jack_activate(mClient) != 0) {
    jack_client_close(mClient);
    // A null client marks a failed probe; SampleRate, Ports and Connect test for it.
    mClient = nullptr;
  }
}

JackProbe::~JackProbe() {
  if (mClient != nullptr) jack_client_close(mClient);
}

UInt32 JackProbe::SampleRate() const { return mClient != nullptr ? jack_get_sample_rate(mClient) : 0; }

std::vector<std::string> JackProbe::Ports(const std::string& inPattern, bool inInputs) const {
  std::vector<std::string> names;
  if (mClient == nullptr) return names;
  const char** ports = jack_get_ports(mClient, inPattern.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                      inInputs ? JackPortIsInput : JackPortIsOutput);
  // No match gives a null array, hence the test in the condition. The array belongs to the caller
  // and is released with jack_free.
  for (size_t i = 0; ports != nullptr && ports[i] != nullptr; ++i) names.emplace_back(ports[i]);
  jack_free(ports);
  return names;
}

// jack_connect takes the source first, so the two loops pass their ports in opposite order. After
// the first failure the remaining connections are not tried; an existing connection also counts as
// a failure, an empty list does not.
bool JackProbe::Connect(const std::vector<std::string>& inFeed, const std::vector<std::string>& inRecord) {
  if (mClient == nullptr) return false;
  bool connected = true;
  for (size_t k = 0; k < 2 && k < inFeed.size(); ++k) {
    connected = connected && jack_connect(mClient, jack_port_name(mOut[k]), inFeed[k].c_str()) == 0;
  }
  for (size_t k = 0; k < 2 && k < inRecord.size(); ++k) {
    connected = connected && jack_connect(mClient, inRecord[k].c_str(), jack_port_name(mIn[k])) == 0;
  }
  return connected;
}

void JackProbe::Arm() {
  // Waits about two seconds at most; if no cycle runs, the request stays pending and the next
  // cycle takes it.
  mRestart.store(true);
  // Until the process thread took it (the next cycle), the old recording still shows.
  for (int i = 0; i < 2000 && mRestart.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}


// A ramp that is never 0, so it differs from silence: frame 0 gives 1/65536, frame 65535 gives 1,
// and frame 65536 starts again. Every step is exact in a float, and the negated second channel
// reveals swapped channels.
float JackProbe::Signal(UInt32 inChannel, UInt64 inFrame) {
  const float value = static_cast<float>(inFrame % 65536 + 1) / 65536.0f;
  return inChannel == 0 ? value : -value;
}

int JackProbe::Process(UInt32 inFrames, void* inProbe) {
  auto& probe = *static_cast<JackProbe*>(inProbe);
  const size_t cycle = probe.mCycles.load(std::memory_order_relaxed);
  // Once the table is full, cycles are no longer timed, but audio goes on.
  if (cycle < probe.mCycleTimes.size()) {
    probe.mCycleTimes[cycle] = Nanoseconds();
    probe.mCycles.store(cycle + 1, std::memory_order_release);
  }
  // Handled before the counters are read below, so the cycle that takes the request already feeds
  // frame 0 and records from the start.
  if (probe.mRestart.exchange(false)) {
    probe.mFed = 0;
    probe.mRecorded.store(0, std::memory_order_release);
    probe.mArmed.store(true);
  }
  const bool armed = probe.mArmed.load();
  const size_t recorded = probe.mRecorded.load(std::memory_order_relaxed);
  // With space for 1000 frames and 768 recorded, a cycle of 256 copies 232 and the next ones 0,
  // while the ramp still plays.
  const size_t room = armed ? std::min<size_t>(inFrames, probe.mRecord[0].size() - recorded) : 0;
  for (UInt32 k = 0; k < 2; ++k) {
    auto* out = static_cast<float*>(jack_port_get_buffer(probe.mOut[k], inFrames));
    for (UInt32 i = 0; i < inFrames; ++i) out[i] = armed ? Signal(k, probe.mFed + i) : 0.0f;
    const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.mIn[k], inFrames));
    std::memcpy(probe.mRecord[k].data() + recorded, in, room * sizeof(float));
  }
  if (armed) {
    probe.mFed += inFrames;
    probe.mRecorded.store(recorded + room, std::memory_order_release);
  }
  return 0;
}

std::vector<float> JackProbe::Recorded(UInt32 inChannel) const {
  const size_t recorded = mRecorded.load(std::memory_order_acquire);
  return std::vector<float>(mRecord[inChannel % 2].begin(), mRecord[inChannel % 2].begin() + static_cast<long>(recorded));
}

std::vector<double> JackProbe::CycleIntervals() const {
  const size_t cycles = mCycles.load(std::memory_order_acquire);
  std::vector<double> intervals;
  // Starts at 1 because n cycles have n - 1 gaps; none or one cycle gives an empty list. Stamps
  // 10,000,000 ns apart give 0.01 seconds.
  for (size_t i = 1; i < cycles; ++i) intervals.push_back(static_cast<double>(mCycleTimes[i] - mCycleTimes[i - 1]) * 1.0e-9);
  return intervals;
}

}  // namespace AudioTest
