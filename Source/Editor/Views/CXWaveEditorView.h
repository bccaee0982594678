// The audio area of the editor window: the view made in place of the window's placeholder 'wvED' 10000,
// which builds its children from the placeholder's children and routes the area's controls to the
// scrolling waveform.
//
// Children found under the placeholder (each required unless marked):
//   'cImg' 2000 to 2006 (optional)   images, in front of the placeholder
//   'Cxvw' 1100   the waveform container, holding 'assG' 1102: the scrolling waveform in a scroller made on
//                 the same frame
//   'Cxvw' 20100  the overview container, holding 'asoG' 1410 the overview and 'asFW' 1440 its frame window
//   'cBtn' 1103, 1104, 1120, 1121, 1106   the zoom and display buttons (messages 1103, 1104, 1110, 1111,
//                 1106), heard by the scrolling waveform
//   'wvED' 1250   the display popup (a bevel button with a menu; command 1250)
//   'TxCT' 3300   the file-information caption
// A missing required child is "nilP".
//
// The popup's items 1, 2, 4, 6, 8, 9, 11 and 12 become the scrolling waveform's messages 1112 to 1119; any
// other item (the separators 3, 5, 7, 10) message 0. The caption shows the file's type, rate and sample
// size: "AIFF-44100-16", "WAVE-48000-32f" (f: 32-bit floating point samples).
//
// Made by the editor window: the creator, then Initialize with the sample and the window. Main thread only.
#pragma once

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Views/CXView.h"

class CAudioSample;
class CXAudioSampleFrameWindowView;
class CXAudioSampleOverviewGUI;
class CXAudioSampleScrollingGUI;
class CXBevelController;
class CXButton;
class CXTextControl;
class CXWindow;

class CXWaveEditorView : public CReceiver, public CXView {
public:
  enum : OSType { kKind = 'wvED' };
  enum : SInt32 {
    kPlaceholderID = 10000,
    kWaveformContainerID = 1100,
    kScrollingID = 1102,
    kOverviewContainerID = 20100,
    kOverviewID = 1410,
    kFrameWindowID = 1440,
    kPopupID = 1250,
    kCaptionID = 3300,
    kFirstImageID = 2000,
    kLastImageID = 2006,
  };
  // The mouse-mode messages (as the scrolling waveform broadcasts them).
  enum : SInt32 { kMsgNormalMouseMode = 1500, kMsgDrawMouseMode = 1501 };

  explicit CXWaveEditorView(HIViewRef inView);
  // Deletes the popup's controller.
  ~CXWaveEditorView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // The view creator with no record; 0 or the failure.
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXWaveEditorView** outObject,
                       HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }

  // The children from the placeholder's: "nilP" without a placeholder or a required child.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // Binds the overview and the scrolling waveform to the sample, wires the buttons and the frame window,
  // and shows the file information: "nilP" without a sample or a window, else the views' codes.
  virtual SInt32 Initialize(CAudioSample* inSample, CXWindow* inWindow);
  // The caption from the sample (empty without one); -10245 without a caption.
  virtual SInt16 DoUpdateAudioFileInfo(CAudioSample* inSample);
  // With both mouse-mode buttons: 1500 lights the first, 1501 the second (no messages), another mode 2397;
  // 0 without them.
  virtual SInt16 DoUpdateMouseMode(SInt32 inMode);
  // A choice from the popup's menu as the scrolling waveform's message: its answer, or -9874 (not handled)
  // for any other command and for a message the waveform leaves.
  virtual OSStatus ProcessCommand(const HICommandExtended& inCommand);

  // 1250 (SInt32* the item) the popup's message to the scrolling waveform; 1500 / 1501 the mouse mode;
  // others 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;

  // The mouse-mode buttons, when a window has them.
  void SetMouseModeButtons(CXButton* inNormal, CXButton* inDraw);

  // The scrolling waveform's message of a popup item (0 for a separator or an unknown item).
  static SInt32 MessageOfPopupItem(SInt32 inItem);

  CXWindow* GetWindow() const { return mWindow; }
  CXAudioSampleScrollingGUI* GetScrollingGUI() const { return mScrolling; }
  CXAudioSampleOverviewGUI* GetOverviewGUI() const { return mOverview; }
  CXAudioSampleFrameWindowView* GetFrameWindowView() const { return mFrameWindow; }
  CXButton* GetButton(size_t inIndex) const { return inIndex < kButtonCount ? mButtons[inIndex] : nullptr; }
  CXBevelController* GetPopup() const { return mPopup; }
  CXTextControl* GetCaption() const { return mCaption; }

  static constexpr size_t kButtonCount = 5;

private:
  CXWindow* mWindow = nullptr;
  CXAudioSampleFrameWindowView* mFrameWindow = nullptr;
  CXAudioSampleOverviewGUI* mOverview = nullptr;
  CXAudioSampleScrollingGUI* mScrolling = nullptr;
  CXButton* mButtons[kButtonCount] = {};
  CXBevelController* mPopup = nullptr;
  CXTextControl* mCaption = nullptr;
  CXButton* mNormalModeButton = nullptr;
  CXButton* mDrawModeButton = nullptr;
};
