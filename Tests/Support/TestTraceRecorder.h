// Collects what the debug-trace hook receives while the recorder lives (development builds only).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Core/Errors/CAppError.h"
#include "CoreFoundation/CFString.h"

namespace tph::test {

class TraceRecorder {
public:
  TraceRecorder() {
    mPrevious = tph::SetErrorDebugSink([this](CFStringRef text, SInt32 code) {
      char buffer[512] = "";
      if (text) CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8);
      mEntries.emplace_back(buffer, code);
    });
  }
  ~TraceRecorder() { tph::SetErrorDebugSink(std::move(mPrevious)); }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  const std::vector<std::pair<std::string, SInt32>>& Entries() const { return mEntries; }
  bool Has(const std::string& text, SInt32 code) const {
    for (const auto& entry : mEntries) {
      if (entry.first == text && entry.second == code) return true;
    }
    return false;
  }
  // The text with any code.
  bool Has(const std::string& text) const {
    for (const auto& entry : mEntries) {
      if (entry.first == text) return true;
    }
    return false;
  }

private:
  tph::ErrorDebugSink mPrevious;
  std::vector<std::pair<std::string, SInt32>> mEntries;
};

// The trace reaches the hook only in development builds.
#ifdef NDEBUG
constexpr bool kTraceEnabled = false;
#else
constexpr bool kTraceEnabled = true;
#endif

}  // namespace tph::test
