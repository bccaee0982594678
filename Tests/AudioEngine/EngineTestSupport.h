// What the engine's tests share: a generator that renders a known signal through the base's frame, an
// effect slot that scales what it passes and carries data of any length, a chain that makes such slots,
// GUIs that record what their manager tells them, and bytes written as hex.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioEngine/CFlushDenormalsScope.h"
#include "ClassLib/LException.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/Streams/CXStream.h"
#include "StereoBlock.h"
#include "Support/AllocationCounter.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {

// Whether the processor has a mode that flushes denormal numbers to zero.
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
constexpr bool kFlushDenormalsSupported = true;
#else
constexpr bool kFlushDenormalsSupported = false;
#endif

// Renders a constant level (mix 0) or adds it (mix 1) on every channel it is given, applies its gains and
// records its meters. It notes what the frame handed it, and may claim more frames than it was asked.
class ToneGenerator : public CAudioGenerator {
public:
  explicit ToneGenerator(float inLevel = 0.25f) : mLevel(inLevel) {}
  ~ToneGenerator() override { Lock(); }  // what the rendering reads goes before the base's destructor

  float mLevel;
  UInt32 mClaimExtraFrames = 0;
  UInt32 mDeliverAtMost = std::numeric_limits<UInt32>::max();  // renders and reports no more frames
  // What the last call saw (render thread).
  UInt16 mChannelsSeen = 0;
  UInt32 mCalls = 0;
  bool mFlushingSeen = false;

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    ++mCalls;
    mChannelsSeen = inChannels;
    mFlushingSeen = CFlushDenormalsScope::IsFlushing();
    const UInt32 frames = std::min(inFrames, mDeliverAtMost);
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 i = 0; i < frames; ++i) ioBuffers[c][i] = (inMix ? ioBuffers[c][i] : 0.0f) + mLevel;
    ApplyChannelGains(ioBuffers, inChannels, frames);
    SetLastVMeterLevels(ioBuffers, inChannels, frames);
    *outDelivered = frames + mClaimExtraFrames;
    return 0;
  }
};

// An effect slot that passes its input as the empty slot does (metering it with the meter-monitor flag
// 0), then scales and offsets what it delivered and may deliver fewer frames. Its record is the slot's
// followed by bytes of its own; it reads back as many as it is told to (fewer or more than were written).
class TestSlot : public CAudioEffectControl {
public:
  static constexpr float kNotDelivered = 1234.0f;
  explicit TestSlot(float inFactor = 1.0f, float inOffset = 0.0f) : mFactor(inFactor), mOffset(inOffset) {}
  ~TestSlot() override { Lock(); }

  float mFactor;
  float mOffset;
  UInt32 mDeliverAtMost = std::numeric_limits<UInt32>::max();
  std::vector<unsigned char> mData;  // written after the slot's record
  size_t mReadLength = 0;            // bytes read back after the slot's record
  std::vector<unsigned char> mDataRead;
  UInt32 mCalls = 0;  // render thread

  using CAudioEffectControl::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outDelivered, UInt8 inMix, float inRate, UInt8 inAsync) override {
    ++mCalls;
    const SInt16 result = CAudioEffectControl::ProcessAudioBuffers(inPosition, inBuffers, outBuffers, inChannels,
                                                                   inFrames, outDelivered, inMix, inRate, inAsync);
    if (result != 0 || *outDelivered == 0) return result;
    const UInt32 passed = *outDelivered;
    *outDelivered = std::min(passed, mDeliverAtMost);
    for (UInt16 c = 0; c < std::min<UInt16>(inChannels, 2); ++c) {
      for (UInt32 i = 0; i < *outDelivered; ++i) outBuffers[c][i] = outBuffers[c][i] * mFactor + mOffset;
      for (UInt32 i = *outDelivered; i < passed; ++i) outBuffers[c][i] = kNotDelivered;  // whatever it left there
    }
    return 0;
  }
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override {
    const SInt16 result = CAudioEffectControl::WriteProjectData(inStream, outLength);
    if (result != 0) return result;
    return CatchAsResult([&]() -> SInt16 {
      for (unsigned char byte : mData) *inStream << byte;
      return 0;
    });
  }
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override {
    const SInt16 result = CAudioEffectControl::ReadProjectData(inStream, outLength);
    if (result != 0) return result;
    return CatchAsResult([&]() -> SInt16 {
      mDataRead.assign(mReadLength, 0);
      for (unsigned char& byte : mDataRead) *inStream >> byte;
      return 0;
    });
  }
};

// The serial chain whose new slots are test slots, set up by a function given their index (from 1).
class TestChain : public CAudioSendsMgr {
public:
  ~TestChain() override { Lock(); }
  std::function<void(TestSlot&, UInt32)> mSetUpSlot;

protected:
  CAudioEffectControl* NewAudioEffectControl() const override {
    auto* slot = new TestSlot;
    if (mSetUpSlot) mSetUpSlot(*slot, ++mMade);
    return slot;
  }

private:
  mutable UInt32 mMade = 0;
};

// Hears every message of its manager; keeps the meter records of message 101.
class RecordingMeterGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    mHeard.push_back(inMessage);
    if (inMessage == kAudioGenMsg_VMeter && inParam != nullptr)
      mMeters.push_back(*static_cast<const VMeterMsg*>(inParam));
    if (inParam != nullptr &&
        (inMessage == kAudioGenCmd_SetLeftGain || inMessage == kAudioGenCmd_SetRightGain ||
         inMessage == kAudioProcCmd_SetLeftInputGain || inMessage == kAudioProcCmd_SetRightInputGain))
      mFloats.push_back(*static_cast<const float*>(inParam));
    // The command's parameter is a byte, the message after a load a 32-bit value whose low byte is the
    // flag: a GUI reads the first byte, which is that low byte on this little-endian machine.
    if (inParam != nullptr && (inMessage == kAudioGenCmd_TurnOn || inMessage == kAudioProcCmd_SetBypass))
      mWords.push_back(*static_cast<const UInt8*>(inParam));
    if (inParam != nullptr && inMessage == kAudioProcCmd_SetBalance)
      mDoubles.push_back(*static_cast<const double*>(inParam));
    if (inMessage == kAudioGenMsg_UndoRestored) mParams.push_back(inParam);
    return 0;
  }
  void Clear() {
    mHeard.clear();
    mMeters.clear();
    mFloats.clear();
    mWords.clear();
    mDoubles.clear();
    mParams.clear();
  }

  std::vector<SInt32> mHeard;
  std::vector<VMeterMsg> mMeters;
  std::vector<float> mFloats;        // 104, 105, 121, 122
  std::vector<UInt32> mWords;        // 108, 125: the flag
  std::vector<double> mDoubles;      // 126
  std::vector<const void*> mParams;  // 113
};

// The project data an object writes at the start of an empty stream; its length out is checked against
// the bytes written.
template <class Object>
std::vector<unsigned char> Written(Object& ioObject) {
  TestMemoryStream stream;
  UInt32 length = 0;
  EXPECT_EQ(ioObject.WriteProjectData(&stream, &length), 0);
  EXPECT_EQ(length, stream.Bytes().size());
  return stream.Bytes();
}

// The render thread of a test: runs one cycle function without pause, with its allocations counted
// (Support/AllocationCounter.h; the suite's one file defines the counting operators), while the main thread
// changes what it renders. The cycle counts what it did not expect in the integer it is given.
class RenderThreadLoop {
public:
  template <class Cycle>
  explicit RenderThreadLoop(Cycle inCycle)
      : mThread([this, inCycle]() mutable {
          const CountAllocationsHere armed;
          while (!mStop.load(std::memory_order_acquire)) {
            inCycle(mUnexpected);
            mCycles.fetch_add(1, std::memory_order_release);
          }
        }) {}
  ~RenderThreadLoop() { Stop(); }
  RenderThreadLoop(const RenderThreadLoop&) = delete;
  RenderThreadLoop& operator=(const RenderThreadLoop&) = delete;

  // The main thread's turn: waits (a bounded spin) until the render thread has come round once more.
  void ComeRound() const {
    const UInt32 seen = mCycles.load(std::memory_order_acquire);
    for (int spin = 0; spin < 100000 && mCycles.load(std::memory_order_acquire) == seen; ++spin)
      std::this_thread::yield();
  }
  // Stops the thread; then it has run, allocated nothing and met nothing it did not expect.
  void StopAndExpectClean() {
    Stop();
    EXPECT_EQ(CountedAllocations(), 0) << "the render thread allocated";
    EXPECT_EQ(mUnexpected.load(), 0);
    EXPECT_GT(mCycles.load(), 0u);
  }

private:
  void Stop() {
    mStop.store(true, std::memory_order_release);
    if (mThread.joinable()) mThread.join();
  }

  std::atomic<bool> mStop{false};
  std::atomic<UInt32> mCycles{0};
  std::atomic<int> mUnexpected{0};
  std::thread mThread;
};

// "61 47 65 6E" to its bytes; any character that is not a hex digit separates.
inline std::vector<unsigned char> Hex(const std::string& inText) {
  std::vector<unsigned char> bytes;
  int high = -1;
  for (char c : inText) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
    const int nibble = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    if (high < 0) {
      high = nibble;
    } else {
      bytes.push_back(static_cast<unsigned char>(high * 16 + nibble));
      high = -1;
    }
  }
  return bytes;
}

// A 32-bit value's bytes, big-endian, put at an offset.
inline void PutWord(std::vector<unsigned char>& ioBytes, size_t inOffset, UInt32 inValue) {
  for (int i = 0; i < 4; ++i) ioBytes[inOffset + size_t(i)] = static_cast<unsigned char>(inValue >> (24 - 8 * i));
}

inline SInt16 Code(SInt32 inFourCharCode) { return static_cast<SInt16>(inFourCharCode); }

// Whether any slot of the chain is on, asked of each slot.
inline bool AnySlotOn(const CAudioExtSendsMgr& inChain) {
  for (UInt32 i = 1; i <= inChain.GetNumOfEffects(); ++i)
    if (inChain.GetAudioEffectControl(SInt32(i))->IsAudioGeneratorOn()) return true;
  return false;
}

}  // namespace tph::test
