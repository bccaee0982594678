// The audio driver whose output buffer size the grain effects count their grains in: the router made
// with the test driver open on a device of that many frames, disposed of with the scope.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "AudioEngine/DriverTestSupport.h"

namespace tph::test {

class DriverBlock {
public:
  explicit DriverBlock(SInt32 inFrames = 512) {
    TestDevice device;
    device.frames = inFrames;
    device.maxInputFrames = device.maxOutputFrames = std::max<SInt32>(1024, inFrames);
    UseTestDriverKind(device);
    EXPECT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    CAudioDriverRouter& router = *CAudioDriverRouter::GetAudioDriverRouter();
    EXPECT_EQ(router.PreInitialize(), 0);
    EXPECT_EQ(router.OpenAudioDriver(kCoreAudioDriverID, 0), 0);
    EXPECT_EQ(CAudioDriverRouter::sGetAudioDriverBufferOutputSize(), UInt32(inFrames));
  }
  ~DriverBlock() { CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance(); }
  DriverBlock(const DriverBlock&) = delete;
  DriverBlock& operator=(const DriverBlock&) = delete;
};

}  // namespace tph::test
