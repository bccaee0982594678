// What the engine's tests share: a generator that renders a known signal through the base's frame, GUIs
// that record what their manager tells them, and bytes written as hex.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "AudioEngine/CFlushDenormalsScope.h"
#include "Core/Objects/CManagerGUI.h"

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
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 i = 0; i < inFrames; ++i) ioBuffers[c][i] = (inMix ? ioBuffers[c][i] : 0.0f) + mLevel;
    ApplyChannelGains(ioBuffers, inChannels, inFrames);
    SetLastVMeterLevels(ioBuffers, inChannels, inFrames);
    *outDelivered = inFrames + mClaimExtraFrames;
    return 0;
  }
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

inline SInt16 Code(SInt32 inFourCharCode) { return static_cast<SInt16>(inFourCharCode); }

}  // namespace tph::test
