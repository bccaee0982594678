/*
 * Reads and writes one audio file's samples through numbered buffers. Synchronous reads share one
 * cached block; streamed reads alternate between two read-ahead buffers, with a loop buffer
 * holding the cycle's start; streamed writes fill one of two buffers while the other travels to
 * disk. Streamed calls enter a RenderCycleGuard and give up instead of waiting, while main-thread
 * work that describes their buffers again holds the lock. Initialize must come first, because it
 * makes the buffers, and EndSaveASync closes each streamed take by writing the remainder and
 * setting the frame count.
 */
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
#include "ClassLib/UI/LTimerTask.h"
#include "Core/EditModel/CAudioFilePrms.h"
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
// The waits are in ticks, 60 to the second: 300 is five seconds, 60 is one second, and a poll of 5
// is a twelfth of a second.
constexpr UInt32 kDisposeWaitTicks = 300;
constexpr UInt32 kPreloadWaitTicks = 60;
constexpr UInt32 kPollTicks = 5;

// These numbers are positions in mBuffers and have to agree with the ones InstallFileAudioBuffers
// creates. Positions 0 and 1 are the read-ahead pair.
constexpr SInt16 kCacheBuffer = 2;
constexpr SInt16 kSaveSyncBuffer = 3;
constexpr SInt16 kLoopBuffer = 6;
constexpr SInt16 kWriteBufferA = 4;
constexpr SInt16 kWriteBufferB = 5;
// The largest UInt32, so that std::min with a real frame number yields the real one.
constexpr UInt32 kNoFailure = 0xFFFFFFFFu;

}  // namespace

// The reset of the streamed buffers that waits, on the main event loop, for their transfers to end.
class CAudioFileHD::DeferredReset : public LTimerTask {
public:
  explicit DeferredReset(CAudioFileHD& inFile) : mFile(inFile) {}
  void DoTask() override {
    // Transfers are still running: the timer stays installed and looks again at its next firing.
    if (mFile.IsASyncInProgress()) return;
    // Removed before the reset, so that it cannot fire again and IsAudioBuffersResetPending turns
    // false.
    Remove();
    mFile.ResetAudioBuffers(true);
  }

private:
  // A plain reference is enough because the file owns this task through mDeferredReset.
  CAudioFileHD& mFile;
};

CAudioFileHD::CAudioFileHD() { mEditable = true; }

// Waits in two stages. The first is limited to five seconds and ends in an alert;
// DisposeFileAudioBuffers then waits without limit for whatever is still in flight, since the
// buffers cannot be freed before.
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
  // Also puts the read and write positions at their start and marks the take as ended, so the
  // first SaveASync begins a new one.
  return ResetAudioBuffers(1);
}

SInt16 CAudioFileHD::SetCycle(UInt32 inStart, UInt32 inEnd) {
  SInt16 err;
  {
    // The streamed read looks at the cycle: it changes while no render cycle is inside the handle.
    const LockGuard lock(*this);
    err = CAudioFile::SetCycle(inStart, inEnd);
  }
  // Runs after the guard's block has closed, since it reads from the disk and takes the lock
  // itself for a moment. Its result is dropped: the cycle is set even if the loop buffer could not
  // be filled.
  if (err == noErr) LoadLoopBufferSync();
  return err;
}

// ---------------------------------------------------------------------------------------------------
// Buffers

SInt16 CAudioFileHD::InstallFileAudioBuffers() {
  // Makes a repeated install start from empty slots instead of losing the old buffers.
  DisposeFileAudioBuffers();
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    auto make = [&](SInt16 inNumber, UInt32 inBytes) { mBuffers[inNumber] = new CFileBuffer(inBytes, inNumber); };
    // Which buffers exist depends on the file's properties, so a null slot is normal, and the
    // other methods test for it before use.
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
    // All or nothing: if one allocation fails, those already made are freed too, and the caller
    // gets kNilResult whatever the cause was.
    DisposeFileAudioBuffers();
    return kNilResult;
  }
  return noErr;
}

void CAudioFileHD::DisposeFileAudioBuffers() {
  // The loop variable is a reference to the slot, so the null written below reaches mBuffers and
  // later lookups find the buffer missing.
  for (CFileBuffer*& buffer : mBuffers) {
    if (buffer == nullptr) continue;
    // A transfer still in flight would write into freed memory: its end is awaited, however long.
    while (buffer->IsInFlight()) Delay(1, nullptr);
    delete buffer;
    buffer = nullptr;
  }
}

// Null means either a number out of range or a slot this file's properties did not fill; callers
// answer both with an error.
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

// Only describes the transfer, as a byte position and a byte count; the read itself is a separate
// call. A count below 1 asks for a full buffer.
SInt16 CAudioFileHD::PrepareDataBufferToLoad(SInt16 inNumber, UInt32 inFrame, SInt32 inFrames) {
  CFileBuffer* buffer = GetBufferByID(inNumber);
  if (buffer == nullptr) return kBufferMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  UInt32 frames = inFrames < 1 ? Bytes2Frames(buffer->GetBufferLength()) : UInt32(inFrames);
  const UInt32 total = GetNumOfFrames();
  // Cuts the request at the end of the file: frame 900 with 256 frames in a file of 1000 leaves
  // 100, and a start at or past the end leaves 0. The sum is made in 64 bits so that it cannot
  // wrap.
  if (UInt64(inFrame) + frames > total) frames = inFrame < total ? total - inFrame : 0;
  const UInt64 marker = Frames2Bytes(inFrame);
  // The buffer's marker has 32 bits, so a byte position beyond them is refused instead of being
  // cut off.
  if (marker > 0xFFFFFFFFu) return posErr;
  return buffer->Prepare(UInt32(marker), SInt32(std::min<UInt64>(Frames2Bytes(frames), buffer->GetBufferLength())));
}

// Unlike PrepareDataBufferToLoad, this does not limit the request by the file's frame count,
// because the edit may hold more frames than the file.
SInt16 CAudioFileHD::PrepareEditBufferToLoad(SInt16 inNumber, UInt32 inFrame) {
  CFileBuffer* buffer = GetBufferByID(inNumber);
  if (buffer == nullptr) return kBufferMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  const UInt64 marker = Frames2Bytes(inFrame);
  if (marker > 0xFFFFFFFFu) return posErr;
  // whole frames only
  const UInt32 frames = Bytes2Frames(buffer->GetBufferLength());
  return buffer->Prepare(UInt32(marker), SInt32(Frames2Bytes(frames)));
}

// With a cycle from 1000 to 5000 this gives 5000, or 3000 when the file has only 3000 frames.
UInt32 CAudioFileHD::GetEndOfReading() {
  const UInt32 total = GetNumOfFrames();
  if (mCycle == nullptr || !mCycle->IsActive()) return total;
  // A cycle that runs past the end of the file is read up to the end of the file.
  return std::min(mCycle->GetLoopEnd(), total);
}

// Turns a position that has run off the end into the one where reading goes on: the cycle's start,
// or 0 without a cycle. With a cycle from 1000 to 5000, frame 5000 becomes 1000. Frames ahead of
// the cycle pass unchanged, so reading can lead into it.
UInt32 CAudioFileHD::AdjustNextBufferFramePosition(UInt32 inFrame) {
  if (mCycle == nullptr || !mCycle->IsActive()) return inFrame >= GetNumOfFrames() ? 0 : inFrame;
  return inFrame >= GetEndOfReading() ? mCycle->GetLoopStart() : inFrame;
}

UInt32 CAudioFileHD::AudioBufferMarker2Frames(CFileBuffer* inBuffer) {
  return inBuffer != nullptr ? Bytes2Frames(inBuffer->GetioMarker()) : 0;
}

// ---------------------------------------------------------------------------------------------------
// Resetting and waiting

SInt16 CAudioFileHD::ResetAudioBuffers(UInt8 inClear) {
  // Locked and unlocked by hand, so nothing between the two may return early.
  Lock();
  SInt16 result = WaitForIOASyncCompletition(kDisposeWaitTicks);
  // A wait that times out is shown to the user, but the reset goes on and the error is returned at
  // the end.
  if (result != noErr) DoErrorByID(kAudioFileErrorsList, kTransfersPendingItem, result, false);
  SInt16 failure = noErr;
  for (SInt16 n = 0; n < kNumOfBuffers && failure == noErr; ++n)
    if (mBuffers[n] != nullptr) failure = InitBuffer(n, inClear);
  // The positions go back to the start only when every buffer was reset; otherwise the first
  // failure replaces the result of the wait.
  if (failure == noErr) {
    mNextLoad = 0;
    mCurrentRead = 0;
    mCurrentWrite = kWriteBufferA;
    ResetCurrentWritingPosition();
    mTakeEnded.store(true, std::memory_order_release);
  } else {
    result = failure;
  }
  Unlock();
  return result;
}

void CAudioFileHD::ResetAudioBuffersWhenTransfersEnd() {
  // With nothing in flight the reset happens at once, and a timer still waiting from an earlier
  // call is taken off so that it does not reset a second time.
  if (!IsASyncInProgress()) {
    if (mDeferredReset != nullptr) mDeferredReset->Remove();
    ResetAudioBuffers(true);
    return;
  }
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    if (mDeferredReset == nullptr) mDeferredReset = std::make_unique<DeferredReset>(*this);
    // One waiting reset is enough; further requests join it.
    if (mDeferredReset->IsInstalled()) return noErr;
    // Five ticks as seconds, about 0.083, used for the first firing and for the interval.
    const EventTimerInterval poll = double(kPollTicks) / 60.0;
    return SInt16(mDeferredReset->Install(poll, poll));
  });
  if (err != noErr) DoErrorDebug("CAudioFileHD: the reset of the streamed buffers could not wait", err);
}

Boolean CAudioFileHD::IsAudioBuffersResetPending() const {
  return mDeferredReset != nullptr && mDeferredReset->IsInstalled();
}

// Touches only the buffers of the synchronous read and write, and stops at the first failure, so
// the second may be left as it was.
SInt16 CAudioFileHD::ResetSyncAudioBuffers(UInt8 inClear) {
  for (SInt16 n : {SInt16(2), SInt16(3)}) {
    if (mBuffers[n] == nullptr) continue;
    const SInt16 err = InitBuffer(n, inClear);
    if (err != noErr) return err;
  }
  return noErr;
}

// Looks at the two read-ahead and the two write buffers, each pair only if the file has the
// matching property.
Boolean CAudioFileHD::IsASyncInProgress() {
  auto inFlight = [&](SInt16 inNumber) { return mBuffers[inNumber] != nullptr && mBuffers[inNumber]->IsInFlight(); };
  if ((mProperties & kASyncReading) && (inFlight(0) || inFlight(1))) return true;
  if ((mProperties & kASyncWriting) && (inFlight(4) || inFlight(5))) return true;
  return false;
}

SInt16 CAudioFileHD::WaitForIOASyncCompletition(UInt32 inTicks) {
  // The sum may wrap, so the test below takes a signed difference. Starting at 0xFFFFFFF0, 60
  // ticks give 0x2C; a pause ending at 0xFFFFFFF5 then counts as 55 ticks early, where a plain
  // comparison would call it late.
  const UInt32 deadline = TickCount() + inTicks;
  bool paused = false;
  UInt32 pauseEnd = 0;
  for (;;) {
    const bool busy = IsASyncInProgress();
    // pauseEnd means nothing until Delay has filled it, which is why the first pass cannot time
    // out.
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
                                UInt16 inChannels, UInt32 inBufferOffset, UInt8 inAdd, FadedRead* ioFade) {
  const char* data = inBuffer->GetDataBuffer();
  // A negative count is taken as no data.
  const UInt32 length = UInt32(std::max<SInt32>(inBuffer->GetioActCount(), 0));
  const UInt32 offset = UInt32(Frames2Bytes(inFirstFrame));
  const UInt16 fileChannels = GetNumOfChannels();
  UInt32 decoded = 0;
  // Decoding and fading in one pass needs two channels on both sides and no adding. Otherwise the
  // pointer stays null and the fade is applied after decoding, further down.
  CAudioFileSampleData* const faderCoder =
      ioFade != nullptr && inChannels == 2 && fileChannels == 2 && inAdd == 0 ? mPhysicalFile->GetAudioFileSampleData()
                                                                           : nullptr;
  // A false answer means the coder did not do the combined pass, and the code falls through to the
  // separate steps.
  if (faderCoder != nullptr &&
      faderCoder->GetFadedData(ioBuffers, ioFade->mix, ioFade->gains, ioFade->write, ioFade->peaks, inFrames,
                               inBufferOffset, data, length, offset, &decoded, ioFade->keepLevel, &ioFade->kept,
                               ioFade->measureMix ? ioFade->mixPeaks : nullptr, &ioFade->mixMeasured)) {
    return decoded == inFrames ? SInt16(noErr) : SInt16(kAudioFileBitsErr);
  }
  if (inChannels == 1 && fileChannels == 2) {
    // One channel of a two-channel file: its first channel.
    CAudioFileSampleData* coder = mPhysicalFile->GetAudioFileSampleData();
    if (coder == nullptr) return kNilResult;
    coder->GetData(ioBuffers[0] + inBufferOffset, inFrames, data, length, &decoded, offset, 0, inAdd != 0);
  } else if (inChannels == 2 && fileChannels == 1) {
    // One channel read as two: the same samples in both.
    SInt16 err = GetData(ioBuffers, 1, inFrames, inBufferOffset, data, length, offset, &decoded, inAdd);
    if (err != noErr) return err;
    // When adding, the first channel's buffer holds the caller's samples plus the new ones, so it
    // cannot be copied to the second. The data is decoded again and added there. Without adding, a
    // copy will do.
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
  if (decoded != inFrames) return kAudioFileBitsErr;
  // The separate fade: the decoded samples are multiplied by the gains and either replace the mix
  // or are added to it, depending on ioFade->write.
  if (ioFade != nullptr)
    for (UInt16 c = 0; c < inChannels; ++c) {
      // Gains, samples and mix share one offset, because a read may arrive in pieces from several
      // buffers and each piece continues where the last one stopped.
      const float* gains = ioFade->gains + inBufferOffset;
      float* faded = ioBuffers[c] + inBufferOffset;
      float* mix = ioFade->mix[c] + inBufferOffset;
      const float peak = ioFade->write ? CNumericalUtilities::MultiplyCopySamplesGetMaxAbs(gains, faded, mix, SInt32(decoded))
                                       : CNumericalUtilities::MultiplyAddSamplesGetMaxAbs(gains, faded, mix, SInt32(decoded));
      // Keeps the highest value over all pieces, so the caller has to set the peaks before the
      // read.
      ioFade->peaks[c] = std::max(ioFade->peaks[c], peak);
    }
  return noErr;
}

// The loop shared by the synchronous reads. It serves what the cached block holds, loads further
// blocks and passes each stretch to inDeliver with the block, its first frame there, the count and
// the offset in the output. Callers have checked that the cache buffer exists.
template <class Deliver>
SInt16 CAudioFileHD::ReadThroughBlockCache(UInt32 inPosition, UInt32 inFrames, UInt8 inEdit, UInt32* outDone,
                                           Deliver&& inDeliver) {
  CFileBuffer* cache = mBuffers[kCacheBuffer];
  UInt32 position = inPosition;
  UInt32 done = 0;
  SInt16 result = noErr;
  while (done < inFrames && result == noErr) {
    UInt32 remaining = inFrames - done;
    const UInt32 start = AudioBufferMarker2Frames(cache);
    const UInt32 held = Bytes2Frames(UInt64(std::max<SInt32>(cache->GetioActCount(), 0)));
    // The block read last serves what it holds, of the file or of the pending edit it was read from.
    const bool same = mCacheHoldsEdit == (inEdit != 0);
    // With frames 1000 to 1999 cached, a read of 800 from 1500 gets 500 here and loads the rest
    // from 2000. A position exactly at the block's end passes the test with n = 0 and goes on to
    // the load.
    if (held > 0 && same && start <= position && UInt64(position) <= UInt64(start) + held) {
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
    // The pending edit holds as many frames as were written into it, more or fewer than the file's own:
    // its end is where its reads come back short.
    const SInt16 err = inEdit ? PrepareEditBufferToLoad(kCacheBuffer, position)
                              : PrepareDataBufferToLoad(kCacheBuffer, position, -1);
    if (err != noErr) {
      result = err;
      break;
    }
    // Set once the block has been described anew and before the read, so that what the buffer
    // holds is matched with its source even if the read fails or comes back short.
    mCacheHoldsEdit = inEdit != 0;
    result = inEdit ? mPhysicalFile->ReadEditSync(cache) : mPhysicalFile->ReadSync(cache);
    UInt32 got = Bytes2Frames(UInt64(std::max<SInt32>(cache->GetioActCount(), 0)));
    // Enough arrived for this request, so an end of file met while filling the rest of the block
    // is not the caller's concern.
    if (remaining <= got) {
      got = remaining;
      if (result == eofErr) result = noErr;
    }
    // No frames at all: the loop must end here, as it would otherwise ask for the same position
    // forever.
    if (got < 1) {
      if (result == noErr) result = eofErr;
      break;
    }
    // Frames of a short read are delivered even though result already holds an error; the loop
    // then ends and the caller gets both the count and the error.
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
  // A locked handle is reported as skipped, with zero frames read, instead of being waited for.
  if (IsLocked()) return kResultLockedSkipped;
  if (inChannels != 1 && inChannels != 2) return kResultBadValue;
  if (!(mProperties & kSyncReading)) return kPropertyMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  if (!inEdit) {
    // A position equal to the frame count is let through; the read then ends with eofErr and no
    // frames.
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
        // The allocation may throw, which is why this runs inside CatchAsResult.
        std::vector<float> scratch(size_t(frames) * inChannels);
        float* own[2] = {scratch.data(), scratch.data() + (inChannels == 2 ? frames : 0)};
        UInt32 read = 0;
        // Calls itself without adding and with the caller's position, since the inner call moves
        // back by the frame count on its own.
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
  // The blocks were decoded in file order. Only the frames that arrived are turned round, so a
  // short read does not pull untouched samples forward.
  if (backward)
    for (UInt16 c = 0; c < inChannels; ++c) CNumericalUtilities::ReverseArray(ioBuffers[c], SInt32(done));
  *outFramesRead = done;
  return result;
}

SInt16 CAudioFileHD::ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                              UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  return ReadSync2(ioBuffers, inChannels, inFrames, outFramesRead, inPosition, inAdd, inDirection, 0);
}

// The same path as ReadSync, except that the last argument takes the blocks from the pending edit.
SInt16 CAudioFileHD::ReadEditSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                                  UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  return ReadSync2(ioBuffers, inChannels, inFrames, outFramesRead, inPosition, inAdd, inDirection, 1);
}

// Copies the file's own bytes without decoding, so outData needs room for inFrames frames in the
// file's layout, and the one-or-two-channel limit of ReadSync2 does not apply.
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
// The streamed read (render thread: no wait, no allocation, no lock)

UInt32 CAudioFileHD::DataFrames(const CFileBuffer* inBuffer) {
  return Bytes2Frames(UInt64(std::max<SInt32>(inBuffer->GetioActCount(), 0)));
}

// The same sum as the file's DataFrames, but with the frame size kept in the StreamedRead, so the
// file is not asked again within the cycle.
UInt32 CAudioFileHD::StreamedRead::DataFrames(const CFileBuffer* inBuffer) const {
  return Frames(UInt64(std::max<SInt32>(inBuffer->GetioActCount(), 0)));
}

UInt32 CAudioFileHD::CapacityFrames(const CFileBuffer* inBuffer) { return Bytes2Frames(inBuffer->GetBufferLength()); }

// Forward the position names the next frame to read, backward the frame after it. For a block of
// frames 1000 to 1999, position 2000 is held only when reading backward and position 1000 only
// when reading forward.
bool CAudioFileHD::Holds(CFileBuffer* inBuffer, const StreamedRead& inRead) {
  const UInt64 start = inRead.Frames(inBuffer->GetioMarker());
  const UInt64 end = start + inRead.DataFrames(inBuffer);
  const UInt64 p = inRead.position;
  return inRead.backward ? start < p && p <= end : start <= p && p < end;
}

// Backward the block has to end at the position: 5000 with room for 2000 frames starts at 3000,
// and 1500 starts at 0. Forward it starts at the position itself, wrapped if needed.
UInt32 CAudioFileHD::BlockStartFor(UInt32 inPosition, const CFileBuffer* inBuffer) {
  const UInt32 capacity = CapacityFrames(inBuffer);
  if (mDirection < 0) return inPosition > capacity ? inPosition - capacity : 0;
  return AdjustNextBufferFramePosition(inPosition);
}

// Holds must be true for this buffer first, because the subtractions from the block's start would
// wrap otherwise.
SInt16 CAudioFileHD::DeliverFrom(CFileBuffer* inBuffer, StreamedRead& ioRead) {
  const UInt32 start = ioRead.Frames(inBuffer->GetioMarker());
  UInt32 first = 0;
  UInt32 count = 0;
  if (ioRead.backward) {
    // For a block starting at 1000, position 1800 and 500 frames wanted, 800 lie before the
    // position, so the copy begins 300 frames into the block.
    const UInt32 before = ioRead.position - start;
    count = std::min(ioRead.remaining, before);
    first = before - count;
    // Nothing lies before frame 0: that is the end of reading backward.
    if (count < ioRead.remaining && ioRead.position - count == 0) ioRead.atEnd = true;
  } else {
    if (ioRead.position >= ioRead.end) {
      ioRead.atEnd = true;
      return noErr;
    }
    first = ioRead.position - start;
    const UInt32 held = start + ioRead.DataFrames(inBuffer) - ioRead.position;
    const UInt32 toEnd = ioRead.end - ioRead.position;
    count = std::min(ioRead.remaining, held);
    // The end of reading lies in this block: with 512 wanted, 200 left to the end and 900 held,
    // 200 are delivered. A request that stops exactly at the end does not set atEnd; the next one
    // reports it.
    if (ioRead.remaining > toEnd && toEnd <= held) {
      count = toEnd;
      ioRead.atEnd = true;
    }
  }
  if (count == 0) return noErr;
  float** buffers = ioRead.buffers;
  const UInt32 at = ioRead.done;
  // Backward the frames are decoded in file order and then reversed in place; what is mixed in is
  // reversed before as well, so that the caller's own samples keep their order.
  if (ioRead.backward && ioRead.add)
    for (UInt16 c = 0; c < ioRead.channels; ++c) CNumericalUtilities::ReverseArray(buffers[c] + at, SInt32(count));
  const SInt16 err = DecodeFrom(inBuffer, first, count, buffers, ioRead.channels, at, ioRead.add, ioRead.fade);
  if (ioRead.backward)
    for (UInt16 c = 0; c < ioRead.channels; ++c) CNumericalUtilities::ReverseArray(buffers[c] + at, SInt32(count));
  // The counters below have not moved yet, so frames that failed to decode are not counted as
  // read.
  if (err != noErr) return err;
  ioRead.done += count;
  ioRead.remaining -= count;
  ioRead.position = ioRead.backward ? ioRead.position - count : ioRead.position + count;
  return noErr;
}

SInt16 CAudioFileHD::ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                               UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  return ReadASyncWith(ioBuffers, inChannels, inFrames, outFramesRead, inPosition, inAdd, inDirection, nullptr);
}

SInt16 CAudioFileHD::ReadASyncFadedInto(float** ioBuffers, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                                        FadedRead& ioFade) {
  if (outFramesRead != nullptr) *outFramesRead = 0;
  // These are checked here because DecodeFrom uses them without a test. The pointer to the frame
  // count is tested in ReadASyncWith.
  if (ioFade.gains == nullptr || ioFade.mix == nullptr || ioFade.mix[0] == nullptr || ioFade.mix[1] == nullptr)
    return kResultMissingObject;
  return ReadASyncWith(ioBuffers, 2, inFrames, outFramesRead, inPosition, 0, 1, &ioFade);
}

SInt16 CAudioFileHD::ReadASyncWith(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                                   UInt32 inPosition, UInt8 inAdd, SInt16 inDirection, FadedRead* ioFade) {
  if (outFramesRead == nullptr) return kNilResult;
  *outFramesRead = 0;
  const RenderCycleGuard cycle(*this);
  // The main thread holds the lock: this cycle delivers nothing instead of waiting.
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (inChannels != 1 && inChannels != 2) return kResultBadValue;
  CFileBuffer* const first = mBuffers[0];
  CFileBuffer* const second = mBuffers[1];
  if (first == nullptr || second == nullptr) return kBufferMissingErr;
  if (!(mProperties & kASyncReading)) return kPropertyMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  const UInt32 total = GetNumOfFrames();
  if (inPosition > total) return eofErr;
  if (ioBuffers == nullptr || ioBuffers[0] == nullptr || (inChannels == 2 && ioBuffers[1] == nullptr))
    return kResultMissingObject;
  if (GetNumOfChannels() > 2) return kAudioFileChannelsErr;

  // The end of reading and the length of the range read.
  const UInt32 end = GetEndOfReading();
  // The range has its own length so that an empty cycle can be told from one that was simply read
  // to its end; the caller gets a different code for each.
  UInt32 range = total;
  if (mCycle != nullptr && mCycle->IsActive()) range = end > mCycle->GetLoopStart() ? end - mCycle->GetLoopStart() : 0;
  if (inDirection > 0 && inPosition >= end)
    return inPosition == end && range == 0 ? SInt16(kResultEmptyRange) : SInt16(kResultEndOfReading);

  CFileBuffer* current = mCurrentRead == 0 ? first : second;
  CFileBuffer* other = current == first ? second : first;
  CFileBuffer* const loop = mBuffers[kLoopBuffer];

  // A reversal of the direction refills the other buffer on the new side.
  bool reversed = false;
  // A direction of 0 keeps the current one.
  if ((inDirection > 0 && mDirection < 0) || (inDirection < 0 && mDirection > 0)) {
    mDirection = inDirection;
    // LoadNextBufferIf leaves a buffer alone while this flag is set. Clearing it gives up the
    // block read ahead on the old side.
    other->SetVirgin(0);
    LoadNextBufferIf(current, other);
    reversed = true;
  }
  // The layout holds still while this cycle is inside the file: its frame size is asked once.
  StreamedRead read{ioBuffers, inChannels, inAdd, mDirection < 0, end, inPosition, inFrames, 0, false, ioFade,
                    UInt32(std::min<UInt64>(mPhysicalFile->Frames2Bytes(1), 0xFFFFFFFFu))};
  if (read.backward && inPosition == 0) return kResultEndOfReading;

  SInt16 result = noErr;
  bool loadQueued = false;  // a load at the position was queued: the loop buffer may serve meanwhile
  const SInt16 state = current->GetioResult();
  if (state != noErr && state != eofErr) {
    // Still in flight, or failed: a failed load is queued again, so that the next read can recover.
    result = state;
    // State 1 means in flight, and a buffer in that state belongs to its transfer and must not be
    // queued again.
    if (state != 1) PreLoadASync(BlockStartFor(inPosition, current), SInt16(current->GetID()));
  } else if (!current->IsVirgin()) {
    PreLoadASync(BlockStartFor(inPosition, current), SInt16(current->GetID()));
    result = kBufferNotLoadedErr;
  } else if (read.DataFrames(current) == 0) {
    // A block loaded without frames lies past the end of the file (one cut short since it was opened).
    result = eofErr;
  } else {
    // If the position is not in this block, nothing is delivered and result stays noErr, which
    // sends the read on to the other buffer below.
    if (Holds(current, read)) {
      // The next block is queued before decoding, to give the disk as much time as possible. After
      // a reversal this has been done already.
      if (!reversed) LoadNextBufferIf(current, other);
      result = DeliverFrom(current, read);
    }
    if (result == noErr && read.remaining > 0 && !read.atEnd) {
      // The current buffer is consumed: the other one goes on.
      CFileBuffer* consumed = current;
      // Marked as used up, so that the refill below may take it.
      consumed->SetVirgin(0);
      current = other;
      // The switch is kept for the next call, which starts with this buffer.
      mCurrentRead = current->GetID();
      const SInt16 next = current->GetioResult();
      if (!read.backward) read.position = AdjustNextBufferFramePosition(read.position);
      if (next != noErr && next != eofErr) {
        result = next;
      } else if (Holds(current, read)) {
        // The roles have changed: the buffer just emptied is filled with the block that follows
        // the new current one.
        LoadNextBufferIf(current, consumed);
        result = DeliverFrom(current, read);
      } else if (current->IsVirgin() && read.DataFrames(current) == 0) {
        // The block after the last frames of a file cut short: reading ends there.
        result = eofErr;
      } else {
        // Neither buffer holds the position, as after a jump. The emptied one is loaded there, and
        // loadQueued lets the loop buffer help out meanwhile.
        PreLoadASync(BlockStartFor(read.position, consumed), SInt16(consumed->GetID()));
        loadQueued = true;
      }
    }
  }

  // The loop buffer, which holds the start of the cycle, serves what the read-ahead could not.
  if (read.remaining > 0 && (result != noErr || loadQueued) && !read.atEnd && loop != nullptr &&
      mLoopLoading.load(std::memory_order_acquire) == 0) {
    // End of file counts as loaded here: a cycle near the end of the file fills the buffer only in
    // part.
    const SInt16 loopState = loop->GetioResult();
    if (loopState == noErr || loopState == eofErr) {
      if (!read.backward) read.position = AdjustNextBufferFramePosition(read.position);
      if (Holds(loop, read)) {
        const UInt32 before = read.done;
        // Frames from here clear the earlier error, because the caller did get data. If nothing
        // came, the error stays.
        const SInt16 err = DeliverFrom(loop, read);
        if (err != noErr)
          result = err;
        else if (read.done > before)
          result = noErr;
      }
    }
  }
  *outFramesRead = read.done;
  // The end is reported only when nothing failed; the frames delivered before it are already
  // counted.
  if (result == noErr && read.atEnd) return kResultEndOfReading;
  return result;
}

SInt16 CAudioFileHD::LoadNextBufferIf(CFileBuffer* inCurrent, CFileBuffer* inOther) {
  if (inCurrent == nullptr || inOther == nullptr || inOther->IsLocked()) return noErr;
  // A block cut short by the end of the file is a finished load. Clearing the code lets the next
  // test pass; in-flight and failed buffers still stop there.
  if (inOther->GetioResult() == eofErr) inOther->ResetioResult();
  if (inOther->IsVirgin() || inOther->GetioResult() != noErr) return noErr;
  const UInt32 start = AudioBufferMarker2Frames(inCurrent);
  UInt32 next;
  if (mDirection > 0) {
    // A current block of 500 frames from 1000 is followed by one at 1500, or by the cycle's start
    // if 1500 is past the end of reading.
    next = AdjustNextBufferFramePosition(start + DataFrames(inCurrent));
  } else {
    const UInt32 capacity = CapacityFrames(inOther);
    // Less than a full block lies ahead, so the load starts at 0 and may overlap the current
    // block.
    next = start <= capacity ? 0 : AdjustNextBufferFramePosition(start - capacity);
  }
  mNextLoad = inOther->GetID();
  return LoadAudioBufferASync(&mNextLoad, next, -1);
}

SInt16 CAudioFileHD::LoadAudioBufferASync(SInt32 inNumber, UInt32 inFrame, SInt32 inFrames) {
  if (inNumber < 0 || inNumber >= kNumOfBuffers) return kBufferMissingErr;
  const SInt16 err = PrepareDataBufferToLoad(SInt16(inNumber), inFrame, inFrames);
  if (err != noErr) return err;
  CFileBuffer* buffer = mBuffers[inNumber];
  if (buffer == nullptr) return kNilResult;
  // From here the buffer belongs to the transfer. A refused request leaves the flag as it was, so
  // the buffer is not taken for loaded.
  const SInt16 queued = mPhysicalFile->ReadASync(buffer);
  // Only queued: the data is on its way.
  if (queued == noErr) buffer->SetVirgin(1);
  return queued;
}

SInt16 CAudioFileHD::LoadAudioBufferASync(SInt32* ioNumber, UInt32 inFrame, SInt32 inFrames) {
  if (ioNumber == nullptr) return kNilResult;
  const SInt16 err = LoadAudioBufferASync(*ioNumber, inFrame, inFrames);
  // Moves on to the other read-ahead buffer only after a successful request; after a failure the
  // same one is tried again.
  if (err == noErr) *ioNumber = *ioNumber == 0 ? 1 : 0;
  return err;
}

SInt16 CAudioFileHD::LoadAudioBufferASync(UInt32 inFrame, SInt32 inFrames) {
  return LoadAudioBufferASync(&mNextLoad, inFrame, inFrames);
}

SInt16 CAudioFileHD::PreLoadASync(UInt32 inPosition, SInt16 inBuffer) {
  // ReadASyncWith calls this from inside its own cycle, so the guard has to work when entered
  // twice.
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (!(mProperties & kASyncReading)) return kPropertyMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  const UInt32 frame = AdjustNextBufferFramePosition(inPosition);
  CFileBuffer* buffer = GetBufferByID(inBuffer);
  if (buffer == nullptr) return kNilResult;
  // The short form of LoadAudioBufferASync loads into mNextLoad, so the chosen buffer is named
  // there first.
  mNextLoad = inBuffer;
  // Cleared before the request: if queuing fails, the next streamed read sees an unloaded buffer
  // and asks again.
  buffer->SetVirgin(0);
  return LoadAudioBufferASync(frame, -1);
}

// ---------------------------------------------------------------------------------------------------
// Preloading and the loop buffer (main thread)

SInt16 CAudioFileHD::PreLoadSync(UInt32 inPosition) {
  if (!(mProperties & kASyncReading)) return kPropertyMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  CFileBuffer* const first = mBuffers[0];
  CFileBuffer* const second = mBuffers[1];
  if (first == nullptr || second == nullptr) return kBufferMissingErr;
  // Keeps the render thread out while both buffers and the current one are changed.
  const LockGuard lock(*this);
  // Loads the streamed read queued are awaited: their buffers are about to be described again.
  SInt16 err = WaitForIOASyncCompletition(kPreloadWaitTicks);
  if (err != noErr) return err;
  const UInt32 total = GetNumOfFrames();
  const UInt32 left = inPosition < total ? total - inPosition : 0;
  const UInt32 n = std::min(CapacityFrames(first), left);
  // At the end of the file n is 0, which asks for a full buffer; the cut at the frame count then
  // brings it back to 0.
  err = PrepareDataBufferToLoad(0, inPosition, SInt32(n));
  if (err != noErr) return err;
  mNextLoad = 1;
  const SInt16 read = mPhysicalFile->ReadSync(first);
  // A first block that reaches the end of the file is loaded all the same.
  if ((read == noErr || read == eofErr) && DataFrames(first) > 0) {
    const UInt32 p1 = inPosition + DataFrames(first);
    // With 10000 frames, position 6000 and room for 3000, the first block takes 3000, p1 is 9000
    // and the second block takes the 1000 left.
    const UInt32 c = std::min(n, p1 < total ? total - p1 : 0);
    err = PrepareDataBufferToLoad(1, p1, SInt32(c));
    if (err != noErr) return err;
    // With nothing left for the second block no read is made, and the result of the first stands,
    // eofErr included.
    const SInt16 next = c > 0 ? mPhysicalFile->ReadSync(second) : SInt16(read);
    // Set after the reads, so that the streamed read takes the blocks as loaded only when they
    // are.
    first->SetVirgin(1);
    mCurrentRead = 0;
    if (DataFrames(second) > 0) second->SetVirgin(1);
    return next;
  }
  mCurrentRead = -1;
  return read;
}

SInt16 CAudioFileHD::LoadLoopBufferSync() {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  if (!(mProperties & kSyncReading)) return kPropertyMissingErr;
  CFileBuffer* const loop = mBuffers[kLoopBuffer];
  // A missing or locked loop buffer is no error, as the streamed read works without it.
  if (loop == nullptr || loop->IsLocked()) return noErr;
  {
    // Once the render cycle inside the handle has left, every streamed read sees the flag and leaves the
    // loop buffer alone until it is lowered again.
    const LockGuard lock(*this);
    mLoopLoading.store(1, std::memory_order_release);
  }
  if (loop->GetioResult() == eofErr) loop->ResetioResult();
  const UInt32 start = mCycle != nullptr ? mCycle->GetLoopStart() : 0;
  SInt16 result = noErr;
  // The disk is left alone when the buffer already starts at the cycle's start and holds frames,
  // for example when only the cycle's end was moved.
  if (start < GetNumOfFrames() && (start != AudioBufferMarker2Frames(loop) || DataFrames(loop) == 0)) {
    result = PrepareDataBufferToLoad(kLoopBuffer, start, -1);
    // The lock is no longer held here, so the render thread goes on with its other buffers during
    // the read.
    if (result == noErr) result = mPhysicalFile->ReadSync(loop);
  }
  // Lowered on every way out: a flag left up would keep the loop buffer unused for good.
  mLoopLoading.store(0, std::memory_order_release);
  return result;
}

SInt16 CAudioFileHD::LoadLoopBufferASync() {
  if (!(mProperties & kASyncReading)) return kPropertyMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  CFileBuffer* const loop = mBuffers[kLoopBuffer];
  if (loop == nullptr || loop->IsLocked()) return noErr;
  // Described again while no render cycle is inside the handle; from then on it reads as in flight.
  const LockGuard lock(*this);
  if (loop->GetioResult() == eofErr) loop->ResetioResult();
  const UInt32 start = mCycle != nullptr ? mCycle->GetLoopStart() : 0;
  // A cycle that begins past the end of the file has nothing to load.
  if (start >= GetNumOfFrames()) return noErr;
  // Uses the form that takes the number by value, so mNextLoad and the alternation of the
  // read-ahead pair stay undisturbed.
  return LoadAudioBufferASync(SInt32(kLoopBuffer), start, -1);
}

// ---------------------------------------------------------------------------------------------------
// The streamed write (render thread: no wait, no allocation, no lock)

SInt16 CAudioFileHD::PrepareDataBufferToWrite(SInt16 inNumber, UInt32 inFrame, SInt32 inFrames) {
  CFileBuffer* buffer = GetBufferByID(inNumber);
  if (buffer == nullptr) return kBufferMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  // There is no cut at the file's frame count, since writing is what makes the file longer.
  const UInt32 frames = inFrames < 1 ? CapacityFrames(buffer) : UInt32(inFrames);
  const UInt64 marker = Frames2Bytes(inFrame);
  if (marker > 0xFFFFFFFFu) return posErr;
  return buffer->Prepare(UInt32(marker), SInt32(std::min<UInt64>(Frames2Bytes(frames), buffer->GetBufferLength())));
}

// The fill count belongs to the current buffer, so it starts again at 0 with the switch. Callers
// add it to mWritePosition first.
void CAudioFileHD::SwapCurrentDataBufferToWrite() {
  mWriteFill = 0;
  mCurrentWrite = mCurrentWrite == kWriteBufferA ? kWriteBufferB : kWriteBufferA;
}

// Counts the frames taken from the caller, including those still in a buffer and not yet on disk.
UInt32 CAudioFileHD::GetCurrentWritingPosition() { return mFramesAccepted.load(std::memory_order_relaxed); }

void CAudioFileHD::ResetCurrentWritingPosition() {
  mWritePosition = 0;
  mWriteFill = 0;
  mFramesAccepted.store(0, std::memory_order_relaxed);
}

UInt32 CAudioFileHD::GetFramesDropped() const { return mFramesDropped.load(std::memory_order_relaxed); }

void CAudioFileHD::NoteFailedWrite(SInt16 inError, UInt32 inFrame) {
  SInt16 none = noErr;
  // Only the first error of a take is kept, since the exchange succeeds just while the value is
  // noErr.
  mWriteError.compare_exchange_strong(none, inError, std::memory_order_relaxed);
  // The lowest frame wins, because the data is continuous only up to the earliest failure.
  mWriteFailedAt = std::min(mWriteFailedAt, inFrame);
}

SInt16 CAudioFileHD::FailedWriteOf(CFileBuffer* inBuffer) {
  const SInt16 state = inBuffer->GetioResult();
  if (state == noErr || state == 1) return noErr;
  // What the failed write brought to the disk ends the take's data.
  NoteFailedWrite(state, AudioBufferMarker2Frames(inBuffer) + DataFrames(inBuffer));
  return mWriteError.load(std::memory_order_relaxed);
}

SInt16 CAudioFileHD::QueueWrite(CFileBuffer* ioBuffer, UInt8 inEdit) {
  // Taken before the position moves on, as both the transfer and a failure need the buffer's first
  // frame.
  const UInt32 at = mWritePosition;
  SInt16 err = PrepareDataBufferToWrite(SInt16(ioBuffer->GetID()), at, SInt32(mWriteFill));
  if (err == noErr) err = inEdit ? mPhysicalFile->WriteEditASync(ioBuffer) : mPhysicalFile->WriteOrigASync(ioBuffer);
  if (err != noErr) NoteFailedWrite(err, at);
  // Advances even when queuing failed. The failure has been noted at the buffer's start, and
  // SaveASync takes no more frames after it.
  mWritePosition += mWriteFill;
  SwapCurrentDataBufferToWrite();
  return err;
}

SInt16 CAudioFileHD::WriteAudioBufferASync(float** inBuffers, UInt32 inChannels, CFileBuffer* ioBuffer, UInt32 inFirst,
                                           UInt32 inFrames, UInt32* outWritten, UInt8 inEdit, UInt8 inDither) {
  if (outWritten == nullptr) return kNilResult;
  *outWritten = 0;
  if (ioBuffer == nullptr) return kBufferMissingErr;
  // A buffer whose last transfer has not ended takes nothing and gives no error; the caller sees 0
  // written and counts those frames as dropped.
  if (inFrames == 0 || ioBuffer->GetioResult() != noErr) return noErr;
  const UInt32 capacity = CapacityFrames(ioBuffer);
  // With room for 1000 and 900 filled, 100 of 256 frames go in and the caller places the other
  // 156.
  const UInt32 n = std::min(inFrames, capacity > mWriteFill ? capacity - mWriteFill : 0);
  if (n > 0) {
    const SInt16 err = PutData(inBuffers, inChannels, n, inFirst, ioBuffer->GetDataBuffer(),
                               UInt32(Frames2Bytes(mWriteFill)), inDither);
    if (err != noErr) return err;
    mWriteFill += n;
    *outWritten = n;
  }
  // Only a full buffer is queued. The last, partly filled one is written by
  // FlushCurrentBuffToWriteASync.
  if (mWriteFill >= capacity) return QueueWrite(ioBuffer, inEdit);
  return noErr;
}

SInt16 CAudioFileHD::SaveASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt8 inEdit,
                               UInt8 inDither) {
  if (outWritten == nullptr) return kNilResult;
  *outWritten = 0;
  if (inFrames == 0) return noErr;
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (!(mProperties & kASyncWriting)) return kPropertyMissingErr;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  // Samples are not converted between layouts here, so the channel count has to match the file's
  // exactly.
  if (inChannels != GetNumOfChannels()) return kChannelsMismatchErr;
  // There is no streamed write into the edit file.
  if (inEdit) return kResultNotImplemented;
  if (inBuffers == nullptr || inBuffers[0] == nullptr || (inChannels == 2 && inBuffers[1] == nullptr))
    return kResultMissingObject;
  CFileBuffer* const current = mBuffers[mCurrentWrite];
  CFileBuffer* const other = mBuffers[mCurrentWrite == kWriteBufferA ? kWriteBufferB : kWriteBufferA];
  if (current == nullptr || other == nullptr) return kBufferMissingErr;

  // The exchange reads and clears the mark in one step, so just the first call after an ended take
  // clears the old error and the dropped count.
  if (mTakeEnded.exchange(false, std::memory_order_acq_rel)) {
    // A new take.
    mWriteError.store(noErr, std::memory_order_relaxed);
    mFramesDropped.store(0, std::memory_order_relaxed);
    mWriteFailedAt = kNoFailure;
  }
  // After a failed write nothing more is taken: the file holds the frames up to the failure, no gap.
  SInt16 failure = mWriteError.load(std::memory_order_relaxed);
  // Finished transfers are looked at here, since this is where the render thread learns that a
  // queued write has failed.
  if (failure == noErr) failure = FailedWriteOf(current);
  if (failure == noErr) failure = FailedWriteOf(other);
  if (failure == noErr && current->GetioResult() != noErr) failure = current->GetioResult();  // still being written
  if (failure != noErr) {
    mFramesDropped.fetch_add(inFrames, std::memory_order_relaxed);
    return failure;
  }

  UInt32 taken = 0;
  SInt16 err = noErr;
  // Reached with a buffer that is already full; the frames then go to the other one below.
  if (CapacityFrames(current) <= mWriteFill)
    SwapCurrentDataBufferToWrite();
  else
    err = WriteAudioBufferASync(inBuffers, inChannels, current, 0, inFrames, &taken, inEdit, inDither);
  if (err == noErr && taken < inFrames) {
    // The rest goes, in order, to the start of the other buffer when its last write has ended.
    UInt32 more = 0;
    // mCurrentWrite is read again because queuing the full buffer has switched it.
    err = WriteAudioBufferASync(inBuffers, inChannels, mBuffers[mCurrentWrite], taken, inFrames - taken, &more, inEdit,
                                inDither);
    taken += more;
  }
  *outWritten = taken;
  // Accepted and dropped frames add up to inFrames, so the caller can tell from the counters how
  // much of a take was lost.
  mFramesAccepted.fetch_add(taken, std::memory_order_relaxed);
  if (taken < inFrames) mFramesDropped.fetch_add(inFrames - taken, std::memory_order_relaxed);
  return err;
}

// ---------------------------------------------------------------------------------------------------
// The synchronous write and the end of a take (main thread)

SInt16 CAudioFileHD::SaveSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                              UInt32 inPosition, UInt8 inEdit, UInt8 inDither) {
  if (outWritten == nullptr) return kNilResult;
  *outWritten = 0;
  if (IsLocked()) return kResultLockedSkipped;
  if (!(mProperties & kSyncWriting)) {
    DoErrorDebug("ERROR: Wrong mPropertiesFlag into CAudioFileHD::SaveSync!", kPropertyMissingErr);
    return kPropertyMissingErr;
  }
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  // Writing into the edit needs an edit file; without one the call ends before anything is
  // touched.
  if (inEdit && !mPhysicalFile->IsAbleToUseEditFile()) return kNoEditFileErr;
  if (inBuffers == nullptr || inBuffers[0] == nullptr || (inChannels == 2 && inBuffers[1] == nullptr))
    return kResultMissingObject;
  if (inChannels != 1 && inChannels != 2) return kResultBadValue;
  // Frames of another layout than the file's would be written over the wrong bytes.
  if (inChannels != GetNumOfChannels()) return kChannelsMismatchErr;
  CFileBuffer* const block = mBuffers[kSaveSyncBuffer];
  if (block == nullptr || block->GetBufferLength() == 0) return kBufferMissingErr;

  const UInt32 capacity = CapacityFrames(block);
  if (capacity == 0) return kBufferMissingErr;
  UInt32 position = inPosition;
  UInt32 done = 0;
  SInt16 result = noErr;
  while (done < inFrames && result == noErr) {
    // Works in blocks of at most one buffer: 2500 frames with room for 1000 go out as 1000, 1000
    // and 500.
    const UInt32 count = std::min(capacity, inFrames - done);
    result = PrepareDataBufferToWrite(kSaveSyncBuffer, position, SInt32(count));
    if (result != noErr) break;
    result = PutData(inBuffers, inChannels, count, done, block->GetDataBuffer(), 0, inDither);
    if (result != noErr) break;
    result = inEdit ? mPhysicalFile->WriteEditSync(block) : mPhysicalFile->WriteOrigSync(block);
    // Advances by what reached the disk, not by what was asked for, so *outWritten stays right
    // after a failure.
    const UInt32 written = DataFrames(block);
    position += written;
    done += written;
    // A short write without an error code is made one. The loop would otherwise go on after frames
    // that were never written.
    if (result == noErr && written < count) result = ioErr;
  }
  // Marks the block as holding nothing, as its contents were only meant for this write.
  block->SetioActCount(0);
  *outWritten = done;
  // The block cache may hold what was there before.
  if (done > 0 && mBuffers[kCacheBuffer] != nullptr) InitBuffer(kCacheBuffer, 0);
  return result;
}

SInt16 CAudioFileHD::FlushCurrentBuffToWriteASync(UInt8 inEdit, UInt32* outFrames) {
  if (outFrames == nullptr) return kNilResult;
  *outFrames = mWritePosition;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  // After a timeout the work goes on, and the loop below finds out which buffers are still under
  // way.
  SInt16 result = WaitForIOASyncCompletition(kDisposeWaitTicks);
  if (result != noErr) DoErrorByID(kAudioFileErrorsList, kTransfersPendingItem, result, false);
  // Every write of the take but the last of each write buffer succeeded (a buffer whose write failed is
  // never filled again); those two tell whether the take reached the disk whole.
  UInt32 onDisk = mWritePosition;
  bool inFlight = false;
  for (SInt16 n : {kWriteBufferA, kWriteBufferB}) {
    CFileBuffer* buffer = mBuffers[n];
    if (buffer == nullptr) continue;
    if (buffer->IsInFlight()) {
      inFlight = true;
      // What a running transfer will bring cannot be known yet, so only the frames before it
      // count.
      onDisk = std::min(onDisk, AudioBufferMarker2Frames(buffer));
    } else {
      // Called for its effect: it notes a failure in mWriteError and mWriteFailedAt, which are
      // read further down.
      FailedWriteOf(buffer);
    }
  }
  SInt16 failure = mWriteError.load(std::memory_order_relaxed);
  CFileBuffer* const current = mBuffers[mCurrentWrite];
  // The remainder is written only if everything ahead of it is known to be on disk; otherwise it
  // would follow a gap.
  if (failure == noErr && !inFlight && mWriteFill > 0 && current != nullptr) {
    // What the current buffer holds continues the data on disk.
    failure = PrepareDataBufferToWrite(SInt16(mCurrentWrite), mWritePosition, SInt32(mWriteFill));
    if (failure == noErr)
      failure = inEdit ? mPhysicalFile->WriteEditSync(current) : mPhysicalFile->WriteOrigSync(current);
    const UInt32 written = DataFrames(current);
    if (failure == noErr && written < mWriteFill) failure = ioErr;
    // Noted before the switch below, which sets mWriteFill to 0 and changes the current buffer.
    if (failure != noErr) NoteFailedWrite(failure, mWritePosition + written);
    onDisk = mWritePosition + written;
    SwapCurrentDataBufferToWrite();
  }
  // Cuts the count back to the earliest failure, even if later frames were written.
  if (failure != noErr) onDisk = std::min(onDisk, mWriteFailedAt);
  *outFrames = onDisk;
  const UInt32 accepted = mFramesAccepted.load(std::memory_order_relaxed);
  // Frames accepted from the caller that did not reach the disk are counted as dropped after all:
  // 10000 accepted and 8192 on disk add 1808.
  if (accepted > onDisk) mFramesDropped.fetch_add(accepted - onDisk, std::memory_order_relaxed);
  ResetCurrentWritingPosition();
  // A write error says more than a timeout and goes first.
  return failure != noErr ? failure : result;
}

SInt16 CAudioFileHD::EndSaveASync(UInt8 inEdit) {
  // There is no streamed write into the edit file: the original file's frame count stays as it is.
  if (inEdit) return kResultNotImplemented;
  // No streamed write runs while the take ends.
  const LockGuard lock(*this);
  UInt32 frames = 0;
  // Has to come before the parameters are set, because it finds the number of frames that are
  // really on disk.
  const SInt16 flushed = FlushCurrentBuffToWriteASync(inEdit, &frames);
  SInt16 result = CatchAsResult([&]() -> SInt16 {
    CAudioFilePrms* prms = GetAudioFilePrms();
    ThrowIfNil_(prms);
    // Set even when the flush failed, so that the file describes the part of the take that was
    // saved.
    prms->SetNumOfFrames(frames);
    const SInt16 err = SetAudioFilePrms(prms);
    // GetAudioFilePrms hands over a reference that is given back here, after its last use.
    prms->Release(nullptr);
    return err;
  });
  // The write buffers and the block cache are ready for what comes next.
  for (SInt16 n : {kWriteBufferA, kWriteBufferB, kCacheBuffer})
    if (mBuffers[n] != nullptr && !mBuffers[n]->IsInFlight()) InitBuffer(n, 0);
  // Set last, still under the lock, so that the next SaveASync finds the buffers ready and starts
  // a new take.
  mTakeEnded.store(true, std::memory_order_release);
  // The flush error comes first, since lost samples matter more than a failed update of the
  // parameters.
  return flushed != noErr ? flushed : result;
}

// Gives kResultNotImplemented straight away, as EndSaveASync refuses the edit file before doing
// anything.
SInt16 CAudioFileHD::EndSaveEditASync() { return EndSaveASync(1); }
SInt16 CAudioFileHD::EndSaveOrigASync() { return EndSaveASync(0); }
