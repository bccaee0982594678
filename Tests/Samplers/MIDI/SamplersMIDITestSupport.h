// The sampler exchange's MIDI suites' fixture: the MIDI layer reset, the process's client made, named
// "Tessaphon" and (unless told otherwise) signed in; disposed and the layer reset again afterwards.
#pragma once

#include <gtest/gtest.h>

#include "MIDI/MIDILayer.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"

namespace tph::test {

inline const Str255 kClientName = {9, 'T', 'e', 's', 's', 'a', 'p', 'h', 'o', 'n'};

class MIDIClientFixture : public testing::Test {
protected:
  explicit MIDIClientFixture(bool inSignIn = true) : mSignIn(inSignIn) {}
  void SetUp() override {
    ASSERT_TRUE(MIDILayer::ResetForTests());
    mClient = CCoreMIDIClient::CreateCoreMIDIClientStaticInstance();
    ASSERT_EQ(mClient->Initialize('Tph+', kClientName), noErr);
    if (mSignIn) {
      ASSERT_EQ(mClient->SignInToMidi(), noErr);
    }
  }
  void TearDown() override {
    CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance();
    EXPECT_EQ(CCoreMIDIClient::GetCoreMIDIClient(), nullptr);
    EXPECT_TRUE(MIDILayer::ResetForTests());
  }
  CCoreMIDIClient* mClient = nullptr;

private:
  bool mSignIn;
};

}  // namespace tph::test
