// The host's own side of the VST 2 interface (C++): how the host callback finds the instance a plug-in
// calls for. A plug-in calls back from any thread, also after it was closed, so the callback never keeps a
// raw pointer in the plug-in's record: the record's resvd1 holds a registration handle (index and
// generation, never 0) that a closed instance no longer answers to.
#pragma once

#include "PlugIns/VST/VSTTypes.h"
#include "System/MacTypes.h"

// The number of instances registered at once.
constexpr int kVSTHostCapacity = 1024;

// Main thread. Registers a live instance; 0 when the table is full.
VstIntPtr VSTHostRegister(void* inInstance);
// Main thread. The handle no longer answers; returns once the callbacks in progress for it have left.
void VSTHostUnregister(VstIntPtr inHandle);

// Any thread, lock-free: the instance a callback is for, held registered for the scope's life. An effect
// that is null, foreign or closed finds none, except inside a VSTLoadingScope of the calling thread (the
// plug-in's entry calls back before its record carries the handle), which answers its instance.
class VSTHostLookup {
public:
  explicit VSTHostLookup(const AEffect* inEffect) noexcept;
  ~VSTHostLookup();
  VSTHostLookup(const VSTHostLookup&) = delete;
  VSTHostLookup& operator=(const VSTHostLookup&) = delete;

  void* Instance() const noexcept { return mInstance; }

private:
  void* mInstance = nullptr;
  int mEntry = -1;
};

// Around the entry call and the first dispatches on the loading thread.
class VSTLoadingScope {
public:
  explicit VSTLoadingScope(void* inInstance) noexcept;
  ~VSTLoadingScope();
  VSTLoadingScope(const VSTLoadingScope&) = delete;
  VSTLoadingScope& operator=(const VSTLoadingScope&) = delete;

  static void* Current() noexcept;

private:
  void* mOuter;
};

// Main thread. Keeps the shared object at the path mapped until the process ends, whoever closes it
// later: plug-ins leave threads, exit handlers and display resources behind. False when it does not load.
bool VSTKeepModuleLoaded(const char* inPath);

// The buffer a plug-in writes a text into (program and parameter names, labels, displays): 512 zeroed
// bytes, twice the 256 the host passes by the interface, since plug-ins write past the published limits.
// The text is what lies before the first zero byte within the first 255 bytes (all 255 when there is
// none there; a UTF-8 text that runs on is cut at its last whole character), decoded as the program's
// text: UTF-8 when it is valid UTF-8, else Mac OS Roman.
class VSTStringBuffer {
public:
  static constexpr UInt32 kSize = 512;
  static constexpr UInt32 kMaxText = 255;

  // Where the plug-in writes (the dispatcher's ptr).
  char* Data() noexcept { return mBytes; }
  // Zeroed again, for the next call.
  void Clear() noexcept;
  // The text as UTF-8 in a Str255, at most inMaxBytes (up to 255) cut at a character boundary.
  void GetText(StringPtr outText, UInt32 inMaxBytes = kMaxText) const;

private:
  char mBytes[kSize] = {};
};
