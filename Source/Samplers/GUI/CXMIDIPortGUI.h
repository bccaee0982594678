// The MIDI port chooser: the device of one MIDI port (input or output) picked from a popup, the chosen
// device's name in a text beside it. It is a GUI of the port: what the user picks goes to the port as its
// command 10348 with this chooser as the sender, and the port's broadcasts bring every chooser of the port
// up to date (this one without an echo of its own pick).
//
// It is bound to a nib placeholder ('omsG', ID) holding a popup ('omsG', popup ID) and, optionally, a
// text ('TxCT', text ID) and a channel field's placeholder ('eCMc', channel ID, its up and down arrows
// ID + 1 and ID + 2); the IDs come from the placeholder's control properties of creator 'omsG' ("B003" the
// popup, "B001" the text, "B002" the channel field, 4 bytes each), else from the parameter record. The
// channel field runs 1 to 17 ("ALL"); a value typed goes to the port as command 10349 (value - 1), and the
// port's channel commands (10349-10351) set it without an echo.
//
// The popup's items: 1 the no-device label (string list 6005 item 1), then, when the port has devices, a
// separator and one item per device in the port's order, so device i is item i + 3. The menu is built
// when the chooser is bound to a port; a port's later device changes only move the selection.
// Main thread only.
#pragma once

#include <memory>

#include "Core/Objects/CManagerGUI.h"
#include "Toolbox/Controls.h"

class CMIDIPort;
class CXPopupMenuController;
class CXMidiChannelEditCntrl;

enum : OSType { kCXMIDIPortGUISignature = 'omsG', kCXMIDIPortGUITextSignature = 'TxCT' };
enum : OSType { kCXMIDIPortGUITextTag = 'B001', kCXMIDIPortGUIChannelTag = 'B002', kCXMIDIPortGUIPopupTag = 'B003' };
enum : SInt32 { kCXMIDIPortGUIPopupMsg = 1100, kCXMIDIPortGUIChannelMsg = 1101 };

// The chooser's creation parameters: the control IDs of its text, its channel field and its popup.
struct CXMIDIPortGUIPrms {
  SInt32 mPortNameTextID = 0;
  SInt32 mMidiChannelCntrlID = 0;
  SInt32 mPortPopupID = 0;
};

class CXMIDIPortGUI : public CManagerGUI {
public:
  CXMIDIPortGUI();
  ~CXMIDIPortGUI() override;

  // The parameters from the placeholder's 'omsG' properties: each present one replaces its field, a
  // missing one leaves it. "nilP" for a null placeholder or record.
  static SInt32 GetProperties(HIViewRef inPlaceholder, CXMIDIPortGUIPrms* ioPrms);
  // The chooser on the placeholder's controls: the record's IDs (then the placeholder's properties);
  // "nilP" for a popup ID of 0 or a missing popup. A missing text is no failure.
  SInt32 FinishCreate(HIViewRef inPlaceholder, const CXMIDIPortGUIPrms& inPrms);
  // The chooser on the placeholder ('omsG', inID) of a window's root; "nilP" when it is not there.
  static std::unique_ptr<CXMIDIPortGUI> MakeInWindow(WindowRef inWindow, SInt32 inID);

  // Rebuilds the popup's menu from the port (nothing without a popup); 0.
  virtual SInt16 DoUpdateMenuList();
  // The popup on the device (-1 none: item 1), then the name text.
  virtual void DoSelectDevice(SInt16 inDevice);
  // The name text from the popup's current item: -10245 without the text or the popup.
  virtual SInt16 DoUpdateMIDIPortName();

  // The channel field from here on: -10245 for none; its value message becomes 1101.
  virtual SInt16 SetMidiChannelCntrlGUI(CXMidiChannelEditCntrl* inControl);
  // The field on the port's channel (0 .. 16): -10245 without the field; no 1101 results.
  virtual SInt16 DoSetMIDIChannel(UInt16 inChannel);

  // 1101 from the channel field: port command 10349 with the field's value - 1.
  // 1100 from the popup: port command 10348 with the device (item - 3, -1 for items 1 and 2).
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 10348: the port's selected device shown; 10349, 10350, 10351: the channel in the parameter shown.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The port's type and channel (the input channel of an input port, else the output channel), then the
  // menu.
  SInt16 SetManagerSelf() override;

  CMIDIPort* GetPort() const;
  SInt16 GetMidiPortType() const { return mPortType; }
  CXPopupMenuController* GetPopup() const { return mPopup.get(); }
  HIViewRef GetNameText() const { return mNameText; }
  CXMidiChannelEditCntrl* GetMidiChannelCntrl() const { return mChannel; }

private:
  std::unique_ptr<CXPopupMenuController> mPopup;
  HIViewRef mNameText = nullptr;
  CXMidiChannelEditCntrl* mChannel = nullptr;  // in the window's view tree
  SInt16 mPortType = 0;
};
