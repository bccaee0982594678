/*
 * Fills the sampler-network pane from the record's data and turns each control's message into a
 * record command. BuildControls sets up the controls, LoadControls copies the record into them,
 * and HandleMessage carries the user's changes back. Popup items count from 1 while the record
 * holds IDs or byte lengths, so both directions convert and must stay in step. The bus popup is
 * filled and set before the IDs are checked, because the IDs open to the user depend on the bus.
 */
#include "Application/PrefsDialog/CXTphNetworkPrefGUI.h"

#include <algorithm>
#include <string>

#include "Application/Preferences/CTphNetworkPref.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"

namespace {

// Used both ways: loading divides the stored ticks by it and sending passes it as the factor, so
// 10 seconds travel as 600.
constexpr SInt32 kTicksPerSecond = 60;
constexpr MenuItemIndex kHostIDItem = 8;  // target ID 7
constexpr MenuItemIndex kIDZeroItem = 1;
constexpr UInt32 kPacketLengths[] = {512, 1024, 2048, 4096, 8192, 16384};
constexpr MenuItemIndex kOtherPacketLengthItem = 4;  // 4096

// Items count from 1, so 8192, the fifth entry, gives item 5. HandleMessage reads the same table
// with item - 1, so its order must match the popup's.
MenuItemIndex ItemOfPacketLength(UInt32 inLength) {
  return static_cast<MenuItemIndex>(ItemOfTableValue(kPacketLengths, inLength, kOtherPacketLengthItem));
}

}  // namespace

CXTphNetworkPrefGUI::CXTphNetworkPrefGUI(HIViewRef inView) : CXPrefPane(inView, kCXTphNetworkPrefSignature) {}

CXTphNetworkPrefGUI::~CXTphNetworkPrefGUI() = default;

SInt32 CXTphNetworkPrefGUI::BuildControls() {
  mHandshakeBox = Wrap(4300);
  mOpenAfterRxBox = Wrap(5200);
  mRxOptionBox = Wrap(4209);
  mKnownOffsetBox = Wrap(5100);
  mUnknownOffsetBox = Wrap(5101);
  mUnknownOffsetLength = ReplaceNumericField(5102, -1024, 1024);
  mReplyTimeOut = ReplaceNumericField(4303, 1, 120);
  mSMDIMaxSampleID = ReplaceNumericField(4203, 1, 4096);
  mScsiBusPopup = Wrap<CXPopupMenuController>(4201);
  mScsiIDPopup = Wrap<CXPopupMenuController>(4202);
  mPacketLengthPopup = Wrap<CXPopupMenuController>(4208);
  return 0;
}

void CXTphNetworkPrefGUI::LoadControls() {
  const CTphNetworkPref::Data& data = *Record()->GetData();
  // The choosers on the record's own system-exclusive ports, once.
  if (!mOutPortChooser)
    mOutPortChooser = CAppSeams::MakePortChooser(FindInPane('omsG', 4000), Record()->GetMIDIMidiSysexOutPort());
  if (!mInPortChooser)
    mInPortChooser = CAppSeams::MakePortChooser(FindInPane('omsG', 4400), Record()->GetMIDIMidiSysexInPort());
  if (mHandshakeBox != nullptr) mHandshakeBox->SetValue(OnOff(data.mSDSUseHandshaking));
  if (mOpenAfterRxBox != nullptr) mOpenAfterRxBox->SetValue(OnOff(data.mOpenAudioFileAfterRx));
  // The integer division drops the rest: 600 ticks show 10 and 90 show 1.
  if (mReplyTimeOut != nullptr) mReplyTimeOut->SetValue(double(data.mTicksToWaitMidiMsg / kTicksPerSecond), 1);
  if (mScsiBusPopup != nullptr) {
    // The items are rebuilt before they are counted, and a stored ID that the new list cannot hold
    // falls back to item 1. With two buses, ID 1 gives item 2 and ID 2 gives item 1.
    InitSCSIBusCntrl(static_cast<UInt16>(data.mNumOfScsiBusses & 0xFFFF));
    const SInt32 items = mScsiBusPopup->CountMenuItems();
    mScsiBusPopup->SetValue(data.mScsiBusID < items ? data.mScsiBusID + 1 : 1);
  }
  if (mScsiIDPopup != nullptr) {
    const SInt32 items = mScsiIDPopup->CountMenuItems();
    mScsiIDPopup->SetValue(data.mScsiID < items ? data.mScsiID + 1 : 1);
    // Comes after both popups have their values, since it reads the bus and may move the ID just
    // set.
    CheckScsiID();
  }
  if (mSMDIMaxSampleID != nullptr) mSMDIMaxSampleID->SetValue(double(data.mSMDISamplerMaxSampleID), 1);
  if (mKnownOffsetBox != nullptr) mKnownOffsetBox->SetValue(OnOff(data.mKnownSmplOffsetLoopsFlag));
  if (mUnknownOffsetBox != nullptr) mUnknownOffsetBox->SetValue(OnOff(data.mUnknownSmplOffsetLoopsFlag));
  if (mUnknownOffsetLength != nullptr) mUnknownOffsetLength->SetValue(double(data.mUnknownSmplOffsetLoopsLen), 1);
  if (mPacketLengthPopup != nullptr) mPacketLengthPopup->SetValue(ItemOfPacketLength(data.mNegSMDIBufferLength));
  if (mRxOptionBox != nullptr) mRxOptionBox->SetValue(OnOff(data.mRxOptionFlagA));
}

SInt16 CXTphNetworkPrefGUI::InitSCSIBusCntrl(UInt16 inBuses) {
  if (mScsiBusPopup == nullptr) return kResultMissingObject;
  mScsiBusPopup->DeleteAllMenuItems();
  // A record that found no bus still shows the one the sampler is on.
  const UInt16 buses = std::max<UInt16>(inBuses, 1);
  for (UInt16 bus = 0; bus < buses; ++bus) {
    const std::string number = std::to_string(bus);
    // A Pascal string: the length byte comes first and the digits follow, so bus 10 is stored as
    // 2, '1', '0'.
    Str255 text{};
    text[0] = static_cast<unsigned char>(number.size());
    std::copy(number.begin(), number.end(), text + 1);
    mScsiBusPopup->AppendMenu(text, true);
  }
  mScsiBusPopup->SetMenuMinMax();
  if (buses < 2) {
    mScsiBusPopup->Disable();
  } else {
    mScsiBusPopup->Enable();
  }
  return 0;
}

// The selection is moved off an item before that item is disabled, so the popup is not left
// showing a forbidden ID. ID 7 (item 8) becomes ID 6 (item 7); on bus 0, ID 0 (item 1) becomes ID
// 1 (item 2).
SInt16 CXTphNetworkPrefGUI::CheckScsiID() {
  if (mScsiBusPopup == nullptr || mScsiIDPopup == nullptr || mScsiIDPopup->GetMacMenuH() == nullptr) {
    return kResultMissingObject;
  }
  if (mScsiIDPopup->GetValue() == kHostIDItem) mScsiIDPopup->SetValue(kHostIDItem - 1);
  mScsiIDPopup->DisableMenuItem(kHostIDItem);
  if (mScsiBusPopup->GetValue() == 1) {
    if (mScsiIDPopup->GetValue() == kIDZeroItem) mScsiIDPopup->SetValue(kIDZeroItem + 1);
    mScsiIDPopup->DisableMenuItem(kIDZeroItem);
  }
  return 0;
}

bool CXTphNetworkPrefGUI::HandleMessage(SInt32 inMessage, void*) {
  // Turns item k into ID k - 1, so item 6 sends 5; without the popup nothing is sent.
  auto sendItemLess1 = [this](CXControlWrapper* inPopup, SInt32 inCommand) {
    if (inPopup == nullptr) return;
    SInt32 value = inPopup->GetValue() - 1;
    SendToOthers(inCommand, &value);
  };
  switch (inMessage) {
    case 4300: SendValue(mHandshakeBox, 4023, ENotify::Others); return true;
    case 4303: SendValue(mReplyTimeOut, 4034, ENotify::Others, kTicksPerSecond); return true;
    case 4201: sendItemLess1(mScsiBusPopup, 4025); return true;
    case 4202: sendItemLess1(mScsiIDPopup, 4024); return true;
    case 5200: SendValue(mOpenAfterRxBox, 4027, ENotify::Others); return true;
    case 4203: SendValue(mSMDIMaxSampleID, 4030, ENotify::Others); return true;
    case 4208:
      if (mPacketLengthPopup != nullptr) {
        const SInt32 item = mPacketLengthPopup->GetValue();
        // Keeps the index inside the six lengths: item 6 sends 16384 and item 0 sends nothing.
        if (item >= 1 && item <= 6) {
          SInt32 length = static_cast<SInt32>(kPacketLengths[item - 1]);
          SendToOthers(4026, &length);
        }
      }
      return true;
    case 4209:
      // One box drives two commands with the same value. LoadControls shows the box from
      // mRxOptionFlagA alone, so both have to be sent to keep the two flags equal.
      SendValue(mRxOptionBox, 4029, ENotify::Others);
      SendValue(mRxOptionBox, 4028, ENotify::Others);
      return true;
    case 5100: SendValue(mKnownOffsetBox, 4031, ENotify::Others); return true;
    case 5101: SendValue(mUnknownOffsetBox, 4032, ENotify::Others); return true;
    case 5102: SendValue(mUnknownOffsetLength, 4033, ENotify::Others); return true;
    default: return false;
  }
}
