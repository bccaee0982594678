#include "AudioFiles/CAudioFileHD.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "AudioFiles/CAudioFileSampleData.h"
#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CPhysicalFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "System/Ticks.h"

using tph::audiofiles::kNilResult;

namespace {

// The alert shown when the transfers in flight do not end in time: string list 12001 item 11.
constexpr SInt32 kAudioFileErrorsList = 12001;
constexpr SInt32 kTransfersPendingItem = 11;
constexpr UInt32 kDisposeWaitTicks = 300;
constexpr UInt32 kPollTicks = 5;

constexpr SInt16 kCacheBuffer = 2;

}  // namespace

CAudioFileHD::CAudioFileHD() { mEditable = true; }

CAudioFileHD::~CAudioFileHD() {
  const SInt16 err = WaitForIOASyncCompletition(kDisposeWaitTicks);
  if (err != noErr) DoErrorByID(kAudioFileErrorsList, kTransfersPendingItem, err, false);
  DisposeFileAudioBuffers();
}

SInt16 CAudioFileHD::Initialize(CPhysicalFile* inFile, UInt16 inProperties) {
  SInt16 err = CAudioFile::Initialize(inFile, inProperties);
  if (err != noErr) return err;
  err = InstallFileAudioBuffers();
  if (err != noErr) return err;
  return ResetAudioBuffers(1);
}

SInt16 CAudioFileHD::SetCycle(UInt32 inStart, UInt32 inEnd) {
  const SInt16 err = CAudioFile::SetCycle(inStart, inEnd);
  if (err == noErr) LoadLoopBufferSync();
  return err;
}

// ---------------------------------------------------------------------------------------------------
// Buffers

SInt16 CAudioFileHD::InstallFileAudioBuffers() {
  DisposeFileAudioBuffers();
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    auto make = [&](SInt16 inNumber, UInt32 inBytes) { mBuffers[inNumber] = new CFileBuffer(inBytes, inNumber); };
    if (mProperties & kASyncReading) {
      make(0, kReadBufferBytes);
      make(1, kReadBufferBytes);
      make(6, kReadBufferBytes);
    }
    if (mProperties & kSyncReading) make(2, kReadBufferBytes);
    if (mProperties & kSyncWriting) make(3, kReadBufferBytes);
    if (mProperties & kASyncWriting) {
      make(4, kWriteBufferBytes);
      make(5, kWriteBufferBytes);
    }
    return noErr;
  });
  if (err != noErr) {
    DisposeFileAudioBuffers();
    return kNilResult;
  }
  return noErr;
}

void CAudioFileHD::DisposeFileAudioBuffers() {
  for (CFileBuffer*& buffer : mBuffers) {
    if (buffer == nullptr) continue;
    // A transfer still in flight would write into freed memory: its end is awaited, however long.
    while (buffer->IsInFlight()) Delay(1, nullptr);
    delete buffer;
    buffer = nullptr;
  }
}

CFileBuffer* CAudioFileHD::GetBufferByID(SInt16 inNumber) {
  return inNumber >= 0 && inNumber < kNumOfBuffers ? mBuffers[inNumber] : nullptr;
}

SInt32 CAudioFileHD::GetIDByBuffer(CFileBuffer* inBuffer) {
  if (inBuffer == nullptr) return -1;
  for (SInt32 n = 0; n < kNumOfBuffers; ++n)
    if (mBuffers[n] == inBuffer) return n;
  return -1;
}

SInt16 CAudioFileHD::InitBuffer(SInt16 inNumber, UInt8 inClear) {
  CFileBuffer* buffer = GetBufferByID(inNumber);
  return buffer != nullptr ? buffer->Reset(inClear) : SInt16(kBufferMissingErr);
}

SInt16 CAudioFileHD::PrepareDataBufferToLoad(SInt16 inNumber, UInt32 inFrame, SInt32 inFrames) {
  CFileBuffer* buffer = GetBufferByID(inNumber);
  if (buffer == nullptr) return kBufferMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  UInt32 frames = inFrames < 1 ? Bytes2Frames(buffer->GetBufferLength()) : UInt32(inFrames);
  const UInt32 total = GetNumOfFrames();
  if (UInt64(inFrame) + frames > total) frames = inFrame < total ? total - inFrame : 0;
  const UInt64 marker = Frames2Bytes(inFrame);
  if (marker > 0xFFFFFFFFu) return posErr;
  return buffer->Prepare(UInt32(marker), SInt32(std::min<UInt64>(Frames2Bytes(frames), buffer->GetBufferLength())));
}

UInt32 CAudioFileHD::AdjustNextBufferFramePosition(UInt32 inFrame) {
  if (mCycle == nullptr || !mCycle->IsActive()) return inFrame >= GetNumOfFrames() ? 0 : inFrame;
  return inFrame >= mCycle->GetLoopEnd() ? mCycle->GetLoopStart() : inFrame;
}

UInt32 CAudioFileHD::AudioBufferMarker2Frames(CFileBuffer* inBuffer) {
  return inBuffer != nullptr ? Bytes2Frames(inBuffer->GetioMarker()) : 0;
}

// ---------------------------------------------------------------------------------------------------
// Resetting and waiting

SInt16 CAudioFileHD::ResetAudioBuffers(UInt8 inClear) {
  Lock();
  SInt16 result = WaitForIOASyncCompletition(kDisposeWaitTicks);
  if (result != noErr) DoErrorByID(kAudioFileErrorsList, kTransfersPendingItem, result, false);
  SInt16 failure = noErr;
  for (SInt16 n = 0; n < kNumOfBuffers && failure == noErr; ++n)
    if (mBuffers[n] != nullptr) failure = InitBuffer(n, inClear);
  if (failure == noErr) {
    mNextLoad = 0;
    mCurrentRead = 0;
    mCurrentWrite = 4;
    ResetCurrentWritingPosition();
  } else {
    result = failure;
  }
  Unlock();
  return result;
}

SInt16 CAudioFileHD::ResetSyncAudioBuffers(UInt8 inClear) {
  for (SInt16 n : {SInt16(2), SInt16(3)}) {
    if (mBuffers[n] == nullptr) continue;
    const SInt16 err = InitBuffer(n, inClear);
    if (err != noErr) return err;
  }
  return noErr;
}

Boolean CAudioFileHD::IsASyncInProgress() {
  auto inFlight = [&](SInt16 inNumber) { return mBuffers[inNumber] != nullptr && mBuffers[inNumber]->IsInFlight(); };
  if ((mProperties & kASyncReading) && (inFlight(0) || inFlight(1))) return true;
  if ((mProperties & kASyncWriting) && (inFlight(4) || inFlight(5))) return true;
  return false;
}

SInt16 CAudioFileHD::WaitForIOASyncCompletition(UInt32 inTicks) {
  const UInt32 deadline = TickCount() + inTicks;
  bool paused = false;
  UInt32 pauseEnd = 0;
  for (;;) {
    const bool busy = IsASyncInProgress();
    if (paused && SInt32(pauseEnd - deadline) > 0) {
      DoErrorDebug("ERROR: ASyncIO still pending calling WaitForIOASyncCompletition", kASyncIOPendingErr);
      return kASyncIOPendingErr;
    }
    if (!busy) return noErr;
    Delay(kPollTicks, &pauseEnd);
    paused = true;
  }
}

// ---------------------------------------------------------------------------------------------------
// Synchronous reading

SInt16 CAudioFileHD::DecodeFrom(CFileBuffer* inBuffer, UInt32 inFirstFrame, UInt32 inFrames, float** ioBuffers,
                                UInt16 inChannels, UInt32 inBufferOffset, UInt8 inAdd) {
  const char* data = inBuffer->GetDataBuffer();
  const UInt32 length = UInt32(std::max<SInt32>(inBuffer->GetioActCount(), 0));
  const UInt32 offset = UInt32(Frames2Bytes(inFirstFrame));
  const UInt16 fileChannels = GetNumOfChannels();
  UInt32 decoded = 0;
  if (inChannels == 1 && fileChannels == 2) {
    // One channel of a two-channel file: its first channel.
    CAudioFileSampleData* coder = mPhysicalFile->GetAudioFileSampleData();
    if (coder == nullptr) return kNilResult;
    coder->GetData(ioBuffers[0] + inBufferOffset, inFrames, data, length, &decoded, offset, 0, inAdd != 0);
  } else if (inChannels == 2 && fileChannels == 1) {
    // One channel read as two: the same samples in both.
    SInt16 err = GetData(ioBuffers, 1, inFrames, inBufferOffset, data, length, offset, &decoded, inAdd);
    if (err != noErr) return err;
    if (inAdd) {
      float* second[1] = {ioBuffers[1]};
      UInt32 again = 0;
      err = GetData(second, 1, inFrames, inBufferOffset, data, length, offset, &again, inAdd);
      if (err != noErr) return err;
    } else {
      std::copy_n(ioBuffers[0] + inBufferOffset, decoded, ioBuffers[1] + inBufferOffset);
    }
  } else {
    const SInt16 err = GetData(ioBuffers, inChannels, inFrames, inBufferOffset, data, length, offset, &decoded, inAdd);
    if (err != noErr) return err;
  }
  // A coder that cannot decode the file's samples delivers nothing.
  return decoded == inFrames ? SInt16(noErr) : SInt16(kAudioFileBitsErr);
}

template <class Deliver>
SInt16 CAudioFileHD::ReadThroughBlockCache(UInt32 inPosition, UInt32 inFrames, UInt8 inEdit, UInt32* outDone,
                                           Deliver&& inDeliver) {
  CFileBuffer* cache = mBuffers[kCacheBuffer];
  UInt32 position = inPosition;
  UInt32 done = 0;
  SInt16 result = noErr;
  while (done < inFrames && result == noErr) {
    UInt32 remaining = inFrames - done;
    // The block read last serves what it holds.
    const UInt32 start = AudioBufferMarker2Frames(cache);
    const UInt32 held = Bytes2Frames(UInt64(std::max<SInt32>(cache->GetioActCount(), 0)));
    if (held > 0 && start <= position && UInt64(position) <= UInt64(start) + held) {
      const UInt32 n = UInt32(std::min<UInt64>(remaining, UInt64(start) + held - position));
      if (n > 0) {
        result = inDeliver(cache, position - start, n, done);
        if (result != noErr) break;
        position += n;
        done += n;
        remaining -= n;
      }
    }
    if (remaining == 0) break;
    const SInt16 err = PrepareDataBufferToLoad(kCacheBuffer, position, -1);
    if (err != noErr) {
      result = err;
      break;
    }
    result = inEdit ? mPhysicalFile->ReadEditSync(cache) : mPhysicalFile->ReadSync(cache);
    UInt32 got = Bytes2Frames(UInt64(std::max<SInt32>(cache->GetioActCount(), 0)));
    if (remaining <= got) {
      got = remaining;
      if (result == eofErr) result = noErr;
    }
    if (got < 1) {
      if (result == noErr) result = eofErr;
      break;
    }
    const SInt16 delivered = inDeliver(cache, 0, got, done);
    if (delivered != noErr) {
      result = delivered;
      break;
    }
    position += got;
    done += got;
  }
  *outDone = done;
  return result;
}

SInt16 CAudioFileHD::ReadSync2(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                               UInt32 inPosition, UInt8 inAdd, SInt16 inDirection, UInt8 inEdit) {
  if (outFramesRead == nullptr) return kNilResult;
  *outFramesRead = 0;
  if (IsLocked()) return kResultLockedSkipped;
  if (inChannels != 1 && inChannels != 2) return kResultBadValue;
  if (!(mProperties & kSyncReading)) return kPropertyMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  if (!inEdit) {
    if (inPosition > GetNumOfFrames()) return eofErr;
  } else if (!mPhysicalFile->IsAbleToUseEditFile()) {
    return kNoEditFileErr;
  }
  if (ioBuffers == nullptr || ioBuffers[0] == nullptr || (inChannels == 2 && ioBuffers[1] == nullptr))
    return kResultMissingObject;
  if (mBuffers[kCacheBuffer] == nullptr) return kBufferMissingErr;
  // Samples of more channels (headerless files) cannot be decoded into one or two.
  if (GetNumOfChannels() > 2) return kAudioFileChannelsErr;

  const bool backward = inDirection < 0;
  UInt32 frames = inFrames;
  UInt32 position = inPosition;
  if (backward) {
    // The frames before the position, never those after it.
    frames = std::min(frames, position);
    position -= frames;
    if (inAdd) {
      // Mixed in only once reversed, so that the caller's own samples keep their order.
      return CatchAsResult([&]() -> SInt16 {
        std::vector<float> scratch(size_t(frames) * inChannels);
        float* own[2] = {scratch.data(), scratch.data() + (inChannels == 2 ? frames : 0)};
        UInt32 read = 0;
        const SInt16 err = ReadSync2(own, inChannels, frames, &read, inPosition, 0, inDirection, inEdit);
        for (UInt16 c = 0; c < inChannels; ++c)
          for (UInt32 i = 0; i < read; ++i) ioBuffers[c][i] += own[c][i];
        *outFramesRead = read;
        return err;
      });
    }
  }
  UInt32 done = 0;
  const SInt16 result = ReadThroughBlockCache(
      position, frames, inEdit, &done, [&](CFileBuffer* inBuffer, UInt32 inFirst, UInt32 inCount, UInt32 inAt) {
        return DecodeFrom(inBuffer, inFirst, inCount, ioBuffers, inChannels, inAt, inAdd);
      });
  if (backward)
    for (UInt16 c = 0; c < inChannels; ++c) CNumericalUtilities::ReverseArray(ioBuffers[c], SInt32(done));
  *outFramesRead = done;
  return result;
}

SInt16 CAudioFileHD::ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                              UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  return ReadSync2(ioBuffers, inChannels, inFrames, outFramesRead, inPosition, inAdd, inDirection, 0);
}

SInt16 CAudioFileHD::ReadEditSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                                  UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  return ReadSync2(ioBuffers, inChannels, inFrames, outFramesRead, inPosition, inAdd, inDirection, 1);
}

SInt16 CAudioFileHD::GetSampleDataSync(char* outData, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition) {
  if (outFramesRead == nullptr) return kNilResult;
  *outFramesRead = 0;
  if (IsLocked()) return kResultLockedSkipped;
  if (!(mProperties & kSyncReading)) return kPropertyMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  if (inPosition > GetNumOfFrames()) return eofErr;
  if (outData == nullptr) return kNilResult;
  if (mBuffers[kCacheBuffer] == nullptr) return kBufferMissingErr;
  return ReadThroughBlockCache(
      inPosition, inFrames, 0, outFramesRead, [&](CFileBuffer* inBuffer, UInt32 inFirst, UInt32 inCount, UInt32 inAt) {
        std::memcpy(outData + Frames2Bytes(inAt), inBuffer->GetDataBuffer() + Frames2Bytes(inFirst),
                    size_t(Frames2Bytes(inCount)));
        return SInt16(noErr);
      });
}

// ---------------------------------------------------------------------------------------------------
// The streamed read and the writing, which come with the streaming

SInt16 CAudioFileHD::ReadASync(float**, UInt16, UInt32, UInt32* outFramesRead, UInt32, UInt8, SInt16) {
  if (outFramesRead != nullptr) *outFramesRead = 0;
  return kResultNotImplemented;
}

SInt16 CAudioFileHD::PreLoadSync(UInt32) { return kResultNotImplemented; }
SInt16 CAudioFileHD::PreLoadASync(UInt32, SInt16) { return kResultNotImplemented; }
SInt16 CAudioFileHD::LoadLoopBufferSync() { return kResultNotImplemented; }
SInt16 CAudioFileHD::LoadLoopBufferASync() { return kResultNotImplemented; }

SInt16 CAudioFileHD::SaveASync(float**, UInt16, UInt32, UInt32* outWritten, UInt8, UInt8) {
  if (outWritten != nullptr) *outWritten = 0;
  return kResultNotImplemented;
}

SInt16 CAudioFileHD::SaveSync(float**, UInt16, UInt32, UInt32* outWritten, UInt32, UInt8, UInt8) {
  if (outWritten != nullptr) *outWritten = 0;
  return kResultNotImplemented;
}

SInt16 CAudioFileHD::EndSaveASync(UInt8) { return kResultNotImplemented; }
SInt16 CAudioFileHD::EndSaveEditASync() { return EndSaveASync(1); }
SInt16 CAudioFileHD::EndSaveOrigASync() { return EndSaveASync(0); }

UInt32 CAudioFileHD::GetCurrentWritingPosition() { return mWritePosition + mWriteFill; }

void CAudioFileHD::ResetCurrentWritingPosition() {
  mWritePosition = 0;
  mWriteFill = 0;
}
