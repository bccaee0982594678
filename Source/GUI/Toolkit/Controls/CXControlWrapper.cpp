/*
 * Turns a control's Carbon command events into messages for the wrapper's receivers and gives
 * plain access to its value, range and text. The constructor retains the control before listening
 * on its event target, and the destructor undoes this in reverse. An event passes from HandleEvent
 * to HandleCommand, which chooses the kind of broadcast by where the command came from. Both
 * Pascal-string text methods run through the virtual CFString ones, so a subclass need only
 * replace those.
 */
#include "GUI/Toolkit/Controls/CXControlWrapper.h"

#include <cstdio>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/UTextTraits.h"

CXControlWrapper::CXControlWrapper() = default;

CXControlWrapper::CXControlWrapper(ControlRef inControl) : mControlRef(inControl) {
  if (mControlRef == nullptr) {
    std::fprintf(stderr, "[CXControlWrapper::CXControlWrapper] mControlRef is NIL\n");
    // Without a control nothing is retained and no handler is registered.
    return;
  }
  CFRetain(mControlRef);
  static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
  RegisterForEvents(1, &kCommand);
  SInt32 traits = 0;
  // A control without the property keeps its font, while a stored 0 resets it. Called from a
  // constructor, SetTextTraitsID is this class's version even when a subclass overrides it.
  if (GetControlProperty(mControlRef, kCXControlWrapperCreator, kCXControlWrapperTextTraitsTag, sizeof(traits),
                         nullptr, &traits) == noErr) {
    SetTextTraitsID(static_cast<SInt16>(traits));
  }
}

CXControlWrapper::~CXControlWrapper() {
  // The handler sits on the control's event target, so it goes while the control is still held and
  // before the base parts of the wrapper are destroyed.
  RemoveHandler();
  if (mControlRef != nullptr) CFRelease(mControlRef);
}

EventTargetRef CXControlWrapper::GetEventTarget() { return GetControlEventTarget(mControlRef); }

OSStatus CXControlWrapper::HandleEvent(EventHandlerCallRef, EventRef inEvent) {
  if (GetEventClass(inEvent) != kEventClassCommand || GetEventKind(inEvent) != kEventCommandProcess) {
    return eventNotHandledErr;
  }
  HICommandExtended command{};
  if (GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                        &command) != noErr) {
    // This answer lets Carbon offer the event to the next handler, as it does when HandleCommand
    // declines below.
    return eventNotHandledErr;
  }
  return HandleCommand(command) ? OSStatus{noErr} : OSStatus{eventNotHandledErr};
}

Boolean CXControlWrapper::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.attributes == kHICommandFromControl) {
    // The receivers get a pointer to this local, valid only during the broadcast; one that needs
    // the value later must copy it.
    SInt32 value = GetValue();
    BroadcastMessageToReceivers(static_cast<SInt32>(inCommand.commandID), &value);
    return true;
  }
  if (inCommand.attributes == kHICommandFromMenu) return BroadcastCommandToReceivers(inCommand);
  return false;
}

void CXControlWrapper::Show() { HIViewSetVisible(mControlRef, true); }
void CXControlWrapper::Hide() { HIViewSetVisible(mControlRef, false); }
void CXControlWrapper::Enable() { EnableControl(mControlRef); }
void CXControlWrapper::Disable() { DisableControl(mControlRef); }
SInt32 CXControlWrapper::GetValue() const { return mControlRef != nullptr ? GetControl32BitValue(mControlRef) : 0; }
void CXControlWrapper::SetValue(SInt32 inValue) { SetControl32BitValue(mControlRef, inValue); }
SInt32 CXControlWrapper::GetMinValue() const { return GetControl32BitMinimum(mControlRef); }
SInt32 CXControlWrapper::GetMaxValue() const { return GetControl32BitMaximum(mControlRef); }
void CXControlWrapper::SetMinValue(SInt32 inValue) { SetControl32BitMinimum(mControlRef, inValue); }
void CXControlWrapper::SetMaxValue(SInt32 inValue) { SetControl32BitMaximum(mControlRef, inValue); }
void CXControlWrapper::SetControlCommandID(UInt32 inCommandID) { ::SetControlCommandID(mControlRef, inCommandID); }

UInt32 CXControlWrapper::GetControlCommandID() const {
  UInt32 command = 0;
  // An answer of 0 can mean either a failed call or a control whose command is 0.
  if (::GetControlCommandID(mControlRef, &command) != noErr) return 0;
  return command;
}

OSStatus CXControlWrapper::SetTextTraitsID(SInt16 inTextTraitsID) {
  // For ID 0 the record stays zeroed, with no flags set, and it is this empty style that resets
  // the font.
  ControlFontStyleRec style{};
  if (inTextTraitsID != 0) {
    TextTraitsRecord traits{};
    if (TextTraitsH record = UTextTraits::LoadTextTraits(inTextTraitsID); record != nullptr && *record != nullptr) {
      // The record is copied out of its handle, so memory moving later cannot disturb it.
      traits = **record;
    } else {
      UTextTraits::LoadSystemTraits(traits);
    }
    UTextTraits::ControlFontStyleOf(traits, style);
  }
  SetControlFontStyle(mControlRef, &style);
  return noErr;
}

void CXControlWrapper::SetDescriptor(const unsigned char* inText) {
  if (inText == nullptr) return;
  CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, inText, kCFStringEncodingMacRoman);
  if (text == nullptr) return;
  // This virtual call is where a subclass's own way of storing text takes effect.
  SetDescriptor(text);
  CFRelease(text);
}

unsigned char* CXControlWrapper::GetDescriptor(unsigned char* outText) const {
  if (outText == nullptr) return outText;
  // Emptied first, so a caller gets a valid empty string when no text can be read.
  outText[0] = 0;
  CFStringRef text = GetDescriptor();
  if (text == nullptr) return outText;
  // The 256 counts the length byte, which leaves 255 bytes for the text.
  if (!CFStringGetPascalString(text, outText, 256, kCFStringEncodingMacRoman)) {
    // Too long for a Str255: the longest prefix that fits, cut on a character boundary.
    CFIndex used = 0;
    const CFIndex converted = CFStringGetBytes(text, CFRangeMake(0, CFStringGetLength(text)), kCFStringEncodingUTF8,
                                               0, false, outText + 1, 255, &used);
    outText[0] = converted > 0 ? static_cast<unsigned char>(used) : 0;
  }
  CFRelease(text);
  return outText;
}

CFStringRef CXControlWrapper::GetDescriptor() const {
  CFStringRef text = nullptr;
  if (CopyControlTitleAsCFString(mControlRef, &text) != noErr) return nullptr;
  return text;
}

void CXControlWrapper::SetDescriptor(CFStringRef inText) { SetControlTitleWithCFString(mControlRef, inText); }
