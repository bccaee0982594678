// FFmpeg's byte I/O over a fork of the Files layer, so that every byte the layer reads or writes goes
// through the Files layer (its errors, its checks, the faults tests inject).
#pragma once

#include "Files/Files.h"
#include "Media/src/FFmpeg.h"

namespace platform::media {

class ForkIO {
public:
  ForkIO() = default;
  ~ForkIO();
  ForkIO(const ForkIO&) = delete;
  ForkIO& operator=(const ForkIO&) = delete;

  // An I/O context reading (or writing, seekable) the open fork from its current position on; null
  // when memory runs out. The fork stays the caller's.
  AVIOContext* OpenReader(FSIORefNum inFork);
  AVIOContext* OpenWriter(FSIORefNum inFork);
  AVIOContext* Context() const { return mContext; }
  // Writes what the context still buffers; the first failure of the fork (noErr when none).
  OSErr Flush();
  // The first failure of the fork's transfers, which FFmpeg only sees as an I/O error.
  OSErr Error() const { return mError; }
  void Close();

private:
  AVIOContext* Open(FSIORefNum inFork, bool inWrite);
  static int Read(void* inOpaque, uint8_t* outBuffer, int inSize);
  static int Write(void* inOpaque, uint8_t* inBuffer, int inSize);
  static int64_t Seek(void* inOpaque, int64_t inOffset, int inWhence);

  FSIORefNum mFork = 0;
  AVIOContext* mContext = nullptr;
  OSErr mError = noErr;
};

}  // namespace platform::media
