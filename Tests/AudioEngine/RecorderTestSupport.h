// What the recorders' tests share: a sandbox with the audio file factory, its working folders at their
// defaults, and the recorders' settings making float WAVE files, all back as the program starts after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace tph::test
