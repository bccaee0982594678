// A stream over bytes in memory for the tests of the stream and its users: reads stop at the end with
// -39 and the bytes there are; writes extend the stream, up to an optional capacity (a full disk: -34).
// It records where each read started, to see how a search walks the stream.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Core/Streams/CXStream.h"
#include "System/MacErrors.h"

namespace tph::test {

class TestMemoryStream : public CXStream {
public:
  TestMemoryStream() = default;
  explicit TestMemoryStream(std::vector<unsigned char> inBytes) : mBytes(std::move(inBytes)) {
    SetLength(static_cast<SInt64>(mBytes.size()));
  }
  TestMemoryStream(std::initializer_list<unsigned char> inBytes) : TestMemoryStream(std::vector<unsigned char>(inBytes)) {}

  SInt16 PutBytes(const void* inBuffer, SInt32& ioCount) override {
    if (ioCount < 0 || !inBuffer) {
      ioCount = 0;
      return paramErr;
    }
    const size_t position = static_cast<size_t>(GetMarker());
    size_t count = static_cast<size_t>(ioCount);
    SInt16 result = noErr;
    if (mCapacity != 0 && position + count > mCapacity) {
      count = mCapacity > position ? mCapacity - position : 0;
      result = dskFulErr;
    }
    if (position + count > mBytes.size()) {
      mBytes.resize(position + count);
      SetLength(static_cast<SInt64>(mBytes.size()));
    }
    if (count) std::memcpy(mBytes.data() + position, inBuffer, count);
    SetMarker(static_cast<SInt64>(position + count), streamFrom_Start);
    ioCount = static_cast<SInt32>(count);
    return result;
  }

  SInt16 GetBytes(void* outBuffer, SInt32& ioCount) override {
    const size_t position = static_cast<size_t>(GetMarker());
    mReadPositions.push_back(static_cast<SInt64>(position));
    if (ioCount < 0 || !outBuffer) {
      ioCount = 0;
      return paramErr;
    }
    const size_t available = position < mBytes.size() ? mBytes.size() - position : 0;
    const size_t count = std::min(available, static_cast<size_t>(ioCount));
    if (count) std::memcpy(outBuffer, mBytes.data() + position, count);
    SetMarker(static_cast<SInt64>(position + count), streamFrom_Start);
    const bool shortRead = count < static_cast<size_t>(ioCount);
    ioCount = static_cast<SInt32>(count);
    return shortRead ? static_cast<SInt16>(eofErr) : static_cast<SInt16>(noErr);
  }

  // The bytes end at the length: a shorter stream loses its tail, a longer one gets zeros.
  SInt16 SetLength(SInt64 inLength) override {
    CXStream::SetLength(inLength);
    mBytes.resize(static_cast<size_t>(GetLength()));
    return noErr;
  }

  const std::vector<unsigned char>& Bytes() const { return mBytes; }
  const std::vector<SInt64>& ReadPositions() const { return mReadPositions; }
  void ClearReadPositions() { mReadPositions.clear(); }
  void SetCapacity(size_t inCapacity) { mCapacity = inCapacity; }

private:
  std::vector<unsigned char> mBytes;
  std::vector<SInt64> mReadPositions;
  size_t mCapacity = 0;  // 0: unlimited
};

}  // namespace tph::test
