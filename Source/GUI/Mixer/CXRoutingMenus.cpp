/*
 * Keeps one popup button per channel for choosing where that channel is routed. Find wraps the
 * buttons and must run first; AdoptInto can then move them into another view. Build fills a
 * channel's menu with a none item and the given names, then Select picks an item and
 * TitleFromSelection shows its text on the button. A button's command is the first command plus
 * its channel, which ChannelOfCommand turns back into the channel.
 */
#include "GUI/Mixer/CXRoutingMenus.h"

#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Mixer/CXAudioDialogTexts.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Menus.h"

CXRoutingMenus::CXRoutingMenus(SInt32 inFirstCommand) : mFirstCommand(inFirstCommand) {}

CXRoutingMenus::~CXRoutingMenus() = default;

void CXRoutingMenus::Find(ControlRef inRoot, OSType inSignature, UInt32 inCount, CReceiver* inReceiver) {
  mButtons.clear();
  for (UInt32 c = 0; c < inCount; ++c) {
    ControlRef button = nullptr;
    if (inRoot != nullptr) HIViewFindByID(inRoot, HIViewID{inSignature, mFirstCommand + SInt32(c)}, &button);
    if (button == nullptr) {
      DoErrorDebug("CXRoutingMenus::Find: a channel button is missing", kResultRefused);
      // An empty place keeps each index equal to its channel; GetButton then returns null for it,
      // which its callers here check.
      mButtons.emplace_back();
      continue;
    }
    auto wrapper = std::make_unique<CXBevelController>(button);
    wrapper->SetControlCommandID(UInt32(mFirstCommand) + c);
    if (inReceiver != nullptr) wrapper->AddReceiver(inReceiver);
    mButtons.push_back(std::move(wrapper));
  }
}

void CXRoutingMenus::AdoptInto(ControlRef inView) {
  if (inView == nullptr) return;
  // Without this feature the view could not take the buttons as subviews.
  HIViewChangeFeatures(inView, kHIViewFeatureAllowsSubviews, 0);
  for (const auto& button : mButtons) {
    if (button == nullptr) continue;
    // Both frames must be measured from the same superview, so they are read before the button
    // moves: a button at x 120 and a view at x 100 give 20.
    HIRect frame{};
    HIViewGetFrame(button->GetControlRef(), &frame);
    HIRect mine{};
    HIViewGetFrame(inView, &mine);
    // Where it was in the window, now in the view's coordinates.
    frame.origin.x -= mine.origin.x;
    frame.origin.y -= mine.origin.y;
    HIViewAddSubview(inView, button->GetControlRef());
    HIViewSetFrame(button->GetControlRef(), &frame);
  }
}

CXBevelController* CXRoutingMenus::GetButton(UInt32 inChannel) const {
  return inChannel < mButtons.size() ? mButtons[inChannel].get() : nullptr;
}

OSStatus CXRoutingMenus::Build(UInt32 inChannel, const LArray& inNames, SInt32 inRedirection) {
  CXBevelController* button = GetButton(inChannel);
  MenuRef menu = button != nullptr ? button->GetMacMenuH() : nullptr;
  if (menu == nullptr) return err_NilPointer;
  // The names of a channel share one command, so the command tells the channel and the button's
  // current item tells the choice.
  const MenuCommand command = MenuCommand(mFirstCommand) + inChannel;
  DeleteMenuItems(menu, 1, CountMenuItems(menu));
  CFStringRef none = CXCopyAudioDialogText(kCXAudioDialogNone);
  AppendMenuItemTextWithCFString(menu, none, 0, command, nullptr);
  CFRelease(none);
  const UInt32 count = inNames.GetCount();
  // With two names the items are 1 none, 2 separator, 3 and 4 the names; without names only item 1
  // exists.
  if (count > 0) AppendMenuItemTextWithCFString(menu, CFSTR("(-"), kMenuItemAttrSeparator, 0, nullptr);
  for (UInt32 n = 1; n <= count; ++n) {
    Str255 name = {};
    // A name that cannot be fetched still gets an item, so later names keep their positions.
    if (!inNames.FetchItemAt(static_cast<ArrayIndexT>(n), name)) name[0] = 0;
    CFStringRef text = CXCopyDriverName(name);
    AppendMenuItemTextWithCFString(menu, text, 0, command, nullptr);
    CFRelease(text);
  }
  button->SetMenuMinMax();
  Select(inChannel, count > 0 ? inRedirection : -1);
  return noErr;
}

void CXRoutingMenus::Select(UInt32 inChannel, SInt32 inRedirection) {
  CXBevelController* button = GetButton(inChannel);
  if (button == nullptr) return;
  MenuItemIndex item = ItemOfRedirection(inRedirection);
  // A channel the menu does not list (gone with its device) shows none.
  if (button->GetMacMenuH() == nullptr || item > CountMenuItems(button->GetMacMenuH())) item = 1;
  button->SetCurrentMenuItem(item);
  TitleFromSelection(inChannel);
}

void CXRoutingMenus::TitleFromSelection(UInt32 inChannel) {
  CXBevelController* button = GetButton(inChannel);
  MenuRef menu = button != nullptr ? button->GetMacMenuH() : nullptr;
  if (menu == nullptr) return;
  const MenuItemIndex item = button->GetCurrentMenuItem();
  CFStringRef text = nullptr;
  // Item 0 means no selection; then, or when no text comes back, the old title stays.
  if (item == 0 || CopyMenuItemTextAsCFString(menu, item, &text) != noErr || text == nullptr) return;
  button->SetDescriptor(text);
  CFRelease(text);
}

SInt32 CXRoutingMenus::ChannelOfCommand(UInt32 inCommandID) const {
  // Signed 64-bit arithmetic makes a command below the first one negative instead of wrapping.
  // With first command 100 and three buttons, 102 gives 2 and 103 gives -1.
  const SInt64 channel = SInt64(inCommandID) - mFirstCommand;
  return channel >= 0 && channel < SInt64(mButtons.size()) ? SInt32(channel) : -1;
}
