// A JACK server of a test's own and a probe client, for end-to-end checks of the PortAudio path
// through a real server (jackd2 with its dummy driver: no sound card needed). Only tests and
// benchmarks include this header.
//
// The layer must be reset (AudioTest::ResetForTests) before the server stops, unless the test means
// the server to go away under the layer: PortAudio is never terminated after that in the process.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "System/MacTypes.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace AudioTest {

class JackTestServer {
public:
  struct Options {
    UInt32 rate = 48000;
    UInt32 period = 256;
    UInt32 channels = 2;
  };

  // jackd and jack_wait are on the PATH.
  static bool Installed();

  // Starts "jackd --no-realtime -S -n tph-<pid> -d dummy -r <rate> -p <period> -C <channels> -P
  // <channels>" with JACK_DEFAULT_SERVER=tph-<pid> set for this process, and waits for it with
  // "jack_wait -w". Running tells whether it came up. Synchronous mode (-S): on a busy machine the
  // server waits for its clients and cycles stretch, instead of dropping a late cycle's samples (an
  // xrun).
  explicit JackTestServer(const Options& inOptions);
  JackTestServer() : JackTestServer(Options{}) {}
  ~JackTestServer();
  JackTestServer(const JackTestServer&) = delete;
  JackTestServer& operator=(const JackTestServer&) = delete;

  bool Running() const { return mPid > 0; }
  const std::string& Name() const { return mName; }
  // Stops the server by its process ID (SIGTERM, SIGKILL after five seconds) and waits for its end.
  void Stop() { End(SIGTERM); }
  // Kills it (SIGKILL): it ends without telling its clients. (Its entry in JACK's table of servers is
  // then freed by a server started and stopped under the same name.)
  void Kill() { End(SIGKILL); }

private:
  void Launch();
  bool Signal(int inSignal);  // sends it and waits; false when the server had to be killed
  void End(int inSignal);

  std::string mName;
  Options mOptions;
  pid_t mPid = -1;
};

// A client with two output ports (out_0, out_1) that feed a known signal and two input ports (in_0,
// in_1) that record, sample for sample.
class JackProbe {
public:
  JackProbe(const std::string& inName, size_t inMaxFrames);
  ~JackProbe();
  JackProbe(const JackProbe&) = delete;
  JackProbe& operator=(const JackProbe&) = delete;

  bool Ready() const { return mClient != nullptr; }
  UInt32 SampleRate() const;
  // Full names of the server's ports matching a regular expression, as the server lists them.
  std::vector<std::string> Ports(const std::string& inPattern, bool inInputs) const;
  // out_k feeds inFeed[k]; inRecord[k] feeds in_k.
  bool Connect(const std::vector<std::string>& inFeed, const std::vector<std::string>& inRecord);
  // From the next cycle on: out_k plays Signal(k, n) for n = 0, 1, ... and in_k is recorded (again from
  // the start when it was armed before).
  void Arm();
  // Distinct, exact in float, never 0: the frame number can be read back from a sample.
  static float Signal(UInt32 inChannel, UInt64 inFrame);
  std::vector<float> Recorded(UInt32 inChannel) const;
  // Seconds between the starts of successive process cycles.
  std::vector<double> CycleIntervals() const;

private:
  static int Process(UInt32 inFrames, void* inProbe);

  jack_client_t* mClient = nullptr;
  jack_port_t* mOut[2] = {nullptr, nullptr};
  jack_port_t* mIn[2] = {nullptr, nullptr};
  std::vector<float> mRecord[2];
  std::vector<UInt64> mCycleTimes;
  std::atomic<bool> mArmed{false};
  std::atomic<bool> mRestart{false};
  std::atomic<size_t> mRecorded{0};
  std::atomic<size_t> mCycles{0};
  UInt64 mFed = 0;  // the process thread's own
};

}  // namespace AudioTest

// The probe reads port buffers the layer's JACK client wrote in the same cycle: the server orders the
// two clients through its shared memory and futexes, which ThreadSanitizer does not see (libjack is not
// instrumented). The threads of clients whose server went away are never joined, on purpose. One file
// of each executable with a probe writes TPH_JACK_PROBE_TSAN_SUPPRESSIONS() at namespace scope.
#if defined(__SANITIZE_THREAD__)
#define TPH_JACK_PROBE_TSAN_SUPPRESSIONS()                                 \
  extern "C" const char* __tsan_default_suppressions() {                   \
    return "race:AudioTest::JackProbe::Process\nthread:libjack.so\n";      \
  }
#else
#define TPH_JACK_PROBE_TSAN_SUPPRESSIONS()
#endif
