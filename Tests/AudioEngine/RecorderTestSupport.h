// What the recorders' tests share: a sandbox with the audio file factory, its working folders at their
// defaults, and the recorders' settings making float WAVE files, all back as the program starts after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AudioEngine/CAudioRecorder.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"

namespace tph::test {

class RecordingSandbox : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ResetFolders();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
    CAudioRecorder::SetNewRecAudioFileFormat(2);
    CAudioRecorder::SetNewRecSampleResolution(5);
    CAudioRecorder::SetNewRecStereoMonoID(1);
  }
  // The recorders go first.
  void TearDown() override {
    FilesTesting::ClearFaults();
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    ResetFolders();
    CAudioRecorder::SetNewRecAudioFileFormat(1);
    CAudioRecorder::SetNewRecSampleResolution(2);
    CAudioRecorder::SetNewRecStereoMonoID(1);
    FilesSandbox::TearDown();
  }
  static void ResetFolders() {
    for (FSRef* folder : {&gTempFolderFSRef, &gOvrwFolderFSRef, &gRecFolderFSRef, &gSuppFolderFSRef})
      std::memset(folder, 0, sizeof *folder);
  }
  std::string RecordingsFolder() { return Path("home/Music/Tessaphon/Recordings"); }
};

// A stereo test signal: a sine per channel, and its frames interleaved as a device's input stream takes
// them (what an on-device recording must land in its file).
inline float Sine(UInt32 inFrame, UInt32 inChannel) {
  return 0.5f * std::sin(float(inFrame) * 0.031f + float(inChannel));
}

inline std::vector<float> Interleaved(UInt32 inFrames) {
  std::vector<float> samples(size_t(inFrames) * 2);
  for (UInt32 f = 0; f < inFrames; ++f)
    for (UInt32 c = 0; c < 2; ++c) samples[size_t(f) * 2 + c] = Sine(f, c);
  return samples;
}

}  // namespace tph::test
