// The window of an editor document: a document window from the document's nib holding the audio area
// (CXWaveEditorView in place of 'wvED' 10000), the gain strip, the transport panel and the time display bound
// to the document's sample, three buttons that show or hide the document's tool windows and the window's
// images. It hands the commands of its controls to the document's command handler and keeps a group of
// controls centred as its width changes.
//
// Controls: 'cImg' 1000 to 1007 the images (optional, behind their siblings); 'wvED' 10000 the audio area;
// 'cBtn' 6000, 6001, 6002 the tool buttons (made inside the audio area; messages 6000 to 6002: the handler's
// commands 4010 the marker list, 1301 the undo history, 4017 the sends mixer); 'swWD' 1000, 1001, 1002 the
// centred group (needed when the width changes). The strip, panel and display find their own placeholders in
// the window. A required control that is missing fails Initialize with "nilP".
//
// HI commands: 2074 and 2075 (collapse and expand the scroller view: nothing to do) and 2076 (refresh the
// file information) are the window's; any other goes to the handler first, then to the document window.
// Main thread only.
#pragma once

#include <memory>

#include "Application/Documents/CXDocWindow.h"
#include "Core/Objects/CReceiver.h"

class CAudioSample;
class CXAudioGeneratorGainCtrlGUI;
class CXAudioGeneratorPlayCtrlGUI;
class CXButton;
class CXPlaybackPositionGUI;
class CXWaveEditorView;

class CXAudioFileEditorWnd : public CXDocWindow, public CReceiver {
public:
  enum : SInt32 {
    kAudioAreaID = 10000,
    kMarkersButtonID = 6000,
    kUndoButtonID = 6001,
    kSendsButtonID = 6002,
    kFirstImageID = 1000,
    kLastImageID = 1007,
    kFirstGroupID = 1000,
    kLastGroupID = 1002,
  };
  // The handler's commands of the tool buttons, and the window's own HI commands.
  enum : SInt32 { kCmdShowMarkers = 4010, kCmdShowUndoHistory = 1301, kCmdShowSends = 4017 };
  enum : UInt32 { kCmdCollapseScroller = 2074, kCmdExpandScroller = 2075, kCmdUpdateFileInfo = 2076 };
  static constexpr OSType kGroupSignature = 'swWD';

  CXAudioFileEditorWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler);
  // The panel, the display and the strip go first, then the window and its views.
  ~CXAudioFileEditorWnd() override;

  // Builds the window's contents bound to the sample: "nilP" without it or a required control, or the first
  // failure of the parts.
  virtual SInt32 Initialize(CAudioSample* inSample);
  virtual Boolean IsScrollerViewCollapsed();
  virtual SInt16 DoSwitchScrollerView();
  virtual SInt16 DoCollapseScrollerView(Boolean inCollapse);
  // The audio area shows the sample's format: -10245 without the area or the sample.
  virtual SInt16 DoUpdateAudioFileInfo();
  virtual SInt16 SwitchWaveControlSize();
  virtual SInt32 GetScrollerViewOffset();
  virtual SInt32 GetControlViewOffset();
  // 6000 to 6002 the handler's commands (nothing without a handler); others ignored. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  virtual SInt16 ResetWindowSizes();

  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  // A width change moves the centred group so that it stands in the middle again (a missing member traced
  // "nilP").
  void BoundsChanged(UInt32 inAttributes, const CGRect& inOriginal, const CGRect& inCurrent) override;

  // The shift that centres a group spanning [inLeft, inRight] in a window of that width.
  static float CentringShift(float inWindowWidth, float inLeft, float inRight);

  CXWaveEditorView* GetWaveEditorView() const { return mWaveEditorView; }
  CAudioSample* GetAudioSample() const { return mSample; }
  CXAudioGeneratorPlayCtrlGUI* GetTransport() const { return mTransport.get(); }
  CXPlaybackPositionGUI* GetPositionDisplay() const { return mPosition.get(); }
  CXAudioGeneratorGainCtrlGUI* GetGainStrip() const { return mGain.get(); }
  CXButton* GetToolButton(size_t inIndex) const { return inIndex < 3 ? mToolButtons[inIndex] : nullptr; }

private:
  SInt16 CenterGroup(float inWindowWidth);

  CXWaveEditorView* mWaveEditorView = nullptr;
  CAudioSample* mSample = nullptr;
  std::unique_ptr<CXAudioGeneratorPlayCtrlGUI> mTransport;
  std::unique_ptr<CXPlaybackPositionGUI> mPosition;
  std::unique_ptr<CXAudioGeneratorGainCtrlGUI> mGain;
  CXButton* mToolButtons[3] = {};
};
