// The program's MIDI step over the loopback peers: the client signed in and current, the system-exclusive
// manager's ports behind the shell's finder, new ports from the shell's makers, and the teardown taking it
// all down, also under ports the shell still holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CController.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CMIDIInOutPortMngr.h"
#include "Samplers/StartUp/CSamplersMIDIStartUp.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

class CSamplersMIDIStartUpTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(MIDILayer::ResetForTests());
    for (const char* name : {"Keyboard", "Sampler A"}) mPeers.push_back(MIDILoopbackPeer::Create({.endpointName = name}));
  }
  void TearDown() override {
    CSamplersMIDIStartUp::Stop();
    CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExInPortID(0);
    CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExOutPortID(0);
    mPeers.clear();
    EXPECT_TRUE(MIDILayer::ResetForTests());
  }
  std::vector<std::shared_ptr<MIDILoopbackPeer>> mPeers;
};

// A window of a nib, or null.
WindowRef WindowOfNib(CFStringRef inNib, CFStringRef inWindow) {
  IBNibRef nib = nullptr;
  if (CreateNibReference(inNib, &nib) != noErr) return nullptr;
  WindowRef window = nullptr;
  CreateWindowFromNib(nib, inWindow, &window);
  DisposeNibReference(nib);
  return window;
}

TEST_F(CSamplersMIDIStartUpTest, StartMakesTheClientTheManagerAndTheMakers) {
  CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExInPortID(1);
  EXPECT_FALSE(CAppSeams::HasMIDIClient());
  ASSERT_EQ(CSamplersMIDIStartUp::Start(), 0);
  CCoreMIDIClient* client = CCoreMIDIClient::GetCoreMIDIClient();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(CMIDIClient::GetCurrentMIDIClient(), client);
  EXPECT_TRUE(client->IsSignedToMidi());
  EXPECT_EQ(client->GetSignature(), OSType('Tph+'));
  Str255 name{};
  client->GetClientName(name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Tessaphon");
  CMIDIInOutPortSysExMngr* manager = CMIDIInOutPortSysExMngr::GetMIDIInOutPortSysExMngr();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->GetMIDIInPort(), nullptr);
  ASSERT_NE(manager->GetMIDIOutPort(), nullptr);

  EXPECT_TRUE(CAppSeams::HasMIDIClient());
  CAppMIDIPort* sysExIn = CAppSeams::GetSysExPort(EAppMIDIPortKind::Input);
  ASSERT_NE(sysExIn, nullptr);
  EXPECT_EQ(sysExIn->GetSelectedDevice(), 1u);
  EXPECT_EQ(sysExIn->SelectDevice(0), 0);
  EXPECT_EQ(manager->GetMIDIInPort()->MIDIPortGetSelectedDevice(), 0);
  ASSERT_NE(CAppSeams::GetSysExPort(EAppMIDIPortKind::Output), nullptr);

  std::unique_ptr<CAppMIDIPort> made = CAppSeams::MakeMIDIPort(EAppMIDIPortKind::Output, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetSelectedDevice(), 1u);
  std::unique_ptr<CAppMIDIInPort> instrument = CAppSeams::MakeMIDIInPort();
  ASSERT_NE(instrument, nullptr);
  EXPECT_EQ(instrument->Initialize(128, 128), 0);
  CController controller;
  instrument->SetReceiveController(&controller);
  instrument->SetReceiveController(nullptr);
  EXPECT_EQ(client->GetNumOfAttachedPorts(), 4u);
  made.reset();
  instrument.reset();
  EXPECT_EQ(client->GetNumOfAttachedPorts(), 2u);
}

TEST_F(CSamplersMIDIStartUpTest, StopTakesItAllDownAndPortsStillHeldGoQuietly) {
  ASSERT_EQ(CSamplersMIDIStartUp::Start(), 0);
  std::unique_ptr<CAppMIDIPort> held = CAppSeams::MakeMIDIPort(EAppMIDIPortKind::Input, 0);
  std::unique_ptr<CAppMIDIInPort> instrument = CAppSeams::MakeMIDIInPort();
  ASSERT_NE(held, nullptr);
  ASSERT_NE(instrument, nullptr);
  ASSERT_EQ(instrument->Initialize(16, 16), 0);
  CController controller;
  instrument->SetReceiveController(&controller);

  CSamplersMIDIStartUp::Stop();
  EXPECT_EQ(CCoreMIDIClient::GetCoreMIDIClient(), nullptr);
  EXPECT_EQ(CMIDIClient::GetCurrentMIDIClient(), nullptr);
  EXPECT_EQ(CMIDIInOutPortSysExMngr::GetMIDIInOutPortSysExMngr(), nullptr);
  EXPECT_FALSE(CAppSeams::HasMIDIClient());
  EXPECT_EQ(CAppSeams::GetSysExPort(EAppMIDIPortKind::Input), nullptr);
  EXPECT_EQ(CAppSeams::MakeMIDIPort(EAppMIDIPortKind::Output, 0), nullptr);
  // The holders outlive their ports: they answer without one and go without touching them.
  EXPECT_EQ(held->SelectDevice(1), kResultMissingObject);
  EXPECT_EQ(instrument->Initialize(16, 16), kResultMissingObject);
  instrument->SetReceiveController(&controller);
  held.reset();
  instrument.reset();
  CSamplersMIDIStartUp::Stop();  // twice: nothing left

  // And it starts again.
  ASSERT_EQ(CSamplersMIDIStartUp::Start(), 0);
  EXPECT_TRUE(CAppSeams::HasMIDIClient());
}
// The channel an input port keeps, as its project data saves it (the last of its six longs).
SInt32 SavedChannel(CAppMIDIInPort& inPort) {
  tph::test::TestMemoryStream stream;
  UInt32 length = 0;
  if (inPort.WriteProjectData(&stream, &length) != 0 || stream.Bytes().size() < 4) return -1;
  const auto& bytes = stream.Bytes();
  UInt32 value = 0;
  for (size_t at = bytes.size() - 4; at < bytes.size(); ++at) value = value << 8 | bytes[at];
  return SInt32(value);
}

// The shell's panes get choosers on the ports the shell's maker gave: a pick selects the device there at
// once; a port of another kind has none.
TEST_F(CSamplersMIDIStartUpTest, APanesChooserPicksTheDeviceOfItsPort) {
  TBTest::Reset();
  ASSERT_EQ(CSamplersMIDIStartUp::Start(), 0);
  WindowRef window = WindowOfNib(CFSTR("ApplicationDLGs"), CFSTR("CXPreferencesDLG"));
  ASSERT_NE(window, nullptr);
  HIViewRef placeholder = nullptr;
  ASSERT_EQ(HIViewFindByID(HIViewGetRoot(window), HIViewID{'omsG', 4000}, &placeholder), noErr);
  std::unique_ptr<CAppMIDIPort> port = CAppSeams::MakeMIDIPort(EAppMIDIPortKind::Output, 0);
  ASSERT_NE(port, nullptr);
  std::unique_ptr<CAppPortChooser> chooser = CAppSeams::MakePortChooser(placeholder, port.get());
  ASSERT_NE(chooser, nullptr);
  struct OtherPort : CAppMIDIPort {
    SInt16 SelectDevice(UInt16) override { return 0; }
    UInt32 GetSelectedDevice() const override { return 0; }
  } other;
  EXPECT_EQ(CAppSeams::MakePortChooser(placeholder, &other), nullptr);
  EXPECT_EQ(CAppSeams::MakePortChooser(placeholder, nullptr), nullptr);
  HIViewRef popup = nullptr;
  ASSERT_EQ(HIViewFindByID(HIViewGetRoot(window), HIViewID{'omsG', 4001}, &popup), noErr);
  EXPECT_EQ(GetControl32BitMaximum(popup), 4);  // "No Device", the separator, the two peers
  EXPECT_EQ(port->GetSelectedDevice(), 0u);
  ShowWindow(window);
  TBTest::Popup(4);
  TBTest::Click(popup);
  TBTest::Step();
  EXPECT_EQ(port->GetSelectedDevice(), 1u);
  // The plug-ins pane's chooser (4010) on an input port, its popup inside its placeholder.
  HIViewRef instruments = nullptr;
  ASSERT_EQ(HIViewFindByID(HIViewGetRoot(window), HIViewID{'omsG', 4010}, &instruments), noErr);
  std::unique_ptr<CAppMIDIPort> input = CAppSeams::MakeMIDIPort(EAppMIDIPortKind::Input, 1);
  ASSERT_NE(input, nullptr);
  std::unique_ptr<CAppPortChooser> inputChooser = CAppSeams::MakePortChooser(instruments, input.get());
  ASSERT_NE(inputChooser, nullptr);
  HIViewRef inputPopup = nullptr;
  ASSERT_EQ(HIViewFindByID(HIViewGetRoot(window), HIViewID{'omsG', 4011}, &inputPopup), noErr);
  EXPECT_EQ(GetControl32BitValue(inputPopup), 4);  // device 1
  // The client goes first at the teardown: the choosers and the ports' holders stay, without the ports, and
  // go quietly.
  CSamplersMIDIStartUp::Stop();
  chooser.reset();
  port.reset();
  inputChooser.reset();
  input.reset();
  DisposeWindow(window);
}

// The instrument window's port view: the chooser in its placeholder on the instrument's input port, with
// the channel field made in place of its placeholder inside it, showing the port's channel ("ALL"), and
// stepped by its arrows.
TEST_F(CSamplersMIDIStartUpTest, AnInstrumentWindowsPortViewShowsItsInputPortAndChannel) {
  TBTest::Reset();
  ASSERT_EQ(CSamplersMIDIStartUp::Start(), 0);
  WindowRef window = WindowOfNib(CFSTR("Instrument"), CFSTR("CPlugInInstrumentDoc"));
  ASSERT_NE(window, nullptr);
  const auto find = [&](OSType inSignature, SInt32 inID) {
    HIViewRef view = nullptr;
    HIViewFindByID(HIViewGetRoot(window), HIViewID{inSignature, inID}, &view);
    return view;
  };
  std::unique_ptr<CAppMIDIInPort> port = CAppSeams::MakeMIDIInPort();
  ASSERT_NE(port, nullptr);
  ASSERT_EQ(port->Initialize(128, 128), 0);
  auto* shown = dynamic_cast<CAppMIDIPort*>(port.get());
  ASSERT_NE(shown, nullptr);
  std::unique_ptr<CAppPortChooser> view = CAppSeams::MakePortChooser(find('omsG', 4000), shown);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(find('omsG', 4001), nullptr);
  EXPECT_EQ(GetControl32BitMaximum(find('omsG', 4001)), 4);  // "No Device", the separator, the two peers
  // The field made beside its placeholder, inside the view, on the port's channel (all: 17, "ALL").
  SInt32 fields = 0;
  for (HIViewRef sub = HIViewGetFirstSubview(find('omsG', 4000)); sub != nullptr; sub = HIViewGetNextView(sub))
    if (TBTest::ControlText(sub) == "ALL" && GetControl32BitValue(sub) == 17) ++fields;
  EXPECT_EQ(fields, 1);
  ShowWindow(window);
  TBTest::Popup(4);
  TBTest::Click(find('omsG', 4001));
  TBTest::Step();
  EXPECT_EQ(shown->GetSelectedDevice(), 1u);
  // The field's arrows clicked where they show inside the view (its "+" above its "-" at x 228 .. 252), each
  // press given where the window system gives it: a click steps the field once, round at its ends, and sets
  // the port's input channel.
  HIViewRef portView = find('omsG', 4000);
  const auto fieldText = [&] {
    for (HIViewRef sub = HIViewGetFirstSubview(portView); sub != nullptr; sub = HIViewGetNextView(sub))
      if (GetControl32BitMaximum(sub) == 17) return TBTest::ControlText(sub);
    return std::string("(no field)");
  };
  struct Step {
    const char* arrow;
    HIPoint at;
    const char* shows;
    SInt32 channel;  // the port's: the field's value - 1
  };
  const HIPoint up{240, 6}, down{240, 18};
  for (const Step& s : {Step{"-", down, "16", 15}, Step{"+", up, "ALL", 16}, Step{"+", up, "1", 0},
                        Step{"-", down, "ALL", 16}, Step{"-", down, "16", 15}}) {
    TBTest::ClickThroughWindow(portView, s.at);
    TBTest::RunInput();
    EXPECT_EQ(fieldText(), s.shows) << s.arrow;
    EXPECT_EQ(SavedChannel(*port), s.channel) << s.arrow;
  }
  view.reset();
  port.reset();
  DisposeWindow(window);
}

}  // namespace
