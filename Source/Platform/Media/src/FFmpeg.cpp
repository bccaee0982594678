#include "Media/src/FFmpeg.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::media {

#define TPH_FFMPEG_STRING2(x) #x
#define TPH_FFMPEG_STRING(x) TPH_FFMPEG_STRING2(x)

OSErr FromAVError(int inError, OSErr inFallback) {
  if (inError >= 0) return noErr;
  switch (inError) {
    case AVERROR(ENOMEM):
      return memFullErr;
    case AVERROR(ENOSPC):
    case AVERROR(EDQUOT):
    case AVERROR(EFBIG):
      return dskFulErr;
    case AVERROR(EIO):
      return ioErr;
    default:
      return inFallback;
  }
}

namespace {

// The formatter of the libraries that installed the log: their own, whatever a test loads after them.
std::atomic<decltype(&::av_log_format_line2)> sFormatLine{nullptr};

// Called on any thread FFmpeg runs on: it only formats and prints.
void LogToTrace(void* inContext, int inLevel, const char* inFormat, va_list inArguments) {
#ifndef NDEBUG
  static const bool sTracing = std::getenv("TPH_DEBUG_TRACE") != nullptr;
  if (!sTracing || inLevel > AV_LOG_ERROR) return;
  char line[1024];
  int printPrefix = 1;
  const auto formatLine = sFormatLine.load(std::memory_order_acquire);
  if (formatLine == nullptr) return;
  formatLine(inContext, inLevel, inFormat, inArguments, line, sizeof line, &printPrefix);
  std::fprintf(stderr, "FFmpeg: %s", line);
#else
  (void)inContext;
  (void)inLevel;
  (void)inFormat;
  (void)inArguments;
#endif
}

// FFmpeg's log goes to the debug trace: errors only, to stderr in a debug build when TPH_DEBUG_TRACE is set.
void InstallLog(const FFmpegFunctions& inFunctions) {
  sFormatLine.store(inFunctions.av_log_format_line2, std::memory_order_release);
  inFunctions.av_log_set_level(AV_LOG_ERROR);
  inFunctions.av_log_set_callback(&LogToTrace);
}

template <typename Function>
bool Resolve(void* inHandle, const std::string& inLibrary, const char* inName, Function* outFunction,
             std::string* outReason) {
  void* symbol = dlsym(inHandle, inName);
  if (symbol == nullptr) {
    *outReason = inLibrary + " has no " + inName;
    return false;
  }
  *outFunction = reinterpret_cast<Function>(symbol);
  return true;
}

const FFmpegLibraries* sProcessLibraries = nullptr;  // loaded once, never closed
std::once_flag sProcessOnce;

// The libraries a test asked for (main thread only, as the tests run).
bool sTesting = false;
std::unique_ptr<FFmpegLibraries> sTestLibraries;

}  // namespace

std::unique_ptr<FFmpegLibraries> FFmpegLibraries::Load(const FFmpegLibraryNames& inNames, std::string* outReason) {
  std::unique_ptr<FFmpegLibraries> loaded(new FFmpegLibraries);
  std::string reason;
  for (size_t i = 0; i < loaded->mHandles.size(); ++i) {
    // Never unloaded, even when a test's load is closed: FFmpeg's libraries and theirs are not all made
    // to be taken out of a process that used them.
    loaded->mHandles[i] = dlopen(inNames[i].c_str(), RTLD_LOCAL | RTLD_NOW | RTLD_NODELETE);
    if (loaded->mHandles[i] == nullptr) {
      const char* error = dlerror();
      reason = error != nullptr ? error : inNames[i] + " cannot be loaded";
      break;
    }
  }
  if (reason.empty()) {
    FFmpegFunctions& f = loaded->mFunctions;
    const auto& h = loaded->mHandles;
    const bool complete = true
#define TPH_FFMPEG_RESOLVE(library, name) &&Resolve(h[library], inNames[library], #name, &f.name, &reason)
        TPH_FFMPEG_FUNCTIONS(TPH_FFMPEG_RESOLVE);
#undef TPH_FFMPEG_RESOLVE
    if (complete) return loaded;
  }
  if (outReason != nullptr) *outReason = reason;
  return nullptr;
}

FFmpegLibraries::~FFmpegLibraries() {
  for (auto it = mHandles.rbegin(); it != mHandles.rend(); ++it) {
    if (*it != nullptr) dlclose(*it);
  }
}

FFmpegLibraryNames CompiledFFmpegLibraryNames() {
  return {"libavutil.so." TPH_FFMPEG_STRING(LIBAVUTIL_VERSION_MAJOR),
          "libswresample.so." TPH_FFMPEG_STRING(LIBSWRESAMPLE_VERSION_MAJOR),
          "libavcodec.so." TPH_FFMPEG_STRING(LIBAVCODEC_VERSION_MAJOR),
          "libavformat.so." TPH_FFMPEG_STRING(LIBAVFORMAT_VERSION_MAJOR)};
}

const FFmpegFunctions* LoadedFFmpeg() {
  if (sTesting) return sTestLibraries != nullptr ? &sTestLibraries->Functions() : nullptr;
  std::call_once(sProcessOnce, [] {
    std::string reason;
    auto loaded = FFmpegLibraries::Load(CompiledFFmpegLibraryNames(), &reason);
    if (loaded == nullptr) {
      std::fprintf(stderr, "Media: FFmpeg cannot be loaded (%s): no other audio formats open or export\n",
                   reason.c_str());
      return;
    }
    InstallLog(loaded->Functions());
    sProcessLibraries = loaded.release();
  });
  return sProcessLibraries != nullptr ? &sProcessLibraries->Functions() : nullptr;
}

const FFmpegFunctions& AV() { return *LoadedFFmpeg(); }

bool UseFFmpegLibrariesForTesting(const FFmpegLibraryNames* inNames, std::string* outReason) {
  sTestLibraries.reset();
  sTesting = inNames != nullptr;
  if (!sTesting) return true;
  sTestLibraries = FFmpegLibraries::Load(*inNames, outReason);
  if (sTestLibraries == nullptr) return false;
  InstallLog(sTestLibraries->Functions());
  return true;
}

}  // namespace platform::media
