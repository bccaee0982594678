// A real Linux VST 2 plug-in of another maker: Debian's dragonfly-reverb-vst room reverb (installed by
// scripts/setup.sh; the test is skipped when it is missing). It loads at 48000 Hz, processes blocks of a tone
// into finite output, gives its state as a chunk bank that a reload takes back, and closes. No display is
// used; its editor is not opened.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Support/TestMemoryStream.h"
#include "TestPlugInModules.h"

namespace tph::test {
namespace {

constexpr const char* kRoomReverb = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

TEST(VSTPeerPlugInTest, TheRoomReverbLoadsProcessesAndKeepsItsState) {
  if (!std::filesystem::exists(kRoomReverb)) GTEST_SKIP() << kRoomReverb << " is not installed";
  CVSTMachOPlugIn instance;
  const FSSpec spec = SpecOf(kRoomReverb);
  ASSERT_EQ(instance.Load(&spec, 48000.0f), 0);
  ASSERT_NE(instance.GetPlugIn(), nullptr);
  EXPECT_EQ(instance.GetNumOfInputs(), 2);
  EXPECT_EQ(instance.GetNumOfOutputs(), 2);
  EXPECT_NE(instance.GetEffUniqueID(), 0u);
  ASSERT_EQ(instance.DoTurnOn(1), 0);

  constexpr UInt32 kFrames = 512;
  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
  double energy = 0.0;
  for (UInt32 block = 0; block < 16; ++block) {
    for (UInt32 i = 0; i < kFrames; ++i) {
      left[i] = right[i] = 0.5f * std::sin(2.0 * M_PI * 440.0 * double(block * kFrames + i) / 48000.0);
    }
    UInt32 done = 0;
    ASSERT_EQ(instance.ProcessAudioBuffers(0, in, out, 2, kFrames, &done, 0, 48000.0f, 1), 0);
    ASSERT_EQ(done, kFrames);
    for (UInt32 i = 0; i < kFrames; ++i) {
      ASSERT_TRUE(std::isfinite(outLeft[i]) && std::isfinite(outRight[i])) << block << " " << i;
      energy += double(outLeft[i]) * outLeft[i] + double(outRight[i]) * outRight[i];
    }
  }
  EXPECT_GT(energy, 0.0);

  ASSERT_TRUE(instance.AcceptsProgramChunks());
  TestMemoryStream bank;
  ASSERT_EQ(instance.DoSaveBank(&bank), 0);
  void* before = nullptr;
  SInt32 beforeLength = 0;
  ASSERT_EQ(instance.GetChunk(&before, false, &beforeLength), 0);
  ASSERT_GT(beforeLength, 0);
  const std::vector<unsigned char> state(static_cast<unsigned char*>(before),
                                         static_cast<unsigned char*>(before) + beforeLength);
  TestMemoryStream reload{bank.Bytes()};
  ASSERT_EQ(instance.DoLoadBank(&reload), 0);
  void* after = nullptr;
  SInt32 afterLength = 0;
  ASSERT_EQ(instance.GetChunk(&after, false, &afterLength), 0);
  ASSERT_EQ(afterLength, beforeLength);
  EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(after),
                                       static_cast<unsigned char*>(after) + afterLength),
            state);
}

}  // namespace
}  // namespace tph::test
