#include "Media/src/FFmpeg.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::media {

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

// Called on any thread FFmpeg runs on: it only formats and prints.
void LogToTrace(void* inContext, int inLevel, const char* inFormat, va_list inArguments) {
#ifndef NDEBUG
  static const bool sTracing = std::getenv("TPH_DEBUG_TRACE") != nullptr;
  if (!sTracing || inLevel > AV_LOG_ERROR) return;
  char line[1024];
  int printPrefix = 1;
  av_log_format_line2(inContext, inLevel, inFormat, inArguments, line, sizeof line, &printPrefix);
  std::fprintf(stderr, "FFmpeg: %s", line);
#else
  (void)inContext;
  (void)inLevel;
  (void)inFormat;
  (void)inArguments;
#endif
}

}  // namespace

void InstallLogOnce() {
  static std::once_flag sOnce;
  std::call_once(sOnce, [] {
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(&LogToTrace);
  });
}

}  // namespace platform::media
