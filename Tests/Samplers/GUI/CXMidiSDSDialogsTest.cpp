// The MIDI port chooser over a port of the loopback peers (its menu, what a pick sends to the port, the
// port's broadcasts, two choosers of one port) and the Sample Dump send and receive dialogs on a record
// (their controls from the record, what OK writes back, Cancel, the choosers acting on the ports), with
// their screenshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Fields/CXMidiChannelEditCntrl.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/GUI/CXMIDIPortGUI.h"
#include "Samplers/GUI/CXMidiSDSRxDLG.h"
#include "Samplers/GUI/CXMidiSDSTxDLG.h"
#include "Samplers/GUI/CXSamplerRxDLG.h"
#include "Samplers/GUI/CXSamplerTxDLG.h"
#include "Samplers/Drivers/CSCSIRxTxPrms.h"
#include "Samplers/Transfer/CSCSISamplerKinds.h"
#include "Samplers/MIDI/CMIDIInOutPortMngr.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"
#include "Toolbox/Controls.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Testing/TBTest.h"
#include "Samplers/GUI/DialogTestSupport.h"

namespace {

using tph::test::Control;
using tph::test::ItemText;

// The send dialog's window, left open for a chooser's tests (the nib's placeholders and popups).
class ChooserWindow {
public:
  ChooserWindow() {
    // A nib that cannot be opened leaves mWindow null, which is why the tests assert Get() before
    // they use the window.
    IBNibRef nib = nullptr;
    if (CreateNibReference(CFSTR("IODialogs"), &nib) == noErr) {
      CreateWindowFromNib(nib, CFSTR("CXMidiSDSTxDLG"), &mWindow);
      // The window does not need the nib reference once it is created, so the reference is
      // released here and only the window is kept for the destructor.
      DisposeNibReference(nib);
    }
  }
  ~ChooserWindow() {
    if (mWindow != nullptr) DisposeWindow(mWindow);
  }
  WindowRef Get() const { return mWindow; }

private:
  WindowRef mWindow = nullptr;
};

class CXMIDIPortGUITest : public tph::test::MIDIClientFixture {
protected:
  void SetUp() override {
    MIDIClientFixture::SetUp();
    TBTest::Reset();
  }
  void TearDown() override {
    // The peers are dropped while the client still exists, before the base fixture takes its own
    // state down.
    mPeers.clear();
    MIDIClientFixture::TearDown();
  }
  void AddPeers(std::vector<const char*> inNames) {
    // The order of the names is the order of the devices: the first peer is device 0, the second
    // device 1. The expected menu items of the tests below rest on this.
    for (const char* name : inNames) mPeers.push_back(MIDILoopbackPeer::Create({.endpointName = name}));
  }
  // An output port of the client on the device.
  std::unique_ptr<CMIDIOutPort> OutPort(UInt32 inDevice) {
    std::unique_ptr<CMIDIOutPort> port(CMIDIInOutPortMngr::CreateMIDIOutPort());
    // EXPECT rather than ASSERT, because a function that returns a value cannot use gtest's fatal
    // checks. A port that failed to initialize is therefore still handed to the caller.
    EXPECT_EQ(port->Initialize(mClient, inDevice, 16, 16), noErr);
    return port;
  }
  std::vector<std::shared_ptr<MIDILoopbackPeer>> mPeers;
};

TEST_F(CXMIDIPortGUITest, TheMenuListsTheDevicesAndShowsTheSelectedOne) {
  // Item 1 is "No Device" and item 2 the separator, so device n stands at item n + 3: device 1 is
  // shown as item 4. A device number with no peer behind it, such as 0 with no peers at all, is
  // shown as item 1.
  const struct {
    std::vector<const char*> peers;
    UInt32 device;
    std::vector<std::string> items;
    SInt32 shown;
  } cases[] = {
      {{}, 0, {"No Device"}, 1},
      {{"Keyboard", "Sampler A", "Sampler B"}, 1, {"No Device", "", "Keyboard", "Sampler A", "Sampler B"}, 4},
      {{"Keyboard", "Sampler A"}, 2, {"No Device", "", "Keyboard", "Sampler A"}, 1},  // = count: none
  };
  for (const auto& c : cases) {
    // The peers of the case before must go first, or the new ones would be numbered after them and
    // the device numbers of the table would no longer fit.
    mPeers.clear();
    AddPeers(c.peers);
    ChooserWindow window;
    ASSERT_NE(window.Get(), nullptr);
    std::unique_ptr<CXMIDIPortGUI> chooser = CXMIDIPortGUI::MakeInWindow(window.Get(), 4000);
    ASSERT_NE(chooser, nullptr);
    std::unique_ptr<CMIDIOutPort> port = OutPort(c.device);
    EXPECT_EQ(chooser->SetManager(port.get()), 0);
    EXPECT_EQ(chooser->GetMidiPortType(), 2);
    CXPopupMenuController& popup = *chooser->GetPopup();
    std::vector<std::string> items;
    for (MenuItemIndex item = 1; item <= popup.CountMenuItems(); ++item)
      items.push_back(item == 2 ? "" : ItemText(popup, item));
    EXPECT_EQ(items, c.items) << c.device;
    EXPECT_EQ(popup.GetValue(), c.shown) << c.device;
    // The text beside the popup repeats the selected item. Menu items count from 1 and the vector
    // from 0, hence the minus one.
    EXPECT_EQ(TBTest::ControlText(chooser->GetNameText()), c.items[size_t(c.shown - 1)]) << c.device;
    // Locals are destroyed in reverse order, so the port would go before the chooser that still
    // has it as its manager. The chooser is released by hand to go first.
    chooser.reset();
  }
}

TEST_F(CXMIDIPortGUITest, APickGoesToThePortAndEveryChooserOfItFollows) {
  AddPeers({"Keyboard", "Sampler A", "Sampler B"});
  ChooserWindow window;
  ASSERT_NE(window.Get(), nullptr);
  std::unique_ptr<CXMIDIPortGUI> first = CXMIDIPortGUI::MakeInWindow(window.Get(), 4000);
  // In the dialogs the placeholder 4400 holds the input port's chooser. Here it gets the same
  // output port as the first one, so that two choosers follow one manager.
  std::unique_ptr<CXMIDIPortGUI> second = CXMIDIPortGUI::MakeInWindow(window.Get(), 4400);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::unique_ptr<CMIDIOutPort> port = OutPort(0);
  first->SetManager(port.get());
  second->SetManager(port.get());
  // Each row gives the item picked, the device the port must then have, and the item shown
  // afterwards. Item 5 is device 5 - 3 = 2; items 1 and 2 both give -1, and a pick of item 2 moves
  // the popup back to item 1.
  const struct {
    SInt32 item;
    SInt32 device;
    SInt32 shown;
  } picks[] = {{5, 2, 5}, {1, -1, 1}, {3, 0, 3}, {2, -1, 1}};  // the separator stands for none
  for (const auto& p : picks) {
    first->GetPopup()->SetValue(p.item);
    SInt32 value = p.item;
    // The popup's message is handed to the first chooser directly, in place of a menu being
    // tracked. The second chooser is never told by the test, so whatever it shows must have come
    // from the port's broadcast.
    EXPECT_EQ(first->ListenToMessageFromController(kCXMIDIPortGUIPopupMsg, &value), 0);
    EXPECT_EQ(port->MIDIPortGetSelectedDevice(), p.device) << p.item;
    EXPECT_EQ(first->GetPopup()->GetValue(), p.shown) << p.item;
    EXPECT_EQ(second->GetPopup()->GetValue(), p.shown) << p.item;
    EXPECT_EQ(TBTest::ControlText(second->GetNameText()), ItemText(*second->GetPopup(), MenuItemIndex(p.shown)));
  }
  // The port's own command (the preferences choosing) reaches both.
  SInt16 device = 1;
  ASSERT_EQ(port->DoCommand(kMIDIPortCmdSelectDevice, &device), 0);
  EXPECT_EQ(first->GetPopup()->GetValue(), 4);
  EXPECT_EQ(second->GetPopup()->GetValue(), 4);
  // A chooser going leaves the port: its broadcasts reach only the other.
  first.reset();
  device = 0;
  ASSERT_EQ(port->DoCommand(kMIDIPortCmdSelectDevice, &device), 0);
  EXPECT_EQ(second->GetPopup()->GetValue(), 3);
  // Released ahead of the port, which was declared later and would otherwise be destroyed first.
  second.reset();
}

// A GUI of the port that notes the commands the port carried out.
struct CommandLog : CManagerGUI {
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    commands.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> commands;
};

TEST_F(CXMIDIPortGUITest, TheChannelFieldSetsThePortsChannelAndFollowsItWithoutAnEcho) {
  AddPeers({"Keyboard"});
  ChooserWindow window;
  ASSERT_NE(window.Get(), nullptr);
  std::unique_ptr<CXMIDIPortGUI> chooser = CXMIDIPortGUI::MakeInWindow(window.Get(), 4400);
  ASSERT_NE(chooser, nullptr);
  // Before a channel field is given, both calls answer with a code: a null field is refused, and a
  // channel has no field to be shown in.
  EXPECT_EQ(chooser->SetMidiChannelCntrlGUI(nullptr), kResultMissingObject);
  EXPECT_EQ(chooser->DoSetMIDIChannel(3), kResultMissingObject);
  HIViewRef view = nullptr;
  CXMidiChannelEditCntrl* field = nullptr;
  ASSERT_EQ(CXMidiChannelEditCntrl::Create(&view, nullptr, HIRect{{0, 0}, {40, 20}}, HIViewGetRoot(window.Get()), &field,
                                           nullptr),
            0);
  ASSERT_EQ(chooser->SetMidiChannelCntrlGUI(field), 0);
  std::unique_ptr<CMIDIInPort> port(CMIDIInOutPortMngr::CreateMIDIInPort());
  ASSERT_EQ(port->Initialize(mClient, 0, 16, 16), noErr);
  // Set before the chooser gets the port, so the field must take its first value from the port
  // when the manager is set: channel 2 is shown as 3.
  UInt16 channel = 2;
  ASSERT_EQ(port->DoCommand(kMIDIPortCmdSetInputChannel, &channel), 0);
  ASSERT_EQ(chooser->SetManager(port.get()), 0);
  EXPECT_EQ(field->GetMidiChannelCode(), 3);  // the input port's channel, shown from 1
  CommandLog log;
  // The log is a second listener on the same port. It sees each command the port carries out,
  // whether the chooser or the test sent it.
  log.SetManager(port.get());
  // The field counts from 1 and the port from 0, so a typed 1 is channel 0 and 16 is channel 15.
  const struct {
    SInt32 typed;
    UInt16 channel;
  } typed[] = {{17, 16}, {1, 0}, {16, 15}};  // 17 is "ALL", every channel
  for (const auto& t : typed) {
    log.commands.clear();
    field->SetValue(t.typed, 1);
    field->BroadcastValueMessage();  // as a value typed or stepped does: 1101 to the chooser
    EXPECT_EQ(port->GetMidiInputChannel(), t.channel) << t.typed;
    // Exactly one command: the port's broadcast of the new channel also reaches the chooser, and
    // if the chooser answered it with a command of its own, a second entry would stand here.
    EXPECT_EQ(log.commands, std::vector<SInt32>{kMIDIPortCmdSetInputChannel}) << t.typed;
  }
  // The port's channel set elsewhere: shown, and nothing sent back.
  for (const SInt32 command : {kMIDIPortCmdSetChannel, kMIDIPortCmdSetOutputChannel, kMIDIPortCmdSetInputChannel}) {
    log.commands.clear();
    channel = 5;
    ASSERT_EQ(port->DoCommand(command, &channel), 0);
    EXPECT_EQ(field->GetMidiChannelCode(), 6) << command;
    // The list holds just the command the test sent. An echo from the field would add another
    // kMIDIPortCmdSetInputChannel.
    EXPECT_EQ(log.commands, std::vector<SInt32>{command}) << command;
  }
  // Both listeners leave the port while it is still alive. The chooser has to be released by hand,
  // since it was declared before the port.
  log.SetManager(nullptr);
  chooser.reset();
}

TEST_F(CXMIDIPortGUITest, APlaceholderWithoutItsPopupIsRefused) {
  ChooserWindow window;
  ASSERT_NE(window.Get(), nullptr);
  HIViewRef placeholder = Control(window.Get(), 'omsG', 4000);
  ASSERT_NE(placeholder, nullptr);
  CXMIDIPortGUI chooser;
  // The placeholder's own properties name its popup; a record naming none is no help without them.
  CXMIDIPortGUIPrms prms;
  // The placeholder 4000 carries the IDs of its own parts, the popup 4001 and the name text 4002;
  // FinishCreate needs the popup to exist.
  EXPECT_EQ(CXMIDIPortGUI::GetProperties(placeholder, &prms), 0);
  EXPECT_EQ(prms.mPortPopupID, 4001);
  EXPECT_EQ(prms.mPortNameTextID, 4002);
  EXPECT_EQ(CXMIDIPortGUI::GetProperties(placeholder, nullptr), SInt32(err_NilPointer));
  HIViewRef popup = Control(window.Get(), 'omsG', 4001);
  ASSERT_NE(popup, nullptr);
  // The popup itself is passed off as a placeholder. With a default record the popup ID stays 0,
  // no popup is found and the chooser is not completed.
  EXPECT_EQ(chooser.FinishCreate(popup, CXMIDIPortGUIPrms{}), SInt32(err_NilPointer));  // popup ID 0
  // An ID with no chooser behind it gives a null pointer, so callers of MakeInWindow must test the
  // result.
  EXPECT_EQ(CXMIDIPortGUI::MakeInWindow(window.Get(), 4999), nullptr);
  // Without a popup nothing is listed and a pick has nowhere to go.
  EXPECT_EQ(chooser.DoUpdateMenuList(), 0);
  // Updating the list without a popup counts as done, but updating the name and taking a pick
  // answer with kResultMissingObject.
  EXPECT_EQ(chooser.DoUpdateMIDIPortName(), kResultMissingObject);
  SInt32 value = 3;
  EXPECT_EQ(chooser.ListenToMessageFromController(kCXMIDIPortGUIPopupMsg, &value), kResultMissingObject);
}

// --- The dialogs ---

class CXMidiSDSDialogsTest : public CXMIDIPortGUITest {
protected:
  void SetUp() override {
    CXMIDIPortGUITest::SetUp();
    // The peers must exist before the ports are opened on device 0. Both ports thus start on
    // "Keyboard", item 3 of the choosers.
    AddPeers({"Keyboard", "Sampler A", "Sampler B"});
    mOut = OutPort(0);
    mIn.reset(CMIDIInOutPortMngr::CreateMIDIInPort());
    ASSERT_EQ(mIn->Initialize(mClient, 0, 16, 16), noErr);
    // The record only points at the ports; the fixture owns them, so no dialog may run on this
    // record once TearDown has begun.
    prms.mMidiInPort = mIn.get();
    prms.mMidiOutPort = mOut.get();
  }
  void TearDown() override {
    // The ports were opened on the fixture's client and on the peers' endpoints, so they go before
    // the base class releases either.
    mIn.reset();
    mOut.reset();
    CXMIDIPortGUITest::TearDown();
  }
  std::unique_ptr<CMIDIInPort> mIn;
  std::unique_ptr<CMIDIOutPort> mOut;
  CMidiSDSRxTxPrms prms;
};

struct Shown {
  SInt32 device = 0, number = 0, bits = 0, handshake = 0;
};

// Null when the window is no Sample Dump dialog, or when its dialog has no number field to give.
CXEditNumCntrl* NumberField(WindowRef inDialog) {
  auto* dialog = dynamic_cast<CXMidiSDSDLG*>(CXWindow::GetCXWindowFromWindowRef(inDialog));
  return dialog != nullptr ? dialog->GetNumberField() : nullptr;
}

Shown Read(WindowRef inDialog, OSType inSignature) {
  Shown shown;
  shown.device = GetControl32BitValue(Control(inDialog, inSignature, 4200));
  // -1 stands for a missing field, a value that none of the expected sample numbers can match.
  shown.number = NumberField(inDialog) != nullptr ? NumberField(inDialog)->GetValue() : -1;
  // Only the send dialog has the depth popup and the handshake box; for the receive dialog these
  // two keep their 0.
  if (inSignature == 'sdtD') {
    shown.bits = GetControl32BitValue(Control(inDialog, inSignature, 4201));
    shown.handshake = GetControl32BitValue(Control(inDialog, inSignature, 4300));
  }
  return shown;
}


TEST_F(CXMidiSDSDialogsTest, TheSendDialogShowsTheRecordAndOKWritesItBack) {
  // The device popup counts from 1 and the ID from 0. In the third row ID 127 opens on item 128
  // and picking item 128 writes 127 back, while depth item 3 turns 12 bits into 14.
  const struct {
    UInt8 bits, device, handshake;
    UInt32 number;
    SInt32 shownBits;
    SInt32 pickBits, pickDevice, typedNumber;
    UInt8 wantBits, wantDevice;
    UInt32 wantNumber;
  } cases[] = {
      {24, 0, 1, 7, 4, 4, 17, 300, 16, 16, 300},         // 24 bits opens on 16; item 17 is device 16
      {8, 5, 0, 16383, 1, 2, 1, 16384, 12, 0, 16383},     // the field refuses 16384
      {12, 127, 1, 0, 2, 3, 128, 0, 14, 127, 0},
      {14, 1, 0, 1, 3, 1, 2, 42, 8, 1, 42},
  };
  for (const auto& c : cases) {
    prms.mBitsPerSample = c.bits;
    prms.mDeviceID = c.device;
    prms.mUseHandshaking = c.handshake;
    prms.mSampleNumber = c.number;
    Shown shown;
    // ExecuteDialog does not return until the dialog closes, so the user's part is set up
    // beforehand and runs while it is open. It must end in a click on OK or Cancel, and user.ran
    // proves that it took place.
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      shown = Read(inDialog, 'sdtD');
      SetControl32BitValue(Control(inDialog, 'sdtD', 4201), c.pickBits);
      SetControl32BitValue(Control(inDialog, 'sdtD', 4200), c.pickDevice);
      // The box is set to the opposite of the record, so a dialog that failed to write it back
      // would be caught by the check below.
      SetControl32BitValue(Control(inDialog, 'sdtD', 4300), c.handshake != 0 ? 0 : 1);
      NumberField(inDialog)->SetValue(c.typedNumber, 1);
      TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogOKButtonID));
    });
    EXPECT_TRUE(CXMidiSDSTxDLG::ExecuteDialog(&prms));
    EXPECT_TRUE(user.ran);
    EXPECT_EQ(shown.bits, c.shownBits) << int(c.bits);
    EXPECT_EQ(shown.device, c.device + 1) << int(c.bits);
    EXPECT_EQ(shown.number, SInt32(c.number)) << int(c.bits);
    EXPECT_EQ(shown.handshake, c.handshake) << int(c.bits);
    EXPECT_EQ(prms.mBitsPerSample, c.wantBits) << int(c.bits);
    EXPECT_EQ(prms.mDeviceID, c.wantDevice) << int(c.bits);
    EXPECT_EQ(prms.mSampleNumber, c.wantNumber) << int(c.bits);
    EXPECT_EQ(prms.mUseHandshaking, c.handshake != 0 ? 0 : 1) << int(c.bits);
  }
  // Four dialogs have run by now, and each must have disposed of its window.
  EXPECT_TRUE(TBTest::Windows().empty());
}

TEST_F(CXMidiSDSDialogsTest, CancelKeepsTheRecordButADeviceChosenStaysOnThePort) {
  for (const bool receive : {false, true}) {
    prms.mDeviceID = 3;
    prms.mSampleNumber = 12;
    prms.mBitsPerSample = 14;
    const OSType signature = receive ? 'sdrD' : 'sdtD';
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      // Item 9 would be device ID 8 and the number 99; neither may reach the record, since the
      // dialog ends with Cancel.
      SetControl32BitValue(Control(inDialog, signature, 4200), 9);
      NumberField(inDialog)->SetValue(99, 1);
      // The input chooser picks "Sampler B" on the record's input port, the popup and Cancel clicked where
      // the window system gives the presses (the popup inside its chooser's placeholder).
      TBTest::Popup(5);
      for (ControlRef clicked : {Control(inDialog, 'omsG', 4401), Control(inDialog, kCXDialogSignature,
                                                                           kCXDialogCancelButtonID)}) {
        HIRect bounds{};
        HIViewGetBounds(clicked, &bounds);
        TBTest::ClickThroughWindow(clicked, HIPoint{CGRectGetMidX(bounds), CGRectGetMidY(bounds)});
      }
    });
    EXPECT_FALSE(receive ? CXMidiSDSRxDLG::ExecuteDialog(&prms) : CXMidiSDSTxDLG::ExecuteDialog(&prms));
    EXPECT_TRUE(user.ran);
    EXPECT_EQ(prms.mDeviceID, 3);
    EXPECT_EQ(prms.mSampleNumber, 12u);
    EXPECT_EQ(prms.mBitsPerSample, 14);
    // The chooser acts on the port at once and not through OK, so Cancel does not take the choice
    // back: item 5 has left the port on device 2.
    EXPECT_EQ(mIn->MIDIPortGetSelectedDevice(), 2) << receive;
    // The input port is set back to no device, so that the second round, with the other dialog,
    // has to choose device 2 itself.
    SInt16 none = -1;
    mIn->DoCommand(kMIDIPortCmdSelectDevice, &none);
  }
}

TEST_F(CXMidiSDSDialogsTest, TheReceiveDialogWritesTheDeviceAndNumber) {
  prms.mBitsPerSample = 8;
  prms.mDeviceID = 0;
  prms.mSampleNumber = 5;
  Shown shown;
  toolkit_test::WhileModal user([&](WindowRef inDialog) {
    shown = Read(inDialog, 'sdrD');
    // The depth popup belongs to the send dialog alone.
    EXPECT_EQ(Control(inDialog, 'sdtD', 4201), nullptr);
    SetControl32BitValue(Control(inDialog, 'sdrD', 4200), 17);
    NumberField(inDialog)->SetValue(20000, 1);
    TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogOKButtonID));
  });
  EXPECT_TRUE(CXMidiSDSRxDLG::ExecuteDialog(&prms));
  EXPECT_EQ(shown.device, 1);
  EXPECT_EQ(shown.number, 5);
  EXPECT_EQ(prms.mDeviceID, 16);
  // The number opened at 5 and 20000 was entered. The result is 16383, so a value above the range
  // is brought down to its limit and the old one is not kept.
  EXPECT_EQ(prms.mSampleNumber, 16383u);
  EXPECT_EQ(prms.mBitsPerSample, 8);  // the receive dialog has no depth
  // A null record throws in both dialogs. A plain false would look like a Cancel to the caller.
  EXPECT_THROW(CXMidiSDSRxDLG::ExecuteDialog(nullptr), LException);
  EXPECT_THROW(CXMidiSDSTxDLG::ExecuteDialog(nullptr), LException);
}

TEST_F(CXMidiSDSDialogsTest, BitsAndItemsTable) {
  // The two conversions are not inverses for every depth: 24 bits becomes item 4, and item 4
  // becomes 16 bits. Unknown depths and unknown items end at 16 bits as well.
  const struct {
    UInt8 bits;
    SInt32 item;
  } cases[] = {{8, 1}, {12, 2}, {14, 3}, {16, 4}, {24, 4}, {0, 4}, {10, 4}};
  for (const auto& c : cases) EXPECT_EQ(CXMidiSDSTxDLG::ItemOfBits(c.bits), c.item) << int(c.bits);
  for (const auto& [item, bits] : std::vector<std::pair<SInt32, UInt8>>{{1, 8}, {2, 12}, {3, 14}, {4, 16}, {0, 16}, {9, 16}})
    EXPECT_EQ(CXMidiSDSTxDLG::BitsOfItem(item), bits) << item;
}

// The bundle's nibs of the dialogs with a part of one taken out, in a nib folder of the test's own.
class EditedNibs {
public:
  // Copies every file of the nib folder, and in the one named inWindow removes the first stretch
  // from inFirst up to and including the next inEnd. The other dialogs' files are copied
  // unchanged.
  EditedNibs(const std::string& inWindow, const std::string& inFirst, const std::string& inEnd) {
    const std::filesystem::path source = std::filesystem::path(TPH_SOURCE_DIR) / "Resources/Nibs/IODialogs";
    std::filesystem::create_directories(mRoot / "IODialogs");
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
      std::stringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      std::string nib = text.str();
      if (entry.path().stem() == inWindow) {
        const size_t from = nib.find(inFirst);
        // If inFirst is not found, from is npos and this search fails too. The check then reports
        // it and the file is written whole, so a changed nib cannot pass unnoticed.
        const size_t to = nib.find(inEnd, from);
        EXPECT_NE(to, std::string::npos) << inFirst;
        if (to != std::string::npos) nib.erase(from, to + inEnd.size() - from);
      }
      std::ofstream(mRoot / "IODialogs" / entry.path().filename()) << nib;
    }
    // The root holds for every nib loaded from here on, so the object must stay in scope for as
    // long as the dialogs under test run.
    TBTest::SetNibRoot(mRoot.string());
  }
  ~EditedNibs() {
    // The root is switched before the folder is deleted, so that no nib is looked up in a folder
    // that is gone.
    TBTest::SetNibRoot("");
    std::filesystem::remove_all(mRoot);
  }

private:
  // The process ID keeps test programs running side by side apart. Two objects in one process
  // would share the folder, which is why the test below gives each its own block.
  std::filesystem::path mRoot =
      std::filesystem::temp_directory_path() / ("tph-sds-nibs-" + std::to_string(::getpid()));
};

TEST_F(CXMidiSDSDialogsTest, AMissingChooserFailsTheDialogAndMissingArrowsDoNot) {
  {
    const EditedNibs nibs("CXMidiSDSRxDLG", "  <widget class=\"CXMIDIPortGUI\" name=\"port4\">", "  </widget>\n");
    // Without the widget the input port's chooser cannot be made, and the dialog throws instead of
    // opening with a part missing.
    EXPECT_THROW(CXMidiSDSRxDLG::ExecuteDialog(&prms), LException);
    // Through the transfer manager: the code shown and answered, the record unchanged.
    prms.mSampleNumber = 9;
    // The answer to the alert is queued before the call, because RunDialog turns the exception
    // into an alert and then into a result code.
    TBTest::Alert(1);
    EXPECT_EQ(CAudioFileNetworkMngr::RunDialog(&CXMidiSDSRxDLG::ExecuteDialog, &prms), Code16(err_NilPointer));
    EXPECT_EQ(TBTest::AlertLog().size(), 1u);
    EXPECT_EQ(prms.mSampleNumber, 9u);
    EXPECT_TRUE(TBTest::Windows().empty());
  }
  {
    // The stretch ends at the first closing widget tag after the arrows begin, so only the arrows
    // are removed. The number field stays and can still be typed into.
    const EditedNibs nibs("CXMidiSDSTxDLG", "  <widget class=\"TBLittleArrows\"", "</widget>\n");
    prms.mSampleNumber = 3;
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      EXPECT_EQ(Control(inDialog, 'larr', 4500), nullptr);
      NumberField(inDialog)->SetValue(4, 1);
      TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogOKButtonID));
    });
    EXPECT_TRUE(CXMidiSDSTxDLG::ExecuteDialog(&prms));
    EXPECT_TRUE(user.ran);
    EXPECT_EQ(prms.mSampleNumber, 4u);
  }
}

std::string Shot(const std::string& inName, TBTest::ColorScheme inScheme) {
  return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/" + inName + "-" +
         (inScheme == TBTest::ColorScheme::kLight ? "light" : "dark") + ".png";
}

TEST_F(CXMidiSDSDialogsTest, Screenshots) {
  // With a device selected, the output chooser shows a peer's name in the pictures: device 1 is
  // "Sampler A".
  SInt16 device = 1;
  mOut->DoCommand(kMIDIPortCmdSelectDevice, &device);
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    for (const bool receive : {false, true}) {
      const std::string name = receive ? "MidiSDSReceiveDialog" : "MidiSDSSendDialog";
      toolkit_test::WhileModal user([&](WindowRef inDialog) {
        const TBTest::Image image = TBTest::Render(inDialog);
        EXPECT_TRUE(image.Save(Shot(name, scheme)));
        // A plain lower bound on the height, to catch a window that was drawn empty or collapsed.
        EXPECT_GT(image.height, 150) << name;
        TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogCancelButtonID));
      });
      EXPECT_FALSE(receive ? CXMidiSDSRxDLG::ExecuteDialog(&prms) : CXMidiSDSTxDLG::ExecuteDialog(&prms));
      EXPECT_TRUE(user.ran);
    }
  }
  // The colour scheme is shared by all tests of the program, so it is put back.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

// The other samplers' dialogs: the Roland's and the S-760's MIDI rows show the record's ports and device
// ID; OK writes the device ID and tells whether another sampler is addressed now (the receive then asks
// no folder); the other kinds' rows are disabled.
TEST_F(CXMidiSDSDialogsTest, TheSamplerDialogsMIDIRowsAddressTheRecordsSampler) {
  std::vector<SamplerSampleEntry> samples = {{0, "PIANO", false, 0}, {1, "BASS", false, 0}};
  int folderAsks = 0;
  // SetFolderChooser returns the chooser it replaces, kept here to be put back at the end. The
  // replacement counts its calls and answers 0, as if a folder had been chosen.
  const auto chooser = CXSamplerRxDLG::SetFolderChooser([&](FSRef* outFolder) {
    ++folderAsks;
    *outFolder = FSRef{};
    return SInt32(0);
  });
  CMidiRolandRxTxPrms roland(11);
  roland.mMidiInPort = mIn.get();
  roland.mMidiOutPort = mOut.get();
  // The record's ID 0x10 is 16 and is shown as item 17; item 18 writes 0x11. Picking item 17 again
  // changes nothing, so what counts is the resulting address and not whether a control was
  // touched. Item 5 of the output chooser is device 2, another address even with the same ID.
  const struct {
    const char* what;
    bool ok;
    SInt32 pickDevice, pickOutItem;  // 0: left as shown
    bool changed;
    UInt8 wantDevice;
    int asks;
  } cases[] = {
      {"nothing changed", true, 0, 0, false, 0x10, 1},
      {"the same device ID picked", true, 17, 0, false, 0x10, 1},
      {"another device ID", true, 18, 0, true, 0x11, 0},
      {"another output device", true, 0, 5, true, 0x10, 0},
      {"a Cancel", false, 18, 0, false, 0x10, 0},
  };
  for (const auto& c : cases) {
    // A case may have changed the record or the port, so both are put back before the next one;
    // otherwise its starting address would be wrong.
    roland.mDeviceID = 0x10;
    ASSERT_EQ(mOut->DoSelectDevice(0), noErr);
    folderAsks = 0;
    CAudioFileNetworkMngr::ListChoice choice;
    choice.roland = true;
    choice.prms = &roland;
    choice.samples = &samples;
    SInt32 shownDevice = 0, shownOut = 0;
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      auto* dialog = dynamic_cast<CXSamplerRxDLG*>(CXWindow::GetCXWindowFromWindowRef(inDialog));
      ASSERT_NE(dialog, nullptr);
      shownDevice = GetControl32BitValue(Control(inDialog, kCXSamplerRxSignature, kCXSamplerDevicePopupID));
      shownOut = dialog->GetMIDIControls()->GetOutPortChooser()->GetPopup()->GetValue();
      if (c.pickDevice != 0)
        SetControl32BitValue(Control(inDialog, kCXSamplerRxSignature, kCXSamplerDevicePopupID), c.pickDevice);
      if (c.pickOutItem != 0) {
        CXMIDIPortGUI* out = dialog->GetMIDIControls()->GetOutPortChooser();
        out->GetPopup()->SetValue(c.pickOutItem);
        // The pick is delivered as the popup's message, since it is the message that makes the
        // chooser select the device on the port.
        SInt32 value = c.pickOutItem;
        out->ListenToMessageFromController(kCXMIDIPortGUIPopupMsg, &value);
      }
      TBTest::Click(Control(inDialog, kCXDialogSignature, c.ok ? kCXDialogOKButtonID : kCXDialogCancelButtonID));
    });
    EXPECT_EQ(CXSamplerRxDLG::ExecuteDialog(&choice), c.ok) << c.what;
    EXPECT_TRUE(user.ran);
    EXPECT_EQ(shownDevice, 17) << c.what;
    EXPECT_EQ(shownOut, 3) << c.what;  // device 0 of the output port
    EXPECT_EQ(choice.samplerChanged, c.changed) << c.what;
    EXPECT_EQ(roland.mDeviceID, c.wantDevice) << c.what;
    // A folder is asked for only on OK with the sampler unchanged. When another sampler is
    // addressed, the names listed belong to the former one, so nothing is chosen and no folder is
    // needed; a Cancel asks for none either.
    EXPECT_EQ(folderAsks, c.asks) << c.what;
    if (c.changed) {
      EXPECT_TRUE(choice.chosen.empty()) << c.what;
    }
  }

  // The send dialog: the S-760's rows on its record; an SMDI record's rows disabled, never "changed".
  CS760RxTxPrms s760;
  s760.mMidiInPort = mIn.get();
  s760.mMidiOutPort = mOut.get();
  CSCSIRxTxPrms smdi(2);
  struct SendCase {
    CNetworkTxRxPrms* prms;
    bool enabled, changed;
  };
  // One dialog serves both records. The S-760 record has its device popup enabled and the SMDI
  // record has it disabled, so the latter can never report another sampler.
  for (const SendCase& c : {SendCase{&s760, true, true}, SendCase{&smdi, false, false}}) {
    CSDSSampleSender::SamplerSendChoice choice;
    choice.prms = c.prms;
    choice.samples = &samples;
    bool enabled = false;
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      ControlRef device = Control(inDialog, kCXSamplerTxSignature, kCXSamplerDevicePopupID);
      enabled = IsControlEnabled(device);
      // Only an enabled popup is changed, as a user could do. Item 2 is device ID 1, the value
      // expected of the S-760 record afterwards.
      if (enabled) SetControl32BitValue(device, 2);
      TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogOKButtonID));
    });
    EXPECT_TRUE(CXSamplerTxDLG::ExecuteDialog(&choice));
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(choice.samplerChanged, c.changed);
  }
  EXPECT_EQ(s760.mDeviceID, 1);

  // Screenshots of both with the Roland's rows on the loopback's ports.
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    const std::string suffix = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    const auto shoot = [&](const std::string& inName) {
      // The name and suffix are captured by value, because the returned function runs later,
      // inside the modal loop, when shoot has already returned.
      return [inName, suffix](WindowRef inDialog) {
        EXPECT_TRUE(TBTest::Render(inDialog).Save(std::string(TPH_BUNDLE_DIR) + "/../Screenshots/" + inName + "-" +
                                                  suffix + ".png"));
        TBTest::Click(Control(inDialog, kCXDialogSignature, kCXDialogCancelButtonID));
      };
    };
    // The dialog is passed as a function so that the user's part is in place before it opens. Each
    // run ends in Cancel and so must answer false.
    const auto cancelled = [&](const std::string& inName, const std::function<bool()>& inExecute) {
      toolkit_test::WhileModal user(shoot(inName));
      EXPECT_FALSE(inExecute());
      EXPECT_TRUE(user.ran);
    };
    CSDSSampleSender::SamplerSendChoice send;
    send.roland = true;
    send.prms = &roland;
    send.samples = &samples;
    cancelled("SamplerSendDialogRoland", [&] { return CXSamplerTxDLG::ExecuteDialog(&send); });
    CAudioFileNetworkMngr::ListChoice receive;
    receive.roland = true;
    receive.prms = &roland;
    receive.samples = &samples;
    cancelled("SamplerReceiveDialogRoland", [&] { return CXSamplerRxDLG::ExecuteDialog(&receive); });
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  // The test's own chooser refers to the local counter folderAsks, so it must be replaced before
  // the test returns.
  CXSamplerRxDLG::SetFolderChooser(chooser);
  EXPECT_TRUE(TBTest::Windows().empty());
}

}  // namespace
