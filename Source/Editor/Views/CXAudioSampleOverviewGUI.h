// The editor's overview ('asoG'): the whole file at once under the scrolling waveform, with the drawing,
// markers and selection of the waveform view; it never scrolls. Its image always has the view's size and
// its frames per pixel comes from the file's length over that width (rounded up; above 128 up to a multiple
// of 128, odd values up to 128 kept). It keeps its vertical scale when the editor zooms vertically (183 to
// 185 ignored; the other view commands are the waveform view's, which ignores them), a time ruler cannot
// scroll it, and it gives the frame window over it its scale whenever that changes.
// Class "org.tessaphon.CXAudioSampleOverviewGUI". Main thread only.
#pragma once

#include "Editor/Views/CXAudioSampleWaveformGUI.h"

class CXAudioSampleFrameWindowView;

class CXAudioSampleOverviewGUI : public CXAudioSampleWaveformGUI {
public:
  enum : OSType { kKind = 'asoG' };
  enum : SInt32 { kLevelRulerBottomOffset = 8 };

  explicit CXAudioSampleOverviewGUI(HIViewRef inView);
  ~CXAudioSampleOverviewGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXAudioSampleWaveformGUIPrms* inPrms, const CGRect* inFrame,
                       HIViewRef inParent, CXAudioSampleOverviewGUI** outObject, HIViewRef inPlaceholder);

  // Stored (not owned); a window set gets the scale at once, and the level ruler leaves 8 pixels below.
  virtual void SetFrameWindowView(CXAudioSampleFrameWindowView* inView);
  CXAudioSampleFrameWindowView* GetFrameWindowView() const { return mFrameWindowView; }
  // Every change of the view's size recomputes the scale.
  OSStatus SetFrame(const HIRect& inFrame) override;
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;
  void ResizeImageBy(CGSize& inDelta, bool inRedraw) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  Boolean StartTimeRulerDrag() override { return false; }
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  // "nilP" without a player; the scale from the image width (kept while that is 0), then the selection,
  // the markers and regions when asked, the frame window.
  SInt16 RefreshWaveformLength(UInt8 inUpdateSelection, UInt8 inUpdateMarkers, UInt8 inRedraw) override;
  SInt16 SetManagerSelf() override;

private:
  void ResizeImageToView(const CGSize& inSize);

  CXAudioSampleFrameWindowView* mFrameWindowView = nullptr;
};
