// The network pane of the preferences dialog ("ntpG" 6003), over the sampler-network record: Sample
// Dump handshaking (4300) and its reply time-out (4303, in seconds; the record counts ticks of 1/60 s),
// the SCSI bus (popup 4201, one item per bus found, disabled with fewer than two) and target ID (popup
// 4202, item k for ID k - 1; ID 7, and ID 0 on bus 0, are the host's and cannot be chosen), whether a
// received sample opens (5200), the SMDI sample listing (4203, 1 to 4096) and packet length (popup 4208:
// 512 to 16384 bytes), the receive options (4209 sets both of the record's flags), and the loop-point
// offsets (5100, 5101, and 5102 in frames, -1024 to 1024). Every change tells the record's other GUIs
// (GUI-ID form). The MIDI port choosers ("omsG" 4000 output, 4400 input) are the sampler exchange's, made
// through the shell's seam on the record's own system-exclusive ports when the program has MIDI (the
// record hands their devices to the system-exclusive manager when it is broadcast); without MIDI their
// placeholders stay empty.
#pragma once

#include <memory>

#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/PrefsDialog/CXPrefPaneView.h"

class CXEditNumCntrl;
class CXPopupMenuController;

enum : OSType { kCXTphNetworkPrefSignature = 'ntpG' };

class CXTphNetworkPrefGUI : public CXPrefPane<CXTphNetworkPrefGUI, CTphNetworkPref> {
public:
  static constexpr const char* kClassName = "CXTphNetworkPrefGUI";

  explicit CXTphNetworkPrefGUI(HIViewRef inView);
  ~CXTphNetworkPrefGUI() override;

  // The bus popup's items "0" to "n - 1" (at least one), disabled below two buses; -10245 without it.
  SInt16 InitSCSIBusCntrl(UInt16 inBuses);
  // The target IDs the sampler may not use: ID 7 always, ID 0 on bus 0, moved off and disabled in the
  // ID popup. -10245 without either popup or the ID popup's menu.
  SInt16 CheckScsiID();

protected:
  SInt32 BuildControls() override;
  void LoadControls() override;
  bool HandleMessage(SInt32 inMessage, void* ioParam) override;

private:

  CXEditNumCntrl* mReplyTimeOut = nullptr;           // 4303, seconds
  CXControlWrapper* mHandshakeBox = nullptr;         // 4300
  CXControlWrapper* mOpenAfterRxBox = nullptr;       // 5200
  CXControlWrapper* mRxOptionBox = nullptr;          // 4209
  CXPopupMenuController* mScsiBusPopup = nullptr;    // 4201
  CXPopupMenuController* mScsiIDPopup = nullptr;     // 4202
  CXEditNumCntrl* mSMDIMaxSampleID = nullptr;        // 4203
  CXPopupMenuController* mPacketLengthPopup = nullptr;  // 4208
  CXControlWrapper* mKnownOffsetBox = nullptr;       // 5100
  CXControlWrapper* mUnknownOffsetBox = nullptr;     // 5101
  CXEditNumCntrl* mUnknownOffsetLength = nullptr;    // 5102
  std::unique_ptr<CAppPortChooser> mOutPortChooser;  // 4000
  std::unique_ptr<CAppPortChooser> mInPortChooser;   // 4400
};
