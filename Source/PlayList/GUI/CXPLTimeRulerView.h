// The time ruler above the PlayList's timeline: the editor's time ruler (ticks, labels in the time display
// mode, marker heads and their drags) whose back plane also shows the PlayList's cycle range, where a
// click and drag sets the cycle range (the rules of CXPLRulerRules) and a double click cycles the CD track
// under it and moves the playback position to the frame there; with the control key held it is the editor's
// ruler.
//
// Bands of the back plane: the CD-track pauses (y 2, 13 high, grey 10200/65535 at alpha 0.25) and the cycle
// range (y 18, 16 high, grey 25500/65535). Commands to the PlayList: the cycle range set directly
// (SetCycleMode with mode 3), 135 (UInt32*) the playback position, 145 the start position.
//
// Kind "plTR"; class "org.tessaphon.CXPLTimeRulerView". Clicks without a PlayList (or a single click without a
// timeline view) answer "nilP"; a refused SetCycleMode is returned; failures are traced only. Main thread.
#pragma once

#include "Editor/Views/CXTimeRulerView.h"
#include "PlayList/GUI/CXPLRulerRules.h"

class CPlayList;

enum : OSType { kCXPLTimeRulerKind = 'plTR' };
enum : UInt16 { kPLTimeRulerCursorID = 1519 };

class CXPLTimeRulerView : public CXTimeRulerView {
public:
  static constexpr RGBColor kPauseBandColor{10200, 10200, 10200};  // at alpha 0.25
  static constexpr RGBColor kCycleBandColor{25500, 25500, 25500};
  static constexpr SInt16 kPauseBandTop = 2, kPauseBandHeight = 13, kCycleBandTop = 18, kCycleBandHeight = 16;

  explicit CXPLTimeRulerView(HIViewRef inView);
  ~CXPLTimeRulerView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXRulerViewPrms* inPrms, const CGRect* inFrame, HIViewRef inParent,
                       CXPLTimeRulerView** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXPLTimeRulerKind, kCXPLTimeRulerKind}; }

  // The base ruler bound to the timeline view (its failure returned), then the PlayList stored.
  virtual SInt32 Initialize(CXWaveformGUI* inTimeline, CPlayList* inPlayList);
  CPlayList* GetPlayList() const { return mPlayList; }

  virtual SInt32 DoSingleClick(TCarbonEvent& inEvent, ControlPartCode* outPart);
  virtual SInt32 DoDoubleClick(TCarbonEvent& inEvent, ControlPartCode* outPart);
  virtual SInt32 DoTripleClick(TCarbonEvent& inEvent, ControlPartCode* outPart);
  // With control the base ruler's cursor, else cursor 1519.
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;
  void DrawBackPlane(CGContextRef inContext, const Rect& inArea) override;

protected:
  // With control the editor ruler's tracking; else by click count.
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;

private:
  UInt32 FrameAtX(float inX);
  SInt32 XOfFrame(UInt32 inFrame);

  CPlayList* mPlayList = nullptr;
};
