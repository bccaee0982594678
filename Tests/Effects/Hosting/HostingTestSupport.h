// What the effect framework's tests share: an effect of programs and parameters that may keep its state
// in chunks, a GUI that records what its manager tells it, and the bytes of effect records.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Objects/CManagerGUI.h"
#include "Core/Streams/CXStream.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/ByteStrings.h"
#include "System/MacTypes.h"

namespace tph::test {

// A Str255 of a text (cut at 255 bytes).
struct P255 {
  explicit P255(const std::string& inText) {
    const size_t n = std::min<size_t>(inText.size(), 255);
    bytes[0] = UInt8(n);
    std::memcpy(bytes + 1, inText.data(), n);
  }
  operator unsigned char*() { return bytes; }
  Str255 bytes = {};
};

// An effect of kPrograms programs of kParameters values each, named "Program <n>", with values
// p + 0.1 x (n + 1) for parameter p of program n. With chunks, its program chunk is the current program's
// values and its bank chunk every program's, as raw floats; a chunk of another size is refused (2397).
// It refuses programs and parameters beyond its own (2397). Processing halves the input into its output
// buffers and mixes through the output stage.
class TestEffect : public CAudioEffect {
public:
  explicit TestEffect(UInt32 inID = 'tEff', SInt32 inPrograms = 2, SInt32 inParameters = 3, bool inChunks = false)
      : mID(inID), mChunks(inChunks), mValues(size_t(inPrograms), std::vector<float>(size_t(inParameters))) {
    for (SInt32 n = 0; n < inPrograms; ++n) {
      mNames.push_back("Program " + std::to_string(n + 1));
      for (SInt32 p = 0; p < inParameters; ++p) mValues[size_t(n)][size_t(p)] = float(p) + 0.1f * float(n + 1);
    }
  }
  ~TestEffect() override { Lock(); }

  UInt32 GetEffUniqueID() override { return mID; }
  float GetEffVersion() override { return mVersion; }
  SInt16 GetEffectName(StringPtr outName) override {
    outName[0] = 11;
    std::memcpy(outName + 1, "Test Effect", 11);
    return 0;
  }
  SInt32 GetNumOfPrograms() override { return SInt32(mValues.size()); }
  SInt32 GetCurrentProgram() override { return mCurrent; }
  SInt32 GetNumOfParameters() override { return mValues.empty() ? 0 : SInt32(mValues[0].size()); }
  float GetParameterValue(SInt32 inIndex) override {
    return inIndex >= 0 && inIndex < GetNumOfParameters() ? mValues[size_t(mCurrent)][size_t(inIndex)] : 0.0f;
  }
  SInt16 GetProgramName(SInt32 inIndex, StringPtr outName) override {
    if (inIndex < 0 || inIndex >= GetNumOfPrograms()) return 2397;
    const std::string& name = mNames[size_t(inIndex)];
    outName[0] = UInt8(name.size());
    std::memcpy(outName + 1, name.data(), name.size());
    return 0;
  }
  SInt16 GetProgramName(StringPtr outName) override { return GetProgramName(mCurrent, outName); }
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override {
    if (inIndex >= UInt32(GetNumOfPrograms())) return 2397;
    mCurrent = SInt32(inIndex);
    return 0;
  }
  SInt16 DoSetProgramName(ConstStr255Param inName) override {
    if (mValues.empty()) return 2397;
    mNames[size_t(mCurrent)] = FromP(inName);
    return 0;
  }
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override {
    if (inIndex < 0 || inIndex >= GetNumOfParameters()) return 2397;
    mValues[size_t(mCurrent)][size_t(inIndex)] = inValue;
    return 0;
  }
  Boolean AcceptsProgramChunks() override { return mChunks; }
  SInt16 GetChunk(void** outData, Boolean inIsPreset, SInt32* outLength) override {
    mChunk.clear();
    if (!mEmptyChunk) {
      for (size_t n = 0; n < mValues.size(); ++n) {
        if (inIsPreset && SInt32(n) != mCurrent) continue;
        const auto* bytes = reinterpret_cast<const UInt8*>(mValues[n].data());
        mChunk.insert(mChunk.end(), bytes, bytes + mValues[n].size() * sizeof(float));
      }
    }
    *outData = mChunk.empty() ? nullptr : mChunk.data();
    *outLength = SInt32(mChunk.size());
    return 0;
  }
  SInt16 SetChunk(const void* inData, Boolean inIsPreset, SInt32 inLength) override {
    if (!mChunks) return CAudioEffect::SetChunk(inData, inIsPreset, inLength);  // as an effect without chunks
    const size_t programBytes = size_t(GetNumOfParameters()) * sizeof(float);
    const size_t expected = inIsPreset ? programBytes : programBytes * mValues.size();
    if (size_t(inLength) != expected) return 2397;
    ++mSetChunks;
    const auto* bytes = static_cast<const UInt8*>(inData);
    for (size_t n = 0; n < mValues.size(); ++n) {
      if (inIsPreset && SInt32(n) != mCurrent) continue;
      std::memcpy(mValues[n].data(), bytes, programBytes);
      bytes += programBytes;
    }
    return 0;
  }
  // What a subclass adds after the record: the text of mExtra, which loading puts in mExtraRead.
  SInt16 DoSaveBankSelf(CXStream* inStream) override { return WriteExtra(inStream); }
  SInt16 DoLoadBankSelf(CXStream* inStream) override { return ReadExtra(inStream); }
  SInt16 DoSavePresetSelf(CXStream* inStream) override { return WriteExtra(inStream); }
  SInt16 DoLoadPresetSelf(CXStream* inStream) override { return ReadExtra(inStream); }

  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                             UInt32* outDelivered, UInt8 inMix, float, UInt8) override {
    if (mInputBuffers == nullptr || inChannels > mIOChannels || inFrames > mIOFrames) return 2397;
    for (UInt16 c = 0; c < inChannels; ++c) {
      std::memcpy(mInputBuffers[c], inBuffers[c], inFrames * sizeof(float));
      for (UInt32 i = 0; i < inFrames; ++i) mOutputBuffers[c][i] = 0.5f * mInputBuffers[c][i];
    }
    *outDelivered = inFrames;
    return FillOutBufferArray(mInputBuffers, mOutputBuffers, outBuffers, inChannels, inFrames, inMix, GetExfBalance());
  }

  std::vector<std::vector<float>> Values() const { return mValues; }
  std::vector<std::string> Names() const { return mNames; }

  UInt32 mID;
  bool mChunks;
  bool mEmptyChunk = false;  // GetChunk gives no bytes
  float mVersion = 1.0f;
  SInt32 mCurrent = 0;
  int mSetChunks = 0;
  std::string mExtra;      // written after the record when not empty
  std::string mExtraRead;  // what the last load read there

private:
  SInt16 WriteExtra(CXStream* inStream) {
    if (!mExtra.empty()) inStream->WriteCString(mExtra.c_str());
    return 0;
  }
  SInt16 ReadExtra(CXStream* inStream) {
    if (mExtra.empty()) return 0;
    char text[256];
    inStream->ReadCString(text);
    mExtraRead = text;
    return 0;
  }

  std::vector<std::vector<float>> mValues;
  std::vector<std::string> mNames;
  std::vector<UInt8> mChunk;
};

// Hears every message of its manager in order, with the index of 129 and 503, the record of 130 and the
// name of 131.
class RecordingGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    mHeard.push_back(inMessage);
    if (inParam != nullptr && (inMessage == kAudioEffectCmd_SetProgram || inMessage == 503))
      mPrograms.push_back(*static_cast<const UInt32*>(inParam));
    if (inParam != nullptr && inMessage == kAudioEffectCmd_SetParameter)
      mParameters.push_back(*static_cast<const CAudioEffect::SetParameterMsg*>(inParam));
    if (inParam != nullptr && inMessage == kAudioEffectCmd_SetProgramName)
      mNames.push_back(FromP(static_cast<ConstStr255Param>(inParam)));
    return 0;
  }
  void Clear() {
    mHeard.clear();
    mPrograms.clear();
    mParameters.clear();
    mNames.clear();
  }
  size_t Count(SInt32 inMessage) const { return size_t(std::count(mHeard.begin(), mHeard.end(), inMessage)); }

  std::vector<SInt32> mHeard;
  std::vector<UInt32> mPrograms;
  std::vector<CAudioEffect::SetParameterMsg> mParameters;
  std::vector<std::string> mNames;
};

// The big-endian bytes of floats.
inline ByteString Floats(std::initializer_list<float> inValues) {
  ByteString out;
  for (float v : inValues) {
    UInt32 bits;
    std::memcpy(&bits, &v, 4);
    const ByteString b = BE32(bits);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// The 28-byte name field of a record.
inline ByteString NameField(const std::string& inName) {
  ByteString out = Text(inName.substr(0, 27));
  out.resize(28, 0);
  return out;
}

// A 'CcnK' program record: magic, byte size (the record's length minus 8 unless told), form, format 1, ID,
// version, count, name, then the body.
inline ByteString ProgramRecord(UInt32 inForm, UInt32 inID, SInt32 inVersion, SInt32 inCount,
                                const std::string& inName, const ByteString& inBody, SInt64 inByteSize = -1) {
  const UInt32 size = inByteSize >= 0 ? UInt32(inByteSize) : UInt32(56 + inBody.size() - 8);
  return Cat({Code('CcnK'), BE32(size), Code(inForm), BE32(1), Code(inID), BE32(UInt32(inVersion)),
              BE32(UInt32(inCount)), NameField(inName), inBody});
}

// A 'CcnK' bank record: the header, 128 zero bytes, then the body.
inline ByteString BankRecord(UInt32 inForm, UInt32 inID, SInt32 inVersion, SInt32 inCount, const ByteString& inBody,
                             SInt64 inByteSize = -1) {
  const UInt32 size = inByteSize >= 0 ? UInt32(inByteSize) : UInt32(156 + inBody.size() - 8);
  return Cat({Code('CcnK'), BE32(size), Code(inForm), BE32(1), Code(inID), BE32(UInt32(inVersion)),
              BE32(UInt32(inCount)), Zeros(128), inBody});
}

}  // namespace tph::test
