/*
 * Keeps a device popup, a name text and a channel field in step with one MIDI port. Control events
 * enter through ListenToMessageFromController and leave as port commands; broadcasts of the port
 * come back through ListenFromManager and only change what the controls show. Binding a port reads
 * its type first, because the menu builder needs that type to fetch device names. FinishCreate
 * must have found the popup before a menu can appear; until a port is bound, the menu holds just
 * the no-device label.
 */
#include "Samplers/GUI/CXMIDIPortGUI.h"

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Fields/CXMidiChannelEditCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Files/Resources/Resources.h"
#include "Samplers/MIDI/CMIDIClient.h"
#include "Samplers/MIDI/CMIDIPort.h"
#include "System/MacErrors.h"

namespace {

constexpr MenuItemIndex kNoDeviceItem = 1;
constexpr MenuItemIndex kFirstDeviceItem = 3;
constexpr OSType kChannelSignature = 'eCMc';

// A property that is absent or not exactly four bytes long leaves the caller's value alone, which
// is how the defaults in the record survive.
void ReadLongProperty(HIViewRef inPlaceholder, OSType inTag, SInt32* ioValue) {
  SInt32 value = 0;
  ByteCount size = 0;
  if (GetControlProperty(inPlaceholder, kCXMIDIPortGUISignature, inTag, sizeof value, &size, &value) == noErr &&
      size == sizeof value)
    *ioValue = value;
}

HIViewRef FindBelow(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (HIViewFindByID(inRoot, HIViewID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

}  // namespace

CXMIDIPortGUI::CXMIDIPortGUI() = default;

CXMIDIPortGUI::~CXMIDIPortGUI() {
  // No broadcast of the port reaches a chooser that is going.
  SetManager(nullptr);
}

SInt32 CXMIDIPortGUI::GetProperties(HIViewRef inPlaceholder, CXMIDIPortGUIPrms* ioPrms) {
  if (inPlaceholder == nullptr || ioPrms == nullptr) return err_NilPointer;
  ReadLongProperty(inPlaceholder, kCXMIDIPortGUITextTag, &ioPrms->mPortNameTextID);
  ReadLongProperty(inPlaceholder, kCXMIDIPortGUIChannelTag, &ioPrms->mMidiChannelCntrlID);
  ReadLongProperty(inPlaceholder, kCXMIDIPortGUIPopupTag, &ioPrms->mPortPopupID);
  return 0;
}

// The placeholder's properties override the passed IDs, in a copy, so the caller's record is
// untouched. The popup is the one control that has to exist; text and channel field are made only
// for IDs above 0.
SInt32 CXMIDIPortGUI::FinishCreate(HIViewRef inPlaceholder, const CXMIDIPortGUIPrms& inPrms) {
  CXMIDIPortGUIPrms prms = inPrms;
  if (const SInt32 read = GetProperties(inPlaceholder, &prms); read != 0) return read;
  if (prms.mPortPopupID == 0) return err_NilPointer;
  HIViewRef popup = FindBelow(inPlaceholder, kCXMIDIPortGUISignature, prms.mPortPopupID);
  if (popup == nullptr) return err_NilPointer;
  mPopup = std::make_unique<CXPopupMenuController>(popup);
  mPopup->SetControlCommandID(kCXMIDIPortGUIPopupMsg);
  mPopup->AddReceiver(this);
  if (prms.mPortNameTextID > 0)
    mNameText = FindBelow(inPlaceholder, kCXMIDIPortGUITextSignature, prms.mPortNameTextID);
  if (prms.mMidiChannelCntrlID > 0) {
    HIViewRef field = FindBelow(inPlaceholder, kChannelSignature, prms.mMidiChannelCntrlID);
    SInt32 made = 0;
    CXMidiChannelEditCntrl* channel =
        CXViewCreator<CXMidiChannelEditCntrl, CXMidiChannelEditCntrlPrms>::Create(field, nullptr, 1, &made);
    // The creator's own error is passed on when it gave one; otherwise the missing field is
    // reported as a nil pointer.
    if (channel == nullptr) return made != 0 ? made : SInt32(err_NilPointer);
    HIViewRef up = FindBelow(inPlaceholder, kChannelSignature, prms.mMidiChannelCntrlID + 1);
    HIViewRef down = FindBelow(inPlaceholder, kChannelSignature, prms.mMidiChannelCntrlID + 2);
    // The arrows are attached only as a pair; with one of them missing the field still works by
    // typing.
    if (up != nullptr && down != nullptr) {
      if (const SInt32 arrows = channel->SetUpDwArrowsControl(up, down, nullptr); arrows != 0) return arrows;
    }
    if (const SInt16 set = SetMidiChannelCntrlGUI(channel); set != 0) return set;
  }
  // No port is bound yet on a first call, so this leaves the no-device item alone in the menu.
  return DoUpdateMenuList();
}

std::unique_ptr<CXMIDIPortGUI> CXMIDIPortGUI::MakeInWindow(WindowRef inWindow, SInt32 inID) {
  if (inWindow == nullptr) return nullptr;
  HIViewRef placeholder = FindBelow(HIViewGetRoot(inWindow), kCXMIDIPortGUISignature, inID);
  if (placeholder == nullptr) return nullptr;
  auto chooser = std::make_unique<CXMIDIPortGUI>();
  if (chooser->FinishCreate(placeholder, CXMIDIPortGUIPrms{}) != 0) return nullptr;
  return chooser;
}

// Null both when no manager is bound and when the manager is not a MIDI port, so callers test this
// one result.
CMIDIPort* CXMIDIPortGUI::GetPort() const { return dynamic_cast<CMIDIPort*>(GetManager()); }

SInt16 CXMIDIPortGUI::SetManagerSelf() {
  if (CMIDIPort* port = GetPort()) {
    // The type has to be stored before the menu is rebuilt, since DoUpdateMenuList fetches device
    // names only for types 1 and 2. Type 1 takes the input channel.
    mPortType = port->MIDIPortGetType();
    if (mChannel != nullptr) DoSetMIDIChannel(mPortType == 1 ? port->GetMidiInputChannel() : port->GetMidiOutputChannel());
  }
  return DoUpdateMenuList();
}

SInt16 CXMIDIPortGUI::SetMidiChannelCntrlGUI(CXMidiChannelEditCntrl* inControl) {
  if (inControl == nullptr) return kResultMissingObject;
  mChannel = inControl;
  mChannel->SetValueMessage(kCXMIDIPortGUIChannelMsg);
  mChannel->AddReceiver(this);
  return 0;
}

SInt16 CXMIDIPortGUI::DoSetMIDIChannel(UInt16 inChannel) {
  if (mChannel == nullptr) return kResultMissingObject;
  // Broadcasting is held off while the value is set, or the change would return as a channel
  // message and be sent to the port as a command. It resumes only if it was on before, so a
  // caller's own stop is kept.
  const Boolean was = mChannel->StopBroadcasting();
  // The field counts from 1 and the port from 0: channel 0 shows as code 1, channel 16 as code 17.
  mChannel->SetMidiChannelCode(UInt16(inChannel + 1));
  if (was) mChannel->StartBroadcasting();
  return 0;
}

SInt16 CXMIDIPortGUI::DoUpdateMenuList() {
  if (!mPopup) return 0;
  mPopup->DeleteAllMenuItems();
  Str255 label{};
  GetIndString(label, kMIDIStringList, kMIDINoDeviceItem);
  mPopup->AppendMenu(label, true);
  CMIDIPort* port = GetPort();
  const UInt32 devices = port != nullptr ? port->MIDIPortGetNumOfDevices() : 0;
  if (devices > 0) {
    // A Pascal string of length 2; the Menu Manager reads "(-" as a disabled dividing line. It
    // takes up item 2, which is why devices start at item 3.
    static const unsigned char kSeparator[] = {2, '(', '-'};
    mPopup->AppendMenu(kSeparator, false);
    for (UInt32 index = 0; index < devices; ++index) {
      Str255 name{};
      // With another port type the name stays empty, but the item is still appended, so the item
      // number remains the index plus 3.
      if (mPortType == 1 || mPortType == 2) port->MIDIPortGetDeviceName(name, index);
      mPopup->AppendMenu(name, true);
    }
    if (const SInt32 selected = port->MIDIPortGetSelectedDevice(); selected >= 0) {
      DoSelectDevice(SInt16(selected));
      return 0;
    }
  }
  DoSelectDevice(-1);
  return 0;
}

void CXMIDIPortGUI::DoSelectDevice(SInt16 inDevice) {
  if (mPopup) {
    const SInt32 item = inDevice >= 0 ? SInt32(inDevice) + kFirstDeviceItem : kNoDeviceItem;
    // The menu may be older than the port's device list. With two devices it has four items, so
    // device 2 would need item 5 and falls back to item 1.
    mPopup->SetValue(item <= mPopup->CountMenuItems() ? item : kNoDeviceItem);
  }
  DoUpdateMIDIPortName();
  if (mPopup) HIViewSetNeedsDisplay(mPopup->GetControlRef(), true);
}

SInt16 CXMIDIPortGUI::DoUpdateMIDIPortName() {
  if (mNameText == nullptr || !mPopup) return kResultMissingObject;
  CFStringRef text = nullptr;
  // The text is read from the menu item, not from the port, so it matches the popup even after a
  // fallback to item 1. The copied string belongs to this method and has to be released.
  if (MenuRef menu = mPopup->GetMacMenuH();
      menu != nullptr && CopyMenuItemTextAsCFString(menu, MenuItemIndex(mPopup->GetValue()), &text) == noErr &&
      text != nullptr) {
    HIViewSetText(mNameText, text);
    CFRelease(text);
  }
  return 0;
}

SInt16 CXMIDIPortGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kCXMIDIPortGUIChannelMsg) {
    CMIDIPort* port = GetPort();
    if (port == nullptr || mChannel == nullptr) return kResultMissingObject;
    const UInt16 code = mChannel->GetMidiChannelCode();
    // Undoes the shift of DoSetMIDIChannel: code 17 gives 16, and a code of 0 is held at 0 instead
    // of wrapping round to 65535.
    UInt16 channel = UInt16(code > 0 ? code - 1 : 0);
    return port->DoCommand(GetGUIID(), kMIDIPortCmdSetInputChannel, &channel, true, true);
  }
  if (inMessage != kCXMIDIPortGUIPopupMsg) return CManagerGUI::ListenToMessageFromController(inMessage, ioParam);
  CMIDIPort* port = GetPort();
  if (port == nullptr || !mPopup) return kResultMissingObject;
  const SInt32 item = mPopup->GetValue();
  // Item 4 gives device 1; the label and the separator both give -1, meaning no device.
  SInt16 device = item >= kFirstDeviceItem ? SInt16(item - kFirstDeviceItem) : SInt16(-1);
  return port->DoCommand(GetGUIID(), kMIDIPortCmdSelectDevice, &device, true, true);
}

SInt16 CXMIDIPortGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kMIDIPortCmdSelectDevice: {
      CMIDIPort* port = GetPort();
      // The device is asked of the port, not taken from the message parameter, so the popup shows
      // what the port really selected.
      DoSelectDevice(port != nullptr ? SInt16(port->MIDIPortGetSelectedDevice()) : SInt16(-1));
      break;
    }
    case kMIDIPortCmdSetInputChannel:
    case kMIDIPortCmdSetOutputChannel:
    case kMIDIPortCmdSetChannel:
      if (inParam != nullptr && mChannel != nullptr) DoSetMIDIChannel(*static_cast<const UInt16*>(inParam));
      break;
    default:
      break;
  }
  return 0;
}
