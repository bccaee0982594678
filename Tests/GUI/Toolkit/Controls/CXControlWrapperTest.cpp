// The wrappers' commands as messages on a nib window, their text traits and a receiver deleting its
// wrapper.
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Toolbox/Fonts.h"
#include "Toolbox/UTextTraits.h"

using namespace ControlsTest;

namespace {

// Each test wraps a control of the fixture's window, adds a Recorder as receiver, then drives the
// control by a simulated click or a hand-built command event and compares what the recorder
// collected. CountCommand is a witness on the window: it counts the commands that get that far and
// returns eventNotHandledErr, so it never consumes one. The text trait test has no receiver and
// reads the control's font style back instead.
OSStatus CountCommand(EventHandlerCallRef, EventRef, void* inCount) {
  ++*static_cast<int*>(inCount);
  return eventNotHandledErr;
}

// Sends straight to the given target, bypassing the mouse, and hands back the dispatch result, so
// a caller can tell a consumed command (noErr) from one nobody took (eventNotHandledErr).
OSStatus SendCommand(EventTargetRef inTarget, UInt32 inCommandID, UInt32 inAttributes) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event);
  HICommandExtended command{};
  command.attributes = inAttributes;
  command.commandID = inCommandID;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  const OSStatus err = SendEventToEventTarget(event, inTarget);
  ReleaseEvent(event);
  return err;
}

TEST_F(ControlsWindowTest, AWrappedCheckBoxBroadcastsItsCommandWithItsNewValueAndTheWindowNeverSeesIt) {
  int windowCommands = 0;
  static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
  EventHandlerRef handler = nullptr;
  // The handler holds the address of a local counter, while the window lives on until TearDown, so
  // it has to be removed before the test body ends.
  InstallWindowEventHandler(mWindow->GetWindowRef(), CountCommand, 1, &kCommand, &windowCommands, &handler);
  CXControlWrapper check(Control(kCheck));
  Recorder recorder;
  check.AddReceiver(&recorder);
  TBTest::Click(check.GetControlRef());
  TBTest::Step();
  ASSERT_EQ(recorder.messages.size(), 1u);
  // The pair is the command and the control's value after the click: the box went from 0 to 1.
  EXPECT_EQ(recorder.messages[0], std::make_pair(SInt32{1234}, SInt32{1}));
  EXPECT_EQ(windowCommands, 0);
  RemoveEventHandler(handler);
}

TEST_F(ControlsWindowTest, APopupsCommandCarriesTheChosenItem) {
  CXPopupMenuController popup(Control(kPopup));
  Recorder recorder;
  popup.AddReceiver(&recorder);
  // The item to pick is set before the click that opens the menu.
  TBTest::Popup(3);
  TBTest::Click(popup.GetControlRef());
  TBTest::Step();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], std::make_pair(static_cast<SInt32>('popu'), SInt32{3}));
  EXPECT_EQ(popup.GetCurrentMenuItem(), 3);
}

TEST_F(ControlsWindowTest, AMenuCommandReachesTheReceiversAsACommandAndOtherCommandsTravelOn) {
  CXControlWrapper check(Control(kCheck));
  Recorder recorder;
  check.AddReceiver(&recorder);
  EventTargetRef target = GetControlEventTarget(check.GetControlRef());
  EXPECT_EQ(SendCommand(target, 'menu', kHICommandFromMenu), noErr);
  EXPECT_EQ(recorder.commands, std::vector<UInt32>{'menu'});
  EXPECT_TRUE(recorder.messages.empty());
  // Same control and receiver, but without the menu attribute the command is left unhandled and
  // the recorder's count stays at 1.
  EXPECT_EQ(SendCommand(target, 'wind', kHICommandFromWindow), eventNotHandledErr);
  EXPECT_EQ(recorder.commands.size(), 1u);
}

TEST_F(ControlsWindowTest, AReceiverMayDeleteTheWrapperFromInsideItsMessage) {
  auto* check = new CXControlWrapper(Control(kCheck));
  Recorder recorder;
  // Captures the pointer by reference, so the null check further down proves that the deletion ran
  // inside the broadcast.
  recorder.onMessage = [&] {
    delete check;
    check = nullptr;
  };
  check->AddReceiver(&recorder);
  TBTest::Click(Control(kCheck));
  TBTest::Step();
  EXPECT_EQ(check, nullptr);
  EXPECT_EQ(recorder.messages.size(), 1u);
  // The dying wrapper has also detached itself from the recorder, which outlives it.
  EXPECT_EQ(recorder.CountControllers(), 0u);
  // The control outlives its wrapper; a second click finds no handler and nothing breaks.
  TBTest::Click(Control(kCheck));
  TBTest::Step();
  EXPECT_EQ(recorder.messages.size(), 1u);
}

// The flags tell which fields of the returned style are in force; the others carry no setting.
ControlFontStyleRec FontStyleOf(ControlRef inControl) {
  ControlFontStyleRec style{};
  GetControlData(inControl, kControlEntireControl, kControlFontStyleTag, sizeof(style), &style, nullptr);
  return style;
}

TEST_F(ControlsWindowTest, TextTraitsComeFromTheControlsPropertyAndById) {
  CXControlWrapper caption(Control(kCaption));  // its property names record 130: 11 px bold
  ControlFontStyleRec style = FontStyleOf(caption.GetControlRef());
  EXPECT_NE(style.flags & kControlUseSizeMask, 0);
  EXPECT_EQ(style.size, 11);
  EXPECT_EQ(style.style, bold);
  EXPECT_EQ(style.just, teFlushDefault);

  EXPECT_EQ(caption.SetTextTraitsID(132), noErr);  // 10 px, centred, white
  style = FontStyleOf(caption.GetControlRef());
  EXPECT_EQ(style.size, 10);
  EXPECT_EQ(style.just, teCenter);
  EXPECT_EQ(style.foreColor.red, 65535);
  EXPECT_EQ(style.foreColor.blue, 65535);
  EXPECT_EQ(style.backColor.red, 0);  // the back colour untouched
  EXPECT_EQ(style.flags & kControlUseBackColorMask, 0);

  // An unknown ID still returns noErr, and the expected font and size are loaded separately from
  // the system traits.
  EXPECT_EQ(caption.SetTextTraitsID(31999), noErr);  // no such record: the system font
  TextTraitsRecord system{};
  UTextTraits::LoadSystemTraits(system);
  style = FontStyleOf(caption.GetControlRef());
  EXPECT_EQ(style.font, UTextTraits::FontNumberOf(system));
  EXPECT_EQ(style.size, system.size);
  EXPECT_EQ(style.style, 0);

  // Unlike an unknown ID, 0 selects no font at all: every flag is cleared.
  EXPECT_EQ(caption.SetTextTraitsID(0), noErr);
  EXPECT_EQ(FontStyleOf(caption.GetControlRef()).flags, 0);
}

}  // namespace
