// The simulated S-760 named for the layer's start: its MIDI device is listed as soon as the layer starts
// (before any SCSI command, as the program's entry starts it) and goes with the layer's reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/MIDIServices.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Sim/SCSISimS760.h"
#include "System/MacErrors.h"

namespace {

std::vector<std::string> DeviceNames() {
  std::vector<std::string> names;
  for (ItemCount i = 0; i < MIDIGetNumberOfDevices(); ++i) {
    CFStringRef name = nullptr;
    if (MIDIObjectGetStringProperty(MIDIGetDevice(i), kMIDIPropertyName, &name) != noErr || name == nullptr) continue;
    char text[256] = {};
    CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(name);
    names.emplace_back(text);
  }
  return names;
}

int Count(const std::vector<std::string>& inNames, const std::string& inName) {
  int count = 0;
  for (const std::string& name : inNames) count += name == inName ? 1 : 0;
  return count;
}

class S760SimStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(MIDILayer::ResetForTests());
    MIDILayer::Configure({.sequencer = false});
    SCSISim::RegisterS760Kind();
  }
  void TearDown() override {
    SCSILayer::Configure({.sg = false});
    SCSILayer::ResetForTests();
    MIDILayer::Shutdown();
  }
};

TEST_F(S760SimStartTest, ItsMIDIDeviceIsListedFromTheLayersStartAndGoesWithItsReset) {
  SCSILayer::Configure({.sg = false, .simulated = {"s760@3"}});
  SCSILayer::ResetForTests();
  EXPECT_EQ(Count(DeviceNames(), "S-760 MIDI"), 0) << "the layer has not started";
  SCSILayer::Start();
  EXPECT_EQ(Count(DeviceNames(), "S-760 MIDI"), 1);
  // A second start attaches nothing more.
  SCSILayer::Start();
  EXPECT_EQ(Count(DeviceNames(), "S-760 MIDI"), 1);
  SCSILayer::ResetForTests();
  EXPECT_EQ(Count(DeviceNames(), "S-760 MIDI"), 0);
}

}  // namespace
