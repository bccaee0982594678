// The master section of the audio control window ('amcG' 12000): a view that is a GUI of the master bus,
// holding its on/off switch ('tBtn' 1200, message 108: the bus's command 108) and its mono switch ('tBtn'
// 1201: the bus's command 121), each sent with a long, 1 for on. Every master section hears the bus's 121
// and shows it with its switch quiet; gains, meters and on/off are the strip controller's. Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Views/CXView.h"

class CXToggleButton;

enum : SInt32 { kCXAudioManagerGUIPlaceholder = 12000, kCXAudioManagerOnOffID = 1200, kCXAudioManagerMonoID = 1201 };
enum : OSType { kCXAudioManagerGUIKind = 'amcG' };

class CXAudioManagerGUI : public CAudioGeneratorGUI, public CXView {
public:
  explicit CXAudioManagerGUI(HIViewRef inView);
  ~CXAudioManagerGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXAudioManagerGUIKind, kCXAudioManagerGUIKind}; }

  // The placeholder's subviews taken in; both switches made in place and heard: "nilP" for a missing one.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // With a bus: 108 and 1201 send its 108 and 121. Other messages go to the strip controller.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 121 sets the mono switch (quietly); the rest is the strip controller's.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXToggleButton* GetOnOffButton() const { return mOnOff; }
  CXToggleButton* GetMonoButton() const { return mMono; }

private:
  CXToggleButton* mOnOff = nullptr;  // views of this view
  CXToggleButton* mMono = nullptr;
};
