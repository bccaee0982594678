// The test plug-ins as the instance's suites see them (Tests/Platform/PlugIns/TestPlugIns/tvst.c): a module
// loaded once per process (modules are never unloaded) with its exported log, what it read back from the
// host, and the calls it makes to its host when a test asks.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "PlugIns/VST/VSTTypes.h"
#include "System/MacTypes.h"

namespace tph::test {

// The test plug-ins' exported records (tvst.c).
struct TvstCall {
  SInt32 direction;  // 0: a dispatcher call, 1: a call back to the host
  SInt32 opcode;
  SInt32 index;
  VstIntPtr value;
  float opt;
  VstIntPtr answer;
  SInt32 onMainThread;
};
struct TvstLog {
  SInt32 count;
  TvstCall calls[4096];
};
struct TvstSeen {
  double samplePos, sampleRate, tempo;
  SInt32 timeSigNumerator, timeSigDenominator, flags;
  SInt32 timeRead;
  SInt32 events;
  SInt32 eventCalls;
  VstMidiEvent lastEvents[8];
  void* lastEventPointers[8];
  SInt32 badEvents;
};

inline bool OnMainThread() { return gettid() == getpid(); }

// A test plug-in module, loaded once per process (modules are never unloaded).
class Module {
public:
  explicit Module(const char* inPath) {
    mHandle = dlopen(inPath, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(mHandle, nullptr) << dlerror();
    if (mHandle == nullptr) return;
    mEntry = reinterpret_cast<VSTPlugInEntryProc>(dlsym(mHandle, "VSTPluginMain"));
    if (mEntry == nullptr) mEntry = reinterpret_cast<VSTPlugInEntryProc>(dlsym(mHandle, "main"));
    mLog = static_cast<TvstLog*>(dlsym(mHandle, "tvst_log"));
    mSeen = static_cast<TvstSeen*>(dlsym(mHandle, "tvst_seen"));
    mIdleAnswer = static_cast<SInt32*>(dlsym(mHandle, "tvst_idle_answer"));
    mHostCall = reinterpret_cast<HostCall>(dlsym(mHandle, "tvst_host_call"));
    mHostCallFor = reinterpret_cast<HostCallFor>(dlsym(mHandle, "tvst_host_call_for"));
    mSeenResvd1 = reinterpret_cast<VstIntPtr (*)()>(dlsym(mHandle, "tvst_seen_resvd1"));
    mReadTime = reinterpret_cast<void (*)()>(dlsym(mHandle, "tvst_read_time"));
    mThreadCalls = reinterpret_cast<int (*)()>(dlsym(mHandle, "tvst_thread_calls"));
    EXPECT_TRUE(mEntry && mLog && mSeen && mIdleAnswer && mHostCall && mHostCallFor && mSeenResvd1 && mReadTime &&
                mThreadCalls);
    ClearLog();
  }

  void ClearLog() {
    std::memset(mLog, 0, sizeof *mLog);
    std::memset(mSeen, 0, sizeof *mSeen);
  }
  // The calls of one direction with that opcode.
  std::vector<TvstCall> Calls(SInt32 inDirection, SInt32 inOpcode) const {
    std::vector<TvstCall> found;
    for (SInt32 n = 0; n < mLog->count && n < 4096; ++n)
      if (mLog->calls[n].direction == inDirection && mLog->calls[n].opcode == inOpcode) found.push_back(mLog->calls[n]);
    return found;
  }
  size_t Dispatched(SInt32 inOpcode) const { return Calls(0, inOpcode).size(); }

  using HostCall = VstIntPtr (*)(VstInt32, VstInt32, VstIntPtr, void*, float);
  using HostCallFor = VstIntPtr (*)(void*, VstInt32, VstInt32, VstIntPtr, void*, float);
  void* mHandle = nullptr;
  VSTPlugInEntryProc mEntry = nullptr;
  TvstLog* mLog = nullptr;
  TvstSeen* mSeen = nullptr;
  SInt32* mIdleAnswer = nullptr;
  HostCall mHostCall = nullptr;
  HostCallFor mHostCallFor = nullptr;
  VstIntPtr (*mSeenResvd1)() = nullptr;
  void (*mReadTime)() = nullptr;
  int (*mThreadCalls)() = nullptr;
};

inline Module& Loaded(const char* inPath) {
  static std::map<std::string, std::unique_ptr<Module>> modules;
  std::unique_ptr<Module>& module = modules[inPath];
  if (module == nullptr) module = std::make_unique<Module>(inPath);
  return *module;
}
// The FSSpec of a module's file, for the calls that name a plug-in by its file.
inline FSSpec SpecOf(const char* inPath) {
  FSRef ref{};
  FSSpec spec{};
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath), &ref, nullptr), noErr) << inPath;
  EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
  return spec;
}

inline Module& Gain() { return Loaded(TVST_GAIN_PATH); }
inline Module& Synth() { return Loaded(TVST_SYNTH_PATH); }
inline Module& Threads() { return Loaded(TVST_THREADS_PATH); }

}  // namespace tph::test
