// What the PlayList model's tests share: a sandbox with the audio file factory, and 16-bit WAVE files of
// a rate and length written into it, each sample its frame number (mod 32768) on every channel.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"

namespace tph::test {

class PlayListSandbox : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
  }
  void TearDown() override {
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    FilesSandbox::TearDown();
  }
  // A WAVE file in the sandbox's home; its reference.
  FSRef MakeWave(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100, UInt16 inChannels = 2) {
    ByteString samples;
    samples.reserve(size_t(inFrames) * inChannels * 2);
    for (UInt32 f = 0; f < inFrames; ++f)
      for (UInt16 c = 0; c < inChannels; ++c) {
        const ByteString s = LE16(f & 0x7FFF);
        samples.insert(samples.end(), s.begin(), s.end());
      }
    const ByteString file = Riff('RIFF', {Fmt(1, inChannels, inRate, 16), ChunkLE('data', samples)});
    MakeFile(inName, std::string(file.begin(), file.end()));
    return Ref(inName);
  }
};

}  // namespace tph::test
