// The audio control window, the program's main mixer (window "AudioControl" of the nib "Master"): the
// master bus's gain strip (faders, fields, bars, readouts and clip lights), its master section ('amcG'
// 12000: on/off and mono) and four buttons whose control message is their ID, each posting the
// application's command: 1210 the master outputs (5000), 1211 the master-output recorder (4016), 1213 the
// master effects (4015), 1214 the document manager (4014); 1212 is taken and does nothing. Closing it
// hides it. The master effects have a window of their own, so the sends operations do nothing here.
//
// Its project record (big-endian): the client's ID code "????", version 1.1, the global bounds (top,
// left, bottom, right), visible (1 or 0), a reserved 0 and the bounds again. Reading a record of another
// ID answers 5923 having read the ID only, another version 5925; the whole record is read before the
// window changes, so a record cut short leaves it as it was. Main thread only.
#pragma once

#include <memory>

#include "Core/Progress/CTimePollReceiver.h"
#include "Core/Projects/CProjectClient.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

class CAudioManager;
class CAudioOutputManager;
class CXAudioGeneratorGainCtrlGUI;
class CXAudioManagerGUI;
class CXButton;

enum : SInt32 {
  kCXAudioControlOutputsButton = 1210,
  kCXAudioControlRecorderButton = 1211,
  kCXAudioControlSpareButton = 1212,
  kCXAudioControlEffectsButton = 1213,
  kCXAudioControlDocumentsButton = 1214,
};

class CXAudioControlWnd : public CXWindow, public CTimePollReceiver, public CProjectClient {
public:
  CXAudioControlWnd(CFStringRef inWindowName, CFStringRef inNibName);
  ~CXAudioControlWnd() override;

  // The window "AudioControl" of the nib "Master"; null when the nib has no such window.
  static CXAudioControlWnd* CreateWindow();

  // The images behind, the master section bound to the bus, the gain strip and the four buttons: "nilP"
  // for a null bus or output manager or a missing section or button, else the failing step's code.
  virtual SInt32 Initialize(CAudioManager* inBus, CAudioOutputManager* inOutputs);
  // Hides the window.
  void Close() override;

  virtual Boolean IsSendsMgrGUIVisible() { return false; }
  virtual Boolean IsSendsMgrGUISelected() { return false; }
  virtual void ShowHideSendsWnd(UInt8) {}
  virtual void ShowHideSendsWnd();
  virtual void SelectSendsWnd() {}

  // 1210, 1211, 1213 and 1214 post their command, 1212 nothing (each answers 0); the rest goes on.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 2397 without a stream; the record and its length.
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  // 2397 without a stream (its "nilP" does not fit the answer); 5923, 5925 or the stream's code as above.
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

  CXAudioManagerGUI* GetManagerGUI() const { return mManagerGUI; }
  CXAudioGeneratorGainCtrlGUI* GetGainStrip() const { return mGainStrip.get(); }
  CXButton* GetButton(SInt32 inID) const;

private:
  CXAudioManagerGUI* mManagerGUI = nullptr;  // a view of the window
  std::unique_ptr<CXAudioGeneratorGainCtrlGUI> mGainStrip;
  CXButton* mButtons[4] = {};  // 1213, 1214, 1211, 1210: views of the window
};
