// The test window of standard controls (nib "ToolkitTests", window "Controls Window") and a receiver that
// records what it hears.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/Testing/TBTest.h"

namespace ControlsTest {

// The fixture opens a fresh nib window for each test and finds its controls by the shared
// signature plus one of the IDs below. Recorder stores messages and commands in separate lists, so
// a test can tell by which route a control's action arrived.
enum : OSType { kSignature = 'ctlT' };
enum : SInt32 { kCheck = 1, kPopup = 2, kBevel = 3, kCaption = 4, kHours = 10, kMinutes = 11, kSeconds = 12,
                kMilliseconds = 13, kPlain = 14 };

struct Recorder : CReceiver {
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    // Stored before the callback runs, so the entry is there even if onMessage deletes the sender.
    // A null parameter is recorded as 0.
    messages.emplace_back(inMessage, ioParam != nullptr ? *static_cast<SInt32*>(ioParam) : 0);
    if (onMessage) onMessage();
    return 0;
  }
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override {
    commands.push_back(inCommand.commandID);
    // Returning true claims the command as handled.
    return true;
  }
  std::vector<std::pair<SInt32, SInt32>> messages;
  std::vector<UInt32> commands;
  std::function<void()> onMessage;
};

class ControlsWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Must precede the window's construction, which loads from this nib root.
    TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Nibs");
    mWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Controls Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    mWindow->Show();
  }
  void TearDown() override {
    delete mWindow;
    TBTest::SetNibRoot("");
  }
  ControlRef Control(SInt32 inID) const { return mWindow->FindControlByID(kSignature, inID); }
  CXWindow* mWindow = nullptr;
};

}  // namespace ControlsTest
