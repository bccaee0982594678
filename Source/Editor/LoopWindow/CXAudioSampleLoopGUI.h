// One half of the loop window's joint ('aslG'): a waveform view of the editor's player at one frame per
// pixel, its image as wide as the file has frames, that keeps one loop point at one of its edges. The
// left half is aligned to the loop end (its right edge stands at the loop end, so its last pixel shows the
// frame just before it), the right half to the loop start (its left edge stands there); a view starts
// unaligned. It shows the playback, edit and generic markers; the loop points have no pane, the joint
// itself shows them.
//
// It moves its loop point only by commands to the player: 2012 selects the loop marker (type 4 for the
// end, 3 for the start), 173 starts its positioning (the player prepares the undo step), 2002 or 2001
// moves it, 175 ends the positioning (no zero-crossing snap; the undo step stays when the frame changed).
// The player's broadcast of the move scrolls the view back into alignment, so the waveform slides under
// the fixed joint. Press-button messages (a press: first, repeated, release):
//   1102 1100 1104 one frame back     1103 1101 1105 one frame forward
//   1108 1106 1110 ten frames back    1109 1107 1111 ten frames forward
//   1114 1112 1116 previous zero      1115 1113 1117 next zero crossing
// A first message selects the marker, starts the positioning and makes the first step; a repeat makes a
// step; a release ends the positioning, so one press is one undo step. A press whose release went
// unheard (the mouse let go outside the button) is ended before the next one starts. 1200 and 1201 zoom
// the view vertically in and out by 2. Dragging its time ruler moves the loop point (one frame per pixel)
// instead of scrolling.
//
// Codes: -10245 without a player from the moves and the selection, "nilP" without a player or loop
// marker from the positioning, 2399 when no zero crossing lies in the search range (-1: the whole file).
#pragma once

#include "Editor/Views/CXAudioSampleWaveformGUI.h"

class CAudioMarker;

class CXAudioSampleLoopGUI : public CXAudioSampleWaveformGUI {
public:
  enum : OSType { kKind = 'aslG' };
  // Which loop point the view keeps at which edge.
  enum : UInt16 { kAlignStart = 0, kAlignEnd = 1, kAlignNone = 2 };
  enum : SInt32 {
    kOneBackRepeat = 1100, kOneForwardRepeat = 1101, kOneBackFirst = 1102, kOneForwardFirst = 1103,
    kOneBackRelease = 1104, kOneForwardRelease = 1105, kTenBackRepeat = 1106, kTenForwardRepeat = 1107,
    kTenBackFirst = 1108, kTenForwardFirst = 1109, kTenBackRelease = 1110, kTenForwardRelease = 1111,
    kPrevZeroRepeat = 1112, kNextZeroRepeat = 1113, kPrevZeroFirst = 1114, kNextZeroFirst = 1115,
    kPrevZeroRelease = 1116, kNextZeroRelease = 1117, kVZoomInMessage = 1200, kVZoomOutMessage = 1201,
  };

  explicit CXAudioSampleLoopGUI(HIViewRef inView);
  ~CXAudioSampleLoopGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXAudioSampleWaveformGUIPrms* inPrms, const HIRect& inFrame,
                       HIViewRef inParent, CXAudioSampleLoopGUI** outObject, HIViewRef inPlaceholder);
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }

  // Stored when it differs, then the view re-aligned.
  void SetLoopPointAlignment(UInt16 inAlignment, UInt8 inRefresh = 1);
  UInt16 GetLoopPointAlignment() const { return mAlignment; }
  void RefreshLoopScroll(UInt8 inRefresh = 1);
  SInt32 GetZeroCrossingRange() const { return mZeroCrossingRange; }
  void SetZeroCrossingRange(SInt32 inFrames) { mZeroCrossingRange = inFrames; }
  // The view's loop point: the loop end at alignment 1, else the loop start (null without a player).
  CAudioMarker* GetLoopMarker() const;

  virtual SInt32 StartMoveLoopBy();
  virtual SInt32 MoveLoopBy(float inFrames);
  virtual SInt32 EndMoveLoopBy();
  virtual SInt32 SelectLoopMarker();
  virtual SInt32 DoScrollToNextRightZero();
  virtual SInt32 DoScrollToNextLeftZero();

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // After the waveform view's binding: one frame per pixel over the whole file.
  SInt16 SetManagerSelf() override;
  SInt16 InitMarkers() override;
  SInt16 UpdateLoopStartPosition() override;
  SInt16 UpdateLoopEndPosition() override;
  Boolean StartTimeRulerDrag() override;
  Boolean DragTimeRulerBy(float inPixels) override;
  void EndTimeRulerDrag() override;

private:
  // The player's answer to a command under the view's ID, broadcast to all GUIs or to the others.
  SInt32 SendCommand(SInt32 inCommand, void* ioParam, bool inToAll);
  SInt32 StartStep(SInt32 inFirst);
  SInt32 Step(SInt32 inMessage);

  UInt16 mAlignment = kAlignNone;
  SInt32 mZeroCrossingRange = -1;
  bool mPositioning = false;  // a positioning started and not yet ended
};
