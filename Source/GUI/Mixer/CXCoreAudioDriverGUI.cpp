/*
 * Shows the driver's devices and the settings of one of them in pop-ups, boxes and texts found by
 * ID in the window, and turns the user's choices into driver commands. Binding a driver wraps the
 * controls, then builds the device menus; that step ends by filling the settings of the device
 * chosen in the settings pop-up, which ends by filling the stream texts of both sides. A control
 * reports a choice under its own ID, from which the command is picked. The driver's notices leave
 * marks, and the next time poll takes them and redraws.
 */
#include "GUI/Mixer/CXCoreAudioDriverGUI.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "AudioEngine/CCoreAudioDevice.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Mixer/CXAudioDialogTexts.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Menus.h"

namespace {

// An ID's place in this table is also its wrapper's place in mPopups, and the same holds for the
// two tables below with mBoxes and mTexts.
constexpr SInt32 kPopupIDs[] = {3000, 2001, 2101, 3001, 3002, 3007, 3008, 3009, 3101, 3102, 3107, 3108, 3109};
constexpr SInt32 kBoxIDs[] = {kCXPlayThruBox, kCXSyncDevicesBox};
constexpr SInt32 kTextIDs[] = {3004, 3005, 3006, 3104, 3105, 3106};

template <size_t N>
size_t IndexOf(const SInt32 (&inIDs)[N], SInt32 inID) {
  for (size_t i = 0; i < N; ++i)
    if (inIDs[i] == inID) return i;
  // An unknown ID gives the table's length, one past the last wrapper, which the getters turn into
  // null.
  return N;
}

bool SameName(ConstStr255Param inA, ConstStr255Param inB) {
  // Pascal strings: byte 0 is the length, the text follows. Two empty names match, so callers
  // first test that the current device's name is not empty.
  return inA[0] == inB[0] && std::memcmp(inA + 1, inB + 1, inA[0]) == 0;
}

Str255* NameAt(const LArray& inList, UInt32 inIndex, Str255& outName) {
  // Zeroed first, so that an item that is not fetched reads as an empty name. The answer points
  // into the caller's buffer and holds until that buffer is filled again.
  std::memset(outName, 0, sizeof(Str255));
  inList.FetchItemAt(static_cast<ArrayIndexT>(inIndex), outName);
  return &outName;
}

void AppendText(CXPopupMenuController& ioPopup, CFStringRef inText) {
  if (MenuRef menu = ioPopup.GetMacMenuH()) AppendMenuItemTextWithCFString(menu, inText, 0, 0, nullptr);
}

// Texts gathered for a pop-up and appended in one call (one change of its menu and of the pop-up shown).
class Names {
public:
  Names() = default;
  // Not copyable: the destructor releases one reference a text, and a copy would release the same
  // ones again.
  Names(const Names&) = delete;
  Names& operator=(const Names&) = delete;
  ~Names() {
    for (CFStringRef text : mTexts) CFRelease(text);
  }
  void Add(ConstStr255Param inName) { mTexts.push_back(CXCopyDriverName(inName)); }
  // The same text in another list (one conversion a name).
  void Add(CFStringRef inText) { mTexts.push_back(static_cast<CFStringRef>(CFRetain(inText))); }
  // The texts stay in the list afterwards, so one list can fill several menus, as the buffer sizes
  // do for both sides.
  void AppendTo(CXPopupMenuController& ioPopup) const {
    if (MenuRef menu = ioPopup.GetMacMenuH(); menu != nullptr && !mTexts.empty())
      AppendMenuItemTextsWithCFStrings(menu, mTexts.data(), mTexts.size(), 0, 0);
  }

private:
  std::vector<CFStringRef> mTexts;
};

void Clear(CXPopupMenuController& ioPopup) {
  // The code here keeps one order: change the items, then SetMenuMinMax, then SetValue.
  ioPopup.DeleteAllMenuItems();
  ioPopup.SetMenuMinMax();
}

// The popup holding the names, enabled, or only the empty text, disabled.
void FillOrEmpty(CXPopupMenuController& ioPopup, const LArray& inNames, SInt16 inEmptyText) {
  Clear(ioPopup);
  Str255 name;
  Names texts;
  for (UInt32 i = 1; i <= inNames.GetCount(); ++i) texts.Add(*NameAt(inNames, i, name));
  texts.AppendTo(ioPopup);
  if (inNames.GetCount() == 0) {
    CFStringRef empty = CXCopyAudioDialogText(inEmptyText);
    AppendText(ioPopup, empty);
    CFRelease(empty);
    ioPopup.SetMenuMinMax();
    // The lone text is item 1, shown as the value although the pop-up cannot be used.
    ioPopup.SetValue(1);
    ioPopup.Disable();
  } else {
    // No item is chosen here: a caller that knows the current one sets it afterwards.
    ioPopup.SetMenuMinMax();
    ioPopup.Enable();
  }
}

void ShowText(CXStaticTextWrapper* ioText, const std::string& inUTF8) {
  if (ioText == nullptr) return;
  CFStringRef text = CFStringCreateWithCString(nullptr, inUTF8.c_str(), kCFStringEncodingUTF8);
  ioText->SetDescriptor(text);
  CFRelease(text);
}

// The text as UTF-8 (released).
std::string Taken(CFStringRef inText) {
  // Room for 1023 bytes of UTF-8 and the closing zero.
  char bytes[1024] = {};
  CFStringGetCString(inText, bytes, sizeof bytes, kCFStringEncodingUTF8);
  CFRelease(inText);
  return bytes;
}

std::string DialogText(SInt16 inItem) { return Taken(CXCopyAudioDialogText(inItem)); }
std::string Latin(ConstStr255Param inText) { return Taken(CXCopyDriverName(inText)); }

}  // namespace

CXCoreAudioDriverGUI::CXCoreAudioDriverGUI(HIViewRef inView) : CXView(inView) {}

// Done in the body, while the wrappers and ID lists still exist, because unbinding may call back
// into this object.
CXCoreAudioDriverGUI::~CXCoreAudioDriverGUI() { CManagerGUI::SetManager(nullptr); }

CFStringRef CXCoreAudioDriverGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXCoreAudioDriverGUI");
  return sID;
}

OSStatus CXCoreAudioDriverGUI::RegisterClass() { return RegisterViewClass<CXCoreAudioDriverGUI>(GetClassID()); }

// Null both when nothing is bound and when the manager is of another type, so one test by the
// callers covers both.
CCoreAudioDriver* CXCoreAudioDriverGUI::GetDriver() const { return dynamic_cast<CCoreAudioDriver*>(GetManager()); }

CXPopupMenuController* CXCoreAudioDriverGUI::GetPopup(SInt32 inID) const {
  const size_t at = IndexOf(kPopupIDs, inID);
  // Null for an unlisted ID, and for any ID before FinishCreate has run. A control not found in
  // the window still has a wrapper, made over a null reference, so a non-null answer does not
  // prove that the control exists.
  return at < mPopups.size() ? mPopups[at].get() : nullptr;
}

CXControlWrapper* CXCoreAudioDriverGUI::GetCheckBox(SInt32 inID) const {
  const size_t at = IndexOf(kBoxIDs, inID);
  return at < mBoxes.size() ? mBoxes[at].get() : nullptr;
}

CXStaticTextWrapper* CXCoreAudioDriverGUI::GetText(SInt32 inID) const {
  const size_t at = IndexOf(kTextIDs, inID);
  return at < mTexts.size() ? mTexts[at].get() : nullptr;
}

SInt32 CXCoreAudioDriverGUI::FinishCreate(ControlRef) {
  return CXReportFailures("CXCoreAudioDriverGUI::FinishCreate FAILED", [&]() -> SInt32 {
    // SetManagerSelf calls this at every binding. A second pass would append another set of
    // wrappers and register this view again as their receiver.
    if (mWrapped) return 0;
    WindowRef window = GetControlOwner(GetViewRef());
    HIViewRef root = window != nullptr ? HIViewGetRoot(window) : nullptr;
    // Every control of the dialog found in one walk of the window's views.
    std::vector<HIViewID> ids;
    const auto add = [&ids](const auto& inList) {
      for (SInt32 id : inList) ids.push_back(HIViewID{kCXCoreAudioControlSignature, id});
    };
    // The order of these three calls must match the order in which the loops below take from
    // found. With 2 boxes, 13 pop-ups and 6 texts, found[0] and found[1] are the boxes, found[2]
    // is pop-up 3000 and found[15] is text 3004.
    add(kBoxIDs);
    add(kPopupIDs);
    add(kTextIDs);
    std::vector<HIViewRef> found(ids.size(), nullptr);
    if (root != nullptr) HIViewFindManyByID(root, ids.data(), static_cast<ItemCount>(ids.size()), found.data());
    size_t next = 0;
    for (size_t i = 0; i < std::size(kBoxIDs); ++i) mBoxes.push_back(std::make_unique<CXControlWrapper>(found[next++]));
    for (size_t i = 0; i < std::size(kPopupIDs); ++i)
      mPopups.push_back(std::make_unique<CXPopupMenuController>(found[next++]));
    for (size_t i = 0; i < std::size(kTextIDs); ++i)
      mTexts.push_back(std::make_unique<CXStaticTextWrapper>(found[next++]));
    for (size_t i = 0; i < mBoxes.size(); ++i) {
      // The ID doubles as the command, and this is the inMessage that
      // ListenToMessageFromController switches on. The texts are given none, as they are only
      // written to.
      mBoxes[i]->SetControlCommandID(UInt32(kBoxIDs[i]));
      mBoxes[i]->AddReceiver(this);
    }
    for (size_t i = 0; i < mPopups.size(); ++i) {
      mPopups[i]->SetControlCommandID(UInt32(kPopupIDs[i]));
      mPopups[i]->AddReceiver(this);
    }
    mWrapped = true;
    return 0;
  });
}

SInt16 CXCoreAudioDriverGUI::SetManagerSelf() {
  if (GetDriver() == nullptr) return 0;
  return Code16(CXReportFailures("CXCoreAudioDriverGUI::SetManagerSelf FAILED", [&]() -> SInt32 {
    // The wrappers must be there first: building the menus looks the pop-ups up by ID and throws
    // without the settings one.
    ThrowIfOSStatus_(FinishCreate(nullptr));
    ThrowIfOSErr_(DoBuildDeviceMenus());
    return 0;
  }));
}

// The settings pop-up lists all the devices, the other two just those with that side, their IDs
// kept so that item n is entry n - 1. With A (output), B (both) and C (input), settings shows A,
// B, C as 1 to 3, inputs B, C with C as item 2, and outputs A, B with B as item 2.
SInt16 CXCoreAudioDriverGUI::DoBuildDeviceMenus() {
  CCoreAudioDriver* driver = GetDriver();
  if (driver == nullptr) return 0;
  return Code16(CXReportFailures("CXCoreAudioDriverGUI::DoBuildDeviceMenus FAILED", [&]() -> SInt32 {
    CXPopupMenuController* settings = GetPopup(kCXSettingsDevicePopup);
    CXPopupMenuController* inputs = GetPopup(kCXInputDevicePopup);
    CXPopupMenuController* outputs = GetPopup(kCXOutputDevicePopup);
    ThrowIfNil_(settings);
    // Emptied together with the menus and before the query that may throw, so that a failure
    // cannot leave old IDs behind an emptied menu.
    mInputIDs.clear();
    mOutputIDs.clear();
    Clear(*settings);
    if (inputs != nullptr) Clear(*inputs);
    if (outputs != nullptr) Clear(*outputs);
    // Each device asked once: its ID, name and sides.
    std::vector<CAudioDeviceEntry> devices;
    ThrowIfOSErr_(driver->GetDeviceEntries(&devices, true));
    Str255 currentIn = {}, currentOut = {};
    // A name that cannot be read becomes empty and then matches no device, so no item is picked
    // for it below.
    if (driver->GetCurrentInputDeviceName(currentIn, true) != 0) currentIn[0] = 0;
    if (driver->GetCurrentOutputDeviceName(currentOut, true) != 0) currentOut[0] = 0;
    const auto count = static_cast<UInt32>(devices.size());
    if (count == 0) {
      CFStringRef none = CXCopyAudioDialogText(kCXAudioDialogNone);
      AppendText(*settings, none);
      CFRelease(none);
      settings->SetMenuMinMax();
    }
    MenuItemIndex settingsItem = 0, inputItem = 0, outputItem = 0;
    Names settingsNames, inputNames, outputNames;
    for (UInt32 n = 1; n <= count; ++n) {
      const CAudioDeviceEntry& device = devices[n - 1];
      const unsigned char* name = device.name;
      CFStringRef text = CXCopyDriverName(name);
      settingsNames.Add(text);
      // The settings pop-up opens on the current output device, not the input one.
      if (currentOut[0] != 0 && SameName(name, currentOut)) settingsItem = MenuItemIndex(n);
      if (device.hasInput) {
        // Kept even when the pop-up is missing. The list's size after the push is the new device's
        // item number, counted from 1.
        mInputIDs.push_back(device.id);
        if (inputs != nullptr) inputNames.Add(text);
        if (currentIn[0] != 0 && SameName(name, currentIn)) inputItem = MenuItemIndex(mInputIDs.size());
      }
      if (device.hasOutput) {
        mOutputIDs.push_back(device.id);
        if (outputs != nullptr) outputNames.Add(text);
        if (currentOut[0] != 0 && SameName(name, currentOut)) outputItem = MenuItemIndex(mOutputIDs.size());
      }
      // The lists retained the text for themselves, so this gives back the loop's own reference.
      CFRelease(text);
    }
    settingsNames.AppendTo(*settings);
    if (inputs != nullptr) inputNames.AppendTo(*inputs);
    if (outputs != nullptr) outputNames.AppendTo(*outputs);
    settings->SetMenuMinMax();
    // Without a match the settings pop-up falls back to the first device, because the settings
    // below need one. The input and output pop-ups instead get 0, which is no item.
    settings->SetValue(settingsItem != 0 ? settingsItem : 1);
    for (auto [popup, ids, item] : {std::tuple{inputs, &mInputIDs, inputItem}, {outputs, &mOutputIDs, outputItem}}) {
      if (popup == nullptr) continue;
      if (ids->empty()) {
        CFStringRef none = CXCopyAudioDialogText(kCXAudioDialogNone);
        AppendText(*popup, none);
        CFRelease(none);
        popup->SetMenuMinMax();
        popup->SetValue(1);
        popup->Disable();
      } else {
        popup->SetMenuMinMax();
        popup->SetValue(item);
        popup->Enable();
      }
    }
    if (CXControlWrapper* sync = GetCheckBox(kCXSyncDevicesBox))
      sync->SetValue(driver->GetSyncIODeviceChoiceFlag() != 0 ? 1 : 0);
    // Must come last: it reads the settings pop-up's value to learn which device to show.
    return DoUpdateDeviceSettings();
  }));
}

AudioDeviceID CXCoreAudioDriverGUI::SettingsDevice() const {
  CXPopupMenuController* settings = GetPopup(kCXSettingsDevicePopup);
  CCoreAudioDriver* driver = GetDriver();
  // Throws when something is missing, so it has to be called inside CXReportFailures, as its
  // callers here are.
  ThrowIfNil_(settings);
  ThrowIfNil_(driver);
  AudioDeviceID id = 0;
  // The item number goes to the driver as its device index, so the settings menu must stay in the
  // driver's own order, with nothing inserted or sorted.
  ThrowIfOSErr_(driver->GetAudioDeviceIDAt(static_cast<UInt32>(settings->GetValue()), &id));
  return id;
}

SInt16 CXCoreAudioDriverGUI::DoUpdateDeviceSettings() {
  return Code16(CXReportFailures("CXCoreAudioDriverGUI::DoUpdateDeviceSettings FAILED", [&]() -> SInt32 {
    // Asked before any control is touched: if it throws, the settings stay as they were shown.
    const AudioDeviceID device = SettingsDevice();
    CCoreAudioDriver* driver = GetDriver();
    LArray names(sizeof(Str255));
    // The streams of both sides.
    for (auto [id, input] : {std::pair<SInt32, bool>{kCXInputStreamsPopup, true},
                             {kCXInputStreamsPopup + kCXOutputOffset, false}}) {
      CXPopupMenuController* popup = GetPopup(id);
      if (popup == nullptr) continue;
      names.RemoveAllItems();
      if ((input ? driver->GetInputStreamsList(device, &names) : driver->GetOutputStreamsList(device, &names)) != 0)
        names.RemoveAllItems();
      FillOrEmpty(*popup, names, kCXAudioDialogNone);
    }
    // Sources and clocks: the current position first, then the names.
    struct Row {
      SInt32 id;
      UInt8 input;
      bool clock;
    };
    for (const Row& row : {Row{kCXInputSourcesPopup, 1, false}, Row{kCXInputClocksPopup, 1, true},
                           Row{kCXInputSourcesPopup + kCXOutputOffset, 0, false},
                           Row{kCXInputClocksPopup + kCXOutputOffset, 0, true}}) {
      CXPopupMenuController* popup = GetPopup(row.id);
      if (popup == nullptr) continue;
      UInt32 position = 0;
      if ((row.clock ? driver->GetCurrentClockIndex(device, &position, row.input)
                     : driver->GetCurrentSourceIndex(device, &position, row.input)) != 0)
        position = 0;
      names.RemoveAllItems();
      SInt16 listed = row.clock ? driver->GetClocksList(device, &names, row.input)
                                : driver->GetSourcesList(device, &names, row.input);
      if (listed != 0) names.RemoveAllItems();
      FillOrEmpty(*popup, names, row.clock ? kCXAudioDialogInternal : kCXAudioDialogUnavailable);
      // The driver counts positions from 0 and the menu its items from 1: position 2 selects item
      // 3.
      popup->SetValue(static_cast<SInt32>(position + 1));
    }
    if (CXControlWrapper* thru = GetCheckBox(kCXPlayThruBox)) {
      if (driver->GetHasPlayThru(device)) {
        thru->Enable();
        thru->SetValue(driver->GetIsPlayingThru(device) ? 1 : 0);
      } else {
        // Cleared before it is disabled, so that the mark of the device shown before does not stay
        // on.
        thru->SetValue(0);
        thru->Disable();
      }
    }
    // Buffer sizes, the output side first; both sides show the same texts (made once).
    Names sizes;
    for (size_t i = 0; i < kBufferSizes.size(); ++i) {
      Str255 text = {};
      const std::string digits = std::to_string(kBufferSizes[i]);
      // Made into a Pascal string by hand: 512 would become the length byte 3 followed by the
      // digits 5, 1 and 2.
      text[0] = static_cast<unsigned char>(digits.size());
      std::memcpy(text + 1, digits.data(), digits.size());
      sizes.Add(text);
    }
    const std::vector<UInt32> sizeValues(kBufferSizes.begin(), kBufferSizes.end());
    for (auto [id, input] : {std::pair<SInt32, UInt8>{kCXInputBufferPopup + kCXOutputOffset, 0},
                             {kCXInputBufferPopup, 1}}) {
      CXPopupMenuController* popup = GetPopup(id);
      if (popup == nullptr) continue;
      Clear(*popup);
      UInt32 current = 0;
      if (driver->GetAudioBufferFrameSize(device, &current, input) != 0) current = 0;
      // Stays 0, which is no item, when the current size cannot be read or is not in the table.
      MenuItemIndex selected = 0;
      bool anyEnabled = false;
      // The items must be in the menu before the loop below can enable or disable them one by one.
      sizes.AppendTo(*popup);
      // Answers run parallel to the sizes asked, so can[i] belongs to kBufferSizes[i] and to menu
      // item i + 1.
      const std::vector<bool> can = driver->CanAudioBufferFrameSizes(device, sizeValues, input);
      for (size_t i = 0; i < kBufferSizes.size(); ++i) {
        const auto item = static_cast<MenuItemIndex>(i + 1);
        if (can[i]) {
          popup->EnableMenuItem(item);
          anyEnabled = true;
        } else {
          popup->DisableMenuItem(item);
        }
        if (kBufferSizes[i] == current) selected = item;
      }
      popup->SetMenuMinMax();
      popup->SetValue(selected);
      // A side that accepts none of the sizes has its whole pop-up disabled, not just the items.
      if (anyEnabled)
        popup->Enable();
      else
        popup->Disable();
    }
    // Both read the value of their side's stream pop-up, so they come after the streams were
    // filled in above.
    DoUpdateInputChannelInfo();
    DoUpdateOutputChannelInfo();
    return 0;
  }));
}

SInt16 CXCoreAudioDriverGUI::DoUpdateInputChannelInfo() { return UpdateChannelInfo(1); }
SInt16 CXCoreAudioDriverGUI::DoUpdateOutputChannelInfo() { return UpdateChannelInfo(0); }

SInt16 CXCoreAudioDriverGUI::UpdateChannelInfo(UInt8 inInput) {
  // Added to the input side's IDs to reach the matching output controls, so that one body serves
  // both sides.
  const SInt32 side = inInput != 0 ? 0 : kCXOutputOffset;
  // Holds a code answered by the driver, which is returned without being thrown. A thrown code is
  // caught below and takes precedence over it.
  SInt16 result = 0;
  const SInt32 caught = CXReportFailures("CXCoreAudioDriverGUI::DoUpdateChannelInfo FAILED", [&]() -> SInt32 {
    CXPopupMenuController* streams = GetPopup(kCXInputStreamsPopup + side);
    ThrowIfNil_(streams);
    const AudioDeviceID device = SettingsDevice();
    CCoreAudioDriver* driver = GetDriver();
    const UInt32 stream = static_cast<UInt32>(streams->GetValue());
    CXStaticTextWrapper* bits = GetText(kCXInputBitsText + side);
    CXStaticTextWrapper* channels = GetText(kCXInputChannelsText + side);
    CXStaticTextWrapper* rate = GetText(kCXInputRateText + side);
    CXPopupMenuController* formats = GetPopup(kCXInputFormatsPopup + side);
    AudioStreamBasicDescription actual{}, physical{};
    LArray names(sizeof(Str255));
    // The formats, their menu's texts and the current one's place, the stream found once.
    SInt16 listed = 0;
    UInt32 current = 0;
    // Two codes come back: result for the stream as a whole, listed for its menu of formats.
    // Without a formats pop-up no names are asked for.
    result = driver->GetStreamFormatChoices(device, stream, inInput, 0, &actual, &physical,
                                            formats != nullptr ? &names : nullptr, &listed, &current);
    if (result == 0) {
      // The cast drops any fraction: 44100.5 would show as 44100. Rate and channel count come from
      // the actual format, while the bits and the format's name come from the physical one.
      ShowText(rate, std::to_string(static_cast<long long>(actual.mSampleRate)) + DialogText(kCXAudioDialogHertz));
      ShowText(channels, std::to_string(actual.mChannelsPerFrame));
      Str255 format = {};
      CCoreAudioDevice::StreamFormatToText(physical.mFormatID, format);
      ShowText(bits, std::to_string(physical.mBitsPerChannel) + DialogText(kCXAudioDialogBits) + Latin(format));
      if (formats != nullptr) {
        // A list that failed costs only the menu: the three texts above stay, the pop-up shows the
        // empty text, and the code is returned.
        result = listed;
        if (result != 0) names.RemoveAllItems();
        FillOrEmpty(*formats, names, kCXAudioDialogNone);
        // This place is used as the item number unchanged, unlike the source and clock positions.
        // With no names the placeholder stays chosen.
        if (names.GetCount() > 0) formats->SetValue(static_cast<SInt32>(current));
      }
    } else {
      for (CXStaticTextWrapper* text : {bits, channels, rate}) ShowText(text, DialogText(kCXAudioDialogNoValue));
      if (formats != nullptr) FillOrEmpty(*formats, names, kCXAudioDialogNone);
    }
    return 0;
  });
  return caught != 0 ? Code16(caught) : result;
}

void CXCoreAudioDriverGUI::SendForDevice(SInt32 inCommand, UInt32 inIndex, UInt8 inDirection, UInt32 inValue) {
  CCoreAudioDriver::CoreAudioDriverCmd command;
  // Throws when the device cannot be found, and then no command is sent.
  command.deviceID = SettingsDevice();
  command.channel = inIndex;
  command.direction = inDirection;
  // Points at this call's own parameter, so the pointer is good only until the method returns.
  command.value = &inValue;
  // The answer shows through the driver's notices.
  GetDriver()->DoCommand(inCommand, &command);
}

SInt16 CXCoreAudioDriverGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CCoreAudioDriver* driver = GetDriver();
  if (driver == nullptr) return CManagerGUI::ListenToMessageFromController(inMessage, ioParam);
  const auto item = [this](SInt32 inID) -> SInt32 {
    CXPopupMenuController* popup = GetPopup(inID);
    // 0 stands for a missing pop-up, the same as for one with nothing chosen.
    return popup != nullptr ? popup->GetValue() : 0;
  };
  CXReportFailures("CXCoreAudioDriverGUI::ListenToMessageFromController FAILED", [&]() -> SInt32 {
    switch (inMessage) {
      case kCXInputDevicePopup:
      case kCXOutputDevicePopup: {
        const bool input = inMessage == kCXInputDevicePopup;
        const std::vector<AudioDeviceID>& ids = input ? mInputIDs : mOutputIDs;
        const SInt32 chosen = item(inMessage);
        // Item 0 (nothing chosen) or one past the list throws here, before the ID is read, so no
        // command goes out.
        if (chosen < 1 || static_cast<size_t>(chosen) > ids.size()) Throw_(SInt32('asrt'));
        AudioDeviceID id = ids[static_cast<size_t>(chosen - 1)];
        driver->DoCommand(input ? kCoreAudioDriverCmd_SetInputDevice : kCoreAudioDriverCmd_SetOutputDevice, &id);
        // The driver may have moved the other side to match.
        CXPopupMenuController* other = GetPopup(input ? kCXOutputDevicePopup : kCXInputDevicePopup);
        UInt32 index = 0;
        if (other != nullptr &&
            (input ? driver->GetCurrentOutputDeviceIndex(&index) : driver->GetCurrentInputDeviceIndex(&index)) == 0)
          other->SetValue(static_cast<SInt32>(index));
        break;
      }
      case kCXSyncDevicesBox: {
        UInt32 flag = GetCheckBox(kCXSyncDevicesBox)->GetValue() != 0 ? 1 : 0;
        driver->DoCommand(kCoreAudioDriverCmd_SetSyncFlag, &flag);
        break;
      }
      case kCXSettingsDevicePopup:
        // Choosing the device whose settings are shown sends no command: only this view changes.
        // The same goes for the stream pop-ups further down.
        DoUpdateDeviceSettings();
        break;
      case kCXInputFormatsPopup:
      case kCXInputFormatsPopup + kCXOutputOffset: {
        const bool input = inMessage == kCXInputFormatsPopup;
        const SInt32 streams = kCXInputStreamsPopup + (input ? 0 : kCXOutputOffset);
        // The stream goes out as its item number, counted from 1, but the format counted from 0:
        // the third format of the second stream is sent as channel 2, value 2.
        SendForDevice(kCoreAudioDriverCmd_SetPhysicalFormat, static_cast<UInt32>(item(streams)), input ? 1 : 0,
                      static_cast<UInt32>(item(inMessage) - 1));
        break;
      }
      case kCXInputBufferPopup:
      case kCXInputBufferPopup + kCXOutputOffset: {
        const SInt32 at = item(inMessage) - 1;
        // A choice outside the table, such as item 0, falls back to the table's last size.
        const UInt32 size = at >= 0 && at < SInt32(kBufferSizes.size()) ? kBufferSizes[size_t(at)] : kBufferSizes.back();
        const UInt8 first = inMessage == kCXInputBufferPopup ? 1 : 0;
        // One choice sets both sides of the device.
        SendForDevice(kCoreAudioDriverCmd_SetFrameSize, 0, first, size);
        SendForDevice(kCoreAudioDriverCmd_SetFrameSize, 0, first != 0 ? 0 : 1, size);
        break;
      }
      case kCXInputSourcesPopup:
      case kCXInputSourcesPopup + kCXOutputOffset: {
        const bool input = inMessage == kCXInputSourcesPopup;
        SendForDevice(kCoreAudioDriverCmd_SetSource,
                      static_cast<UInt32>(item(kCXInputStreamsPopup + (input ? 0 : kCXOutputOffset))), input ? 1 : 0,
                      static_cast<UInt32>(item(inMessage) - 1));
        break;
      }
      case kCXInputClocksPopup:
      case kCXInputClocksPopup + kCXOutputOffset:
        SendForDevice(kCoreAudioDriverCmd_SetClock, static_cast<UInt32>(item(inMessage)),
                      inMessage == kCXInputClocksPopup ? 1 : 0, static_cast<UInt32>(item(inMessage) - 1));
        break;
      case kCXInputStreamsPopup:
        DoUpdateInputChannelInfo();
        break;
      case kCXInputStreamsPopup + kCXOutputOffset:
        DoUpdateOutputChannelInfo();
        break;
      case kCXPlayThruBox: {
        CXControlWrapper* box = GetCheckBox(kCXPlayThruBox);
        ThrowIfNil_(GetPopup(kCXInputStreamsPopup));
        SendForDevice(kCoreAudioDriverCmd_SetPlayThru, static_cast<UInt32>(item(kCXInputStreamsPopup) - 1), 1,
                      box->GetValue() != 0 ? 1 : 0);
        break;
      }
      default:
        CManagerGUI::ListenToMessageFromController(inMessage, ioParam);
        break;
    }
    return 0;
  });
  // Codes from the choices above end in CXReportFailures; the sender gets 0 either way.
  return 0;
}

SInt16 CXCoreAudioDriverGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (GetDriver() == nullptr) return 0;
  if (inMessage == kAudioDriverCmd_UpdateDriverList) {
    // Marked and not rebuilt here, so the notice returns quickly and several before the next poll
    // cost one rebuild.
    mRebuild.store(true);
    return 0;
  }
  if (inMessage == kCoreAudioDriverCmd_PropertyNotification) {
    const auto* command = static_cast<const CCoreAudioDriver::CoreAudioDriverCmd*>(inParam);
    if (command != nullptr && command->value != nullptr) {
      // The notice carries the ID of the changed property behind its value pointer, which is why
      // both pointers are tested first. Properties other than the four below are dropped without a
      // mark.
      const AudioDevicePropertyID property = *static_cast<const AudioDevicePropertyID*>(command->value);
      if (property == kAudioDevicePropertyNominalSampleRate || property == kAudioDevicePropertyStreamFormat ||
          property == kAudioDevicePropertyBufferFrameSize || property == kAudioDevicePropertyPlayThru)
        mRefresh.store(true);
    }
    return 0;
  }
  return CManagerGUI::ListenFromManager(inMessage, inParam);
}

void CXCoreAudioDriverGUI::DoTimePoll(EventRecord*) {
  // Both marks are taken before any work starts, so a notice that comes during the rebuild sets
  // its mark again and is seen at the next poll.
  const bool rebuild = mRebuild.exchange(false);
  const bool refresh = mRefresh.exchange(false);
  // A rebuild ends by updating the settings itself, so a refresh marked at the same time needs no
  // second pass.
  if (rebuild)
    DoBuildDeviceMenus();
  else if (refresh)
    DoUpdateDeviceSettings();
}
