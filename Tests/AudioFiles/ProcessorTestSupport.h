// What the offline processor's suites share: the factory's sandbox, 16-bit WAVE sources of exact
// samples (n / 32768), empty 32-bit float destinations opened for writing, files opened for editing in
// place as the editor's handle does (an editable physical file, a handle that reads and writes), the
// whole content of a handle as floats, and a progress display that records what it was asked and can
// answer a cancel, and an engine that runs the shared block loop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/CPhEditableFile.h"
#include "Core/EditModel/CAudioSelection.h"
#include "OverviewTestSupport.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/ProgressDouble.h"

namespace tph::test {

using Channels = std::vector<std::vector<float>>;

// A sample on the 16-bit scale as a handle reads it.
inline float S16(SInt32 inValue) { return float(inValue) / 32768.0f; }

// Channels of frames from a pattern: sample f of channel c is pattern(c, f) / 32768.
template <typename Pattern>
Channels MakeChannels(UInt32 inChannels, UInt32 inFrames, Pattern inPattern) {
  Channels out(inChannels, std::vector<float>(inFrames));
  for (UInt32 c = 0; c < inChannels; ++c)
    for (UInt32 f = 0; f < inFrames; ++f) out[c][f] = S16(inPattern(c, f));
  return out;
}

// The pattern of most cases: distinct in every frame and channel, never clipping.
inline SInt32 Distinct(UInt32 inChannel, UInt32 inFrame) {
  return SInt32((inFrame * 7 + inChannel * 5000) % 20000) - 10000;
}

inline void WriteWAVE(const std::string& inPath, const Channels& inChannels) {
  std::vector<std::vector<SInt16>> samples(inChannels.size());
  for (size_t c = 0; c < inChannels.size(); ++c)
    for (float x : inChannels[c]) samples[c].push_back(SInt16(x * 32768.0f));
  WriteWAVE16(inPath, samples);
}

// Everything a handle holds, as floats.
inline Channels ReadAll(CAudioFile* inFile) {
  const UInt32 frames = inFile->GetNumOfFrames();
  const UInt16 channels = inFile->GetNumOfChannels();
  Channels out(channels, std::vector<float>(frames));
  float* buffers[2] = {out[0].data(), channels == 2 ? out[1].data() : nullptr};
  UInt32 read = 0;
  EXPECT_EQ(inFile->ReadSync(buffers, channels, frames, &read, 0, 0, 1), noErr);
  EXPECT_EQ(read, frames);
  return out;
}

// Records every progress it is asked for; answers -128 at the update of a given number.
class ProgressLog : public ProgressDouble {
public:
  std::vector<std::string> begun;
  std::vector<SInt32> updates;
  int ended = 0;
  SInt32 cancelAt = -1;

protected:
  void Begun(const std::string& inText) override { begun.push_back(inText); }
  void Ended() override { ++ended; }
  SInt16 Updated(SInt32 inDone) override {
    updates.push_back(inDone);
    return inDone == cancelAt ? SInt16(userCanceledErr) : SInt16(0);
  }
};

// An engine whose block loop negates the samples of the selection's channels and notes each block.
class BlockEngine : public CAudioFileProcessor {
public:
  SInt16 Run(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection, UInt32* outFrames) {
    return ProcessSelectionBlocks(inSource, inDestination, inSelection, outFrames, 0, 11, 6, 1,
                                  [this](float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt16 inCode) {
                                    blocks.push_back(inFrames);
                                    for (UInt32 c = 0; c < inChannels; ++c)
                                      if (inCode == 2 || inCode == c)
                                        for (UInt32 i = 0; i < inFrames; ++i) ioBuffers[c][i] = -ioBuffers[c][i];
                                    return SInt16(noErr);
                                  });
  }
  std::vector<UInt32> blocks;
};

// The factory's sandbox (temporary edit files need it), an engine, and a progress log as the default
// display.
class ProcessorSandbox : public OverviewSandbox {
protected:
  void SetUp() override {
    OverviewSandbox::SetUp();
    mProgress = new ProgressLog;
    CProgressBarUser::AssignProgressBarImp(mProgress);
  }
  void TearDown() override {
    mOpened.clear();
    mEdited.clear();
    OverviewSandbox::TearDown();
  }

  // A WAVE source of the channels, opened for reading.
  CAudioFile* Source(const std::string& inName, const Channels& inChannels) {
    WriteWAVE(Path(inName), inChannels);
    return Keep(std::make_unique<OpenAudioFile>(Path(inName)));
  }
  // Headerless 32-bit floats of the channels (any value, full scale and beyond too), opened for reading.
  CAudioFile* FloatSource(const std::string& inName, const Channels& inChannels) {
    WriteRawFloats(Path(inName), inChannels);
    const CAudioFilePrms prms = RawFloatPrms(UInt16(inChannels.size()));
    return Keep(std::make_unique<OpenAudioFile>(Path(inName), CAudioFile::kSyncReading, &prms));
  }
  // An empty 32-bit float WAVE of the channels, opened for writing straight into the file.
  CAudioFile* Destination(const std::string& inName, UInt16 inChannels) {
    WriteEmptyAudioFile(Path(inName), 'WAVE', SamplePrms(inChannels, 32, true));
    return Keep(std::make_unique<OpenAudioFile>(Path(inName), CAudioFile::kSyncReading | CAudioFile::kSyncWriting,
                                                nullptr, fsRdWrPerm));
  }
  // A WAVE of the channels opened for editing in place: its editable physical file (read only) and a
  // handle that reads it and writes its pending edit.
  struct Edited {
    CPhEditableFile* file;
    CAudioFileHD* handle;
  };
  Edited Editable(const std::string& inName, const Channels& inChannels) {
    WriteWAVE(Path(inName), inChannels);
    auto* file = new CPhEditableFile;
    FSRef ref = RefOf(Path(inName));
    SInt16 permission = fsRdPerm;
    EXPECT_EQ(file->Prepare(&ref, 0, &permission, 0, nullptr), noErr);
    EXPECT_EQ(file->Initialize(0, 0, nullptr, 0), noErr);
    auto* handle = new CAudioFileHD;
    EXPECT_EQ(handle->Initialize(file, CAudioFile::kSyncReading | CAudioFile::kSyncWriting), noErr);
    mEdited.push_back(std::make_unique<EditedFile>(file, handle));
    return {file, handle};
  }

  CAudioFileProcessor mEngine;
  ProgressLog* mProgress = nullptr;

private:
  struct EditedFile {
    EditedFile(CPhEditableFile* inFile, CAudioFileHD* inHandle) : file(inFile), handle(inHandle) {}
    ~EditedFile() {
      handle->Release(nullptr);
      file->Release(nullptr);
    }
    CPhEditableFile* file;
    CAudioFileHD* handle;
  };
  CAudioFile* Keep(std::unique_ptr<OpenAudioFile> inFile) {
    EXPECT_TRUE(inFile->Ready());
    CAudioFile* handle = inFile->handle;
    mOpened.push_back(std::move(inFile));
    return handle;
  }
  std::vector<std::unique_ptr<OpenAudioFile>> mOpened;
  std::vector<std::unique_ptr<EditedFile>> mEdited;

public:
  ~ProcessorSandbox() override = default;
};

}  // namespace tph::test
