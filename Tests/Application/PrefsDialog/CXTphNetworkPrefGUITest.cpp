// The network pane over the real sampler-network record: the time-out in seconds, the bus popup built
// from the bus count, the target IDs the host keeps, the packet lengths, the receive options, and the
// GUI-ID form that tells only the others and refuses a sender the record does not know.
#include <gtest/gtest.h>

#include "Application/PrefsDialog/CXTphNetworkPrefGUI.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "PrefsDialog/PrefsDialogSupport.h"
#include "Toolbox/Menus.h"

namespace {

using namespace tph::test;
using Fields = CTphNetworkPref::Data;

constexpr OSType kSig = kCXTphNetworkPrefSignature;

class NetworkPaneTest : public PrefsDialogTest {
protected:
  Fields& Stored() { return *mNetwork->GetData(); }
  // Reads back the titles of a popup's menu; a control without a menu gives an empty list.
  std::vector<std::string> Items(SInt32 inID) {
    MenuRef menu = GetControlPopupMenuHandle(Control(kSig, inID));
    std::vector<std::string> items;
    // Menu items count from 1, so the loop includes the last index.
    for (MenuItemIndex item = 1; menu != nullptr && item <= CountMenuItems(menu); ++item) {
      Str255 text{};
      GetMenuItemText(menu, item, text);
      // The title is a Pascal string: its length is in the first byte, its characters follow.
      items.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    return items;
  }
  bool ItemEnabled(SInt32 inID, MenuItemIndex inItem) {
    return IsMenuItemEnabled(GetControlPopupMenuHandle(Control(kSig, inID)), inItem);
  }
};

TEST_F(NetworkPaneTest, TheReplyTimeOutShowsSecondsAndStoresTicks) {
  // The record counts in ticks, 60 to the second: 600 ticks show as 10, and 15 typed seconds are
  // stored as 900.
  Stored().mTicksToWaitMidiMsg = 600;
  Open(4);
  EXPECT_EQ(Value('TxCT', 4303), 10);
  TypeInto('TxCT', 4303, "15");
  EXPECT_EQ(mNetwork->Take(), (std::vector<Sent>{{4034, Form::Others, 0}}));
  EXPECT_EQ(Stored().mTicksToWaitMidiMsg, 900u);
}

TEST_F(NetworkPaneTest, TheBusPopupHoldsOneItemPerBusAndIsDisabledWithOne) {
  struct Row {
    UInt32 buses;
    std::vector<std::string> items;
    bool enabled;
  };
  // A count of 0 is treated like 1: a single item "0" in a disabled popup, as there is nothing to
  // choose. Three buses give items 0 to 2 and an enabled popup.
  for (const Row& row : {Row{1, {"0"}, false}, Row{0, {"0"}, false}, Row{3, {"0", "1", "2"}, true}}) {
    SCOPED_TRACE(row.buses);
    Stored().mNumOfScsiBusses = row.buses;
    Stored().mScsiBusID = 0;
    Open(4);
    EXPECT_EQ(Items(4201), row.items);
    EXPECT_EQ(IsControlEnabled(Control(kSig, 4201)), row.enabled);
    // Filling the popup and setting its value must not look like a choice made by the user.
    EXPECT_EQ(TakeAll(), std::vector<Sent>{});
    mDialog.reset();
  }
}

TEST_F(NetworkPaneTest, TheHostsTargetIDsAreShownAsTheNextAndCannotBeChosen) {
  struct Row {
    const char* name;
    UInt8 bus, id;
    SInt32 shown;
    bool idZeroEnabled;
  };
  // An item's number is its ID plus one. ID 7 is refused on both buses and shows item 7, which is
  // ID 6. ID 0 is refused on bus 0 only, where it shows item 2, which is ID 1; on bus 1 it keeps
  // item 1.
  const Row rows[] = {{"ID 7 on bus 1", 1, 7, 7, true}, {"ID 0 on bus 0", 0, 0, 2, false}, {"ID 0 on bus 1", 1, 0, 1, true},
                      {"ID 3 on bus 0", 0, 3, 4, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Stored().mNumOfScsiBusses = 2;
    Stored().mScsiBusID = row.bus;
    Stored().mScsiID = row.id;
    Open(4);
    EXPECT_EQ(Value(kSig, 4202), row.shown);
    EXPECT_FALSE(ItemEnabled(4202, 8));
    EXPECT_EQ(ItemEnabled(4202, 1), row.idZeroEnabled);
    EXPECT_EQ(TakeAll(), std::vector<Sent>{});
    mDialog.reset();
  }
  // The record still holds the last row, ID 3 on bus 0. Item 6 then stores ID 5, and item 2 of the
  // bus popup stores bus 1.
  Open(4);
  Choose(kSig, 4202, 6);
  EXPECT_EQ(Stored().mScsiID, 5);
  Choose(kSig, 4201, 2);
  EXPECT_EQ(Stored().mScsiBusID, 1);
  EXPECT_EQ(mNetwork->Take(), (std::vector<Sent>{{4024, Form::Others, 0}, {4025, Form::Others, 0}}));
}

TEST_F(NetworkPaneTest, APacketLengthOfNoItemShows4096AndEachItemStoresItsLength) {
  // 3000 equals none of the six lengths, so the popup falls back to item 4, which stands for 4096.
  Stored().mNegSMDIBufferLength = 3000;
  Open(4);
  EXPECT_EQ(Value(kSig, 4208), 4);
  const UInt32 lengths[] = {512, 1024, 2048, 4096, 8192, 16384};
  // Item 4 comes first although it is already showing: picking it must still replace the stored
  // 3000 with 4096.
  for (MenuItemIndex item : {4, 1, 6}) {
    SCOPED_TRACE(item);
    Choose(kSig, 4208, item);
    EXPECT_EQ(Stored().mNegSMDIBufferLength, lengths[item - 1]);
  }
}

TEST_F(NetworkPaneTest, TheReceiveOptionSetsBothFlagsAndTheOthersFollowTheirBoxes) {
  // Both flags start cleared, so the click turns the option on and both have to become 1.
  Stored().mRxOptionFlagA = 0;
  Stored().mRxOptionFlagB = 0;
  Open(4);
  Click(kSig, 4209);
  // One box drives two flags through two commands, 4029 before 4028.
  EXPECT_EQ(mNetwork->Take(), (std::vector<Sent>{{4029, Form::Others, 0}, {4028, Form::Others, 0}}));
  EXPECT_EQ(Stored().mRxOptionFlagA, 1);
  EXPECT_EQ(Stored().mRxOptionFlagB, 1);
  struct Row {
    SInt32 id, command;
    UInt8 Fields::*field;
  };
  for (const Row& row : {Row{4300, 4023, &Fields::mSDSUseHandshaking}, Row{5200, 4027, &Fields::mOpenAudioFileAfterRx},
                         Row{5100, 4031, &Fields::mKnownSmplOffsetLoopsFlag}, Row{5101, 4032, &Fields::mUnknownSmplOffsetLoopsFlag}}) {
    SCOPED_TRACE(row.id);
    const UInt8 before = Stored().*row.field;
    Click(kSig, row.id);
    EXPECT_EQ(mNetwork->Take(), (std::vector<Sent>{{row.command, Form::Others, 0}}));
    EXPECT_EQ(Stored().*row.field, before != 0 ? 0 : 1);
  }
  TypeInto('TxCT', 5102, "-2000");
  // -2000 is below the lower limit and is held to -1024.
  EXPECT_EQ(Stored().mUnknownSmplOffsetLoopsLen, -1024);
  TypeInto('TxCT', 4203, "3000");
  EXPECT_EQ(Stored().mSMDISamplerMaxSampleID, 3000u);
}

TEST_F(NetworkPaneTest, ASenderTheRecordDoesNotKnowIsRefusedAndNothingChanges) {
  Open(4);
  auto* pane = View<CXTphNetworkPrefGUI>(kSig, 6003);
  ASSERT_NE(pane, nullptr);
  // The pane stays open but its ID is withdrawn, so its next command comes from a sender the
  // record no longer knows.
  ASSERT_EQ(mNetwork->UnregisterGUI(pane->GetGUIID()), 0);
  const UInt8 before = Stored().mSDSUseHandshaking;
  Click(kSig, 4300);
  // The command is still sent and logged, this time with the refusal as its result; the stored
  // flag keeps its old value.
  EXPECT_EQ(mNetwork->Take(), (std::vector<Sent>{{4023, Form::Others, kManagerSenderNotRegistered}}));
  EXPECT_EQ(Stored().mSDSUseHandshaking, before);
}

}  // namespace

namespace {

// The MIDI port choosers come from the sampler exchange's maker, one a placeholder on the record's port of
// its direction, and go with the pane; without a maker (no MIDI) the placeholders stay empty.
TEST_F(NetworkPaneTest, ThePortChoosersAreMadeInTheirPlaceholdersWhenTheProgramHasMIDI) {
  struct Made {
    ControlRef placeholder;
    CAppMIDIPort* port;
  };
  std::vector<Made> made;
  // Every chooser is handed this counter, so it tells how many exist at any moment.
  int alive = 0;
  // The record's own ports, from the MIDI client's maker.
  CAppSeams::SetMIDIPortMaker([](EAppMIDIPortKind, UInt32) { return std::make_unique<tph::test::IdleMIDIPort>(); });
  // The fixture's record is replaced while the port maker is installed, because a record gets its
  // ports when it is built. This has to precede Open, which hands the pane its record.
  mNetwork = std::make_unique<Logged<CTphNetworkPref>>();
  CAppSeams::SetMIDIPortMaker(nullptr);
  // Makes sure the record really has a port; otherwise the comparison below could pass by matching
  // null with null.
  ASSERT_NE(mNetwork->GetMIDIMidiSysexOutPort(), nullptr);
  CAppSeams::SetPortChooserMaker([&](ControlRef inPlaceholder, CAppMIDIPort* inPort) {
    made.push_back({inPlaceholder, inPort});
    return std::make_unique<tph::test::CountedChooser>(alive);
  });
  Open(4);
  // Fatal, because both entries are indexed next. The output chooser is made first, in placeholder
  // 4000, then the input chooser in 4400.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].placeholder, Control('omsG', 4000));
  EXPECT_EQ(made[0].port, mNetwork->GetMIDIMidiSysexOutPort());
  EXPECT_EQ(made[1].placeholder, Control('omsG', 4400));
  EXPECT_EQ(made[1].port, mNetwork->GetMIDIMidiSysexInPort());
  EXPECT_EQ(alive, 2);
  mDialog.reset();
  // The pane owns its choosers, so closing the dialog destroys both.
  EXPECT_EQ(alive, 0);
  // The maker refers to `made` and `alive`, which end with this test, so it must not stay
  // installed.
  CAppSeams::SetPortChooserMaker(nullptr);
}

}  // namespace
