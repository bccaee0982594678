// What the Batch Processor's tests share: a sandbox with the audio file factory and the offline engine,
// 16-bit WAVE files written into it, editor samples opened on them as their documents would, an engine
// whose destination folder is the sandbox's "out", a GUI that records what it hears, and a reader of the
// 16-bit and float WAVE files the run writes.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/CBatchProcessorItem.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Objects/CManagerGUI.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

class BatchGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    heard.push_back(inMessage);
    if (inMessage == kBPMsg_Progress) progress.push_back(*static_cast<const float*>(inParam));
    if (inMessage == kBPMsg_StatusText || inMessage == kBPMsg_Progress) {
      states.push_back(engine ? engine->GetProcessingState() : -2);
      items.push_back(engine ? engine->GetItemUnderProcessingID() : -2);
    }
    return 0;
  }
  size_t Count(SInt32 inMessage) const { return size_t(std::count(heard.begin(), heard.end(), inMessage)); }
  CBatchProcessor* engine = nullptr;
  std::vector<SInt32> heard;
  std::vector<float> progress;
  std::vector<SInt32> states;
  std::vector<SInt32> items;
};

// The samples of a WAVE file as floats (16-bit integers over 32768), channel by channel.
struct WaveData {
  UInt16 channels = 0;
  UInt32 rate = 0;
  UInt16 bits = 0;
  std::vector<std::vector<float>> samples;
  size_t Frames() const { return samples.empty() ? 0 : samples[0].size(); }
};

inline WaveData ReadWave(const std::string& inBytes) {
  WaveData wave;
  size_t at = 12;
  auto le16 = [&](size_t p) { return UInt16(UInt8(inBytes[p]) | UInt8(inBytes[p + 1]) << 8); };
  auto le32 = [&](size_t p) { return UInt32(le16(p)) | UInt32(le16(p + 2)) << 16; };
  while (at + 8 <= inBytes.size()) {
    const std::string id = inBytes.substr(at, 4);
    const UInt32 size = le32(at + 4);
    if (id == "fmt ") {
      wave.channels = le16(at + 10);
      wave.rate = le32(at + 12);
      wave.bits = le16(at + 22);
    } else if (id == "data" && wave.channels > 0) {
      const size_t bytes = wave.bits / 8;
      const size_t frames = std::min<size_t>(size, inBytes.size() - at - 8) / (bytes * wave.channels);
      wave.samples.assign(wave.channels, std::vector<float>(frames));
      for (size_t f = 0; f < frames; ++f)
        for (UInt16 c = 0; c < wave.channels; ++c) {
          const size_t p = at + 8 + (f * wave.channels + c) * bytes;
          if (wave.bits == 16) {
            wave.samples[c][f] = float(SInt16(le16(p))) / 32768.0f;
          } else {
            UInt32 raw = le32(p);
            float value;
            std::memcpy(&value, &raw, 4);
            wave.samples[c][f] = value;
          }
        }
    }
    at += 8 + size + (size & 1);
  }
  return wave;
}

inline float Peak(const std::vector<float>& inSamples) {
  float peak = 0.0f;
  for (float s : inSamples) peak = std::max(peak, std::fabs(s));
  return peak;
}

class BatchSandbox : public FilesSandbox {
public:
  // The document lets go of its sample: it says it goes, then releases its reference.
  static void CloseDocument(CAudioSample* inSample) {
    inSample->BroadcastItWillDispose();
    inSample->Release(nullptr);
  }

protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
    mPreviousMaker = CDSPAudioFileProcessor::Install();
    TBTest::Reset();
    ::mkdir(Path("home/out").c_str(), 0755);
    mFolder = Ref("home/out");
    mEngine = std::make_unique<CBatchProcessor>();
    ASSERT_EQ(mEngine->Initialize(&mFolder, 0, 4096, 1), 0);
    mGUI.engine = mEngine.get();
    mGUI.SetManager(mEngine.get());
  }
  void TearDown() override {
    mGUI.SetManager(nullptr);
    if (mEngine) mEngine->DoClearTable(0);
    mEngine.reset();
    for (CAudioSample* sample : mSamples) CloseDocument(sample);
    mSamples.clear();
    tph::SetAudioFileProcessorMaker(mPreviousMaker);
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    FilesSandbox::TearDown();
  }
  // A 16-bit WAVE in the sandbox's home; its path.
  std::string Wave(const std::string& inName, const std::vector<std::vector<SInt16>>& inChannels, UInt32 inRate = 44100) {
    const std::string path = Path("home/" + inName);
    WriteWAVE16(path, inChannels, inRate);
    return path;
  }
  // The editor's sample of a file, as its document opens it.
  CAudioSample* Open(const std::string& inPath) {
    auto* sample = new CAudioSample();
    FSRef ref = RefOf(inPath);
    EXPECT_EQ(sample->Initialize(&ref, 0, 7, 0, 8192, 0, nullptr), 0);
    mSamples.push_back(sample);
    return sample;
  }
  // Adds the owner's whole file (or the selection) at the position; the item made.
  CBatchProcessorItem* Add(CAudioFilePlayer* inOwner, SInt32 inPosition = -1, CAudioSelection* inSelection = nullptr) {
    CBatchProcessor::NewItemPrms request{inPosition, inOwner, inSelection, nullptr};
    EXPECT_EQ(mEngine->DoCommand(kBPCmd_AddItem, &request), 0);
    return request.mItem;
  }
  std::string Name(SInt32 inID) {
    Str255 name;
    mEngine->GetItemName(inID, name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  std::string Out(const std::string& inName) { return Read("home/out/" + inName); }

  FSRef mFolder{};
  std::unique_ptr<CBatchProcessor> mEngine;
  std::vector<CAudioSample*> mSamples;
  BatchGUI mGUI;
  tph::AudioFileProcessorMaker mPreviousMaker = nullptr;
};

}  // namespace tph::test
