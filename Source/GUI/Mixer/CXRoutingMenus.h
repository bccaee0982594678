// The channel pop-ups of a routing controller: one bevel button with a menu per channel of the manager.
// Every menu is built the same way: item 1 "None", then, only when the driver has channels in that
// direction, a separator and the driver's channel names in channel order, every item but the separator
// carrying the channel's command ID. Item k from 3 on stands for driver channel k - 3, item 1 for none
// (-1). The button's title is always the text of its selected item. Names are shown as the driver gives
// them, bytes that are not UTF-8 read as Mac OS Roman. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "System/MacTypes.h"
#include "Toolbox/Controls.h"

class CReceiver;
class CXBevelController;
class LArray;

class CXRoutingMenus {
public:
  // The channels' command IDs are inFirstCommand + c.
  explicit CXRoutingMenus(SInt32 inFirstCommand);
  ~CXRoutingMenus();

  // The buttons (signature, inFirstCommand + c for channel c) found below the root, wrapped and heard by
  // the receiver; a missing one traced (2396) and left null. The old ones let go of first.
  void Find(ControlRef inRoot, OSType inSignature, UInt32 inCount, CReceiver* inReceiver);
  // Moves every button found into the view (the view allowed subviews).
  void AdoptInto(ControlRef inView);
  UInt32 GetCount() const { return static_cast<UInt32>(mButtons.size()); }
  CXBevelController* GetButton(UInt32 inChannel) const;

  // Channel c's menu built anew from the names (their count 0: "None" only) and the item of the
  // redirection selected; "nilP" for a missing button (the later channels are then not built).
  OSStatus Build(UInt32 inChannel, const LArray& inNames, SInt32 inRedirection);
  // The item of a redirection (negative: 1) selected and the title set; nothing for a missing button.
  void Select(UInt32 inChannel, SInt32 inRedirection);
  // The channel a menu command of the buttons names (-1: none of theirs) and the driver channel its item
  // stands for.
  SInt32 ChannelOfCommand(UInt32 inCommandID) const;
  static SInt32 RedirectionOfItem(MenuItemIndex inItem) { return inItem > 2 ? SInt32(inItem) - 3 : -1; }
  static MenuItemIndex ItemOfRedirection(SInt32 inRedirection) {
    return inRedirection < 0 ? 1 : static_cast<MenuItemIndex>(inRedirection + 3);
  }
  // The button's title made the text of its selected item.
  void TitleFromSelection(UInt32 inChannel);

private:
  SInt32 mFirstCommand;
  std::vector<std::unique_ptr<CXBevelController>> mButtons;
};
