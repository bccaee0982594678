// What the suites of effects in real slots share: slots of the audio engine (CAudioEffectControl) kept
// for the test, an effect loaded into one by its type and identifier as the user's choice loads it
// (command 129), the slot's window as its class, a slot reopened from its project data, and a window's title.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioEffectWindow.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace effects_test {

class EffectSlots {
protected:
  // A new slot, initialised as an insert slot of 256 frames.
  CAudioEffectControl& NewSlot() {
    mSlots.push_back(std::make_unique<CAudioEffectControl>());
    EXPECT_EQ(mSlots.back()->Initialize(0, 256), 0);
    return *mSlots.back();
  }
  static SInt16 LoadInto(CAudioEffectControl& ioSlot, SInt32 inType, SInt32 inID) {
    CAudioEffectControl::NewEffectMsg message{inType, inID};
    return ioSlot.DoCommand(kAudioEffectCtrlCmd_NewEffect, &message);
  }
  // The slot's window as the class (null when none or another class).
  template <class TWindow>
  static TWindow* WindowOf(CAudioEffectControl& inSlot) {
    CAudioEffectWindow* window = inSlot.GetEditWindow();
    return window != nullptr ? dynamic_cast<TWindow*>(window->GetGUIPart()) : nullptr;
  }
  // A new slot that read the slot's project data, as a project reopens it.
  CAudioEffectControl& Reopened(CAudioEffectControl& inSaved) {
    tph::test::TestMemoryStream stream;
    UInt32 length = 0;
    EXPECT_EQ(inSaved.WriteProjectData(&stream, &length), 0);
    CAudioEffectControl& loaded = NewSlot();
    tph::test::TestMemoryStream again{stream.Bytes()};
    UInt32 read = 0;
    EXPECT_EQ(loaded.ReadProjectData(&again, &read), 0);
    return loaded;
  }
  static std::string Title(CXWindow* inWindow) {
    CFStringRef title = inWindow->GetDescriptor();
    const std::string text = cftest::UTF8(title);
    if (title != nullptr) CFRelease(title);
    return text;
  }

  std::vector<std::unique_ptr<CAudioEffectControl>> mSlots;
};

}  // namespace effects_test
